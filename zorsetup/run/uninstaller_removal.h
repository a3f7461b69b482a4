// Removing the installed uninstaller once the removal it serves is over.
//
// The removal leaves the uninstaller and the folders the installation made
// that hold nothing but it: the program that ends the removal takes them,
// whether that is the uninstaller itself or the wizard of a setup started
// from the package. A file another program holds (or the running
// uninstaller itself, which Windows does not let go) goes when Windows
// restarts, and the folders after it, deepest first: Windows removes a
// folder at restart only once it is empty. The run then needs that restart
// to finish, and says so with its exit code.
#pragma once

#include <string>
#include <vector>

#include "zorsetup/run/run.h"

namespace zor {

// The removal is over (done, or done once Windows restarts): what it left
// for the uninstaller may go.
inline bool RemovalFinished(int exitCode) { return exitCode == kZorDone || exitCode == kZorRestartNeeded; }

// Removes `uninstaller`, then `folders` (deepest first), now or, when the
// file cannot go now, at the next restart. Returns `exitCode`, the
// removal's own, or kZorRestartNeeded once something waits for the
// restart. A file that can go neither now nor at the restart leaves the
// folders too, and `exitCode` stands: nothing waits for a restart.
int RemoveUninstaller(const std::wstring& uninstaller, const std::vector<std::wstring>& folders, int exitCode,
                      ZorRunUi& ui);

}  // namespace zor
