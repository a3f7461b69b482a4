// What ZorSetup.exe does with its command line, portable so that every
// path (a bad switch, /?, a log that cannot be written, the uninstaller
// moving out of the folder it removes) runs natively against the test
// host. The Windows program only hands over the text after its name; the
// system is reached through the current host.
#pragma once

#include <string_view>

namespace zor {

// The process's exit code: one of ZorExit.
int RunZorProgram(std::wstring_view commandLine);

}  // namespace zor
