// The journal file: every record reads back as written, and a journal torn
// or damaged anywhere reads as exactly its whole records before the damage,
// never as a change that was not written whole.
#include <gtest/gtest.h>

#include "common/wstr.h"
#include "engine/zip.h"
#include "zorsetup/journal/journal_file.h"

namespace zor::test {
namespace {

using K = JournalChange::Kind;

JournalChange Change(K kind, const std::wstring& path) {
  JournalChange c;
  c.kind = kind;
  c.path = path;
  return c;
}

// One change of every kind, with names that need escaping.
std::vector<JournalChange> EveryChange() {
  std::vector<JournalChange> changes;
  changes.push_back(Change(K::kFolderCreated, L"C:\\Program Files\\Acme 100%"));
  changes.push_back(Change(K::kTemporary, L"C:\\Program Files\\Acme 100%\\~zi1A.tmp"));
  JournalChange placed = Change(K::kFilePlaced, L"C:\\Windows\\win\t.ini");
  placed.temp = L"C:\\Windows\\~zi2.tmp";
  placed.keptAside = L"C:\\ProgramData\\ZorSetup\\Acme\\3-win\t.ini";
  placed.replaced = placed.keep = placed.link = true;
  changes.push_back(placed);
  JournalChange fresh = Change(K::kFilePlaced, L"C:\\a\\new.exe");
  fresh.temp = L"C:\\a\\~zi4.tmp";
  changes.push_back(fresh);
  JournalChange removed = Change(K::kFileRemoved, L"C:\\a\\old.dll");
  removed.keptAside = L"C:\\a\\~zk5.tmp";
  removed.replaced = true;
  changes.push_back(removed);
  // Moved for someone else, with the digest it may come back by.
  JournalChange moved = Change(K::kFileRemoved, L"C:\\Program Files\\Acme\\Uninstall.exe");
  moved.keptAside = L"C:\\Temp\\ZorUn.7.1\\Uninstall.exe";
  moved.replaced = moved.keep = true;
  moved.digest = std::string(64, 'a');
  changes.push_back(moved);
  JournalChange restored = Change(K::kFileRestored, L"C:\\Users\\Public\\Desktop\\S\u00e4.lnk");
  restored.keptAside = L"C:\\ProgramData\\ZorSetup\\Acme\\6-S\u00e4.lnk";
  changes.push_back(restored);
  JournalChange key;
  key.kind = K::kRegistryKeyCreated;
  key.root = kHkeyLocalMachine;
  key.key = L"Software\\Acme";
  changes.push_back(key);
  JournalChange set = key;
  set.kind = K::kRegistryValueSet;
  set.valueName = L"";  // the key's default value
  set.replaced = true;
  set.oldType = kRegBinary;
  set.oldData = {0, 0xFF, '\t', '\n'};
  changes.push_back(set);
  JournalChange created = set;
  created.replaced = false;
  created.oldType = 0;
  created.oldData.clear();
  changes.push_back(created);
  JournalChange unset = set;
  unset.kind = K::kRegistryValueRemoved;
  unset.root = kHkeyCurrentUser;
  unset.valueName = L"Legacy\r\n";
  changes.push_back(unset);
  JournalChange added;
  added.kind = K::kListEntryAdded;
  added.root = kHkeyLocalMachine;
  added.key = L"SYSTEM\\CurrentControlSet\\Control\\Session Manager\\Environment";
  added.valueName = L"Path";
  added.entry = L"C:\\Program Files\\Acme\\bin;\t%";
  added.front = true;
  added.replaced = true;
  added.oldType = kRegExpandSz;
  changes.push_back(added);
  JournalChange taken = added;
  taken.kind = K::kListEntryRemoved;
  taken.front = false;
  taken.replaced = false;
  changes.push_back(taken);
  JournalChange variable;
  variable.kind = K::kVariableSet;
  variable.root = kHkeyCurrentUser;
  variable.key = L"Environment";
  variable.valueName = L"SKETCH_HOME";
  variable.replaced = true;
  variable.oldType = kRegSz;
  variable.oldData = {'D', 0, 0, 0};
  variable.newType = kRegExpandSz;
  variable.newData = {'%', 0, 'X', 0, '%', 0, 0, 0};
  changes.push_back(variable);
  changes.push_back(Change(K::kLibraryRegistered, L"C:\\Program Files\\Acme 100%\\brush\t.dll"));
  changes.push_back(Change(K::kLibraryUnregistered, L"C:\\Program Files\\Acme\\pen.dll"));
  changes.push_back(Change(K::kProgramRun, L"C:\\Windows\\system32\\cmd.exe"));
  return changes;
}

std::vector<JournalNote> EveryNote() {
  JournalNote file, folder, key;
  file.kind = JournalNote::Kind::kDeleteFile;
  file.path = L"C:\\Temp\\ZorUn12-3.tmp";
  folder.kind = JournalNote::Kind::kRemoveFolder;
  folder.path = L"C:\\Program Files\\Acme";
  key.kind = JournalNote::Kind::kRemoveKey;
  key.root = kHkeyLocalMachine;
  key.key = L"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Acme Sketch";
  return {file, folder, key};
}

// The journal of a whole run and where each record ends.
struct Journal {
  std::string bytes;
  std::vector<size_t> ends;
  void Add(const std::string& record) {
    bytes += record;
    ends.push_back(bytes.size());
  }
};

Journal WholeRun() {
  Journal j;
  j.Add(JournalHeaderRecord(L"Acme Sketch"));
  for (const JournalChange& c : EveryChange()) j.Add(JournalChangeRecord(c));
  for (const JournalNote& n : EveryNote()) j.Add(JournalNoteRecord(n));
  j.Add(JournalCommitRecord());
  return j;
}

TEST(JournalFile, EveryRecordReadsBackAsWritten) {
  JournalContents read = ReadJournal(WholeRun().bytes);
  EXPECT_EQ(read.problem, "");
  EXPECT_TRUE(read.header);
  EXPECT_EQ(read.product, L"Acme Sketch");
  EXPECT_TRUE(read.committed);
  const std::vector<JournalChange> written = EveryChange();
  ASSERT_EQ(read.changes.size(), written.size());
  for (size_t i = 0; i < written.size(); ++i) {
    const JournalChange &a = read.changes[i], &b = written[i];
    SCOPED_TRACE(i);
    EXPECT_EQ(a.kind, b.kind);
    EXPECT_EQ(ToUtf8(a.path), ToUtf8(b.path));
    EXPECT_EQ(ToUtf8(a.temp), ToUtf8(b.temp));
    EXPECT_EQ(ToUtf8(a.keptAside), ToUtf8(b.keptAside));
    EXPECT_EQ(a.replaced, b.replaced);
    EXPECT_EQ(a.keep, b.keep);
    EXPECT_EQ(a.digest, b.digest);
    EXPECT_EQ(a.link, b.link);
    EXPECT_EQ(a.root, b.root);
    EXPECT_EQ(ToUtf8(a.key), ToUtf8(b.key));
    EXPECT_EQ(ToUtf8(a.valueName), ToUtf8(b.valueName));
    EXPECT_EQ(a.oldType, b.oldType);
    EXPECT_EQ(a.oldData, b.oldData);
    EXPECT_EQ(ToUtf8(a.entry), ToUtf8(b.entry));
    EXPECT_EQ(a.front, b.front);
    EXPECT_EQ(a.newType, b.newType);
    EXPECT_EQ(a.newData, b.newData);
  }
  const std::vector<JournalNote> notes = EveryNote();
  ASSERT_EQ(read.notes.size(), notes.size());
  for (size_t i = 0; i < notes.size(); ++i) {
    EXPECT_EQ(read.notes[i].kind, notes[i].kind) << i;
    EXPECT_EQ(read.notes[i].path, notes[i].path) << i;
    EXPECT_EQ(read.notes[i].root, notes[i].root) << i;
    EXPECT_EQ(read.notes[i].key, notes[i].key) << i;
  }
}

// A kill tears the journal at any byte; a damaged disk changes any byte.
// Either way what is read is the whole records before the damage: a record
// that was not written whole is a change that was never made.
TEST(JournalFile, ATornOrDamagedJournalReadsAsItsWholeRecordsBeforeTheDamage) {
  const Journal whole = WholeRun();
  const size_t changes = EveryChange().size(), notes = EveryNote().size();
  auto recordsBefore = [&](size_t at) {
    size_t n = 0;
    while (n < whole.ends.size() && whole.ends[n] <= at) ++n;
    return n;
  };
  auto expectRecords = [&](const JournalContents& read, size_t records) {
    EXPECT_EQ(read.header, records >= 1);
    EXPECT_EQ(read.changes.size(), std::min(changes, records > 0 ? records - 1 : 0));
    EXPECT_EQ(read.notes.size(), std::min(notes, records > 1 + changes ? records - 1 - changes : 0));
    EXPECT_EQ(read.committed, records == whole.ends.size());
    EXPECT_EQ(read.readBytes, records ? whole.ends[records - 1] : 0);
  };
  for (size_t cut = 0; cut < whole.bytes.size(); ++cut) {
    SCOPED_TRACE("cut at " + std::to_string(cut));
    JournalContents read = ReadJournal(std::string_view(whole.bytes).substr(0, cut));
    size_t records = recordsBefore(cut);
    expectRecords(read, records);
    EXPECT_EQ(read.problem.empty(), cut == (records ? whole.ends[records - 1] : 0)) << read.problem;
  }
  for (size_t at = 0; at < whole.bytes.size(); ++at) {
    SCOPED_TRACE("byte " + std::to_string(at) + " changed");
    std::string damaged = whole.bytes;
    damaged[at] = static_cast<char>(damaged[at] ^ 0x20);
    JournalContents read = ReadJournal(damaged);
    expectRecords(read, recordsBefore(at));
    EXPECT_NE(read.problem, "");
  }
}

TEST(JournalFile, WhatIsNoJournalOfThisEngineIsSaid) {
  const std::string header = JournalHeaderRecord(L"A");
  // The header of another version, framed as this one frames records.
  auto headerOfVersion = [](const char* version) {
    std::string record = JournalHeaderRecord(L"A");
    std::string payload = record.substr(8);
    payload.replace(payload.find("\t2\t"), 3, std::string("\t") + version + "\t");
    uint32_t crc = Crc32(payload.data(), payload.size());
    std::string framed;
    for (uint32_t word : {static_cast<uint32_t>(payload.size()), crc})
      for (int shift = 0; shift < 32; shift += 8) framed += static_cast<char>((word >> shift) & 0xFF);
    return framed + payload;
  };
  const std::string otherVersion = headerOfVersion("3");
  // A journal an engine before the environment records wrote still reads.
  const std::string versionOne = headerOfVersion("1");
  JournalChange badDigest = Change(K::kFileRemoved, L"C:\\a\\Uninstall.exe");
  badDigest.keptAside = L"C:\\Temp\\Uninstall.exe";
  badDigest.digest = "not a digest";
  const struct {
    std::string bytes;
    const char* problem;
    bool otherVersion;
    size_t changes;
  } cases[] = {
      {"", "", false, 0},
      {std::string("\xff\xff\xff\x7f\0\0\0\0", 8), "byte 0: a record longer than any the engine writes", false, 0},
      {JournalChangeRecord(Change(K::kFolderCreated, L"C:\\a")), "byte 0: no journal of this engine", false, 0},
      {otherVersion, "byte 0: a journal of version \"3\"", true, 0},
      {versionOne + JournalChangeRecord(Change(K::kFolderCreated, L"C:\\a")), "", false, 1},
      {header + JournalChangeRecord(Change(K::kFolderCreated, L"")), "an unknown or damaged record \"folder\"", false,
       0},
      {header + JournalChangeRecord(badDigest), "an unknown or damaged record \"remove\"", false, 0},
      {header + JournalCommitRecord() + JournalChangeRecord(Change(K::kFolderCreated, L"C:\\a")),
       "a record after the commit", false, 0},
      {header + JournalChangeRecord(Change(K::kFolderCreated, L"C:\\a")) + std::string(7, '\0'), "a record cut short",
       false, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.problem);
    JournalContents read = ReadJournal(c.bytes);
    if (*c.problem)
      EXPECT_NE(read.problem.find(c.problem), std::string::npos) << read.problem;
    else
      EXPECT_EQ(read.problem, "");
    EXPECT_EQ(read.otherVersion, c.otherVersion);
    EXPECT_EQ(read.changes.size(), c.changes);
  }
}

}  // namespace
}  // namespace zor::test
