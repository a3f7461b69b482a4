#include "zorsetup/run/uninstaller_removal.h"

#include "engine/disk_writer.h"
#include "platform/system.h"

namespace zor {

int RemoveUninstaller(const std::wstring& uninstaller, const std::vector<std::wstring>& folders, int exitCode,
                      ZorRunUi& ui) {
  FileSystem& files = Sys().files();
  PathNames& paths = Sys().paths();
  if (!files.FileExists(uninstaller) || files.DeleteFile(uninstaller)) {
    for (const std::wstring& folder : folders) {
      // Never through a link put in a folder's place meanwhile.
      if (DiskWriter().RemoveFolder(folder) == kErrSuccess)
        ui.Log(L"removed the folder " + paths.ShownPath(folder));
      else
        ui.Log(L"kept the folder " + paths.ShownPath(folder) + L": it cannot be removed");
    }
    return exitCode;
  }
  if (!files.DeleteAtRestart(uninstaller)) {
    ui.Log(L"The uninstaller " + paths.ShownPath(uninstaller) +
           L" cannot be removed: it is in use and Windows refused to remove it at the next restart");
    return exitCode;
  }
  ui.Log(L"The uninstaller " + paths.ShownPath(uninstaller) + L" is in use and is removed when Windows restarts");
  for (const std::wstring& folder : folders) {
    if (files.DeleteAtRestart(folder))
      ui.Log(L"The folder " + paths.ShownPath(folder) + L" is removed when Windows restarts, after the uninstaller");
    else
      ui.Log(L"The folder " + paths.ShownPath(folder) + L" cannot be scheduled for removal at the next restart");
  }
  return kZorRestartNeeded;
}

}  // namespace zor
