// CInstallActions: shortcuts, runtime files, the settings file and the COM
// component.
#include <algorithm>
#include <cwchar>
#include <optional>

#include "platform/system.h"
#include "lumaglimpse/logic/install_actions.h"
#include "lumaglimpse/logic/shared_files.h"

namespace zor {

const wchar_t kShortcutFolder[] = L"\\Tarvex Lumaglimpse";

const wchar_t* const kRuntimeFiles[10] = {
    L"LumaglimpseSrcSaver.scr", L"Sayvel.dll", L"Strelix.dll", L"StreamAid.dll", L"Pictra.dll",
    L"Atl71.dll",               L"d3dx9_24.dll", L"MFC71.dll", L"msvcr80.dll", L"Microsoft.VC80.CRT.manifest",
};

const wchar_t kComRegistrar[] = L"RegSvr32.exe";
const wchar_t kSettingsSource[] = L"gui\\main.ini";
const wchar_t kSettingsFile[] = L"\\Lumaglimpse\\main.ini";

namespace {

const wchar_t kOpenFolderSddl[] = L"D:(A;OICI;GA;;;BG)(A;OICI;GA;;;AN)(A;OICI;GA;;;AU)(A;OICI;GA;;;BA)";
const wchar_t kSettingsFolder[] = L"\\Lumaglimpse";
const wchar_t kStaleSettings[] = L"\\Local\\VirtualStore\\ProgramData\\Lumaglimpse\\main.ini";
const wchar_t kRoaming[] = L"\\Roaming";

enum class Target { kProgram, kHelp, kUninstaller };

struct LinkRow {
  int folder;         // special folder id
  uint32_t stringId;  // link path below that folder, from the string table
  Target target;
  bool workingFolder;  // the install folder as working folder
  bool desktop;        // left out when asked to skip the desktop
};

// In the order the links are made.
const LinkRow kLinks[] = {
    {kCsidlCommonPrograms, kIdsProgramLink, Target::kProgram, true, false},
    {kCsidlCommonDesktop, kIdsDesktopLink, Target::kProgram, true, true},
    {kCsidlAppData, kIdsQuickLaunchLink, Target::kProgram, false, false},
    {kCsidlCommonPrograms, kIdsHelpLink, Target::kHelp, false, false},
    {kCsidlCommonPrograms, kIdsUninstallLink, Target::kUninstaller, false, false},
};

const wchar_t* TargetFile(Target target) {
  switch (target) {
    case Target::kProgram: return kProgramFile;
    case Target::kHelp: return kHelpFile;
    case Target::kUninstaller: return kUninstallerFile;
  }
  return kProgramFile;
}

}  // namespace

bool CInstallActions::LinkTargetsFit(const std::wstring& installDir) {
  for (const LinkRow& row : kLinks)
    if (installDir.size() + std::wcslen(TargetFile(row.target)) > kMaxPathChars) return false;
  return true;
}

size_t CInstallActions::LongestLinkTarget() {
  size_t longest = 0;
  for (const LinkRow& row : kLinks) longest = std::max(longest, std::wcslen(TargetFile(row.target)));
  return longest;
}

const wchar_t* CInstallActions::ComComponentName() { return kComComponent + 1; }

std::wstring CInstallActions::ComRegistrationArguments(const std::wstring& systemFolder) {
  return L"/s \"" + systemFolder + kComComponent + L"\"";
}

std::wstring CInstallActions::BuildOpenFolderSecurity() { return kOpenFolderSddl; }

std::wstring CInstallActions::StaleSettingsPath(const std::wstring& appDataFolder) {
  if (appDataFolder.empty()) return std::wstring();
  // Vista and later keep roaming data in "<profile>\AppData\Roaming" and the
  // virtual store in "<profile>\AppData\Local"; XP has no "Roaming" folder,
  // and the whole folder is used. Only a whole "Roaming" folder name counts,
  // the last one, so a user or folder whose name merely starts with
  // "Roaming" does not move the path elsewhere.
  std::wstring base = appDataFolder;
  const size_t len = sizeof(kRoaming) / sizeof(kRoaming[0]) - 1;
  for (size_t at = base.rfind(kRoaming); at != std::wstring::npos;
       at = at == 0 ? std::wstring::npos : base.rfind(kRoaming, at - 1)) {
    size_t end = at + len;
    if (end == base.size() || base[end] == L'\\') {
      base.resize(at);
      break;
    }
  }
  return base + kStaleSettings;
}

int CInstallActions::CreateLink(bool /*create*/, const wchar_t* target, const wchar_t* linkPath,
                                const wchar_t* arguments, const wchar_t* description, const wchar_t* workingFolder) {
  if (!target || !linkPath) return 0;
  auto optional = [](const wchar_t* s) { return s ? std::optional<std::wstring>(s) : std::nullopt; };
  ShellLink link;
  link.target = target;
  link.linkPath = linkPath;
  link.arguments = optional(arguments);
  link.description = optional(description);
  link.workingFolder = optional(workingFolder);
  // A link that cannot be saved (its folder is missing, say) is not an
  // error of the installation.
  Sys().shell().CreateShellLink(link);
  return 1;
}

std::vector<std::wstring> CInstallActions::ShortcutPaths() const {
  KnownFolders& folders = Sys().knownFolders();
  std::vector<std::wstring> paths;
  for (const LinkRow& row : kLinks) {
    std::wstring folder = folders.SpecialFolderPath(row.folder);
    std::wstring name = m_pStrings ? m_pStrings->GetString(row.stringId) : std::wstring();
    if (!folder.empty() && !name.empty()) paths.push_back(folder + name);
  }
  return paths;
}

std::wstring CInstallActions::ShortcutFolder() {
  std::wstring programs = Sys().knownFolders().SpecialFolderPath(kCsidlCommonPrograms);
  return programs.empty() ? programs : programs + kShortcutFolder;
}

std::vector<LinkStep> CInstallActions::Links(const std::wstring& installDir) {
  std::vector<LinkStep> links;
  for (const LinkRow& row : kLinks)
    links.push_back({row.folder, row.stringId, installDir + TargetFile(row.target),
                     row.workingFolder ? installDir : std::wstring(), row.desktop});
  return links;
}

int CInstallActions::CreateShortcuts(bool skipDesktop) {
  UserMessages& messages = Sys().messages();
  KnownFolders& folders = Sys().knownFolders();
  FileSystem& files = Sys().files();
  const std::wstring& dir = m_strInstallDir;
  if (!LinkTargetsFit(dir)) {
    messages.DebugOutput(L"Install folder too long for the shortcuts' targets: " + dir);
    return 0;
  }
  // An unknown shell folder would turn the link path into one at the root
  // of the current drive; such links are left out.
  std::wstring programs = folders.SpecialFolderPath(kCsidlCommonPrograms);
  if (!programs.empty()) files.CreateDirectory(programs + kShortcutFolder);
  for (const LinkStep& link : Links(dir)) {
    if (link.desktop && skipDesktop) continue;
    std::wstring folder = folders.SpecialFolderPath(link.folder);
    std::wstring name = m_pStrings ? m_pStrings->GetString(link.nameId) : std::wstring();
    if (folder.empty() || name.empty()) continue;
    std::wstring path = folder + name;
    CreateLink(true, link.target.c_str(), path.c_str(), nullptr, nullptr,
               link.workingFolder.empty() ? nullptr : link.workingFolder.c_str());
  }
  return 1;
}

int CInstallActions::DeployFiles() {
  KnownFolders& folders = Sys().knownFolders();
  FileSystem& sysFiles = Sys().files();
  UserMessages& messages = Sys().messages();
  Shell& shell = Sys().shell();
  const std::wstring& dir = m_strInstallDir;

  // Runtime files the product loads from the Windows folder, where other
  // products keep files of these names: shared files. A file the package
  // does not carry is skipped.
  std::wstring windows = folders.WindowsFolder();
  if (!windows.empty())
    for (const wchar_t* name : kRuntimeFiles)
      if (sysFiles.FileExists(dir + name)) DeploySharedFile(dir + name, windows + L"\\" + name);

  // The settings file moves to a folder every user may write. A folder that
  // exists keeps its own access list. A settings file already there is the
  // user's (a repair or another installation over this one): it stays as it
  // is, since replacing it would reset what the user set. The install
  // folder's copy is removed only once a machine-wide one is in place:
  // after a failed copy it is the only settings file the product has.
  std::wstring commonData = folders.SpecialFolderPath(kCsidlCommonAppData);
  if (!commonData.empty()) {
    sysFiles.CreateDirectoryWithSddl(commonData + kSettingsFolder, BuildOpenFolderSecurity());
    std::wstring source = dir + kSettingsSource;
    std::wstring target = commonData + kSettingsFile;
    if (sysFiles.FileExists(target) || sysFiles.CopyFileTo(source, target, true)) sysFiles.DeleteFile(source);
  }

  // A copy that file virtualisation kept for this user would hide the new
  // machine-wide file from the product.
  std::wstring stale = StaleSettingsPath(folders.SpecialFolderPath(kCsidlAppData));
  if (!stale.empty()) {
    messages.DebugOutput(stale);
    sysFiles.DeleteFile(stale);
  }

  // The COM component is registered by the system's own tool, which runs on
  // its own; its outcome is not waited for. Another product may keep a
  // library of its name in the system folder, so it is a shared file like
  // the runtime files. A package built before it moved into the install
  // folder unpacked it straight into the system folder, as it still does.
  std::wstring system = folders.SystemFolder();
  if (!system.empty()) {
    const std::wstring unpacked = dir + ComComponentName();
    if (sysFiles.FileExists(unpacked)) DeploySharedFile(unpacked, system + kComComponent);
    messages.DebugOutput(system + kComComponent);
    std::wstring parameters = ComRegistrationArguments(system);
    messages.DebugOutput(parameters);
    shell.StartProgram(L"open", kComRegistrar, parameters, std::wstring(), kSwHide);
  }
  return 1;
}

}  // namespace zor
