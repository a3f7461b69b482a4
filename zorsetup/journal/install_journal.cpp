#include "zorsetup/journal/install_journal.h"

#include "common/wstr.h"
#include "engine/disk_writer.h"
#include "engine/paths.h"
#include "engine/system_error.h"
#include "platform/absolute_path.h"
#include "zorsetup/journal/registry_key_removal.h"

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

std::wstring RegistryName(uint32_t root, const std::wstring& key, const std::wstring& name) {
  const wchar_t* rootName = root == kHkeyLocalMachine   ? L"HKLM"
                            : root == kHkeyCurrentUser  ? L"HKCU"
                            : root == kHkeyClassesRoot  ? L"HKCR"
                            : root == kHkeyUsers        ? L"HKU"
                                                        : L"?";
  std::wstring text = std::wstring(rootName) + L"\\" + key;
  return name.empty() ? text : text + L" \"" + name + L"\"";
}

std::wstring Reason(long code) { return SystemErrorText(code); }

// An open key below `root`, closed when it goes.
class OpenKey {
 public:
  ~OpenKey() {
    if (key_) Sys().registry().RegCloseKey(key_);
  }
  long Open(uint32_t root, const std::wstring& path) { return Sys().registry().RegOpenKey(root, path, &key_); }
  long Create(uint32_t root, const std::wstring& path) { return Sys().registry().RegCreateKey(root, path, &key_); }
  Registry::RegKey get() const { return key_; }

 private:
  Registry::RegKey key_ = 0;
};

}  // namespace

InstallJournal::~InstallJournal() {
  if (!finished_ && !changes_.empty()) Rollback();
}

bool InstallJournal::CreateFolder(const std::wstring& path, long* error) {
  size_t mark = changes_.size();
  DiskWriter writer;
  // Each missing folder is recorded before it is made, top first.
  long e = writer.HoldFolder(path, [this](const std::wstring& folder) {
    JournalChange change;
    change.kind = JournalChange::Kind::kFolderCreated;
    change.path = folder;
    changes_.push_back(change);
    return true;
  });
  if (e != kErrSuccess) {
    UndoFrom(mark, nullptr);
    return Fail(error, e);
  }
  if (error) *error = kErrSuccess;
  return true;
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
  if (files.DirectoryExists(target)) return Fail(error, kErrAccessDenied);
  size_t mark = changes_.size();

  JournalChange temporary;
  temporary.kind = JournalChange::Kind::kTemporary;
  std::unique_ptr<File> file = CreateUniqueFile(folder, kWritingPrefix, &temporary.path, &e);
  if (!file) return Fail(error, e);
  changes_.push_back(temporary);
  const std::wstring tempPath = temporary.path;
  if (!produce(file, tempPath, &e)) {
    file.reset();
    UndoFrom(mark, nullptr);
    return Fail(error, e == kErrSuccess ? kErrIoDevice : e);
  }
  file.reset();

  JournalChange placed;
  placed.kind = JournalChange::Kind::kFilePlaced;
  placed.path = target;
  placed.link = link;
  if (files.FileExists(target)) {
    // The old file goes aside under a name of its own; renaming onto the
    // empty placeholder replaces it, so no other program can take the name
    // between the two.
    std::unique_ptr<File> aside = CreateUniqueFile(folder, kKeptPrefix, &placed.keptAside, &e);
    if (!aside) {
      UndoFrom(mark, nullptr);
      return Fail(error, e);
    }
    aside.reset();
    placed.replaced = true;
  }
  changes_.push_back(placed);
  JournalChange& entry = changes_.back();
  if (entry.replaced) {
    if (!files.MoveFile(target, entry.keptAside, &e)) {
      UndoFrom(mark, nullptr);
      return Fail(error, e);
    }
    entry.movedAside = true;
  }
  if (!files.MoveFile(tempPath, target, &e)) {
    UndoFrom(mark, nullptr);
    return Fail(error, e);
  }
  changes_.back().placed = true;
  // The temporary is the placed file now: nothing of it is left to undo.
  changes_.erase(changes_.begin() + static_cast<std::ptrdiff_t>(mark));
  if (error) *error = kErrSuccess;
  return true;
}

bool InstallJournal::PlaceFile(const std::wstring& target, const Writer& write, long* error) {
  return Place(
      target, false,
      [&write](std::unique_ptr<File>& temp, const std::wstring&, long* e) {
        if (!write(*temp, e)) return false;
        if (!temp->Flush()) {
          *e = temp->LastError() == kErrSuccess ? kErrIoDevice : temp->LastError();
          return false;
        }
        return true;
      },
      error);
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
  removed.kind = JournalChange::Kind::kFileRemoved;
  removed.path = path;
  removed.replaced = true;
  std::unique_ptr<File> aside =
      CreateUniqueFile(asideIn.empty() ? FolderOf(path) : WithSeparator(asideIn), kKeptPrefix, &removed.keptAside, &e);
  if (!aside) return Fail(error, e);
  aside.reset();
  changes_.push_back(removed);
  if (!files.MoveFile(path, removed.keptAside, &e)) {
    UndoFrom(mark, nullptr);
    return Fail(error, e);
  }
  changes_.back().movedAside = true;
  if (error) *error = kErrSuccess;
  return true;
}

bool InstallJournal::RemoveEmptyFolder(const std::wstring& path, long* error) {
  FileSystem& files = Sys().files();
  if (!files.DirectoryExists(path)) return Fail(error, kErrPathNotFound);
  JournalChange removed;
  removed.kind = JournalChange::Kind::kFolderRemoved;
  removed.path = path;
  changes_.push_back(removed);
  DiskWriter writer;
  long e = writer.RemoveFolder(path);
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
  // Every level the value's key lacks is made here, so each is recorded,
  // top first, and removed again deepest first.
  std::wstring level;
  for (const std::wstring& part : PathComponents(key)) {
    level += (level.empty() ? L"" : L"\\") + part;
    OpenKey probe;
    if (probe.Open(root, level) != kErrFileNotFound) continue;
    JournalChange created;
    created.kind = JournalChange::Kind::kRegistryKeyCreated;
    created.root = root;
    created.key = level;
    changes_.push_back(created);
  }
  OpenKey k;
  long e = k.Create(root, key);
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
  changes_.push_back(set);
  e = registry.RegSetValue(k.get(), name, type, data.data(), static_cast<uint32_t>(data.size()));
  if (e != kErrSuccess) {
    UndoFrom(mark, nullptr);
    return Fail(error, e);
  }
  if (error) *error = kErrSuccess;
  return true;
}

bool InstallJournal::RemoveRegistryValue(uint32_t root, const std::wstring& key, const std::wstring& name,
                                         long* error) {
  Registry& registry = Sys().registry();
  OpenKey k;
  long e = k.Open(root, key);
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
  changes_.push_back(removed);
  e = registry.RegDeleteValue(k.get(), name);
  if (e != kErrSuccess) {
    changes_.pop_back();
    return Fail(error, e);
  }
  if (error) *error = kErrSuccess;
  return true;
}

void InstallJournal::Undo(const JournalChange& c, std::vector<std::wstring>* lines) {
  FileSystem& sysFiles = Sys().files();
  Registry& sysRegistry = Sys().registry();
  auto say = [lines](const std::wstring& line) {
    if (lines) lines->push_back(line);
  };
  long e = kErrSuccess;
  // Nothing is undone through a link that appeared meanwhile: it is left,
  // and named.
  DiskWriter writer;
  auto leftAt = [&](const std::wstring& path) {
    say(L"left " + path + L": " + writer.Link() + L" is a symbolic link, junction or mount point");
  };
  switch (c.kind) {
    case JournalChange::Kind::kTemporary:
      if (writer.DeleteFile(c.path) == kErrReparsePoint) leftAt(c.path);
      break;
    case JournalChange::Kind::kFolderCreated:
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
      if ((e = writer.HoldFolder(c.path, [](const std::wstring&) { return true; })) == kErrSuccess)
        say(L"restored the folder " + c.path);
      else if (e == kErrReparsePoint)
        leftAt(c.path);
      else
        say(L"could not restore the folder " + c.path + L": " + Reason(e));
      writer.Release();
      break;
    case JournalChange::Kind::kFilePlaced:
    case JournalChange::Kind::kFileRemoved: {
      bool placedHere = c.kind == JournalChange::Kind::kFilePlaced && c.placed;
      if (placedHere && !c.movedAside && (e = writer.DeleteFile(c.path)) != kErrSuccess) {
        if (e == kErrReparsePoint)
          leftAt(c.path);
        else
          say(L"could not remove " + c.path);
        break;
      }
      if (c.movedAside) {
        if ((e = writer.HoldPlace(c.path)) == kErrReparsePoint) {
          leftAt(c.path + L" (its old copy stays as " + c.keptAside + L")");
          break;
        }
        // Renaming the kept copy back replaces what the installation put
        // there in one step.
        if (e != kErrSuccess || !sysFiles.MoveFile(c.keptAside, c.path, &e)) {
          say(L"could not restore " + c.path + L" from " + c.keptAside + L": " + Reason(e));
          break;
        }
        say(L"restored " + c.path);
      } else if (c.replaced) {
        writer.DeleteFile(c.keptAside);  // the empty name never used
      } else if (placedHere) {
        say(L"removed " + c.path);
      }
      break;
    }
    case JournalChange::Kind::kRegistryKeyCreated:
      UndoKeyCreated(c, lines);
      break;
    case JournalChange::Kind::kRegistryValueSet:
    case JournalChange::Kind::kRegistryValueRemoved: {
      OpenKey k;
      e = k.Open(c.root, c.key);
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

std::vector<std::wstring> InstallJournal::Commit() {
  std::vector<std::wstring> lines;
  for (const JournalChange& c : changes_)
    if (c.movedAside && DiskWriter().DeleteFile(c.keptAside) != kErrSuccess)
      lines.push_back(L"could not remove the old copy " + c.keptAside + L" of " + c.path);
  finished_ = true;
  return lines;
}

std::vector<std::wstring> InstallJournal::Rollback() {
  std::vector<std::wstring> lines;
  UndoFrom(0, &lines);
  finished_ = true;
  return lines;
}

}  // namespace zor
