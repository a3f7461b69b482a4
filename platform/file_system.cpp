// Defaults of the file system: what a system that lacks the call answers.
#include "platform/file_system.h"

namespace zor {

bool FileSystem::CopyFileTo(const std::wstring& from, const std::wstring& to, bool failIfExists, long* error) {
  long e = kErrSuccess;
  auto fail = [&](long code) {
    if (error) *error = code;
    return false;
  };
  // The whole source is read before the target is opened: when both names
  // reach the same file, opening the target first would empty the source.
  std::string bytes;
  {
    auto in = OpenFile(from, FileAccess::kRead, kShareRead, FileCreate::kOpenExisting, &e);
    if (!in) return fail(e);
    char buffer[64 * 1024];
    for (;;) {
      int64_t n = in->Read(buffer, sizeof buffer);
      if (n < 0) return fail(kErrAccessDenied);
      if (n == 0) break;
      bytes.append(buffer, static_cast<size_t>(n));
    }
  }
  auto out = OpenFile(to, FileAccess::kWrite, kShareNone,
                      failIfExists ? FileCreate::kCreateNew : FileCreate::kCreateAlways, &e);
  if (!out) return fail(e);
  if (out->Write(bytes.data(), bytes.size()) != static_cast<int64_t>(bytes.size())) return fail(kErrAccessDenied);
  if (error) *error = kErrSuccess;
  return true;
}

bool FileSystem::CreateDirectoryWithSddl(const std::wstring& path, const std::wstring& /*sddl*/, long* error) {
  bool made = CreateDirectory(path);
  if (error) *error = made ? kErrSuccess : DirectoryExists(path) ? kErrAlreadyExists : kErrPathNotFound;
  return made;
}

bool FileSystem::MoveFileToNewName(const std::wstring& from, const std::wstring& to, long* error) {
  if (KindOf(to) != EntryKind::kNothing) {
    if (error) *error = kErrAlreadyExists;
    return false;
  }
  return MoveFile(from, to, error);
}

bool FileSystem::RemoveFolder(const std::wstring& /*path*/) { return false; }
bool FileSystem::DeleteAtRestart(const std::wstring& /*path*/) { return false; }
std::optional<uint64_t> FileSystem::FreeBytes(const std::wstring& /*path*/) { return std::nullopt; }

bool FileSystem::GetFileId(const std::wstring& /*path*/, FileId* /*id*/) { return false; }

EntryKind FileSystem::KindOf(const std::wstring& path, Links /*links*/) {
  if (DirectoryExists(path)) return EntryKind::kFolder;
  return FileExists(path) ? EntryKind::kFile : EntryKind::kNothing;
}

}  // namespace zor
