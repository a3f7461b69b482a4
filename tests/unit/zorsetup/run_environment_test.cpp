// Environment variables: an entry the product adds to PATH is the only
// thing taken out again, from the list as it is then; a plain variable gets
// its earlier value back unless someone changed it since; failures, kills,
// upgrades and repairs leave the lists with exactly the entries they should
// have.
#include <gtest/gtest.h>

#include "tests/unit/zorsetup/run_fixture.h"
#include "zorsetup/journal/uninstall_log.h"
#include "zorsetup/plan/plan.h"

namespace zor::test {
namespace {

constexpr wchar_t kBin[] = L"C:\\Program Files\\Acme\\Sketch\\bin";
constexpr wchar_t kMachinePath[] = L"C:\\Windows\\system32;C:\\Windows;%SystemRoot%\\Wbem";

EnvironmentChange Add(const wchar_t* name, const wchar_t* value, bool front = false, bool user = false) {
  EnvironmentChange c;
  c.action = EnvironmentChange::Action::kAdd;
  c.name = name;
  c.value = value;
  c.front = front;
  c.user = user;
  return c;
}

EnvironmentChange Set(const wchar_t* name, const wchar_t* value, bool user = false) {
  EnvironmentChange c;
  c.name = name;
  c.value = value;
  c.user = user;
  return c;
}

class RunEnvironmentTest : public ::testing::Test, public RunBench {
 protected:
  void SetUp() override {
    // Every Windows has the keys above its variables; the test host makes
    // only what it is given.
    for (const wchar_t* key : {L"SYSTEM", L"SYSTEM\\CurrentControlSet", L"SYSTEM\\CurrentControlSet\\Control",
                               L"SYSTEM\\CurrentControlSet\\Control\\Session Manager"})
      host.registry[{kHkeyLocalMachine, TestHost::Normalize(key)}];
    host.SetRegValue(kHkeyLocalMachine, kMachineEnvironmentKey, L"Path", kRegExpandSz, Utf16Z(kMachinePath));
    host.SetRegValue(kHkeyLocalMachine, kMachineEnvironmentKey, L"OS", kRegSz, Utf16Z(L"Windows_NT"));
    host.registry[{kHkeyCurrentUser, TestHost::Normalize(kUserEnvironmentKey)}];
  }

  void BuildWith(const std::vector<EnvironmentChange>& environment, const Release& release = Release{}) {
    std::unique_ptr<CInstallProject> project = Project(release);
    project->SetEnvironment(environment);
    Build(*project);
  }

  std::optional<std::wstring> Machine(const wchar_t* name) const {
    return Text(kHkeyLocalMachine, kMachineEnvironmentKey, name);
  }
  std::optional<std::wstring> User(const wchar_t* name) const {
    return Text(kHkeyCurrentUser, kUserEnvironmentKey, name);
  }
  uint32_t MachineType(const wchar_t* name) const {
    return host.GetRegValue(kHkeyLocalMachine, kMachineEnvironmentKey, name)->type;
  }
  void SetMachine(const wchar_t* name, const std::wstring& text, uint32_t type = kRegExpandSz) {
    host.SetRegValue(kHkeyLocalMachine, kMachineEnvironmentKey, name, type, Utf16Z(text));
  }
};

// Another program's entry, added while the product is installed, stays
// when the product's own entry goes; the value keeps its type, and running
// programs are told of each change.
TEST_F(RunEnvironmentTest, UninstallTakesOutOurEntryAndKeepsOneAddedSince) {
  BuildWith({Add(L"PATH", L"[InstallFolder]\\bin")});
  ASSERT_EQ(Install(), kZorDone) << ui.Text();
  EXPECT_EQ(Machine(L"Path"), std::wstring(kMachinePath) + L";" + kBin);
  EXPECT_EQ(MachineType(L"Path"), kRegExpandSz);
  EXPECT_EQ(host.environmentBroadcasts.size(), 1u);
  EXPECT_LE(host.environmentBroadcasts[0], 5000u) << "a hung window must not hang setup";

  SetMachine(L"Path", *Machine(L"Path") + L";C:\\Tools");
  ASSERT_EQ(Uninstall(), kZorDone) << ui.Text();
  EXPECT_EQ(Machine(L"Path"), std::wstring(kMachinePath) + L";C:\\Tools");
  EXPECT_EQ(MachineType(L"Path"), kRegExpandSz);
  EXPECT_EQ(host.environmentBroadcasts.size(), 2u);
  EXPECT_TRUE(ui.Said(L"took C:\\Program Files\\Acme\\Sketch\\bin out of the environment variable PATH")) << ui.Text();
}

// An entry that was in the list before the installation is not the
// product's, however it is written: the installation leaves it alone and so
// does the uninstall.
TEST_F(RunEnvironmentTest, AnEntryPresentBeforeIsNeitherAddedNorRemoved) {
  const std::wstring before = std::wstring(kMachinePath) + L";c:\\program files\\acme\\SKETCH\\Bin\\";
  SetMachine(L"Path", before);
  BuildWith({Add(L"PATH", L"[InstallFolder]\\bin")});
  ASSERT_EQ(Install(), kZorDone) << ui.Text();
  EXPECT_EQ(Machine(L"Path"), before);
  EXPECT_TRUE(ui.Said(L"already; left as it is")) << ui.Text();
  EXPECT_TRUE(host.environmentBroadcasts.empty());
  ASSERT_EQ(Uninstall(), kZorDone) << ui.Text();
  EXPECT_EQ(Machine(L"Path"), before);
}

// To the front, for the user, in a list that was not there: made as
// REG_EXPAND_SZ, and gone again with the product when nobody added to it.
TEST_F(RunEnvironmentTest, ANewUserListAtTheFrontIsMadeAndRemoved) {
  BuildWith({Add(L"PATH", L"[InstallFolder]\\bin", true, true), Add(L"PATH", L"[InstallFolder]\\tools", true, true)});
  ASSERT_EQ(Install(), kZorDone) << ui.Text();
  EXPECT_EQ(User(L"PATH"), L"C:\\Program Files\\Acme\\Sketch\\tools;" + std::wstring(kBin));
  EXPECT_EQ(host.GetRegValue(kHkeyCurrentUser, kUserEnvironmentKey, L"PATH")->type, kRegExpandSz);
  EXPECT_EQ(Machine(L"Path"), kMachinePath);
  ASSERT_EQ(Uninstall(), kZorDone) << ui.Text();
  EXPECT_FALSE(User(L"PATH")) << ToUtf8(*User(L"PATH"));
  EXPECT_TRUE(host.HasRegKey(kHkeyCurrentUser, kUserEnvironmentKey));
}

// A plain variable gets back what it held, or goes when it held nothing;
// one the user set to something else since stays as the user left it.
TEST_F(RunEnvironmentTest, APlainVariableIsRestoredOnlyWhileItHoldsOurValue) {
  const struct {
    const char* name;
    std::optional<std::wstring> before;
    uint32_t type;
    std::optional<std::wstring> changedTo;  // by the user while installed
    std::optional<std::wstring> after;
  } cases[] = {
      {"had a value", std::wstring(L"D:\\Old Sketch"), kRegSz, std::nullopt, std::wstring(L"D:\\Old Sketch")},
      {"had a value to expand", std::wstring(L"%USERPROFILE%\\sketch"), kRegExpandSz, std::nullopt,
       std::wstring(L"%USERPROFILE%\\sketch")},
      {"had none", std::nullopt, kRegSz, std::nullopt, std::nullopt},
      {"changed since", std::nullopt, kRegSz, std::wstring(L"E:\\Mine"), std::wstring(L"E:\\Mine")},
  };
  const TestHost start = host;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    host = start;
    if (c.before) SetMachine(L"SKETCH_HOME", *c.before, c.type);
    BuildWith({Set(L"SKETCH_HOME", L"[InstallFolder]")});
    ASSERT_EQ(Install(), kZorDone) << ui.Text();
    EXPECT_EQ(Machine(L"SKETCH_HOME"), std::wstring(kFolder));
    // The type is how Windows reads the variable: kept; a new one is a string.
    EXPECT_EQ(MachineType(L"SKETCH_HOME"), c.type);
    if (c.changedTo) SetMachine(L"SKETCH_HOME", *c.changedTo, kRegSz);
    ASSERT_EQ(Uninstall(), kZorDone) << ui.Text();
    EXPECT_EQ(Machine(L"SKETCH_HOME"), c.after);
    if (c.after) {
      EXPECT_EQ(MachineType(L"SKETCH_HOME"), c.changedTo ? kRegSz : c.type);
    }
    if (c.changedTo) {
      EXPECT_TRUE(ui.Said(L"no longer holds what the installation set")) << ui.Text();
    }
  }
}

// A failure after the variables were changed undoes them exactly; an entry
// another program added meanwhile stays.
TEST_F(RunEnvironmentTest, AFailureLaterInTheRunRollsTheVariablesBack) {
  SetMachine(L"SKETCH_HOME", L"D:\\Old Sketch", kRegSz);
  BuildWith({Add(L"PATH", L"[InstallFolder]\\bin", true), Set(L"SKETCH_HOME", L"[InstallFolder]"),
             Add(L"PSModulePath", L"[InstallFolder]\\modules")});
  const auto before = Snapshot(host);
  host.failRegSetNames.insert(L"DisplayName");
  EXPECT_EQ(Install(), kZorFailedRolledBack) << ui.Text();
  EXPECT_EQ(Lines(Differences(before, Snapshot(host))), "") << ui.Text();
  EXPECT_TRUE(host.environmentBroadcasts.empty());

  ui = RecordingUi();
  bool added = false;
  auto other = [this, &added](const std::wstring& line) {
    if (added || line.rfind(L"environment: added", 0) != 0) return;
    added = true;
    SetMachine(L"Path", *Machine(L"Path") + L";C:\\Tools");
  };
  ZorSwitches s = Silent();
  ui.onLine = other;
  EXPECT_EQ(RunZorSetup({s, kPackage, kPackage}, ui), kZorFailedRolledBack) << ui.Text();
  ASSERT_TRUE(added);
  EXPECT_EQ(Machine(L"Path"), std::wstring(kMachinePath) + L";C:\\Tools") << ui.Text();
  EXPECT_EQ(Machine(L"SKETCH_HOME"), L"D:\\Old Sketch");
  EXPECT_FALSE(Machine(L"PSModulePath"));
}

// An upgrade keeps one entry; a repair puts back an entry the user took
// out; a version that no longer adds it takes it out.
TEST_F(RunEnvironmentTest, UpgradeKeepsOneEntryRepairRestoresItAndAVersionWithoutItTakesItOut) {
  BuildWith({Add(L"PATH", L"[InstallFolder]\\bin"), Set(L"SKETCH_HOME", L"[InstallFolder]")});
  ASSERT_EQ(Install(), kZorDone) << ui.Text();
  BuildWith({Add(L"PATH", L"[InstallFolder]\\bin"), Set(L"SKETCH_HOME", L"[InstallFolder]\\1.1")},
            Release{L"1.1", false});
  ASSERT_EQ(Install(), kZorDone) << ui.Text();
  EXPECT_EQ(Machine(L"Path"), std::wstring(kMachinePath) + L";" + kBin);
  EXPECT_EQ(Machine(L"SKETCH_HOME"), std::wstring(kFolder) + L"\\1.1");

  SetMachine(L"Path", kMachinePath);
  ASSERT_EQ(Install(), kZorDone) << ui.Text();  // the same version: a repair
  EXPECT_EQ(Machine(L"Path"), std::wstring(kMachinePath) + L";" + kBin);
  ASSERT_EQ(Install(), kZorDone) << ui.Text();
  EXPECT_EQ(Machine(L"Path"), std::wstring(kMachinePath) + L";" + kBin);

  BuildWith({}, Release{L"1.2", false});
  ASSERT_EQ(Install(), kZorDone) << ui.Text();
  EXPECT_EQ(Machine(L"Path"), kMachinePath);
  EXPECT_FALSE(Machine(L"SKETCH_HOME")) << "the variable the product made goes with the version that drops it";
  ASSERT_EQ(Uninstall(), kZorDone) << ui.Text();
  EXPECT_EQ(Machine(L"Path"), kMachinePath);
}

// Uninstalling after the upgrades gives the machine back what it had before
// the first version: the entry once taken out, the variable's first value.
TEST_F(RunEnvironmentTest, UninstallAfterAnUpgradeGivesBackWhatWasThereBeforeTheFirstVersion) {
  SetMachine(L"SKETCH_HOME", L"D:\\Old Sketch", kRegSz);
  const auto before = Snapshot(host);
  BuildWith({Add(L"PATH", L"[InstallFolder]\\bin"), Set(L"SKETCH_HOME", L"[InstallFolder]")});
  ASSERT_EQ(Install(), kZorDone) << ui.Text();
  BuildWith({Add(L"PATH", L"[InstallFolder]\\bin"), Set(L"SKETCH_HOME", L"[InstallFolder]\\1.1")},
            Release{L"1.1", false});
  ASSERT_EQ(Install(), kZorDone) << ui.Text();
  ASSERT_EQ(Uninstall(), kZorDone) << ui.Text();
  EXPECT_EQ(Machine(L"Path"), kMachinePath);
  EXPECT_EQ(Machine(L"SKETCH_HOME"), L"D:\\Old Sketch");
  // The Shared values of the bench's registry table are the product's own
  // business; the environment key is as it was.
  const auto after = Snapshot(host);
  for (const auto& [name, bytes] : before) {
    if (name.find(L"environment") == std::wstring::npos) continue;
    EXPECT_EQ(after.count(name) ? after.at(name) : "", bytes) << ToUtf8(name);
  }
}

// A value under the variable's name that is no text is no list: the run
// stops and undoes itself rather than lose it.
TEST_F(RunEnvironmentTest, AListThatIsNoTextIsRefused) {
  host.SetRegValue(kHkeyLocalMachine, kMachineEnvironmentKey, L"SKETCH_PLUGINS", kRegDword, {1, 0, 0, 0});
  BuildWith({Add(L"SKETCH_PLUGINS", L"[InstallFolder]\\plugins")});
  const auto before = Snapshot(host);
  EXPECT_EQ(Install(), kZorFailedRolledBack) << ui.Text();
  EXPECT_TRUE(ui.Said(L"SKETCH_PLUGINS (the machine's): it holds no text")) << ui.Text();
  EXPECT_EQ(Lines(Differences(before, Snapshot(host))), "");
}

}  // namespace
}  // namespace zor::test
