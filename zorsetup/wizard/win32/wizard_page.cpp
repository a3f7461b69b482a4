#include "zorsetup/wizard/win32/wizard_page.h"

#include "common/wstr.h"
#include "ui/framework/label_fit.h"
#include "zorsetup/wizard/win32/wizard_frame.h"
#include "zorsetup/wizard/win32/wizard_ids.h"

namespace zor {

WizardSession& CWizardPage::Session() { return m_frame.Session(); }

std::wstring CWizardPage::Text(WizardText id) { return m_frame.Text(id); }

void CWizardPage::SetText(int controlId, const std::wstring& text) {
  HWND control = ::GetDlgItem(m_hWnd, controlId);
  if (!control) return;
  ::SetWindowTextW(control, text.c_str());
  const LabelFit fit = MeasureLabel(control, text);
  if (!fit.fits)
    m_frame.Log(L"the text of control " + ToWString(controlId) + L" on page " + ToWString(GetTemplateId()) +
                L" does not fit: it needs " + ToWString(fit.needed.cx) + L" x " + ToWString(fit.needed.cy) +
                L" pixels, the control has " + ToWString(fit.available.cx) + L" x " + ToWString(fit.available.cy) +
                L": \"" + text + L"\"");
}

void CWizardPage::SetTitle(const std::wstring& text) {
  if (HWND title = ::GetDlgItem(m_hWnd, IDC_ZW_TITLE))
    ::SendMessageW(title, WM_SETFONT, reinterpret_cast<WPARAM>(m_frame.Fonts().Title(text)), FALSE);
  SetText(IDC_ZW_TITLE, text);
}

void CWizardPage::ShowControl(int controlId, bool shown) {
  if (HWND control = ::GetDlgItem(m_hWnd, controlId)) ::ShowWindow(control, shown ? SW_SHOW : SW_HIDE);
}

bool CWizardPage::IsChecked(int controlId) { return ::IsDlgButtonChecked(m_hWnd, controlId) == BST_CHECKED; }

void CWizardPage::Check(int controlId, bool checked) {
  ::CheckDlgButton(m_hWnd, controlId, checked ? BST_CHECKED : BST_UNCHECKED);
}

}  // namespace zor
