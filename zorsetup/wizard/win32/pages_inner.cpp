// The pages below the header: information and licence, registration,
// folder, progress, maintenance, and the message page.
#include "platform/win32/windows_api.h"

#include <commctrl.h>

#include "common/wstr.h"
#include "ui/folder_browser/dir_dialog.h"
#include "ui/framework/agreement_print.h"
#include "zorsetup/wizard/win32/wizard_frame.h"
#include "zorsetup/wizard/win32/wizard_ids.h"
#include "zorsetup/wizard/win32/wizard_pages.h"

namespace zor {

namespace {

// A control's top edge in its page's client coordinates.
int ControlTop(HWND page, int control) {
  RECT r{};
  ::GetWindowRect(::GetDlgItem(page, control), &r);
  ::MapWindowPoints(nullptr, page, reinterpret_cast<POINT*>(&r), 2);
  return r.top;
}

void MoveControlTop(HWND page, int control, int top) {
  HWND child = ::GetDlgItem(page, control);
  RECT r{};
  ::GetWindowRect(child, &r);
  ::MapWindowPoints(nullptr, page, reinterpret_cast<POINT*>(&r), 2);
  ::SetWindowPos(child, nullptr, r.left, top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

std::wstring WindowText(HWND window) {
  const int length = ::GetWindowTextLengthW(window);
  if (length <= 0) return std::wstring();
  std::wstring text(static_cast<size_t>(length) + 1, L'\0');
  const int copied = ::GetWindowTextW(window, &text[0], length + 1);
  text.resize(copied > 0 ? static_cast<size_t>(copied) : 0);
  return text;
}

// An edit control shows line breaks only as CR LF; package texts may have
// bare LF (or CR) line ends.
std::wstring WithCrLf(const std::wstring& text) {
  std::wstring out;
  out.reserve(text.size() + text.size() / 16);
  for (size_t i = 0; i < text.size(); ++i) {
    const wchar_t c = text[i];
    if (c == L'\r' && i + 1 < text.size() && text[i + 1] == L'\n') {
      out += L"\r\n";
      ++i;
    } else if (c == L'\r' || c == L'\n') {
      out += L"\r\n";
    } else {
      out += c;
    }
  }
  return out;
}

}  // namespace

CTextViewerPage::CTextViewerPage(CWizardFrame& frame, bool license)
    : CWizardPage(license ? IDD_ZW_LICENSE : IDD_ZW_INFORMATION, frame), m_license(license) {}

std::wstring CTextViewerPage::Heading() {
  return Text(m_license ? WizardText::kLicenseHeading : WizardText::kInformationHeading);
}

void CTextViewerPage::Enter() {
  SetText(IDC_ZW_BODY, Text(m_license ? WizardText::kLicenseBody : WizardText::kInformationBody));
  m_text = WithCrLf(m_license ? Session().LicenseText() : Session().InformationText());
  ::SetDlgItemTextW(m_hWnd, IDC_ZW_TEXT, m_text.c_str());
  if (!m_license) return;
  SetText(IDC_ZW_ACCEPT, Text(WizardText::kLicenseAccept));
  SetText(IDC_ZW_DECLINE, Text(WizardText::kLicenseDecline));
  SetText(IDC_ZW_PRINT, Text(WizardText::kPrint));
  // Nothing is accepted for the user: the licence may have changed with
  // the language.
  if (!IsChecked(IDC_ZW_ACCEPT)) Check(IDC_ZW_DECLINE, true);
}

bool CTextViewerPage::NextAllowed() { return !m_license || IsChecked(IDC_ZW_ACCEPT); }

HWND CTextViewerPage::FirstFocus() {
  return m_license ? ::GetDlgItem(m_hWnd, IsChecked(IDC_ZW_ACCEPT) ? IDC_ZW_ACCEPT : IDC_ZW_DECLINE) : nullptr;
}

bool CTextViewerPage::OnMessage(UINT message, WPARAM wParam, LPARAM lParam, INT_PTR* result) {
  if (message == WM_COMMAND && m_license) {
    switch (LOWORD(wParam)) {
      case IDC_ZW_ACCEPT:
      case IDC_ZW_DECLINE:
        m_frame.UpdateButtons();
        *result = 0;
        return true;
      case IDC_ZW_PRINT: {
        // The print dialog has no owner; without the frame disabled, Cancel
        // or Next under it would end or move the wizard while the dialog's
        // loop still runs on this thread.
        HWND frame = ::GetAncestor(m_hWnd, GA_ROOT);
        ::EnableWindow(frame, FALSE);
        const bool printed = PrintAgreementText(m_text.c_str(), static_cast<int>(m_text.size()));
        ::EnableWindow(frame, TRUE);
        // The dialog closed over a disabled frame, so the system activated
        // another window.
        ::SetForegroundWindow(frame);
        if (!printed) m_frame.Log(L"the licence was not printed");
        *result = 0;
        return true;
      }
      default:
        break;
    }
  }
  return CWizardPage::OnMessage(message, wParam, lParam, result);
}

CRegistrationPage::CRegistrationPage(CWizardFrame& frame, bool withOrganisation)
    : CWizardPage(withOrganisation ? IDD_ZW_REGISTRATION_LONG : IDD_ZW_REGISTRATION_SHORT, frame),
      m_organisation(withOrganisation) {}

std::wstring CRegistrationPage::Heading() { return Text(WizardText::kRegistrationHeading); }

void CRegistrationPage::Enter() {
  SetText(IDC_ZW_BODY, Text(m_organisation ? WizardText::kRegistrationBodyLong : WizardText::kRegistrationBodyShort));
  SetText(IDC_ZW_NAME_LABEL, Text(WizardText::kRegistrationUserName));
  if (m_organisation) SetText(IDC_ZW_ORG_LABEL, Text(WizardText::kRegistrationOrganisation));
}

HWND CRegistrationPage::FirstFocus() { return ::GetDlgItem(m_hWnd, IDC_ZW_NAME); }

bool CRegistrationPage::Leave() {
  const std::wstring name = WindowText(::GetDlgItem(m_hWnd, IDC_ZW_NAME));
  if (name.find_first_not_of(L" \t") == std::wstring::npos) {
    m_frame.Tell(Text(WizardText::kRegistrationNameMissing));
    ::SetFocus(::GetDlgItem(m_hWnd, IDC_ZW_NAME));
    return false;
  }
  const std::wstring organisation = m_organisation ? WindowText(::GetDlgItem(m_hWnd, IDC_ZW_ORG)) : std::wstring();
  Session().SetRegistration(name, organisation);
  return true;
}

CFolderPage::CFolderPage(CWizardFrame& frame) : CWizardPage(IDD_ZW_FOLDER, frame) {}

std::wstring CFolderPage::Heading() { return Text(WizardText::kFolderHeading); }

std::wstring CFolderPage::FieldText() { return WindowText(::GetDlgItem(m_hWnd, IDC_ZW_FOLDER)); }

void CFolderPage::Enter() {
  SetText(IDC_ZW_BODY, Text(WizardText::kFolderBody));
  SetText(IDC_ZW_FOLDER_LABEL, Text(WizardText::kFolderLabel));
  SetText(IDC_ZW_BROWSE, Text(WizardText::kBrowse));
  const FolderFacts facts = Session().Folder();
  // What the user typed stays when they come Back; the lines follow the
  // language and the groups it installs.
  if (!m_filled) {
    m_filled = true;
    ::SetDlgItemTextW(m_hWnd, IDC_ZW_FOLDER, facts.folder.c_str());
  }
  ShowFacts(Session().SetFolder(FieldText()));
}

void CFolderPage::ShowFacts(const FolderFacts& facts) {
  SetText(IDC_ZW_NEEDED, facts.neededLine);
  SetText(IDC_ZW_FREE, facts.freeLine);
}

HWND CFolderPage::FirstFocus() { return ::GetDlgItem(m_hWnd, IDC_ZW_FOLDER); }

void CFolderPage::Browse() {
  CDirDialog dialog;
  dialog.m_strTitle = Text(WizardText::kFolderBrowseTitle);
  dialog.m_strSelDir = FieldText();
  // Owned by the frame, which waits (disabled) while the browser is open
  // and has it centred on itself.
  if (dialog.DoBrowse(reinterpret_cast<WindowHandle>(m_frame.Window())) == 1)
    ::SetDlgItemTextW(m_hWnd, IDC_ZW_FOLDER, dialog.m_strPath.c_str());
}

bool CFolderPage::Leave() {
  const FolderFacts facts = Session().SetFolder(FieldText());
  ShowFacts(facts);
  if (!facts.refusal) return true;
  m_frame.Tell(*facts.refusal);
  ::SetFocus(::GetDlgItem(m_hWnd, IDC_ZW_FOLDER));
  return false;
}

bool CFolderPage::OnMessage(UINT message, WPARAM wParam, LPARAM lParam, INT_PTR* result) {
  if (message == WM_COMMAND) {
    if (LOWORD(wParam) == IDC_ZW_BROWSE && HIWORD(wParam) == BN_CLICKED) {
      Browse();
      *result = 0;
      return true;
    }
    if (LOWORD(wParam) == IDC_ZW_FOLDER && HIWORD(wParam) == EN_CHANGE && m_filled) {
      ShowFacts(Session().SetFolder(FieldText()));
      *result = 0;
      return true;
    }
  }
  return CWizardPage::OnMessage(message, wParam, lParam, result);
}

CProgressPage::CProgressPage(CWizardFrame& frame) : CWizardPage(IDD_ZW_PROGRESS, frame) {}

std::wstring CProgressPage::Heading() {
  if (m_frame.Uninstalling()) return Text(WizardText::kProgressHeadingRemove);
  switch (m_frame.Action().value_or(MaintenanceAction::kRepair)) {
    case MaintenanceAction::kRepair:
      return Text(m_frame.Action() ? WizardText::kProgressHeadingRepair : WizardText::kProgressHeadingInstall);
    case MaintenanceAction::kUpgrade:
    case MaintenanceAction::kDowngrade:
      return Text(WizardText::kProgressHeadingUpgrade);
    case MaintenanceAction::kRemove:
      return Text(WizardText::kProgressHeadingRemove);
  }
  return Text(WizardText::kProgressHeadingInstall);
}

void CProgressPage::Enter() {
  SetText(IDC_ZW_BODY, Text(WizardText::kProgressBody));
  // While the run works the session answers only what it was asked before.
  Text(WizardText::kProgressFiles);
  Text(WizardText::kProgressBytes);
  Session().Size(0);
  ::SendDlgItemMessageW(m_hWnd, IDC_ZW_BAR, PBM_SETRANGE32, 0, 1000);
  Show(std::wstring(), 0, 0);
}

void CProgressPage::Show(const std::wstring& line, uint64_t done, uint64_t total) {
  ::SetDlgItemTextW(m_hWnd, IDC_ZW_STATUS, line.c_str());
  const uint64_t part = total ? (done >= total ? 1000 : done * 1000 / total) : 0;
  ::SendDlgItemMessageW(m_hWnd, IDC_ZW_BAR, PBM_SETPOS, static_cast<WPARAM>(part), 0);
  const uint64_t files = Session().FilesTotal();
  SetText(IDC_ZW_FILES,
          files ? m_frame.Text(WizardText::kProgressFiles, {{L"[Done]", std::to_wstring(Session().FilesDone())},
                                                            {L"[Total]", std::to_wstring(files)}})
                : std::wstring());
  const std::wstring bytes = total ? m_frame.Text(WizardText::kProgressBytes, {{L"[Done]", Session().Size(done)},
                                                                               {L"[Total]", Session().Size(total)}})
                                   : std::wstring();
  SetText(IDC_ZW_BYTES, bytes);
}

void CProgressPage::RollingBack() {
  ::SetDlgItemTextW(m_hWnd, IDC_ZW_STATUS, Text(WizardText::kProgressRollingBack).c_str());
}

CMaintenancePage::CMaintenancePage(CWizardFrame& frame) : CWizardPage(IDD_ZW_MAINTENANCE, frame) {}

std::wstring CMaintenancePage::Heading() { return Text(WizardText::kMaintenanceHeading); }

bool CMaintenancePage::Refused() {
  const std::optional<MaintenanceChoice> choice = Session().Maintenance();
  return !choice || (choice->olderPackage && !choice->canDowngrade);
}

void CMaintenancePage::Enter() {
  const std::optional<MaintenanceChoice> choice = Session().Maintenance();
  const bool refused = Refused();
  SetText(IDC_ZW_BODY, Text(refused ? WizardText::kMaintenanceOlder : WizardText::kMaintenanceBody));
  const struct {
    int control;
    bool offered;
    WizardText text;
  } rows[] = {{IDC_ZW_REPAIR, choice && choice->canRepair, WizardText::kMaintenanceRepair},
              {IDC_ZW_UPGRADE, choice && choice->canUpgrade, WizardText::kMaintenanceUpgrade},
              {IDC_ZW_DOWNGRADE, choice && choice->canDowngrade, WizardText::kMaintenanceDowngrade},
              {IDC_ZW_REMOVE, choice && choice->canRemove && !refused, WizardText::kMaintenanceRemove}};
  // The choices offered stand one under the other from the first row's
  // place, so a package that offers no upgrade leaves no gap for it.
  if (m_rowTops.empty())
    for (const auto& row : rows) m_rowTops.push_back(ControlTop(m_hWnd, row.control));
  size_t slot = 0;
  for (const auto& row : rows)
    if (row.offered) MoveControlTop(m_hWnd, row.control, m_rowTops[slot++]);
  bool anyChecked = false;
  for (const auto& row : rows) {
    ShowControl(row.control, row.offered);
    if (row.offered) SetText(row.control, Text(row.text));
    if (!row.offered) Check(row.control, false);
    anyChecked |= row.offered && IsChecked(row.control);
  }
  // The first choice offered is the one Enter takes.
  for (const auto& row : rows)
    if (!anyChecked && row.offered) {
      Check(row.control, true);
      anyChecked = true;
    }
}

bool CMaintenancePage::NextAllowed() {
  if (Refused()) return true;
  for (int control : {IDC_ZW_REPAIR, IDC_ZW_UPGRADE, IDC_ZW_DOWNGRADE, IDC_ZW_REMOVE})
    if (IsChecked(control)) return true;
  return false;
}

HWND CMaintenancePage::FirstFocus() {
  for (int control : {IDC_ZW_REPAIR, IDC_ZW_UPGRADE, IDC_ZW_DOWNGRADE, IDC_ZW_REMOVE})
    if (IsChecked(control)) return ::GetDlgItem(m_hWnd, control);
  return nullptr;
}

bool CMaintenancePage::Leave() {
  if (Refused()) return true;
  const struct {
    int control;
    MaintenanceAction action;
  } rows[] = {{IDC_ZW_REPAIR, MaintenanceAction::kRepair},
              {IDC_ZW_UPGRADE, MaintenanceAction::kUpgrade},
              {IDC_ZW_DOWNGRADE, MaintenanceAction::kDowngrade},
              {IDC_ZW_REMOVE, MaintenanceAction::kRemove}};
  for (const auto& row : rows) {
    if (!IsChecked(row.control)) continue;
    if (row.action == MaintenanceAction::kRemove && !m_frame.AskYesNo(Text(WizardText::kMaintenanceRemoveQuestion)))
      return false;
    m_frame.SetAction(row.action);
    return true;
  }
  return false;
}

bool CMaintenancePage::OnMessage(UINT message, WPARAM wParam, LPARAM lParam, INT_PTR* result) {
  if (message == WM_COMMAND && HIWORD(wParam) == BN_CLICKED) m_frame.UpdateButtons();
  return CWizardPage::OnMessage(message, wParam, lParam, result);
}

CMessagePage::CMessagePage(CWizardFrame& frame) : CWizardPage(IDD_ZW_MESSAGE, frame) {}

void CMessagePage::Set(const std::wstring& heading, const std::wstring& body) {
  m_heading = heading;
  m_body = body;
}

void CMessagePage::Enter() { SetText(IDC_ZW_BODY, m_body); }

}  // namespace zor
