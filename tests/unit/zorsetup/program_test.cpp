// ZorSetup.exe's own part of a run: its command line, its /LOG= file and
// the uninstaller leaving the folder it removes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/wstr.h"
#include "platform/testhost/test_host.h"
#include "tests/unit/zorsetup/run_fixture.h"
#include "zorsetup/program/program.h"
#include "zorsetup/program/program_arguments.h"
#include "zorsetup/program/uninstaller_move.h"
#include "zorsetup/run/uninstaller_removal.h"

namespace zor::test {
namespace {

TEST(ZorProgramArguments, FolderTakesTheRestOfTheLine) {
  struct Case {
    const wchar_t* line;
    std::vector<std::wstring> args;
  } cases[] = {
      {L"/S /D=C:\\Program Files\\Acme  Sketch  ", {L"/S", L"/D=C:\\Program Files\\Acme  Sketch"}},
      {L"/S \"/D=C:\\a b\"", {L"/S", L"/D=C:\\a b"}},
      {L"/D=\"C:\\a b\"\t", {L"/D=C:\\a b"}},
      // Later switches belong to the folder: /D= is last by definition.
      {L"/d=C:\\x /S", {L"/d=C:\\x /S"}},
      {L"/LOG=\"C:\\my logs\\x.log\" /S", {L"/LOG=C:\\my logs\\x.log", L"/S"}},
      // A path holding \s is an argument, never a switch of its own.
      {L"/LOG=C:\\src\\setup.log /S", {L"/LOG=C:\\src\\setup.log", L"/S"}},
      {L"/DX=1 /S", {L"/DX=1", L"/S"}},
      {L"/S -D=C:\\a  b", {L"/S", L"-D=C:\\a  b"}},
      {L"", {}},
      {L"/D=", {L"/D="}},
  };
  for (const Case& c : cases) EXPECT_EQ(ZorProgramArguments(c.line), c.args) << ToUtf8(c.line);
}

// Processes other than this one are gone, so leftovers can be swept.
class OneProcessHost : public TestHost {
 public:
  bool ProcessRunning(uint32_t id) override { return id == CurrentProcessId(); }
};

class ZorProgramTest : public ::testing::Test {
 protected:
  OneProcessHost host;
  ScopedSystem scoped{&host};
};

TEST_F(ZorProgramTest, LogThatCannotBeWrittenStopsTheRunAndSaysWhich) {
  host.readOnlyFiles.insert(L"C:\\logs\\run.log");
  host.AddFile(L"C:\\logs\\run.log", "earlier\r\n");
  EXPECT_EQ(RunZorProgram(L"/LOG=C:\\logs\\run.log"), kZorCouldNotStart);
  ASSERT_EQ(host.messages.size(), 1u);
  EXPECT_NE(host.messages[0].text.find(L"C:\\logs\\run.log"), std::wstring::npos) << ToUtf8(host.messages[0].text);
  EXPECT_EQ(*host.FileBytes(L"C:\\logs\\run.log"), "earlier\r\n");
  // Silent: the exit code says it, no window waits for a click.
  host.messages.clear();
  EXPECT_EQ(RunZorProgram(L"/S /LOG=C:\\logs\\run.log"), kZorCouldNotStart);
  EXPECT_TRUE(host.messages.empty());
}

TEST_F(ZorProgramTest, BadSwitchIsLoggedAndExitsOneWithoutWaitingWhenSilent) {
  host.AddDirectory(L"C:\\logs");
  host.AddFile(L"C:\\logs\\run.log", "earlier\r\n");
  EXPECT_EQ(RunZorProgram(L"/S /LOG=C:\\logs\\run.log /BOGUS"), kZorCouldNotStart);
  const std::string log = *host.FileBytes(L"C:\\logs\\run.log");
  // Appended to, as UTF-8 lines; the error names the switch.
  EXPECT_EQ(log.rfind("earlier\r\nZorSetup /S /LOG=C:\\logs\\run.log /BOGUS\r\n", 0), 0u) << log;
  EXPECT_NE(log.find("/BOGUS", 40), std::string::npos) << log;
  EXPECT_NE(log.find("Exit code 1\r\n"), std::string::npos) << log;
  EXPECT_TRUE(host.messages.empty());
}

TEST_F(ZorProgramTest, NonAsciiLogLinesAreUtf8) {
  host.AddDirectory(L"C:\\logs");
  RunZorProgram(L"/LOG=C:\\logs\\r.log /BOGUS \u00e9\u4e2d");
  const std::string log = *host.FileBytes(L"C:\\logs\\r.log");
  EXPECT_NE(log.find("\xc3\xa9\xe4\xb8\xad"), std::string::npos) << log;
}

TEST_F(ZorProgramTest, HelpShowsEverySwitchAndExitCode) {
  EXPECT_EQ(RunZorProgram(L"/?"), kZorDone);
  ASSERT_EQ(host.messages.size(), 1u);
  const std::wstring& text = host.messages[0].text;
  for (const wchar_t* word : {L"/S", L"/D=", L"/LOG=", L"/LANG=", L"/NORESTART", L"/UNINSTALL", L"/ALLOWDOWNGRADE",
                              L"3010", L"0", L"1", L"2", L"4", L"5"})
    EXPECT_NE(text.find(word), std::wstring::npos) << ToUtf8(word) << " in " << ToUtf8(text);
}

TEST_F(ZorProgramTest, UninstallerOpenedWithoutItsSwitchUninstalls) {
  // A double click on the uninstaller: no package to install from, its
  // uninstall log beside it. The run is asked to uninstall (and finds the
  // log unreadable here, which only the uninstall would read).
  host.modulePath = L"C:\\Program Files\\Acme\\Uninstall.exe";
  host.AddDirectory(L"C:\\Program Files\\Acme");
  host.AddDirectory(L"C:\\logs");
  host.AddFile(host.modulePath, "MZ");
  host.AddFile(L"C:\\Program Files\\Acme\\Uninstall.log", "not a log");
  RunZorProgram(L"/S /LOG=C:\\logs\\u.log");
  const std::string log = *host.FileBytes(L"C:\\logs\\u.log");
  EXPECT_NE(log.find("started as the uninstaller"), std::string::npos) << log;
  EXPECT_NE(log.find("Uninstall.log"), std::string::npos) << log;
  // Another name, or no log beside it: an installation as asked.
  host.AddFile(L"C:\\logs\\u.log", "");
  host.modulePath = L"C:\\Program Files\\Acme\\Setup.exe";
  host.AddFile(host.modulePath, "MZ");
  RunZorProgram(L"/S /LOG=C:\\logs\\u.log");
  EXPECT_EQ(host.FileBytes(L"C:\\logs\\u.log")->find("started as the uninstaller"), std::string::npos);
}

// The wizard runs what is not silent, with the request the silent run
// would get, and its lines reach the /LOG= file; /S, /? and a bad switch
// never open it.
TEST_F(ZorProgramTest, WizardRunsWhatIsNotSilent) {
  host.modulePath = L"C:\\dl\\Setup.exe";
  host.AddDirectory(L"C:\\dl");
  host.AddDirectory(L"C:\\logs");
  host.AddFile(host.modulePath, "MZ");
  std::vector<ZorRunRequest> seen;
  const ZorWizard wizard = [&](const ZorRunRequest& request, ZorRunUi& log) {
    seen.push_back(request);
    log.Log(L"the wizard's line");
    return int(kZorCancelledRolledBack);
  };
  EXPECT_EQ(RunZorProgram(L"/LOG=C:\\logs\\w.log /LANG=1031 /D=C:\\Acme Sketch", wizard), kZorCancelledRolledBack);
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].packagePath, L"C:\\dl\\Setup.exe");
  EXPECT_EQ(seen[0].switches.language, 1031);
  EXPECT_EQ(seen[0].switches.folder, L"C:\\Acme Sketch");
  const std::string log = *host.FileBytes(L"C:\\logs\\w.log");
  EXPECT_NE(log.find("the wizard's line\r\nExit code 5\r\n"), std::string::npos) << log;

  for (const wchar_t* line : {L"/S /LOG=C:\\logs\\s.log", L"/?", L"/BOGUS"}) {
    RunZorProgram(line, wizard);
    EXPECT_EQ(seen.size(), 1u) << ToUtf8(line);
  }
}

// What the run saw of the uninstaller while it ran, and what it answers.
struct RunSeen {
  bool called = false;
  bool inFolder = false;
  std::wstring folder;
  std::wstring packagePath;
  // The access list of the folder the running file waits in, and whether
  // this process holds that folder while the run goes on.
  std::wstring waitingSddl;
  bool waitingHeld = false;
};
RunSeen g_seen;
int g_answer = kZorDone;
TestHost* g_host = nullptr;
const wchar_t kUninstaller[] = L"C:\\Program Files\\Acme\\Uninstall.exe";

// Ends as the real run does: a removal that finished takes the program's
// own last step before it reports.
int FakeRun(const ZorRunRequest& request, ZorRunUi& ui) {
  g_seen.called = true;
  g_seen.inFolder = g_host->HasFile(kUninstaller);
  g_seen.folder = request.switches.folder.value_or(L"");
  g_seen.packagePath = request.packagePath;
  const std::wstring waiting = TestHost::Normalize(FolderOf(request.packagePath));
  g_seen.waitingSddl = g_host->directorySddl.count(waiting) ? g_host->directorySddl[waiting] : L"";
  g_seen.waitingHeld = g_host->IsHeld(waiting);
  return request.afterRemoval && RemovalFinished(g_answer) ? request.afterRemoval(g_answer, ui) : g_answer;
}

class SilentUi : public ZorRunUi {
 public:
  std::vector<std::wstring> lines;
  void Log(const std::wstring& line) override { lines.push_back(line); }
  void Message(const std::wstring&) override {}
  bool Ask(const std::wstring&) override { return false; }
};

class UninstallerMoveTest : public ZorProgramTest {
 protected:
  void SetUp() override {
    g_seen = {};
    g_answer = kZorDone;
    g_host = &host;
    host.AddDirectory(L"C:\\Program Files\\Acme");
    host.AddDirectory(L"C:\\Temp");
    host.AddFile(kUninstaller, "MZ uninstaller");
    request.switches.uninstall = true;
    request.switches.silent = true;
    request.packagePath = request.enginePath = kUninstaller;
  }
  std::vector<std::wstring> TempFiles() const {
    std::vector<std::wstring> found;
    for (const std::wstring& path : host.FilePaths())
      if (path.rfind(L"C:\\Temp\\", 0) == 0) found.push_back(path);
    return found;
  }
  // What the temporary folder holds, folders included.
  size_t InTemp() {
    std::vector<DirEntry> entries;
    host.ListDirectory(L"C:\\Temp", &entries);
    return entries.size();
  }
  ZorRunRequest request;
  SilentUi ui;
};

TEST_F(UninstallerMoveTest, FinishedUninstallLeavesTheFolderAtOnce) {
  for (int answer : {int(kZorDone), int(kZorRestartNeeded)}) {
    SetUp();
    g_answer = answer;
    EXPECT_EQ(RunUninstallerOrSetup(request, ui, &FakeRun), answer);
    EXPECT_TRUE(g_seen.called);
    EXPECT_FALSE(g_seen.inFolder) << "the running file still sits in the folder being removed";
    EXPECT_EQ(g_seen.folder, L"C:\\Program Files\\Acme");
    EXPECT_FALSE(host.HasFile(kUninstaller));
    const std::vector<std::wstring> aside = TempFiles();
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(*host.FileBytes(aside[0]), "MZ uninstaller");
    EXPECT_EQ(g_seen.packagePath, aside[0]);
    // It waited where only administrators write, in a folder held all along.
    EXPECT_EQ(g_seen.waitingSddl, L"D:PAI(A;OICI;FA;;;SY)(A;OICI;FA;;;BA)(A;OICI;0x1200a9;;;BU)");
    EXPECT_TRUE(g_seen.waitingHeld);
    const std::wstring waiting = aside[0].substr(0, aside[0].rfind(L'\\'));
    EXPECT_EQ(host.deletesAtRestart, (std::vector<std::wstring>{aside[0], waiting})) << "the file, then its folder";
    host.DeleteFile(aside[0]);
    host.RemoveFolder(waiting);
    host.deletesAtRestart.clear();
  }
}

TEST_F(UninstallerMoveTest, UnfinishedUninstallPutsTheUninstallerBack) {
  for (int answer : {int(kZorCouldNotStart), int(kZorCancelledBeforeChange), int(kZorFailedRolledBack),
                     int(kZorCancelledRolledBack)}) {
    SetUp();
    g_answer = answer;
    EXPECT_EQ(RunUninstallerOrSetup(request, ui, &FakeRun), answer);
    EXPECT_FALSE(g_seen.inFolder);
    EXPECT_EQ(*host.FileBytes(kUninstaller), "MZ uninstaller") << answer;
    EXPECT_EQ(InTemp(), 0u) << "the file and the folder it waited in are gone: " << answer;
    EXPECT_TRUE(host.deletesAtRestart.empty());
  }
}

// Another program replaces the file while it waits, or while the run has
// it (the run's own afterRemoval is not reached: the removal fails).
int RunDuringWhichTheWaitingFileIsReplaced(const ZorRunRequest& request, ZorRunUi& ui) {
  g_host->AddFile(request.packagePath, "MZ someone else's program");
  return FakeRun(request, ui);
}

TEST_F(UninstallerMoveTest, UninstallerReplacedWhileItWaitsIsNotMovedBack) {
  struct Case {
    const char* name;
    bool folderRefusesWrites;  // the uninstaller cannot be written back either
    int exitCode;
  } cases[] = {
      {"written back from what left", false, kZorFailedRolledBack},
      {"left without its uninstaller", true, kZorCouldNotStart},
  };
  for (const Case& c : cases) {
    SetUp();
    g_answer = kZorFailedRolledBack;
    host.messages.clear();
    ui.lines.clear();
    if (c.folderRefusesWrites) host.readOnlyFolders.insert(L"C:\\Program Files\\Acme");
    EXPECT_EQ(RunUninstallerOrSetup(request, ui, &RunDuringWhichTheWaitingFileIsReplaced), c.exitCode) << c.name;
    if (c.folderRefusesWrites)
      EXPECT_FALSE(host.HasFile(kUninstaller)) << c.name;
    else
      EXPECT_EQ(host.FileBytes(kUninstaller), "MZ uninstaller") << c.name;
    EXPECT_EQ(InTemp(), 0u) << "the stranger's file is not kept: " << c.name;
    bool said = false;
    for (const std::wstring& line : ui.lines)
      said = said || line.find(L"is not the file that left") != std::wstring::npos;
    EXPECT_TRUE(said) << c.name;
    host.readOnlyFolders.clear();
  }
}

TEST_F(UninstallerMoveTest, UninstallerThatCannotMoveRunsInPlaceAndGoesAtRestart) {
  struct Case {
    const char* name;
    bool noHeldFolder;  // no folder only administrators write can be made; else the move is refused

    const wchar_t* said;
  } cases[] = {
      {"held open", false, L"cannot be moved"},
      {"no waiting folder", true, L"no folder can be made"},
  };
  for (const Case& c : cases) {
    SetUp();
    ui.lines.clear();
    host.failHeldFolders = c.noHeldFolder;
    // Held open, as the running program's file is: it cannot be deleted
    // now, and (held by another program) not moved either.
    auto held = host.OpenFile(kUninstaller, FileAccess::kRead, kShareRead, FileCreate::kOpenExisting);
    ASSERT_TRUE(held) << c.name;
    EXPECT_EQ(RunUninstallerOrSetup(request, ui, &FakeRun), kZorRestartNeeded) << "done, but only after a restart";
    EXPECT_TRUE(g_seen.inFolder) << c.name;
    EXPECT_EQ(g_seen.packagePath, kUninstaller) << c.name;
    EXPECT_EQ(InTemp(), 0u) << "what was made for the move is left behind: " << c.name;
    EXPECT_EQ(host.deletesAtRestart, (std::vector<std::wstring>{kUninstaller, L"C:\\Program Files\\Acme"}))
        << c.name;
    ASSERT_GE(ui.lines.size(), 2u);
    EXPECT_NE(ui.lines.front().find(c.said), std::wstring::npos) << ToUtf8(ui.lines.front());
    host.deletesAtRestart.clear();
    host.failHeldFolders = false;
  }
  // Nothing to schedule: the uninstall's own outcome stands.
  SetUp();
  auto held = host.OpenFile(kUninstaller, FileAccess::kRead, kShareRead, FileCreate::kOpenExisting);
  host.failDeleteAtRestart = true;
  EXPECT_EQ(RunUninstallerOrSetup(request, ui, &FakeRun), kZorDone);
}

// The run reports the folders the installation made around the uninstaller,
// deepest first, as the uninstall does.
int RunThatLeavesParents(const ZorRunRequest& request, ZorRunUi& ui) {
  if (request.leftForUninstaller)
    *request.leftForUninstaller = {L"C:\\Games\\Acme\\Sketch", L"C:\\Games\\Acme", L"C:\\Games"};
  return FakeRun(request, ui);
}

TEST_F(UninstallerMoveTest, InPlaceUninstallerSchedulesTheParentFoldersItMadeAfterItsOwn) {
  const std::wstring self = L"C:\\Games\\Acme\\Sketch\\Uninstall.exe";
  host.AddDirectory(L"C:\\Games\\Acme\\Sketch");
  host.AddFile(self, "MZ uninstaller");
  request.packagePath = request.enginePath = self;
  auto held = host.OpenFile(self, FileAccess::kRead, kShareRead, FileCreate::kOpenExisting);
  ASSERT_TRUE(held);
  EXPECT_EQ(RunUninstallerOrSetup(request, ui, &RunThatLeavesParents), kZorRestartNeeded);
  EXPECT_EQ(host.deletesAtRestart, (std::vector<std::wstring>{self, L"C:\\Games\\Acme\\Sketch",
                                                              L"C:\\Games\\Acme", L"C:\\Games"}))
      << "each folder after what it holds";
}

// The wizard of an uninstaller that cannot move out of its folder shows
// its finish page once the run has returned: by then the uninstaller must
// be scheduled for the restart and the run must say a restart is needed,
// or the page says "removed", offers no restart, and the process still
// ends with 3010.
class InPlaceWizardTest : public ::testing::Test, public RunBench {};

TEST_F(InPlaceWizardTest, RestartIsScheduledAndReportedBeforeTheFinishPageShows) {
  Build(Release{});
  ASSERT_EQ(Install(), kZorDone) << ui.Text();
  const std::wstring self = In(L"Uninstall.exe");
  // Held open: the move is refused, as across volumes.
  auto held = host.OpenFile(self, FileAccess::kRead, kShareRead, FileCreate::kOpenExisting);
  ASSERT_TRUE(held);
  int shown = -1;
  std::vector<std::wstring> scheduledWhenShown;
  const ZorRunFunction wizard = [&](const ZorRunRequest& request, ZorRunUi& log) {
    ZorRunRequest confirmed = request;
    confirmed.confirmed = true;
    shown = RunZorSetup(confirmed, log);
    scheduledWhenShown = host.deletesAtRestart;
    return shown;
  };
  ZorRunRequest request;
  request.switches.uninstall = true;
  request.packagePath = request.enginePath = self;
  ui = RecordingUi();
  EXPECT_EQ(RunUninstallerOrSetup(request, ui, wizard), kZorRestartNeeded) << ui.Text();
  EXPECT_EQ(shown, kZorRestartNeeded) << "the finish page was told the removal is done without a restart";
  EXPECT_EQ(scheduledWhenShown, (std::vector<std::wstring>{self, kFolder, L"C:\\Program Files\\Acme"})) << ui.Text();
  EXPECT_EQ(host.deletesAtRestart, scheduledWhenShown) << "scheduled once, before the page";
}

TEST_F(UninstallerMoveTest, OnlyTheUninstallerInItsFolderMoves) {
  // An install, and an uninstall of another folder than the program's own.
  request.switches.uninstall = false;
  EXPECT_EQ(RunUninstallerOrSetup(request, ui, &FakeRun), kZorDone);
  EXPECT_TRUE(g_seen.inFolder);
  request.switches.uninstall = true;
  request.switches.folder = L"D:\\Elsewhere";
  EXPECT_EQ(RunUninstallerOrSetup(request, ui, &FakeRun), kZorDone);
  EXPECT_TRUE(g_seen.inFolder);
  // The folder spelled with another case and a final separator is the same.
  request.switches.folder = L"c:\\program files\\ACME\\";
  EXPECT_EQ(RunUninstallerOrSetup(request, ui, &FakeRun), kZorDone);
  EXPECT_FALSE(g_seen.inFolder);
}

TEST_F(UninstallerMoveTest, LeftoverOfAnEarlierUninstallGoesOnceItsProcessIsGone) {
  // As earlier versions left it, loose; and in the folder it waited in.
  host.AddFile(L"C:\\Temp\\ZorUn999999-0001.tmp", "old uninstaller");
  host.AddDirectory(L"C:\\Temp\\ZorUn.999998.1");
  host.AddFile(L"C:\\Temp\\ZorUn.999998.1\\Uninstall.exe", "old uninstaller");
  // This process's own is not a leftover.
  const std::wstring mine = L"C:\\Temp\\ZorUn." + ToWString(host.CurrentProcessId()) + L".1";
  host.AddDirectory(mine);
  host.AddFile(mine + L"\\Uninstall.exe", "running uninstaller");
  request.switches.uninstall = false;
  RunUninstallerOrSetup(request, ui, &FakeRun);
  EXPECT_FALSE(host.HasFile(L"C:\\Temp\\ZorUn999999-0001.tmp"));
  EXPECT_FALSE(host.HasDirectory(L"C:\\Temp\\ZorUn.999998.1"));
  EXPECT_TRUE(host.HasFile(mine + L"\\Uninstall.exe"));
}

}  // namespace
}  // namespace zor::test
