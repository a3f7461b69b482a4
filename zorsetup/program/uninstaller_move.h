// The uninstaller removing the folder it runs from.
//
// Windows keeps a running program's file from being deleted, but lets it be
// renamed within its volume. So the uninstaller, started from the install
// folder, first moves its own file to the temporary folder and then
// uninstalls in the same process: the install folder and everything the
// installation made go at once, with no restart, and the caller (a script
// waiting for the exit code, or "Programs and Features") gets the real
// outcome of the uninstall, which a copy started in its place and left
// running after the original ends could not give. A run that does not
// finish puts the file back, so the installation keeps its uninstaller.
//
// The moved file carries the process id in its name (ZorUn<pid>-<hex>.tmp)
// and is removed by the next run of the engine once this process is gone,
// and at the next restart if none runs before. When the temporary folder
// is on another volume the file cannot be moved there; the uninstall then
// runs in place and the uninstaller is removed at the next restart, as any
// file in use is.
#pragma once

#include "zorsetup/run/run.h"

namespace zor {

using ZorRunFunction = int (*)(const ZorRunRequest&, ZorRunUi&);

// Runs `request` through `run`; an uninstall started from the install
// folder as above.
int RunUninstallerOrSetup(ZorRunRequest request, ZorRunUi& ui, ZorRunFunction run = &RunZorSetup);

}  // namespace zor
