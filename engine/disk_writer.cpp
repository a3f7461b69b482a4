#include "engine/disk_writer.h"

#include <memory>

#include "engine/paths.h"
#include "model/predefined_folder.h"
#include "platform/absolute_path.h"

namespace zor {

namespace {

// System folders a project's table does not name but a setup still writes
// below: the user's own Start menu programs and desktop, documents, and a
// 32-bit program's Program Files, common files and system folder on 64-bit
// Windows.
constexpr int kCsidlSystemX86 = 0x29;
constexpr int kMoreSystemFolders[] = {kCsidlPrograms,        kCsidlDesktopDirectory,      kCsidlPersonal,
                                      kCsidlProgramFilesX86, kCsidlProgramFilesCommonX86, kCsidlSystemX86};

std::wstring Trimmed(std::wstring path) {
  while (path.size() > 3 && IsSeparator(path.back())) path.pop_back();
  return path;
}

// "C:\" or "\\server\share\" of an absolute path; empty for any other.
std::wstring DriveRootOf(const std::wstring& path) {
  if (HasDrive(path)) return path.size() > 2 && IsSeparator(path[2]) ? path.substr(0, 2) + L"\\" : std::wstring();
  if (path.size() > 2 && IsSeparator(path[0]) && IsSeparator(path[1]) && path[2] != L'?' && path[2] != L'.') {
    std::vector<std::wstring> parts = PathComponents(path);
    if (parts.size() >= 2) return L"\\\\" + parts[0] + L"\\" + parts[1] + L"\\";
  }
  return std::wstring();
}

std::wstring PathBelow(const std::wstring& root, const std::vector<std::wstring>& names, size_t count) {
  std::wstring path = root;
  for (size_t i = 0; i < count && i < names.size(); ++i) path = WithSeparator(path) + names[i];
  return path;
}

// The system's folders RootOf weighs, as the system names them.
std::vector<std::wstring> SystemFolderPaths() {
  KnownFolders& known = Sys().knownFolders();
  std::vector<std::wstring> candidates{known.SystemFolder(), known.WindowsFolder()};
  std::unique_ptr<CPreDefineFolderTable> table = GetPreDefineFolderTable();
  for (const CPreDefineFolder* folder : table->GetList()) candidates.push_back(folder->ResolvePath());
  for (int id : kMoreSystemFolders) candidates.push_back(known.SpecialFolderPath(id));
  std::vector<std::wstring> trimmed;
  for (const std::wstring& found : candidates) trimmed.push_back(Trimmed(found));
  return trimmed;
}

// Set while a SystemFolderCache lives.
const std::vector<std::wstring>* cachedFolders = nullptr;

}  // namespace

DiskWriter::SystemFolderCache::SystemFolderCache() {
  if (cachedFolders) return;
  cachedFolders = new std::vector<std::wstring>(SystemFolderPaths());
  owner_ = true;
}

DiskWriter::SystemFolderCache::~SystemFolderCache() {
  if (!owner_) return;
  delete cachedFolders;
  cachedFolders = nullptr;
}

DiskWriter::~DiskWriter() { Release(); }

void DiskWriter::Release() {
  if (chain_) Sys().heldFolders().ReleaseFolderChain(chain_);
  chain_ = 0;
  folder_.clear();
}

std::wstring DiskWriter::RootOf(const std::wstring& path) {
  std::wstring best = DriveRootOf(path);
  if (best.empty()) return best;
  const std::vector<std::wstring> asked = cachedFolders ? std::vector<std::wstring>() : SystemFolderPaths();
  const std::vector<std::wstring>& candidates = cachedFolders ? *cachedFolders : asked;
  size_t depth = PathComponents(best).size();
  FileSystem& files = Sys().files();
  for (const std::wstring& candidate : candidates) {
    const size_t parts = PathComponents(candidate).size();
    if (candidate.empty() || parts <= depth || DriveRootOf(candidate).empty() || !IsWithinFolder(candidate, path))
      continue;
    // A system folder that is missing is made like any other folder, so
    // the walk starts above it.
    if (!files.DirectoryExists(candidate)) continue;
    best = candidate;
    depth = parts;
  }
  return best;
}

long DiskWriter::HoldChain(const std::wstring& root, const std::vector<std::wstring>& names, bool create,
                           const BeforeCreate& before) {
  Release();
  link_.clear();
  HeldFolders& held = Sys().heldFolders();
  int failed = -1;
  long error = held.OpenFolderChain(root, names, create && !before, &failed, &chain_);
  if (create && before && error == kErrPathNotFound && failed >= 0) {
    // Made one level at a time, each announced before it is made; every
    // walk checks the levels above again.
    for (size_t level = static_cast<size_t>(failed); level < names.size(); ++level) {
      if (!before(PathBelow(root, names, level + 1))) return kErrInvalidFunction;
      Release();
      const std::vector<std::wstring> upTo(names.begin(), names.begin() + static_cast<std::ptrdiff_t>(level) + 1);
      error = held.OpenFolderChain(root, upTo, true, &failed, &chain_);
      if (error != kErrSuccess) break;
    }
  }
  if (error != kErrSuccess) {
    chain_ = 0;
    if (error == kErrReparsePoint) link_ = failed < 0 ? root : PathBelow(root, names, static_cast<size_t>(failed) + 1);
    return error;
  }
  folder_ = PathBelow(root, names, names.size());
  return kErrSuccess;
}

long DiskWriter::HoldFolder(const std::wstring& folder, const BeforeCreate& before) {
  const std::wstring path = Trimmed(folder);
  const std::wstring root = RootOf(path);
  if (root.empty()) {
    Release();
    link_.clear();
    return kErrInvalidName;
  }
  std::vector<std::wstring> names = PathComponents(path);
  names.erase(names.begin(), names.begin() + static_cast<std::ptrdiff_t>(PathComponents(root).size()));
  return HoldChain(root, names, before != nullptr, before);
}

long DiskWriter::HoldPlace(const std::wstring& target) {
  const std::wstring name = FileNameOf(target);
  const std::wstring folder = FolderOf(target);
  long error = name.empty() || folder.empty() ? kErrInvalidName : HoldFolder(folder);
  if (error != kErrSuccess) return error;
  if (Sys().files().KindOf(WithSeparator(folder_) + name) == EntryKind::kLink) {
    Release();
    link_ = target;
    return kErrReparsePoint;
  }
  return kErrSuccess;
}

long DiskWriter::DeleteFile(const std::wstring& path) {
  long error = HoldPlace(path);
  if (error != kErrSuccess) return error;
  error = Sys().heldFolders().DeletePlainFiles(folder_, {FileNameOf(path)});
  Release();
  return error;
}

long DiskWriter::RemoveFolder(const std::wstring& path) {
  const std::wstring folder = Trimmed(path);
  long error = HoldPlace(folder);
  if (error != kErrSuccess) return error;
  // The folder above is held and the name checked; removing a folder
  // never follows a link of its name (the system removes the link
  // itself), so nothing behind one can go.
  FileSystem& files = Sys().files();
  if (files.RemoveFolder(folder)) {
    error = kErrSuccess;
  } else if (files.KindOf(folder) == EntryKind::kLink) {
    link_ = folder;
    error = kErrReparsePoint;
  } else {
    error = files.DirectoryExists(folder) ? kErrAccessDenied : kErrPathNotFound;
  }
  Release();
  return error;
}

}  // namespace zor
