// Uninstalling: exactly what the log lists goes, what the installation
// replaced comes back, the user's files stay, files in use go at restart.
#include <gtest/gtest.h>

#include "tests/unit/zorsetup/run_fixture.h"

namespace zor::test {
namespace {

class RunUninstallTest : public ::testing::Test, public RunBench {
 protected:
  void SetUp() override {
    clean = Snapshot(host);
    Build(Release{});
    ASSERT_EQ(Install(), kZorDone) << ui.Text();
    // The package itself is the user's download, not the installation's.
    clean[AsciiLower(std::wstring(kPackage))] = *host.FileBytes(kPackage);
    clean[L"c:\\build\\build.log"] = *host.FileBytes(L"C:\\Build\\build.log");
  }
  std::map<std::wstring, std::string> clean;
};

const char kLeftForTheProgram[] =
    "+ c:\\program files\\acme\\\n"
    "+ c:\\program files\\acme\\sketch\\\n"
    "+ c:\\program files\\acme\\sketch\\uninstall.exe\n";

TEST_F(RunUninstallTest, RemovesExactlyWhatWasMadeAndRestoresWhatWasReplaced) {
  std::vector<std::wstring> left;
  ZorSwitches s = Silent();
  s.uninstall = true;
  std::wstring self = In(L"Uninstall.exe");
  ZorRunRequest request{s, self, self, &left};
  ui = RecordingUi();
  ASSERT_EQ(RunZorSetup(request, ui), kZorDone) << ui.Text();
  EXPECT_EQ(left, (std::vector<std::wstring>{kFolder, L"C:\\Program Files\\Acme"}));
  EXPECT_EQ(Lines(Differences(clean, Snapshot(host))), kLeftForTheProgram) << ui.Text();
  EXPECT_EQ(Text(kHkeyCurrentUser, L"Software\\Shared", L"Mode"), L"plain");
  EXPECT_TRUE(host.GetRegValue(kHkeyCurrentUser, L"Software\\Shared", L"Legacy"));
  EXPECT_FALSE(host.HasRegKey(kHkeyLocalMachine, kEntry));
  EXPECT_TRUE(ui.questions.empty());
  EXPECT_TRUE(ui.Said(L"left for the uninstaller itself to remove")) << ui.Text();
  ASSERT_EQ(ui.messages.size(), 1u);
  EXPECT_EQ(ui.messages[0], L"Sketch 1.0 was removed.");
}

TEST_F(RunUninstallTest, KeepsAFileTheUserAddedAndSaysSo) {
  host.AddFile(In(L"plugins\\my-brush.dll"), "the user's own");
  ASSERT_EQ(Uninstall(), kZorDone) << ui.Text();
  EXPECT_EQ(host.FileBytes(In(L"plugins\\my-brush.dll")), "the user's own");
  EXPECT_FALSE(host.HasFile(In(L"plugins\\pen.dll")));
  ASSERT_EQ(ui.messages.size(), 1u);
  EXPECT_NE(ui.messages[0].find(L"is kept: it holds files you added (my-brush.dll)"), std::wstring::npos) << ui.Text();
}

TEST_F(RunUninstallTest, AFileInUseIsRemovedAtRestartWith3010) {
  std::unique_ptr<File> running =
      host.OpenFile(In(L"sketch.exe"), FileAccess::kRead, kShareRead, FileCreate::kOpenExisting);
  ASSERT_TRUE(running);
  EXPECT_EQ(Uninstall(), kZorRestartNeeded) << ui.Text();
  EXPECT_EQ(host.deletesAtRestart, std::vector<std::wstring>{In(L"sketch.exe")});
  EXPECT_FALSE(host.HasFile(In(L"readme.txt")));
  EXPECT_FALSE(host.HasRegKey(kHkeyLocalMachine, kEntry));
  EXPECT_NE(ui.messages.back().find(L"removed when Windows restarts"), std::wstring::npos) << ui.Text();
}

TEST_F(RunUninstallTest, AFileInUseThatCannotBeScheduledLeavesTheProductInstalled) {
  auto installed = Snapshot(host);
  std::unique_ptr<File> running =
      host.OpenFile(In(L"sketch.exe"), FileAccess::kRead, kShareRead, FileCreate::kOpenExisting);
  host.failDeleteAtRestart = true;
  EXPECT_EQ(Uninstall(), kZorFailedRolledBack) << ui.Text();
  running.reset();
  // Still installed, uninstaller and entry included, so it can be tried again.
  EXPECT_EQ(Lines(Differences(installed, Snapshot(host))), "") << ui.Text();
  EXPECT_NE(ui.messages.back().find(L"is in use"), std::wstring::npos) << ui.Text();
}

TEST_F(RunUninstallTest, AFailureOrCancelMidwayPutsEverythingBack) {
  auto installed = Snapshot(host);
  // Nothing can be made in the plug-in folder, not even the kept copy a
  // removal renames a file to: its files cannot be taken away.
  host.readOnlyFolders.insert(In(L"plugins"));
  EXPECT_EQ(Uninstall(), kZorFailedRolledBack) << ui.Text();
  EXPECT_EQ(Lines(Differences(installed, Snapshot(host))), "") << ui.Text();
  EXPECT_TRUE(ui.Said(L"rolled back: restored C:\\Program Files\\Acme\\Sketch\\en.dll")) << ui.Text();
  EXPECT_TRUE(ui.Said(L"rolled back: removed the registry value HKCU\\Software\\Shared \"Legacy\"")) << ui.Text();
  host.readOnlyFolders.clear();

  // A cancel once some files are gone.
  class CancelAfterRemovals : public RecordingUi {
   public:
    bool Cancelled() override {
      int removed = 0;
      for (const std::wstring& l : lines) removed += l.rfind(L"removed C:", 0) == 0;
      return removed >= 2;
    }
  } cancelling;
  std::wstring self = In(L"Uninstall.exe");
  ZorSwitches s = Silent();
  s.uninstall = true;
  EXPECT_EQ(RunZorSetup({s, self, self}, cancelling), kZorCancelledRolledBack) << cancelling.Text();
  EXPECT_EQ(Lines(Differences(installed, Snapshot(host))), "") << cancelling.Text();
}

// The program's own last step (taking the uninstaller) follows a removal
// that finished, inside the run, with the folders left for it, and its
// code is the run's; a removal that was rolled back or refused keeps the
// uninstaller, so the step is never taken.
TEST_F(RunUninstallTest, TheProgramsLastStepFollowsOnlyAFinishedRemoval) {
  const std::wstring self = In(L"Uninstall.exe");
  struct Step {
    int calls = 0, removal = -1;
    std::vector<std::wstring> left;
  };
  auto request = [&](Step& step, std::vector<std::wstring>& left) {
    ZorRunRequest r{Silent(), self, self, &left};
    r.switches.uninstall = true;
    r.afterRemoval = [&step, &left](int removal, ZorRunUi& log) {
      ++step.calls;
      step.removal = removal;
      step.left = left;
      log.Log(L"the program's step");
      return int(kZorRestartNeeded);
    };
    return r;
  };
  const std::string log = *host.FileBytes(In(L"Uninstall.log"));
  for (bool rolledBack : {true, false}) {
    SCOPED_TRACE(rolledBack ? "rolled back" : "no readable log");
    Step step;
    std::vector<std::wstring> left;
    if (rolledBack)
      host.readOnlyFolders.insert(In(L"plugins"));
    else
      host.AddFile(In(L"Uninstall.log"), "damaged");
    ui = RecordingUi();
    EXPECT_NE(RunZorSetup(request(step, left), ui), kZorRestartNeeded) << ui.Text();
    EXPECT_EQ(step.calls, 0);
    host.readOnlyFolders.clear();
    host.AddFile(In(L"Uninstall.log"), log);
  }
  Step step;
  std::vector<std::wstring> left;
  ui = RecordingUi();
  EXPECT_EQ(RunZorSetup(request(step, left), ui), kZorRestartNeeded) << ui.Text();
  EXPECT_EQ(step.calls, 1);
  EXPECT_EQ(step.removal, kZorDone);
  EXPECT_EQ(step.left, (std::vector<std::wstring>{kFolder, L"C:\\Program Files\\Acme"}));
  EXPECT_EQ(ui.lines.back(), L"the program's step") << "taken after everything the removal does";
}

TEST_F(RunUninstallTest, AsksFirstWhenNotSilentAndNoChangesNothing) {
  auto installed = Snapshot(host);
  ui = RecordingUi();
  ui.answer = false;
  ZorSwitches s;
  s.uninstall = true;
  std::wstring self = In(L"Uninstall.exe");
  EXPECT_EQ(RunZorSetup({s, self, self}, ui), kZorCancelledBeforeChange) << ui.Text();
  ASSERT_EQ(ui.questions.size(), 1u);
  EXPECT_NE(ui.questions[0].find(L"Sketch 1.0"), std::wstring::npos);
  EXPECT_EQ(Lines(Differences(installed, Snapshot(host))), "");
}

TEST_F(RunUninstallTest, WithoutItsLogNothingIsRemoved) {
  const struct {
    const char* what;
    std::string bytes;  // empty: no log at all
  } cases[] = {{"missing", ""}, {"damaged", "ZorSetup uninstall log 1\nfile\tC:\\x\n"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.bytes.empty())
      host.DeleteFile(In(L"Uninstall.log"));
    else
      host.AddFile(In(L"Uninstall.log"), c.bytes);
    auto installed = Snapshot(host);
    EXPECT_EQ(Uninstall(), kZorCouldNotStart) << ui.Text();
    EXPECT_EQ(Lines(Differences(installed, Snapshot(host))), "");
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_NE(ui.messages[0].find(L"Nothing was removed"), std::wstring::npos) << ui.Text();
  }
}

TEST_F(RunUninstallTest, AnUninstallerMovedOutOfItsFolderLeavesNothingBehind) {
  // The program moves its running file out of the install folder first and
  // still names its place there.
  const std::wstring self = In(L"Uninstall.exe"), aside = L"C:\\Temp\\ZorUn1-1.tmp";
  ASSERT_TRUE(host.MoveFile(self, aside));
  std::vector<std::wstring> left;
  ZorSwitches s = Silent();
  s.uninstall = true;
  ui = RecordingUi();
  ASSERT_EQ(RunZorSetup({s, aside, self, &left}, ui), kZorDone) << ui.Text();
  EXPECT_EQ(Lines(Differences(clean, Snapshot(host))), "+ c:\\temp\\zorun1-1.tmp\n") << ui.Text();
  EXPECT_TRUE(left.empty());
}

}  // namespace
}  // namespace zor::test
