// CDialogOK: the finish page (template 146): the installation's result, and
// restart the computer now (the default after a success) or later.
#pragma once

#include <string>

#include "resource_ids.h"
#include "lumaglimpse/logic/wizard_flow.h"
#include "ui/framework/page.h"

namespace zor {

class CDialogOK : public CPage {
 public:
  CDialogOK() : CPage(IDD_FINISH) {}
  ~CDialogOK() override;

  // What the page says about the installation; set before its window is
  // made (OnInitDialog applies it).
  void SetOutcome(const FinishPageState& state, const std::wstring& resultText);

  // 0: restart now; 1: restart later.
  int m_nRestartLater = 0;

 private:
  std::wstring m_strResult;  // empty: the template's success text
  bool m_bFailed = false;    // the installation failed: no picture of success
  HBITMAP m_failedPicture = nullptr;  // shown instead, owned by the page

 protected:
  BOOL OnInitDialog() override;
  bool OnMessage(UINT message, WPARAM wParam, LPARAM lParam, INT_PTR* result) override;
};

}  // namespace zor
