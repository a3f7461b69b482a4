#include "lumaglimpse/logic/registration_removal.h"

#include <algorithm>

#include "common/wstr.h"
#include "platform/absolute_path.h"
#include "platform/system.h"
#include "lumaglimpse/logic/install_actions.h"
#include "lumaglimpse/logic/installed_files.h"
#include "lumaglimpse/logic/product_key_list.h"
#include "lumaglimpse/logic/shared_files.h"

namespace zor {

namespace {

const wchar_t kVendorKey[] = L"SOFTWARE\\Tarvex";

void RemoveFileOrTell(const std::wstring& path, std::vector<std::wstring>* left) {
  FileSystem& files = Sys().files();
  if (files.FileExists(path) && !files.DeleteFile(path)) left->push_back(path);
}

void RemoveKeyOrTell(const std::wstring& path, std::vector<std::wstring>* left) {
  long result = Sys().registry().RegDeleteKey(kHkeyLocalMachine, path);
  if (result != kErrSuccess && result != kErrFileNotFound) left->push_back(L"HKEY_LOCAL_MACHINE\\" + path);
}

// The recorded files below `dir`, then the folders they leave empty,
// deepest first, and the folder itself.
void RemoveFolderFiles(const std::wstring& dir, std::vector<std::wstring>* left) {
  FileSystem& files = Sys().files();
  if (!files.DirectoryExists(dir)) {
    left->push_back(dir);
    return;
  }
  std::vector<std::wstring> folders;
  for (const std::wstring& path : ReadProductList(kInstalledFilesValue)) {
    if (path.size() <= dir.size() || !EqualsNoCase(path.substr(0, dir.size()), dir)) continue;
    RemoveFileOrTell(path, left);
    for (size_t slash = path.rfind(L'\\'); slash != std::wstring::npos && slash >= dir.size();
         slash = path.rfind(L'\\', slash - 1))
      folders.push_back(path.substr(0, slash));
  }
  std::sort(folders.begin(), folders.end(),
            [](const std::wstring& a, const std::wstring& b) { return a.size() > b.size(); });
  for (const std::wstring& folder : folders) files.RemoveFolder(folder);
  std::wstring self = dir.substr(0, dir.size() - 1);
  if (!files.RemoveFolder(self) && files.DirectoryExists(self)) left->push_back(dir);
}

// A shared file that no one counts any more after the product's count goes
// was the product's alone.
void ReleaseSharedFiles(const std::vector<std::wstring>& counted, std::vector<std::wstring>* left) {
  for (const std::wstring& path : counted) {
    std::optional<uint32_t> others = ReleaseSharedFile(path);
    if (others && *others == 0) RemoveFileOrTell(path, left);
  }
}

// The driver file unless the product counted it as a shared file (then
// ReleaseSharedFiles decided), as a release that did not count it wrote it.
void RemoveSystemFiles(const std::vector<std::wstring>& counted, std::vector<std::wstring>* left) {
  SystemFacts& facts = Sys().facts();
  KnownFolders& folders = Sys().knownFolders();
  FileSystem& files = Sys().files();
  Shell& shell = Sys().shell();
  // The driver lies in the native system folder, which a 32-bit process
  // reaches only with redirection off.
  uintptr_t previous = 0;
  bool disabled = facts.DisableFsRedirection(&previous);
  std::wstring system = folders.SystemFolder();
  if (!system.empty() && !ListHolds(counted, system + kDriverTarget)) RemoveFileOrTell(system + kDriverTarget, left);
  if (disabled) facts.RevertFsRedirection(previous);
  if (system.empty()) return;
  std::wstring component = system + kComComponent;
  if (!files.FileExists(component)) return;
  // The system's tool unregisters the component on its own time, loading
  // it to do so; the file can go only after that, at the next restart.
  shell.StartProgram(L"open", L"RegSvr32.exe", L"/u /s \"" + component + L"\"", std::wstring(), kSwHide);
  if (!files.DeleteAtRestart(component)) left->push_back(component);
}

}  // namespace

std::vector<std::wstring> RemoveRegistration(const std::wstring& installDir, IStringSource& strings) {
  FileSystem& files = Sys().files();
  Registry& registry = Sys().registry();
  std::vector<std::wstring> left;
  const std::wstring dir = WithSeparator(installDir);
  // The lists in the product key go with it, so they are read first.
  RemoveFolderFiles(dir, &left);
  CInstallActions actions(&strings);
  for (const std::wstring& link : actions.ShortcutPaths()) RemoveFileOrTell(link, &left);
  std::wstring menu = CInstallActions::ShortcutFolder();
  if (!menu.empty()) files.RemoveFolder(menu);
  const std::vector<std::wstring> counted = CountedSharedFiles();
  ReleaseSharedFiles(counted, &left);
  RemoveSystemFiles(counted, &left);
  const std::wstring service = std::wstring(kServicesRoot) + L"\\" + kDriverService;
  // The system adds "Enum" below a service it started.
  registry.RegDeleteKey(kHkeyLocalMachine, service + L"\\Enum");
  RemoveKeyOrTell(service, &left);
  RemoveKeyOrTell(std::wstring(kUninstallRoot) + L"\\" + kUninstallEntry, &left);
  RemoveKeyOrTell(kProductKey, &left);
  // The vendor's key goes only when no other product of it is below.
  registry.RegDeleteKey(kHkeyLocalMachine, kVendorKey);
  return left;
}

std::wstring RegistrationRemovedText(IStringSource& strings, const std::vector<std::wstring>& left) {
  std::wstring text = strings.GetString(kIdsRemovedWithoutUninstaller);
  if (left.empty()) return text;
  text += L"\n\n" + strings.GetString(kIdsNotReached);
  for (const std::wstring& item : left) text += L"\n" + item;
  return text;
}

}  // namespace zor
