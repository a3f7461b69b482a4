#include "zorsetup/plan/system_folders.h"

#include <memory>

#include "model/predefined_folder.h"
#include "platform/system.h"

namespace zor {

namespace {
// The keyword default install folders start with; not a row of the
// predefined-folder table, so it is known here in addition.
constexpr wchar_t kProgramFileKeyword[] = L"[ProgramFile]";
constexpr int kCsidlProgramFilesId = 38;

// The folder ids of a 32-bit program's own Program Files, common files and
// system folder on 64-bit Windows (CSIDL_PROGRAM_FILESX86 ...). The plan is
// also computed by the package tool, whose host answers for a machine it is
// not running on, so the ids are asked for explicitly rather than left to
// redirection.
int FolderIdFor32BitEngine(int folderId) {
  switch (folderId) {
    case 38: return 42;  // Program Files
    case 43: return 44;  // Common Files
    case 37: return 41;  // System32 -> SysWOW64
    default: return folderId;
  }
}
}  // namespace

int SystemFolderIdOf(std::wstring_view keyword) {
  if (keyword == kProgramFileKeyword) return kCsidlProgramFilesId;
  std::unique_ptr<CPreDefineFolderTable> table = GetPreDefineFolderTable();
  for (const CPreDefineFolder* folder : table->GetList())
    if (folder->GetName() == keyword) return folder->GetFolderId();
  return -1;
}

std::vector<std::wstring> SystemFolderKeywords() {
  std::vector<std::wstring> keywords{kProgramFileKeyword};
  std::unique_ptr<CPreDefineFolderTable> table = GetPreDefineFolderTable();
  for (const CPreDefineFolder* folder : table->GetList()) {
    bool seen = false;
    for (const std::wstring& k : keywords) seen = seen || k == folder->GetName();
    if (!seen) keywords.push_back(folder->GetName());
  }
  return keywords;
}

std::wstring ResolveSystemFolder(int folderId, bool engine64) {
  if (!engine64 && Sys().facts().Is64BitWindows()) folderId = FolderIdFor32BitEngine(folderId);
  std::wstring path = CPreDefineFolder(L"", folderId).ResolvePath();
  while (path.size() > 3 && (path.back() == L'\\' || path.back() == L'/')) path.pop_back();
  return path;
}

}  // namespace zor
