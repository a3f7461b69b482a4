// Defaults of the process concept: one process that never waits.
#include "platform/process.h"

#include <cstdlib>

#include "platform/system_errors.h"

namespace zor {

uint32_t Process::CurrentProcessId() { return 1; }
bool Process::ProcessRunning(uint32_t /*id*/) { return true; }
long Process::CreateNamedEvent(const std::wstring& /*name*/) { return kErrInvalidFunction; }
void Process::Sleep(uint32_t /*milliseconds*/) {}
void Process::ExitProcess(uint32_t code) { std::exit(static_cast<int>(code)); }

}  // namespace zor
