// The uninstall log: written from a committed installation, read back
// exactly, and a damaged one refused with the line at fault.
#include <gtest/gtest.h>

#include "common/sha256.h"
#include "common/wstr.h"
#include "platform/testhost/test_host.h"
#include "zorsetup/journal/uninstall_log.h"

namespace zor::test {
namespace {

using K = UninstallRecord::Kind;

UninstallRecord PathRecord(K kind, const std::wstring& path, const std::string& digest = "",
                           const std::wstring& kept = L"") {
  UninstallRecord r;
  r.kind = kind;
  r.path = path;
  r.digest = digest;
  r.kept = kept;
  return r;
}
UninstallRecord RegRecord(K kind, uint32_t root, const std::wstring& key, const std::wstring& name = L"",
                          uint32_t type = 0, std::vector<uint8_t> data = {}) {
  UninstallRecord r;
  r.kind = kind;
  r.root = root;
  r.key = key;
  r.name = name;
  r.type = type;
  r.data = std::move(data);
  return r;
}

UninstallRecord EnvRecord(K kind, const std::wstring& name, const std::wstring& text, bool front, bool made,
                          uint32_t type = 0, std::vector<uint8_t> data = {}) {
  UninstallRecord r =
      RegRecord(kind, kHkeyLocalMachine, L"SYSTEM\\CurrentControlSet\\Control\\Session Manager\\Environment", name,
                type, std::move(data));
  r.text = text;
  r.front = front;
  r.made = made;
  return r;
}

UninstallRecord ProgramRecord(const std::wstring& path, const std::string& digest, const std::wstring& arguments,
                              std::vector<uint32_t> success, std::vector<uint32_t> reboot, bool hidden) {
  UninstallRecord r = PathRecord(K::kUninstallProgram, path, digest);
  r.command.arguments = arguments;
  r.command.successCodes = std::move(success);
  r.command.rebootCodes = std::move(reboot);
  r.command.hidden = hidden;
  r.command.when = StepTime::kUninstall;
  return r;
}

TEST(UninstallLog, EveryRecordAndEveryNameWindowsAllowsComeBackAsWritten) {
  UninstallLog log;
  log.company = L"Acme\tGmbH 100%";
  log.product = L"Sk\u00e4tch \u6f22";
  log.version = L"2.1";
  std::wstring lone(1, static_cast<wchar_t>(0xD800));
  log.records = {
      PathRecord(K::kFolder, L"C:\\Program Files\\Acme"),
      PathRecord(K::kFile, L"C:\\Program Files\\Acme\\caf\u00e9 %41.txt", Sha256Hex("a")),
      PathRecord(K::kReplacedFile, L"C:\\Windows\\system32\\acme.dll", Sha256Hex(""),
                 L"C:\\ProgramData\\ZorSetup\\A\\1-acme.dll"),
      PathRecord(K::kReplacedFile, L"C:\\Windows\\win.ini"),            // nothing kept
      PathRecord(K::kFile, L"C:\\Program Files\\Acme\\Uninstall.log"),  // no digest known
      PathRecord(K::kLink, L"C:\\Users\\Public\\Desktop\\Sketch.lnk"),
      PathRecord(K::kReplacedLink, L"C:\\Users\\Public\\Desktop\\Old.lnk", "", L"D:\\~zk1F.tmp\t%"),
      RegRecord(K::kKey, kHkeyLocalMachine, L"Software\\Acme"),
      RegRecord(K::kValue, kHkeyCurrentUser, L"Software\\Acme", L""),  // the key's default value
      RegRecord(K::kReplacedValue, kHkeyClassesRoot, L".sketch", L"a\tb\nc\r" + lone, kRegBinary, {0, 0xff, 0x10}),
      RegRecord(K::kRemovedValue, kHkeyUsers, L".DEFAULT\\Acme", L"Legacy", kRegDword, {}),
      EnvRecord(K::kListEntry, L"Path", L"C:\\Program Files\\Acme\\bin\t%", true, false),
      EnvRecord(K::kListEntry, L"PSModulePath", L"C:\\Acme\\modules", false, true),
      EnvRecord(K::kVariable, L"ACME_HOME", L"%ProgramFiles%\\Acme", false, false, kRegSz, {'D', 0, 0, 0}),
      EnvRecord(K::kVariable, L"ACME_DATA", L"C:\\Data", false, true),
      PathRecord(K::kLibrary, L"C:\\Program Files\\Acme\\brush.dll", Sha256Hex("b")),
      ProgramRecord(L"C:\\Program Files\\Acme\\tool.exe", Sha256Hex("t"), L"/remove \"a\tb\"\n100%", {0, 3010}, {3010},
                    true),
      ProgramRecord(L"C:\\Windows\\system32\\cmd.exe", "", L"", {}, {}, false),
  };
  log.places = {{L"C:\\Program Files\\Acme", L"C:\\Users\\Public\\Desktop\\a\tb"},
                {{kHkeyLocalMachine, L"Software\\Acme"}, {kHkeyClassesRoot, L".sketch\n"}}};
  std::string text = WriteUninstallLog(log);
  // Each record on one line: names with line breaks must not make more.
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 25);
  UninstallLog read;
  std::string problem;
  ASSERT_TRUE(ReadUninstallLog(text, &read, &problem)) << problem << "\n" << text;
  EXPECT_EQ(ToUtf8(read.company), ToUtf8(log.company));
  EXPECT_EQ(ToUtf8(read.product), ToUtf8(log.product));
  EXPECT_EQ(read.version, log.version);
  EXPECT_EQ(read.format, kUninstallLogVersion);
  EXPECT_EQ(read.places.folders, log.places.folders);
  EXPECT_TRUE(read.places.keys == log.places.keys);
  ASSERT_EQ(read.records.size(), log.records.size());
  for (size_t i = 0; i < log.records.size(); ++i) EXPECT_TRUE(read.records[i] == log.records[i]) << i;

  // The form itself, as people and later engines read it.
  UninstallLog small;
  small.product = L"Sketch";
  small.places = {{L"C:\\A b"}, {{kHkeyCurrentUser, L"Software\\S"}}};
  small.records = {PathRecord(K::kFile, L"C:\\A b\\x.exe", Sha256Hex("abc")), PathRecord(K::kFile, L"C:\\A b\\y"),
                   PathRecord(K::kReplacedFile, L"C:\\win.ini", "", L"C:\\Kept\\1-win.ini"),
                   RegRecord(K::kReplacedValue, kHkeyCurrentUser, L"Software\\S", L"Mode", kRegSz, {'a', 0})};
  UninstallRecord entry = RegRecord(K::kListEntry, kHkeyCurrentUser, L"Environment", L"Path");
  entry.text = L"C:\\A b\\bin";
  entry.front = true;
  UninstallRecord variable = RegRecord(K::kVariable, kHkeyCurrentUser, L"Environment", L"A_HOME");
  variable.text = L"C:\\A b";
  variable.made = true;
  small.records.push_back(entry);
  small.records.push_back(variable);
  EXPECT_EQ(WriteUninstallLog(small),
            "ZorSetup uninstall log 2\n"
            "product\t\tSketch\t\n"
            "place\tC:\\A b\n"
            "place-key\tHKCU\tSoftware\\S\n"
            "file\tC:\\A b\\x.exe\tba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad\n"
            "file\tC:\\A b\\y\t-\n"
            "replaced-file\tC:\\win.ini\t-\tC:\\Kept\\1-win.ini\n"
            "replaced-value\tHKCU\tSoftware\\S\tMode\t1\t6100\n"
            "env-entry\tHKCU\tEnvironment\tPath\tC:\\A b\\bin\tf\n"
            "env-set\tHKCU\tEnvironment\tA_HOME\tC:\\A b\tn\t0\t\n"
            "end\t6\n");
  small.records = {PathRecord(K::kLibrary, L"C:\\A b\\x.dll", Sha256Hex("abc")),
                   ProgramRecord(L"C:\\A b\\x.exe", "", L"/u /q", {0, 1641}, {3010}, true)};
  EXPECT_EQ(WriteUninstallLog(small),
            "ZorSetup uninstall log 2\n"
            "product\t\tSketch\t\n"
            "place\tC:\\A b\n"
            "place-key\tHKCU\tSoftware\\S\n"
            "library\tC:\\A b\\x.dll\tba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad\n"
            "uninstall-program\tC:\\A b\\x.exe\t-\t/u /q\t0,1641\t3010\t1\n"
            "end\t2\n");
}

// Logs of installations made before files had digests still read, so such
// an installation can be upgraded, repaired and removed.
TEST(UninstallLog, AVersionOneLogReadsWithoutDigests) {
  UninstallLog log;
  std::string problem;
  ASSERT_TRUE(
      ReadUninstallLog("ZorSetup uninstall log 1\nproduct\tAcme\tSketch\t1.0\nfolder\tC:\\A\n"
                       "file\tC:\\A\\a.exe\nreplaced-file\tC:\\A\\b.dll\nlink\tC:\\A\\c.lnk\nend\t4\n",
                       &log, &problem))
      << problem;
  const std::vector<UninstallRecord> expected = {
      PathRecord(K::kFolder, L"C:\\A"), PathRecord(K::kFile, L"C:\\A\\a.exe"),
      PathRecord(K::kReplacedFile, L"C:\\A\\b.dll"), PathRecord(K::kLink, L"C:\\A\\c.lnk")};
  ASSERT_EQ(log.records.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) EXPECT_TRUE(log.records[i] == expected[i]) << i;
}

TEST(UninstallLog, ADamagedLogIsRefusedNamingTheLine) {
  const std::string head = "ZorSetup uninstall log 2\nproduct\tAcme\tSketch\t1.0\n";
  const std::string file = "file\tC:\\x\t-\n";
  const std::string digest(64, 'a');
  const std::string head1 = "ZorSetup uninstall log 1\nproduct\tAcme\tSketch\t1.0\n";
  const struct {
    std::string text;
    const char* problem;
  } cases[] = {
      {"", "line 0: the log is empty"},
      {"MZ\x90\n", "line 1: this is no uninstall log"},
      {"ZorSetup uninstall log 4\n", "line 1: the log is of version \"4\"; this engine reads versions 1 to 3"},
      {"ZorSetup uninstall log 0\n", "line 1: the log is of version \"0\""},
      {"ZorSetup uninstall log 1\n", "line 1: the log ends before its product line"},
      {"ZorSetup uninstall log 1\nfile\tC:\\x\n", "line 2: expected the product line"},
      {head + "file\tC:\\x\t-", "line 3: the log ends in the middle of a line"},
      {head + "files\tC:\\x\t-\n", "line 3: unknown record \"files\""},
      {head + "file\n", "line 3: \"file\" takes 2 fields, not 0"},
      {head + "file\tC:\\x\n", "line 3: \"file\" takes 2 fields, not 1"},
      {head + "file\t\t-\n", "line 3: an empty or damaged path"},
      {head + "file\tC:\\100%\t-\n", "line 3: an empty or damaged path"},
      {head + "file\tC:\\x\t\n", "line 3: the digest \"\" is neither"},
      {head + "file\tC:\\x\t" + digest.substr(1) + "\n", "line 3: the digest"},
      {head + "replaced-file\tC:\\x\t" + digest.substr(1) + "g\t\n", "line 3: the digest"},
      {head + "replaced-file\tC:\\x\t-\n", "line 3: \"replaced-file\" takes 3 fields, not 2"},
      {head + "replaced-link\tC:\\x\t%zz\n", "line 3: a damaged path of a kept copy"},
      {head + "file\tC:\\x\t" + std::string(64, 'A') + "\n", "line 3: the digest"},
      {"ZorSetup uninstall log 1\nproduct\tA\tB\tC\nfile\tC:\\x\t" + digest + "\n",
       "line 3: \"file\" takes 1 fields, not 2"},
      {head + "folder\tC:\\a\nkey\tHKEY_LOCAL_MACHINE\tSoftware\n", "line 4: unknown registry root"},
      {head + "value\tHKLM\tSoftware\n", "line 3: \"value\" takes 3 fields, not 2"},
      {head + "replaced-value\tHKLM\tSoftware\tA\t1x\t00\n", "line 3: the value type \"1x\" is no number"},
      {head + "replaced-value\tHKLM\tSoftware\tA\t99999999999\t00\n", "is no number"},
      {head + "removed-value\tHKLM\tSoftware\tA\t4\t0\n", "line 3: the old data is no even run"},
      {head + "removed-value\tHKLM\tSoftware\tA\t4\tzz\n", "line 3: the old data is no even run"},
      {head + file, "line 3: the log ends without its end line"},
      {head + file + "end\t2\n", "line 4: the end line does not count the 1 records before it"},
      {head + file + "end\t1\n" + file, "line 5: a line after the end line"},
      // Places came with version 2; a version 1 log holding one is damaged.
      {head1 + "place\tC:\\x\n", "line 3: unknown record \"place\""},
      {head + file + "place\tC:\\x\n", "line 4: a place after the records"},
      {head + "place\tC:\\x\tC:\\y\n", "line 3: a place takes one path"},
      {head + "place-key\tHKEY_CLASSES_ROOT\tx\n", "line 3: a registry place takes a known root and a key"},
      {head + "env-entry\tHKLM\tEnvironment\tPath\tC:\\x\n", "line 3: \"env-entry\" takes 5 fields, not 4"},
      {head + "env-entry\tHKLM\tEnvironment\tPath\t\tf\n", "line 3: an empty or damaged variable text"},
      {head + "env-entry\tHKLM\tEnvironment\tPath\tC:\\x\tfx\n", "line 3: unknown flags \"fx\""},
      {head + "env-set\tHKLM\tEnvironment\tA\tC:\\x\tf\t1\t00\n", "line 3: unknown flags \"f\""},
      {head + "env-set\tHKLM\tEnvironment\tA\tC:\\x\t\tz\t00\n", "line 3: the value type \"z\" is no number"},
      {head + "library\tC:\\x.dll\n", "line 3: \"library\" takes 2 fields, not 1"},
      {head + "uninstall-program\tC:\\x.exe\t-\t\t-\t-\n", "line 3: \"uninstall-program\" takes 6 fields, not 5"},
      {head + "uninstall-program\tC:\\x.exe\t-\t\t0,,1\t-\t0\n", "line 3: an uninstall program with exit codes"},
      {head + "uninstall-program\tC:\\x.exe\t-\t\t-\t4294967296\t0\n", "with exit codes"},
      {head + "uninstall-program\tC:\\x.exe\t-\t\t-\t-\tyes\n", "a hidden flag"},
      {head + "uninstall-program\tC:\\x.exe\tab\t\t-\t-\t0\n", "a digest"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    UninstallLog log;
    std::string problem;
    EXPECT_FALSE(ReadUninstallLog(c.text, &log, &problem));
    EXPECT_NE(problem.find(c.problem), std::string::npos) << problem;
  }
  // Lines a Windows editor ended with CR LF read as well.
  UninstallLog log;
  std::string problem;
  EXPECT_TRUE(
      ReadUninstallLog("ZorSetup uninstall log 2\r\nproduct\tA\tB\tC\r\nfile\tC:\\x\t-\r\nend\t1\r\n", &log, &problem))
      << problem;
  ASSERT_EQ(log.records.size(), 1u);
  EXPECT_EQ(ToUtf8(log.records[0].path), "C:\\x");
}

TEST(UninstallLog, ALogCutShortAnywhereIsRefused) {
  UninstallLog log;
  log.product = L"Sketch";
  log.records = {PathRecord(K::kFile, L"C:\\a.exe"),
                 RegRecord(K::kReplacedValue, kHkeyLocalMachine, L"Software\\A", L"%x", kRegSz, {'a', 0, 0, 0})};
  const std::string text = WriteUninstallLog(log);
  for (size_t cut = 0; cut < text.size(); ++cut) {
    UninstallLog read;
    std::string problem;
    // A cut at a line's end too: it would read as a smaller installation.
    EXPECT_FALSE(ReadUninstallLog(std::string_view(text).substr(0, cut), &read, &problem)) << cut;
    EXPECT_FALSE(problem.empty()) << cut;
  }
  UninstallLog read;
  std::string problem;
  EXPECT_TRUE(ReadUninstallLog(text, &read, &problem)) << problem;
}

TEST(UninstallLog, RecordsOfAnInstallationAreWhatItCreatedAndReplaced) {
  TestHost host;
  host.AddDirectory(L"C:\\Program Files");
  host.AddDirectory(L"C:\\Windows");
  host.AddFile(L"C:\\Windows\\acme.dll", "old");
  host.AddFile(L"C:\\Windows\\gone.txt", "upgrade drops me");
  host.registry[{kHkeyLocalMachine, L"software"}];
  host.SetRegValue(kHkeyCurrentUser, L"Software", L"Mode", kRegSz, {'a', 0, 0, 0});
  ScopedSystem scope(&host);
  auto bytes = [](File& f, long*) { return f.Write("x", 1) == 1; };
  InstallJournal journal;
  ASSERT_TRUE(journal.CreateFolder(L"C:\\Program Files\\Acme"));
  ASSERT_TRUE(journal.PlaceFile(L"C:\\Program Files\\Acme\\a.exe", bytes));
  ASSERT_TRUE(journal.PlaceFile(L"C:\\Windows\\acme.dll", bytes));
  ASSERT_TRUE(journal.RemoveFile(L"C:\\Windows\\gone.txt"));
  ASSERT_TRUE(journal.SetRegistryValue(kHkeyLocalMachine, L"Software\\Acme", L"Path", kRegSz, {'p', 0, 0, 0}));
  ASSERT_TRUE(journal.SetRegistryValue(kHkeyCurrentUser, L"Software", L"Mode", kRegSz, {'b', 0, 0, 0}));
  ShellLink link;
  link.target = L"C:\\Program Files\\Acme\\a.exe";
  link.linkPath = L"C:\\Program Files\\Acme\\A.lnk";
  ASSERT_TRUE(journal.PlaceShortcut(link));
  journal.Commit();

  std::vector<UninstallRecord> records = UninstallRecordsOf(journal.Changes());
  std::vector<UninstallRecord> expected = {
      PathRecord(K::kFolder, L"C:\\Program Files\\Acme"),
      PathRecord(K::kFile, L"C:\\Program Files\\Acme\\a.exe"),
      PathRecord(K::kReplacedFile, L"C:\\Windows\\acme.dll"),
      RegRecord(K::kKey, kHkeyLocalMachine, L"Software\\Acme"),
      RegRecord(K::kValue, kHkeyLocalMachine, L"Software\\Acme", L"Path"),
      RegRecord(K::kReplacedValue, kHkeyCurrentUser, L"Software", L"Mode", kRegSz, {'a', 0, 0, 0}),
      PathRecord(K::kLink, L"C:\\Program Files\\Acme\\A.lnk"),
  };
  ASSERT_EQ(records.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) EXPECT_TRUE(records[i] == expected[i]) << i;
}

// A product with an id writes it after the product line, in a log of
// version 3; one without writes version 2 as before ids. The id line is
// read only where it belongs.
TEST(UninstallLog, TheProductIdHasItsLineInAVersion3Log) {
  UninstallLog log;
  log.company = L"Acme";
  log.product = L"Sketch";
  log.version = L"1.0";
  log.records = {PathRecord(K::kFolder, L"C:\\Acme")};
  const std::string without = WriteUninstallLog(log);
  EXPECT_EQ(without, "ZorSetup uninstall log 2\nproduct\tAcme\tSketch\t1.0\nfolder\tC:\\Acme\nend\t1\n");
  log.productId = L"{0F8E3C1A-5B7D-4E2F-9A6C-3D1B8E7F2A40}";
  const std::string with = WriteUninstallLog(log);
  EXPECT_EQ(with,
            "ZorSetup uninstall log 3\nproduct\tAcme\tSketch\t1.0\nproduct-id\t{0F8E3C1A-5B7D-4E2F-9A6C-3D1B8E7F2A40}\n"
            "folder\tC:\\Acme\nend\t1\n");
  struct Case {
    const char* name;
    std::string text;
    const char* id;  // null: refused
  };
  const Case cases[] = {
      {"version 3 with its id", with, "{0F8E3C1A-5B7D-4E2F-9A6C-3D1B8E7F2A40}"},
      {"version 2 without", without, ""},
      {"version 3 without the id line",
       "ZorSetup uninstall log 3\nproduct\tAcme\tSketch\t1.0\nfolder\tC:\\Acme\nend\t1\n", nullptr},
      {"an empty id", "ZorSetup uninstall log 3\nproduct\tAcme\tSketch\t1.0\nproduct-id\t\nend\t0\n", nullptr},
      {"an id line in version 2",
       "ZorSetup uninstall log 2\nproduct\tAcme\tSketch\t1.0\nproduct-id\tcom.acme.sketch\nend\t0\n", nullptr},
      {"an id line after the records",
       "ZorSetup uninstall log 3\nproduct\tAcme\tSketch\t1.0\nproduct-id\tcom.acme.sketch\nfolder\tC:\\Acme\n"
       "product-id\tcom.acme.sketch\nend\t1\n",
       nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    UninstallLog read;
    std::string problem;
    EXPECT_EQ(ReadUninstallLog(c.text, &read, &problem), c.id != nullptr) << problem;
    if (c.id) {
      EXPECT_EQ(ToUtf8(read.productId), c.id);
    }
  }
}

}  // namespace
}  // namespace zor::test
