// Installing the package's product: the plan computed and checked before
// anything changes, then carried out through the undo journal, so the
// machine ends either with the whole installation or as it was.
#pragma once

#include "zorsetup/run/run.h"

namespace zor {

// Installs, upgrades, repairs or (when allowed) downgrades; a ZorExit code.
int RunInstall(const ZorRunRequest& request, ZorRunUi& ui);

}  // namespace zor
