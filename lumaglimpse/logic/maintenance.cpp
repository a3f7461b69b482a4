#include "lumaglimpse/logic/maintenance.h"

#include "platform/absolute_path.h"
#include "platform/system.h"
#include "lumaglimpse/logic/registration_removal.h"
#include "lumaglimpse/logic/setup_globals.h"
#include "lumaglimpse/logic/startup.h"

namespace zor {

const wchar_t kMaintenanceUninstaller[] = L"uninstall.exe";

std::wstring UninstallerPath(const std::wstring& folder) {
  size_t end = folder.size();
  while (end > 0 && IsSeparator(folder[end - 1])) --end;
  if (end == 0) return std::wstring();
  return folder.substr(0, end) + L"\\" + kMaintenanceUninstaller;
}

void ReadRegisteredLanguage() {
  if (std::optional<int32_t> row = GetInstalledLanguage()) g_nLangIndex = *row;
}

void CarryOutMaintenance(MaintenanceChoice choice, const std::wstring& installDir, IRepairWizard& repair,
                         IStringSource& strings) {
  if (choice == MaintenanceChoice::kRepair) {
    repair.RunRepair();
    return;
  }
  FileSystem& files = Sys().files();
  UserMessages& messages = Sys().messages();
  Shell& sysShell = Sys().shell();
  std::wstring path = UninstallerPath(installDir);
  // Without its folder or its uninstaller the installation is ended here,
  // so that maintenance can always remove what it registered; the shell
  // would only show an error box that names neither the product nor a way
  // out.
  if (!path.empty() && !files.FileExists(path)) {
    std::vector<std::wstring> left = RemoveRegistration(installDir, strings);
    messages.MessageBox(RegistrationRemovedText(strings, left), strings.GetString(kIdsCaption),
                    kMbOk | (left.empty() ? kMbIconInformation : kMbIconWarning));
    return;
  }
  if (!path.empty() && sysShell.StartProgram(L"Open", path, L"", L"", kSwShow)) return;
  std::wstring text = strings.GetString(kIdsUninstallerNotStarted);
  if (!path.empty()) text += L"\n\n" + path;
  messages.MessageBox(text, strings.GetString(kIdsCaption), kMbOk | kMbIconWarning);
}

}  // namespace zor
