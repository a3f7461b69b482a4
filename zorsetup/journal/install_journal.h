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
#pragma once

#include <cstdint>
#include <functional>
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
    kTemporary,  // a file being written beside its place; never outlives its operation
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
  // How far a placement got, so undoing it takes back exactly that.
  bool movedAside = false;
  bool placed = false;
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
  bool RemoveRegistryValue(uint32_t root, const std::wstring& key, const std::wstring& name,
                           long* error = nullptr);

  // Every change made so far, in order.
  const std::vector<JournalChange>& Changes() const { return changes_; }

  // Keeps every change and lets the kept copies go. Returns a line for
  // each kept copy that could not be removed (it stays as its "~zk" file).
  std::vector<std::wstring> Commit();
  // Undoes every change, last first: a line for each change undone, and
  // for each that could not be, with the reason.
  std::vector<std::wstring> Rollback();

 private:
  bool Place(const std::wstring& target, bool link,
             const std::function<bool(std::unique_ptr<File>& temp, const std::wstring& tempPath, long* error)>& produce,
             long* error);
  // Undoes the changes from `mark` on, last first, and forgets them.
  void UndoFrom(size_t mark, std::vector<std::wstring>* lines);
  void Undo(const JournalChange& change, std::vector<std::wstring>* lines);
  void UndoKeyCreated(const JournalChange& change, std::vector<std::wstring>* lines);

  std::vector<JournalChange> changes_;
  bool finished_ = false;
};

}  // namespace zor
