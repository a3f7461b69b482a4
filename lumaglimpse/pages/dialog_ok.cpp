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
  // of the text below it. Its own picture of the same size takes its place,
  // so the page keeps its layout; a program without it hides the tick.
  if (m_bFailed) {
    HWND picture = ::GetDlgItem(m_hWnd, IDC_FINISH_PICTURE);
    auto failed = static_cast<HBITMAP>(
        ::LoadImageW(::GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDB_FINISH_FAILED), IMAGE_BITMAP, 0, 0, 0));
    if (failed) {
      m_failedPicture = failed;
      ::SendMessageW(picture, STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(failed));
    } else {
      ::ShowWindow(picture, SW_HIDE);
    }
  }
  ::CheckDlgButton(m_hWnd, m_nRestartLater ? IDC_FINISH_RESTART_LATER : IDC_FINISH_RESTART_NOW, BST_CHECKED);
  return TRUE;
}

CDialogOK::~CDialogOK() {
  if (m_failedPicture) ::DeleteObject(m_failedPicture);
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
