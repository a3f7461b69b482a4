// A window as the operating system knows it (an HWND on Windows), carried as
// a number so portable code never sees the Windows headers.
#pragma once

#include <cstdint>

namespace zor {

using WindowHandle = uintptr_t;

}  // namespace zor
