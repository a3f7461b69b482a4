#include "setupkit/install_folder_check.h"

#include <vector>

#include "common/wstr.h"
#include "engine/paths.h"
#include "platform/absolute_path.h"
#include "platform/system.h"

namespace zor {

namespace {

std::wstring WithBackslashes(std::wstring path) {
  for (wchar_t& c : path)
    if (c == L'/') c = L'\\';
  return path;
}

// The root `path` (backslashes only) begins with, "X:\" or
// "\\server\share\"; empty when it has none. A share's server and name are
// checked as names, so "\\?\" and "\\.\" device paths have no root here.
std::wstring RootOf(const std::wstring& path, size_t* rest) {
  if (path.size() >= 3 && HasDrive(path) && path[2] == L'\\') {
    *rest = 3;
    return path.substr(0, 3);
  }
  if (path.compare(0, 2, L"\\\\") != 0) return std::wstring();
  size_t serverEnd = path.find(L'\\', 2);
  if (serverEnd == std::wstring::npos) return std::wstring();
  size_t shareEnd = path.find(L'\\', serverEnd + 1);
  if (shareEnd == std::wstring::npos) shareEnd = path.size();
  std::wstring server = path.substr(2, serverEnd - 2);
  std::wstring share = path.substr(serverEnd + 1, shareEnd - serverEnd - 1);
  if (!IsPlainName(server) || !IsPlainName(share)) return std::wstring();
  *rest = shareEnd < path.size() ? shareEnd + 1 : shareEnd;
  return L"\\\\" + server + L"\\" + share + L"\\";
}

// `path` (no trailing backslash) lies in `folder` (ending in one), or is
// that folder itself.
bool InOrAt(const std::wstring& path, const std::wstring& folder) {
  return path.size() + 1 >= folder.size() &&
         EqualsNoCase(std::wstring_view(path).substr(0, folder.size() - 1),
                      std::wstring_view(folder).substr(0, folder.size() - 1)) &&
         (path.size() + 1 == folder.size() || path[folder.size() - 1] == L'\\');
}

std::wstring WithoutSeparator(std::wstring path) {
  while (path.size() > 3 && (path.back() == L'\\' || path.back() == L'/')) path.pop_back();
  return WithBackslashes(path);
}

bool CreateOne(FileSystem& files, const std::wstring& folder) {
  long error = kErrSuccess;
  if (files.CreateDirectory(folder, &error)) return true;
  return error == kErrAlreadyExists || error == kErrAccessDenied;
}

}  // namespace

std::vector<std::wstring> SystemFolders() {
  KnownFolders& sysFolders = Sys().knownFolders();
  PathNames& paths = Sys().paths();
  std::vector<std::wstring> folders;
  auto add = [&folders](const std::wstring& path) {
    if (!path.empty()) folders.push_back(WithoutSeparator(path));
  };
  add(sysFolders.WindowsFolder());
  add(sysFolders.SystemFolder());
  for (int csidl : {kCsidlProgramFiles, kCsidlProgramFilesX86, kCsidlProgramFilesCommon, kCsidlProgramFilesCommonX86,
                    kCsidlCommonAppData, kCsidlAppData, kCsidlLocalAppData, kCsidlProfile, kCsidlCommonDocuments,
                    kCsidlPersonal, kCsidlDesktopDirectory, kCsidlCommonDesktop, kCsidlPrograms,
                    kCsidlCommonPrograms, kCsidlStartMenu, kCsidlCommonStartMenu, kCsidlFonts})
    add(sysFolders.SpecialFolderPath(csidl));
  add(paths.TempFolder());
  return folders;
}

std::optional<std::wstring> NormalInstallFolder(const std::wstring& text, const DestinationRoom& room,
                                                FolderRefusal* refusal) {
  auto refuse = [refusal](FolderRule rule, const std::string& why, const std::wstring& detail = std::wstring()) {
    if (refusal) *refusal = FolderRefusal{rule, detail, why};
    return std::optional<std::wstring>();
  };
  std::wstring path = WithBackslashes(text);
  size_t rest = 0;
  std::wstring folder = RootOf(path, &rest);
  if (folder.empty()) return refuse(FolderRule::kQualified, "it begins with neither a drive nor a network share");
  bool below = false;
  for (const std::wstring& part : PathComponents(path.substr(rest))) {
    std::string why = NameProblem(part);
    if (!why.empty()) return refuse(FolderRule::kName, "its folder name \"" + ToUtf8(part) + "\" " + why, part);
    folder += part + L"\\";
    below = true;
  }
  if (!below) return refuse(FolderRule::kRoot, "it is the root of a drive or share");
  // The folder itself is made without its final backslash.
  if (folder.size() - 1 > kMaxFolderChars || (room.folder && folder.size() + room.folder > kMaxFolderChars))
    return refuse(FolderRule::kLength, "the folders made in it would be longer than the system creates");
  if (folder.size() + room.file > kMaxPathChars)
    return refuse(FolderRule::kLength, "its deepest file would have too long a path");
  // Anywhere in the Windows folder the product's runtime libraries and
  // uninstaller would stand beside the system's own files of those names.
  const std::wstring windows = WithoutSeparator(Sys().knownFolders().WindowsFolder());
  for (const std::wstring& system : SystemFolders()) {
    const bool isWindows = !windows.empty() && EqualsNoCase(system, windows);
    if (InOrAt(folder.substr(0, folder.size() - 1), system + L"\\") &&
        (isWindows || folder.size() == system.size() + 1))
      return refuse(FolderRule::kSystemFolder, "it is a folder of the system (" + ToUtf8(system) + ")", system);
    if (InOrAt(system, folder))
      return refuse(FolderRule::kHoldsSystemFolder, "it holds a folder of the system (" + ToUtf8(system) + ")",
                    system);
  }
  return folder;
}

std::wstring BrowseStartFolder(const std::wstring& text) {
  std::wstring path = WithBackslashes(text);
  size_t rest = 0;
  std::wstring root = RootOf(path, &rest);
  if (root.empty()) return std::wstring();
  std::vector<std::wstring> parts = PathComponents(path.substr(rest));
  FileSystem& files = Sys().files();
  for (size_t n = parts.size(); n > 0; --n) {
    std::wstring folder = root;
    for (size_t i = 0; i < n; ++i) folder += (i ? L"\\" : L"") + parts[i];
    if (files.DirectoryExists(folder)) return folder;
  }
  return files.DirectoryExists(root) ? root : std::wstring();
}

bool CreateFolderChain(const std::wstring& folder) {
  size_t rest = 0;
  if (RootOf(folder, &rest).empty()) return false;
  FileSystem& files = Sys().files();
  for (size_t i = folder.find(L'\\', rest); i != std::wstring::npos; i = folder.find(L'\\', i + 1))
    if (!CreateOne(files, folder.substr(0, i + 1))) return false;
  // A folder the system would not make for us is no place to install to.
  return files.DirectoryExists(folder);
}

std::optional<std::wstring> AcceptInstallFolder(const std::wstring& text, const DestinationRoom& room,
                                                FolderRefusal* refusal) {
  FolderRefusal why;
  std::optional<std::wstring> folder = NormalInstallFolder(text, room, &why);
  if (folder && !CreateFolderChain(*folder)) {
    why = FolderRefusal{FolderRule::kMade, std::wstring(), "it cannot be made"};
    folder.reset();
  }
  if (!folder) {
    Sys().messages().DebugOutput(L"Install folder \"" + text + L"\" refused: " + FromUtf8(why.problem));
    if (refusal) *refusal = why;
  }
  return folder;
}

}  // namespace zor
