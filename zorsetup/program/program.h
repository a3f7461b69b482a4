// What ZorSetup.exe does with its command line, portable so that every
// path (a bad switch, /?, a log that cannot be written, the uninstaller
// moving out of the folder it removes) runs natively against the test
// host. The Windows program only hands over the text after its name and
// its wizard; the system is reached through the current host.
#pragma once

#include <functional>
#include <string_view>

#include "zorsetup/run/run.h"

namespace zor {

// A run that is not silent, shown to the user: it carries out `request`
// (through RunZorSetup, as the silent run does) and writes every line of
// the run to `log.Log`. A ZorExit code. The Windows program hands in its
// wizard; portable code and the tests have none.
using ZorWizard = std::function<int(const ZorRunRequest& request, ZorRunUi& log)>;

// The process's exit code: one of ZorExit. Without /S, `wizard` (when
// given) runs the installation or the uninstall; without it the run asks
// its questions in message boxes.
int RunZorProgram(std::wstring_view commandLine, const ZorWizard& wizard = nullptr);

}  // namespace zor
