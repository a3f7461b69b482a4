// The uninstall log is followed only as far as the product's entry vouches
// for it: an edited log is refused with the machine unchanged, a record
// outside the installation's places or not in the engine's normal form is
// refused, a log without a digest (an earlier engine's) is followed only
// inside the install folder and its shortcuts; and folders made outside
// Program Files get an access list only administrators can change.
#include <gtest/gtest.h>

#include "common/sha256.h"
#include "tests/unit/zorsetup/run_fixture.h"
#include "zorsetup/journal/folder_access.h"
#include "zorsetup/journal/install_journal.h"
#include "zorsetup/journal/log_places.h"
#include "zorsetup/journal/uninstall_log.h"

namespace zor::test {
namespace {

const wchar_t kVictim[] = L"C:\\Windows\\system32\\zr-victim.dll";
const wchar_t kOther[] = L"C:\\Program Files\\Other\\other.exe";
const wchar_t kRun[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Run";

// What to do with the entry's digest after the log is edited.
enum class Seal {
  kStale,     // left as the installation wrote it
  kResealed,  // made to match the edited log (as if an administrator edited both)
  kRemoved,   // taken away, as an earlier engine never wrote one
};

class RunLogTrustTest : public ::testing::Test, public RunBench {
 protected:
  void SetUp() override {
    host.AddFile(kVictim, "the system's");
    host.AddFile(kOther, "another product's");
    host.SetRegValue(kHkeyLocalMachine, L"Software\\Other", L"Path", kRegSz, Utf16Z(L"C:\\Program Files\\Other"));
    host.SetRegValue(kHkeyLocalMachine, kRun, L"Other", kRegSz, Utf16Z(L"other.exe"));
    Build(Release{});
    ASSERT_EQ(Install(), kZorDone) << ui.Text();
  }

  std::string Log() { return *host.FileBytes(In(L"Uninstall.log")); }
  // The log's lines before its end line.
  std::string Body() {
    std::string text = Log();
    return text.substr(0, text.rfind("end\t"));
  }
  // Writes `body` as the log, with an end line counting its records, and
  // seals it as `seal` says.
  void Rewrite(const std::string& body, Seal seal) {
    size_t records = 0;
    for (size_t at = body.find('\n', body.find("\nproduct\t") + 1); at + 1 < body.size(); at = body.find('\n', at + 1))
      if (body.compare(at + 1, 5, "place") != 0) ++records;
    const std::string text = body + "end\t" + std::to_string(records) + "\n";
    host.AddFile(In(L"Uninstall.log"), text);
    if (seal == Seal::kResealed)
      host.SetRegValue(kHkeyLocalMachine, kEntry, L"ZorLogDigest", kRegSz, Utf16Z(FromUtf8(Sha256Hex(text))));
    if (seal == Seal::kRemoved)
      host.registry[{kHkeyLocalMachine, TestHost::Normalize(kEntry)}].values.erase(L"zorlogdigest");
  }
  // The log with `line` added as its last record.
  void AddRecord(const std::string& line, Seal seal) { Rewrite(Body() + line + "\n", seal); }
};

const struct Tamper {
  const char* what;
  std::string record;
  Seal seal;
  const wchar_t* said;  // in the refusal
} kTampered[] = {
    {"a .. path", "file\tC:\\Program Files\\Acme\\Sketch\\..\\..\\Other\\other.exe\t-", Seal::kResealed,
     L"has the component \"..\""},
    {"a system file", "file\tC:\\Windows\\system32\\zr-victim.dll\t-", Seal::kResealed, L"file C:\\Windows\\system32"},
    {"another product's file", "file\tC:\\Program Files\\Other\\other.exe\t-", Seal::kResealed, L"other.exe"},
    {"another product's key", "key\tHKLM\tSoftware\\Other", Seal::kResealed, L"registry key HKLM\\Software\\Other"},
    {"a Run value written", "replaced-value\tHKLM\tSoftware\\Microsoft\\Windows\\CurrentVersion\\Run\tEvil\t1\t6100",
     Seal::kResealed, L"CurrentVersion\\Run \"Evil\""},
    {"a Run value removed", "value\tHKLM\tSoftware\\Microsoft\\Windows\\CurrentVersion\\Run\tOther", Seal::kResealed,
     L"CurrentVersion\\Run \"Other\""},
    {"an alternate stream", "file\tC:\\Program Files\\Acme\\Sketch\\sketch.exe:x\t-", Seal::kResealed, L"character :"},
    {"a device", "file\tC:\\Program Files\\Acme\\Sketch\\aux.txt\t-", Seal::kResealed, L"device name"},
    {"the literal form", "file\t\\\\?\\C:\\Program Files\\Acme\\Sketch\\sketch.exe\t-", Seal::kResealed, L"\"?\""},
    {"a relative path", "file\tSketch\\sketch.exe\t-", Seal::kResealed, L"is not a full path"},
    {"a changed log under its old digest", "file\tC:\\Windows\\system32\\zr-victim.dll\t-", Seal::kStale,
     L"its digest differs"},
    {"an edit inside the places under the old digest", "file\tC:\\Program Files\\Acme\\Sketch\\readme.txt\t-",
     Seal::kStale, L"its digest differs"},
    {"a .. path where no digest was kept", "file\tC:\\Program Files\\Acme\\Sketch\\..\\..\\Other\\other.exe\t-",
     Seal::kRemoved, L"has the component \"..\""},
};

TEST_F(RunLogTrustTest, ATamperedLogIsRefusedWithNothingChanged) {
  const std::string log = Log();
  const std::optional<TestHost::RegValue> digest = host.GetRegValue(kHkeyLocalMachine, kEntry, L"ZorLogDigest");
  ASSERT_TRUE(digest);
  EXPECT_EQ(FromUtf16Le(digest->data.data(), digest->data.size() / 2), FromUtf8(Sha256Hex(log)) + L'\0');
  // The places: the install folder, the shortcut's folder, the keys of the
  // values and of the entry.
  UninstallLog read;
  std::string problem;
  ASSERT_TRUE(ReadUninstallLog(log, &read, &problem)) << problem;
  EXPECT_EQ(read.places.folders, (std::vector<std::wstring>{kFolder, std::wstring(kPrograms) + L"\\Acme Sketch"}));
  EXPECT_TRUE(read.places.keys == (std::vector<RegistryPlace>{{kHkeyLocalMachine, L"Software\\Acme\\Sketch"},
                                                              {kHkeyCurrentUser, L"Software\\Shared"},
                                                              {kHkeyLocalMachine, kEntry}}));
  for (const Tamper& t : kTampered) {
    SCOPED_TRACE(t.what);
    AddRecord(t.record, t.seal);
    auto before = Snapshot(host);
    EXPECT_EQ(Uninstall(), kZorCouldNotStart) << ui.Text();
    EXPECT_EQ(Lines(Differences(before, Snapshot(host))), "");
    ASSERT_EQ(ui.messages.size(), 1u) << ui.Text();
    EXPECT_NE(ui.messages[0].find(L"is refused"), std::wstring::npos) << ui.Text();
    EXPECT_NE(ui.messages[0].find(L"Nothing was removed"), std::wstring::npos) << ui.Text();
    EXPECT_NE(ui.messages[0].find(t.said), std::wstring::npos) << ui.Text();
    host.AddFile(In(L"Uninstall.log"), log);
    host.SetRegValue(kHkeyLocalMachine, kEntry, L"ZorLogDigest", digest->type, digest->data);
  }
  // Put back, the log is followed, and what is not the product's stays.
  EXPECT_EQ(Uninstall(), kZorDone) << ui.Text();
  EXPECT_EQ(host.FileBytes(kVictim), "the system's");
  EXPECT_EQ(host.FileBytes(kOther), "another product's");
  EXPECT_FALSE(host.HasFile(In(L"sketch.exe")));
  EXPECT_FALSE(host.HasRegKey(kHkeyLocalMachine, kEntry));
}

// A log whose entry is missing or names another folder has nothing to
// vouch for it: it may be another product's.
TEST_F(RunLogTrustTest, ALogWithoutItsProductsEntryIsRefused) {
  const std::optional<std::wstring> folder = Text(kHkeyLocalMachine, kEntry, L"InstallLocation");
  ASSERT_TRUE(folder);
  for (const wchar_t* location : {L"", L"C:\\Program Files\\Other"}) {
    SCOPED_TRACE(ToUtf8(location));
    if (*location)
      host.SetRegValue(kHkeyLocalMachine, kEntry, L"InstallLocation", kRegSz, Utf16Z(location));
    else
      host.registry[{kHkeyLocalMachine, TestHost::Normalize(kEntry)}].values.erase(L"installlocation");
    auto before = Snapshot(host);
    EXPECT_EQ(Uninstall(), kZorCouldNotStart) << ui.Text();
    EXPECT_EQ(Lines(Differences(before, Snapshot(host))), "");
    EXPECT_TRUE(ui.Said(L"is refused")) << ui.Text();
  }
  host.SetRegValue(kHkeyLocalMachine, kEntry, L"InstallLocation", kRegSz, Utf16Z(*folder));
  EXPECT_EQ(Uninstall(), kZorDone) << ui.Text();
}

// An installation by an earlier engine: a log of version 1 without places,
// and no digest in its entry. Its removal still works inside the install
// folder, its shortcuts and its entry; what else it lists stays, named.
TEST_F(RunLogTrustTest, ALogOfAnEarlierEngineIsFollowedOnlyInsideTheProductsOwnPlaces) {
  const std::string body = Body();
  std::string old = "ZorSetup uninstall log 1\n";
  for (size_t at = body.find('\n') + 1; at < body.size();) {
    size_t next = body.find('\n', at) + 1;
    std::string line = body.substr(at, next - at);
    // Version 1 kept no digests of files.
    if (line.rfind("file\t", 0) == 0 || line.rfind("replaced-file\t", 0) == 0)
      line = line.substr(0, line.rfind('\t')) + "\n";
    if (line.rfind("place", 0) != 0 && line.find("ZorLogDigest") == std::string::npos) old += line;
    at = next;
  }
  Rewrite(old + "file\tC:\\Windows\\system32\\zr-victim.dll\nlink\tC:\\Program Files\\Other\\x.lnk\n", Seal::kRemoved);
  EXPECT_EQ(Uninstall(), kZorDone) << ui.Text();
  EXPECT_TRUE(ui.Said(L"keeps no digest")) << ui.Text();
  EXPECT_TRUE(ui.Said(L"left in place, beyond what the entry vouches for: file C:\\Windows\\system32\\zr-victim.dll"))
      << ui.Text();
  EXPECT_EQ(host.FileBytes(kVictim), "the system's");
  EXPECT_FALSE(host.HasFile(In(L"sketch.exe")));
  EXPECT_FALSE(host.HasFile(std::wstring(kPrograms) + L"\\Acme Sketch\\Sketch.lnk"));
  EXPECT_FALSE(host.HasDirectory(std::wstring(kPrograms) + L"\\Acme Sketch"));
  EXPECT_FALSE(host.HasRegKey(kHkeyLocalMachine, kEntry));
  // Outside what the entry vouches for: left as the product made them.
  EXPECT_EQ(Text(kHkeyLocalMachine, L"Software\\Acme\\Sketch", L"Path"), kFolder);
  EXPECT_EQ(Text(kHkeyCurrentUser, L"Software\\Shared", L"Mode"), L"sketch");
  EXPECT_EQ(Text(kHkeyLocalMachine, kRun, L"Other"), L"other.exe");
}

// An upgrade over a tampered old log installs the new version whole and
// takes nothing away by the old log; the new log it writes is sound.
TEST_F(RunLogTrustTest, AnUpgradeDoesNotFollowATamperedOldLog) {
  const std::string log = Log();
  const std::optional<TestHost::RegValue> digest = host.GetRegValue(kHkeyLocalMachine, kEntry, L"ZorLogDigest");
  ASSERT_TRUE(digest);
  for (Seal seal : {Seal::kStale, Seal::kResealed}) {
    SCOPED_TRACE(seal == Seal::kStale ? "stale digest" : "resealed");
    host.AddFile(In(L"Uninstall.log"), log);
    host.SetRegValue(kHkeyLocalMachine, kEntry, L"ZorLogDigest", digest->type, digest->data);
    AddRecord("file\tC:\\Windows\\system32\\zr-victim.dll\t-", seal);
    Build(Release{seal == Seal::kStale ? L"1.1" : L"1.2", false});
    ASSERT_EQ(Install(), kZorDone) << ui.Text();
    EXPECT_TRUE(ui.Said(L"is refused")) << ui.Text();
    EXPECT_EQ(host.FileBytes(kVictim), "the system's");
    EXPECT_TRUE(host.HasFile(In(L"plugins\\brush.dll"))) << "the old log is not followed: left in place";
  }
  EXPECT_EQ(Uninstall(), kZorDone) << ui.Text();
  EXPECT_EQ(host.FileBytes(kVictim), "the system's");
  EXPECT_FALSE(host.HasFile(In(L"sketch.exe")));
}

TEST(LogPlaces, OnlyFullNormalPathsAreTheEngines) {
  const struct {
    const wchar_t* path;
    const char* problem;  // empty: normal
  } cases[] = {
      {L"C:\\Program Files\\Acme\\a.exe", ""},
      {L"\\\\server\\share\\Acme\\a.exe", ""},
      {L"C:\\", "is the root"},
      {L"\\\\server\\share", "is the root"},
      {L"C:a.exe", "is not a full path"},
      {L"\\Acme\\a.exe", "is not a full path"},
      {L"C:\\Acme\\\\a.exe", "empty component"},
      {L"C:\\Acme\\", "empty component"},
      {L"C:\\Acme/a.exe", "\"/\""},
      {L"C:\\Acme\\.\\a.exe", "\".\""},
      {L"C:\\Acme\\a.exe.", "ends in a dot"},
      {L"C:\\Acme\\a.exe:$DATA", "character :"},
      {L"C:\\Acme\\NUL", "device name"},
      {L"\\\\.\\C:\\a.exe", "\".\""},
      {L"\\\\?\\UNC\\server\\share\\a.exe", "\"?\""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(ToUtf8(c.path));
    std::string problem = RecordPathProblem(c.path);
    if (*c.problem)
      EXPECT_NE(problem.find(c.problem), std::string::npos) << problem;
    else
      EXPECT_EQ(problem, "");
  }
}

// Folders the installation makes get the administrators' list where the
// folder above would let users change what is in them.
TEST(ProductFolders, OutsideProgramFilesTheyGetAnAdministratorsList) {
  const struct {
    const wchar_t* folder;
    bool ownList;
  } cases[] = {
      {L"C:\\Apps\\Sketch", true},          {L"C:\\ProgramData\\Acme\\Sketch", true},
      {L"D:\\Tools\\Sketch\\Sketch", true}, {L"C:\\Program Files\\Acme\\Sketch", false},
      {L"C:\\Windows\\Acme", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(ToUtf8(c.folder));
    RunBench bench;
    bench.host.AddDirectory(L"D:\\Tools");
    bench.Build(Release{});
    ZorSwitches s = RunBench::Silent();
    s.folder = c.folder;
    if (std::wstring(c.folder).rfind(L"C:\\Windows", 0) == 0) {
      // The install folder rule refuses the Windows folder; the journal's
      // rule still decides for the folders it is asked to make there.
      InstallJournal journal;
      ASSERT_TRUE(journal.CreateFolder(c.folder));
      EXPECT_EQ(bench.host.directorySddl.count(TestHost::Normalize(c.folder)), 0u);
      journal.Commit();
      continue;
    }
    ASSERT_EQ(bench.Install(s), kZorDone) << bench.ui.Text();
    std::wstring parent = std::wstring(c.folder).substr(0, std::wstring(c.folder).rfind(L'\\'));
    for (const std::wstring& made : {parent, std::wstring(c.folder), std::wstring(c.folder) + L"\\plugins"}) {
      auto it = bench.host.directorySddl.find(TestHost::Normalize(made));
      if (c.ownList) {
        ASSERT_NE(it, bench.host.directorySddl.end()) << ToUtf8(made);
        EXPECT_EQ(it->second, kProductFolderSddl);
      } else {
        EXPECT_EQ(it, bench.host.directorySddl.end()) << ToUtf8(made);
      }
    }
    // The Start menu's folder for the shortcut lies outside Program Files.
    EXPECT_EQ(bench.host.directorySddl.count(TestHost::Normalize(std::wstring(RunBench::kPrograms) + L"\\Acme Sketch")),
              1u);
  }
}

}  // namespace
}  // namespace zor::test
