#include "zorsetup/wizard/win32/wizard_frame.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>

#include "zorsetup/wizard/win32/single_wizard.h"
#include "zorsetup/wizard/win32/wizard_ids.h"
#include "zorsetup/wizard/win32/wizard_message_box.h"
#include "zorsetup/wizard/win32/wizard_pages.h"
#include "zorsetup/wizard/wizard_flow.h"

namespace zor {

namespace {

// Posted by the worker: the run has news (kMsgRunNews), has ended
// (kMsgRunDone, wParam the exit code); sent by it: a question to answer
// (kMsgRunAsk), lParam the text.
constexpr UINT kMsgRunNews = WM_APP + 10;
constexpr UINT kMsgRunDone = WM_APP + 11;
constexpr UINT kMsgRunAsk = WM_APP + 13;

bool IsFinishPage(WizardPage page) { return page == WizardPage::kFinish || page == WizardPage::kFinishRestart; }

}  // namespace

// The run's reporting, called on the worker thread: lines go to the log at
// once (a run that is killed keeps them) and, like the progress, reach the
// page through one posted message at a time; questions are sent to the
// frame's thread, which owns every window. While the user is asked whether
// to cancel, the run waits at its next change: what they answer is about
// the installation as it stood when they pressed Cancel.
class CWizardFrame::RunReporter : public ZorRunUi {
 public:
  explicit RunReporter(CWizardFrame& frame) : m_frame(frame) {}

  void Log(const std::wstring& line) override {
    m_frame.Log(line);
    {
      std::lock_guard<std::mutex> lock(m_mutex);
      m_line = line;
    }
    Post();
  }
  void Progress(uint64_t done, uint64_t total) override {
    m_done = done;
    m_total = total;
    Post();
  }
  bool Cancelled() override {
    std::unique_lock<std::mutex> lock(m_mutex);
    m_answered.wait(lock, [this] { return !m_asking; });
    return m_cancel;
  }
  // The run's outcome in its own (English) words, logged already: the
  // finish page says it in the session's.
  void Message(const std::wstring&) override {}
  bool Ask(const std::wstring& question) override {
    return ::SendMessageW(m_frame.Window(), kMsgRunAsk, 0, reinterpret_cast<LPARAM>(&question)) != 0;
  }
  bool LogFileChecked(bool usable) override { return m_frame.LogFileChecked(usable); }

  // The frame's thread, around the question.
  void Asking() {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_asking = true;
  }
  void Answered(bool cancel) {
    {
      std::lock_guard<std::mutex> lock(m_mutex);
      m_asking = false;
      m_cancel = m_cancel || cancel;
    }
    m_answered.notify_all();
  }
  // On the frame's thread, for kMsgRunNews.
  void Take(std::wstring* line, uint64_t* done, uint64_t* total) {
    m_posted = false;
    std::lock_guard<std::mutex> lock(m_mutex);
    *line = m_line;
    *done = m_done;
    *total = m_total;
  }

 private:
  void Post() {
    if (!m_posted.exchange(true)) ::PostMessageW(m_frame.Window(), kMsgRunNews, 0, 0);
  }

  CWizardFrame& m_frame;
  std::mutex m_mutex;
  std::condition_variable m_answered;
  bool m_asking = false;
  bool m_cancel = false;
  std::wstring m_line;
  std::atomic<uint64_t> m_done{0}, m_total{0};
  std::atomic<bool> m_posted{false};
};

CWizardFrame::CWizardFrame(WizardSession& session, const ZorRunRequest& request, ZorRunUi& log)
    : CDialog(IDD_ZW_FRAME), m_session(session), m_request(request), m_log(log) {}

std::wstring CWizardFrame::Text(WizardText id, const WizardTextArgs& args) const { return m_session.Text(id, args); }

CWizardFrame::~CWizardFrame() {
  if (m_worker.joinable()) m_worker.join();
  // The pages are child windows of the frame: gone with it.
  if (m_white) ::DeleteObject(m_white);
}

int CWizardFrame::Show(const std::wstring& productKey) {
  m_productKey = productKey;
  if (DoModal(nullptr) < 0) {
    Log(L"the wizard's window could not be made");
    return kZorCouldNotStart;
  }
  return m_exitCode;
}

void CWizardFrame::Log(const std::wstring& line) {
  std::lock_guard<std::mutex> lock(m_logMutex);
  m_log.Log(line);
}

bool CWizardFrame::LogFileChecked(bool usable) {
  std::lock_guard<std::mutex> lock(m_logMutex);
  return m_log.LogFileChecked(usable);
}

bool CWizardFrame::AskYesNo(const std::wstring& question) {
  return WizardMessageBox(m_hWnd, m_session, question, Text(WizardText::kTitle), MB_YESNO | MB_ICONQUESTION) == IDYES;
}

void CWizardFrame::Tell(const std::wstring& message) {
  WizardMessageBox(m_hWnd, m_session, message, Text(WizardText::kTitle), MB_OK | MB_ICONINFORMATION);
}

RECT CWizardFrame::DialogRect(int x, int y, int w, int h) {
  RECT rect{x, y, x + w, y + h};
  ::MapDialogRect(m_hWnd, &rect);
  return rect;
}

BOOL CWizardFrame::OnInitDialog() {
  if (!m_productKey.empty()) MarkWizardWindow(m_hWnd, m_productKey);
  m_white = ::CreateSolidBrush(RGB(255, 255, 255));
  m_fonts.Make(reinterpret_cast<HFONT>(::SendMessageW(m_hWnd, WM_GETFONT, 0, 0)));
  m_pictures.Load(m_session);
  ApplyTexts();

  if (Uninstalling()) {
    m_action = MaintenanceAction::kRemove;
    ShowMessage(Text(WizardText::kMaintenanceRemoveHeading), Text(WizardText::kMaintenanceRemoveQuestion),
                kZorCancelledBeforeChange);
    // Here Next goes on to the removal; only Cancel leaves.
    m_messageExit.reset();
    SetButton(IDOK, Text(WizardText::kNext), true, true);
    SetButton(IDCANCEL, Text(WizardText::kCancel), true, true);
  } else {
    m_pages = m_session.Pages();
    if (m_pages.empty()) {
      ShowMessage(Text(WizardText::kTitle), m_session.Refusal().value_or(Text(WizardText::kPackageUnreadable)),
                  kZorCouldNotStart);
    } else {
      ShowPage(0);
    }
  }
  CenterWindow();
  return FALSE;  // the page has set the focus
}

void CWizardFrame::ApplyTexts() {
  ::SetWindowTextW(m_hWnd, Text(WizardText::kTitle).c_str());
  ::SetDlgItemTextW(m_hWnd, IDC_ZW_BACK, Text(WizardText::kBack).c_str());
  ::SetDlgItemTextW(m_hWnd, IDCANCEL, Text(WizardText::kCancel).c_str());
}

void CWizardFrame::LanguageChanged() {
  m_pictures.Load(m_session);
  ApplyTexts();
  const WizardPage current = m_pages.empty() ? WizardPage::kLanguage : m_pages[m_index];
  m_pages = m_session.Pages();
  ShowPage(IndexOf(current, 0));
}

size_t CWizardFrame::IndexOf(WizardPage page, size_t fallback) const { return zor::IndexOf(m_pages, page, fallback); }

CWizardPage& CWizardFrame::PageFor(WizardPage page) {
  for (auto& [kind, made] : m_made)
    if (kind == page) return *made;
  std::unique_ptr<CWizardPage> made = MakeWizardPage(page, *this);
  m_made.emplace_back(page, std::move(made));
  return *m_made.back().second;
}

void CWizardFrame::SetButton(int id, const std::wstring& text, bool shown, bool enabled) {
  HWND button = ::GetDlgItem(m_hWnd, id);
  if (!button) return;
  if (!text.empty()) ::SetWindowTextW(button, text.c_str());
  // A button that goes while it has the keyboard hands it to Next.
  if ((!shown || !enabled) && ::GetFocus() == button && id != IDOK)
    ::SendMessageW(m_hWnd, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(::GetDlgItem(m_hWnd, IDOK)), TRUE);
  ::EnableWindow(button, enabled);
  ::ShowWindow(button, shown ? SW_SHOW : SW_HIDE);
}

void CWizardFrame::SetHeading(const std::wstring& text) {
  ::SendDlgItemMessageW(m_hWnd, IDC_ZW_HEADING, WM_SETFONT, reinterpret_cast<WPARAM>(m_fonts.Heading(text)), FALSE);
  ::SetDlgItemTextW(m_hWnd, IDC_ZW_HEADING, text.c_str());
}

// Puts `page` in its place (beside the side picture, below the header, or
// over the whole frame for the splash), hands it its texts and gives it
// the keyboard.
void CWizardFrame::Present(CWizardPage& page, bool splash) {
  if (!page.GetSafeHwnd() && !page.Create(m_hWnd)) {
    Log(L"the page " + std::to_wstring(page.GetTemplateId()) + L" could not be made");
    return;
  }
  if (m_current && m_current != &page && m_current->GetSafeHwnd()) ::ShowWindow(m_current->GetSafeHwnd(), SW_HIDE);
  m_current = &page;
  m_splash = splash;
  m_outer = !splash && page.Outer();
  RECT place = splash    ? DialogRect(0, 0, ZW_FRAME_W, ZW_FRAME_H)
               : m_outer ? DialogRect(ZW_OUTER_X, ZW_OUTER_Y, ZW_OUTER_W, ZW_OUTER_H)
                         : DialogRect(ZW_INNER_X, ZW_INNER_Y, ZW_INNER_W, ZW_INNER_H);
  ::SetWindowPos(page.GetSafeHwnd(), HWND_TOP, place.left, place.top, place.right - place.left,
                 place.bottom - place.top, SWP_NOACTIVATE);
  page.Enter();
  const bool inner = !splash && !m_outer;
  ::ShowWindow(::GetDlgItem(m_hWnd, IDC_ZW_HEADING), inner ? SW_SHOW : SW_HIDE);
  ::ShowWindow(::GetDlgItem(m_hWnd, IDC_ZW_TOP_LINE), inner ? SW_SHOW : SW_HIDE);
  ::ShowWindow(::GetDlgItem(m_hWnd, IDC_ZW_BOTTOM_LINE), splash ? SW_HIDE : SW_SHOW);
  if (inner) SetHeading(page.Heading());
  ::ShowWindow(page.GetSafeHwnd(), SW_SHOW);
  ::InvalidateRect(m_hWnd, nullptr, TRUE);
  // By the controls' own style: before the frame first appears no child
  // counts as visible to the system.
  auto usable = [](HWND w) { return w && (::GetWindowLongW(w, GWL_STYLE) & WS_VISIBLE) && ::IsWindowEnabled(w); };
  HWND focus = page.FirstFocus();
  if (!usable(focus)) focus = ::GetDlgItem(m_hWnd, IDOK);
  if (!usable(focus)) focus = page.GetSafeHwnd();
  ::SendMessageW(m_hWnd, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(focus), TRUE);
}

void CWizardFrame::ShowPage(size_t index) {
  if (index >= m_pages.size()) return;
  m_index = index;
  m_messageExit.reset();
  const WizardPage kind = m_pages[index];
  CWizardPage& page = PageFor(kind);
  const bool splash = kind == WizardPage::kSplash;
  const bool last = index + 1 >= m_pages.size();
  // Next's words: what pressing it does.
  std::wstring next = Text(WizardText::kNext);
  if (IsFinishPage(kind))
    next = Text(WizardText::kFinish);
  else if (!last && m_pages[index + 1] == WizardPage::kProgress)
    next = Text(WizardText::kInstall);
  else if (kind == WizardPage::kMaintenance && static_cast<CMaintenancePage&>(page).Refused())
    next = Text(WizardText::kClose);
  const bool afterRun = m_outcome.has_value();
  SetButton(IDOK, next, !splash, true);
  SetButton(IDCANCEL, std::wstring(), !splash && !IsFinishPage(kind), true);
  SetButton(IDC_ZW_BACK, std::wstring(), !splash && !IsFinishPage(kind) && kind != WizardPage::kProgress, true);
  Present(page, splash);
  // Back goes to the page before, past the splash; there is none before
  // the first page and none once the run has begun.
  bool back = !afterRun && kind != WizardPage::kProgress;
  size_t before = index;
  while (back && before > 0 && m_pages[before - 1] == WizardPage::kSplash) --before;
  back = back && before > 0;
  ::EnableWindow(::GetDlgItem(m_hWnd, IDC_ZW_BACK), back);
  UpdateButtons();
  if (kind == WizardPage::kProgress && !afterRun) StartRun();
}

void CWizardFrame::ShowMessage(const std::wstring& heading, const std::wstring& body, int exitCode) {
  if (!m_message) m_message = std::make_unique<CMessagePage>(*this);
  m_message->Set(heading, body);
  m_messageExit = exitCode;
  SetButton(IDOK, Text(WizardText::kClose), true, true);
  SetButton(IDCANCEL, std::wstring(), false, false);
  SetButton(IDC_ZW_BACK, std::wstring(), false, false);
  Present(*m_message, false);
}

void CWizardFrame::UpdateButtons() {
  if (!m_current || m_messageExit || m_running) return;
  ::EnableWindow(::GetDlgItem(m_hWnd, IDOK), m_current->NextAllowed());
}

void CWizardFrame::SplashDone() {
  if (m_splash && m_index + 1 < m_pages.size()) ShowPage(m_index + 1);
}

void CWizardFrame::OnNext() {
  HWND next = ::GetDlgItem(m_hWnd, IDOK);
  // Enter while Next is locked or hidden (the splash, the run).
  if (!::IsWindowEnabled(next) || !::IsWindowVisible(next) || !m_current) return;
  if (m_messageExit) {
    Finish(*m_messageExit);
    return;
  }
  if (Uninstalling() && m_current == m_message.get()) {
    m_pages = {WizardPage::kProgress, WizardPage::kFinish};
    ShowPage(0);
    return;
  }
  const WizardPage kind = m_pages[m_index];
  if (!m_current->Leave()) return;
  if (kind == WizardPage::kFinishRestart) {
    const bool restarting = static_cast<CRestartPage*>(m_current)->Restarting();
    Finish(restarting ? kZorDone : kZorRestartNeeded);
    return;
  }
  if (kind == WizardPage::kFinish) {
    Finish(m_outcome.value_or(kZorDone));
    return;
  }
  if (kind == WizardPage::kMaintenance && static_cast<CMaintenancePage*>(m_current)->Refused()) {
    Finish(kZorCouldNotStart);
    return;
  }
  // What the user chose may change the pages that follow (a language, a
  // condition on the registration).
  m_pages = m_session.Pages();
  const size_t here = IndexOf(kind, m_index);
  if (here + 1 < m_pages.size()) {
    ShowPage(here + 1);
    return;
  }
  // The flow ends here: a selector that refuses stands next.
  ShowMessage(Text(WizardText::kTitle), m_session.Refusal().value_or(Text(WizardText::kPackageUnreadable)),
              kZorCouldNotStart);
}

void CWizardFrame::OnBack() {
  HWND back = ::GetDlgItem(m_hWnd, IDC_ZW_BACK);
  if (!::IsWindowEnabled(back) || !::IsWindowVisible(back) || m_index == 0) return;
  size_t index = m_index - 1;
  while (index > 0 && m_pages[index] == WizardPage::kSplash) --index;
  ShowPage(index);
}

void CWizardFrame::OnCancel() {
  CloseContext at;
  at.running = m_running;
  at.cancelAsked = m_cancelAsked;
  at.messageExit = m_messageExit;
  at.outcome = m_outcome;
  at.onRestartPage = !m_pages.empty() && m_pages[m_index] == WizardPage::kFinishRestart;
  at.uninstalling = Uninstalling();
  const CloseDecision decision = DecideClose(at);
  switch (decision.step) {
    case CloseStep::kIgnore:
      return;
    case CloseStep::kAskToCancelRun: {
      m_cancelAsked = true;
      m_reporter->Asking();
      const bool cancel = AskYesNo(Text(WizardText::kProgressCancelQuestion));
      m_reporter->Answered(cancel);
      if (cancel && m_running) {
        ::EnableWindow(::GetDlgItem(m_hWnd, IDCANCEL), FALSE);
        if (auto* progress = dynamic_cast<CProgressPage*>(m_current)) progress->RollingBack();
        Log(L"the user cancelled the run");
      } else {
        m_cancelAsked = false;
      }
      return;
    }
    case CloseStep::kAskToLeave:
      if (AskYesNo(Text(WizardText::kCancelQuestion))) Finish(decision.exitCode);
      return;
    case CloseStep::kFinish:
      Finish(decision.exitCode);
      return;
  }
}

void CWizardFrame::StartRun() {
  m_running = true;
  m_reporter = std::make_unique<RunReporter>(*this);
  SetButton(IDOK, std::wstring(), true, false);
  SetButton(IDC_ZW_BACK, std::wstring(), true, false);
  SetButton(IDCANCEL, std::wstring(), true, true);
  ::SendMessageW(m_hWnd, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(::GetDlgItem(m_hWnd, IDCANCEL)), TRUE);
  HWND window = m_hWnd;
  m_worker = std::thread([this, window] {
    int code = kZorCouldNotStart;
    if (Uninstalling()) {
      ZorRunRequest request = m_request;
      request.confirmed = true;
      code = RunZorSetup(request, *m_reporter);
    } else {
      code = m_session.Run(*m_reporter, m_action);
    }
    ::PostMessageW(window, kMsgRunDone, static_cast<WPARAM>(code), 0);
  });
}

void CWizardFrame::OnRunProgress() {
  if (!m_reporter) return;
  std::wstring line;
  uint64_t done = 0, total = 0;
  m_reporter->Take(&line, &done, &total);
  if (auto* progress = dynamic_cast<CProgressPage*>(m_current); progress && !m_cancelAsked)
    progress->Show(line, done, total);
}

void CWizardFrame::OnRunDone(int exitCode) {
  if (m_worker.joinable()) m_worker.join();
  m_running = false;
  m_outcome = exitCode;
  Log(L"the run ended with exit code " + std::to_wstring(exitCode));
  if (!Uninstalling()) m_pages = m_session.Pages();
  FlowAfterRun after = AfterRun(std::move(m_pages), m_index, exitCode);
  m_pages = std::move(after.pages);
  if (after.next >= m_pages.size()) {
    Finish(exitCode);
    return;
  }
  ShowPage(after.next);
}

void CWizardFrame::Finish(int exitCode) {
  if (m_running) return;
  m_exitCode = exitCode;
  EndDialog(1);
}

void CWizardFrame::Paint() {
  PAINTSTRUCT paint;
  HDC dc = ::BeginPaint(m_hWnd, &paint);
  if (!m_splash) {
    // White behind the page, the header and the side picture; the button
    // row keeps the dialog's colour.
    RECT content = DialogRect(0, 0, ZW_FRAME_W, ZW_CONTENT_H);
    ::FillRect(dc, &content, m_white);
    if (m_outer) {
      RECT side = DialogRect(0, 0, ZW_SIDE_W, ZW_CONTENT_H);
      m_pictures.Draw(dc, WizardPicture::kSide, side);
    } else {
      RECT header = DialogRect(ZW_BANNER_X, 1, ZW_BANNER_W, ZW_HEADER_H - 2);
      m_pictures.Draw(dc, WizardPicture::kBanner, header);
    }
  }
  ::EndPaint(m_hWnd, &paint);
}

bool CWizardFrame::OnMessage(UINT message, WPARAM wParam, LPARAM lParam, INT_PTR* result) {
  *result = 0;
  switch (message) {
    case WM_COMMAND:
      switch (LOWORD(wParam)) {
        case IDOK:
          OnNext();
          return true;
        case IDCANCEL:
          OnCancel();
          return true;
        case IDC_ZW_BACK:
          OnBack();
          return true;
        default:
          return false;
      }
    case WM_SYSCOMMAND:
      if ((wParam & 0xFFF0) != SC_CLOSE) return false;
      OnCancel();
      return true;
    case WM_CLOSE:
      OnCancel();
      return true;
    case WM_PAINT:
      Paint();
      return true;
    case WM_DESTROY:
      if (!m_productKey.empty()) UnmarkWizardWindow(m_hWnd, m_productKey);
      return false;
    case WM_CTLCOLORSTATIC:
      if (reinterpret_cast<HWND>(lParam) != ::GetDlgItem(m_hWnd, IDC_ZW_HEADING)) return false;
      ::SetBkColor(reinterpret_cast<HDC>(wParam), RGB(255, 255, 255));
      *result = reinterpret_cast<INT_PTR>(m_white);
      return true;
    case kMsgRunNews:
      OnRunProgress();
      return true;
    case kMsgRunDone:
      OnRunDone(static_cast<int>(wParam));
      return true;
    case kMsgRunAsk:
      *result = AskYesNo(*reinterpret_cast<const std::wstring*>(lParam)) ? 1 : 0;
      return true;
    default:
      return false;
  }
}

}  // namespace zor
