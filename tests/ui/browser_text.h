// Measures a text in the shell's own folder browser: the setup shows its
// instruction above the browser's tree, in a control the shell lays out.
#ifndef ZOR_TESTS_UI_BROWSER_TEXT_H
#define ZOR_TESTS_UI_BROWSER_TEXT_H

#include <windows.h>

#include <string>

#include "tests/ui/text_fit.h"

namespace zor::ui_check {

struct BrowserText {
  bool shown = false;  // the browser put the text on one of its controls
  TextFit fit;
};

// Opens the browser as the setup does (file-system folders and their
// ancestors only, the classic window) with `instruction`, measures the
// control showing it with that control's font and size, and closes the
// browser again.
BrowserText MeasureBrowserInstruction(const std::wstring& instruction);

}  // namespace zor::ui_check

#endif
