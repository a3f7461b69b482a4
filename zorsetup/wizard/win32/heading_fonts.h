// The headings' fonts: the dialog's face in bold, larger for the outer
// pages' titles. The dialog's face reaches the glyphs it lacks (Chinese,
// Japanese, Korean) through the system's font links; not every system
// links its bold face too (Wine does not), and a bold heading would show
// boxes there. A heading with such characters therefore keeps the regular
// weight, which always reaches them: its size still sets it apart.
#pragma once

#include <string>

#include "platform/win32/windows_api.h"

namespace zor {

class HeadingFonts {
 public:
  HeadingFonts() = default;
  ~HeadingFonts();
  HeadingFonts(const HeadingFonts&) = delete;
  HeadingFonts& operator=(const HeadingFonts&) = delete;

  // From the dialog's own font.
  void Make(HFONT dialogFont);
  // For an outer page's title, and for the header's heading.
  HFONT Title(const std::wstring& text) const { return For(true, text); }
  HFONT Heading(const std::wstring& text) const { return For(false, text); }

 private:
  HFONT For(bool title, const std::wstring& text) const;
  HFONT m_fonts[2][2] = {};  // [title][bold]
};

}  // namespace zor
