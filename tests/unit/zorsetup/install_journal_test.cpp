// The undo journal: an installation that fails at any system call, or is
// cancelled, leaves the machine exactly as it found it.
#include <gtest/gtest.h>

#include <functional>

#include "common/wstr.h"
#include "platform/testhost/test_host.h"
#include "zorsetup/journal/install_journal.h"
#include "zorsetup/journal/journal_file.h"
#include "zorsetup/journal/state_folder.h"

namespace zor::test {
namespace {

// A test host whose N-th call that changes the machine fails, once, the
// way the system reports such a failure. Counting every call lets one test
// reach every step of every operation.
class FailingHost : public TestHost {
 public:
  int failAt = 0;  // 0: nothing fails
  int calls = 0;

  std::unique_ptr<File> OpenFile(const std::wstring& path, FileAccess access, uint32_t share, FileCreate create,
                                 long* error = nullptr) override {
    if (access != FileAccess::kRead && Fails()) return Refuse(error, kErrDiskFull), nullptr;
    return TestHost::OpenFile(path, access, share, create, error);
  }
  bool CreateDirectory(const std::wstring& path, long* error = nullptr) override {
    return Fails() ? Refuse(error, kErrAccessDenied) : TestHost::CreateDirectory(path, error);
  }
  bool DeleteFile(const std::wstring& path) override { return !Fails() && TestHost::DeleteFile(path); }
  bool MoveFile(const std::wstring& from, const std::wstring& to, long* error = nullptr) override {
    return Fails() ? Refuse(error, kErrSharingViolation) : TestHost::MoveFile(from, to, error);
  }
  bool RemoveFolder(const std::wstring& path) override { return !Fails() && TestHost::RemoveFolder(path); }
  long RegCreateKey(uint32_t root, const std::wstring& path, RegKey* key) override {
    if (Fails()) return *key = 0, kErrAccessDenied;
    return TestHost::RegCreateKey(root, path, key);
  }
  long RegSetValue(RegKey key, const std::wstring& name, uint32_t type, const uint8_t* data, uint32_t size) override {
    return Fails() ? kErrAccessDenied : TestHost::RegSetValue(key, name, type, data, size);
  }
  long RegDeleteValue(RegKey key, const std::wstring& name) override {
    return Fails() ? kErrAccessDenied : TestHost::RegDeleteValue(key, name);
  }
  long RegDeleteKey(uint32_t root, const std::wstring& path) override {
    return Fails() ? kErrAccessDenied : TestHost::RegDeleteKey(root, path);
  }
  bool CreateShellLink(const ShellLink& link) override { return !Fails() && TestHost::CreateShellLink(link); }

 private:
  bool Fails() {
    if (++calls != failAt) return false;
    failAt = 0;  // once: undoing must find a working system
    return true;
  }
  static bool Refuse(long* error, long code) {
    if (error) *error = code;
    return false;
  }
};

// The machine the installation meets: a few folders, a file it replaces,
// one it removes, a link it replaces, registry values it replaces and
// removes.
void Seed(TestHost& host) {
  for (const wchar_t* folder : {L"C:\\Program Files", L"C:\\Windows", L"C:\\Windows\\system32", L"C:\\Users",
                                L"C:\\Users\\Public", L"C:\\Users\\Public\\Desktop"})
    host.AddDirectory(folder);
  host.AddFile(L"C:\\Windows\\system32\\acme.dll", "old dll");
  host.AddFile(L"C:\\Windows\\old.txt", "old text");
  host.AddFile(L"C:\\Users\\Public\\Desktop\\Sketch.lnk", "old link");
  // Every Windows has these keys; the test host makes only the keys it is given.
  host.registry[{kHkeyCurrentUser, L"software"}];
  host.SetRegValue(kHkeyLocalMachine, L"Software", L"Other", kRegSz, {'x', 0, 0, 0});
  host.SetRegValue(kHkeyCurrentUser, L"Software\\Shared", L"Mode", kRegSz, {'a', 0, 0, 0});
  host.SetRegValue(kHkeyCurrentUser, L"Software\\Shared", L"Legacy", kRegDword, {1, 0, 0, 0});
}

JournalChange::Kind Kind(const InstallJournal& j, size_t i) { return j.Changes().at(i).kind; }

InstallJournal::Writer Bytes(const std::string& bytes) {
  return [bytes](File& file, long* error) {
    if (file.Write(bytes.data(), bytes.size()) == static_cast<int64_t>(bytes.size())) return true;
    *error = file.LastError();
    return false;
  };
}

ShellLink LinkAt(const std::wstring& path) {
  ShellLink link;
  link.target = L"C:\\Program Files\\Acme\\Sketch\\sketch.exe";
  link.linkPath = path;
  return link;
}

// One installation of every kind of change; false at the first that fails.
bool Install(InstallJournal& j) {
  return j.CreateFolder(L"C:\\Program Files\\Acme\\Sketch") &&
         j.PlaceFile(L"C:\\Program Files\\Acme\\Sketch\\sketch.exe", Bytes("new exe")) &&
         j.PlaceFile(L"C:\\Windows\\system32\\acme.dll", Bytes("new dll")) && j.RemoveFile(L"C:\\Windows\\old.txt") &&
         j.SetRegistryValue(kHkeyLocalMachine, L"Software\\Acme\\Sketch", L"Path", kRegSz, {'C', 0, 0, 0}) &&
         j.SetRegistryValue(kHkeyCurrentUser, L"Software\\Shared", L"Mode", kRegSz, {'b', 0, 0, 0}) &&
         j.RemoveRegistryValue(kHkeyCurrentUser, L"Software\\Shared", L"Legacy") &&
         j.PlaceShortcut(LinkAt(L"C:\\Users\\Public\\Desktop\\Sketch.lnk")) &&
         j.PlaceShortcut(LinkAt(L"C:\\Program Files\\Acme\\Sketch\\Help.lnk"));
}

// Everything a person could find: every folder and file with its bytes
// below C:\, and every registry key with its values.
std::vector<std::string> Snapshot(TestHost& host) {
  std::vector<std::string> out;
  std::function<void(const std::wstring&)> walk = [&](const std::wstring& folder) {
    std::vector<DirEntry> entries;
    host.ListDirectory(folder, &entries);
    std::sort(entries.begin(), entries.end(), [](const DirEntry& a, const DirEntry& b) { return a.name < b.name; });
    for (const DirEntry& e : entries) {
      std::wstring path = folder + L"\\" + e.name;
      if (e.isDirectory) {
        out.push_back("dir " + ToUtf8(path));
        walk(path);
      } else {
        out.push_back("file " + ToUtf8(path) + " = " + host.FileBytes(path).value_or("?"));
      }
    }
  };
  walk(L"C:");
  for (const auto& [where, key] : host.registry) {
    out.push_back("key " + std::to_string(where.first) + " " + ToUtf8(where.second));
    for (const auto& [name, value] : key.values)
      out.push_back("  " + ToUtf8(name) + " " + std::to_string(value.type) + " " +
                    std::string(value.data.begin(), value.data.end()));
  }
  return out;
}

// What a rollback says it did, one line per change undone or kept.
std::vector<std::string> RollbackLines(InstallJournal& journal) {
  std::vector<std::string> lines;
  for (const std::wstring& line : journal.Rollback()) lines.push_back(ToUtf8(line));
  return lines;
}

// The seeded machine in use as the current host, and everything a person
// could find on it before the test changed it.
class SeededMachine : public testing::Test {
 protected:
  SeededMachine() {
    Seed(host_);
    before_ = Snapshot(host_);
  }
  TestHost host_;
  std::vector<std::string> before_;
  ScopedSystem scope_{&host_};
};

TEST(InstallJournal, AFailureAtAnySystemCallRollsBackToTheMachineAsItWas) {
  // How many calls that change the machine a whole installation makes.
  int total = 0;
  {
    FailingHost host;
    Seed(host);
    ScopedSystem scope(&host);
    InstallJournal journal;
    ASSERT_TRUE(Install(journal));
    total = host.calls;
    journal.Commit();
  }
  ASSERT_GT(total, 15);
  for (int failAt = 1; failAt <= total; ++failAt) {
    SCOPED_TRACE("failing call " + std::to_string(failAt));
    FailingHost host;
    Seed(host);
    const std::vector<std::string> before = Snapshot(host);
    ScopedSystem scope(&host);
    InstallJournal journal;
    host.failAt = failAt;
    host.calls = 0;
    EXPECT_FALSE(Install(journal));
    EXPECT_EQ(host.failAt, 0) << "the injected failure was never reached";
    for (const std::string& line : RollbackLines(journal)) EXPECT_EQ(line.find("could not"), std::string::npos) << line;
    EXPECT_EQ(Snapshot(host), before);
    EXPECT_EQ(host.OpenRegKeyCount(), 0u);
  }
}

TEST_F(SeededMachine, CancelAfterEverythingRestoresTheMachineAndSaysWhatItUndid) {
  InstallJournal journal;
  ASSERT_TRUE(Install(journal));
  ASSERT_NE(Snapshot(host_), before_);
  EXPECT_EQ(RollbackLines(journal), (std::vector<std::string>{
                                        "removed C:\\Program Files\\Acme\\Sketch\\Help.lnk",
                                        "restored C:\\Users\\Public\\Desktop\\Sketch.lnk",
                                        "restored the registry value HKCU\\Software\\Shared \"Legacy\"",
                                        "restored the registry value HKCU\\Software\\Shared \"Mode\"",
                                        "removed the registry value HKLM\\Software\\Acme\\Sketch \"Path\"",
                                        "removed the registry key HKLM\\Software\\Acme\\Sketch",
                                        "removed the registry key HKLM\\Software\\Acme",
                                        "restored C:\\Windows\\old.txt",
                                        "restored C:\\Windows\\system32\\acme.dll",
                                        "removed C:\\Program Files\\Acme\\Sketch\\sketch.exe",
                                        "removed the folder C:\\Program Files\\Acme\\Sketch",
                                        "removed the folder C:\\Program Files\\Acme",
                                    }));
  EXPECT_EQ(Snapshot(host_), before_);
  EXPECT_TRUE(journal.Rollback().empty());  // nothing is undone twice
}

TEST_F(SeededMachine, CommitKeepsTheInstallationAndLetsTheOldCopiesGo) {
  InstallJournal journal;
  ASSERT_TRUE(Install(journal));
  EXPECT_TRUE(journal.Commit().empty());
  EXPECT_EQ(host_.FileBytes(L"C:\\Program Files\\Acme\\Sketch\\sketch.exe"), "new exe");
  EXPECT_EQ(host_.FileBytes(L"C:\\Windows\\system32\\acme.dll"), "new dll");
  EXPECT_FALSE(host_.HasFile(L"C:\\Windows\\old.txt"));
  EXPECT_NE(host_.FileBytes(L"C:\\Users\\Public\\Desktop\\Sketch.lnk"), "old link");
  for (const std::wstring& path : host_.FilePaths())
    EXPECT_EQ(ToUtf8(path).find("~z"), std::string::npos) << ToUtf8(path);
  EXPECT_EQ(host_.GetRegValue(kHkeyCurrentUser, L"Software\\Shared", L"Mode")->data,
            (std::vector<uint8_t>{'b', 0, 0, 0}));
  EXPECT_FALSE(host_.GetRegValue(kHkeyCurrentUser, L"Software\\Shared", L"Legacy"));

  // What the uninstall log is made from: what was created and what replaced.
  using K = JournalChange::Kind;
  const std::vector<K> kinds = {K::kFolderCreated,        K::kFolderCreated,    K::kFilePlaced,
                                K::kFilePlaced,           K::kFileRemoved,      K::kRegistryKeyCreated,
                                K::kRegistryKeyCreated,   K::kRegistryValueSet, K::kRegistryValueSet,
                                K::kRegistryValueRemoved, K::kFilePlaced,       K::kFilePlaced};
  ASSERT_EQ(journal.Changes().size(), kinds.size());
  for (size_t i = 0; i < kinds.size(); ++i) EXPECT_EQ(Kind(journal, i), kinds[i]) << i;
  EXPECT_FALSE(journal.Changes()[2].replaced);
  EXPECT_TRUE(journal.Changes()[3].replaced);
  EXPECT_FALSE(journal.Changes()[7].replaced);
  EXPECT_TRUE(journal.Changes()[8].replaced);
  EXPECT_TRUE(journal.Changes()[10].link && journal.Changes()[10].replaced);
}

TEST_F(SeededMachine, ADiskThatFillsWhileWritingLeavesTheOldFileAndNoPartialOne) {
  host_.folderWriteFaults[L"C:\\Windows\\system32"] = 3;
  InstallJournal journal;
  long error = kErrSuccess;
  EXPECT_FALSE(journal.PlaceFile(L"C:\\Windows\\system32\\acme.dll", Bytes("a new and longer dll"), &error));
  EXPECT_EQ(error, kErrDiskFull);
  EXPECT_TRUE(journal.Changes().empty());
  EXPECT_EQ(Snapshot(host_), before_);
}

TEST_F(SeededMachine, AnInstallationThatEndsWithoutCommitIsUndone) {
  {
    InstallJournal journal;
    ASSERT_TRUE(Install(journal));
  }
  EXPECT_EQ(Snapshot(host_), before_);
}

// Removing a value that is not there changes nothing: in particular its
// key is not made just to remove a value from it.
TEST_F(SeededMachine, RemovingAValueThatIsNotThereIsNoChange) {
  InstallJournal journal;
  long error = kErrIoDevice;
  EXPECT_TRUE(journal.RemoveRegistryValue(kHkeyLocalMachine, L"Software\\Nowhere\\Deeper", L"X", &error));
  EXPECT_EQ(error, kErrSuccess);
  EXPECT_TRUE(journal.RemoveRegistryValue(kHkeyCurrentUser, L"Software\\Shared", L"Absent", &error));
  EXPECT_TRUE(journal.Changes().empty());
  EXPECT_FALSE(host_.HasRegKey(kHkeyLocalMachine, L"Software\\Nowhere"));
  EXPECT_EQ(Snapshot(host_), before_);
}

TEST_F(SeededMachine, AFolderSomeoneFilledMeanwhileIsKeptAndSaidSo) {
  InstallJournal journal;
  ASSERT_TRUE(journal.CreateFolder(L"C:\\Program Files\\Acme\\Sketch"));
  host_.AddFile(L"C:\\Program Files\\Acme\\Sketch\\notes.txt", "mine");
  EXPECT_EQ(RollbackLines(journal),
            (std::vector<std::string>{
                "kept the folder C:\\Program Files\\Acme\\Sketch: it holds files the installation did not "
                "put there",
                "kept the folder C:\\Program Files\\Acme: it holds files the installation did not put there",
            }));
  EXPECT_EQ(host_.FileBytes(L"C:\\Program Files\\Acme\\Sketch\\notes.txt"), "mine");
}

// The state folder is the administrators' own: a link, junction or file
// under its name or its parent's is refused, never written through, and a
// journal found through one is not acted on.
TEST_F(SeededMachine, TheStateFolderIsNeverReachedThroughALink) {
  host_.specialFolders[kCsidlCommonAppData] = L"C:\\ProgramData";
  host_.AddDirectory(L"C:\\ProgramData");
  const std::wstring folder = ProductStateFolder(L"Acme: Sketch?");
  ASSERT_EQ(ToUtf8(folder), "C:\\ProgramData\\ZorSetup\\Acme_ Sketch_");
  const struct {
    const char* name;
    std::wstring at;
    bool file;
    long error;
  } cases[] = {
      {"a junction for ZorSetup", L"C:\\ProgramData\\ZorSetup", false, kErrReparsePoint},
      {"a link for the product's folder", folder, false, kErrReparsePoint},
      {"a file for the product's folder", folder, true, kErrDirectory},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TestHost saved = host_;
    host_.AddDirectory(L"C:\\ProgramData\\ZorSetup");
    if (c.file)
      host_.AddFile(c.at, "not a folder");
    else
      host_.reparsePoints.insert(TestHost::Normalize(c.at));
    const auto before = Snapshot(host_);
    InstallJournal journal;
    long error = kErrSuccess;
    EXPECT_FALSE(journal.Open(folder, L"Acme: Sketch?", &error));
    EXPECT_EQ(error, c.error);
    EXPECT_EQ(Snapshot(host_), before);
    if (!c.file) {
      // What lies "in" the link is another's: a journal there stays unread.
      host_.AddDirectory(folder);
      host_.AddFile(folder + L"\\" + kJournalFileName, JournalHeaderRecord(L"Acme: Sketch?"));
      InstallJournal::Recovery recovery = InstallJournal::RecoverUnfinishedRun(folder);
      EXPECT_TRUE(recovery.found);
      EXPECT_FALSE(recovery.ok);
      EXPECT_TRUE(host_.HasFile(folder + L"\\" + kJournalFileName));
    }
    host_ = saved;
  }
  // Where nothing is in the way, both folders are made with the
  // administrators-only access list, and go again once nothing is kept.
  {
    InstallJournal journal;
    ASSERT_TRUE(journal.Open(folder, L"Acme: Sketch?"));
    EXPECT_EQ(host_.directorySddl[TestHost::Normalize(L"C:\\ProgramData\\ZorSetup")], kStateFolderSddl);
    EXPECT_EQ(host_.directorySddl[TestHost::Normalize(folder)], kStateFolderSddl);
    ASSERT_TRUE(journal.PlaceFile(L"C:\\Program Files\\x.txt", Bytes("x")));
    journal.Commit();
  }
  EXPECT_FALSE(host_.HasDirectory(L"C:\\ProgramData\\ZorSetup"));
}

// Placements and removals written ahead in one go: the kill may come
// after the records and before any, some or all of their changes, after a
// file appeared at a reserved place, or after a record written between
// them; the next run puts back the machine as it was each time, and a
// place that filled after it was reserved has its file kept, not
// overwritten.
TEST_F(SeededMachine, ChangesWrittenAheadTogetherAreUndoneAfterAKillAtAnyChange) {
  host_.specialFolders[kCsidlCommonAppData] = L"C:\\ProgramData";
  host_.AddDirectory(L"C:\\ProgramData");
  host_.AddDirectory(L"C:\\Program Files\\Acme");
  host_.AddFile(L"C:\\Program Files\\Acme\\b.txt", "user's b");
  host_.AddFile(L"C:\\Program Files\\Acme\\gone.txt", "user's gone");
  const std::wstring folder = ProductStateFolder(L"Acme");
  const std::wstring a = L"C:\\Program Files\\Acme\\a.txt", b = L"C:\\Program Files\\Acme\\b.txt",
                     c = L"C:\\Program Files\\Acme\\c.txt", gone = L"C:\\Program Files\\Acme\\gone.txt";
  const auto before = Snapshot(host_);
  // A killed run's calls report success but make no change, so what
  // follows may fail: only the whole run is held to succeed.
  auto run = [&] {
    InstallJournal journal;
    if (!journal.Open(folder, L"Acme") || !journal.ReservePlacements({a, b, c})) return false;
    // Someone else's file where nothing was when c was reserved.
    host_.AddFile(c, "user's c");
    bool ok = journal.PlaceFile(a, Bytes("new a")) && journal.PlaceFile(b, Bytes("new b")) &&
              journal.PlaceFile(c, Bytes("new c")) && host_.FileBytes(c) == "new c" &&
              journal.ReserveRemovals({gone}) &&
              journal.SetRegistryValue(kHkeyLocalMachine, L"Software\\Acme", L"Path", kRegSz, {'C', 0, 0, 0}) &&
              journal.RemoveFile(gone);
    // Not committed: the journal undoes it as it goes, unless the run was killed.
    return ok;
  };
  const size_t start = host_.changesMade;
  const TestHost clean = host_;
  ASSERT_TRUE(run());
  EXPECT_EQ(host_.FileBytes(c), "user's c") << "the file put at a reserved place was overwritten";
  host_.DeleteFile(c);
  EXPECT_EQ(Snapshot(host_), before);
  const size_t total = host_.changesMade - start;
  ASSERT_GT(total, 10u);
  for (size_t n = 1; n <= total; ++n) {
    SCOPED_TRACE("killed after change " + std::to_string(n) + " of " + std::to_string(total));
    host_ = clean;
    host_.dieAfterChanges = host_.changesMade + n;
    run();
    host_.dieAfterChanges.reset();
    InstallJournal::Recovery recovery = InstallJournal::RecoverUnfinishedRun(folder);
    EXPECT_TRUE(recovery.ok);
    if (host_.HasFile(c)) {
      EXPECT_EQ(host_.FileBytes(c), "user's c");
      host_.DeleteFile(c);
    }
    EXPECT_EQ(Snapshot(host_), before);
  }
}

// A removal written ahead names its kept copy's place; a file someone puts
// there before the removal comes is never replaced by the product's file:
// the move refuses the taken name and the file goes aside under another,
// and undoing the removal leaves the planted file as it was.
TEST_F(SeededMachine, AFileAtAReservedKeptPlaceIsNeverReplaced) {
  host_.specialFolders[kCsidlCommonAppData] = L"C:\\ProgramData";
  host_.AddDirectory(L"C:\\ProgramData");
  host_.AddDirectory(L"C:\\Program Files\\Acme");
  const std::wstring gone = L"C:\\Program Files\\Acme\\gone.txt";
  host_.AddFile(gone, "product's gone");
  const std::wstring folder = ProductStateFolder(L"Acme");
  InstallJournal journal;
  ASSERT_TRUE(journal.Open(folder, L"Acme"));
  ASSERT_TRUE(journal.ReserveRemovals({gone}));
  const JournalContents written = ReadJournal(host_.FileBytes(folder + L"\\" + kJournalFileName).value_or(""));
  ASSERT_FALSE(written.changes.empty());
  const std::wstring reserved = written.changes.back().keptAside;
  ASSERT_FALSE(reserved.empty());
  host_.AddFile(reserved, "user's file");
  ASSERT_TRUE(journal.RemoveFile(gone));
  EXPECT_FALSE(host_.HasFile(gone));
  EXPECT_EQ(host_.FileBytes(reserved), "user's file");
  journal.Rollback();
  EXPECT_EQ(host_.FileBytes(gone), "product's gone");
  EXPECT_EQ(host_.FileBytes(reserved), "user's file");
}

}  // namespace
}  // namespace zor::test
