// The install actions: every change the setup makes to the machine once the
// product's files are unpacked into the install folder: the driver file,
// the registry entries, the shortcuts, the runtime files, the settings file
// and the COM registration.
//
// Each operation returns 1 for done or 0 for a failure it noticed; the
// installation goes on whatever they return, so a partial failure never
// stops it. Everything goes through the system's concepts (Sys()).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "lumaglimpse/logic/string_source.h"
#include "setupkit/install_folder_check.h"  // kMaxPathChars, kMaxFolderChars

namespace zor {

// The product's fixed names, as the registry and the shortcuts carry them.
extern const wchar_t kProductName[];        // "Lumaglimpse": display and product name
extern const wchar_t kProductCompany[];     // "Orvantel"
extern const wchar_t kProductPublisher[];   // "Tarvex"
extern const wchar_t kProgramFile[];        // "Lumaglimpse.exe"
extern const wchar_t kUninstallerFile[];    // "Uninstall.exe"
extern const wchar_t kHelpFile[];           // "Lumaglimpse.CHM"
extern const wchar_t kUninstallRoot[];      // "SOFTWARE\Microsoft\Windows\CurrentVersion\Uninstall"
extern const wchar_t kUninstallEntry[];     // "Lumaglimpse3.0"
extern const wchar_t kSoftwareRoot[];       // "SOFTWARE"
extern const wchar_t kProductSubKey[];      // "Tarvex\Lumaglimpse"
extern const wchar_t kProductKey[];         // "SOFTWARE\Tarvex\Lumaglimpse"
extern const wchar_t kServicesRoot[];       // "SYSTEM\CurrentControlSet\Services"
extern const wchar_t kDriverService[];      // "vcapfx"
extern const wchar_t kShortcutFolder[];     // "\Tarvex Lumaglimpse", under the common programs folder
extern const wchar_t kDriverTarget[];       // "\Drivers\vcapfx.sys", under the system folder
extern const wchar_t kComComponent[];       // "\Vizorel.dll", under the system folder
extern const wchar_t kComRegistrar[];       // "RegSvr32.exe", which registers it

// The runtime files copied to the Windows folder, in copy order.
extern const wchar_t* const kRuntimeFiles[10];

// The settings file: unpacked below the install folder, moved to the
// machine-wide application data folder.
extern const wchar_t kSettingsSource[];  // "gui\main.ini", below the install folder
extern const wchar_t kSettingsFile[];    // "\Lumaglimpse\main.ini", below the common application data

// One registry value the setup writes: text (REG_SZ) or number (REG_DWORD).
struct RegistryWrite {
  const wchar_t* name;
  uint32_t type;  // kRegSz or kRegDword
  std::wstring text;
  uint32_t number = 0;
};

// One shell link the setup makes: `nameId` is the language module's text
// that names the link below special folder `folder`.
struct LinkStep {
  int folder;
  uint32_t nameId;
  std::wstring target;
  std::wstring workingFolder;  // empty: none set
  bool desktop;                // left out when asked to skip the desktop
};

class CInstallActions {
 public:
  // `strings` gives the shortcut file names (not owned; may be null, and
  // then no shortcut is made).
  explicit CInstallActions(IStringSource* strings = nullptr);

  void SetStringSource(IStringSource* strings) { m_pStrings = strings; }

  // The install folder, ending in a backslash; set before the first action.
  std::wstring m_strInstallDir;

  // ---- Driver and registry
  // Puts the driver build for the running Windows into the drivers folder
  // as a shared file (DeploySharedFile): another product's driver of that
  // name is counted and kept unless ours is newer. Builds:
  // "vcapfx.xp" on 5.x, "vcapfx.vst" on 32-bit 6.x, "vcapfx.x64" on 64-bit
  // 6.x. 1 after a copy attempt or when the version has no driver, 0 when
  // the version cannot be read.
  int InstallDriver();
  // The 64-bit branch: copies with file-system redirection switched off, so
  // a 32-bit process reaches the native drivers folder. Returns 1.
  int CopyDriver64();
  // The Add/Remove Programs entry. 1 when the entry key was opened or made.
  int RegisterUninstall(const std::wstring& displayName, const std::wstring& uninstallCommand);
  // The product key (in the 32-bit view on 64-bit Windows) and the driver's
  // service key. 1 when both keys were written.
  int RegisterProduct(const std::wstring& productName, const std::wstring& programPath,
                      const std::wstring& installDir, const std::wstring& version, const std::wstring& company,
                      int32_t langIndex);

  // The values the three functions above write, in order: what they
  // write is exactly this, so a description of the setup reads it here.
  static std::vector<RegistryWrite> UninstallValues(const std::wstring& displayName,
                                                    const std::wstring& uninstallCommand);
  static std::vector<RegistryWrite> ProductValues(const std::wstring& productName, const std::wstring& programPath,
                                                  const std::wstring& installDir, const std::wstring& version,
                                                  const std::wstring& company, int32_t langIndex);
  static std::vector<RegistryWrite> ServiceValues();
  // The driver build for Windows `major` version (64-bit or not) that
  // InstallDriver puts into the drivers folder; null when none.
  static const wchar_t* DriverBuild(uint32_t major, bool is64BitWindows);

  // ---- Shortcuts, files, settings
  // The links CreateShortcuts makes for `installDir` (ending in a
  // backslash), in order, the desktop's included.
  static std::vector<LinkStep> Links(const std::wstring& installDir);
  // The start-menu folder and links, the desktop link unless `skipDesktop`,
  // the quick-launch link. Returns 1, or 0 without making any link when the
  // install folder is too long for the links' targets (LinkTargetsFit): the
  // shell would keep such a link without its target.
  int CreateShortcuts(bool skipDesktop);
  // One shell link; `arguments`, `description` and `workingFolder` may be
  // null and are then not set. 0 when `target` or `linkPath` is null;
  // otherwise 1, whether or not the link could be saved. `create` is kept
  // for callers: links are always written.
  int CreateLink(bool create, const wchar_t* target, const wchar_t* linkPath, const wchar_t* arguments,
                 const wchar_t* description, const wchar_t* workingFolder);
  // Where CreateShortcuts puts every link (the desktop's included), with
  // the names of the current string source; links whose folder or name is
  // unknown are left out. The start-menu folder of the links is
  // ShortcutFolder().
  std::vector<std::wstring> ShortcutPaths() const;
  static std::wstring ShortcutFolder();  // empty when the programs folder is unknown
  // Runtime files to the Windows folder, the settings file to the machine-
  // wide folder, the stale per-user copy removed, the COM component put
  // into the system folder (shared files, DeploySharedFile) and registered.
  // Returns 1.
  int DeployFiles();

  // The access list of the machine-wide settings folder, as SDDL: every
  // user of the machine (guests and anonymous logons included) gets full
  // access, inherited by files and folders below, so whoever runs the
  // product can write its settings.
  static std::wstring BuildOpenFolderSecurity();

  // Paths the actions use, exposed for the installation sequence and tests.
  static std::wstring UninstallCommand(const std::wstring& installDir);  // dir + "Uninstall.exe"
  static std::wstring ProgramPath(const std::wstring& installDir);       // dir + "Lumaglimpse.exe"
  // Whether every link's target below `installDir` (which ends in a
  // backslash) and the folder itself stay within kMaxPathChars.
  static bool LinkTargetsFit(const std::wstring& installDir);
  // The longest name of a link's target below the install folder.
  static size_t LongestLinkTarget();
  // The COM component's file name ("Vizorel.dll"): unpacked into the install
  // folder, put into the system folder as a shared file.
  static const wchar_t* ComComponentName();
  // What the COM component's registrar is started with, for the system
  // folder `systemFolder`.
  static std::wstring ComRegistrationArguments(const std::wstring& systemFolder);
  // Where file virtualisation kept a per-user copy of the settings file,
  // from the user's application data folder; empty when that is unknown.
  static std::wstring StaleSettingsPath(const std::wstring& appDataFolder);

 private:
  void CopyDriverFile(const wchar_t* build);

  IStringSource* m_pStrings;
};

}  // namespace zor
