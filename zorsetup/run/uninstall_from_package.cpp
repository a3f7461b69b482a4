#include "zorsetup/run/uninstall_from_package.h"

#include "common/wstr.h"
#include "engine/paths.h"
#include "platform/system.h"
#include "zorsetup/plan/plan.h"
#include "zorsetup/run/package.h"
#include "zorsetup/run/product_identity.h"
#include "zorsetup/run/upgrade.h"

namespace zor {

namespace {

int Refuse(ZorRunUi& ui, const std::wstring& text) {
  ui.Log(text);
  ui.Message(text);
  return kZorCouldNotStart;
}

// The uninstaller's command line: its own quoted name first, then the
// switches of this run that concern it.
std::wstring CommandLine(const std::wstring& uninstaller, const ZorSwitches& switches) {
  std::wstring line = L"\"" + uninstaller + L"\" /UNINSTALL";
  if (switches.silent) line += L" /S";
  if (switches.noRestart) line += L" /NORESTART";
  if (switches.logFile) line += L" \"/LOG=" + *switches.logFile + L"\"";
  return line;
}

}  // namespace

bool CarriesPackage(const std::wstring& path) {
  EnginePackage package;
  std::wstring problem;
  return package.Open(path, &problem);
}

int UninstallFromPackage(const ZorRunRequest& request, ZorRunUi& ui) {
  InstallPlan plan;
  {
    EnginePackage package;
    std::wstring problem;
    if (!package.Open(request.packagePath, &problem)) return Refuse(ui, problem);
    PlanOptions options;
    options.language = request.switches.language;
    // The entry's name is all the plan is asked for; a problem elsewhere in
    // it (a folder this machine lacks) is the installation's to report.
    plan = ComputeInstallPlan(package.Project(), options).plan;
  }
  if (plan.uninstall.key.empty()) return Refuse(ui, L"This package names no product to remove.");
  std::optional<InstalledProduct> entry = ReadUninstallEntry(plan.uninstall.root, plan.uninstall.key);
  if (!entry) {
    const std::wstring text = plan.productName + L" is not installed on this computer; there is nothing to remove.";
    ui.Log(text);
    ui.Message(text);
    return kZorDone;
  }
  if (std::optional<std::wstring> refused = OtherProductsEntryOf(plan, *entry, ui)) return Refuse(ui, *refused);
  if (entry->folder.empty())
    return Refuse(ui, L"The entry of " + plan.productName + L" names no install folder, so its uninstaller cannot be found.");
  const std::wstring uninstaller = WithSeparator(entry->folder) + kUninstallerName;
  if (!Sys().files().FileExists(uninstaller))
    return Refuse(ui, L"The uninstaller of " + plan.productName + L", " + Sys().paths().ShownPath(uninstaller) +
                          L", is missing. Run this setup without /UNINSTALL to repair the product, then remove it.");
  const std::wstring line = CommandLine(uninstaller, request.switches);
  ui.Log(L"removing " + plan.productName + L" through its uninstaller: " + line);
  uint32_t exitCode = 0;
  long error = kErrSuccess;
  if (!Sys().process().RunAndWait(uninstaller, line, &exitCode, &error))
    return Refuse(ui, L"The uninstaller " + Sys().paths().ShownPath(uninstaller) + L" could not be started (error " +
                          ToWString(error) + L").");
  ui.Log(L"the uninstaller ended with exit code " + ToWString(static_cast<long long>(exitCode)));
  return static_cast<int>(exitCode);
}

}  // namespace zor
