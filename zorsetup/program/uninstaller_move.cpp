#include "zorsetup/program/uninstaller_move.h"

#include <string>

#include "common/wstr.h"
#include "engine/replacing_file.h"
#include "platform/host.h"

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
  Host& host = CurrentHost();
  const std::wstring temp = host.TempFolder();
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
  if (!CreateTemporaryFile(temp, kAsidePrefix, &aside, &error)) {
    ui.Log(L"The uninstaller stays in " + ownFolder + L" while it runs: no file can be made in " + temp);
    return run(request, ui);
  }
  if (!host.MoveFile(own, aside, &error)) {
    host.DeleteFile(aside);
    ui.Log(L"The uninstaller stays in " + ownFolder + L" while it runs: it cannot be moved to " + temp + L" (error " +
           ToWString(error) + L")");
    return run(request, ui);
  }
  ui.Log(L"Moved the running uninstaller " + own + L" to " + aside);
  request.packagePath = aside;
  const int exitCode = run(request, ui);
  if (Finished(exitCode)) {
    host.RemoveFileAtRestart(aside);
    return exitCode;
  }
  // The installation stays, and with it its uninstaller.
  if (host.MoveFile(aside, own, &error))
    ui.Log(L"Moved the uninstaller back to " + own);
  else
    ui.Log(L"The uninstaller could not be moved back to " + own + L" (error " + ToWString(error) + L"); it is " +
           aside);
  return exitCode;
}

}  // namespace zor
