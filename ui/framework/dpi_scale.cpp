#include "ui/framework/dpi_scale.h"

#include "platform/win32/windows_api.h"

namespace zor {

double g_dDpiScaleX = 1.0;
double g_dDpiScaleY = 1.0;

void ComputeDpiScale() {
  HDC screen = ::GetDC(nullptr);
  if (!screen) return;
  g_dDpiScaleX = ::GetDeviceCaps(screen, LOGPIXELSX) / 96.0;
  g_dDpiScaleY = ::GetDeviceCaps(screen, LOGPIXELSY) / 96.0;
  ::ReleaseDC(nullptr, screen);
}

}  // namespace zor
