// CInstallActions: the driver file and the registry entries.
#include "lumaglimpse/logic/install_actions.h"

#include "common/wstr.h"
#include "lumaglimpse/logic/shared_files.h"
#include "platform/system.h"

namespace zor {

const wchar_t kProductName[] = L"Lumaglimpse";
const wchar_t kProductCompany[] = L"Orvantel";
const wchar_t kProductPublisher[] = L"Tarvex";
const wchar_t kProgramFile[] = L"Lumaglimpse.exe";
const wchar_t kUninstallerFile[] = L"Uninstall.exe";
const wchar_t kHelpFile[] = L"Lumaglimpse.CHM";
const wchar_t kUninstallRoot[] = L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall";
const wchar_t kUninstallEntry[] = L"Lumaglimpse3.0";
const wchar_t kSoftwareRoot[] = L"SOFTWARE";
const wchar_t kProductSubKey[] = L"Tarvex\\Lumaglimpse";
const wchar_t kProductKey[] = L"SOFTWARE\\Tarvex\\Lumaglimpse";
const wchar_t kServicesRoot[] = L"SYSTEM\\CurrentControlSet\\Services";
const wchar_t kDriverService[] = L"vcapfx";
const wchar_t kDriverTarget[] = L"\\Drivers\\vcapfx.sys";
const wchar_t kComComponent[] = L"\\Vizorel.dll";

namespace {

const wchar_t kDriverXp[] = L"vcapfx.xp";
const wchar_t kDriverVista[] = L"vcapfx.vst";
const wchar_t kDriverX64[] = L"vcapfx.x64";

// Service values: loaded while the kernel initialises, a kernel-mode
// driver, and a failed load does not stop the system from starting. No
// image path: the system then looks for "vcapfx.sys" in the drivers folder.
constexpr uint32_t kServiceStartSystem = 1;
constexpr uint32_t kServiceKernelDriver = 1;
constexpr uint32_t kServiceErrorIgnore = 0;
const wchar_t kServiceGroup[] = L"Extended base";

// Strings are stored as their UTF-16 characters without a terminating
// zero: that is the size earlier releases wrote, and readers of these
// values (ours included) add the zero themselves.
void SetString(Registry& registry, Registry::RegKey key, const wchar_t* name, const std::wstring& value) {
  std::string bytes;
  AppendUtf16Le(bytes, value);
  registry.RegSetValue(key, name, kRegSz, reinterpret_cast<const uint8_t*>(bytes.data()),
                   static_cast<uint32_t>(bytes.size()));
}

void SetDword(Registry& registry, Registry::RegKey key, const wchar_t* name, uint32_t value) {
  const uint8_t bytes[4] = {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8),
                            static_cast<uint8_t>(value >> 16), static_cast<uint8_t>(value >> 24)};
  registry.RegSetValue(key, name, kRegDword, bytes, 4);
}

void SetValues(Registry& registry, Registry::RegKey key, const std::vector<RegistryWrite>& values) {
  for (const RegistryWrite& v : values) {
    if (v.type == kRegDword)
      SetDword(registry, key, v.name, v.number);
    else
      SetString(registry, key, v.name, v.text);
  }
}

// Opens `parent` under HKEY_LOCAL_MACHINE and creates `sub` below it; both
// stay open while the values are written. The seam names keys from a root,
// so the subkey is created by its full path; the parent is opened first so
// that a parent we may not open ends the operation, as it always has.
bool OpenPair(Registry& registry, const std::wstring& parent, const std::wstring& sub, RegistryKey* parentKey,
              RegistryKey* subKey) {
  return parentKey->Open(registry, kHkeyLocalMachine, parent) == kErrSuccess &&
         subKey->Create(registry, kHkeyLocalMachine, parent + L"\\" + sub) == kErrSuccess;
}

}  // namespace

CInstallActions::CInstallActions(IStringSource* strings) : m_pStrings(strings) {}

std::wstring CInstallActions::UninstallCommand(const std::wstring& installDir) {
  return installDir + kUninstallerFile;
}

std::wstring CInstallActions::ProgramPath(const std::wstring& installDir) { return installDir + kProgramFile; }

void CInstallActions::CopyDriverFile(const wchar_t* build) {
  KnownFolders& folders = Sys().knownFolders();
  UserMessages& messages = Sys().messages();
  std::wstring system = folders.SystemFolder();
  // Without the system folder the target would be "\Drivers\..." on
  // whatever drive is current; treat it as the failed copy it is.
  if (system.empty() || !DeploySharedFile(m_strInstallDir + build, system + kDriverTarget))
    messages.DebugOutput(L"Copy File Failed");
}

const wchar_t* CInstallActions::DriverBuild(uint32_t major, bool is64BitWindows) {
  if (major == 5) return kDriverXp;
  // A 32-bit process asks WOW64; the 64-bit build knows it runs on 64-bit
  // Windows. Either way the x64 build is the one the kernel can load.
  if (major == 6) return is64BitWindows ? kDriverX64 : kDriverVista;
  return nullptr;
}

int CInstallActions::InstallDriver() {
  SystemFacts& facts = Sys().facts();
  UserMessages& messages = Sys().messages();
  OsVersion version;
  if (!facts.GetVersionInfo(true, &version) && !facts.GetVersionInfo(false, &version)) return 0;
  const wchar_t* build = DriverBuild(version.major, version.major == 6 && facts.Is64BitWindows());
  if (!build) return 1;
  if (version.major == 5) messages.DebugOutput(L"Start Driver");
  if (build == kDriverX64)
    CopyDriver64();
  else
    CopyDriverFile(build);
  return 1;
}

int CInstallActions::CopyDriver64() {
  UserMessages& messages = Sys().messages();
  SystemFacts& facts = Sys().facts();
  KnownFolders& folders = Sys().knownFolders();
  messages.DebugOutput(L"64bit copy file");
  // Systems without the redirection calls, and 64-bit processes, copy as
  // they are.
  uintptr_t previous = 0;
  bool disabled = facts.DisableFsRedirection(&previous);
  std::wstring system = folders.SystemFolder();
  if (!system.empty()) DeploySharedFile(m_strInstallDir + kDriverX64, system + kDriverTarget);
  if (disabled) facts.RevertFsRedirection(previous);
  return 1;
}

std::vector<RegistryWrite> CInstallActions::UninstallValues(const std::wstring& displayName,
                                                            const std::wstring& uninstallCommand) {
  return {{L"DisplayName", kRegSz, displayName},
          {L"UninstallString", kRegSz, uninstallCommand},
          {L"Publisher", kRegSz, kProductPublisher}};
}

std::vector<RegistryWrite> CInstallActions::ProductValues(const std::wstring& productName,
                                                          const std::wstring& programPath,
                                                          const std::wstring& installDir, const std::wstring& version,
                                                          const std::wstring& company, int32_t langIndex) {
  return {
      {L"Name", kRegSz, productName},        {L"Version", kRegSz, version},
      {L"InstallPath", kRegSz, programPath}, {L"InstallDir", kRegSz, installDir},
      {L"company", kRegSz, company},         {L"Lang", kRegDword, std::wstring(), static_cast<uint32_t>(langIndex)}};
}

std::vector<RegistryWrite> CInstallActions::ServiceValues() {
  return {{L"Start", kRegDword, std::wstring(), kServiceStartSystem},
          {L"Type", kRegDword, std::wstring(), kServiceKernelDriver},
          {L"ErrorControl", kRegDword, std::wstring(), kServiceErrorIgnore},
          {L"Group", kRegSz, kServiceGroup}};
}

int CInstallActions::RegisterUninstall(const std::wstring& displayName, const std::wstring& uninstallCommand) {
  Registry& registry = Sys().registry();
  RegistryKey parent, sub;
  if (!OpenPair(registry, kUninstallRoot, kUninstallEntry, &parent, &sub)) return 0;
  SetValues(registry, sub.get(), UninstallValues(displayName, uninstallCommand));
  return 1;
}

int CInstallActions::RegisterProduct(const std::wstring& productName, const std::wstring& programPath,
                                     const std::wstring& installDir, const std::wstring& version,
                                     const std::wstring& company, int32_t langIndex) {
  Registry& registry = Sys().registry();
  {
    // Without the product key there is no installation to find later, so
    // the service is not registered either.
    RegistryKey parent, sub;
    if (!OpenPair(registry, kSoftwareRoot, kProductSubKey, &parent, &sub)) return 0;
    SetValues(registry, sub.get(), ProductValues(productName, programPath, installDir, version, company, langIndex));
  }
  RegistryKey parent, sub;
  if (!OpenPair(registry, kServicesRoot, kDriverService, &parent, &sub)) return 0;
  SetValues(registry, sub.get(), ServiceValues());
  return 1;
}

}  // namespace zor
