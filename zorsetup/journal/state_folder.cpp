#include "zorsetup/journal/state_folder.h"

#include "platform/absolute_path.h"
#include "platform/system.h"

namespace zor {

namespace {

constexpr wchar_t kEngineFolderName[] = L"ZorSetup";

bool Refuse(long* error, long code) {
  if (error) *error = code;
  return false;
}

// One level: made when missing, taken as it is when a folder of its own.
bool MakeLevel(const std::wstring& path, long* error) {
  FileSystem& files = Sys().files();
  switch (files.KindOf(path, Links::kNotFollowed)) {
    case EntryKind::kFolder:
      return true;
    case EntryKind::kNothing:
      break;
    case EntryKind::kLink:
      return Refuse(error, kErrReparsePoint);
    default:
      return Refuse(error, kErrDirectory);
  }
  long e = kErrSuccess;
  if (files.CreateDirectoryWithSddl(path, kStateFolderSddl, &e)) return true;
  // Made by another run meanwhile: looked at again like any folder found.
  if (e == kErrAlreadyExists) return MakeLevel(path, error);
  return Refuse(error, e == kErrSuccess ? kErrAccessDenied : e);
}

}  // namespace

std::wstring StateFoldersRoot() {
  std::wstring common = Sys().knownFolders().SpecialFolderPath(kCsidlCommonAppData);
  return common.empty() ? common : WithSeparator(common) + kEngineFolderName;
}

std::wstring ProductStateFolder(const std::wstring& entryName) {
  std::wstring root = StateFoldersRoot();
  if (root.empty() || entryName.empty()) return std::wstring();
  std::wstring name = entryName;
  for (wchar_t& c : name)
    if (c < 0x20 || std::wstring_view(L"<>:\"/\\|?*").find(c) != std::wstring_view::npos) c = L'_';
  // Windows drops dots and blanks at a name's end: "Acme." would be "Acme".
  if (name.back() == L'.' || name.back() == L' ') name.back() = L'_';
  return root + L"\\" + name;
}

bool MakeStateFolder(const std::wstring& folder, long* error) {
  std::wstring above = FolderOf(folder);
  while (above.size() > 3 && above.back() == L'\\') above.pop_back();
  if (!MakeLevel(above, error) || !MakeLevel(folder, error)) return false;
  if (error) *error = kErrSuccess;
  return true;
}

bool StateFolderIsSound(const std::wstring& folder) {
  FileSystem& files = Sys().files();
  std::wstring above = FolderOf(folder);
  while (above.size() > 3 && above.back() == L'\\') above.pop_back();
  return files.KindOf(above, Links::kNotFollowed) == EntryKind::kFolder &&
         files.KindOf(folder, Links::kNotFollowed) == EntryKind::kFolder;
}

void RemoveStateFolderIfEmpty(const std::wstring& folder) {
  FileSystem& files = Sys().files();
  if (files.DirectoryExists(folder) && !files.RemoveFolder(folder)) return;
  std::wstring above = FolderOf(folder);
  while (above.size() > 3 && above.back() == L'\\') above.pop_back();
  if (files.DirectoryExists(above)) files.RemoveFolder(above);
}

}  // namespace zor
