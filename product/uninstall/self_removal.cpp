#include "uninstall/self_removal.h"

#include <windows.h>

#include <algorithm>
#include <optional>
#include <vector>

#include "common/product_names.h"
#include "common/registry.h"
#include "uninstall/install_dir.h"

namespace luma {

namespace {

std::wstring ReadyEventName(DWORD parentPid) {
  return L"Local\\LumaglimpseUninstallReady-" + std::to_wstring(parentPid);
}

std::wstring Quote(const std::wstring& argument) {
  // The only arguments quoted here are folder paths ending in a backslash,
  // which would escape the closing quote; doubling it keeps it literal.
  std::wstring quoted = L"\"" + argument;
  if (!argument.empty() && argument.back() == L'\\') quoted += L'\\';
  return quoted + L"\"";
}

void ScheduleForRestart(const std::wstring& ownPath, const std::wstring& installDir,
                        const std::vector<std::wstring>& above, RemovalReport& report) {
  if (!MoveFileExW(ownPath.c_str(), nullptr, MOVEFILE_DELAY_UNTIL_REBOOT)) {
    report.FailedWithError(ownPath, GetLastError());
    return;
  }
  report.Deferred(ownPath);
  std::wstring folder = installDir.substr(0, installDir.size() - 1);
  if (MoveFileExW(folder.c_str(), nullptr, MOVEFILE_DELAY_UNTIL_REBOOT)) report.Deferred(folder);
  // After the folder below, in the order asked: the system carries the
  // pending removals out in that order.
  for (const std::wstring& parent : above)
    if (MoveFileExW(parent.c_str(), nullptr, MOVEFILE_DELAY_UNTIL_REBOOT)) report.Deferred(parent);
}

// A folder the helper may remove: one that holds the install folder and is
// neither a root nor a system folder.
bool MayRemoveAbove(const std::wstring& folder, const std::wstring& installDir) {
  std::optional<std::wstring> normal = NormalizeFolder(folder);
  return normal && !SamePath(*normal, installDir) && IsInside(installDir, *normal) &&
         WhyNotInstallDir(*normal, ProtectedFolders()).empty();
}

// What the system is to remove or move at the next restart, as plain paths
// (without the "\??\" and "!" the list writes): the uninstaller scheduled
// the files it found in use there, and the folders holding them are to go
// after them. Sources and targets alike: a folder a file moves into at the
// restart is no more empty than one it leaves.
std::vector<std::wstring> ScheduledAtRestart() {
  std::vector<std::wstring> paths;
  std::optional<std::vector<std::wstring>> pending = ReadRegMultiString(
      HKEY_LOCAL_MACHINE, L"SYSTEM\\CurrentControlSet\\Control\\Session Manager", L"PendingFileRenameOperations", 0);
  if (!pending) return paths;
  for (std::wstring path : *pending) {
    if (!path.empty() && path[0] == L'!') path.erase(0, 1);
    if (path.rfind(L"\\??\\", 0) == 0) path.erase(0, 4);
    paths.push_back(path);
  }
  return paths;
}

}  // namespace

std::wstring VendorFolderOf(const std::wstring& installDir) {
  if (installDir.size() < 2) return {};
  std::wstring folder = installDir.substr(0, installDir.size() - 1);
  size_t slash = folder.find_last_of(L'\\');
  if (slash == std::wstring::npos) return {};
  std::wstring parent = folder.substr(0, slash);
  size_t parentSlash = parent.find_last_of(L'\\');
  if (parentSlash == std::wstring::npos) return {};
  if (!SamePath(parent.substr(parentSlash + 1), kVendorFolder)) return {};
  // Never a root such as "\\Tarvex" of a share: the parent needs a parent.
  if (!NormalizeFolder(parent) || WhyNotInstallDir(*NormalizeFolder(parent), {}).size() != 0) return {};
  return parent;
}

std::vector<std::wstring> FoldersAbove(const std::wstring& installDir, const std::vector<std::wstring>& created) {
  std::vector<std::wstring> above;
  auto add = [&](const std::wstring& folder) {
    std::wstring path = folder;
    while (path.size() > 3 && path.back() == L'\\') path.pop_back();
    if (!MayRemoveAbove(path, installDir)) return;
    for (const std::wstring& known : above)
      if (SamePath(known, path)) return;
    above.push_back(path);
  };
  add(VendorFolderOf(installDir));
  for (const std::wstring& folder : created) add(folder);
  std::sort(above.begin(), above.end(),
            [](const std::wstring& a, const std::wstring& b) { return a.size() > b.size(); });
  return above;
}

void StartSelfRemoval(const std::wstring& ownPath, const std::wstring& installDir,
                      const std::vector<std::wstring>& above, RemovalReport& report) {
  wchar_t tempFolder[MAX_PATH + 1] = {};
  DWORD length = GetTempPathW(MAX_PATH + 1, tempFolder);
  const std::wstring helper = length > 0 && length <= MAX_PATH
                                  ? std::wstring(tempFolder) + L"Lumaglimpse-Uninstall-" +
                                        std::to_wstring(GetCurrentProcessId()) + L".exe"
                                  : std::wstring();
  if (helper.empty() || !CopyFileW(ownPath.c_str(), helper.c_str(), FALSE)) {
    ScheduleForRestart(ownPath, installDir, above, report);
    return;
  }
  const DWORD pid = GetCurrentProcessId();
  HANDLE ready = CreateEventW(nullptr, TRUE, FALSE, ReadyEventName(pid).c_str());
  std::wstring commandLine = Quote(helper) + L" " + kRemoveUninstallerSwitch + L" " + std::to_wstring(pid) + L" " +
                             Quote(installDir);
  for (const std::wstring& parent : above) commandLine += L" " + Quote(parent);
  STARTUPINFOW startup = {};
  startup.cb = sizeof(startup);
  PROCESS_INFORMATION process = {};
  // No handles are inherited: a caller reading our output through a pipe
  // must see it close when we end, not when the helper does.
  if (ready == nullptr || !CreateProcessW(helper.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                                          tempFolder, &startup, &process)) {
    if (ready != nullptr) CloseHandle(ready);
    DeleteFileW(helper.c_str());
    ScheduleForRestart(ownPath, installDir, above, report);
    return;
  }
  // The helper knows us by process id; we stay until it holds a handle to
  // us, so that the id cannot pass to another process meanwhile.
  HANDLE waits[] = {ready, process.hProcess};
  DWORD outcome = WaitForMultipleObjects(2, waits, FALSE, 30000);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  CloseHandle(ready);
  if (outcome != WAIT_OBJECT_0) {
    // The helper ended or hangs without taking over.
    ScheduleForRestart(ownPath, installDir, above, report);
  }
}

int RunSelfRemovalHelper(const std::wstring& parentPid, const std::wstring& installDir,
                         const std::vector<std::wstring>& above) {
  wchar_t* end = nullptr;
  unsigned long pid = wcstoul(parentPid.c_str(), &end, 10);
  std::optional<std::wstring> dir = NormalizeFolder(installDir);
  if (end == parentPid.c_str() || *end != L'\0' || !dir || !WhyNotInstallDir(*dir, ProtectedFolders()).empty()) {
    return kExitFailed;
  }
  HANDLE parent = OpenProcess(SYNCHRONIZE, FALSE, static_cast<DWORD>(pid));
  HANDLE ready = OpenEventW(EVENT_MODIFY_STATE, FALSE, ReadyEventName(static_cast<DWORD>(pid)).c_str());
  if (parent == nullptr || ready == nullptr) {
    if (parent) CloseHandle(parent);
    if (ready) CloseHandle(ready);
    return kExitFailed;
  }
  SetEvent(ready);
  CloseHandle(ready);
  DWORD waited = WaitForSingleObject(parent, INFINITE);
  CloseHandle(parent);
  if (waited != WAIT_OBJECT_0) return kExitFailed;

  const std::wstring uninstaller = *dir + kUninstallerFile;
  RemovalReport report;
  // A file the uninstaller found in use waits for the restart in the folder:
  // the folder, and those above it, then go at the restart after it.
  for (const std::wstring& path : ScheduledAtRestart()) report.ScheduledBefore(path);
  // The system lets go of a program's file a moment after the program ends.
  for (int attempt = 0; attempt < 50 && FileExists(uninstaller); ++attempt) {
    if (DeleteFileW(uninstaller.c_str())) break;
    Sleep(100);
  }
  RemoveFile(uninstaller, report);
  RemoveFolderIfEmpty(*dir, report, false);
  for (const std::wstring& parent : above)
    if (MayRemoveAbove(parent, *dir)) RemoveFolderIfEmpty(parent, report, false);
  std::wstring self = ModulePath();
  if (!self.empty()) MoveFileExW(self.c_str(), nullptr, MOVEFILE_DELAY_UNTIL_REBOOT);
  return report.ExitCode();
}

}  // namespace luma
