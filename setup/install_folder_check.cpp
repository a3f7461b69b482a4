#include "setup/install_folder_check.h"

#include <vector>

#include "common/wstr.h"
#include "engine/paths.h"
#include "platform/absolute_path.h"
#include "platform/host.h"
#include "setup/install_actions.h"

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

bool CreateOne(Host& host, const std::wstring& folder) {
  long error = kErrSuccess;
  if (host.CreateDirectory(folder, &error)) return true;
  return error == kErrAlreadyExists || error == kErrAccessDenied;
}

}  // namespace

std::optional<std::wstring> NormalInstallFolder(const std::wstring& text, const DestinationRoom& room,
                                                std::string* problem) {
  auto refuse = [problem](const std::string& why) {
    if (problem) *problem = why;
    return std::optional<std::wstring>();
  };
  std::wstring path = WithBackslashes(text);
  size_t rest = 0;
  std::wstring folder = RootOf(path, &rest);
  if (folder.empty()) return refuse("it begins with neither a drive nor a network share");
  bool below = false;
  for (const std::wstring& part : PathComponents(path.substr(rest))) {
    std::string why = NameProblem(part);
    if (!why.empty()) return refuse("its folder name \"" + ToUtf8(part) + "\" " + why);
    folder += part + L"\\";
    below = true;
  }
  if (!below) return refuse("it is the root of a drive or share");
  // The folder itself is made without its final backslash.
  if (folder.size() - 1 > kMaxFolderChars || (room.folder && folder.size() + room.folder > kMaxFolderChars))
    return refuse("the folders made in it would be longer than the system creates");
  if (folder.size() + room.file > kMaxPathChars) return refuse("its deepest file would have too long a path");
  if (!CInstallActions::LinkTargetsFit(folder)) return refuse("the shortcuts' targets would be too long");
  return folder;
}

std::wstring BrowseStartFolder(const std::wstring& text) {
  std::wstring path = WithBackslashes(text);
  size_t rest = 0;
  std::wstring root = RootOf(path, &rest);
  if (root.empty()) return std::wstring();
  std::vector<std::wstring> parts = PathComponents(path.substr(rest));
  Host& host = CurrentHost();
  for (size_t n = parts.size(); n > 0; --n) {
    std::wstring folder = root;
    for (size_t i = 0; i < n; ++i) folder += (i ? L"\\" : L"") + parts[i];
    if (host.DirectoryExists(folder)) return folder;
  }
  return host.DirectoryExists(root) ? root : std::wstring();
}

bool CreateFolderChain(const std::wstring& folder) {
  size_t rest = 0;
  if (RootOf(folder, &rest).empty()) return false;
  Host& host = CurrentHost();
  for (size_t i = folder.find(L'\\', rest); i != std::wstring::npos; i = folder.find(L'\\', i + 1))
    if (!CreateOne(host, folder.substr(0, i + 1))) return false;
  // A folder the system would not make for us is no place to install to.
  return host.DirectoryExists(folder);
}

std::optional<std::wstring> AcceptInstallFolder(const std::wstring& text, const DestinationRoom& room) {
  std::string problem;
  std::optional<std::wstring> folder = NormalInstallFolder(text, room, &problem);
  if (!folder) {
    CurrentHost().DebugOutput(L"Install folder \"" + text + L"\" refused: " + FromUtf8(problem));
    return std::nullopt;
  }
  if (!CreateFolderChain(*folder)) {
    CurrentHost().DebugOutput(L"Install folder \"" + *folder + L"\" cannot be made");
    return std::nullopt;
  }
  return folder;
}

}  // namespace zor
