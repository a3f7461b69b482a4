// The wizard's message boxes: the system's message box, owned by the
// wizard, with its buttons named in the session's words (Yes, No, OK of
// the project's string table), so a German wizard does not ask a German
// question with English buttons.
#pragma once

#include <string>

#include "platform/win32/windows_api.h"
#include "zorsetup/wizard/wizard_session.h"

namespace zor {

// MessageBoxW(owner, text, caption, flags), the buttons renamed.
int WizardMessageBox(HWND owner, const WizardSession& session, const std::wstring& text, const std::wstring& caption,
                     UINT flags);

}  // namespace zor
