// CWizardPage: what every page of the generic engine's wizard shares. A
// page draws what the session says and hands back what the user chose; it
// never decides what to show or install (that is the session's).
//
// The frame creates a page the first time it is shown and keeps it, so a
// user going Back finds what they typed. Enter() runs each time the page
// comes to the front and takes its texts from the session afresh, since
// the language may have changed in between.
#pragma once

#include <string>

#include "ui/framework/page.h"
#include "zorsetup/wizard/wizard_session.h"

namespace zor {

class CWizardFrame;

class CWizardPage : public CPage {
 public:
  CWizardPage(UINT templateId, CWizardFrame& frame) : CPage(templateId), m_frame(frame) {}

  // The page comes to the front.
  virtual void Enter() {}
  // Next was pressed: false keeps the page (it has said why).
  virtual bool Leave() { return true; }
  // Whether Next may be pressed as things stand (the licence before
  // "I accept": no).
  virtual bool NextAllowed() { return true; }
  // Outer pages stand beside the side picture and carry their own
  // heading; inner ones sit below the header, which shows Heading().
  virtual bool Outer() const { return false; }
  virtual std::wstring Heading() { return std::wstring(); }
  // The control that has the keyboard when the page appears; null: Next.
  virtual HWND FirstFocus() { return nullptr; }

 protected:
  WizardSession& Session();
  std::wstring Text(WizardText id);
  // Sets a control's text and checks that it fits (see label_fit.h).
  void SetText(int controlId, const std::wstring& text);
  void ShowControl(int controlId, bool shown);
  bool IsChecked(int controlId);
  void Check(int controlId, bool checked);
  // The outer pages' large heading.
  void SetTitle(const std::wstring& text);

  CWizardFrame& m_frame;
};

}  // namespace zor
