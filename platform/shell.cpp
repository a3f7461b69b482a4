// Defaults of the shell: a system without one saves and starts nothing.
#include "platform/shell.h"

namespace zor {

bool Shell::CreateShellLink(const ShellLink& /*link*/) { return false; }

bool Shell::StartProgram(const std::wstring&, const std::wstring&, const std::wstring&, const std::wstring&, int) {
  return false;
}

int Shell::FileOperation(ShellFileOpRecord& /*record*/) { return 50; }

}  // namespace zor
