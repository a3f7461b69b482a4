// The pages beside the side picture (language, introduction, finish) and
// the splash page, which fills the frame.
#include "platform/path_names.h"
#include "platform/system.h"
#include "zorsetup/wizard/win32/restart_request.h"
#include "zorsetup/wizard/win32/wizard_frame.h"
#include "zorsetup/wizard/win32/wizard_ids.h"
#include "zorsetup/wizard/win32/wizard_pages.h"

namespace zor {

namespace {
constexpr UINT_PTR kSplashTimer = 1;
constexpr UINT kSplashMs = 2000;
}  // namespace

CSplashPage::CSplashPage(CWizardFrame& frame) : CWizardPage(IDD_ZW_SPLASH, frame) {}

void CSplashPage::Enter() {
  m_done = false;
  // The picture takes the whole frame, button row included: nothing else
  // shows while it does.
  RECT client{};
  ::GetClientRect(m_hWnd, &client);
  ::MoveWindow(::GetDlgItem(m_hWnd, IDC_ZW_PICTURE), 0, 0, client.right, client.bottom, FALSE);
  ::SetTimer(m_hWnd, kSplashTimer, kSplashMs, nullptr);
}

bool CSplashPage::OnMessage(UINT message, WPARAM wParam, LPARAM lParam, INT_PTR* result) {
  switch (message) {
    case WM_DRAWITEM: {
      const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
      m_frame.Pictures().Draw(item->hDC, WizardPicture::kSplash, item->rcItem);
      *result = TRUE;
      return true;
    }
    case WM_TIMER:
    case WM_LBUTTONUP:
      break;
    case WM_COMMAND:
      if (LOWORD(wParam) != IDC_ZW_PICTURE || HIWORD(wParam) != STN_CLICKED)
        return CWizardPage::OnMessage(message, wParam, lParam, result);
      break;
    default:
      return CWizardPage::OnMessage(message, wParam, lParam, result);
  }
  ::KillTimer(m_hWnd, kSplashTimer);
  if (!m_done) {
    m_done = true;
    m_frame.SplashDone();
  }
  *result = 0;
  return true;
}

CLanguagePage::CLanguagePage(CWizardFrame& frame) : CWizardPage(IDD_ZW_LANGUAGE, frame) {}

void CLanguagePage::Enter() {
  SetTitle(Text(WizardText::kLanguageHeading));
  SetText(IDC_ZW_BODY, Text(WizardText::kLanguageBody));
  HWND list = ::GetDlgItem(m_hWnd, IDC_ZW_LANGUAGES);
  ::SendMessageW(list, CB_RESETCONTENT, 0, 0);
  const std::vector<WizardLanguage>& languages = Session().Languages();
  for (size_t i = 0; i < languages.size(); ++i) {
    ::SendMessageW(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(languages[i].shown.c_str()));
    if (languages[i].id == Session().Language()) ::SendMessageW(list, CB_SETCURSEL, i, 0);
  }
}

HWND CLanguagePage::FirstFocus() { return ::GetDlgItem(m_hWnd, IDC_ZW_LANGUAGES); }

bool CLanguagePage::OnMessage(UINT message, WPARAM wParam, LPARAM lParam, INT_PTR* result) {
  if (message == WM_COMMAND && LOWORD(wParam) == IDC_ZW_LANGUAGES && HIWORD(wParam) == CBN_SELCHANGE) {
    const LRESULT row = ::SendDlgItemMessageW(m_hWnd, IDC_ZW_LANGUAGES, CB_GETCURSEL, 0, 0);
    const std::vector<WizardLanguage>& languages = Session().Languages();
    if (row >= 0 && static_cast<size_t>(row) < languages.size() && languages[row].id != Session().Language()) {
      Session().ChooseLanguage(languages[row].id);
      m_frame.LanguageChanged();
    }
    *result = 0;
    return true;
  }
  return CWizardPage::OnMessage(message, wParam, lParam, result);
}

CIntroductionPage::CIntroductionPage(CWizardFrame& frame) : CWizardPage(IDD_ZW_INTRODUCTION, frame) {}

void CIntroductionPage::Enter() {
  SetTitle(Text(WizardText::kIntroductionHeading));
  SetText(IDC_ZW_BODY, Text(WizardText::kIntroductionBody));
}

CFinishPage::CFinishPage(CWizardFrame& frame) : CWizardPage(IDD_ZW_FINISH, frame) {}

void CFinishPage::Enter() {
  const int outcome = m_frame.Outcome().value_or(kZorDone);
  const bool done = outcome == kZorDone || outcome == kZorRestartNeeded;
  const bool removed = done && m_frame.Action() == MaintenanceAction::kRemove;
  WizardText heading = WizardText::kFinishHeading, body = WizardText::kFinishBody;
  if (removed) {
    heading = WizardText::kFinishRemovedHeading;
    body = WizardText::kFinishRemovedBody;
  } else if (outcome == kZorCancelledRolledBack || outcome == kZorCancelledBeforeChange) {
    heading = WizardText::kFinishCancelledHeading;
    body = WizardText::kFinishCancelledBody;
  } else if (!done) {
    heading = WizardText::kFinishFailedHeading;
    body = WizardText::kFinishFailedBody;
  }
  SetTitle(Text(heading));
  SetText(IDC_ZW_BODY, Text(body));
  const bool installed = done && !removed;
  const bool start = installed && Session().StartTarget().has_value();
  const bool readMe = installed && Session().HasReadMe();
  ShowControl(IDC_ZW_START, start);
  ShowControl(IDC_ZW_READ_ME, readMe);
  if (start) SetText(IDC_ZW_START, Text(WizardText::kFinishStart));
  if (readMe) SetText(IDC_ZW_READ_ME, Text(WizardText::kFinishReadMe));
}

bool CFinishPage::Leave() {
  Shell& shell = Sys().shell();
  if (IsChecked(IDC_ZW_START) && ::IsWindowVisible(::GetDlgItem(m_hWnd, IDC_ZW_START))) {
    if (std::optional<std::wstring> target = Session().StartTarget()) {
      const bool started = shell.StartProgram(L"open", *target, L"", FolderOf(*target), SW_SHOWNORMAL);
      m_frame.Log((started ? L"started " : L"could not start ") + *target);
    }
  }
  if (IsChecked(IDC_ZW_READ_ME) && ::IsWindowVisible(::GetDlgItem(m_hWnd, IDC_ZW_READ_ME))) {
    if (std::optional<std::wstring> file = Session().ReadMeFile()) {
      const bool opened = shell.StartProgram(L"open", *file, L"", L"", SW_SHOWNORMAL);
      m_frame.Log((opened ? L"opened the read-me " : L"could not open the read-me ") + *file);
    }
  }
  return true;
}

CRestartPage::CRestartPage(CWizardFrame& frame) : CWizardPage(IDD_ZW_FINISH_RESTART, frame) {}

void CRestartPage::Enter() {
  SetTitle(Text(WizardText::kRestartHeading));
  SetText(IDC_ZW_BODY, Text(WizardText::kRestartBody));
  SetText(IDC_ZW_RESTART_NOW, Text(WizardText::kRestartNow));
  SetText(IDC_ZW_RESTART_LATER, Text(WizardText::kRestartLater));
  // /NORESTART: the caller restarts when it suits them.
  const bool mayRestart = !m_frame.Request().switches.noRestart;
  ::EnableWindow(::GetDlgItem(m_hWnd, IDC_ZW_RESTART_NOW), mayRestart);
  Check(IDC_ZW_RESTART_NOW, mayRestart);
  Check(IDC_ZW_RESTART_LATER, !mayRestart);
}

bool CRestartPage::Leave() {
  if (!IsChecked(IDC_ZW_RESTART_NOW)) return true;
  m_restarting = RequestRestart();
  m_frame.Log(m_restarting ? L"asked Windows to restart" : L"Windows refused to restart");
  return true;
}

std::unique_ptr<CWizardPage> MakeWizardPage(WizardPage page, CWizardFrame& frame) {
  switch (page) {
    case WizardPage::kLanguage:
      return std::make_unique<CLanguagePage>(frame);
    case WizardPage::kSplash:
      return std::make_unique<CSplashPage>(frame);
    case WizardPage::kIntroduction:
      return std::make_unique<CIntroductionPage>(frame);
    case WizardPage::kInformation:
      return std::make_unique<CTextViewerPage>(frame, false);
    case WizardPage::kLicense:
      return std::make_unique<CTextViewerPage>(frame, true);
    case WizardPage::kRegistrationLong:
      return std::make_unique<CRegistrationPage>(frame, true);
    case WizardPage::kRegistrationShort:
      return std::make_unique<CRegistrationPage>(frame, false);
    case WizardPage::kFolder:
      return std::make_unique<CFolderPage>(frame);
    case WizardPage::kProgress:
      return std::make_unique<CProgressPage>(frame);
    case WizardPage::kFinish:
      return std::make_unique<CFinishPage>(frame);
    case WizardPage::kFinishRestart:
      return std::make_unique<CRestartPage>(frame);
    case WizardPage::kMaintenance:
      return std::make_unique<CMaintenancePage>(frame);
  }
  return std::make_unique<CIntroductionPage>(frame);
}

}  // namespace zor
