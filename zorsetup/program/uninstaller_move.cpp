#include "zorsetup/program/uninstaller_move.h"

#include <string>
#include <vector>

#include "common/wstr.h"
#include "engine/replacing_file.h"
#include "platform/system.h"

namespace zor {

namespace {

const wchar_t kAsidePrefix[] = L"ZorUn";

std::wstring WithoutTrailingSeparators(std::wstring path) {
  while (path.size() > 3 && (path.back() == L'\\' || path.back() == L'/')) path.pop_back();
  return path;
}

bool Finished(int exitCode) { return exitCode == kZorDone || exitCode == kZorRestartNeeded; }

}  // namespace

int RunUninstallerOrSetup(ZorRunRequest request, ZorRunUi& ui, ZorRunFunction run) {
  FileSystem& files = Sys().files();
  const std::wstring temp = Sys().paths().TempFolder();
  // The uninstallers earlier uninstalls moved here, now that their
  // processes are gone.
  if (!temp.empty()) SweepTemporaries(temp, kAsidePrefix);
  if (!request.switches.uninstall) return run(request, ui);

  const std::wstring own = request.enginePath;
  const std::wstring ownFolder = WithoutTrailingSeparators(FolderOf(own));
  if (!request.switches.folder) request.switches.folder = ownFolder;
  const bool inInstallFolder = !ownFolder.empty() && EqualsNoCase(WithoutTrailingSeparators(ownFolder),
                                                                  WithoutTrailingSeparators(*request.switches.folder));
  if (!inInstallFolder || temp.empty()) return run(request, ui);

  // A name of the engine's temporaries, so a later run sweeps it.
  std::wstring aside;
  long error = kErrSuccess;
  bool moved = false;
  if (!CreateTemporaryFile(temp, kAsidePrefix, &aside, &error)) {
    ui.Log(L"The uninstaller stays in " + ownFolder + L" while it runs: no file can be made in " + temp);
  } else if (!files.MoveFile(own, aside, &error)) {
    files.DeleteFile(aside);
    ui.Log(L"The uninstaller stays in " + ownFolder + L" while it runs: it cannot be moved to " + temp + L" (error " +
           ToWString(error) + L")");
  } else {
    moved = true;
    ui.Log(L"Moved the running uninstaller " + own + L" to " + aside);
    request.packagePath = aside;
  }
  // The folders the installation made that hold nothing but this file,
  // deepest first: the run cannot remove them while it runs from there.
  std::vector<std::wstring> leftForSelf;
  request.leftForUninstaller = &leftForSelf;
  const int exitCode = run(request, ui);
  if (!Finished(exitCode)) {
    // The installation stays, and with it its uninstaller.
    if (moved && files.MoveFile(aside, own, &error)) ui.Log(L"Moved the uninstaller back to " + own);
    if (moved && error != kErrSuccess)
      ui.Log(L"The uninstaller could not be moved back to " + own + L" (error " + ToWString(error) + L"); it is " +
             aside);
    return exitCode;
  }
  if (moved) {
    files.DeleteAtRestart(aside);
    return exitCode;
  }
  // It ran in place: its file, the folder it leaves empty and the parent
  // folders the installation made go when Windows restarts, in this order,
  // since Windows removes a folder at restart only once it is empty.
  if (!files.DeleteAtRestart(own) || !files.DeleteAtRestart(ownFolder)) {
    ui.Log(L"The uninstaller " + own +
           L" cannot be removed: it is running and Windows refused to remove it at the "
           L"next restart");
    return exitCode;
  }
  ui.Log(L"The uninstaller " + own + L" and its folder are removed when Windows restarts");
  for (const std::wstring& folder : leftForSelf) {
    if (EqualsNoCase(WithoutTrailingSeparators(folder), ownFolder)) continue;
    if (files.DeleteAtRestart(folder))
      ui.Log(L"The folder " + folder + L" is removed when Windows restarts, after the uninstaller's");
    else
      ui.Log(L"The folder " + folder + L" cannot be scheduled for removal at the next restart");
  }
  return kZorRestartNeeded;
}

}  // namespace zor
