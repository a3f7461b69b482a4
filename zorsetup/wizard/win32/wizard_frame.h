// CWizardFrame: the generic engine's wizard window. It holds one page at a
// time (the session's list of pages, in order), the header or the side
// picture around it and Back, Next and Cancel below it, moves between the
// pages, runs the installation on a worker thread while the progress page
// shows, and ends with the run's exit code.
//
// Keyboard: the frame and its pages are one dialog to the dialog manager
// (the pages are control parents), so Tab walks the page's controls and the
// buttons, a control's mnemonic works with Alt, Enter presses Next (the
// default button) and Escape or the close box ask before cancelling.
#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "ui/framework/win_app.h"
#include "zorsetup/wizard/win32/heading_fonts.h"
#include "zorsetup/wizard/win32/wizard_page.h"
#include "zorsetup/wizard/win32/wizard_pictures_win32.h"
#include "zorsetup/wizard/wizard_session.h"

namespace zor {

class CMessagePage;
class CProgressPage;

class CWizardFrame : public CDialog {
 public:
  // `log` receives every line of the session and of the run (the program's
  // /LOG= file). `request.switches.uninstall`: the uninstaller's frame
  // (its question, the progress, the outcome), which runs `request` itself.
  CWizardFrame(WizardSession& session, const ZorRunRequest& request, ZorRunUi& log);
  ~CWizardFrame() override;

  // Shows the wizard until it closes; a ZorExit code. `productKey`: the
  // window is marked as that product's wizard while it shows.
  int Show(const std::wstring& productKey);

  WizardSession& Session() { return m_session; }
  // Text `id` of the session, with `args`.
  std::wstring Text(WizardText id, const WizardTextArgs& args = {}) const;
  const ZorRunRequest& Request() const { return m_request; }
  const WizardPictures& Pictures() const { return m_pictures; }
  const HeadingFonts& Fonts() const { return m_fonts; }
  HWND Window() const { return m_hWnd; }
  bool Uninstalling() const { return m_request.switches.uninstall; }
  // Thread-safe: the run's lines come from the worker.
  void Log(const std::wstring& line);
  // The run's verdict on the /LOG= file, passed to the program's log.
  bool LogFileChecked(bool usable);

  // A page's state that decides whether Next may be pressed changed.
  void UpdateButtons();
  // The splash page's time or click.
  void SplashDone();
  // The language page chose another language: texts, pictures and the
  // list of pages follow.
  void LanguageChanged();
  // The maintenance page's choice, which the run carries out.
  void SetAction(std::optional<MaintenanceAction> action) { m_action = action; }
  std::optional<MaintenanceAction> Action() const { return m_action; }
  // The run's exit code once it is over.
  std::optional<int> Outcome() const { return m_outcome; }

  // The header's heading (of an inner page), in the font its text needs.
  void SetHeading(const std::wstring& text);
  // Message boxes owned by the frame, their buttons in the session's words.
  bool AskYesNo(const std::wstring& question);
  void Tell(const std::wstring& message);

 protected:
  BOOL OnInitDialog() override;
  bool OnMessage(UINT message, WPARAM wParam, LPARAM lParam, INT_PTR* result) override;

 private:
  class RunReporter;

  void Paint();
  void ShowPage(size_t index);
  void ShowMessage(const std::wstring& heading, const std::wstring& body, int exitCode);
  void Present(CWizardPage& page, bool splash);
  CWizardPage& PageFor(WizardPage page);
  size_t IndexOf(WizardPage page, size_t fallback) const;
  RECT DialogRect(int x, int y, int w, int h);
  void SetButton(int id, const std::wstring& text, bool shown, bool enabled);
  void ApplyTexts();
  void OnNext();
  void OnBack();
  void OnCancel();
  void StartRun();
  void OnRunDone(int exitCode);
  void OnRunProgress();
  void Finish(int exitCode);

  WizardSession& m_session;
  ZorRunRequest m_request;
  ZorRunUi& m_log;
  std::mutex m_logMutex;

  std::vector<WizardPage> m_pages;
  size_t m_index = 0;
  CWizardPage* m_current = nullptr;
  std::vector<std::pair<WizardPage, std::unique_ptr<CWizardPage>>> m_made;
  std::unique_ptr<CMessagePage> m_message;
  // On the message page: the code Close ends with.
  std::optional<int> m_messageExit;
  bool m_outer = false;
  bool m_splash = false;

  std::optional<MaintenanceAction> m_action;
  std::optional<int> m_outcome;
  int m_exitCode = kZorCancelledBeforeChange;

  std::unique_ptr<RunReporter> m_reporter;
  std::thread m_worker;
  bool m_running = false;
  bool m_cancelAsked = false;

  std::wstring m_productKey;
  HeadingFonts m_fonts;
  HBRUSH m_white = nullptr;
  WizardPictures m_pictures;
};

}  // namespace zor
