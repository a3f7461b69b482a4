#include "zorsetup/wizard/win32/wizard_message_box.h"

namespace zor {

namespace {

// The box being made on this thread: its buttons are renamed as it is
// activated, before it is first drawn.
struct BoxNames {
  HHOOK hook = nullptr;
  std::wstring yes, no, ok;
};
thread_local BoxNames* t_box = nullptr;

LRESULT CALLBACK OnBoxActivate(int code, WPARAM wParam, LPARAM lParam) {
  BoxNames* box = t_box;
  if (!box) return 0;
  if (code == HCBT_ACTIVATE) {
    HWND window = reinterpret_cast<HWND>(wParam);
    const std::pair<int, const std::wstring*> buttons[] = {{IDYES, &box->yes}, {IDNO, &box->no}, {IDOK, &box->ok}};
    for (const auto& [id, text] : buttons)
      if (HWND button = ::GetDlgItem(window, id); button && !text->empty()) ::SetWindowTextW(button, text->c_str());
    ::UnhookWindowsHookEx(box->hook);
    const HHOOK next = box->hook;
    box->hook = nullptr;
    return ::CallNextHookEx(next, code, wParam, lParam);
  }
  return ::CallNextHookEx(box->hook, code, wParam, lParam);
}

}  // namespace

int WizardMessageBox(HWND owner, const WizardSession& session, const std::wstring& text, const std::wstring& caption,
                     UINT flags) {
  BoxNames names;
  names.yes = session.Text(WizardText::kYes);
  names.no = session.Text(WizardText::kNo);
  names.ok = session.Text(WizardText::kOk);
  BoxNames* outer = t_box;
  t_box = &names;
  names.hook = ::SetWindowsHookExW(WH_CBT, &OnBoxActivate, nullptr, ::GetCurrentThreadId());
  const int answer = ::MessageBoxW(owner, text.c_str(), caption.c_str(), flags);
  if (names.hook) ::UnhookWindowsHookEx(names.hook);
  t_box = outer;
  return answer;
}

}  // namespace zor
