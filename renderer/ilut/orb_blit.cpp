#include "renderer/ilut/orb_blit.h"

#include "renderer/ilu/orb_strip.h"

#ifndef PW_RENDERFULLCONTENT
#define PW_RENDERFULLCONTENT 0x00000002
#endif

namespace {

// Anything the system draws differs from it in the low bits.
constexpr uint32_t kUntouched = 0x00010203u;

// Where the client area starts in the window's picture.
POINT ClientOffset(HWND window, const RECT& rect) {
  POINT origin = {0, 0};
  if (!ClientToScreen(window, &origin)) return {0, 0};
  return {origin.x - rect.left, origin.y - rect.top};
}

// Whether asking the window to print its frame draws anything. Wine draws
// only the client area, at the picture's corner: the title bar is missing,
// the content sits too high and the right and bottom edges stay empty.
bool SystemPrintsFrame(HWND window, int width, int height) {
  OrbImage* probe = orbImageCreate(width, height);
  if (!probe) return true;
  orbImageFill(probe, kUntouched);
  SendMessageW(window, WM_PRINT, reinterpret_cast<WPARAM>(orbImageDC(probe)), PRF_NONCLIENT);
  GdiFlush();
  const uint32_t* pixel = orbImagePixels(probe);
  const size_t count = static_cast<size_t>(width) * static_cast<size_t>(height);
  bool drawn = false;
  for (size_t i = 0; i < count && !drawn; ++i) drawn = (pixel[i] & 0xFFFFFFu) != kUntouched;
  orbImageDestroy(probe);
  return drawn;
}

// The frame as the system's classic style draws it: a raised edge, the title
// bar with the window's icon and text, and the close button.
void DrawFrame(HWND window, HDC dc, int width, int height) {
  RECT rect = {0, 0, width, height};
  FillRect(dc, &rect, GetSysColorBrush(COLOR_BTNFACE));
  const LONG style = GetWindowLongW(window, GWL_STYLE);
  if (style & (WS_BORDER | WS_DLGFRAME | WS_THICKFRAME)) DrawEdge(dc, &rect, EDGE_RAISED, BF_RECT | BF_ADJUST);
  if ((style & WS_CAPTION) != WS_CAPTION) return;
  // The title bar's last row is a line of the frame's colour.
  RECT caption = {rect.left, rect.top, rect.right, rect.top + GetSystemMetrics(SM_CYCAPTION) - 1};
  const bool active = GetForegroundWindow() == window || GetActiveWindow() == window;
  DrawCaption(window, dc, &caption, DC_TEXT | DC_ICON | DC_GRADIENT | (active ? DC_ACTIVE : 0));
  if (!(style & WS_SYSMENU)) return;
  RECT close = {caption.right - GetSystemMetrics(SM_CXSIZE) + 1, caption.top + 2, caption.right - 2,
                caption.bottom - 2};
  DrawFrameControl(dc, &close, DFC_CAPTION, DFCS_CAPTIONCLOSE);
}

// The frame drawn here and the client area printed into its place.
void DrawFrameAndClient(HWND window, HDC dc, int width, int height, POINT client) {
  DrawFrame(window, dc, width, height);
  RECT area;
  if (!GetClientRect(window, &area)) return;
  const int saved = SaveDC(dc);
  SetViewportOrgEx(dc, client.x, client.y, nullptr);
  IntersectClipRect(dc, 0, 0, area.right, area.bottom);
  SendMessageW(window, WM_PRINT, reinterpret_cast<WPARAM>(dc), PRF_CLIENT | PRF_ERASEBKGND | PRF_CHILDREN);
  RestoreDC(dc, saved);
}

// Asking the window to draw itself works wherever it is; copying from the
// screen only shows it where nothing covers it, so that is the last resort.
bool DrawWindowInto(HWND window, HDC dc, int width, int height, POINT client) {
  if ((client.x > 0 || client.y > 0) && !SystemPrintsFrame(window, width, height)) {
    DrawFrameAndClient(window, dc, width, height, client);
    return true;
  }
  // Composited content (newer systems) needs the extra flag, which older
  // systems refuse; they get the plain request.
  if (PrintWindow(window, dc, PW_RENDERFULLCONTENT) || PrintWindow(window, dc, 0)) return true;
  HDC source = GetWindowDC(window);
  if (!source) return false;
  const BOOL copied = BitBlt(dc, 0, 0, width, height, source, 0, 0, SRCCOPY);
  ReleaseDC(window, source);
  return copied != FALSE;
}

}  // namespace

extern "C" {

int orbBlitApiLevel(void) { return ORB_BLIT_API_LEVEL; }

OrbImage* orbBlitCaptureWindow(HWND window, int width, int height) {
  RECT rect;
  if (!window || !IsWindow(window) || !GetWindowRect(window, &rect)) return nullptr;
  // Differences of two screen coordinates; 64 bits so that absurd rectangles
  // cannot overflow before the size check.
  const long long w = static_cast<long long>(rect.right) - rect.left;
  const long long h = static_cast<long long>(rect.bottom) - rect.top;
  if (w <= 0 || h <= 0 || w > ORB_IMAGE_MAX_SIDE || h > ORB_IMAGE_MAX_SIDE) return nullptr;
  OrbImage* picture = orbImageCreate(static_cast<int>(w), static_cast<int>(h));
  if (!picture) return nullptr;
  if (!DrawWindowInto(window, orbImageDC(picture), static_cast<int>(w), static_cast<int>(h),
                      ClientOffset(window, rect))) {
    orbImageDestroy(picture);
    return nullptr;
  }
  GdiFlush();
  orbImageMakeOpaque(picture);
  if (width <= 0 || height <= 0 || (width == w && height == h)) return picture;
  OrbImage* scaled = orbImageCreate(width, height);
  if (scaled && !orbImageScaleInto(scaled, picture)) {
    orbImageDestroy(scaled);
    scaled = nullptr;
  }
  orbImageDestroy(picture);
  return scaled;
}

int orbBlitPresent(HDC dc, int x, int y, OrbImage* image) {
  HDC from = orbImageDC(image);
  if (!dc || !from) return 0;
  const BOOL drawn = BitBlt(dc, x, y, orbImageWidth(image), orbImageHeight(image), from, 0, 0, SRCCOPY);
  GdiFlush();
  return drawn ? 1 : 0;
}

}  // extern "C"
