// Whether a control's text fits the room the control gives it, measured
// with the control's own font and the format it draws with. The texts come
// from the project's string tables, in any language and of any length, so
// the pages check each one as they set it and log the ones that do not
// fit.
// template check fails on them for the test product's texts.
#pragma once

#include <string>

#include "platform/win32/windows_api.h"

namespace zor {

struct LabelFit {
  bool fits = true;
  SIZE needed{};     // pixels the text takes
  SIZE available{};  // pixels the control offers
};

// Static labels (their style's draw format), push buttons, check boxes and
// radio buttons (the room beside the box), one-line fields. Other controls
// (read-only viewers that scroll, lists) always fit.
LabelFit MeasureLabel(HWND control, const std::wstring& text);

}  // namespace zor
