#include "zorsetup/wizard/win32/wizard_pictures_win32.h"

#include <algorithm>
#include <cstring>

namespace zor {

namespace {

// A bitmap file's bytes as a device-dependent bitmap of the screen; null
// when the system refuses it. The session hands over only files whose
// headers, palette and pixels lie inside the bytes.
HBITMAP FromBitmapFile(const std::vector<uint8_t>& bytes) {
  constexpr size_t kFileHeader = 14;
  if (bytes.size() < kFileHeader + sizeof(BITMAPINFOHEADER)) return nullptr;
  uint32_t pixelsAt = 0;
  std::memcpy(&pixelsAt, bytes.data() + 10, sizeof(pixelsAt));
  if (pixelsAt >= bytes.size()) return nullptr;
  const auto* info = reinterpret_cast<const BITMAPINFO*>(bytes.data() + kFileHeader);
  HDC screen = ::GetDC(nullptr);
  HBITMAP bitmap = ::CreateDIBitmap(screen, &info->bmiHeader, CBM_INIT, bytes.data() + pixelsAt, info, DIB_RGB_COLORS);
  ::ReleaseDC(nullptr, screen);
  return bitmap;
}

COLORREF Mix(COLORREF a, COLORREF b, int step, int steps) {
  auto channel = [&](int x, int y) { return x + (y - x) * step / std::max(steps, 1); };
  return RGB(channel(GetRValue(a), GetRValue(b)), channel(GetGValue(a), GetGValue(b)),
             channel(GetBValue(a), GetBValue(b)));
}

void FillBand(HDC dc, const RECT& band, COLORREF colour) {
  HBRUSH brush = ::CreateSolidBrush(colour);
  ::FillRect(dc, &band, brush);
  ::DeleteObject(brush);
}

// The built-in pictures: a calm blue gradient (top to bottom for the side
// and the splash, a square with a lighter corner for the banner) and a few
// soft circles, in no product's colours.
void DrawBuiltIn(HDC dc, WizardPicture id, const RECT& rect) {
  const COLORREF top = RGB(28, 62, 112), bottom = RGB(64, 140, 170);
  const int height = rect.bottom - rect.top, width = rect.right - rect.left;
  const int steps = std::max(height, 1);
  for (int y = 0; y < height; y += 2) {
    RECT band{rect.left, rect.top + y, rect.right, std::min<LONG>(rect.top + y + 2, rect.bottom)};
    FillBand(dc, band, Mix(top, bottom, y, steps));
  }
  // The circles are cut at the picture's edge: drawn whole they would reach
  // onto the page beside a narrow picture (the heading's white band).
  const int saved = ::SaveDC(dc);
  ::IntersectClipRect(dc, rect.left, rect.top, rect.right, rect.bottom);
  HGDIOBJ oldPen = ::SelectObject(dc, ::GetStockObject(NULL_PEN));
  const int unit = std::max(std::min(width, height) / 6, 2);
  const struct {
    int x, y, r;
    COLORREF colour;
  } circles[] = {{width * 3 / 4, height / 5, unit * 2, RGB(80, 120, 170)},
                 {width / 4, height * 3 / 5, unit * 3 / 2, RGB(70, 150, 180)},
                 {width / 2, height * 9 / 10, unit, RGB(110, 170, 195)}};
  for (const auto& c : circles) {
    if (id == WizardPicture::kBanner && c.r == unit) continue;
    HBRUSH brush = ::CreateSolidBrush(c.colour);
    HGDIOBJ oldBrush = ::SelectObject(dc, brush);
    ::Ellipse(dc, rect.left + c.x - c.r, rect.top + c.y - c.r, rect.left + c.x + c.r, rect.top + c.y + c.r);
    ::SelectObject(dc, oldBrush);
    ::DeleteObject(brush);
  }
  ::SelectObject(dc, oldPen);
  ::RestoreDC(dc, saved);
}

}  // namespace

WizardPictures::~WizardPictures() { Release(); }

void WizardPictures::Release() {
  for (HBITMAP& bitmap : m_bitmaps) {
    if (bitmap) ::DeleteObject(bitmap);
    bitmap = nullptr;
  }
}

int WizardPictures::Slot(WizardPicture id) {
  switch (id) {
    case WizardPicture::kSide:
      return 0;
    case WizardPicture::kBanner:
      return 1;
    default:
      return 2;
  }
}

void WizardPictures::Load(const WizardSession& session) {
  Release();
  for (WizardPicture id : {WizardPicture::kSide, WizardPicture::kBanner, WizardPicture::kSplash}) {
    const std::vector<uint8_t> bytes = session.Picture(id);
    if (!bytes.empty()) m_bitmaps[Slot(id)] = FromBitmapFile(bytes);
  }
}

void WizardPictures::Draw(HDC dc, WizardPicture id, const RECT& rect) const {
  HBITMAP bitmap = m_bitmaps[Slot(id)];
  BITMAP info{};
  if (!bitmap || !::GetObjectW(bitmap, sizeof(info), &info) || info.bmWidth <= 0 || info.bmHeight <= 0) {
    DrawBuiltIn(dc, id, rect);
    return;
  }
  HDC memory = ::CreateCompatibleDC(dc);
  if (!memory) return;
  HGDIOBJ previous = ::SelectObject(memory, bitmap);
  RECT place = rect;
  const int width = rect.right - rect.left, height = rect.bottom - rect.top;
  if (id == WizardPicture::kSplash) {
    // Its own edge colour around it, then the picture as large as fits.
    FillBand(dc, rect, ::GetPixel(memory, 0, 0));
    const double scale =
        std::min(static_cast<double>(width) / info.bmWidth, static_cast<double>(height) / info.bmHeight);
    const int w = static_cast<int>(info.bmWidth * scale), h = static_cast<int>(info.bmHeight * scale);
    place = {rect.left + (width - w) / 2, rect.top + (height - h) / 2, 0, 0};
    place.right = place.left + w;
    place.bottom = place.top + h;
  }
  ::SetStretchBltMode(dc, HALFTONE);
  ::SetBrushOrgEx(dc, 0, 0, nullptr);
  ::StretchBlt(dc, place.left, place.top, place.right - place.left, place.bottom - place.top, memory, 0, 0,
               info.bmWidth, info.bmHeight, SRCCOPY);
  ::SelectObject(memory, previous);
  ::DeleteDC(memory);
}

}  // namespace zor
