// Removing an installed product, run from the uninstaller in its install
// folder: exactly what the uninstall log lists goes, registry values the
// installation replaced get their old data back, folders it made go when
// empty, files the user added stay (and the user is told), and files in
// use are removed when Windows restarts.
#pragma once

#include "zorsetup/run/run.h"

namespace zor {

// A ZorExit code: done, restart needed, or rolled back on a failure or a
// cancel (the removals are journaled like an installation, so a failure
// leaves the product installed and its uninstaller able to try again).
int RunUninstall(const ZorRunRequest& request, ZorRunUi& ui);

}  // namespace zor
