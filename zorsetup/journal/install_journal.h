// The undo journal of an installation: every change to the machine goes
// through it and is recorded before it is made, so a failure or a cancel
// at any point puts the machine back as it was.
//
// Files are written beside their place ("~zi<hex>.tmp") and renamed in only
// when whole; a file, link or registry value the installation replaces or
// removes is kept (a file renamed aside to "~zk<hex>.tmp" in its own folder,
// a value by its old type and bytes) until Commit, which lets the kept
// copies go; Rollback undoes everything, last change first, and says what
// it undid. An operation that fails undoes what it had done itself before
// it returns, so the journal never holds half a change.
//
// Opened on the product's state folder (state_folder.h), the journal is
// durable: each change is written ahead to the journal file there and
// flushed before it is made (journal_file.h), so a run that is killed is
// finished by the next run of the engine for the product, which calls
// RecoverUnfinishedRun before anything else: a run that had committed is
// carried forward, any other rolled back. Undoing a change looks at the
// machine rather than trusting how far the run got, so undoing the change
// the kill interrupted, or undoing twice after a second kill, comes out
// the same. A file that was at a target before the product placed its own
// (the user's file, a system file, a shortcut of the same name) is moved
// into the state folder and kept there after Commit: uninstalling gives it
// back, and the product never takes for its own a file it did not make.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/system.h"

namespace zor {

struct JournalChange {
  enum class Kind {
    kFolderCreated,
    kFilePlaced,     // a file (or, with `link`, a shortcut) written into its place
    kFileRemoved,    // kept aside until Commit
    kFolderRemoved,  // an empty folder taken away; undone by making it again
    kRegistryKeyCreated,
    kRegistryValueSet,
    kRegistryValueRemoved,
    kTemporary,     // a file being written beside its place (read from older journals: a
                    // placement's own record names its temporary now)
    kFileRestored,  // a kept copy (`keptAside`) put back at `path`
    // Environment variables (the value `valueName` of `key`): an entry the
    // product added to a ';'-list, or took out of it at uninstall, and a
    // plain variable it set (`newType`, `newData`; the old ones as a
    // value's). Undoing an entry takes it out of, or puts it back into, the
    // list as it is then, so what others added meanwhile stays.
    kListEntryAdded,
    kListEntryRemoved,
    kVariableSet,
    // A library step: the library at `path` registered (its
    // DllRegisterServer called), undone by unregistering it; or
    // unregistered at an uninstall, undone by registering it again.
    kLibraryRegistered,
    kLibraryUnregistered,
    // A program step: the program at `path` started. What a program does
    // is its own and cannot be undone; the record says, to whoever finishes
    // the run, that it ran.
    kProgramRun,
  };
  Kind kind = Kind::kTemporary;
  std::wstring path;  // file, link or folder
  bool link = false;
  // What was there before, kept until Commit: a file's copy aside, or a
  // registry value's type and bytes.
  bool replaced = false;
  std::wstring keptAside;
  uint32_t root = 0;
  std::wstring key;
  std::wstring valueName;
  uint32_t oldType = 0;
  std::vector<uint8_t> oldData;
  // A list entry: the entry, where it goes, and (in `replaced`) whether
  // the list was there before; `oldType` is the list's type.
  std::wstring entry;
  bool front = false;
  // A variable set: what it was set to.
  uint32_t newType = 0;
  std::vector<uint8_t> newData;
  // A placement: the file written beside its place, renamed in.
  std::wstring temp;
  // The kept copy stays once committed: what was at a target before the
  // product (in the state folder), or a file moved for someone else.
  bool keep = false;
  // A file moved for someone else: the digest of its content as it left
  // (file_digest.h), so undoing the move, in this run or the next, brings
  // back only that file and not one put in its place meanwhile.
  std::string digest;
};

// What a run still removes once it has committed, which the run does
// itself; written ahead so that the next run finishes it for a run killed
// after its commit.
struct JournalNote {
  enum class Kind { kRemoveFolder, kRemoveKey, kDeleteFile };
  Kind kind = Kind::kDeleteFile;
  std::wstring path;
  uint32_t root = 0;
  std::wstring key;
};

class InstallJournal {
 public:
  InstallJournal() = default;
  // An installation that ends without Commit is undone: whatever path
  // left it (an exception, a forgotten call), half an installation is
  // never the outcome.
  ~InstallJournal();
  InstallJournal(const InstallJournal&) = delete;
  InstallJournal& operator=(const InstallJournal&) = delete;

  // Makes the journal durable in `stateFolder` (made here when missing) for
  // the product whose entry is named `product`. False with the system's
  // error when the folder or the journal file cannot be made, or when an
  // unfinished journal is still there (kErrAlreadyExists: recover first).
  bool Open(const std::wstring& stateFolder, const std::wstring& product, long* error = nullptr);
  // Files the product placed itself before this run (the installed
  // version's): the old copy of one of them that a placement replaces goes
  // at Commit. Every other file a durable journal replaces is kept in the
  // state folder.
  void SetProductFiles(std::function<bool(const std::wstring& path)> isProducts) {
    isProducts_ = std::move(isProducts);
  }

  // Each operation returns false, with the system's error in `error`, when
  // its change could not be made; nothing of that change is then left.

  // Creates `path` and every missing folder above it, top down.
  bool CreateFolder(const std::wstring& path, long* error = nullptr);
  // Writes a file through `write` (false: the content could not be had or
  // written, with its reason in the error) and puts it at `target`, whose
  // folder must exist; a file there is kept aside.
  using Writer = std::function<bool(File& file, long* error)>;
  bool PlaceFile(const std::wstring& target, const Writer& write, long* error = nullptr);
  // Saves `link` at its path the same way.
  bool PlaceShortcut(const ShellLink& link, long* error = nullptr);
  // Write ahead, all in one flush, the placements of the files `targets`
  // (PlaceFile) or the removals of the files `paths` (RemoveFile without
  // `asideIn`) that come next, so that each of them then writes nothing
  // more while its place is as it was when reserved; the disk is waited
  // for once for many files rather than once for each. Reservations hold
  // until any other record is written (a change made meanwhile must be
  // undone after them); an operation that finds none records itself.
  // False with the system's error when the records could not be written:
  // nothing is reserved then, and nothing was changed.
  bool ReservePlacements(const std::vector<std::wstring>& targets, long* error = nullptr);
  bool ReserveRemovals(const std::vector<std::wstring>& paths, long* error = nullptr);

  // Takes a file away (an upgrade's file the new version no longer has).
  // Its copy is kept in `asideIn` (its own folder when empty), which must be
  // on the same volume: a folder that is to go as well keeps no copies.
  bool RemoveFile(const std::wstring& path, long* error = nullptr, const std::wstring& asideIn = std::wstring());
  // Takes an empty folder away (where a new version puts a file instead).
  bool RemoveEmptyFolder(const std::wstring& path, long* error = nullptr);
  // Writes a value, creating its key and the missing keys above it.
  bool SetRegistryValue(uint32_t root, const std::wstring& key, const std::wstring& name, uint32_t type,
                        const std::vector<uint8_t>& data, long* error = nullptr);
  // Removes a value; one that is not there is no change and no failure.
  bool RemoveRegistryValue(uint32_t root, const std::wstring& key, const std::wstring& name, long* error = nullptr);
  // Adds `entry` to the ';'-list variable `name` (environment_list.h) of
  // `key`, at its front or its end, keeping the value's type (a new list is
  // REG_EXPAND_SZ, as Windows keeps PATH). A list that holds the entry
  // already is no change: `added` says false, and the entry is not the
  // product's. A value of another type than a string is refused
  // (kErrInvalidData).
  bool AddListEntry(uint32_t root, const std::wstring& key, const std::wstring& name, const std::wstring& entry,
                    bool front, bool* added, long* error = nullptr);
  // Takes `entry` out of the list as it is now (a list without it is no
  // change), removing the value when nothing is left of a list `made` by
  // the product.
  bool RemoveListEntry(uint32_t root, const std::wstring& key, const std::wstring& name, const std::wstring& entry,
                       bool front, bool made, long* error = nullptr);
  // Sets the variable `name` to `text`, keeping the value's type; a new
  // one is REG_EXPAND_SZ when the text names another variable (%...%), else
  // REG_SZ. A variable that holds the text already is no change (`set`
  // false). Undoing it gives the old value back only while the variable
  // still holds the product's.
  bool SetVariable(uint32_t root, const std::wstring& key, const std::wstring& name, const std::wstring& text,
                   bool* set, long* error = nullptr);
  // Gives the variable `name` its value from before the product (`had`:
  // `oldType` and `oldData`; else it goes), but only while it holds the
  // product's `ours`: a value someone set since is theirs and stays.
  // `restored` says whether it did.
  bool RestoreVariable(uint32_t root, const std::wstring& key, const std::wstring& name, const std::wstring& ours,
                       bool had, uint32_t oldType, const std::vector<uint8_t>& oldData, bool* restored,
                       long* error = nullptr);
  // Gives back what was at `path` before the product: the file there now
  // goes aside (as RemoveFile) and the kept copy `kept` takes its place.
  bool RestoreFile(const std::wstring& path, const std::wstring& kept, long* error = nullptr);
  // Moves `path`, whose content has the digest `digest` (file_digest.h), to
  // `movedTo` for someone else (the uninstaller moving itself out of the
  // folder it removes): undoing moves it back, but only when the file
  // waiting at `movedTo` still has that digest; otherwise it stays there
  // for its mover. Once committed it is its mover's, and the next run
  // deletes it for a run killed after its commit.
  bool MoveAside(const std::wstring& path, const std::wstring& movedTo, const std::string& digest,
                 long* error = nullptr);
  // A library step's registration (DllRegisterServer) or its taking back
  // (DllUnregisterServer) of the library at `path`, written ahead so that
  // undoing, in this run or the next, does the other. False with what went
  // wrong in `problem`. An entry that ran and failed may have done part of
  // its work: its change stays, so a rollback takes that part back too.
  bool RegisterLibrary(const std::wstring& path, std::wstring* problem);
  bool UnregisterLibrary(const std::wstring& path, std::wstring* problem);
  // Written ahead of starting the program at `path`: a program's effects
  // are its own and are not undone, but the run's account of what it did
  // names it.
  bool NoteProgram(const std::wstring& path, long* error = nullptr);
  // Written ahead of the commit; the next run acts on it only for a run
  // killed after its commit.
  bool NoteAfterCommit(const JournalNote& note, long* error = nullptr);

  // Committed or rolled back.
  bool Finished() const { return finished_; }

  // Every change made so far, in order.
  const std::vector<JournalChange>& Changes() const { return changes_; }

  // Keeps every change and lets the kept copies go, but for those kept for
  // good. Returns a line for each kept copy that could not be removed (it
  // stays as its "~zk" file).
  std::vector<std::wstring> Commit();
  // Undoes every change, last first: a line for each change undone, and
  // for each that could not be, with the reason. Closes a durable journal.
  std::vector<std::wstring> Rollback();
  // Ends a committed journal once the run's own last steps are done: the
  // journal file goes, and the state folder with it when nothing is kept
  // there. The destructor does it too.
  void Close();

  // The next run's first step for its product: finishes the run a kill
  // left in `stateFolder`, forward when it had committed, else back.
  struct Recovery {
    bool found = false;    // there was a journal
    bool forward = false;  // it had committed
    bool ok = true;        // false: the journal is left as it was (a line says why)
    std::vector<std::wstring> lines;
  };
  static Recovery RecoverUnfinishedRun(const std::wstring& stateFolder);
  // The product (entry name) of the unfinished, committed journal that
  // removes `path` after its commit: an uninstall killed once it had taken
  // its log away, which its uninstaller can find only so. Empty for none.
  static std::wstring ProductOfJournalRemoving(const std::wstring& path);

 private:
  // Writes `record` to a durable journal and flushes it; false with the
  // system's error when it could not be, and the change is then not made.
  bool Ahead(const std::string& record, long* error);
  // A name in `folder` that names nothing yet: prefix, number, suffix.
  std::wstring FreeName(const std::wstring& folder, const std::wstring& prefix, const std::wstring& suffix);
  // A placement of a file at `target`: its temporary's name, and where what
  // is there now goes.
  // `there`: what the target is now.
  JournalChange NewPlacement(const std::wstring& target, bool link, EntryKind there);
  // Writes `changes` ahead in one flush and keeps them for their operations.
  bool Reserve(const std::vector<JournalChange>& changes, long* error);
  // The reservation of `kind` for `path`, taken out of the reserved ones.
  bool TakeReserved(const std::wstring& path, JournalChange::Kind kind, JournalChange* change);
  // Where what is at `target` goes when a placement replaces it.
  void KeepAside(const std::wstring& target, JournalChange* placed);
  // Deletes the kept copies not kept for good (Commit, and carrying a
  // committed run forward).
  void LetKeptCopiesGo(std::vector<std::wstring>* lines);
  bool Place(const std::wstring& target, bool link,
             const std::function<bool(std::unique_ptr<File>& temp, const std::wstring& tempPath, long* error)>& produce,
             long* error);
  // Undoes the changes from `mark` on, last first, and forgets them.
  void UndoFrom(size_t mark, std::vector<std::wstring>* lines);
  void Undo(const JournalChange& change, std::vector<std::wstring>* lines);
  void UndoKeyCreated(const JournalChange& change, std::vector<std::wstring>* lines);
  void UndoEnvironment(const JournalChange& change, std::vector<std::wstring>* lines);
  // Records and makes every level of `key` that is missing, top first;
  // false (everything from `mark` on undone) when one cannot be.
  bool MakeKeyLevels(uint32_t root, const std::wstring& key, size_t mark, long* error);
  // Records the environment change `c` ahead (its key's missing levels made
  // first), then writes its value `c.valueName` as `text` of `type`;
  // everything from before it is undone when a step fails.
  bool WriteRecorded(const JournalChange& c, uint32_t type, const std::wstring& text, long* error);
  bool CallLibrary(const std::wstring& path, bool registering, std::wstring* problem);

  std::vector<JournalChange> changes_;
  bool finished_ = false;
  bool committed_ = false;  // Commit ran: a second one does nothing
  std::wstring stateFolder_, journalPath_;
  std::unique_ptr<File> journal_;
  uintptr_t hold_ = 0;
  std::function<bool(const std::wstring&)> isProducts_;
  std::vector<std::wstring> placedHere_;            // by NameKey
  std::map<std::wstring, JournalChange> reserved_;  // by NameKey of the path
  uint32_t nextName_ = 0;
};

}  // namespace zor
