// The Windows half of RemovedOnInterrupt: the console control handler.
#include <windows.h>

#include "platform/interrupt_slots.h"

namespace zor {
namespace interrupt {

std::wstring NativePathOf(const std::wstring& path) { return path; }

// The writer may still hold the file open; it is opened with delete
// sharing, so the name goes now and the file once the process has closed it.
// A build's own folder goes the same way once its files are gone.
bool RemoveNative(const wchar_t* path) {
  if (::DeleteFileW(path)) return true;
  return ::RemoveDirectoryW(path) != 0;
}

namespace {

BOOL WINAPI OnConsoleEvent(DWORD event) {
  switch (event) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
      RemoveNamedTemporaries();
      // The exit Windows' own handler gives an interrupted program. Wine's
      // ends it with 0, which would tell a script the work was done.
      ::ExitProcess(STATUS_CONTROL_C_EXIT);
    case CTRL_CLOSE_EVENT:
    case CTRL_LOGOFF_EVENT:
    case CTRL_SHUTDOWN_EVENT:
      RemoveNamedTemporaries();
      break;
    default:
      break;
  }
  // Not handled: the system's own handler ends the process as before.
  return FALSE;
}

}  // namespace

void InstallInterruptHandlers(const char* /*brokenPipeMessage*/, int /*brokenPipeExit*/) { ::SetConsoleCtrlHandler(OnConsoleEvent, TRUE); }

}  // namespace interrupt
}  // namespace zor
