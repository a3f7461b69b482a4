// Program and library steps: a program runs with its resolved command line
// once the files are placed, and an exit code it does not name as success
// rolls the whole run back; a library is registered after the files,
// unregistered at the uninstall and on a rollback; nothing is run or
// loaded that someone else could have put there.
#include <gtest/gtest.h>

#include "model/component.h"
#include "tests/unit/zorsetup/run_fixture.h"

namespace zor::test {
namespace {

CExeObject* Program(const std::wstring& name, const std::wstring& file, const std::wstring& arguments = L"",
                    StepTime when = StepTime::kInstall, std::vector<uint32_t> success = {},
                    std::vector<uint32_t> reboot = {}) {
  auto* step = new CExeObject;
  step->SetName(name);
  StepCommand command;
  command.file = file;
  command.arguments = arguments;
  command.when = when;
  command.successCodes = std::move(success);
  command.rebootCodes = std::move(reboot);
  step->SetCommand(command);
  return step;
}

CDllObject* Library(const std::wstring& name, const std::wstring& file) {
  auto* step = new CDllObject;
  step->SetName(name);
  StepCommand command;
  command.file = file;
  step->SetCommand(command);
  return step;
}

class RunStepsTest : public ::testing::Test, public RunBench {
 protected:
  std::unique_ptr<CInstallProject> WithSteps(std::initializer_list<CStreamObject*> steps, const Release& r = {}) {
    std::unique_ptr<CInstallProject> project = Project(r);
    auto* component = new CInstallCompent;
    component->SetName(L"Main");
    for (CStreamObject* step : steps) component->AddStep(step);
    project->AddComponent(component);
    return project;
  }
  void BuildWith(std::initializer_list<CStreamObject*> steps, const Release& r = {}) {
    std::unique_ptr<CInstallProject> project = WithSteps(steps, r);
    Build(*project);
  }
  std::wstring Key(const std::wstring& path) const { return TestHost::Normalize(path); }
  std::vector<std::string> Entries() const {
    std::vector<std::string> out;
    for (const TestHost::LibraryCall& call : host.libraryCalls) out.push_back(call.entry);
    return out;
  }
};

TEST_F(RunStepsTest, AProgramRunsWithItsResolvedCommandLineOnceTheFilesArePlaced) {
  auto* step = Program(L"Set up", L"[InstallFolder]\\sketch.exe", L"/setup \"[InstallFolder]\" /lang=[Language]");
  StepCommand command = step->GetCommand();
  command.hidden = true;
  step->SetCommand(command);
  BuildWith({step});
  std::vector<std::wstring> presentAtRun;
  host.runProgram = [&](const TestHost::ProgramRun&) {
    for (const wchar_t* name : {L"sketch.exe", L"readme.txt", L"plugins\\pen.dll", L"en.dll"})
      if (host.HasFile(In(name))) presentAtRun.push_back(name);
    return 0u;
  };
  ASSERT_EQ(Install(), kZorDone) << ui.Text();
  ASSERT_EQ(host.programRuns.size(), 1u);
  const TestHost::ProgramRun& run = host.programRuns[0];
  const std::wstring line = L"\"" + In(L"sketch.exe") + L"\" /setup \"" + kFolder + L"\" /lang=1033";
  EXPECT_EQ(run.program, In(L"sketch.exe")) << "by its full path";
  EXPECT_EQ(run.commandLine, line);
  EXPECT_EQ(run.workingFolder, kFolder);
  EXPECT_TRUE(run.hidden);
  EXPECT_EQ(presentAtRun.size(), 4u) << "every file is in place before the program runs";
  EXPECT_TRUE(ui.Said(line)) << "the log names the command line\n" << ui.Text();
  EXPECT_TRUE(ui.Said(L"ended with exit code 0")) << ui.Text();
}

// Any failure of a step undoes the whole run, names the step and what went
// wrong, and never ends in success; a library registered before it is
// unregistered again.
TEST_F(RunStepsTest, AFailingStepRollsBackTheWholeRun) {
  struct Case {
    const char* name;
    std::function<void(TestHost&)> arrange;
    std::vector<std::wstring> said;
  };
  const std::wstring pen = TestHost::Normalize(In(L"plugins\\pen.dll"));
  const std::wstring brush = TestHost::Normalize(In(L"plugins\\brush.dll"));
  const Case cases[] = {
      {"the program fails",
       [](TestHost& h) { h.runProgram = [](const TestHost::ProgramRun&) { return 1603u; }; },
       {L"\"Helper\"", L"sketch.exe", L"exit code 1603"}},
      {"the program cannot start", [](TestHost& h) { h.runProgram = nullptr; }, {L"\"Helper\"", L"could not start"}},
      {"the library does not load",
       [&](TestHost& h) { h.unloadableLibraries.insert(brush); },
       {L"\"Brush\"", L"brush.dll", L"could not be loaded"}},
      {"the library has no entry",
       [&](TestHost& h) { h.missingEntries.insert(brush + L"|DllRegisterServer"); },
       {L"\"Brush\"", L"has no DllRegisterServer"}},
      {"the library's entry fails",
       [&](TestHost& h) { h.libraryResults[brush] = static_cast<int32_t>(0x80004005u); },
       {L"\"Brush\"", L"brush.dll", L"0x80004005"}},
  };
  BuildWith({Library(L"Pen", L"[InstallFolder]\\plugins\\pen.dll"),
             Library(L"Brush", L"[InstallFolder]\\plugins\\brush.dll"),
             Program(L"Helper", L"[InstallFolder]\\sketch.exe", L"/quiet")});
  const TestHost start = host;
  const auto before = Snapshot(host);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    host = start;
    host.runProgram = [](const TestHost::ProgramRun&) { return 0u; };
    c.arrange(host);
    EXPECT_EQ(Install(), kZorFailedRolledBack) << ui.Text();
    EXPECT_EQ(Lines(Differences(before, Snapshot(host))), "");
    EXPECT_TRUE(host.registeredLibraries.empty()) << "every registration is taken back";
    ASSERT_FALSE(host.libraryCalls.empty());
    EXPECT_EQ(host.libraryCalls.back().entry, "DllUnregisterServer");
    EXPECT_EQ(TestHost::Normalize(host.libraryCalls.back().path), pen);
    for (const std::wstring& part : c.said) EXPECT_TRUE(ui.Said(part)) << ToUtf8(part) << "\n" << ui.Text();
  }
}

TEST_F(RunStepsTest, ARestartCodeEndsTheRunWithTheRestartExit) {
  BuildWith(
      {Program(L"Runtime", L"[InstallFolder]\\sketch.exe", L"/quiet /norestart", StepTime::kInstall, {0}, {3010})});
  host.runProgram = [](const TestHost::ProgramRun&) { return 3010u; };
  ASSERT_EQ(Install(), kZorRestartNeeded) << ui.Text();
  EXPECT_TRUE(host.HasFile(In(L"Uninstall.log")));
  EXPECT_TRUE(Text(kHkeyLocalMachine, kEntry, L"DisplayName")) << "the installation is whole";
  EXPECT_TRUE(ui.Said(L"restart")) << ui.Text();
}

// A program for the uninstall runs before anything is removed; one of the
// system folder runs there; one that fails keeps the product installed.
TEST_F(RunStepsTest, UninstallProgramsRunBeforeAnythingIsRemoved) {
  host.AddFile(L"C:\\Windows\\system32\\cmd.exe", "MZ cmd");
  BuildWith(
      {Program(L"Install only", L"[InstallFolder]\\sketch.exe", L"/install"),
       Program(L"Both", L"[InstallFolder]\\sketch.exe", L"/both", StepTime::kBoth),
       Program(L"Clean up", L"[SystemFolder]\\cmd.exe", L"/c del \"[InstallFolder]\\cache\"", StepTime::kUninstall)});
  std::vector<std::wstring> lines;
  bool filesThere = true;
  host.runProgram = [&](const TestHost::ProgramRun& run) {
    lines.push_back(run.commandLine);
    return 0u;
  };
  ASSERT_EQ(Install(), kZorDone) << ui.Text();
  const std::wstring sketch = L"\"" + In(L"sketch.exe") + L"\"";
  EXPECT_EQ(lines, (std::vector<std::wstring>{sketch + L" /install", sketch + L" /both"}));
  const auto installed = Snapshot(host);

  // Failing, it stops the removal, which gives back all it did.
  lines.clear();
  host.runProgram = [&](const TestHost::ProgramRun& run) {
    lines.push_back(run.commandLine);
    return run.commandLine.find(L"/both") != std::wstring::npos ? 5u : 0u;
  };
  EXPECT_EQ(Uninstall(), kZorFailedRolledBack) << ui.Text();
  EXPECT_EQ(Lines(Differences(installed, Snapshot(host))), "");
  EXPECT_TRUE(ui.Said(L"exit code 5")) << ui.Text();

  lines.clear();
  host.runProgram = [&](const TestHost::ProgramRun& run) {
    lines.push_back(run.commandLine);
    filesThere = filesThere && host.HasFile(In(L"readme.txt")) && host.HasFile(In(L"sketch.exe"));
    return 0u;
  };
  ASSERT_EQ(Uninstall(), kZorDone) << ui.Text();
  // The uninstall's own programs, last step first, as the removal undoes
  // the installation.
  EXPECT_EQ(lines, (std::vector<std::wstring>{
                       L"\"C:\\Windows\\system32\\cmd.exe\" /c del \"" + std::wstring(kFolder) + L"\\cache\"",
                       sketch + L" /both"}));
  EXPECT_TRUE(filesThere) << "no file was removed before a program ran";
  EXPECT_FALSE(host.HasFile(In(L"sketch.exe")));
  EXPECT_EQ(host.programRuns.back().workingFolder, kFolder);
}

TEST_F(RunStepsTest, ALibraryIsRegisteredAfterTheFilesAndUnregisteredBeforeItGoes) {
  BuildWith({Library(L"Pen", L"[InstallFolder]\\plugins\\pen.dll")});
  const auto clean = Snapshot(host);
  ASSERT_EQ(Install(), kZorDone) << ui.Text();
  EXPECT_EQ(host.registeredLibraries, std::set<std::wstring>{Key(In(L"plugins\\pen.dll"))});
  EXPECT_EQ(Entries(), std::vector<std::string>{"DllRegisterServer"});

  // A repair registers it again; an uninstall unregisters it while its
  // file is still there.
  ASSERT_EQ(Install(), kZorDone) << ui.Text();
  ASSERT_EQ(Uninstall(), kZorDone) << ui.Text();
  EXPECT_TRUE(host.registeredLibraries.empty()) << ui.Text();
  EXPECT_EQ(Entries(), (std::vector<std::string>{"DllRegisterServer", "DllRegisterServer", "DllUnregisterServer"}));
  EXPECT_TRUE(ui.Said(L"unregistered the library")) << ui.Text();
  // Only the running uninstaller and the folders holding it are left, for
  // the program to remove as it ends.
  EXPECT_EQ(Lines(Differences(clean, Snapshot(host))),
            "+ c:\\program files\\acme\\\n+ c:\\program files\\acme\\sketch\\\n"
            "+ c:\\program files\\acme\\sketch\\uninstall.exe\n");
}

// An upgrade whose new version no longer registers a library unregisters
// it before its file goes.
TEST_F(RunStepsTest, AnUpgradeUnregistersALibraryTheNewVersionDrops) {
  BuildWith({Library(L"Brush", L"[InstallFolder]\\plugins\\brush.dll")});
  ASSERT_EQ(Install(), kZorDone) << ui.Text();
  BuildWith({}, Release(L"1.1", false));
  ASSERT_EQ(Install(), kZorDone) << ui.Text();
  EXPECT_TRUE(host.registeredLibraries.empty());
  EXPECT_EQ(Entries(), (std::vector<std::string>{"DllRegisterServer", "DllUnregisterServer"}));
  EXPECT_FALSE(host.HasFile(In(L"plugins\\brush.dll")));
}

// Setup runs elevated: what it runs or loads is a file it placed, or one
// of the system folder, checked when the plan is made (and so when the
// package is built) and again at the moment it runs.
TEST_F(RunStepsTest, AFileSomeoneElseCouldHavePutThereIsRefused) {
  host.AddFile(L"C:\\Temp\\helper.exe", "MZ planted");
  host.AddFile(L"C:\\Windows\\system32\\regsvr32.exe", "MZ");
  struct Case {
    const char* name;
    CStreamObject* step;
    const char* problem;  // empty: the plan accepts it
  };
  const Case cases[] = {
      {"a program elsewhere", Program(L"P", L"C:\\Temp\\helper.exe"), "no file this package installs"},
      {"a relative name", Program(L"P", L"helper.exe"), "not a full path"},
      {"a way out of the folder", Program(L"P", L"[InstallFolder]\\..\\..\\..\\Temp\\helper.exe"),
       "no file this package installs"},
      {"the system folder itself", Program(L"P", L"[SystemFolder]"), "no file this package installs"},
      {"a library of the system folder", Library(L"L", L"[SystemFolder]\\regsvr32.exe"),
       "no file this package installs"},
      {"no file", Program(L"P", L""), "names no program"},
      {"a program of the system folder", Program(L"P", L"[SystemFolder]\\regsvr32.exe"), ""},
      {"an installed program", Program(L"P", L"[InstallFolder]\\sketch.exe"), ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<CInstallProject> project = WithSteps({c.step});
    PlanResult result = ComputeInstallPlan(*project, PlanOptions{});
    if (*c.problem == 0) {
      EXPECT_TRUE(result.ok()) << ProblemText(result);
      continue;
    }
    ASSERT_EQ(result.problems.size(), 1u) << ProblemText(result);
    EXPECT_EQ(result.problems[0].where.rfind("components[0].steps[0].file", 0), 0u) << result.problems[0].where;
    EXPECT_NE(result.problems[0].message.find(c.problem), std::string::npos) << result.problems[0].message;
    // The run refuses it before any change.
    Build(*project);
    const auto before = Snapshot(host);
    EXPECT_EQ(Install(), kZorCouldNotStart) << ui.Text();
    EXPECT_EQ(Lines(Differences(before, Snapshot(host))), "");
    EXPECT_TRUE(host.programRuns.empty());
  }
}

TEST_F(RunStepsTest, AFileChangedAfterItWasPlacedIsNeverRun) {
  BuildWith({Library(L"Pen", L"[InstallFolder]\\plugins\\pen.dll"),
             Program(L"Clean up", L"[InstallFolder]\\sketch.exe", L"/cleanup", StepTime::kBoth)});
  host.runProgram = [](const TestHost::ProgramRun&) { return 0u; };
  const auto before = Snapshot(host);
  // Another program writes over the placed files while the run goes on.
  ui.onLine = [&](const std::wstring& line) {
    if (line.rfind(L"shortcut ", 0) == 0) host.AddFile(In(L"sketch.exe"), "MZ planted");
  };
  auto install = [&] {
    auto onLine = ui.onLine;
    ui = RecordingUi();
    ui.onLine = onLine;
    ZorSwitches s = Silent();
    return RunZorSetup({s, kPackage, kPackage}, ui);
  };
  EXPECT_EQ(install(), kZorFailedRolledBack) << ui.Text();
  EXPECT_TRUE(host.programRuns.empty());
  EXPECT_TRUE(ui.Said(L"is not the file this setup installed")) << ui.Text();
  EXPECT_TRUE(host.registeredLibraries.empty());
  EXPECT_EQ(Lines(Differences(before, Snapshot(host))), "");

  // Once installed, the uninstall program is run only as it was placed.
  ui.onLine = nullptr;
  ASSERT_EQ(install(), kZorDone) << ui.Text();
  host.programRuns.clear();
  host.AddFile(In(L"sketch.exe"), "MZ planted");
  const auto installed = Snapshot(host);
  EXPECT_EQ(Uninstall(), kZorFailedRolledBack) << ui.Text();
  EXPECT_TRUE(host.programRuns.empty());
  EXPECT_EQ(Lines(Differences(installed, Snapshot(host))), "");
}

}  // namespace
}  // namespace zor::test
