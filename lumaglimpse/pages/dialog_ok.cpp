#include "lumaglimpse/pages/dialog_ok.h"

namespace zor {

void CDialogOK::SetOutcome(const FinishPageState& state, const std::wstring& resultText) {
  m_nRestartLater = state.restartLater;
  m_bFailed = state.failed;
  m_strResult = resultText;
}

BOOL CDialogOK::OnInitDialog() {
  // The radio buttons are reached with Tab and the arrow keys.
  EnableControlStyles();
  if (!m_strResult.empty()) ::SetDlgItemTextW(m_hWnd, IDC_FINISH_RESULT, m_strResult.c_str());
  // The picture is a green tick: after a failure it would say the opposite
  // of the text below it.
  if (m_bFailed) ::ShowWindow(::GetDlgItem(m_hWnd, IDC_FINISH_PICTURE), SW_HIDE);
  ::CheckDlgButton(m_hWnd, m_nRestartLater ? IDC_FINISH_RESTART_LATER : IDC_FINISH_RESTART_NOW, BST_CHECKED);
  return TRUE;
}

bool CDialogOK::OnMessage(UINT message, WPARAM wParam, LPARAM lParam, INT_PTR* result) {
  if (message == WM_COMMAND && HIWORD(wParam) == BN_CLICKED) {
    UINT id = LOWORD(wParam);
    if (id == IDC_FINISH_RESTART_NOW && ::IsDlgButtonChecked(m_hWnd, id) == BST_CHECKED) m_nRestartLater = 0;
    if (id == IDC_FINISH_RESTART_LATER && ::IsDlgButtonChecked(m_hWnd, id) == BST_CHECKED) m_nRestartLater = 1;
  }
  return CPage::OnMessage(message, wParam, lParam, result);
}

}  // namespace zor
