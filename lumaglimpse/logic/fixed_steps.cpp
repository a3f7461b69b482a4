#include "lumaglimpse/logic/fixed_steps.h"

#include "lumaglimpse/logic/install_sequence.h"
#include "lumaglimpse/logic/language_page.h"
#include "lumaglimpse/logic/language_table.h"
#include "platform/system.h"

namespace zor {

FixedSteps LumaglimpseFixedSteps(CMyExtract& extract, const std::wstring& version, uint16_t systemLanguage) {
  KnownFolders& folders = Sys().knownFolders();
  FixedSteps steps;
  steps.folder = DefaultInstallFolderText();
  const std::wstring& dir = steps.folder;
  steps.language = FindLanguageRow(systemLanguage);

  std::vector<std::wstring> groups{kCommonGroup};
  if (steps.language) groups.push_back(GetLanguageRow(*steps.language)->component);
  for (const std::wstring& group : groups) {
    FixedGroup fixed{group, {}};
    for (const std::wstring& relative : extract.FilesBelowDestination(group)) fixed.files.push_back(dir + relative);
    steps.groups.push_back(fixed);
  }

  steps.shortcutFolder = CInstallActions::ShortcutFolder();
  for (const LinkStep& link : CInstallActions::Links(dir))
    steps.links.push_back({folders.SpecialFolderPath(link.folder), link});

  // The driver of a 64-bit Windows 7, the runtime files, the settings file
  // and the COM library.
  const std::wstring system = folders.SystemFolder(), windows = folders.WindowsFolder();
  if (const wchar_t* driver = CInstallActions::DriverBuild(6, true))
    steps.copies.push_back({dir + driver, system + kDriverTarget, true});
  for (const wchar_t* name : kRuntimeFiles) steps.copies.push_back({dir + name, windows + L"\\" + name, true});
  steps.copies.push_back({dir + kSettingsSource, folders.SpecialFolderPath(kCsidlCommonAppData) + kSettingsFile, false});
  steps.copies.push_back({dir + CInstallActions::ComComponentName(), system + kComComponent, true});

  steps.uninstaller = CInstallActions::UninstallCommand(dir);
  const std::wstring hklm = L"HKLM\\";
  steps.keys.push_back({hklm + kUninstallRoot + L"\\" + kUninstallEntry,
                        CInstallActions::UninstallValues(kProductName, steps.uninstaller)});
  steps.keys.push_back({hklm + kSoftwareRoot + L"\\" + kProductSubKey,
                        CInstallActions::ProductValues(kProductName, CInstallActions::ProgramPath(dir), dir, version,
                                                       kProductCompany, steps.language.value_or(0))});
  steps.keys.push_back({hklm + kServicesRoot + L"\\" + kDriverService, CInstallActions::ServiceValues()});
  steps.comRegistration = std::wstring(kComRegistrar) + L" " + CInstallActions::ComRegistrationArguments(system);
  return steps;
}

}  // namespace zor
