#include "ui/framework/label_fit.h"

#include "ui/framework/label_format.h"

namespace zor {

namespace {

std::wstring ClassOf(HWND window) {
  wchar_t name[64] = {};
  ::GetClassNameW(window, name, 64);
  return name;
}

}  // namespace

LabelFit MeasureLabel(HWND control, const std::wstring& text) {
  LabelFit result;
  RECT client{};
  if (!::GetClientRect(control, &client)) return result;
  int width = client.right - client.left;
  int height = client.bottom - client.top;
  const LONG style = ::GetWindowLongW(control, GWL_STYLE);
  const std::wstring kind = ClassOf(control);
  UINT format = DT_CALCRECT | DT_EXPANDTABS;
  if (_wcsicmp(kind.c_str(), L"Static") == 0) {
    if ((style & SS_TYPEMASK) > SS_RIGHT && (style & SS_TYPEMASK) != SS_LEFTNOWORDWRAP) return result;
    // An ellipsis shortens the text on purpose (a path on the progress
    // page): it always fits.
    if (style & kSsEllipsisMask) return result;
    format |= TransparentLabelFormat(static_cast<uint32_t>(style)) & ~(kDtVCenter | kDtCenter | kDtRight);
  } else if (_wcsicmp(kind.c_str(), L"Button") == 0) {
    const LONG type = style & BS_TYPEMASK;
    if (type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON) {
      // The raised edge and the focus rectangle inside it.
      width -= 2 * (::GetSystemMetrics(SM_CXEDGE) + 1);
      height -= 2 * (::GetSystemMetrics(SM_CYEDGE) + 1);
      format |= DT_SINGLELINE;
    } else {
      // The box and the gap between it and the text.
      width -= ::GetSystemMetrics(SM_CXMENUCHECK) + 4;
      format |= (style & BS_MULTILINE) ? DT_WORDBREAK : DT_SINGLELINE;
    }
  } else if (_wcsicmp(kind.c_str(), L"Edit") == 0 && !(style & ES_MULTILINE) && !(style & ES_AUTOHSCROLL)) {
    format |= DT_SINGLELINE | DT_NOPREFIX;
  } else {
    return result;
  }
  HDC dc = ::GetDC(control);
  if (!dc) return result;
  HFONT font = reinterpret_cast<HFONT>(::SendMessageW(control, WM_GETFONT, 0, 0));
  HGDIOBJ previous = font ? ::SelectObject(dc, font) : nullptr;
  RECT needed{0, 0, width, 0};
  ::DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &needed, format);
  if (previous) ::SelectObject(dc, previous);
  ::ReleaseDC(control, dc);
  result.needed = {needed.right - needed.left, needed.bottom - needed.top};
  result.available = {width, height};
  result.fits = text.empty() || (result.needed.cx <= width && result.needed.cy <= height);
  return result;
}

}  // namespace zor
