// Screen DPI divided by 96, for dialogs that place windows in pixels.
#pragma once

namespace zor {

extern double g_dDpiScaleX;
extern double g_dDpiScaleY;
// Reads both factors from the screen; they stay 1.0 when it cannot be read.
void ComputeDpiScale();

}  // namespace zor
