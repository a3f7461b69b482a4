#include "zorsetup/journal/install_journal.h"

#include <chrono>
#include <map>

#include "common/wstr.h"
#include "engine/disk_writer.h"
#include "engine/paths.h"
#include "engine/system_error.h"
#include "platform/absolute_path.h"
#include "zorsetup/journal/file_digest.h"
#include "zorsetup/journal/folder_access.h"
#include "zorsetup/journal/journal_file.h"
#include "zorsetup/journal/library_registration.h"
#include "zorsetup/journal/registry_key_removal.h"
#include "zorsetup/journal/state_folder.h"

namespace zor {

namespace {

// Names of our own files beside a target: one being written, and the old
// copy of what it replaces. Distinct from the reader's and the builder's
// temporaries, whose sweeps must not take ours.
const wchar_t kWritingPrefix[] = L"~zi";
const wchar_t kKeptPrefix[] = L"~zk";

bool Fail(long* error, long code) {
  if (error) *error = code;
  return false;
}

std::wstring Reason(long code) { return SystemErrorText(code); }

// The drive ("C:") or share ("\\server\share") a full path lies on: a
// rename moves a file only within one.
std::wstring VolumeOf(const std::wstring& path) {
  std::vector<std::wstring> parts = PathComponents(path);
  if (HasDrive(path) && !parts.empty()) return NameKey(parts[0]);
  if (path.size() > 1 && path[0] == L'\\' && path[1] == L'\\' && parts.size() >= 2)
    return NameKey(parts[0] + L"\\" + parts[1]);
  return std::wstring();
}

bool ReadWhole(const std::wstring& path, std::string* bytes) {
  std::unique_ptr<File> file = Sys().files().OpenFile(path, FileAccess::kRead, kShareRead, FileCreate::kOpenExisting);
  if (!file) return false;
  char buffer[16384];
  for (;;) {
    int64_t n = file->Read(buffer, sizeof buffer);
    if (n < 0) return false;
    if (n == 0) return true;
    bytes->append(buffer, static_cast<size_t>(n));
  }
}


}  // namespace

InstallJournal::~InstallJournal() {
  if (!finished_ && !changes_.empty()) Rollback();
  Close();
}

bool InstallJournal::Open(const std::wstring& stateFolder, const std::wstring& product, long* error) {
  FileSystem& files = Sys().files();
  if (stateFolder.empty()) return Fail(error, kErrPathNotFound);
  long e = kErrSuccess;
  if (!MakeStateFolder(stateFolder, &e)) return Fail(error, e);
  // Held while the run writes there, so the folder cannot be swapped for a
  // link meanwhile; a system that cannot hold folders still has the checks
  // MakeStateFolder made.
  long held = Sys().heldFolders().HoldFolder(stateFolder, &hold_);
  if (held != kErrSuccess && held != kErrInvalidFunction) return Fail(error, held);
  journalPath_ = WithSeparator(stateFolder) + kJournalFileName;
  journal_ = files.OpenFile(journalPath_, FileAccess::kWrite, kShareRead, FileCreate::kCreateNew, &e);
  if (!journal_) {
    journalPath_.clear();
    Close();
    return Fail(error, e == kErrSuccess ? kErrAccessDenied : e);
  }
  stateFolder_ = stateFolder;
  if (!Ahead(JournalHeaderRecord(product), &e)) {
    finished_ = true;
    Close();
    return Fail(error, e);
  }
  if (error) *error = kErrSuccess;
  return true;
}

bool InstallJournal::Ahead(const std::string& record, long* error) {
  if (!journal_) return true;
  // A record written after reservations would be undone before them, while
  // its change is made before theirs: those not yet used are recorded anew
  // when used.
  reserved_.clear();
  if (journal_->Write(record.data(), record.size()) == static_cast<int64_t>(record.size()) && journal_->Flush())
    return true;
  long e = journal_->LastError();
  return Fail(error, e == kErrSuccess ? kErrIoDevice : e);
}

std::wstring InstallJournal::FreeName(const std::wstring& folder, const std::wstring& prefix,
                                      const std::wstring& suffix) {
  FileSystem& files = Sys().files();
  // Started from the clock, so two runs in one folder rarely try one name.
  if (nextName_ == 0) {
    auto ticks = std::chrono::steady_clock::now().time_since_epoch();
    nextName_ = static_cast<uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(ticks).count()) % 0xFFFF;
  }
  for (;;) {
    nextName_ = nextName_ % 0xFFFF + 1;  // four digits, as the sweep of temporaries reads them
    std::wstring candidate = WithSeparator(folder) + prefix + ToHex(nextName_) + suffix;
    // One question for any kind of entry: under Wine each question for a
    // name that is not there reads the whole folder.
    if (files.KindOf(candidate) == EntryKind::kNothing) return candidate;
  }
}

void InstallJournal::KeepAside(const std::wstring& target, JournalChange* placed) {
  placed->replaced = true;
  bool ours = (isProducts_ && isProducts_(target));
  for (const std::wstring& key : placedHere_) ours = ours || key == NameKey(target);
  // What the product did not put there is kept for good, in the state
  // folder; a rename cannot leave its volume, so a target on another one
  // keeps it beside itself.
  placed->keep = !ours && journal_;
  if (placed->keep && VolumeOf(target) == VolumeOf(stateFolder_))
    placed->keptAside = FreeName(stateFolder_, L"", L"-" + FileNameOf(target));
  else
    placed->keptAside = FreeName(FolderOf(target), kKeptPrefix, L".tmp");
}

bool InstallJournal::NoteAfterCommit(const JournalNote& note, long* error) {
  if (!Ahead(JournalNoteRecord(note), error)) return false;
  if (error) *error = kErrSuccess;
  return true;
}

bool InstallJournal::CallLibrary(const std::wstring& path, bool registering, std::wstring* problem) {
  JournalChange change;
  change.kind = registering ? JournalChange::Kind::kLibraryRegistered : JournalChange::Kind::kLibraryUnregistered;
  change.path = path;
  long e = kErrSuccess;
  if (!Ahead(JournalChangeRecord(change), &e)) {
    *problem = L"could not write the journal: " + Reason(e);
    return false;
  }
  changes_.push_back(change);
  bool called = false;
  *problem = CallRegistration(path, registering, &called);
  if (problem->empty()) return true;
  // An entry that never ran changed nothing: there is nothing to take back.
  if (!called) changes_.pop_back();
  return false;
}

bool InstallJournal::RegisterLibrary(const std::wstring& path, std::wstring* problem) {
  return CallLibrary(path, true, problem);
}

bool InstallJournal::UnregisterLibrary(const std::wstring& path, std::wstring* problem) {
  return CallLibrary(path, false, problem);
}

bool InstallJournal::NoteProgram(const std::wstring& path, long* error) {
  JournalChange change;
  change.kind = JournalChange::Kind::kProgramRun;
  change.path = path;
  if (!Ahead(JournalChangeRecord(change), error)) return false;
  changes_.push_back(change);
  if (error) *error = kErrSuccess;
  return true;
}

bool InstallJournal::CreateFolder(const std::wstring& path, long* error) {
  size_t mark = changes_.size();
  DiskWriter writer;
  // Each missing folder is recorded before it is made, top first.
  long ahead = kErrSuccess;
  long e = writer.HoldFolder(path, [this, &ahead](const std::wstring& folder) {
    JournalChange change;
    change.kind = JournalChange::Kind::kFolderCreated;
    change.path = folder;
    if (!Ahead(JournalChangeRecord(change), &ahead)) return false;
    changes_.push_back(change);
    // A folder that needs its own access list is made here, with it; the
    // writer then walks into it as into any folder that exists.
    return MakeWithOwnAccessList(folder);
  });
  if (e != kErrSuccess) {
    UndoFrom(mark, nullptr);
    return Fail(error, ahead != kErrSuccess ? ahead : e);
  }
  if (error) *error = kErrSuccess;
  return true;
}

JournalChange InstallJournal::NewPlacement(const std::wstring& target, bool link, EntryKind there) {
  JournalChange placed;
  placed.kind = JournalChange::Kind::kFilePlaced;
  placed.path = target;
  placed.temp = FreeName(FolderOf(target), kWritingPrefix, L".tmp");
  placed.link = link;
  if (there != EntryKind::kNothing) KeepAside(target, &placed);
  return placed;
}

bool InstallJournal::TakeReserved(const std::wstring& path, JournalChange::Kind kind, JournalChange* change) {
  auto found = reserved_.find(NameKey(path));
  if (found == reserved_.end() || found->second.kind != kind) return false;
  *change = std::move(found->second);
  reserved_.erase(found);
  return true;
}

bool InstallJournal::Reserve(const std::vector<JournalChange>& changes, long* error) {
  reserved_.clear();
  if (!journal_ || changes.empty()) return error ? (*error = kErrSuccess, true) : true;
  std::string records;
  for (const JournalChange& c : changes) records += JournalChangeRecord(c);
  // Written ahead of every change they describe, and flushed once: none of
  // them is made before this returns.
  if (!Ahead(records, error)) return false;
  for (const JournalChange& c : changes) reserved_[NameKey(c.path)] = c;
  return true;
}

bool InstallJournal::ReservePlacements(const std::vector<std::wstring>& targets, long* error) {
  FileSystem& files = Sys().files();
  std::vector<JournalChange> placements;
  for (const std::wstring& target : targets) {
    if (FolderOf(target).empty() || FileNameOf(target).empty()) continue;
    const EntryKind there = files.KindOf(target);
    if (there != EntryKind::kFolder) placements.push_back(NewPlacement(target, false, there));
  }
  return Reserve(placements, error);
}

bool InstallJournal::ReserveRemovals(const std::vector<std::wstring>& paths, long* error) {
  FileSystem& files = Sys().files();
  std::vector<JournalChange> removals;
  for (const std::wstring& path : paths) {
    if (FolderOf(path).empty() || !files.FileExists(path)) continue;
    JournalChange removed;
    removed.kind = JournalChange::Kind::kFileRemoved;
    removed.path = path;
    removed.replaced = true;
    removed.keptAside = FreeName(FolderOf(path), kKeptPrefix, L".tmp");
    removals.push_back(removed);
  }
  return Reserve(removals, error);
}

bool InstallJournal::Place(
    const std::wstring& target, bool link,
    const std::function<bool(std::unique_ptr<File>& temp, const std::wstring& tempPath, long* error)>& produce,
    long* error) {
  FileSystem& files = Sys().files();
  std::wstring folder = FolderOf(target);
  if (folder.empty() || FileNameOf(target).empty()) return Fail(error, kErrInvalidName);
  DiskWriter writer;
  long e = writer.HoldPlace(target);
  if (e != kErrSuccess) return Fail(error, e);
  const EntryKind there = files.KindOf(target);
  if (there == EntryKind::kFolder) return Fail(error, kErrAccessDenied);
  size_t mark = changes_.size();

  // One record says it all: the file written beside as `temp`, then renamed
  // in, what was at the target going aside first. Its undo looks at which
  // of those steps happened, so it serves from before the temporary exists
  // to after the rename. A placement written ahead with others
  // (ReservePlacements) needs no record of its own while the target is as
  // it was then.
  JournalChange placed;
  bool reserved = !link && TakeReserved(target, JournalChange::Kind::kFilePlaced, &placed) &&
                  (there != EntryKind::kNothing) == placed.replaced;
  if (!reserved) {
    placed = NewPlacement(target, link, there);
    if (!Ahead(JournalChangeRecord(placed), &e)) return Fail(error, e);
  }
  std::unique_ptr<File> file = files.OpenFile(placed.temp, FileAccess::kReadWrite,
                                              kShareRead | kShareWrite | kShareDelete, FileCreate::kCreateNew, &e);
  if (!file) return Fail(error, e == kErrSuccess ? kErrAccessDenied : e);
  changes_.push_back(placed);
  const std::wstring tempPath = placed.temp;
  if (!produce(file, tempPath, &e)) {
    file.reset();
    UndoFrom(mark, nullptr);
    return Fail(error, e == kErrSuccess ? kErrIoDevice : e);
  }
  file.reset();

  // Something put at the target while the file was written is kept aside
  // like anything that was there: recorded anew before the rename, the
  // later record undoing the same placement (undoing looks at the
  // machine, so the earlier one then finds nothing left to do).
  if (files.FileExists(target) != placed.replaced) {
    JournalChange again = placed;
    again.replaced = false;
    again.keep = false;
    again.keptAside.clear();
    if (files.FileExists(target)) KeepAside(target, &again);
    if (!Ahead(JournalChangeRecord(again), &e)) {
      UndoFrom(mark, nullptr);
      return Fail(error, e);
    }
    changes_.back() = again;
    placed = again;
  }
  // The old file goes aside under a name of its own, then the new one is
  // renamed in.
  if ((placed.replaced && !files.MoveFile(target, placed.keptAside, &e)) || !files.MoveFile(tempPath, target, &e)) {
    UndoFrom(mark, nullptr);
    return Fail(error, e);
  }
  placedHere_.push_back(NameKey(target));
  if (error) *error = kErrSuccess;
  return true;
}

bool InstallJournal::PlaceFile(const std::wstring& target, const Writer& write, long* error) {
  return Place(
      target, false,
      // The content is not flushed before the rename: a run that is killed
      // leaves it in the system's cache, which outlives the process, so the
      // rename never shows a part of it; and a run that does not end is
      // undone from its journal, whatever the content came to. Flushing
      // each file waited for the disk once per file, the most of an
      // installation's time.
      [&write](std::unique_ptr<File>& temp, const std::wstring&, long* e) { return write(*temp, e); }, error);
}

bool InstallJournal::PlaceShortcut(const ShellLink& link, long* error) {
  return Place(
      link.linkPath, true,
      [&link](std::unique_ptr<File>& temp, const std::wstring& tempPath, long* e) {
        // The shell link object saves to a path of its own: let go of ours.
        temp.reset();
        ShellLink beside = link;
        beside.linkPath = tempPath;
        if (Sys().shell().CreateShellLink(beside)) return true;
        *e = kErrAccessDenied;
        return false;
      },
      error);
}

bool InstallJournal::RemoveFile(const std::wstring& path, long* error, const std::wstring& asideIn) {
  FileSystem& files = Sys().files();
  if (!files.FileExists(path)) return Fail(error, kErrFileNotFound);
  DiskWriter writer;
  long e = writer.HoldPlace(path);
  if (e != kErrSuccess) return Fail(error, e);
  size_t mark = changes_.size();
  JournalChange removed;
  // One written ahead with others (ReserveRemovals) needs no record of its
  // own: its kept copy's name was free then, and the move refuses it if
  // something has taken it since; then the file goes under a name of its
  // own, recorded first.
  const bool reserved = asideIn.empty() && TakeReserved(path, JournalChange::Kind::kFileRemoved, &removed);
  for (int attempt = reserved ? 0 : 1;; ++attempt) {
    if (attempt > 0) {
      removed = JournalChange();
      removed.kind = JournalChange::Kind::kFileRemoved;
      removed.path = path;
      removed.replaced = true;
      removed.keptAside = FreeName(asideIn.empty() ? FolderOf(path) : asideIn, kKeptPrefix, L".tmp");
      if (!Ahead(JournalChangeRecord(removed), &e)) return Fail(error, e);
    }
    changes_.push_back(removed);
    if (files.MoveFileToNewName(path, removed.keptAside, &e)) break;
    // Nothing was moved: the record stays in the journal, undone as
    // nothing, but the change is not the run's.
    changes_.pop_back();
    if (e != kErrAlreadyExists || attempt >= 2) {
      UndoFrom(mark, nullptr);
      return Fail(error, e);
    }
  }
  if (error) *error = kErrSuccess;
  return true;
}

bool InstallJournal::RestoreFile(const std::wstring& path, const std::wstring& kept, long* error) {
  FileSystem& files = Sys().files();
  if (!files.FileExists(kept)) return Fail(error, kErrFileNotFound);
  size_t mark = changes_.size();
  if (files.FileExists(path) && !RemoveFile(path, error)) return false;
  JournalChange restored;
  restored.kind = JournalChange::Kind::kFileRestored;
  restored.path = path;
  restored.keptAside = kept;
  DiskWriter writer;
  long e = writer.HoldPlace(path);
  if (e != kErrSuccess || !Ahead(JournalChangeRecord(restored), &e)) {
    UndoFrom(mark, nullptr);
    return Fail(error, e);
  }
  changes_.push_back(restored);
  if (!files.MoveFile(kept, path, &e)) {
    UndoFrom(mark, nullptr);
    return Fail(error, e);
  }
  if (error) *error = kErrSuccess;
  return true;
}

bool InstallJournal::MoveAside(const std::wstring& path, const std::wstring& movedTo, const std::string& digest,
                               long* error) {
  if (digest.empty()) return Fail(error, kErrInvalidFunction);
  JournalChange moved;
  moved.kind = JournalChange::Kind::kFileRemoved;
  moved.path = path;
  moved.keptAside = movedTo;
  moved.replaced = true;
  moved.keep = true;
  moved.digest = digest;
  JournalNote gone;
  gone.kind = JournalNote::Kind::kDeleteFile;
  gone.path = moved.keptAside;
  long e = kErrSuccess;
  if (!Ahead(JournalChangeRecord(moved), &e) || !NoteAfterCommit(gone, &e)) return Fail(error, e);
  changes_.push_back(moved);
  if (!Sys().files().MoveFile(path, moved.keptAside, &e)) {
    changes_.pop_back();
    return Fail(error, e);
  }
  if (error) *error = kErrSuccess;
  return true;
}

bool InstallJournal::RemoveEmptyFolder(const std::wstring& path, long* error) {
  FileSystem& files = Sys().files();
  if (!files.DirectoryExists(path)) return Fail(error, kErrPathNotFound);
  JournalChange removed;
  removed.kind = JournalChange::Kind::kFolderRemoved;
  removed.path = path;
  long e = kErrSuccess;
  if (!Ahead(JournalChangeRecord(removed), &e)) return Fail(error, e);
  changes_.push_back(removed);
  DiskWriter writer;
  e = writer.RemoveFolder(path);
  if (e != kErrSuccess) {
    changes_.pop_back();
    return Fail(error, e == kErrAccessDenied && files.DirectoryExists(path) ? kErrDirNotEmpty : e);
  }
  if (error) *error = kErrSuccess;
  return true;
}

bool InstallJournal::SetRegistryValue(uint32_t root, const std::wstring& key, const std::wstring& name, uint32_t type,
                                      const std::vector<uint8_t>& data, long* error) {
  Registry& registry = Sys().registry();
  size_t mark = changes_.size();
  long e = kErrSuccess;
  if (!MakeKeyLevels(root, key, mark, error)) return false;
  RegistryKey k;
  e = k.Create(Sys().registry(), root, key);
  if (e != kErrSuccess) {
    UndoFrom(mark, nullptr);
    return Fail(error, e);
  }
  JournalChange set;
  set.kind = JournalChange::Kind::kRegistryValueSet;
  set.root = root;
  set.key = key;
  set.valueName = name;
  set.replaced = registry.RegQueryValue(k.get(), name, &set.oldType, &set.oldData) == kErrSuccess;
  if (!Ahead(JournalChangeRecord(set), &e)) {
    UndoFrom(mark, nullptr);
    return Fail(error, e);
  }
  changes_.push_back(set);
  e = registry.RegSetValue(k.get(), name, type, data.data(), static_cast<uint32_t>(data.size()));
  if (e != kErrSuccess) {
    UndoFrom(mark, nullptr);
    return Fail(error, e);
  }
  if (error) *error = kErrSuccess;
  return true;
}

bool InstallJournal::MakeKeyLevels(uint32_t root, const std::wstring& key, size_t mark, long* error) {
  // Every level the value's key lacks is made here, so each is recorded,
  // top first, and removed again deepest first.
  std::wstring level;
  for (const std::wstring& part : PathComponents(key)) {
    level += (level.empty() ? L"" : L"\\") + part;
    RegistryKey probe;
    if (probe.Open(Sys().registry(), root, level) != kErrFileNotFound) continue;
    JournalChange created;
    created.kind = JournalChange::Kind::kRegistryKeyCreated;
    created.root = root;
    created.key = level;
    long e = kErrSuccess;
    if (!Ahead(JournalChangeRecord(created), &e)) {
      UndoFrom(mark, nullptr);
      return Fail(error, e);
    }
    changes_.push_back(created);
  }
  return true;
}

bool InstallJournal::RemoveRegistryValue(uint32_t root, const std::wstring& key, const std::wstring& name,
                                         long* error) {
  Registry& registry = Sys().registry();
  RegistryKey k;
  long e = k.Open(Sys().registry(), root, key);
  if (e == kErrFileNotFound) return error ? (*error = kErrSuccess, true) : true;
  if (e != kErrSuccess) return Fail(error, e);
  JournalChange removed;
  removed.kind = JournalChange::Kind::kRegistryValueRemoved;
  removed.root = root;
  removed.key = key;
  removed.valueName = name;
  e = registry.RegQueryValue(k.get(), name, &removed.oldType, &removed.oldData);
  if (e == kErrFileNotFound) return error ? (*error = kErrSuccess, true) : true;
  if (e != kErrSuccess) return Fail(error, e);
  removed.replaced = true;
  if (!Ahead(JournalChangeRecord(removed), &e)) return Fail(error, e);
  changes_.push_back(removed);
  e = registry.RegDeleteValue(k.get(), name);
  if (e != kErrSuccess) {
    changes_.pop_back();
    return Fail(error, e);
  }
  if (error) *error = kErrSuccess;
  return true;
}

// Each case looks at the machine to see how far the change got, rather
// than trusting the run's account of it: a kill may have stopped the
// change between its steps, and a second kill may have stopped an undoing
// half-way, so doing it again must come out the same.
void InstallJournal::Undo(const JournalChange& c, std::vector<std::wstring>* lines) {
  FileSystem& sysFiles = Sys().files();
  Registry& sysRegistry = Sys().registry();
  auto say = [lines](const std::wstring& line) {
    if (lines) lines->push_back(line);
  };
  // The kept copy back at its place, replacing what the run put there in
  // one step.
  DiskWriter writer;
  auto leftAt = [&](const std::wstring& path) {
    say(L"left " + path + L": " + writer.Link() + L" is a symbolic link, junction or mount point");
  };
  auto putBack = [&](const std::wstring& kept, const std::wstring& path) {
    long e = writer.HoldPlace(path);
    if (e == kErrReparsePoint)
      leftAt(path + L" (its old copy stays as " + kept + L")");
    else if (e == kErrSuccess && sysFiles.MoveFile(kept, path, &e))
      say(L"restored " + path);
    else
      say(L"could not restore " + path + L" from " + kept + L": " + Reason(e));
  };
  long e = kErrSuccess;
  // Nothing is undone through a link that appeared meanwhile: it is left,
  // and named.
  switch (c.kind) {
    case JournalChange::Kind::kTemporary:
      if (writer.DeleteFile(c.path) == kErrReparsePoint) leftAt(c.path);
      break;
    case JournalChange::Kind::kFolderCreated:
      if (!sysFiles.DirectoryExists(c.path)) break;
      e = writer.RemoveFolder(c.path);
      if (e == kErrSuccess)
        say(L"removed the folder " + c.path);
      else if (e == kErrReparsePoint)
        leftAt(c.path);
      else if (sysFiles.DirectoryExists(c.path))
        say(L"kept the folder " + c.path + L": it holds files the installation did not put there");
      break;
    case JournalChange::Kind::kFolderRemoved:
      // Made again through the writer, which makes only what a hook admits.
      if (sysFiles.DirectoryExists(c.path)) break;
      if ((e = writer.HoldFolder(c.path, [](const std::wstring&) { return true; })) == kErrSuccess)
        say(L"restored the folder " + c.path);
      else if (e == kErrReparsePoint)
        leftAt(c.path);
      else
        say(L"could not restore the folder " + c.path + L": " + Reason(e));
      writer.Release();
      break;
    case JournalChange::Kind::kFilePlaced: {
      bool keptThere = !c.keptAside.empty() && sysFiles.FileExists(c.keptAside);
      if (!c.temp.empty() && sysFiles.FileExists(c.temp)) {
        // Never renamed in: what stands at the target is what was there,
        // or it is aside and goes back.
        if (keptThere) putBack(c.keptAside, c.path);
        if (writer.DeleteFile(c.temp) == kErrReparsePoint) leftAt(c.temp);
      } else if (keptThere) {
        putBack(c.keptAside, c.path);
      } else if (c.keptAside.empty() && sysFiles.FileExists(c.path)) {
        e = writer.DeleteFile(c.path);
        if (e == kErrSuccess)
          say(L"removed " + c.path);
        else if (e == kErrReparsePoint)
          leftAt(c.path);
        else
          say(L"could not remove " + c.path);
      }
      // A kept copy that is gone was put back already.
      break;
    }
    case JournalChange::Kind::kFileRemoved:
      if (!sysFiles.FileExists(c.keptAside)) break;
      if (!c.digest.empty() && FileDigest(c.keptAside) != c.digest)
        say(L"did not move " + c.keptAside + L" back to " + c.path + L": it is not the file that left");
      else
        putBack(c.keptAside, c.path);
      break;
    case JournalChange::Kind::kFileRestored:
      if (sysFiles.FileExists(c.keptAside) || !sysFiles.FileExists(c.path)) break;
      if (sysFiles.MoveFile(c.path, c.keptAside, &e))
        say(L"kept " + c.path + L" aside again as " + c.keptAside);
      else
        say(L"could not keep " + c.path + L" aside again as " + c.keptAside + L": " + Reason(e));
      break;
    case JournalChange::Kind::kRegistryKeyCreated:
      UndoKeyCreated(c, lines);
      break;
    case JournalChange::Kind::kListEntryAdded:
    case JournalChange::Kind::kListEntryRemoved:
    case JournalChange::Kind::kVariableSet:
      UndoEnvironment(c, lines);
      break;
    case JournalChange::Kind::kLibraryRegistered:
    case JournalChange::Kind::kLibraryUnregistered: {
      const bool registering = c.kind == JournalChange::Kind::kLibraryUnregistered;
      // A library that is gone (its placement undone first by a kill
      // between the two) has nothing left to call.
      if (!sysFiles.FileExists(c.path)) {
        say(std::wstring(L"could not ") + (registering ? L"register " : L"unregister ") + c.path +
            L" again: the file is gone");
        break;
      }
      std::wstring problem = CallRegistration(c.path, registering);
      if (problem.empty())
        say((registering ? L"registered " : L"unregistered ") + c.path + L" again");
      else
        say(std::wstring(L"could not ") + (registering ? L"register " : L"unregister ") + c.path + L": " + problem);
      break;
    }
    case JournalChange::Kind::kProgramRun:
      say(L"the program " + c.path + L" ran; what it changed is its own and is not undone");
      break;
    case JournalChange::Kind::kRegistryValueSet:
    case JournalChange::Kind::kRegistryValueRemoved: {
      RegistryKey k;
      e = k.Open(Sys().registry(), c.root, c.key);
      if (e == kErrFileNotFound && !c.replaced) break;  // the key, and so the value, is gone already
      if (e == kErrSuccess) {
        e = c.replaced ? sysRegistry.RegSetValue(k.get(), c.valueName, c.oldType, c.oldData.data(),
                                                 static_cast<uint32_t>(c.oldData.size()))
                       : sysRegistry.RegDeleteValue(k.get(), c.valueName);
        if (!c.replaced && e == kErrFileNotFound) e = kErrSuccess;
      }
      std::wstring what = RegistryName(c.root, c.key, c.valueName);
      if (e != kErrSuccess)
        say(L"could not restore the registry value " + what + L": " + Reason(e));
      else
        say((c.replaced ? L"restored the registry value " : L"removed the registry value ") + what);
      break;
    }
  }
}

// A key made while another program wrote into it stays with what it holds.
void InstallJournal::UndoKeyCreated(const JournalChange& c, std::vector<std::wstring>* lines) {
  KeyRemoval removal = RemoveKeyIfEmpty(c.root, c.key);
  std::wstring key = RegistryName(c.root, c.key, L"");
  std::wstring line;
  switch (removal.outcome) {
    case KeyRemoval::Outcome::kRemoved:
      line = L"removed the registry key " + key;
      break;
    case KeyRemoval::Outcome::kGone:
      return;
    case KeyRemoval::Outcome::kKept:
      line = L"kept the registry key " + key + L": " + removal.reason;
      break;
    case KeyRemoval::Outcome::kFailed:
      line = L"could not remove the registry key " + key + L": " + removal.reason;
      break;
  }
  if (lines) lines->push_back(line);
}

void InstallJournal::UndoFrom(size_t mark, std::vector<std::wstring>* lines) {
  while (changes_.size() > mark) {
    Undo(changes_.back(), lines);
    changes_.pop_back();
  }
}

void InstallJournal::LetKeptCopiesGo(std::vector<std::wstring>* lines) {
  // Folder by folder: each folder is held once and its copies deleted
  // together; when one of them cannot go (in use), each is tried alone so
  // the others still go.
  std::map<std::wstring, std::pair<std::wstring, std::vector<const JournalChange*>>> byFolder;
  for (const JournalChange& c : changes_) {
    bool aside = c.kind == JournalChange::Kind::kFilePlaced || c.kind == JournalChange::Kind::kFileRemoved;
    if (!aside || c.keep || c.keptAside.empty()) continue;
    auto& folder = byFolder[NameKey(FolderOf(c.keptAside))];
    folder.first = FolderOf(c.keptAside);
    folder.second.push_back(&c);
  }
  const auto failed = [&](const JournalChange& c) {
    lines->push_back(L"could not remove the old copy " + c.keptAside + L" of " + c.path);
  };
  HeldFolders& held = Sys().heldFolders();
  for (const auto& [key, folder] : byFolder) {
    DiskWriter writer;
    std::vector<std::wstring> names;
    for (const JournalChange* c : folder.second) names.push_back(FileNameOf(c->keptAside));
    const long hold = writer.HoldFolder(folder.first);
    // A folder that is gone took its copies with it.
    if (hold == kErrPathNotFound || (hold == kErrSuccess && held.DeletePlainFiles(writer.Folder(), names) == kErrSuccess))
      continue;
    writer.Release();
    // One by one: a copy already gone (a run finished forward a second
    // time) is no failure.
    for (const JournalChange* c : folder.second) {
      const long e = DiskWriter().DeleteFile(c->keptAside);
      if (e != kErrSuccess && e != kErrFileNotFound && e != kErrPathNotFound) failed(*c);
    }
  }
}

std::vector<std::wstring> InstallJournal::Commit() {
  std::vector<std::wstring> lines;
  // Committed already (a removal commits the journal its program gave it):
  // its kept copies went then.
  if (committed_) return lines;
  committed_ = true;
  long e = kErrSuccess;
  // From here the run is finished forward, whatever stops it.
  if (!Ahead(JournalCommitRecord(), &e))
    lines.push_back(L"could not write the commit to the journal " + journalPath_ + L": " + Reason(e));
  LetKeptCopiesGo(&lines);
  finished_ = true;
  return lines;
}

std::vector<std::wstring> InstallJournal::Rollback() {
  std::vector<std::wstring> lines;
  UndoFrom(0, &lines);
  finished_ = true;
  Close();
  return lines;
}

void InstallJournal::Close() {
  if (journal_) {
    journal_.reset();
    Sys().files().DeleteFile(journalPath_);
  }
  if (hold_) Sys().heldFolders().ReleaseHeldFolder(hold_);
  hold_ = 0;
  if (!stateFolder_.empty()) RemoveStateFolderIfEmpty(stateFolder_);
  stateFolder_.clear();
}

std::wstring InstallJournal::ProductOfJournalRemoving(const std::wstring& path) {
  const std::wstring root = StateFoldersRoot();
  std::vector<DirEntry> folders;
  if (root.empty() || !Sys().files().ListDirectory(root, &folders)) return std::wstring();
  for (const DirEntry& folder : folders) {
    std::string bytes;
    if (!folder.isDirectory || folder.isLink ||
        !ReadWhole(root + L"\\" + folder.name + L"\\" + kJournalFileName, &bytes))
      continue;
    JournalContents contents = ReadJournal(bytes);
    for (const JournalNote& note : contents.notes)
      if (contents.committed && note.kind == JournalNote::Kind::kDeleteFile && NameKey(note.path) == NameKey(path))
        return contents.product;
  }
  return std::wstring();
}

InstallJournal::Recovery InstallJournal::RecoverUnfinishedRun(const std::wstring& stateFolder) {
  Recovery r;
  if (stateFolder.empty()) return r;
  FileSystem& files = Sys().files();
  const std::wstring path = WithSeparator(stateFolder) + kJournalFileName;
  if (!files.FileExists(path)) {
    // A run killed before its journal was written, or after it was
    // removed, leaves at most the empty folders.
    RemoveStateFolderIfEmpty(stateFolder);
    return r;
  }
  r.found = true;
  std::string bytes;
  if (!StateFolderIsSound(stateFolder)) {
    r.ok = false;
    r.lines.push_back(L"the journal " + path + L" is not acted on: its folder is reached through a link");
    return r;
  }
  if (!ReadWhole(path, &bytes)) {
    r.ok = false;
    r.lines.push_back(L"the journal " + path + L" of an unfinished run cannot be read");
    return r;
  }
  JournalContents contents = ReadJournal(bytes);
  if (contents.otherVersion) {
    r.ok = false;
    r.lines.push_back(L"the journal " + path + L" of an unfinished run was written by another version of the engine (" +
                      FromUtf8(contents.problem) + L"); it is left as it is for that version to finish");
    return r;
  }
  InstallJournal journal;
  journal.changes_ = std::move(contents.changes);
  journal.finished_ = true;
  r.forward = contents.committed;
  std::wstring product = contents.product.empty() ? std::wstring(L"the product") : contents.product;
  r.lines.push_back(L"found the journal " + path + L" of a run for " + product + L" that did not end" +
                    (r.forward ? L"; it had committed: finishing it" : L": rolling it back"));
  if (!contents.problem.empty())
    r.lines.push_back(L"the journal ends in a record cut short or damaged (" + FromUtf8(contents.problem) +
                      L"); that change was never made");
  std::vector<std::wstring> done;
  if (r.forward) {
    journal.LetKeptCopiesGo(&done);
    for (const JournalNote& note : contents.notes) {
      if (note.kind == JournalNote::Kind::kDeleteFile && files.FileExists(note.path))
        done.push_back((files.DeleteFile(note.path) ? L"removed " : L"could not remove ") + note.path);
      if (note.kind == JournalNote::Kind::kRemoveFolder && files.DirectoryExists(note.path) &&
          DiskWriter().RemoveFolder(note.path) == kErrSuccess)
        done.push_back(L"removed the folder " + note.path);
      if (note.kind == JournalNote::Kind::kRemoveKey &&
          RemoveKeyIfEmpty(note.root, note.key).outcome == KeyRemoval::Outcome::kRemoved)
        done.push_back(L"removed the registry key " + RegistryName(note.root, note.key, L""));
    }
  } else {
    journal.UndoFrom(0, &done);
  }
  for (const std::wstring& line : done) r.lines.push_back((r.forward ? L"finished: " : L"rolled back: ") + line);
  if (!files.DeleteFile(path)) {
    r.ok = false;
    r.lines.push_back(L"could not remove the journal " + path);
    return r;
  }
  RemoveStateFolderIfEmpty(stateFolder);
  r.lines.push_back(r.forward ? L"the unfinished run is finished" : L"the unfinished run is rolled back");
  return r;
}

}  // namespace zor
