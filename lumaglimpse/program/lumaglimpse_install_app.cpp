#include "lumaglimpse/program/lumaglimpse_install_app.h"

#include <commctrl.h>

#include "lumaglimpse/logic/win32/orbit_rotator_adapter.h"
#include "ui/framework/dpi_scale.h"
#include "lumaglimpse/pages/dialog_repair.h"
#include "lumaglimpse/pages/dialog_wizard.h"
#include "platform/system.h"

namespace zor {

CLumaglimpseInstallApp::CLumaglimpseInstallApp() { ComputeDpiScale(); }

bool CLumaglimpseInstallApp::InitInstance() {
  // The pages use the progress bar of the common controls.
  INITCOMMONCONTROLSEX controls = {sizeof(controls), ICC_PROGRESS_CLASS | ICC_STANDARD_CLASSES};
  ::InitCommonControlsEx(&controls);
  bool result = CSetupStartup::InitInstance(m_lpCmdLine ? m_lpCmdLine : L"", *this, &MakeOrbitRotator,
                                            reinterpret_cast<WindowHandle>(::GetDesktopWindow()));
  return result;
}

void CLumaglimpseInstallApp::RunFreshInstall() {
  if (m_hLangModule) AfxSetResourceHandle(reinterpret_cast<HINSTANCE>(m_hLangModule));
  {
    CDialogWizard wizard(this);
    wizard.DoModal(nullptr);
  }
  // The wizard is gone, and the modules it loaded with it: the program's
  // own resources again, so that the end of the run can free start-up's
  // module.
  AfxSetResourceHandle(nullptr);
}

void CLumaglimpseInstallApp::RunMaintenance() {
  if (m_hLangModule) AfxSetResourceHandle(reinterpret_cast<HINSTANCE>(m_hLangModule));
  {
    CDialogRepair dialog(this, m_strInstallDir);
    dialog.DoModal(nullptr);
  }
  AfxSetResourceHandle(nullptr);
}

}  // namespace zor

// The one application object.
zor::CLumaglimpseInstallApp theApp;

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR commandLine, int) {
  // Started from a download folder, elevated: a library of a system
  // library's name planted beside it must not be loaded. Its static imports
  // are the system's known libraries; the rest are delay-loaded from the
  // system folder alone.
  zor::Sys().modules().LoadLibrariesFromSystemFolderOnly();
  zor::CWinApp* app = zor::AfxGetApp();
  if (!app) return 0;
  app->m_hInstance = instance;
  app->m_lpCmdLine = commandLine ? commandLine : L"";
  if (app->InitInstance()) app->Run();
  // Outcomes are reported in the result log, never through the exit code.
  return 0;
}
