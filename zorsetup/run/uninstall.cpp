#include "zorsetup/run/uninstall.h"

#include <exception>
#include <set>

#include "common/wstr.h"
#include "engine/disk_writer.h"
#include "engine/paths.h"
#include "engine/system_error.h"
#include "platform/absolute_path.h"
#include "zorsetup/journal/install_journal.h"
#include "zorsetup/journal/registry_key_removal.h"
#include "zorsetup/journal/uninstall_log.h"
#include "zorsetup/plan/plan.h"
#include "zorsetup/run/change_reason.h"
#include "zorsetup/run/environment_notice.h"
#include "zorsetup/run/log_file.h"
#include "zorsetup/run/log_trust.h"
#include "zorsetup/run/product_exclusion.h"
#include "zorsetup/run/product_identity.h"
#include "zorsetup/run/roll_back.h"
#include "zorsetup/run/step_programs.h"
#include "zorsetup/run/unfinished_run.h"
#include "zorsetup/run/uninstaller_removal.h"

namespace zor {

namespace {

// A file another program holds open without letting it be renamed; any
// other refusal (rights, a damaged disk) would not pass at a restart either.
bool InUse(long error) { return error == kErrSharingViolation || error == kErrLockViolation; }

// How many files' removals are written ahead to the journal at once.
constexpr size_t kRemovalsReservedAtOnce = 128;

class Removal {
 public:
  Removal(const ZorRunRequest& request, ZorRunUi& ui)
      : request_(request), ui_(ui), self_(request.enginePath.empty() ? request.packagePath : request.enginePath) {}
  int Run();

 private:
  // The journaled pass over the records, last first; false on a failure or
  // a cancel.
  bool RemoveRecords();
  bool RemoveOne(const UninstallRecord& r);
  // What the removal still does once committed, written ahead for a run
  // killed after its commit.
  bool NoteAfterCommit();
  void RemoveLog();
  // After the commit: files in use, empty folders, keys.
  bool ScheduleInUse();
  void RemoveFolders();
  // `path` stays because `link` is on its way or in its place: the link and
  // what it names are left, logged, and named once in the user's message.
  void LeaveAtLink(const std::wstring& path, const std::wstring& link);
  void RemoveKeys();
  int RollBack();
  std::wstring Shown(const std::wstring& path) { return Sys().paths().ShownPath(path); }

  const ZorRunRequest& request_;
  ZorRunUi& ui_;
  const std::wstring self_;  // the running uninstaller: the program removes it
  const std::wstring logPath_ = FolderOf(self_) + kUninstallLogName;
  ProductExclusion exclusion_;  // held from the log's first reading to the end of the removal
  UninstallLog log_;
  InstallJournal ownJournal_;
  InstallJournal& journal_ = request_.journal ? *request_.journal : ownJournal_;
  std::vector<std::wstring> inUse_, folders_;
  std::vector<const UninstallRecord*> keys_;
  std::set<std::wstring> atRestart_;  // by NameKey
  std::vector<std::wstring> keptNotes_;
  // Folders kept for the user (by NameKey), and links left.
  std::set<std::wstring> kept_, links_;
  bool cancelled_ = false;
  bool restart_ = false;  // an uninstall program ended with one of its restart codes
  std::wstring failure_;
  bool environmentChanged_ = false;  // told to the running programs once committed
};

int Removal::Run() {
  const std::wstring& logPath = logPath_;
  std::wstring problem;
  auto cannot = [&](LogCheck check) {
    std::wstring text = check == LogCheck::kRefused
                            ? L"The uninstall log " + Shown(logPath) + L" is refused (" + problem +
                                  L"), so the uninstaller does not follow it. Nothing was removed."
                            : L"The uninstall log " + Shown(logPath) + L" cannot be read (" + problem +
                                  L"), so the uninstaller does not know what to remove. Nothing was removed.";
    ui_.Log(text);
    ui_.Message(text);
    return kZorCouldNotStart;
  };
  // A run the setup finished first took the product away with its log.
  auto nothingLeft = [&](const std::wstring& product) {
    std::wstring text = product + L" is no longer installed: the run the setup finished first left nothing to remove.";
    ui_.Log(text);
    ui_.Message(text);
    return kZorDone;
  };
  // The log's product line names the state folder, whose unfinished run is
  // finished before the log is judged: a removal killed part-way has taken
  // values of the entry that vouches for the log, and puts them back.
  if (!LoadUninstallLog(logPath, &log_, &problem)) {
    // Gone with the rest of the product by a removal killed after its
    // commit: its journal names the log, and finishing it is all there is
    // left to do.
    const std::wstring killed = request_.journal ? std::wstring() : InstallJournal::ProductOfJournalRemoving(logPath);
    if (killed.empty()) return cannot(LogCheck::kUnreadable);
    // The entry may be gone with the rest; its name alone is held then.
    std::optional<InstalledProduct> entry = ReadUninstallEntry(kHkeyLocalMachine, UninstallEntryKey(L"", killed));
    const std::wstring id = entry && entry->productId ? *entry->productId : std::wstring();
    if (!request_.exclusive && !exclusion_.Hold(id, killed, killed, ui_)) return kZorCouldNotStart;
    std::wstring stateFolder;
    bool unfinished = false;
    if (!FinishUnfinishedRun(killed, ui_, &stateFolder, &unfinished)) return cannot(LogCheck::kUnreadable);
    return nothingLeft(killed);
  }
  // The program that moved the uninstaller aside opened the journal
  // before it did, and finished any unfinished run then.
  std::wstring stateFolder;
  const std::wstring entryName = UninstallEntryName(log_.company, log_.product);
  if (!request_.exclusive && !exclusion_.Hold(log_.productId, entryName, log_.product, ui_)) return kZorCouldNotStart;
  if (!request_.journal) {
    bool unfinished = false;
    if (!FinishUnfinishedRun(entryName, ui_, &stateFolder, &unfinished)) return kZorCouldNotStart;
    // The run it finished may have changed what is installed.
    if (unfinished && !Sys().files().FileExists(logPath)) return nothingLeft(log_.product);
  }
  CheckedLog checked;
  LogCheck check = LoadCheckedLog(logPath, L"", FolderOf(self_), &checked, &problem);
  if (check != LogCheck::kUsable) return cannot(check);
  // The entry that vouched for the log must be this product's too: its id
  // and the log's are compared (the log checked, so it counts as this
  // product's where only the log has one).
  if (std::optional<InstalledProduct> entry =
          ReadUninstallEntry(kHkeyLocalMachine, UninstallEntryKey(checked.log.company, checked.log.product)))
    if (std::optional<std::wstring> other =
            OtherProductsEntry(checked.log.productId, entryName, *entry, [] { return true; })) {
      ui_.Log(*other);
      ui_.Message(*other);
      return kZorCouldNotStart;
    }
  // Judged by the whole log as it reads, not only the records it may follow:
  // a file it names is no place for the log either way.
  std::vector<std::wstring> productFiles = LoggedProductFiles(log_, logPath);
  productFiles.push_back(self_);
  if (!CheckLogFile(request_.switches, checked.log.product, entryName, productFiles, ui_)) return kZorCouldNotStart;
  if (!request_.journal && !OpenRunJournal(journal_, stateFolder, entryName, ui_)) return kZorCouldNotStart;
  log_ = std::move(checked.log);
  for (const std::wstring& note : checked.notes) ui_.Log(note);
  if (checked.notes.size() > 1)
    keptNotes_.push_back(
        L"Some of what its uninstall log lists is left in place: nothing vouches that the log is "
        L"the one the installation wrote. The setup's log names each.");
  std::wstring product = log_.product + (log_.version.empty() ? L"" : L" " + log_.version);
  if (!request_.switches.silent && !request_.confirmed &&
      !ui_.Ask(L"Remove " + product + L" and all of its parts from this computer?")) {
    ui_.Log(L"not removed: the user said no");
    return kZorCancelledBeforeChange;
  }
  if (ui_.Cancelled()) {
    ui_.Log(L"cancelled before anything was changed");
    return kZorCancelledBeforeChange;
  }
  ui_.Log(L"removing " + product);
  bool removed = false;
  try {
    removed = RemoveRecords() && ScheduleInUse() && NoteAfterCommit();
  } catch (const std::exception& e) {
    failure_ = L"the removal stopped: " + FromUtf8(e.what());
  }
  if (!removed) return RollBack();
  for (const std::wstring& line : journal_.Commit()) ui_.Log(line);
  RemoveLog();
  RemoveFolders();
  RemoveKeys();
  journal_.Close();
  if (environmentChanged_) TellEnvironmentChanged(ui_);
  ui_.Progress(log_.records.size(), log_.records.size());

  std::wstring text = product + L" was removed.";
  for (const std::wstring& note : keptNotes_) text += L"\n" + note;
  if (!inUse_.empty()) text += L"\nSome of its files are in use; they are removed when Windows restarts.";
  if (restart_) text += L"\nWindows must restart to finish the removal.";
  ui_.Log(product + L" was removed");
  ui_.Message(text);
  return inUse_.empty() && !restart_ ? kZorDone : kZorRestartNeeded;
}

bool Removal::RemoveRecords() {
  using K = UninstallRecord::Kind;
  uint64_t total = log_.records.size(), done = 0;
  for (auto it = log_.records.rbegin(); it != log_.records.rend(); ++it) {
    if (ui_.Cancelled()) return cancelled_ = true, false;
    if (done % kRemovalsReservedAtOnce == 0) {
      // The next plain removals' records go ahead together: the disk is
      // waited for once for them all rather than once for each.
      std::vector<std::wstring> next;
      for (auto at = it; at != log_.records.rend() && at - it < static_cast<std::ptrdiff_t>(kRemovalsReservedAtOnce);
           ++at)
        if ((at->kind == K::kFile || at->kind == K::kReplacedFile || at->kind == K::kLink ||
             at->kind == K::kReplacedLink) &&
            at->kept.empty() && NameKey(at->path) != NameKey(self_) && NameKey(at->path) != NameKey(logPath_))
          next.push_back(at->path);
      long e = kErrSuccess;
      if (!journal_.ReserveRemovals(next, &e)) {
        failure_ = L"could not write the journal of the removal: " + SystemErrorText(e);
        return false;
      }
    }
    if (!RemoveOne(*it)) return false;
    ui_.Progress(++done, total);
  }
  return true;
}

bool Removal::RemoveOne(const UninstallRecord& r) {
  using K = UninstallRecord::Kind;
  long e = kErrSuccess;
  std::wstring value = r.key + L" \"" + r.name + L"\"";
  switch (r.kind) {
    case K::kFile:
    case K::kReplacedFile:
    case K::kLink:
    case K::kReplacedLink:
      if (NameKey(r.path) == NameKey(self_)) {
        ui_.Log(L"left for the uninstaller itself to remove: " + Shown(r.path));
        return true;
      }
      // The log goes once the removal has committed: until then a run
      // killed part-way leaves the next uninstaller its list.
      if (NameKey(r.path) == NameKey(logPath_)) return true;
      if (!r.kept.empty() && Sys().files().FileExists(r.kept)) {
        if (journal_.RestoreFile(r.path, r.kept, &e)) {
          ui_.Log(L"gave back what was at " + Shown(r.path) + L" before the installation");
          return true;
        }
        if (!InUse(e)) {
          failure_ =
              L"could not give back what was at " + Shown(r.path) + L" before the installation: " + SystemErrorText(e);
          return false;
        }
        ui_.Log(L"what was at " + Shown(r.path) + L" before the installation stays kept as " + Shown(r.kept) +
                L": the file there is in use");
        inUse_.push_back(r.path);
        return true;
      }
      if (!r.kept.empty())
        ui_.Log(L"what was at " + Shown(r.path) + L" before the installation cannot be given back: its kept copy " +
                Shown(r.kept) + L" is gone");
      if (journal_.RemoveFile(r.path, &e)) {
        ui_.Log(L"removed " + Shown(r.path));
        return true;
      }
      if (e == kErrFileNotFound) {
        ui_.Log(L"already gone: " + Shown(r.path));
        return true;
      }
      if (InUse(e)) {
        inUse_.push_back(r.path);
        return true;
      }
      if (e == kErrReparsePoint) {
        const std::wstring link = LinkOnTheWay(r.path);
        LeaveAtLink(r.path, link.empty() ? r.path : link);
        return true;
      }
      failure_ = L"could not remove " + Shown(r.path) + L": " + SystemErrorText(e);
      return false;
    case K::kValue:
      if (journal_.RemoveRegistryValue(r.root, r.key, r.name, &e)) {
        ui_.Log(L"removed the registry value " + value);
        return true;
      }
      failure_ = L"could not remove the registry value " + value + L": " + SystemErrorText(e);
      return false;
    case K::kReplacedValue:
    case K::kRemovedValue:
      // The value the installation replaced or removed comes back as it was.
      if (journal_.SetRegistryValue(r.root, r.key, r.name, r.type, r.data, &e)) {
        ui_.Log(L"restored the registry value " + value);
        return true;
      }
      failure_ = L"could not restore the registry value " + value + L": " + SystemErrorText(e);
      return false;
    case K::kListEntry: {
      // Out of the list as it is now: entries others added since stay.
      const std::wstring variable = EnvironmentVariableText(r.root, r.name);
      if (journal_.RemoveListEntry(r.root, r.key, r.name, r.text, r.front, r.made, &e)) {
        ui_.Log(L"took " + r.text + L" out of the environment variable " + variable);
        environmentChanged_ = true;
        return true;
      }
      failure_ =
          L"could not take " + r.text + L" out of the environment variable " + variable + L": " + SystemErrorText(e);
      return false;
    }
    case K::kVariable: {
      const std::wstring variable = EnvironmentVariableText(r.root, r.name);
      bool restored = false;
      if (!journal_.RestoreVariable(r.root, r.key, r.name, r.text, !r.made, r.type, r.data, &restored, &e)) {
        failure_ = L"could not restore the environment variable " + variable + L": " + SystemErrorText(e);
        return false;
      }
      if (restored)
        ui_.Log((r.made ? L"removed the environment variable " : L"restored the environment variable ") + variable);
      else
        ui_.Log(L"left the environment variable " + variable +
                L" as it is: it no longer holds what the installation set");
      environmentChanged_ = environmentChanged_ || restored;
      return true;
    }
    case K::kFolder:
      folders_.push_back(r.path);
      return true;
    case K::kKey:
      keys_.push_back(&r);
      return true;
    case K::kLibrary: {
      // Last in the log, so first here: while its file is still there.
      if (!Sys().files().FileExists(r.path)) {
        ui_.Log(L"could not unregister the library " + Shown(r.path) + L": it is gone");
        return true;
      }
      // Loaded into this elevated process: only the file the installation
      // placed. Another one is never loaded; the removal goes on without it.
      std::wstring problem = UnsafeFileProblem(r.path, r.digest);
      if (r.digest.empty() || !problem.empty()) {
        ui_.Log(L"did not unregister the library " + Shown(r.path) + L": " +
                (problem.empty() ? Shown(r.path) + L" has no digest in the log" : problem));
        return true;
      }
      if (!journal_.UnregisterLibrary(r.path, &problem)) {
        failure_ = L"could not unregister the library " + Shown(r.path) + L": " + problem;
        return false;
      }
      ui_.Log(L"unregistered the library " + Shown(r.path));
      return true;
    }
    case K::kUninstallProgram: {
      StepCommand command = r.command;
      command.file = r.path;
      // In the install folder, where the uninstaller and its log lie.
      std::wstring folder = FolderOf(self_);
      while (folder.size() > 3 && (folder.back() == L'\\' || folder.back() == L'/')) folder.pop_back();
      ProgramOutcome outcome = RunProgramStep(journal_, FileNameOf(r.path), command,
                                              ProgramCommandLine(r.path, command.arguments), folder, r.digest, ui_);
      if (!outcome.ok) {
        failure_ = outcome.failure;
        return false;
      }
      restart_ = restart_ || outcome.restart;
      return true;
    }
  }
  return true;
}

// Scheduled only once every other removal has succeeded: a removal that
// is rolled back must not lose its files at the next restart.
bool Removal::ScheduleInUse() {
  for (const std::wstring& path : inUse_) {
    if (!Sys().files().DeleteAtRestart(path)) {
      failure_ = L"" + Shown(path) +
                 L" is in use and cannot be removed now or at the next restart; close the "
                 L"program that uses it and run the uninstaller again";
      return false;
    }
    atRestart_.insert(NameKey(path));
    ui_.Log(L"in use, removed when Windows restarts: " + Shown(path));
  }
  return true;
}

bool Removal::NoteAfterCommit() {
  std::vector<JournalNote> notes;
  JournalNote log;
  log.kind = JournalNote::Kind::kDeleteFile;
  log.path = logPath_;
  notes.push_back(log);
  for (const std::wstring& folder : folders_) {
    JournalNote note;
    note.kind = JournalNote::Kind::kRemoveFolder;
    note.path = folder;
    notes.push_back(note);
  }
  for (const UninstallRecord* key : keys_) {
    JournalNote note;
    note.kind = JournalNote::Kind::kRemoveKey;
    note.root = key->root;
    note.key = key->key;
    notes.push_back(note);
  }
  long e = kErrSuccess;
  for (const JournalNote& note : notes)
    if (!journal_.NoteAfterCommit(note, &e)) {
      failure_ = L"could not write the journal of the removal: " + SystemErrorText(e);
      return false;
    }
  return true;
}

void Removal::RemoveLog() {
  if (!Sys().files().FileExists(logPath_)) return;
  DiskWriter writer;
  const long e = writer.DeleteFile(logPath_);
  if (e == kErrSuccess)
    ui_.Log(L"removed " + Shown(logPath_));
  else if (e == kErrReparsePoint)
    LeaveAtLink(logPath_, writer.Link());
  else
    ui_.Log(L"could not remove " + Shown(logPath_));
}

void Removal::RemoveFolders() {
  FileSystem& sysFiles = Sys().files();
  // What stays in a folder for a reason of ours: the running uninstaller
  // and the folders that hold only it, and folders kept for the user.
  std::set<std::wstring> forSelf{NameKey(self_)};
  std::set<std::wstring>& kept = kept_;
  for (const std::wstring& folder : folders_) {
    if (!sysFiles.DirectoryExists(folder)) continue;
    DiskWriter writer;
    const long e = writer.RemoveFolder(folder);
    if (e == kErrSuccess) {
      ui_.Log(L"removed the folder " + Shown(folder));
      continue;
    }
    if (e == kErrReparsePoint) {
      LeaveAtLink(folder, writer.Link());
      continue;
    }
    std::vector<DirEntry> entries;
    sysFiles.ListDirectory(folder, &entries);
    std::wstring added;
    bool holdsSelf = false, holdsKept = false;
    for (const DirEntry& entry : entries) {
      std::wstring key = NameKey(WithSeparator(folder) + entry.name);
      if (atRestart_.count(key)) continue;
      if (forSelf.count(key))
        holdsSelf = true;
      else if (kept.count(key))
        holdsKept = true;
      else
        added += (added.empty() ? L"" : L", ") + entry.name;
    }
    std::wstring key = NameKey(folder);
    if (!added.empty()) {
      kept.insert(key);
      ui_.Log(L"kept the folder " + Shown(folder) + L": it holds what the installation did not put there: " + added);
      keptNotes_.push_back(L"The folder " + Shown(folder) + L" is kept: it holds files you added (" + added + L").");
    } else if (holdsKept) {
      kept.insert(key);
      ui_.Log(L"kept the folder " + Shown(folder) + L": a folder in it is kept");
    } else if (holdsSelf) {
      forSelf.insert(key);
      if (request_.leftForUninstaller) request_.leftForUninstaller->push_back(folder);
      ui_.Log(L"left for the uninstaller itself to remove once it has ended: " + Shown(folder));
    } else if (sysFiles.DeleteAtRestart(folder)) {
      // Only files in use are left in it: it goes after them.
      atRestart_.insert(key);
      ui_.Log(L"removed when Windows restarts, after the files in it: " + Shown(folder));
    } else {
      ui_.Log(L"could not remove the folder " + Shown(folder));
    }
  }
}

void Removal::LeaveAtLink(const std::wstring& path, const std::wstring& link) {
  ui_.Log(L"left " + Shown(path) + L": " + LinkText(link) + L", and the uninstaller removes nothing through one");
  // The folder that holds the link keeps it, so that folder stays too.
  kept_.insert(NameKey(link));
  if (links_.insert(NameKey(link)).second)
    keptNotes_.push_back(L"The link " + Shown(link) +
                         L" and what it leads to are left: the uninstaller removes nothing through a symbolic link, "
                         L"junction or mount point.");
}

void Removal::RemoveKeys() {
  for (const UninstallRecord* r : keys_) {
    KeyRemoval removal = RemoveKeyIfEmpty(r->root, r->key);
    if (removal.outcome == KeyRemoval::Outcome::kRemoved)
      ui_.Log(L"removed the registry key " + r->key);
    else if (removal.outcome != KeyRemoval::Outcome::kGone)
      ui_.Log(L"kept the registry key " + r->key + L": " + removal.reason);
  }
}

int Removal::RollBack() {
  return RollBackAndReport(journal_, ui_, {cancelled_, failure_}, L"removal",
                           L"Everything it had removed is back in place.");
}

}  // namespace

int RunUninstall(const ZorRunRequest& request, ZorRunUi& ui) {
  DiskWriter::SystemFolderCache folders;
  Removal removal(request, ui);
  const int exitCode = removal.Run();
  return request.afterRemoval && RemovalFinished(exitCode) ? request.afterRemoval(exitCode, ui) : exitCode;
}

}  // namespace zor
