// The wizard's pages, one class per kind of page (WizardPage). Each takes
// its texts from the session as it comes to the front and hands the user's
// choices back to the session or the frame.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "zorsetup/wizard/win32/wizard_page.h"

namespace zor {

// A picture, two seconds or a click (or a key).
class CSplashPage : public CWizardPage {
 public:
  explicit CSplashPage(CWizardFrame& frame);
  void Enter() override;

 protected:
  bool OnMessage(UINT message, WPARAM wParam, LPARAM lParam, INT_PTR* result) override;

 private:
  bool m_done = false;
};

class CLanguagePage : public CWizardPage {
 public:
  explicit CLanguagePage(CWizardFrame& frame);
  void Enter() override;
  bool Outer() const override { return true; }
  HWND FirstFocus() override;

 protected:
  bool OnMessage(UINT message, WPARAM wParam, LPARAM lParam, INT_PTR* result) override;
};

class CIntroductionPage : public CWizardPage {
 public:
  explicit CIntroductionPage(CWizardFrame& frame);
  void Enter() override;
  bool Outer() const override { return true; }
};

// The information text, or the licence with "I accept" and Print.
class CTextViewerPage : public CWizardPage {
 public:
  CTextViewerPage(CWizardFrame& frame, bool license);
  void Enter() override;
  bool NextAllowed() override;
  std::wstring Heading() override;
  HWND FirstFocus() override;

 protected:
  bool OnMessage(UINT message, WPARAM wParam, LPARAM lParam, INT_PTR* result) override;

 private:
  bool m_license;
  std::wstring m_text;
};

class CRegistrationPage : public CWizardPage {
 public:
  CRegistrationPage(CWizardFrame& frame, bool withOrganisation);
  void Enter() override;
  bool Leave() override;
  std::wstring Heading() override;
  HWND FirstFocus() override;

 private:
  bool m_organisation;
};

class CFolderPage : public CWizardPage {
 public:
  explicit CFolderPage(CWizardFrame& frame);
  void Enter() override;
  bool Leave() override;
  std::wstring Heading() override;
  HWND FirstFocus() override;

 protected:
  bool OnMessage(UINT message, WPARAM wParam, LPARAM lParam, INT_PTR* result) override;

 private:
  void ShowFacts(const FolderFacts& facts);
  void Browse();
  std::wstring FieldText();
  bool m_filled = false;
};

class CProgressPage : public CWizardPage {
 public:
  explicit CProgressPage(CWizardFrame& frame);
  void Enter() override;
  std::wstring Heading() override;
  // From the run, on the frame's thread.
  void Show(const std::wstring& line, uint64_t done, uint64_t total);
  void RollingBack();
};

// The finish page: what the run did, "Start <product>" and "View the
// read-me" after an installation.
class CFinishPage : public CWizardPage {
 public:
  explicit CFinishPage(CWizardFrame& frame);
  void Enter() override;
  bool Leave() override;
  bool Outer() const override { return true; }
};

// Finish when Windows must restart: now (a normal request that lets other
// programs save their work) or later.
class CRestartPage : public CWizardPage {
 public:
  explicit CRestartPage(CWizardFrame& frame);
  void Enter() override;
  bool Leave() override;
  bool Outer() const override { return true; }
  // Whether the user chose to restart now and Windows took the request.
  bool Restarting() const { return m_restarting; }

 private:
  bool m_restarting = false;
};

// Repair, upgrade (or downgrade) and remove; an older package's words
// alone when it may not replace what is installed.
class CMaintenancePage : public CWizardPage {
 public:
  explicit CMaintenancePage(CWizardFrame& frame);
  void Enter() override;
  bool Leave() override;
  bool NextAllowed() override;
  std::wstring Heading() override;
  HWND FirstFocus() override;
  // Only Close is offered.
  bool Refused();

 protected:
  bool OnMessage(UINT message, WPARAM wParam, LPARAM lParam, INT_PTR* result) override;

 private:
  // The template's row positions (client y), taken before any row moves.
  std::vector<int> m_rowTops;
};

// A heading and a text: a selector's refusal, the uninstaller's question.
class CMessagePage : public CWizardPage {
 public:
  explicit CMessagePage(CWizardFrame& frame);
  void Set(const std::wstring& heading, const std::wstring& body);
  void Enter() override;
  std::wstring Heading() override { return m_heading; }

 private:
  std::wstring m_heading, m_body;
};

// The page that shows `page`, for `frame`.
std::unique_ptr<CWizardPage> MakeWizardPage(WizardPage page, CWizardFrame& frame);

}  // namespace zor
