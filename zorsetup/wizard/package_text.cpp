#include "zorsetup/wizard/package_text.h"

#include "common/wstr.h"
#include "platform/system.h"

namespace zor {

namespace {

bool IsUtf8(std::string_view bytes) { return ToUtf8(FromUtf8(bytes)) == bytes; }

// "\n" and lone "\r" as "\r\n": a text written on another system shows
// its lines in a Windows edit control too.
std::wstring WindowsLines(const std::wstring& text) {
  std::wstring out;
  out.reserve(text.size() + text.size() / 32);
  for (size_t i = 0; i < text.size(); ++i) {
    wchar_t c = text[i];
    if (c == L'\r') {
      out += L"\r\n";
      if (i + 1 < text.size() && text[i + 1] == L'\n') ++i;
    } else if (c == L'\n') {
      out += L"\r\n";
    } else if (c != L'\0') {
      out += c;
    }
  }
  return out;
}

}  // namespace

std::wstring DecodePackageText(const std::string& bytes) {
  std::string_view view(bytes);
  std::wstring text;
  if (view.size() >= 2 && static_cast<uint8_t>(view[0]) == 0xFF && static_cast<uint8_t>(view[1]) == 0xFE) {
    view.remove_prefix(2);
    text = FromUtf16Le(reinterpret_cast<const uint8_t*>(view.data()), view.size() / 2);
  } else if (view.size() >= 3 && view.substr(0, 3) == "\xEF\xBB\xBF") {
    text = FromUtf8(view.substr(3));
  } else if (IsUtf8(view)) {
    text = FromUtf8(view);
  } else {
    text = Sys().facts().AnsiToWide(view);
  }
  return WindowsLines(text);
}

}  // namespace zor
