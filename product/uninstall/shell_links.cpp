#include "uninstall/shell_links.h"

#include <windows.h>
#include <shlobj.h>

#include "uninstall/install_dir.h"

namespace luma {

namespace {

template <typename T>
struct Released {
  T* p = nullptr;
  Released() = default;
  Released(const Released&) = delete;
  Released& operator=(const Released&) = delete;
  ~Released() {
    if (p) p->Release();
  }
};

std::wstring LongPath(const std::wstring& path) {
  wchar_t buffer[MAX_PATH * 2];
  DWORD length = GetLongPathNameW(path.c_str(), buffer, MAX_PATH * 2);
  return length > 0 && length < MAX_PATH * 2 ? std::wstring(buffer, length) : path;
}

// `path` as it reads back after a trip through the ANSI code page: where
// the system's shell link object keeps only the ANSI form of a target, a
// folder such as "C:\Программы" reads back with the characters the code
// page lacks replaced ("C:\?????????").
std::wstring AnsiRoundTrip(const std::wstring& path) {
  if (path.empty()) return path;
  int bytes = WideCharToMultiByte(CP_ACP, 0, path.c_str(), static_cast<int>(path.size()), nullptr, 0, nullptr, nullptr);
  if (bytes <= 0) return path;
  std::string ansi(static_cast<size_t>(bytes), '\0');
  WideCharToMultiByte(CP_ACP, 0, path.c_str(), static_cast<int>(path.size()), &ansi[0], bytes, nullptr, nullptr);
  int chars = MultiByteToWideChar(CP_ACP, 0, ansi.data(), bytes, nullptr, 0);
  if (chars <= 0) return path;
  std::wstring wide(static_cast<size_t>(chars), L'\0');
  MultiByteToWideChar(CP_ACP, 0, ansi.data(), bytes, &wide[0], chars);
  return wide;
}

}  // namespace

std::optional<std::wstring> LinkTarget(const std::wstring& linkPath) {
  Released<IShellLinkW> link;
  if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                              reinterpret_cast<void**>(&link.p)))) {
    return std::nullopt;
  }
  Released<IPersistFile> file;
  if (FAILED(link.p->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file.p)))) return std::nullopt;
  if (FAILED(file.p->Load(linkPath.c_str(), STGM_READ))) return std::nullopt;
  wchar_t target[MAX_PATH] = {};
  // The stored path as it is: resolving could search the disk for a target
  // that moved and answer with some other file.
  if (link.p->GetPath(target, MAX_PATH, nullptr, SLGP_RAWPATH) != S_OK || target[0] == L'\0') return std::nullopt;
  return std::wstring(target);
}

void RemoveLinksInto(const std::wstring& folder, const std::wstring& installDir, RemovalReport& report) {
  if (folder.empty() || installDir.empty()) return;
  std::wstring base = folder;
  if (base.back() != L'\\') base += L'\\';
  const std::wstring longInstallDir = LongPath(installDir);
  // Our links into a folder outside the ANSI code page may read back in
  // their ANSI form only; they are ours all the same.
  const std::wstring ansiInstallDir = AnsiRoundTrip(installDir);
  for (const std::wstring& name : FolderEntries(base)) {
    if (name.size() < 4 || !SamePath(name.substr(name.size() - 4), L".lnk")) continue;
    const std::wstring path = base + name;
    std::optional<std::wstring> target = LinkTarget(path);
    if (!target) continue;
    if (IsInside(*target, installDir) || IsInside(LongPath(*target), longInstallDir) ||
        (ansiInstallDir != installDir && IsInside(*target, ansiInstallDir)))
      RemoveFile(path, report);
  }
}

}  // namespace luma
