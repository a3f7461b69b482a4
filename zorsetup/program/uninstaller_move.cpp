#include "zorsetup/program/uninstaller_move.h"

#include <string>
#include <vector>

#include "common/wstr.h"
#include "engine/replacing_file.h"
#include "platform/system.h"
#include "zorsetup/run/uninstaller_removal.h"

namespace zor {

namespace {

const wchar_t kAsidePrefix[] = L"ZorUn";

std::wstring WithoutTrailingSeparators(std::wstring path) {
  while (path.size() > 3 && (path.back() == L'\\' || path.back() == L'/')) path.pop_back();
  return path;
}

}  // namespace

int RunUninstallerOrSetup(ZorRunRequest request, ZorRunUi& ui, const ZorRunFunction& run) {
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
  if (!moved) {
    // It runs in place: it goes as an installed uninstaller that another
    // program holds, with its own folder first among those it leaves (as
    // the in-place uninstaller always scheduled it; Windows removes it at
    // the restart only if it is empty by then). The run takes this step
    // before it reports, so the wizard's finish page offers the restart.
    request.afterRemoval = [&own, &ownFolder, &leftForSelf](int removed, ZorRunUi& runUi) {
      std::vector<std::wstring> folders{ownFolder};
      for (const std::wstring& folder : leftForSelf)
        if (!EqualsNoCase(WithoutTrailingSeparators(folder), ownFolder)) folders.push_back(folder);
      return RemoveUninstaller(own, folders, removed, runUi);
    };
    return run(request, ui);
  }
  const int exitCode = run(request, ui);
  if (RemovalFinished(exitCode)) {
    files.DeleteAtRestart(aside);
    return exitCode;
  }
  // The installation stays, and with it its uninstaller.
  if (files.MoveFile(aside, own, &error))
    ui.Log(L"Moved the uninstaller back to " + own);
  else
    ui.Log(L"The uninstaller could not be moved back to " + own + L" (error " + ToWString(error) + L"); it is " +
           aside);
  return exitCode;
}

}  // namespace zor
