#include "zorsetup/program/uninstaller_move.h"

#include <string>
#include <vector>

#include "common/sha256.h"
#include "common/wstr.h"
#include "engine/disk_writer.h"
#include "engine/paths.h"
#include "engine/replacing_file.h"
#include "platform/system.h"
#include "zorsetup/journal/file_digest.h"
#include "zorsetup/journal/install_journal.h"
#include "zorsetup/journal/uninstall_log.h"
#include "zorsetup/plan/plan.h"
#include "zorsetup/run/log_file.h"
#include "zorsetup/run/product_exclusion.h"
#include "zorsetup/run/product_identity.h"
#include "zorsetup/run/unfinished_run.h"
#include "zorsetup/run/uninstaller_removal.h"

namespace zor {

namespace {

const wchar_t kAsidePrefix[] = L"ZorUn";
// Full control for the system and administrators, reading for users.
const wchar_t kAdministratorsOnly[] = L"D:PAI(A;OICI;FA;;;SY)(A;OICI;FA;;;BA)(A;OICI;0x1200a9;;;BU)";
// The engine is about a megabyte; a file far beyond that is none of ours
// to hold in memory, and runs in place.
constexpr int64_t kLargestUninstaller = 64 << 20;

std::wstring WithoutTrailingSeparators(std::wstring path) {
  while (path.size() > 3 && (path.back() == L'\\' || path.back() == L'/')) path.pop_back();
  return path;
}

// The whole of the file at `path`; false with the system's error.
bool ReadWhole(const std::wstring& path, std::string* bytes, long* error) {
  std::unique_ptr<File> in =
      Sys().files().OpenFile(path, FileAccess::kRead, kShareRead, FileCreate::kOpenExisting, error);
  if (!in) return false;
  const int64_t size = in->Size();
  if (size < 0 || size > kLargestUninstaller) return *error = kErrInvalidFunction, false;
  bytes->assign(static_cast<size_t>(size), '\0');
  for (size_t done = 0; done < bytes->size();) {
    const int64_t got = in->Read(bytes->data() + done, bytes->size() - done);
    if (got <= 0) return *error = in->LastError() == kErrSuccess ? kErrIoDevice : in->LastError(), false;
    done += static_cast<size_t>(got);
  }
  // Grown since its size was asked: not the file that was measured.
  char more = 0;
  if (in->Read(&more, 1) != 0) return *error = kErrInvalidFunction, false;
  return true;
}

// The folder the uninstaller waits in, released when the run is over.
class WaitingRoom {
 public:
  ~WaitingRoom() { Leave(); }
  bool Make(const std::wstring& temp, long* error) {
    folder_ = CreateHeldTemporaryFolder(temp, kAsidePrefix, kAdministratorsOnly, &hold_, error);
    return !folder_.empty();
  }
  const std::wstring& Folder() const { return folder_; }
  // Lets the folder go; with `remove`, it goes too when it is empty.
  void Leave(bool remove = false) {
    if (hold_) Sys().heldFolders().ReleaseHeldFolder(hold_);
    hold_ = 0;
    if (remove && !folder_.empty()) Sys().files().RemoveFolder(WithoutTrailingSeparators(folder_));
  }

 private:
  std::wstring folder_;
  HeldFolders::FolderHold hold_ = 0;
};

// Writes `image` as the file `path`, whole or not at all.
bool WriteBack(const std::wstring& path, const std::string& image, long* error) {
  ReplacingFile out(path, kAsidePrefix);
  if (!out.Open(error)) return false;
  if (out.Get()->Write(image.data(), image.size()) != static_cast<int64_t>(image.size())) {
    *error = out.Get()->LastError() == kErrSuccess ? kErrDiskFull : out.Get()->LastError();
    return false;
  }
  return out.Commit(error);
}

// Puts the uninstaller that waited at `aside` back at `own` when it is
// still the file that left (`digest`); otherwise writes `image` there. The
// exit code of the run, or kZorCouldNotStart when the installation is left
// without its uninstaller.
int BringBack(const std::wstring& aside, const std::wstring& own, const std::string& image,
              const std::string& digest, int exitCode, ZorRunUi& ui) {
  FileSystem& files = Sys().files();
  long error = kErrSuccess;
  const bool unchanged = FileDigest(aside) == digest;
  if (unchanged) {
    if (files.MoveFile(aside, own, &error)) {
      ui.Log(L"Moved the uninstaller back to " + own);
      return exitCode;
    }
    ui.Log(L"The uninstaller could not be moved back to " + own + L" (error " + ToWString(error) +
           L"); it is written there again");
  } else {
    ui.Log(L"The uninstaller waiting in " + aside + L" is not the file that left " + own +
           L": it is not moved back, and the uninstaller is written there again");
    files.DeleteFile(aside);
  }
  if (WriteBack(own, image, &error)) {
    ui.Log(L"Wrote the uninstaller " + own + L" again");
    return exitCode;
  }
  const std::wstring text = L"The product stays installed, but its uninstaller " + own +
                            L" could not be put back (error " + ToWString(error) + L").";
  ui.Log(text);
  ui.Message(text);
  return kZorCouldNotStart;
}

int MoveAndRun(ZorRunRequest request, ZorRunUi& ui, const ZorRunFunction& run, const std::wstring& temp) {
  FileSystem& files = Sys().files();
  if (!request.switches.uninstall) return run(request, ui);

  const std::wstring own = request.enginePath;
  const std::wstring ownFolder = WithoutTrailingSeparators(FolderOf(own));
  if (!request.switches.folder) request.switches.folder = ownFolder;
  const bool inInstallFolder = !ownFolder.empty() && EqualsNoCase(WithoutTrailingSeparators(ownFolder),
                                                                  WithoutTrailingSeparators(*request.switches.folder));
  if (!inInstallFolder || temp.empty()) return run(request, ui);

  // What the uninstaller is, before it leaves the administrators' folder:
  // the file that comes back must be this one.
  std::string image;
  long error = kErrSuccess;
  if (!ReadWhole(own, &image, &error)) {
    ui.Log(L"The uninstaller stays in " + ownFolder + L" while it runs: it cannot be read (error " + ToWString(error) +
           L")");
    return run(request, ui);
  }
  const std::string digest = Sha256Hex(image);
  // The move is the removal's first change, so it goes through the
  // product's journal: a kill from here on leaves the next run what it
  // needs to move the file back (or, past the removal's commit, away).
  // Without a readable log the removal stops at once, and the journal
  // serves only this run.
  // Held from before the move to the end of the removal: a second
  // uninstaller or setup of the product would otherwise find the file gone
  // and its journal open.
  ProductExclusion exclusion;
  InstallJournal journal;
  UninstallLog log;
  std::wstring problem;
  if (LoadUninstallLog(FolderOf(own) + kUninstallLogName, &log, &problem)) {
    const std::wstring entryName = UninstallEntryName(log.company, log.product);
    // The move is a change: /LOG= is judged before it.
    std::vector<std::wstring> productFiles = LoggedProductFiles(log, FolderOf(own) + kUninstallLogName);
    productFiles.push_back(own);
    if (!CheckLogFile(request.switches, log.product, entryName, productFiles, ui)) return kZorCouldNotStart;
    if (!exclusion.Hold(log.productId, entryName, log.product, ui)) return kZorCouldNotStart;
    request.exclusive = true;
    std::wstring stateFolder;
    bool unfinished = false;
    if (!FinishUnfinishedRun(entryName, ui, &stateFolder, &unfinished) ||
        !OpenRunJournal(journal, stateFolder, entryName, ui))
      return kZorCouldNotStart;
    // What the run finished may have taken the log away with the product.
    if (unfinished && !files.FileExists(FolderOf(own) + kUninstallLogName)) return run(request, ui);
    request.journal = &journal;
  }
  WaitingRoom room;
  std::wstring aside;
  bool moved = false;
  if (!room.Make(temp, &error)) {
    ui.Log(L"The uninstaller stays in " + ownFolder + L" while it runs: no folder can be made in " + temp +
           L" (error " + ToWString(error) + L")");
  } else {
    aside = room.Folder() + FileNameOf(own);
    moved = journal.MoveAside(own, aside, digest, &error);
    if (moved) {
      ui.Log(L"Moved the running uninstaller " + own + L" to " + aside);
      request.packagePath = aside;
    } else {
      room.Leave(true);
      ui.Log(L"The uninstaller stays in " + ownFolder + L" while it runs: it cannot be moved to " + temp + L" (error " +
             ToWString(error) + L")");
    }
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
    // The removal committed the journal it was given; this one it was not.
    journal.Commit();
    // The running file first, then its folder, which is empty only then.
    files.DeleteAtRestart(aside);
    files.DeleteAtRestart(WithoutTrailingSeparators(room.Folder()));
    return exitCode;
  }
  // The installation stays, and with it its uninstaller. The run's
  // journal, which knew of the move, may have put it back already;
  // otherwise it is undone here, and a file that is not the one that left
  // is not brought back.
  if (!journal.Finished())
    for (const std::wstring& line : journal.Rollback()) ui.Log(line);
  int outcome = exitCode;
  if (!files.FileExists(aside) && files.FileExists(own))
    ui.Log(L"The uninstaller is back in " + own);
  else
    outcome = BringBack(aside, own, image, digest, exitCode, ui);
  room.Leave(true);
  return outcome;
}

}  // namespace

int RunUninstallerOrSetup(ZorRunRequest request, ZorRunUi& ui, const ZorRunFunction& run) {
  // The system's folders asked once for the moves, the run and the steps
  // after it, rather than at every place they hold.
  DiskWriter::SystemFolderCache folders;
  const std::wstring temp = Sys().paths().TempFolder();
  const int exitCode = MoveAndRun(std::move(request), ui, run, temp);
  // The uninstallers earlier uninstalls moved here, now that their
  // processes are gone: in folders of their own, and (by earlier versions)
  // loose. Swept after the run: its first step gives back the one an
  // uninstall killed part-way had moved here.
  if (!temp.empty()) {
    SweepTemporaries(temp, kAsidePrefix, true);
    SweepTemporaries(temp, kAsidePrefix);
  }
  return exitCode;
}

}  // namespace zor
