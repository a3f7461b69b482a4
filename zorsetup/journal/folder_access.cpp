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

bool MakeWithOwnAccessList(const std::wstring& path) {
  if (InheritsItsList(path)) return true;
  long error = kErrSuccess;
  // Made in the meantime by someone else: the walk finds it as it is.
  return Sys().files().CreateDirectoryWithSddl(path, kProductFolderSddl, &error) || error == kErrAlreadyExists;
}

}  // namespace zor
