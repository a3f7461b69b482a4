// A run killed at any change leaves, once the next run for the product has
// begun, exactly the machine before it or after it: never a mix, never a
// leftover, never a lost value. Every change of an installation, an
// upgrade and an uninstall is tried as the moment of the kill.
#include <gtest/gtest.h>

#include "model/component.h"
#include "tests/unit/zorsetup/run_fixture.h"
#include "zorsetup/program/uninstaller_move.h"

namespace zor::test {
namespace {

using Machine = std::map<std::wstring, std::string>;

class RunCrashTest : public ::testing::Test, public RunBench {
 protected:
  // The next run's first step alone: a run cancelled before it changes
  // anything (an uninstall answered "No") still finishes the killed one.
  void RecoverOnly(bool uninstall) {
    ui = RecordingUi();
    ZorSwitches s;
    s.uninstall = uninstall;
    ui.answer = false;
    ui.cancelAfterFiles = 0;
    // The setup package runs as the program runs it, sweeping what ended
    // processes left in the temporary folder.
    int code = uninstall ? RunZorSetup({s, In(L"Uninstall.exe"), In(L"Uninstall.exe")}, ui)
                         : RunUninstallerOrSetup({s, kPackage, kPackage}, ui);
    // Killed in its last steps, once its log and journal are gone, a
    // removal leaves its uninstaller nothing to read: the product's setup
    // is the next run that knows the product, and it tidies what is left.
    if (uninstall && code == kZorCouldNotStart && !host.HasFile(In(L"Uninstall.log"))) return RecoverOnly(false);
    // A finished uninstall leaves nothing to ask about.
    EXPECT_TRUE(code == kZorCancelledBeforeChange || (uninstall && code == kZorDone)) << code << "\n" << ui.Text();
  }

  // Kills `run` after each of its changes in turn on the machine `start`,
  // and checks what the next run makes of it: the recovery gives `before`
  // or `after`, and `rerun` then gives `afterRerun(recovered state)`.
  void EveryKill(const std::function<int()>& run, bool uninstall, const Machine& before, const Machine& after,
                 const std::function<void(bool rolledBack)>& rerun, const std::function<Machine()>& look = nullptr) {
    auto machine = [&] { return look ? look() : Snapshot(host); };
    const TestHost start = host;
    run();
    ASSERT_EQ(machine(), after) << "the run does not reach the state it is checked against\n" << ui.Text();
    const size_t total = host.changesMade - start.changesMade;
    ASSERT_GT(total, 20u);
    size_t rolledBack = 0, forward = 0;
    for (size_t n = 1; n <= total; ++n) {
      SCOPED_TRACE("killed after change " + std::to_string(n) + " of " + std::to_string(total));
      host = start;
      host.dieAfterChanges = host.changesMade + n;
      run();
      // The next run is another process; the killed one has ended.
      host.dieAfterChanges.reset();
      host.processId += 1;
      host.onlyThisProcessRuns = true;
      RecoverOnly(uninstall);
      const Machine recovered = machine();
      const bool back = recovered == before;
      if (!back && recovered != after) {
        ADD_FAILURE() << "neither before nor after; from before:\n"
                      << Lines(Differences(before, recovered)) << "from after:\n"
                      << Lines(Differences(after, recovered)) << ui.Text();
        continue;
      }
      ++(back ? rolledBack : forward);
      rerun(back);
    }
    // Both ways out of a kill were taken.
    EXPECT_GT(rolledBack, 0u);
    EXPECT_GT(forward, 0u);
  }

  void SetUp() override { Build(Release{}); }

  // Acme Sketch adding to the machine's PATH, making a list of the user's,
  // and setting one variable the machine has and one it has not; a later
  // version (`moved`) adds another folder and sets another value.
  void BuildWithEnvironment(const Release& release = Release{}, bool moved = false) {
    if (!moved) {
      for (const wchar_t* key : {L"SYSTEM", L"SYSTEM\\CurrentControlSet", L"SYSTEM\\CurrentControlSet\\Control",
                                 L"SYSTEM\\CurrentControlSet\\Control\\Session Manager"})
        host.registry[{kHkeyLocalMachine, TestHost::Normalize(key)}];
      host.SetRegValue(kHkeyLocalMachine, kMachineEnvironmentKey, L"Path", kRegExpandSz,
                       Utf16Z(L"C:\\Windows\\system32;C:\\Windows"));
      host.SetRegValue(kHkeyLocalMachine, kMachineEnvironmentKey, L"SKETCH_HOME", kRegSz, Utf16Z(L"D:\\Old"));
      host.registry[{kHkeyCurrentUser, TestHost::Normalize(kUserEnvironmentKey)}];
    }
    std::unique_ptr<CInstallProject> project = Project(release);
    EnvironmentChange path, user, home, data;
    path.action = user.action = EnvironmentChange::Action::kAdd;
    path.name = user.name = L"PATH";
    path.value = moved ? L"[InstallFolder]\\bin64" : L"[InstallFolder]\\bin";
    user.value = L"[InstallFolder]\\tools";
    user.front = user.user = true;
    home.name = L"SKETCH_HOME";
    home.value = moved ? L"[InstallFolder]\\1.1" : L"[InstallFolder]";
    data.name = L"SKETCH_DATA";
    data.value = L"%ProgramData%\\Sketch";
    project->SetEnvironment({path, user, home, data});
    Build(*project);
  }
};

TEST_F(RunCrashTest, AnInstallationKilledAtAnyChange) {
  const Machine clean = Snapshot(host);
  const TestHost start = host;
  ASSERT_EQ(Install(), kZorDone) << ui.Text();
  const Machine installed = Snapshot(host);
  ASSERT_EQ(Install(), kZorDone) << ui.Text();
  const Machine repaired = Snapshot(host);
  host = start;
  EveryKill([this] { return Install(); }, false, clean, installed,
            [&](bool rolledBack) {
              EXPECT_EQ(Install(), kZorDone) << ui.Text();
              EXPECT_EQ(Lines(Differences(rolledBack ? installed : repaired, Snapshot(host))), "") << ui.Text();
            });
}

// A library's registration is one more change of the run: killed before,
// during or after it, the next run leaves the library registered exactly
// when the installation stands, and unregistered when it is gone. A
// program step (at the installation and the uninstall) is a change too,
// whose own effects are its own; the run around it is finished or undone.
TEST_F(RunCrashTest, ARunWithLibraryAndProgramStepsKilledAtAnyChange) {
  std::unique_ptr<CInstallProject> project = Project(Release{});
  auto* component = new CInstallCompent;
  auto* library = new CDllObject;
  StepCommand command;
  command.file = L"[InstallFolder]\\plugins\\pen.dll";
  library->SetCommand(command);
  component->AddStep(library);
  auto* program = new CExeObject;
  command.file = L"[InstallFolder]\\sketch.exe";
  command.arguments = L"/setup";
  command.when = StepTime::kBoth;
  program->SetCommand(command);
  component->AddStep(program);
  project->AddComponent(component);
  Build(*project);
  host.runProgram = [](const TestHost::ProgramRun&) { return 0u; };
  const Machine clean = Snapshot(host);
  const TestHost start = host;
  ASSERT_EQ(Install(), kZorDone) << ui.Text();
  const Machine installed = Snapshot(host);
  ASSERT_EQ(installed.count(L"registered:" + TestHost::Normalize(In(L"plugins\\pen.dll"))), 1u);
  const TestHost installedHost = host;
  ASSERT_EQ(Install(), kZorDone) << ui.Text();
  const Machine repaired = Snapshot(host);
  host = start;
  EveryKill([this] { return Install(); }, false, clean, installed,
            [&](bool rolledBack) {
              EXPECT_EQ(Install(), kZorDone) << ui.Text();
              EXPECT_EQ(Lines(Differences(rolledBack ? installed : repaired, Snapshot(host))), "") << ui.Text();
            });

  host = installedHost;
  ASSERT_EQ(Uninstall(), kZorDone) << ui.Text();
  const Machine removed = Snapshot(host);
  EXPECT_EQ(removed.count(L"registered:" + TestHost::Normalize(In(L"plugins\\pen.dll"))), 0u);
  host = installedHost;
  EveryKill([this] { return Uninstall(); }, true, installed, removed,
            [&](bool rolledBack) {
              EXPECT_EQ(Uninstall(), rolledBack ? kZorDone : kZorCouldNotStart) << ui.Text();
              EXPECT_EQ(Lines(Differences(removed, Snapshot(host))), "") << ui.Text();
            });
}

TEST_F(RunCrashTest, AnUpgradeKilledAtAnyChange) {
  ASSERT_EQ(Install(), kZorDone) << ui.Text();
  Build(Release{L"1.1", false});
  const Machine old = Snapshot(host);
  const TestHost start = host;
  ASSERT_EQ(Install(), kZorDone) << ui.Text();
  const Machine upgraded = Snapshot(host);
  ASSERT_EQ(Install(), kZorDone) << ui.Text();
  const Machine repaired = Snapshot(host);
  host = start;
  EveryKill([this] { return Install(); }, false, old, upgraded,
            [&](bool rolledBack) {
              EXPECT_EQ(Install(), kZorDone) << ui.Text();
              EXPECT_EQ(Lines(Differences(rolledBack ? upgraded : repaired, Snapshot(host))), "") << ui.Text();
            });
}

TEST_F(RunCrashTest, AnUninstallKilledAtAnyChange) {
  ASSERT_EQ(Install(), kZorDone) << ui.Text();
  const Machine installed = Snapshot(host);
  const TestHost start = host;
  ASSERT_EQ(Uninstall(), kZorDone) << ui.Text();
  const Machine removed = Snapshot(host);
  host = start;
  EveryKill([this] { return Uninstall(); }, true, installed, removed,
            [&](bool rolledBack) {
              // Carried forward, nothing is left to remove, and nothing changes.
              EXPECT_EQ(Uninstall(), rolledBack ? kZorDone : kZorCouldNotStart) << ui.Text();
              EXPECT_EQ(Lines(Differences(removed, Snapshot(host))), "") << ui.Text();
            });
}

TEST_F(RunCrashTest, AnInstallationChangingTheEnvironmentKilledAtAnyChange) {
  BuildWithEnvironment();
  const Machine clean = Snapshot(host);
  const TestHost start = host;
  ASSERT_EQ(Install(), kZorDone) << ui.Text();
  const Machine installed = Snapshot(host);
  // The run to kill does change the variables.
  ASSERT_NE(Text(kHkeyLocalMachine, kMachineEnvironmentKey, L"Path"), L"C:\\Windows\\system32;C:\\Windows");
  ASSERT_EQ(Install(), kZorDone) << ui.Text();
  const Machine repaired = Snapshot(host);
  host = start;
  EveryKill([this] { return Install(); }, false, clean, installed,
            [&](bool rolledBack) {
              EXPECT_EQ(Install(), kZorDone) << ui.Text();
              EXPECT_EQ(Lines(Differences(rolledBack ? installed : repaired, Snapshot(host))), "") << ui.Text();
            });
}

TEST_F(RunCrashTest, AnUpgradeChangingTheEnvironmentKilledAtAnyChange) {
  BuildWithEnvironment();
  ASSERT_EQ(Install(), kZorDone) << ui.Text();
  BuildWithEnvironment(Release{L"1.1", false}, true);
  const Machine old = Snapshot(host);
  const TestHost start = host;
  ASSERT_EQ(Install(), kZorDone) << ui.Text();
  const Machine upgraded = Snapshot(host);
  ASSERT_EQ(Text(kHkeyLocalMachine, kMachineEnvironmentKey, L"Path"),
            L"C:\\Windows\\system32;C:\\Windows;C:\\Program Files\\Acme\\Sketch\\bin64");
  ASSERT_EQ(Install(), kZorDone) << ui.Text();
  const Machine repaired = Snapshot(host);
  host = start;
  EveryKill([this] { return Install(); }, false, old, upgraded,
            [&](bool rolledBack) {
              EXPECT_EQ(Install(), kZorDone) << ui.Text();
              EXPECT_EQ(Lines(Differences(rolledBack ? upgraded : repaired, Snapshot(host))), "") << ui.Text();
            });
}

TEST_F(RunCrashTest, AnUninstallChangingTheEnvironmentKilledAtAnyChange) {
  BuildWithEnvironment();
  const Machine clean = Snapshot(host);
  ASSERT_EQ(Install(), kZorDone) << ui.Text();
  const Machine installed = Snapshot(host);
  const TestHost start = host;
  ASSERT_EQ(Uninstall(), kZorDone) << ui.Text();
  const Machine removed = Snapshot(host);
  // Every variable as it was before the product.
  for (const auto& [name, bytes] : clean) {
    if (name.find(L"environment") == std::wstring::npos) continue;
    EXPECT_EQ(removed.count(name) ? removed.at(name) : "", bytes) << ToUtf8(name);
  }
  host = start;
  EveryKill([this] { return Uninstall(); }, true, installed, removed,
            [&](bool rolledBack) {
              EXPECT_EQ(Uninstall(), rolledBack ? kZorDone : kZorCouldNotStart) << ui.Text();
              EXPECT_EQ(Lines(Differences(removed, Snapshot(host))), "") << ui.Text();
            });
}

// The uninstaller moves itself into the temporary folder before it
// removes anything. Killed, it leaves the entry pointing at a file that is
// not there, until the next run (here the setup package, since the
// uninstaller is gone) gives it back, or, for a removal past its commit,
// removes it with the rest.
TEST_F(RunCrashTest, TheUninstallerAKilledUninstallMovedAsideIsGivenBackOrRemoved) {
  ASSERT_EQ(Install(), kZorDone) << ui.Text();
  const Machine installed = Snapshot(host);
  auto movedUninstallers = [this] {
    std::vector<std::wstring> found;
    for (const std::wstring& p : host.FilePaths())
      if (AsciiLower(p).rfind(L"c:\\temp\\zorun", 0) == 0) found.push_back(p);
    return found;
  };
  // The one a finished removal leaves for the restart, and the folder it
  // waits in (named for the last run's process), are not what is looked
  // for here; a killed run's folder is.
  auto look = [&] {
    Machine m = Snapshot(host);
    for (const std::wstring& p : movedUninstallers()) m.erase(AsciiLower(p));
    m.erase(L"c:\\temp\\zorun." + ToWString(host.CurrentProcessId()) + L".1\\");
    return m;
  };
  auto uninstall = [this] {
    ui = RecordingUi();
    ZorRunRequest request;
    request.switches = Silent();
    request.switches.uninstall = true;
    request.packagePath = request.enginePath = In(L"Uninstall.exe");
    return RunUninstallerOrSetup(request, ui);
  };
  const TestHost start = host;
  ASSERT_EQ(uninstall(), kZorDone) << ui.Text();
  const Machine removed = look();
  host = start;
  EveryKill(
      uninstall, false, installed, removed,
      [&](bool rolledBack) {
        EXPECT_TRUE(movedUninstallers().empty()) << ToUtf8(movedUninstallers()[0]);
        if (rolledBack) {
          EXPECT_EQ(uninstall(), kZorDone) << ui.Text();
        }
        EXPECT_EQ(Lines(Differences(removed, look())), "") << ui.Text();
      },
      look);
}

// What waits in the temporary folder after a kill is reachable by the user
// whose folder it is: the next run brings back only the file that left.
TEST_F(RunCrashTest, AKilledUninstallsMovedUninstallerReplacedMeanwhileIsNotBroughtBack) {
  ASSERT_EQ(Install(), kZorDone) << ui.Text();
  const std::wstring own = In(L"Uninstall.exe");
  const std::string original = *host.FileBytes(own);
  const TestHost start = host;
  std::wstring waiting;
  for (size_t n = 1; n < 10 && waiting.empty(); ++n) {
    host = start;
    host.dieAfterChanges = host.changesMade + n;
    ui = RecordingUi();
    ZorRunRequest request;
    request.switches = Silent();
    request.switches.uninstall = true;
    request.packagePath = request.enginePath = own;
    RunUninstallerOrSetup(request, ui);
    for (const std::wstring& p : host.FilePaths())
      if (AsciiLower(p).rfind(L"c:\\temp\\zorun", 0) == 0) waiting = p;
  }
  ASSERT_FALSE(waiting.empty()) << "no kill left the uninstaller in the temporary folder";
  ASSERT_FALSE(host.FileBytes(own));
  host.dieAfterChanges.reset();
  host.processId += 1;
  host.onlyThisProcessRuns = true;
  host.AddFile(waiting, "MZ planted by the user");
  RecoverOnly(false);
  EXPECT_NE(ui.Text().find("it is not the file that left"), std::string::npos) << ui.Text();
  EXPECT_NE(host.FileBytes(own), std::optional<std::string>("MZ planted by the user"));
  // The setup package, run again, puts the product's own uninstaller back.
  EXPECT_EQ(Install(), kZorDone) << ui.Text();
  EXPECT_EQ(host.FileBytes(own), original);
}

}  // namespace
}  // namespace zor::test
