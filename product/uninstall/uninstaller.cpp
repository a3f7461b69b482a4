#include "uninstall/uninstaller.h"

#include <windows.h>
#include <shlobj.h>

#include <algorithm>
#include <optional>
#include <vector>

#include "common/product_names.h"
#include "common/registry.h"
#include "common/std_stream.h"
#include "uninstall/install_dir.h"
#include "uninstall/package_files.h"
#include "uninstall/self_removal.h"
#include "uninstall/shell_links.h"

namespace luma {

namespace {

std::wstring SystemFolder() {
  wchar_t buffer[MAX_PATH] = {};
  UINT length = GetSystemDirectoryW(buffer, MAX_PATH);
  return length > 0 && length < MAX_PATH ? std::wstring(buffer, length) : std::wstring();
}

std::wstring ShellFolder(int csidl) {
  wchar_t buffer[MAX_PATH] = {};
  if (FAILED(SHGetFolderPathW(nullptr, csidl, nullptr, SHGFP_TYPE_CURRENT, buffer))) return {};
  return buffer;
}

std::wstring ParentOf(const std::wstring& relative) {
  size_t slash = relative.find_last_of(L'\\');
  return slash == std::wstring::npos ? std::wstring() : relative.substr(0, slash);
}

// regsvr32 of our own bitness starts the other one itself when the library
// does not match.
bool UnregisterWithRegsvr32(const std::wstring& component) {
  const std::wstring regsvr32 = SystemFolder() + L"\\regsvr32.exe";
  std::wstring commandLine = L"\"" + regsvr32 + L"\" /u /s \"" + component + L"\"";
  STARTUPINFOW startup = {};
  startup.cb = sizeof(startup);
  PROCESS_INFORMATION process = {};
  if (!CreateProcessW(regsvr32.c_str(), commandLine.data(), nullptr, nullptr, FALSE, CREATE_NO_WINDOW, nullptr,
                      nullptr, &startup, &process)) {
    return false;
  }
  CloseHandle(process.hThread);
  DWORD exitCode = 1;
  bool finished = WaitForSingleObject(process.hProcess, 60000) == WAIT_OBJECT_0 &&
                  GetExitCodeProcess(process.hProcess, &exitCode);
  CloseHandle(process.hProcess);
  return finished && exitCode == 0;
}

std::optional<DWORD> ReleaseSharedFile(const std::wstring& path);

// The component's own DllUnregisterServer gives a direct answer; loading it
// here only fails when it does not match our bitness.
void RemoveComponent(RemovalReport& report) {
  const std::wstring component = SystemFolder() + L"\\" + kComponentFile;
  // The setup counts the library as a shared file: while another product
  // counts it, it stays registered and in place (that product's copy, or
  // ours that it uses now).
  std::optional<DWORD> othersUses = ReleaseSharedFile(component);
  if (!FileExists(component)) return;
  if (othersUses && *othersUses > 0) {
    report.Kept(component, L"other programs still use it");
    return;
  }
  bool unregistered = false;
  HMODULE module = LoadLibraryExW(component.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
  if (module != nullptr) {
    using UnregisterFn = HRESULT(STDAPICALLTYPE*)();
    auto unregister =
        reinterpret_cast<UnregisterFn>(reinterpret_cast<void*>(GetProcAddress(module, "DllUnregisterServer")));
    unregistered = unregister != nullptr && SUCCEEDED(unregister());
    FreeLibrary(module);
  } else {
    unregistered = UnregisterWithRegsvr32(component);
  }
  if (!unregistered) {
    // Deleting the file would leave its class registered with nothing behind
    // it; keeping both lets a second run try again.
    report.Failed(component, L"its COM registration could not be removed");
    return;
  }
  RemoveFile(component, report);
}

void RemoveShortcuts(const std::wstring& installDir, RemovalReport& report) {
  const std::wstring programs = ShellFolder(CSIDL_COMMON_PROGRAMS);
  if (!programs.empty()) {
    const std::wstring menu = programs + L"\\" + kStartMenuFolder;
    RemoveLinksInto(menu, installDir, report);
    RemoveFolderIfEmpty(menu, report, true);
  }
  RemoveLinksInto(ShellFolder(CSIDL_COMMON_DESKTOPDIRECTORY), installDir, report);
  // Only the current user's quick-launch bar is within reach; the setup put
  // the link into the profile of the user who ran it.
  const std::wstring appData = ShellFolder(CSIDL_APPDATA);
  if (!appData.empty()) RemoveLinksInto(appData + L"\\" + kQuickLaunchFolder, installDir, report);
}

// The setup copies the driver to the native system folder; an older 32-bit
// setup on a 64-bit system may have put it in the 32-bit one. Both names are
// ours, so both places are cleaned, with redirection off so that the paths
// mean what they say.
void RemoveDriver(RemovalReport& report) {
  using DisableFn = BOOL(WINAPI*)(PVOID*);
  using RevertFn = BOOL(WINAPI*)(PVOID);
  HMODULE kernel = GetModuleHandleW(L"kernel32.dll");
  auto disable = reinterpret_cast<DisableFn>(
      reinterpret_cast<void*>(GetProcAddress(kernel, "Wow64DisableWow64FsRedirection")));
  auto revert = reinterpret_cast<RevertFn>(
      reinterpret_cast<void*>(GetProcAddress(kernel, "Wow64RevertWow64FsRedirection")));
  PVOID state = nullptr;
  bool disabled = disable != nullptr && revert != nullptr && disable(&state);

  std::vector<std::wstring> folders = {SystemFolder()};
  wchar_t wow64[MAX_PATH] = {};
  UINT length = GetSystemWow64DirectoryW(wow64, MAX_PATH);
  if (length > 0 && length < MAX_PATH) folders.emplace_back(wow64, length);
  for (const std::wstring& folder : folders) {
    if (folder.empty()) continue;
    // The setup counts the driver as a shared file: another product's
    // driver of that name, which it kept, stays while that one counts it.
    const std::wstring driver = folder + L"\\" + kDriverFile;
    std::optional<DWORD> othersUses = ReleaseSharedFile(driver);
    if (othersUses && *othersUses > 0 && FileExists(driver)) {
      report.Kept(driver, L"other programs still use it");
      continue;
    }
    RemoveFile(driver, report);
  }
  if (disabled) revert(state);
}

// Gives up the product's count of a shared file the setup counted, once: it
// leaves the product key's list at the same time, so a second run of an
// uninstallation that stopped half-way does not count it down again. The
// uses left by others; nullopt when the product did not count the file.
std::optional<DWORD> ReleaseSharedFile(const std::wstring& path) {
  for (REGSAM view : {KEY_WOW64_32KEY, KEY_WOW64_64KEY}) {
    std::optional<std::vector<std::wstring>> counted = ReadRegMultiString(HKEY_LOCAL_MACHINE, kProductKey,
                                                                         kSharedFilesValue, view);
    if (!counted) continue;
    auto it = std::find_if(counted->begin(), counted->end(),
                           [&path](const std::wstring& f) { return SamePath(f, path); });
    if (it == counted->end()) return std::nullopt;
    counted->erase(it);
    WriteRegMultiString(HKEY_LOCAL_MACHINE, kProductKey, kSharedFilesValue, *counted, view);
    const REGSAM other = view == KEY_WOW64_32KEY ? REGSAM{KEY_WOW64_64KEY} : REGSAM{KEY_WOW64_32KEY};
    for (REGSAM countView : {view, other}) {
      std::optional<DWORD> uses = ReadRegDword(HKEY_LOCAL_MACHINE, kSharedDllsKey, path.c_str(), countView);
      if (!uses) continue;
      DWORD left = *uses > 1 ? *uses - 1 : 0;
      if (left > 0)
        WriteRegDword(HKEY_LOCAL_MACHINE, kSharedDllsKey, path.c_str(), left, countView);
      else
        DeleteRegValue(HKEY_LOCAL_MACHINE, kSharedDllsKey, path.c_str(), countView);
      return left;
    }
    return DWORD{0};
  }
  return std::nullopt;
}

// Another program may have put its own copy of a shared runtime file in the
// Windows folder, before the product or since: a file another product still
// counts stays, and of the others only the copy identical to ours goes.
void RemoveRuntimeFiles(const std::wstring& installDir, RemovalReport& report) {
  wchar_t buffer[MAX_PATH] = {};
  UINT length = GetWindowsDirectoryW(buffer, MAX_PATH);
  if (length == 0 || length >= MAX_PATH) return;
  const std::wstring windows(buffer, length);
  for (const PackageFile& file : kPackageFiles) {
    if (!file.copiedToWindows) continue;
    const std::wstring copy = windows + L"\\" + file.path;
    std::optional<DWORD> othersUses = ReleaseSharedFile(copy);
    if (!FileExists(copy)) continue;
    if (othersUses && *othersUses > 0) {
      report.Kept(copy, L"other programs still use it");
      continue;
    }
    std::optional<bool> equal = FilesEqual(copy, installDir + file.path);
    if (!equal) {
      report.Kept(copy, L"Lumaglimpse's own copy is gone, so it cannot tell whether this one is its copy");
    } else if (!*equal) {
      report.Kept(copy, L"it differs from the copy Lumaglimpse installed; another program may use it");
    } else {
      RemoveFile(copy, report);
    }
  }
}

void RemoveSettings(RemovalReport& report) {
  const std::wstring data = ShellFolder(CSIDL_COMMON_APPDATA);
  if (data.empty()) return;
  const std::wstring folder = data + L"\\" + kSettingsFolder;
  RemoveFile(folder + L"\\" + kSettingsFile, report);
  RemoveFolderIfEmpty(folder, report, true);
}

// The files the setup recorded as written by it, from whichever view holds
// the product key; nullopt for an installation by a setup that kept no
// record, which wrote every file of the package's names it found.
std::optional<std::vector<std::wstring>> RecordedFiles() {
  for (REGSAM view : {KEY_WOW64_32KEY, KEY_WOW64_64KEY})
    if (auto files = ReadRegMultiString(HKEY_LOCAL_MACHINE, kProductKey, kInstalledFilesValue, view)) return files;
  return std::nullopt;
}

// A file of the package's names that the setup did not write (another
// program's, which the folder held before) stays.
void RemoveInstalledFiles(const UninstallTarget& target, RemovalReport& report) {
  const std::optional<std::vector<std::wstring>> recorded = RecordedFiles();
  auto ours = [&recorded](const std::wstring& path) {
    return !recorded || std::any_of(recorded->begin(), recorded->end(),
                                    [&path](const std::wstring& f) { return SamePath(f, path); });
  };
  std::vector<std::wstring> folders;
  for (const PackageFile& file : kPackageFiles) {
    if (file.place != PackagePlace::installFolder) continue;
    const std::wstring path = target.installDir + file.path;
    if (!ours(path)) {
      if (FileExists(path)) report.Kept(path, L"Lumaglimpse did not install it");
    } else if (!SameFile(path, target.ownPath)) {
      RemoveFile(path, report);
    }
    for (std::wstring parent = ParentOf(file.path); !parent.empty(); parent = ParentOf(parent)) {
      folders.push_back(parent);
    }
  }
  // Deepest first, so that a folder is empty by the time it is tried.
  std::sort(folders.begin(), folders.end(),
            [](const std::wstring& a, const std::wstring& b) { return a.size() > b.size(); });
  folders.erase(std::unique(folders.begin(), folders.end()), folders.end());
  for (const std::wstring& folder : folders) RemoveFolderIfEmpty(target.installDir + folder, report, true);
}

void RemoveKey(const std::wstring& path, REGSAM view, RemovalReport& report) {
  LONG rc = DeleteRegTree(HKEY_LOCAL_MACHINE, path, view);
  if (rc != ERROR_SUCCESS) {
    report.FailedWithError(L"the registry key HKLM\\" + path, static_cast<DWORD>(rc));
  }
}

// The setup writes the product entries to the 32-bit view; a key of ours
// found in the 64-bit view (from a 64-bit setup) goes as well.
void RemoveProductKeys(RemovalReport& report) {
  for (REGSAM view : {KEY_WOW64_32KEY, KEY_WOW64_64KEY}) {
    RemoveKey(kUninstallKey, view, report);
    RemoveKey(kProductKey, view, report);
    if (RegKeyIsEmpty(HKEY_LOCAL_MACHINE, kVendorKey, view)) RemoveKey(kVendorKey, view, report);
  }
}

// `above`: the folders above the install folder that go once empty
// (FoldersAbove); one in use is scheduled for the restart after what it
// holds.
void RemoveInstallFolder(const UninstallTarget& target, const std::vector<std::wstring>& above,
                         RemovalReport& report) {
  const std::wstring& dir = target.installDir;
  const bool selfInside = SameFile(dir + kUninstallerFile, target.ownPath);
  if (!selfInside) {
    RemoveFolderIfEmpty(dir, report, true);
    for (const std::wstring& parent : above) RemoveFolderIfEmpty(parent, report, false);
    return;
  }
  std::vector<std::wstring> others;
  for (const std::wstring& name : FolderEntries(dir)) {
    if (!SamePath(name, kUninstallerFile) && !report.IsDeferred(dir + name)) others.push_back(name);
  }
  if (!others.empty()) {
    report.Kept(dir.substr(0, dir.size() - 1),
                L"it holds items that Lumaglimpse did not install (" + ShortList(others) + L")");
  }
  StartSelfRemoval(target.ownPath, dir, above, report);
}

// The folders the setup recorded as made for the install folder, from
// whichever view holds the product key.
std::vector<std::wstring> CreatedFolders() {
  for (REGSAM view : {KEY_WOW64_32KEY, KEY_WOW64_64KEY})
    if (auto folders = ReadRegMultiString(HKEY_LOCAL_MACHINE, kProductKey, kCreatedFoldersValue, view))
      return *folders;
  return {};
}

}  // namespace

RemovalReport Uninstall(const UninstallTarget& target) {
  RemovalReport report;
  // Read before the product key goes.
  const std::vector<std::wstring> above = FoldersAbove(target.installDir, CreatedFolders());
  RemoveComponent(report);
  RemoveShortcuts(target.installDir, report);
  RemoveDriver(report);
  RemoveRuntimeFiles(target.installDir, report);
  RemoveSettings(report);
  RemoveInstalledFiles(target, report);
  RemoveKey(kServiceKey, 0, report);
  if (report.HasFailures()) {
    report.Kept(L"the uninstall entry, the product key and Uninstall.exe",
                L"they let you run the uninstaller again once the items above can be removed");
    return report;
  }
  RemoveProductKeys(report);
  if (!report.HasFailures()) {
    RemoveInstallFolder(target, above, report);
  }
  return report;
}

}  // namespace luma
