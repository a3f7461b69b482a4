// The undo journal's changes to environment variables (install_journal.h):
// an entry of a ';'-list the product adds or takes out, and a plain
// variable it sets. Each is undone against the value as it is then, not
// by writing back an old copy of it, which would lose what other programs
// did to the variable meanwhile.
#include "common/wstr.h"
#include "engine/system_error.h"
#include "zorsetup/journal/environment_list.h"
#include "zorsetup/journal/install_journal.h"
#include "zorsetup/journal/journal_file.h"
#include "zorsetup/journal/registry_key_removal.h"

namespace zor {

namespace {

bool Failed(long* error, long code) {
  if (error) *error = code;
  return false;
}

bool Done(long* error) {
  if (error) *error = kErrSuccess;
  return true;
}

// The value `name` of `root`\`key` as it is now: found, its type and data.
struct CurrentValue {
  long error = kErrSuccess;  // kErrFileNotFound: no key or no value
  uint32_t type = 0;
  std::vector<uint8_t> data;
  bool found() const { return error == kErrSuccess; }
  bool text() const { return found() && IsTextValueType(type); }
};

CurrentValue ReadCurrent(uint32_t root, const std::wstring& key, const std::wstring& name) {
  CurrentValue v;
  RegistryKey k;
  v.error = k.Open(Sys().registry(), root, key);
  if (v.error == kErrSuccess) v.error = Sys().registry().RegQueryValue(k.get(), name, &v.type, &v.data);
  return v;
}

long WriteText(uint32_t root, const std::wstring& key, const std::wstring& name, uint32_t type,
               const std::wstring& text) {
  RegistryKey k;
  long e = k.Create(Sys().registry(), root, key);
  if (e != kErrSuccess) return e;
  const std::vector<uint8_t> data = ValueOfText(text);
  return Sys().registry().RegSetValue(k.get(), name, type, data.data(), static_cast<uint32_t>(data.size()));
}

long DeleteValue(uint32_t root, const std::wstring& key, const std::wstring& name) {
  RegistryKey k;
  long e = k.Open(Sys().registry(), root, key);
  if (e == kErrSuccess) e = Sys().registry().RegDeleteValue(k.get(), name);
  return e == kErrFileNotFound ? kErrSuccess : e;
}

}  // namespace

bool InstallJournal::WriteRecorded(const JournalChange& c, uint32_t type, const std::wstring& text, long* error) {
  const size_t mark = changes_.size();
  if (!MakeKeyLevels(c.root, c.key, mark, error)) return false;
  long e = kErrSuccess;
  if (Ahead(JournalChangeRecord(c), &e)) {
    changes_.push_back(c);
    e = WriteText(c.root, c.key, c.valueName, type, text);
    if (e == kErrSuccess) return true;
  }
  UndoFrom(mark, nullptr);
  return Failed(error, e);
}

bool InstallJournal::AddListEntry(uint32_t root, const std::wstring& key, const std::wstring& name,
                                  const std::wstring& entry, bool front, bool* added, long* error) {
  *added = false;
  const CurrentValue now = ReadCurrent(root, key, name);
  if (!now.found() && now.error != kErrFileNotFound) return Failed(error, now.error);
  // A number or binary data under a variable's name is no list we can add
  // to without losing it.
  if (now.found() && !now.text()) return Failed(error, kErrInvalidData);
  const std::wstring list = now.found() ? TextOfValue(now.data) : std::wstring();
  // Someone's entry already: it stays theirs, and stays at uninstall.
  if (ListHasEntry(list, entry)) return Done(error);
  JournalChange c;
  c.kind = JournalChange::Kind::kListEntryAdded;
  c.root = root;
  c.key = key;
  c.valueName = name;
  c.entry = entry;
  c.front = front;
  c.replaced = now.found();
  c.oldType = now.found() ? now.type : kRegExpandSz;
  if (!WriteRecorded(c, c.oldType, ListWithEntry(list, entry, front), error)) return false;
  *added = true;
  return Done(error);
}

bool InstallJournal::RemoveListEntry(uint32_t root, const std::wstring& key, const std::wstring& name,
                                     const std::wstring& entry, bool front, bool made, long* error) {
  const CurrentValue now = ReadCurrent(root, key, name);
  if (now.error == kErrFileNotFound) return Done(error);
  if (!now.found()) return Failed(error, now.error);
  // Someone made it something else than a list: there is no entry of ours
  // in it to take out.
  if (!now.text()) return Done(error);
  std::optional<std::wstring> without = ListWithoutEntry(TextOfValue(now.data), entry, front);
  if (!without) return Done(error);
  JournalChange c;
  c.kind = JournalChange::Kind::kListEntryRemoved;
  c.root = root;
  c.key = key;
  c.valueName = name;
  c.entry = entry;
  c.front = front;
  c.oldType = now.type;
  // A list the product made and nobody added to since goes with our entry.
  c.replaced = !(made && without->empty());
  long e = kErrSuccess;
  if (!Ahead(JournalChangeRecord(c), &e)) return Failed(error, e);
  changes_.push_back(c);
  e = c.replaced ? WriteText(root, key, name, now.type, *without) : DeleteValue(root, key, name);
  if (e != kErrSuccess) {
    UndoFrom(changes_.size() - 1, nullptr);
    return Failed(error, e);
  }
  return Done(error);
}

bool InstallJournal::SetVariable(uint32_t root, const std::wstring& key, const std::wstring& name,
                                 const std::wstring& text, bool* set, long* error) {
  *set = false;
  const CurrentValue now = ReadCurrent(root, key, name);
  if (!now.found() && now.error != kErrFileNotFound) return Failed(error, now.error);
  if (now.text() && TextOfValue(now.data) == text) return Done(error);
  JournalChange c;
  c.kind = JournalChange::Kind::kVariableSet;
  c.root = root;
  c.key = key;
  c.valueName = name;
  c.replaced = now.found();
  c.oldType = now.type;
  c.oldData = now.data;
  // The type a variable has is how Windows reads it (%...% expanded or
  // not): kept, unless it was no text at all.
  c.newType = now.text() ? now.type : text.find(L'%') != std::wstring::npos ? kRegExpandSz : kRegSz;
  c.newData = ValueOfText(text);
  if (!WriteRecorded(c, c.newType, text, error)) return false;
  *set = true;
  return Done(error);
}

bool InstallJournal::RestoreVariable(uint32_t root, const std::wstring& key, const std::wstring& name,
                                     const std::wstring& ours, bool had, uint32_t oldType,
                                     const std::vector<uint8_t>& oldData, bool* restored, long* error) {
  *restored = false;
  const CurrentValue now = ReadCurrent(root, key, name);
  if (!now.found() && now.error != kErrFileNotFound) return Failed(error, now.error);
  if (!now.text() || TextOfValue(now.data) != ours) return Done(error);
  // Journaled as any value: undoing it puts the product's back.
  if (!(had ? SetRegistryValue(root, key, name, oldType, oldData, error) : RemoveRegistryValue(root, key, name, error)))
    return false;
  *restored = true;
  return true;
}

void InstallJournal::UndoEnvironment(const JournalChange& c, std::vector<std::wstring>* lines) {
  auto say = [lines](const std::wstring& line) {
    if (lines) lines->push_back(line);
  };
  const std::wstring what = RegistryName(c.root, c.key, c.valueName);
  const CurrentValue now = ReadCurrent(c.root, c.key, c.valueName);
  if (!now.found() && now.error != kErrFileNotFound) {
    say(L"could not read the environment variable " + what + L": " + SystemErrorText(now.error));
    return;
  }
  long e = kErrSuccess;
  switch (c.kind) {
    case JournalChange::Kind::kListEntryAdded: {
      // Not there: never written, or taken out already.
      if (!now.text()) return;
      std::optional<std::wstring> without = ListWithoutEntry(TextOfValue(now.data), c.entry, c.front);
      if (!without) return;
      e = without->empty() && !c.replaced ? DeleteValue(c.root, c.key, c.valueName)
                                          : WriteText(c.root, c.key, c.valueName, now.type, *without);
      say(e == kErrSuccess ? L"took " + c.entry + L" out of the environment variable " + what
                           : L"could not take " + c.entry + L" out of the environment variable " + what + L": " +
                                 SystemErrorText(e));
      return;
    }
    case JournalChange::Kind::kListEntryRemoved: {
      if (now.found() && !now.text()) return;
      const std::wstring list = now.found() ? TextOfValue(now.data) : std::wstring();
      if (ListHasEntry(list, c.entry)) return;
      e = WriteText(c.root, c.key, c.valueName, now.found() ? now.type : c.oldType,
                    ListWithEntry(list, c.entry, c.front));
      say(e == kErrSuccess ? L"put " + c.entry + L" back into the environment variable " + what
                           : L"could not put " + c.entry + L" back into the environment variable " + what + L": " +
                                 SystemErrorText(e));
      return;
    }
    case JournalChange::Kind::kVariableSet: {
      const std::wstring ours = TextOfValue(c.newData);
      const bool holdsOurs = now.text() && TextOfValue(now.data) == ours;
      if (!holdsOurs) {
        // As it was before (never written, or given back already), or
        // changed by someone since: theirs now, and left.
        const bool asBefore = c.replaced ? now.found() && now.type == c.oldType && now.data == c.oldData : !now.found();
        if (!asBefore) say(L"left the environment variable " + what + L" as it is: it was changed since it was set");
        return;
      }
      if (c.replaced) {
        RegistryKey k;
        e = k.Open(Sys().registry(), c.root, c.key);
        if (e == kErrSuccess)
          e = Sys().registry().RegSetValue(k.get(), c.valueName, c.oldType, c.oldData.data(),
                                           static_cast<uint32_t>(c.oldData.size()));
      } else {
        e = DeleteValue(c.root, c.key, c.valueName);
      }
      say(e == kErrSuccess
              ? (c.replaced ? L"restored the environment variable " : L"removed the environment variable ") + what
              : L"could not restore the environment variable " + what + L": " + SystemErrorText(e));
      return;
    }
    default:
      return;
  }
}

}  // namespace zor
