// The run with the wizard's choices: the engine's own run with the chosen
// language, folder and registration; a cancel rolls back; maintenance
// repairs, upgrades or removes; and what the finish page offers.
#include "tests/unit/zorsetup/wizard/wizard_fixture.h"

namespace zor::test {
namespace {

class WizardRunTest : public ::testing::Test, public WizardBench {
 protected:
  std::optional<std::wstring> NotelyValue(const std::wstring& name) {
    return Text(kHkeyLocalMachine, L"Software\\Acme\\Notely", name);
  }
  std::wstring InNotely(const std::wstring& name) { return std::wstring(kNotelyFolder) + L"\\" + name; }
  // Notely installed through a wizard session of its own, as before a
  // maintenance run.
  void InstallNotely() {
    WizardSession install;
    Open(install);
    RecordingUi run;
    ASSERT_EQ(install.Run(run), kZorDone) << run.Text();
  }
};

TEST_F(WizardRunTest, InstallsWithTheChosenLanguageFolderAndRegistration) {
  BuildNotely();
  WizardSession session;
  Open(session);
  session.ChooseLanguage(1031);
  session.SetRegistration(L"Ann Smith", L"Acme Ltd");
  ASSERT_FALSE(session.SetFolder(L"C:\\Apps\\Notely").refusal);
  RecordingUi run;
  ASSERT_EQ(session.Run(run), kZorDone) << run.Text();
  EXPECT_TRUE(host.HasFile(L"C:\\Apps\\Notely\\Notely.exe"));
  EXPECT_TRUE(host.HasFile(L"C:\\Apps\\Notely\\Lizenz.txt"));
  EXPECT_FALSE(host.HasFile(L"C:\\Apps\\Notely\\License.txt")) << "the English group is not installed";
  EXPECT_EQ(NotelyValue(L"User"), L"Ann Smith");
  EXPECT_EQ(NotelyValue(L"Organisation"), L"Acme Ltd");
  EXPECT_EQ(NotelyValue(L"Language"), L"1031");
  EXPECT_EQ(NotelyValue(L"InstallDir"), L"C:\\Apps\\Notely");
  EXPECT_TRUE(host.HasFile(std::wstring(kPrograms) + L"\\Notely\\Notely.lnk"));
  EXPECT_EQ(run.lastDone, run.lastTotal);
  EXPECT_EQ(session.FilesTotal(), 3u);
  EXPECT_EQ(session.FilesDone(), 3u);
  EXPECT_EQ(session.StartTarget(), L"C:\\Apps\\Notely\\Notely.exe");
  EXPECT_TRUE(session.HasReadMe());
  EXPECT_EQ(session.ReadMeFile(), L"C:\\Apps\\Notely\\LiesMich.txt");
  EXPECT_FALSE(session.RestartNeeded());
}

TEST_F(WizardRunTest, ASilentRunLeavesTheRegistrationEmpty) {
  BuildNotely();
  ZorSwitches silent = Silent();
  ASSERT_EQ(RunZorSetup({silent, kNotelyPackage, kNotelyPackage}, ui), kZorDone) << ui.Text();
  EXPECT_EQ(NotelyValue(L"User"), L"");
  EXPECT_EQ(NotelyValue(L"Organisation"), L"");
}

TEST_F(WizardRunTest, CancelDuringTheRunRollsBackToTheSnapshot) {
  BuildNotely();
  auto before = Snapshot(host);
  WizardSession session;
  Open(session);
  RecordingUi run;
  run.cancelAfterFiles = 1;
  EXPECT_EQ(session.Run(run), kZorCancelledRolledBack) << run.Text();
  EXPECT_EQ(session.FilesDone(), 1u);
  EXPECT_EQ(Lines(Differences(before, Snapshot(host))), "") << run.Text();
  EXPECT_FALSE(session.RestartNeeded());
}

TEST_F(WizardRunTest, RemoveThroughMaintenanceLeavesTheMachineAsBefore) {
  BuildNotely();
  auto before = Snapshot(host);
  ASSERT_NO_FATAL_FAILURE(InstallNotely());
  WizardSession session;
  Open(session);
  ASSERT_TRUE(session.Maintenance());
  RecordingUi run;
  run.answer = false;  // the maintenance page asked; the run must not ask again
  ASSERT_EQ(session.Run(run, MaintenanceAction::kRemove), kZorDone) << run.Text();
  EXPECT_TRUE(run.questions.empty());
  EXPECT_EQ(Lines(Differences(before, Snapshot(host))), "") << run.Text() << Joined(log);
  EXPECT_TRUE(host.deletesAtRestart.empty()) << "the uninstaller and its folders went at once";
  EXPECT_FALSE(session.RestartNeeded());
  EXPECT_FALSE(session.StartTarget()) << "nothing to start after a removal";
  EXPECT_FALSE(session.HasReadMe());
}

// Another program holds the installed uninstaller (it runs, or a scanner
// reads it): it goes at the restart, and the folders the installation
// made around it after it, deepest first, since Windows removes a folder
// at restart only once it is empty. The run then needs that restart.
TEST_F(WizardRunTest, RemoveWithTheUninstallerHeldFinishesAtTheRestart) {
  BuildNotely();
  ASSERT_NO_FATAL_FAILURE(InstallNotely());
  const std::wstring uninstaller = InNotely(L"Uninstall.exe");
  std::unique_ptr<File> held = host.OpenFile(uninstaller, FileAccess::kRead, kShareRead, FileCreate::kOpenExisting);
  ASSERT_TRUE(held);
  WizardSession session;
  Open(session);
  RecordingUi run;
  EXPECT_EQ(session.Run(run, MaintenanceAction::kRemove), kZorRestartNeeded) << run.Text();
  EXPECT_TRUE(session.RestartNeeded());
  EXPECT_EQ(session.Pages().back(), WizardPage::kFinishRestart) << "the finish page offers the restart";
  EXPECT_EQ(host.deletesAtRestart, (std::vector<std::wstring>{uninstaller, kNotelyFolder, L"C:\\Program Files\\Acme"}))
      << run.Text();
  EXPECT_TRUE(host.HasFile(uninstaller));
  EXPECT_FALSE(host.HasFile(InNotely(L"Notely.exe")));
  EXPECT_TRUE(run.Said(L"when Windows restarts")) << run.Text();
}

TEST_F(WizardRunTest, RemoveWithAFileInUseNeedsARestart) {
  BuildNotely();
  ASSERT_NO_FATAL_FAILURE(InstallNotely());
  std::unique_ptr<File> running =
      host.OpenFile(InNotely(L"Notely.exe"), FileAccess::kRead, kShareRead, FileCreate::kOpenExisting);
  ASSERT_TRUE(running);
  WizardSession session;
  Open(session);
  RecordingUi run;
  ASSERT_EQ(session.Run(run, MaintenanceAction::kRemove), kZorRestartNeeded) << run.Text();
  EXPECT_TRUE(session.RestartNeeded());
  EXPECT_EQ(session.Pages().back(), WizardPage::kFinishRestart);
  EXPECT_FALSE(host.HasFile(InNotely(L"Uninstall.exe")));
}

TEST_F(WizardRunTest, RepairAndUpgradeAreTheEnginesOwn) {
  Build(Release{L"1.0"});
  ASSERT_EQ(Install(), kZorDone) << ui.Text();
  // Lost by the user. (A file the user changed is kept by a repair, which
  // puts its own beside it: run_ownership_test.cpp.)
  host.DeleteFile(In(L"sketch.exe"));
  {
    WizardSession session;
    Open(session, {}, kPackage);
    RecordingUi run;
    ASSERT_EQ(session.Run(run, MaintenanceAction::kRepair), kZorDone) << run.Text();
    EXPECT_EQ(host.FileBytes(In(L"sketch.exe")), Content(L"sketch.exe", Release{L"1.0"}));
  }
  Build(Release{L"1.1", false}, L"C:\\Downloads\\Sketch11.exe");
  WizardSession session;
  Open(session, {}, L"C:\\Downloads\\Sketch11.exe");
  RecordingUi refused;
  EXPECT_EQ(session.Run(refused, MaintenanceAction::kRepair), kZorCouldNotStart) << "not offered for a newer package";
  EXPECT_EQ(session.Run(refused), kZorCouldNotStart) << "an installed product needs an action";
  EXPECT_EQ(Text(kHkeyLocalMachine, kEntry, L"DisplayVersion"), L"1.0");
  RecordingUi run;
  ASSERT_EQ(session.Run(run, MaintenanceAction::kUpgrade), kZorDone) << run.Text();
  EXPECT_EQ(Text(kHkeyLocalMachine, kEntry, L"DisplayVersion"), L"1.1");
  EXPECT_FALSE(host.HasFile(In(L"plugins\\brush.dll"))) << "1.1 no longer has it";
  EXPECT_EQ(session.StartTarget(), In(L"sketch.exe"));
}

TEST_F(WizardRunTest, NoStartTargetWithoutAShortcutToAProgramOfTheInstallation) {
  std::unique_ptr<CInstallProject> project = Project(Release());
  // Only a link to a document and one to a program elsewhere.
  project->GetShortCutTables().GetHead()->GetTree().SetRoot(
      Node(ShortcutFolder(L"Shortcuts"), {Node(ShortcutSystemFolder(L"[CommonProgramsMenuFolder]", 23),
                                               {Node(Link(L"Read me", L"[InstallFolder]\\readme.txt")),
                                                Node(Link(L"Notepad", L"[WindowsFolder]\\notepad.exe"))})}));
  Build(*project);
  WizardSession session;
  Open(session, {}, kPackage);
  EXPECT_FALSE(session.StartTarget());
}

}  // namespace
}  // namespace zor::test
