// Defaults of the process concept: one process that never waits.
#include "platform/process.h"

#include <cstdlib>

#include "platform/system.h"
#include "platform/system_errors.h"

namespace zor {

uint32_t Process::CurrentProcessId() { return 1; }
bool Process::ProcessRunning(uint32_t /*id*/) { return true; }
long Process::CreateNamedEvent(const std::wstring& /*name*/) { return kErrInvalidFunction; }
long Process::HoldName(const std::wstring& /*name*/, NameHold* held) {
  *held = 0;
  return kErrInvalidFunction;
}
void Process::ReleaseName(NameHold /*held*/) {}
void Process::Sleep(uint32_t /*milliseconds*/) {}
void Process::ExitProcess(uint32_t code) { std::exit(static_cast<int>(code)); }
bool Process::OpenToken() { return false; }
bool Process::LookupPrivilege(const std::wstring& /*name*/) { return false; }
long Process::EnablePrivilege() { return kErrAccessDenied; }
void Process::CloseToken() {}
bool Process::ExitSystem(uint32_t /*flags*/, uint32_t /*reason*/) { return false; }

const wchar_t kShutdownPrivilege[] = L"SeShutdownPrivilege";

RestartResult RestartWindows(uint32_t flags, uint32_t reason) {
  Process& process = Sys().process();
  if (!process.OpenToken()) return RestartResult::kNoToken;
  // A failed look-up would hand an unset privilege to the adjustment.
  bool granted = process.LookupPrivilege(kShutdownPrivilege) && process.EnablePrivilege() == 0;
  process.CloseToken();
  if (!granted) return RestartResult::kNoPrivilege;
  return process.ExitSystem(flags, reason) ? RestartResult::kRestarting : RestartResult::kRefused;
}

bool Process::RunAndWait(const std::wstring& /*program*/, const std::wstring& /*commandLine*/, uint32_t* exitCode,
                         long* error, const StartOptions& /*options*/) {
  if (exitCode) *exitCode = 0;
  if (error) *error = kErrFileNotFound;
  return false;
}

}  // namespace zor
