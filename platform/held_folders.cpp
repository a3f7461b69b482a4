// Defaults of held folders: a system that cannot hold a folder walks a chain
// by what the file system in effect says each name is, and holds nothing.
#include "platform/held_folders.h"

#include "platform/absolute_path.h"
#include "platform/system.h"

namespace zor {

long HeldFolders::OpenFolderChain(const std::wstring& base, const std::vector<std::wstring>& names, bool create,
                                  int* failed, FolderChain* chain) {
  FileSystem& files = Sys().files();
  *chain = 0;
  *failed = -1;
  if (!files.DirectoryExists(base)) return files.FileExists(base) ? kErrDirectory : kErrPathNotFound;
  std::wstring path = WithSeparator(base);
  for (size_t i = 0; i < names.size(); ++i) {
    *failed = static_cast<int>(i);
    path += names[i];
    EntryKind kind = files.KindOf(path);
    if (kind == EntryKind::kNothing && create) {
      long error = kErrSuccess;
      if (!files.CreateDirectory(path, &error) && error != kErrAlreadyExists) return error;
      kind = files.KindOf(path);
    }
    if (kind == EntryKind::kLink) return kErrReparsePoint;
    if (kind == EntryKind::kNothing) return kErrPathNotFound;
    if (kind != EntryKind::kFolder) return kErrDirectory;
    path += L'\\';
  }
  *failed = -1;
  return kErrSuccess;
}

void HeldFolders::ReleaseFolderChain(FolderChain /*chain*/) {}

long HeldFolders::CreateHeldFolder(const std::wstring& /*path*/, const std::wstring& /*sddl*/, FolderHold* hold) {
  if (hold) *hold = 0;
  return kErrInvalidFunction;
}

void HeldFolders::ReleaseHeldFolder(FolderHold /*hold*/) {}

long HeldFolders::HoldFolder(const std::wstring& /*path*/, FolderHold* hold) {
  if (hold) *hold = 0;
  return kErrInvalidFunction;
}

long HeldFolders::DeletePlainFiles(const std::wstring& /*folder*/, const std::vector<std::wstring>& /*names*/) {
  return kErrInvalidFunction;
}

}  // namespace zor
