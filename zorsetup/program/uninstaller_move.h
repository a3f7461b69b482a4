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
// The file waits in a folder of its own in the temporary folder, which
// this process makes with an access list that lets only administrators
// and the system write there, and holds open for the whole run so that
// nobody renames it away. The user's temporary folder is writable by every
// program the user runs without elevation; a file there could be replaced
// by one of them and then be moved back into Program Files as the
// product's uninstaller. The file's SHA-256 digest, taken before it left,
// is checked before it is moved back; a file that does not match stays
// out, and the uninstaller is written back from the bytes this process
// read before the move (the run's exit code stands). When even that
// fails, the installation is left without its uninstaller: the run says
// so and ends with exit code 1.
//
// The folder carries the process id in its name (ZorUn.<pid>.<n>) and is
// removed with the file by the next run of the engine once this process
// is gone, and at the next restart if none runs before; earlier versions'
// files (ZorUn<pid>-<hex>.tmp) are swept as before. When the temporary
// folder is on another volume the file cannot be moved there; the
// uninstall then runs in place and the uninstaller is removed at the next
// restart, as any file in use is.
#pragma once

#include <functional>

#include "zorsetup/run/run.h"

namespace zor {

// The run itself: the silent one, or the wizard carrying it out.
using ZorRunFunction = std::function<int(const ZorRunRequest&, ZorRunUi&)>;

// Runs `request` through `run`; an uninstall started from the install
// folder as above.
int RunUninstallerOrSetup(ZorRunRequest request, ZorRunUi& ui, const ZorRunFunction& run = RunZorSetup);

}  // namespace zor
