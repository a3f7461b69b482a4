#include <windows.h>

#include "tools/zorpack/terminal.h"

namespace zorpack {

bool StandardErrorIsTerminal() {
  // _isatty also says yes for the NUL device; a console's handle is the one
  // that answers GetConsoleMode.
  HANDLE handle = ::GetStdHandle(STD_ERROR_HANDLE);
  DWORD mode = 0;
  return handle != nullptr && handle != INVALID_HANDLE_VALUE && ::GetConsoleMode(handle, &mode) != 0;
}

}  // namespace zorpack
