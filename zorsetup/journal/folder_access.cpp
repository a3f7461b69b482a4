#include "zorsetup/journal/folder_access.h"

#include "engine/paths.h"
#include "platform/system.h"

namespace zor {

namespace {

bool InheritsItsList(const std::wstring& path) {
  KnownFolders& known = Sys().knownFolders();
  for (const std::wstring& folder :
       {known.SpecialFolderPath(kCsidlProgramFiles), known.SpecialFolderPath(kCsidlProgramFilesX86),
        known.WindowsFolder(), known.SpecialFolderPath(kCsidlProfile)})
    if (!folder.empty() && IsWithinFolder(folder, path)) return true;
  return false;
}

}  // namespace

bool CreateProductFolder(const std::wstring& path, long* error) {
  FileSystem& files = Sys().files();
  if (InheritsItsList(path)) return files.CreateDirectory(path, error);
  return files.CreateDirectoryWithSddl(path, kProductFolderSddl, error);
}

}  // namespace zor
