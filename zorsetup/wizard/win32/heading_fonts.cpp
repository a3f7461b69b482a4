#include "zorsetup/wizard/win32/heading_fonts.h"

namespace zor {

namespace {

// CJK radicals and symbols onwards: the scripts a Western dialog face
// lacks and takes from a linked font (Hangul, kana, ideographs, full-width
// forms).
bool NeedsLinkedGlyphs(const std::wstring& text) {
  for (wchar_t c : text)
    if (c >= 0x2E80 && !(c >= 0xD800 && c <= 0xDFFF)) return true;
  return false;
}

}  // namespace

HeadingFonts::~HeadingFonts() {
  for (auto& row : m_fonts)
    for (HFONT font : row)
      if (font) ::DeleteObject(font);
}

void HeadingFonts::Make(HFONT dialogFont) {
  LOGFONTW base{};
  if (dialogFont) ::GetObjectW(dialogFont, sizeof(base), &base);
  for (int title = 0; title < 2; ++title)
    for (int bold = 0; bold < 2; ++bold) {
      LOGFONTW font = base;
      font.lfWeight = bold ? FW_BOLD : FW_NORMAL;
      if (title) font.lfHeight = font.lfHeight * 3 / 2;
      m_fonts[title][bold] = ::CreateFontIndirectW(&font);
    }
}

HFONT HeadingFonts::For(bool title, const std::wstring& text) const {
  return m_fonts[title ? 1 : 0][NeedsLinkedGlyphs(text) ? 0 : 1];
}

}  // namespace zor
