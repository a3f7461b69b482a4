// The generic engine's wizard as ZorSetup.exe hands it to the portable
// program (a ZorWizard): a run that is not silent shows it.
#pragma once

#include "zorsetup/run/run.h"

namespace zor {

// Opens the package of `request` in a wizard session, shows the wizard
// (the uninstaller's own when `request.switches.uninstall`) and carries out
// what the user chooses; every line goes to `log`. A ZorExit code: 1 when
// the package cannot be read or another copy's wizard of the product
// shows (brought to the front), 2 when the user leaves before any change.
int RunZorWizard(const ZorRunRequest& request, ZorRunUi& log);

}  // namespace zor
