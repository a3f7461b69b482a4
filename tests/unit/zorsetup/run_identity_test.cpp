// Ours is ours: a run never takes another product's entry, folder or log
// for its own product's, two runs of one product never overlap, and /LOG=
// never names a file of the product. Each refusal is exit code 1 with the
// machine as it was.
#include <gtest/gtest.h>

#include <functional>

#include "tests/unit/zorsetup/run_fixture.h"
#include "zorsetup/journal/uninstall_log.h"
#include "zorsetup/program/program.h"
#include "zorsetup/run/log_file.h"
#include "zorsetup/run/product_exclusion.h"

namespace zor::test {
namespace {

constexpr wchar_t kIdA[] = L"{0F8E3C1A-5B7D-4E2F-9A6C-3D1B8E7F2A40}";
constexpr wchar_t kIdB[] = L"com.example.other-sketch";

Release WithId(const std::wstring& id, const std::wstring& version = L"1.0") {
  Release r;
  r.id = id;
  r.version = version;
  return r;
}

class Machine : public RunBench {
 public:
  // Installs `release` as the machine's product; the test fails if it cannot.
  void Installed(const Release& release, std::optional<std::wstring> folder = std::nullopt) {
    Build(release);
    ZorSwitches switches = Silent();
    switches.folder = folder;
    ASSERT_EQ(Install(switches), kZorDone) << ui.Text();
  }
  void SetEntryText(const std::wstring& name, const std::wstring& text) {
    host.SetRegValue(kHkeyLocalMachine, kEntry, name, kRegSz, Utf16Z(text));
  }
};

class RunIdentityTest : public ::testing::Test, public Machine {};

// Every case: what the machine holds, the package the run installs (or an
// uninstall), and whether the run takes what it finds as its own.
TEST_F(RunIdentityTest, AnEntryOrFolderOfAnotherProductIsNeverTaken) {
  struct Case {
    const char* name;
    std::function<void(Machine&)> machine;
    Release package;
    std::optional<std::wstring> folder;  // /D=
    bool ours;
    std::vector<std::wstring> named;  // in the refusal
  };
  const std::wstring other = L"C:\\Program Files\\Other\\Sketch";
  const Case cases[] = {
      {"same name, same id: a repair",
       [](Machine& t) { t.Installed(WithId(kIdA)); },
       WithId(kIdA),
       std::nullopt,
       true,
       {}},
      {"same name, another id",
       [](Machine& t) { t.Installed(WithId(kIdB)); },
       WithId(kIdA, L"1.1"),
       std::nullopt,
       false,
       {L"\"Sketch\"", L"C:\\Program Files\\Acme\\Sketch", kIdB, kIdA}},
      {"ids compared letter case aside",
       [](Machine& t) { t.Installed(WithId(L"{0f8e3c1a-5b7d-4e2f-9a6c-3d1b8e7f2a40}")); },
       WithId(kIdA, L"1.1"),
       std::nullopt,
       true,
       {}},
      {"the entry keeps an id, the package none",
       [](Machine& t) { t.Installed(WithId(kIdA)); },
       Release{},
       std::nullopt,
       false,
       {L"\"Sketch\"", kIdA, L"has none"}},
      {"an entry without an id whose log checks: an earlier version of this product",
       [](Machine& t) { t.Installed(Release{}); },
       WithId(kIdA, L"1.1"),
       std::nullopt,
       true,
       {}},
      {"neither has an id: known by name, as before ids",
       [](Machine& t) { t.Installed(Release{}); },
       Release{L"1.1"},
       std::nullopt,
       true,
       {}},
      {"an entry without an id whose log was changed",
       [](Machine& t) {
         t.Installed(Release{});
         t.host.AddFile(t.In(L"Uninstall.log"), *t.host.FileBytes(t.In(L"Uninstall.log")) + "\n");
       },
       WithId(kIdA, L"1.1"),
       std::nullopt,
       false,
       {L"\"Sketch\"", L"keeps no product id"}},
      {"another program's entry of the same name, no log of ours",
       [&other](Machine& t) {
         t.host.AddDirectory(L"C:\\Program Files\\Other");
         t.host.AddDirectory(other);
         t.host.AddFile(other + L"\\sketch.exe", "theirs");
         t.SetEntryText(L"DisplayName", L"Sketch by Other");
         t.SetEntryText(L"InstallLocation", other);
         t.SetEntryText(L"DisplayVersion", L"0.9");
       },
       WithId(kIdA),
       std::nullopt,
       false,
       {L"\"Sketch by Other\"", other}},
      {"/D= names the folder of another product",
       [](Machine& t) {
         Release paint;
         paint.name = L"Paint";
         t.Installed(paint, std::wstring(kFolder));
       },
       Release{},
       std::wstring(kFolder),
       false,
       {L"\"Paint\"", kFolder}},
      {"a folder with another product's log and no entry",
       [](Machine& t) {
         Release paint;
         paint.name = L"Paint";
         t.Installed(paint, std::wstring(kFolder));
         t.host.registry.erase(
             {kHkeyLocalMachine,
              TestHost::Normalize(L"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Acme Paint")});
       },
       WithId(kIdA),
       std::wstring(kFolder),
       false,
       {L"\"Paint\"", kFolder}},
      {"a folder with a file of the log's name that is no log: kept aside, as any file found",
       [](Machine& t) {
         t.host.AddDirectory(L"C:\\Program Files\\Acme");
         t.host.AddDirectory(kFolder);
         t.host.AddFile(t.In(L"Uninstall.log"), "Some other setup's log\n");
       },
       Release{},
       std::nullopt,
       true,
       {}},
      {"a folder with a log of this product's name and another id, no entry",
       [](Machine& t) {
         t.Installed(WithId(kIdB));
         t.host.registry.erase({kHkeyLocalMachine, TestHost::Normalize(kEntry)});
       },
       WithId(kIdA),
       std::nullopt,
       false,
       {L"\"Sketch\"", kFolder, kIdB}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Machine t;
    c.machine(t);
    t.Build(c.package);
    ZorSwitches switches = Silent();
    switches.folder = c.folder;
    const auto before = Snapshot(t.host);
    const int exit = t.Install(switches);
    if (c.ours) {
      EXPECT_EQ(exit, kZorDone) << t.ui.Text();
      if (!c.package.id.empty()) {
        EXPECT_EQ(t.Text(kHkeyLocalMachine, kEntry, kProductIdValueName), c.package.id);
      }
      continue;
    }
    EXPECT_EQ(exit, kZorCouldNotStart) << t.ui.Text();
    EXPECT_EQ(Lines(Differences(before, Snapshot(t.host))), "") << "nothing changed";
    ASSERT_EQ(t.ui.messages.size(), 1u) << t.ui.Text();
    for (const std::wstring& part : c.named)
      EXPECT_NE(t.ui.messages[0].find(part), std::wstring::npos) << ToUtf8(part) << " in " << t.ui.Text();
  }
}

// The running uninstaller, which the program removes with the folders
// that hold only it once the run has ended.
constexpr char kLeftForTheProgram[] =
    "+ c:\\program files\\acme\\\n+ c:\\program files\\acme\\sketch\\\n"
    "+ c:\\program files\\acme\\sketch\\uninstall.exe\n";

// Two products sharing a /D=: the second is refused, so the first's
// uninstall takes exactly its own and leaves the machine as it was.
TEST_F(RunIdentityTest, TheFirstOfTwoProductsInOneFolderStaysWhole) {
  Release paint = WithId(kIdB);
  paint.name = L"Paint";
  Build(paint, L"C:\\Downloads\\PaintSetup.exe");
  Build(WithId(kIdA));
  const auto before = Snapshot(host);
  ASSERT_EQ(Install(), kZorDone) << ui.Text();
  const auto withSketch = Snapshot(host);
  ZorSwitches switches = Silent();
  switches.folder = kFolder;
  EXPECT_EQ(Install(switches, L"C:\\Downloads\\PaintSetup.exe"), kZorCouldNotStart) << ui.Text();
  EXPECT_EQ(Lines(Differences(withSketch, Snapshot(host))), "");
  EXPECT_EQ(Uninstall(), kZorDone) << ui.Text();
  EXPECT_EQ(Lines(Differences(before, Snapshot(host))), kLeftForTheProgram);
}

// The uninstaller finds the entry that vouched for its log naming another
// product: another setup of the same name took it over.
TEST_F(RunIdentityTest, TheUninstallerLeavesAnEntryOfAnotherProductAlone) {
  Installed(WithId(kIdA));
  SetEntryText(kProductIdValueName, kIdB);
  const auto before = Snapshot(host);
  EXPECT_EQ(Uninstall(), kZorCouldNotStart) << ui.Text();
  EXPECT_EQ(Lines(Differences(before, Snapshot(host))), "");
  ASSERT_EQ(ui.messages.size(), 1u);
  EXPECT_NE(ui.messages[0].find(kIdB), std::wstring::npos) << ui.Text();
}

TEST_F(RunIdentityTest, TheEntryAndTheLogCarryTheId) {
  Installed(WithId(kIdA));
  EXPECT_EQ(Text(kHkeyLocalMachine, kEntry, kProductIdValueName), kIdA);
  UninstallLog log;
  std::wstring problem;
  ASSERT_TRUE(LoadUninstallLog(In(L"Uninstall.log"), &log, &problem)) << ToUtf8(problem);
  EXPECT_EQ(log.productId, kIdA);
  EXPECT_EQ(log.format, kUninstallLogVersionWithId);
  // The uninstall takes the value with the rest of the entry.
  ASSERT_EQ(Uninstall(), kZorDone) << ui.Text();
  EXPECT_FALSE(host.GetRegValue(kHkeyLocalMachine, kEntry, kProductIdValueName));
}

// Another process holds one of the product's names: every kind of run
// stops before it looks at the machine, says so, and changes nothing.
TEST_F(RunIdentityTest, ASecondRunOfOneProductStopsAndChangesNothing) {
  struct Case {
    const char* name;
    std::wstring held;
    bool installedFirst;
    bool uninstall;
  };
  const Case cases[] = {
      {"install, the id held", ProductRunName(kIdA), false, false},
      {"install, the entry's name held", ProductRunName(L"Acme Sketch"), false, false},
      {"repair, the id held in other letter case", ProductRunName(L"{0f8e3c1a-5b7d-4e2f-9a6c-3d1b8e7f2a40}"), true,
       false},
      {"uninstall, the id held", ProductRunName(kIdA), true, true},
      {"uninstall, the entry's name held", ProductRunName(L"ACME SKETCH"), true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Machine t;
    t.Build(WithId(kIdA));
    if (c.installedFirst) {
      ASSERT_EQ(t.Install(), kZorDone) << t.ui.Text();
    }
    t.host.heldNames[c.held] = 2;  // another process
    const auto before = Snapshot(t.host);
    EXPECT_EQ(c.uninstall ? t.Uninstall() : t.Install(), kZorCouldNotStart) << t.ui.Text();
    EXPECT_EQ(Lines(Differences(before, Snapshot(t.host))), "");
    ASSERT_EQ(t.ui.messages.size(), 1u);
    EXPECT_EQ(t.ui.messages[0].rfind(L"Another setup of Sketch is running", 0), 0u) << t.ui.Text();
    EXPECT_EQ(t.host.heldNames.size(), 1u) << "the names this run took were let go";
    // Once the other run ends, this one goes ahead.
    t.host.heldNames.clear();
    EXPECT_EQ(c.uninstall ? t.Uninstall() : t.Install(), kZorDone) << t.ui.Text();
  }
}

TEST_F(RunIdentityTest, TheNamesAreHeldForTheWholeRunAndLetGoAfter) {
  Build(WithId(kIdA));
  std::vector<std::map<std::wstring, uint32_t>> seen;
  auto watch = [&](const std::wstring&) { seen.push_back(host.heldNames); };
  const std::map<std::wstring, uint32_t> held{{ProductRunName(kIdA), 1}, {ProductRunName(L"Acme Sketch"), 1}};
  for (bool uninstall : {false, true}) {
    seen.clear();
    ui = RecordingUi();
    ui.onLine = watch;
    ZorSwitches switches = Silent();
    switches.uninstall = uninstall;
    const std::wstring self = uninstall ? In(L"Uninstall.exe") : std::wstring(kPackage);
    ASSERT_EQ(RunZorSetup({switches, self, self}, ui), kZorDone) << ui.Text();
    ASSERT_GT(seen.size(), 2u);
    // From the line that says so to the last line of the run.
    for (size_t i = 1; i < seen.size(); ++i) EXPECT_EQ(seen[i], held) << ToUtf8(ui.lines[i]);
    EXPECT_TRUE(host.heldNames.empty());
  }
}

TEST_F(RunIdentityTest, NamesThatCannotBeMadeStopTheRun) {
  Build(WithId(kIdA));
  host.failHoldName = kErrInvalidFunction;
  const auto before = Snapshot(host);
  EXPECT_EQ(Install(), kZorCouldNotStart);
  EXPECT_EQ(Lines(Differences(before, Snapshot(host))), "");
  ASSERT_EQ(ui.messages.size(), 1u);
  EXPECT_NE(ui.messages[0].find(L"cannot make sure that no other setup of Sketch runs"), std::wstring::npos)
      << ui.Text();
}

TEST(ProductRunName, IsOneKernelObjectNamePerProduct) {
  EXPECT_EQ(ProductRunName(L"Acme Sketch"), L"Global\\ZorSetup.Product.ACME SKETCH");
  EXPECT_EQ(ProductRunName(L"acme sketch"), ProductRunName(L"Acme Sketch"));
  EXPECT_EQ(ProductRunName(L"a\\b\x01"), L"Global\\ZorSetup.Product.A_B_");
  const std::wstring long1 = ProductRunName(std::wstring(300, L'x') + L"1");
  const std::wstring long2 = ProductRunName(std::wstring(300, L'x') + L"2");
  EXPECT_LE(long1.size(), 200u);
  EXPECT_NE(long1, long2);
}

// /LOG= naming a file of the product is refused before anything changes,
// and the file is never written; any other file is the log.
TEST_F(RunIdentityTest, ALogFileOfTheProductIsRefusedBeforeAnyChange) {
  struct Case {
    const char* name;
    std::wstring log;
    bool installedFirst;  // 1.0 installed, 1.1 upgrades
    bool uninstall;
    bool refused;
  };
  const std::wstring link = std::wstring(kPrograms) + L"\\Acme Sketch\\Sketch.lnk";
  const Case cases[] = {
      {"a file it installs", In(L"sketch.exe"), false, false, true},
      {"its uninstall log, in other letter case", L"c:\\PROGRAM FILES\\acme\\sketch\\uninstall.LOG", false, false,
       true},
      {"its uninstaller, through \"..\"", In(L"plugins\\..\\Uninstall.exe"), false, false, true},
      {"its shortcut", link, false, false, true},
      {"the journal of its run", L"C:\\ProgramData\\ZorSetup\\Acme Sketch\\Run.journal", false, false, true},
      {"the journal of its removal", L"C:\\ProgramData\\ZorSetup\\Acme Sketch\\Run.journal", true, true, true},
      {"a file the installed version has and the upgrade takes away", In(L"plugins\\brush.dll"), true, false, true},
      {"the uninstall log, when uninstalling", In(L"Uninstall.log"), true, true, true},
      {"a file the log lists, when uninstalling", In(L"readme.txt"), true, true, true},
      {"a file of its own beside the product's", In(L"setup.log"), false, false, false},
      {"a file of its own, when uninstalling", L"C:\\Temp\\uninstall.log", true, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Machine t;
    if (c.installedFirst) {
      t.Installed(Release{});
      t.Build(Release{L"1.1", false});
    } else {
      t.Build(Release{});
    }
    ZorSwitches switches = Silent();
    switches.logFile = c.log;
    const auto before = Snapshot(t.host);
    const int exit = c.uninstall ? t.Uninstall(switches) : t.Install(switches);
    ASSERT_FALSE(t.ui.logVerdicts.empty()) << t.ui.Text();
    EXPECT_EQ(t.ui.logVerdicts.front(), !c.refused);
    if (!c.refused) {
      EXPECT_EQ(exit, kZorDone) << t.ui.Text();
      continue;
    }
    EXPECT_EQ(exit, kZorCouldNotStart) << t.ui.Text();
    EXPECT_EQ(Lines(Differences(before, Snapshot(t.host))), "");
    ASSERT_EQ(t.ui.messages.size(), 1u);
    EXPECT_NE(t.ui.messages[0].find(L"given with /LOG= is"), std::wstring::npos) << t.ui.Text();
  }
}

// Through the program: the refused file is never opened, not even made,
// and the uninstaller is not moved out of its folder.
TEST_F(RunIdentityTest, TheProgramNeverTouchesARefusedLogFile) {
  Installed(WithId(kIdA));
  const std::string log = *host.FileBytes(In(L"Uninstall.log"));
  host.modulePath = kPackage;
  EXPECT_EQ(RunZorProgram(L"/S /LOG=\"" + In(L"Uninstall.log") + L"\""), kZorCouldNotStart);
  EXPECT_EQ(host.FileBytes(In(L"Uninstall.log")), log);
  // A file the repair would place, not there yet: not made either.
  host.DeleteFile(In(L"readme.txt"));
  const auto before = Snapshot(host);
  EXPECT_EQ(RunZorProgram(L"/S /LOG=\"" + In(L"readme.txt") + L"\""), kZorCouldNotStart);
  EXPECT_EQ(Lines(Differences(before, Snapshot(host))), "");

  host.modulePath = In(L"Uninstall.exe");
  host.tempFolder = L"C:\\Temp\\";
  EXPECT_EQ(RunZorProgram(L"/S /UNINSTALL /LOG=\"" + In(L"Uninstall.log") + L"\""), kZorCouldNotStart);
  EXPECT_EQ(Lines(Differences(before, Snapshot(host))), "");
  // Another file: the lines held back until the run judged it are there.
  EXPECT_EQ(RunZorProgram(L"/S /UNINSTALL /LOG=C:\\Temp\\u.log"), kZorDone);
  const std::string lines = *host.FileBytes(L"C:\\Temp\\u.log");
  EXPECT_EQ(lines.rfind("ZorSetup /S /UNINSTALL", 0), 0u) << lines;
  EXPECT_NE(lines.find("Exit code 0"), std::string::npos) << lines;
}

// The uninstaller holds the product's names before it moves itself out of
// its folder: while another run holds one, it stays where it is, changes
// nothing, and its log says why.
TEST_F(RunIdentityTest, TheUninstallerStaysInItsFolderWhileAnotherRunHoldsTheProduct) {
  Installed(WithId(kIdA));
  host.modulePath = In(L"Uninstall.exe");
  host.tempFolder = L"C:\\Temp\\";
  host.heldNames[ProductRunName(L"Acme Sketch")] = 2;
  const auto before = Snapshot(host);
  EXPECT_EQ(RunZorProgram(L"/S /UNINSTALL /LOG=C:\\Temp\\u.log"), kZorCouldNotStart);
  EXPECT_EQ(Lines(Differences(before, Snapshot(host))), "+ c:\\temp\\u.log\n");
  const std::string lines = *host.FileBytes(L"C:\\Temp\\u.log");
  EXPECT_NE(lines.find("Another setup of Sketch is running"), std::string::npos) << lines;
  EXPECT_EQ(lines.find("Moved the running uninstaller"), std::string::npos) << lines;
  host.heldNames.clear();
  EXPECT_EQ(RunZorProgram(L"/S /UNINSTALL"), kZorDone);
  EXPECT_TRUE(host.heldNames.empty());
}

// Placeholders in a key resolve in the run and in the uninstall log, so
// the uninstall takes the key it made.
TEST_F(RunIdentityTest, KeyPlaceholdersResolveInTheRunAndTheLog) {
  std::unique_ptr<CInstallProject> project = Project(Release{});
  auto* table = new CRegistryTable;
  table->AddValue(RegValue(L"HKCU\\Software\\[Company]\\[ProductName] [ProductVersion]", L"Folder", kRegSz,
                           Utf16Z(L"[InstallFolder]")));
  project->AddRegistryTable(table);
  Build(*project);
  const auto before = Snapshot(host);
  ASSERT_EQ(Install(), kZorDone) << ui.Text();
  EXPECT_EQ(Text(kHkeyCurrentUser, L"Software\\Acme\\Sketch 1.0", L"Folder"), std::wstring(kFolder));
  for (const auto& [where, key] : host.registry)
    EXPECT_EQ(where.second.find(L"["), std::wstring::npos) << ToUtf8(where.second);
  const std::string log = *host.FileBytes(In(L"Uninstall.log"));
  EXPECT_NE(log.find("Software\\Acme\\Sketch 1.0"), std::string::npos) << log;
  EXPECT_EQ(log.find("[ProductName]"), std::string::npos) << log;
  ASSERT_EQ(Uninstall(), kZorDone) << ui.Text();
  EXPECT_EQ(Lines(Differences(before, Snapshot(host))), kLeftForTheProgram);
}

}  // namespace
}  // namespace zor::test
