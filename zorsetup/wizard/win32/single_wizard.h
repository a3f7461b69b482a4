// One wizard of a product at a time. Two copies of a setup installing the
// same product into the same folder would fight over every file; a second
// start (a double click too many) instead brings the first copy's wizard to
// the front and ends. The claim is a named kernel object keyed by the
// product, held for the life of the process, so it goes with the process
// however it ends; the first copy's window carries a property of the same
// key, by which the second finds it.
#pragma once

#include <string>

#include "platform/win32/windows_api.h"

namespace zor {

// True when this process is the product's first wizard (it is from now on).
bool ClaimWizard(const std::wstring& productKey);
// Marks `window` as the product's wizard.
void MarkWizardWindow(HWND window, const std::wstring& productKey);
void UnmarkWizardWindow(HWND window, const std::wstring& productKey);
// Brings the first copy's wizard to the front; false when none is shown.
bool BringWizardForward(const std::wstring& productKey);

}  // namespace zor
