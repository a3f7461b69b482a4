#include "zorsetup/wizard/win32/run_wizard.h"

#include "platform/win32/windows_api.h"

#include <commctrl.h>

#include "zorsetup/wizard/win32/single_wizard.h"
#include "zorsetup/wizard/win32/wizard_frame.h"
#include "zorsetup/wizard/win32/wizard_message_box.h"

namespace zor {

int RunZorWizard(const ZorRunRequest& request, ZorRunUi& log) {
  INITCOMMONCONTROLSEX controls{sizeof(controls), ICC_PROGRESS_CLASS | ICC_STANDARD_CLASSES};
  ::InitCommonControlsEx(&controls);
  WizardSession session;
  CWizardFrame frame(session, request, log);
  session.SetLog([&frame](const std::wstring& line) { frame.Log(line); });
  std::wstring productKey;
  if (request.switches.uninstall) {
    // No package: the product and the words its pages speak are those the
    // installation left beside the uninstaller.
    session.OpenUninstaller(request);
  } else {
    std::wstring problem;
    if (!session.Open(request, &problem)) {
      log.Log(problem);
      WizardMessageBox(nullptr, session, problem, session.Title(), MB_OK | MB_ICONERROR);
      return kZorCouldNotStart;
    }
    productKey = session.ProductKey();
    if (!ClaimWizard(productKey)) {
      const bool shown = BringWizardForward(productKey);
      log.Log(shown ? L"another copy's wizard of this product is open: brought it to the front"
                    : L"another copy of this product's setup is running");
      return kZorCouldNotStart;
    }
  }
  return frame.Show(productKey);
}

}  // namespace zor
