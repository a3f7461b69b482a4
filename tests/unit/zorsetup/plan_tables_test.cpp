// Files, registry values, shortcuts, steps and the uninstall entry of a
// plan, and the problems that make a project uninstallable.
#include <gtest/gtest.h>

#include "common/wstr.h"
#include "model/component.h"
#include "model/condition.h"
#include "model/selectors.h"
#include "model/stream_object.h"
#include "tests/unit/zorsetup/plan_fixture.h"

namespace zor::test {
namespace {

class PlanTest : public ::testing::Test {
 protected:
  PlanTest() : scope_(&host_) { SetWindowsFolders(host_, true); }
  PlanResult Plan(bool engine64 = true) {
    PlanOptions options;
    options.engine64 = engine64;
    options.language = 0x0409;
    return ComputeInstallPlan(*project_, options);
  }
  // Every problem's place, in order.
  static std::vector<std::string> Wheres(const PlanResult& r) {
    std::vector<std::string> out;
    for (const PlanProblem& p : r.problems) out.push_back(p.where);
    return out;
  }

  TestHost host_;
  ScopedSystem scope_;
  std::unique_ptr<CInstallProject> project_ = AcmeSketch();
};

std::vector<std::string> Paths(const std::vector<PlannedFile>& files) {
  std::vector<std::string> out;
  for (const PlannedFile& f : files) out.push_back(ToUtf8(f.target));
  return out;
}
std::vector<std::string> Paths(const std::vector<PlannedFolder>& folders) {
  std::vector<std::string> out;
  for (const PlannedFolder& f : folders) out.push_back(ToUtf8(f.path));
  return out;
}

TEST_F(PlanTest, FilesGoBelowTheInstallFolderOrTheirSystemFolder) {
  auto* group = GroupInInstallFolder(
      L"Common", {Node(FileItem(L"sketch.exe")), Node(FolderItem(L"doc"), {Node(FileItem(L"guide.pdf"))}),
                  Node(FolderItem(L""), {Node(FileItem(L"passed-over.txt"))})});
  // A second system folder beside Program Files.
  group->GetTree().GetRoot()->AddChild(
      Node(SystemFolderItem(L"[SystemFolder]", 37), {Node(FileItem(L"acmehook.dll"))}));
  project_->AddFileGroup(group);

  PlanResult r64 = Plan(true);
  ASSERT_TRUE(r64.ok()) << ProblemText(r64);
  EXPECT_EQ(Paths(r64.plan.files), (std::vector<std::string>{
                                       "C:\\Program Files\\Acme\\Sketch\\sketch.exe",
                                       "C:\\Program Files\\Acme\\Sketch\\doc\\guide.pdf",
                                       "C:\\Program Files\\Acme\\Sketch\\passed-over.txt",
                                       "C:\\Windows\\system32\\acmehook.dll",
                                   }));
  // "Acme" and "Sketch" only lead to the install folder, which is made as one.
  EXPECT_EQ(Paths(r64.plan.folders), (std::vector<std::string>{"C:\\Program Files\\Acme\\Sketch",
                                                               "C:\\Program Files\\Acme\\Sketch\\doc"}));
  EXPECT_EQ(ToUtf8(r64.plan.files[1].packedPath),
            "Destination Computer\\[ProgramFilesFolder]\\Acme\\Sketch\\doc\\guide.pdf");

  // The 32-bit engine on 64-bit Windows: its own Program Files and system folder.
  PlanResult r32 = Plan(false);
  ASSERT_TRUE(r32.ok()) << ProblemText(r32);
  EXPECT_EQ(ToUtf8(r32.plan.files[0].target), "C:\\Program Files (x86)\\Acme\\Sketch\\sketch.exe");
  EXPECT_EQ(ToUtf8(r32.plan.files[3].target), "C:\\Windows\\SysWOW64\\acmehook.dll");
}

TEST_F(PlanTest, FilesThatCannotBePlacedAreProblemsNamedByTheirPlace) {
  auto* common = GroupInInstallFolder(L"Common", {Node(FileItem(L"ReadMe.txt")), Node(FileItem(L"uninstall.EXE")),
                                                  Node(FileItem(L"a:b.txt"))});
  // Below no anchor at all: the root's own child.
  common->GetTree().GetRoot()->AddChild(Node(FileItem(L"stray.txt")));
  common->GetTree().GetRoot()->AddChild(Node(SystemFolderItem(L"[FontsFolder]", 20), {Node(FileItem(L"a.ttf"))}));
  project_->AddFileGroup(common);
  project_->AddFileGroup(GroupInInstallFolder(L"English", {Node(FileItem(L"readme.TXT"))}));

  PlanResult r = Plan();
  const std::string root = "fileGroups[0].tree";
  const std::string install = ".children[0].children[0].children[0]";  // [ProgramFilesFolder] > Acme > Sketch
  EXPECT_EQ(Wheres(r), (std::vector<std::string>{
                           root + install + ".children[1]",  // the engine's own uninstaller
                           root + install + ".children[2]",  // not a name Windows keeps
                           root + ".children[1]",            // below no anchor
                           root + ".children[2].children[0]",  // [FontsFolder] unknown here
                           "fileGroups[1].tree" + install + ".children[0]",  // the same place as Common's
                       }))
      << ProblemText(r);
  EXPECT_NE(r.problems[0].message.find("also installed by the engine as the uninstaller"), std::string::npos);
  EXPECT_NE(r.problems[4].message.find("also installed by " + root + install + ".children[0]"), std::string::npos);
  // What can be placed still is, so every problem is found in one run.
  EXPECT_EQ(Paths(r.plan.files), std::vector<std::string>{"C:\\Program Files\\Acme\\Sketch\\ReadMe.txt"});
}

TEST_F(PlanTest, RegistryValuesKeepTheirOrderAndTakeTheirRootFromTheKey) {
  auto* first = new CRegistryTable;
  first->AddValue(RegValue(L"HKLM\\Software\\Acme\\Sketch", L"Path", kRegSz, Utf16Z(L"[InstallFolder]")));
  first->AddValue(RegValue(L"hkcu\\Software\\Acme\\Sketch\\", L"Language", kRegSz, Utf16Z(L"[Language]")));
  first->AddValue(RegValue(L"HKEY_CLASSES_ROOT\\.sketch", L"Old", kRegSz, {}, true));
  auto* second = new CRegistryTable;
  second->AddValue(RegValue(L"HKEY_USERS\\.DEFAULT\\Acme", L"Count", kRegDword, {7, 0, 0, 0}));
  std::vector<uint8_t> multi = Utf16Z(L"[ProductName]");
  std::vector<uint8_t> tail = Utf16Z(L"v[ProductVersion] [[beta]");
  multi.insert(multi.end(), tail.begin(), tail.end());
  multi.push_back(0);
  multi.push_back(0);
  second->AddValue(RegValue(L"HKEY_LOCAL_MACHINE\\Software\\Acme", L"Tags", kRegMultiSz, multi));
  project_->AddRegistryTable(first);
  project_->AddRegistryTable(second);

  PlanResult r = Plan();
  ASSERT_TRUE(r.ok()) << ProblemText(r);
  ASSERT_EQ(r.plan.registry.size(), 5u);
  const auto& v = r.plan.registry;
  EXPECT_EQ(v[0].root, kHkeyLocalMachine);
  EXPECT_EQ(ToUtf8(v[0].key), "Software\\Acme\\Sketch");
  EXPECT_EQ(v[0].data, Utf16Z(L"C:\\Program Files\\Acme\\Sketch"));
  EXPECT_EQ(v[1].root, kHkeyCurrentUser);
  EXPECT_EQ(ToUtf8(v[1].key), "Software\\Acme\\Sketch");
  EXPECT_EQ(v[1].data, Utf16Z(L"1033"));
  EXPECT_EQ(v[2].root, kHkeyClassesRoot);
  EXPECT_TRUE(v[2].remove);
  EXPECT_EQ(v[3].root, kHkeyUsers);
  EXPECT_EQ(v[3].data, (std::vector<uint8_t>{7, 0, 0, 0}));  // not text: as stored
  std::vector<uint8_t> expanded = Utf16Z(L"Sketch");
  std::vector<uint8_t> second2 = Utf16Z(L"v1.0 [beta]");
  expanded.insert(expanded.end(), second2.begin(), second2.end());
  expanded.push_back(0);
  expanded.push_back(0);
  EXPECT_EQ(v[4].data, expanded);
  EXPECT_EQ(v[4].where, "registryTables[1].values[1]");
}

TEST_F(PlanTest, RegistryKeysWithoutARootAndBadDataAreProblems) {
  auto* table = new CRegistryTable;
  table->AddValue(RegValue(L"Software\\Acme", L"A", kRegSz, Utf16Z(L"x")));
  table->AddValue(RegValue(L"HKEY_CURRENT_USER\\Software\\Acme", L"B", kRegSz, Utf16Z(L"x")));
  table->AddValue(RegValue(L"HKLM\\", L"C", kRegSz, Utf16Z(L"x")));
  table->AddValue(RegValue(L"HKLM\\Software\\\\Acme", L"D", kRegSz, Utf16Z(L"x")));
  table->AddValue(RegValue(L"HKLM\\Software\\Acme", L"E", kRegSz, Utf16Z(L"[Product]")));
  table->AddValue(RegValue(L"HKLM\\Software\\Acme", L"F", kRegSz, {0x41, 0, 0}));
  table->AddValue(RegValue(L"HKLMX\\Software\\Acme", L"G", kRegSz, Utf16Z(L"x")));
  project_->AddRegistryTable(table);
  PlanResult r = Plan();
  EXPECT_EQ(Wheres(r), (std::vector<std::string>{
                           "registryTables[0].values[0].key",
                           "registryTables[0].values[2].key",
                           "registryTables[0].values[3].key",
                           "registryTables[0].values[4].data",
                           "registryTables[0].values[5]",
                           "registryTables[0].values[6].key",
                       }))
      << ProblemText(r);
  EXPECT_NE(r.problems[0].message.find("\"Software\\Acme\" does not start with its root"), std::string::npos);
  EXPECT_NE(r.problems[3].message.find("unknown placeholder [Product]"), std::string::npos);
  ASSERT_EQ(r.plan.registry.size(), 1u);
  EXPECT_EQ(ToUtf8(r.plan.registry[0].name), "B");
}

// A registry table that writes (or removes) the whole PATH of the machine
// or the user takes every other program's folders away while the product
// is installed: refused, wherever the key is spelled so, in favour of the
// environment list. Another value of those keys, or a Path elsewhere, is
// the table's to write.
TEST_F(PlanTest, ARegistryValueThatReplacesTheWholePathIsAProblem) {
  auto* table = new CRegistryTable;
  const std::vector<uint8_t> data = Utf16Z(L"[InstallFolder]bin");
  table->AddValue(
      RegValue(L"HKLM\\SYSTEM\\CurrentControlSet\\Control\\Session Manager\\Environment", L"Path", kRegExpandSz, data));
  table->AddValue(RegValue(L"HKEY_LOCAL_MACHINE\\system\\ControlSet001\\Control\\Session Manager\\Environment", L"PATH",
                           kRegSz, data));
  table->AddValue(RegValue(L"HKCU\\Environment", L"path", kRegExpandSz, data));
  table->AddValue(RegValue(L"HKCU\\Environment", L"Path", kRegSz, {}, true));
  table->AddValue(RegValue(L"HKCU\\Environment", L"SKETCH_HOME", kRegSz, data));
  table->AddValue(RegValue(L"HKLM\\Software\\Acme\\Sketch", L"Path", kRegSz, data));
  table->AddValue(RegValue(L"HKLM\\SYSTEM\\ControlSetX\\Control\\Session Manager\\Environment", L"Path", kRegSz, data));
  project_->AddRegistryTable(table);
  PlanResult r = Plan();
  EXPECT_EQ(Wheres(r), (std::vector<std::string>{"registryTables[0].values[0]", "registryTables[0].values[1]",
                                                 "registryTables[0].values[2]", "registryTables[0].values[3]"}))
      << ProblemText(r);
  for (const PlanProblem& p : r.problems)
    EXPECT_NE(p.message.find("\"environment\" list"), std::string::npos) << p.message;
  EXPECT_NE(r.problems[0].message.find("writes the whole Path of the machine"), std::string::npos);
  EXPECT_NE(r.problems[3].message.find("removes the whole Path of the user"), std::string::npos);
  EXPECT_EQ(r.plan.registry.size(), 3u);
}

// The environment list: each change in the key of its scope, with its
// placeholders resolved; a change that cannot be made as written is a
// problem named by its place.
TEST_F(PlanTest, EnvironmentChangesGoToTheirScopesKeyAndBadOnesAreProblems) {
  auto change = [](EnvironmentChange::Action action, const wchar_t* name, const wchar_t* value, bool front = false,
                   bool user = false) {
    EnvironmentChange c;
    c.action = action;
    c.name = name;
    c.value = value;
    c.front = front;
    c.user = user;
    return c;
  };
  using A = EnvironmentChange::Action;
  project_->SetEnvironment({
      change(A::kAdd, L"PATH", L"[InstallFolder]\\bin", true),
      change(A::kSet, L"SKETCH_HOME", L"[InstallFolder]", false, true),
      change(A::kAdd, L"Path", L"[InstallFolder]\\tools"),  // a second entry of one list
      change(A::kAdd, L"", L"x"), change(A::kAdd, L"A=B", L"x"), change(A::kAdd, L"PATH", L"C:\\a;C:\\b"),
      change(A::kSet, L"EMPTY", L""), change(A::kSet, L"UNKNOWN", L"[Nowhere]"),
      change(A::kSet, L"path", L"C:\\only"),  // the whole of a list the product adds to
      change(A::kSet, L"SKETCH_HOME", L"C:\\again", false, true),
      change(A::kSet, L"SKETCH_HOME", L"C:\\machine's"),  // the machine's is another variable
  });
  PlanResult r = Plan();
  EXPECT_EQ(Wheres(r),
            (std::vector<std::string>{"environment[3].name", "environment[4].name", "environment[5].add",
                                      "environment[6].set", "environment[7].set", "environment[8]", "environment[9]"}))
      << ProblemText(r);
  ASSERT_EQ(r.plan.environment.size(), 4u);
  const PlannedEnvironment& path = r.plan.environment[0];
  EXPECT_EQ(path.where, "environment[0]");
  EXPECT_EQ(path.root, kHkeyLocalMachine);
  EXPECT_EQ(path.key, kMachineEnvironmentKey);
  EXPECT_EQ(path.value, L"C:\\Program Files\\Acme\\Sketch\\bin");
  EXPECT_TRUE(path.add && path.front);
  const PlannedEnvironment& home = r.plan.environment[1];
  EXPECT_EQ(home.root, kHkeyCurrentUser);
  EXPECT_EQ(home.key, kUserEnvironmentKey);
  EXPECT_FALSE(home.add);
  EXPECT_EQ(r.plan.environment[3].root, kHkeyLocalMachine);
}

// A key's placeholders resolve as its data's do; one the engine does not
// know is a problem at the key, as in its data.
TEST_F(PlanTest, RegistryKeysResolveTheirPlaceholders) {
  struct Case {
    const wchar_t* key;
    uint32_t root;
    const char* subKey;  // null: a problem at the key
  };
  const Case cases[] = {
      {L"HKLM\\Software\\[Company]\\[ProductName]", kHkeyLocalMachine, "Software\\Acme\\Sketch"},
      {L"HKCU\\Software\\Acme\\[ProductName] [ProductVersion]\\[Language]", kHkeyCurrentUser,
       "Software\\Acme\\Sketch 1.0\\1033"},
      {L"HKCU\\Software\\[[literal]", kHkeyCurrentUser, "Software\\[literal]"},
      {L"HKLM\\Software\\[Product]", 0, nullptr},
      {L"HKLM\\Software\\[ProductName", 0, nullptr},
      // An empty value leaves an empty name between two separators.
      {L"HKLM\\Software\\[UserName]\\Acme", 0, nullptr},
  };
  for (const Case& c : cases) {
    project_ = AcmeSketch();
    auto* table = new CRegistryTable;
    table->AddValue(RegValue(c.key, L"Path", kRegSz, Utf16Z(L"x")));
    project_->AddRegistryTable(table);
    PlanResult r = Plan();
    SCOPED_TRACE(ToUtf8(c.key));
    if (!c.subKey) {
      EXPECT_EQ(Wheres(r), std::vector<std::string>{"registryTables[0].values[0].key"}) << ProblemText(r);
      EXPECT_TRUE(r.plan.registry.empty());
      continue;
    }
    ASSERT_TRUE(r.ok()) << ProblemText(r);
    ASSERT_EQ(r.plan.registry.size(), 1u);
    EXPECT_EQ(r.plan.registry[0].root, c.root);
    EXPECT_EQ(ToUtf8(r.plan.registry[0].key), c.subKey);
  }
}

TEST_F(PlanTest, ShortcutsAreLinksInTheirSystemFolderWithFoldersBetween) {
  CNode* root = Node(
      ShortcutFolder(L"Shortcuts"),
      {Node(ShortcutSystemFolder(L"[CommonProgramsMenuFolder]", 23),
            {Node(ShortcutFolder(L"Acme Sketch"),
                  {Node(Link(L"Sketch", L"[InstallFolder]\\sketch.exe", L"--new \"[[x]\"", L"[InstallFolder]",
                             L"[InstallFolder]\\sketch.exe,2")),
                   Node(Link(L"Uninstall Sketch", L"[InstallFolder]\\Uninstall.exe", L"/UNINSTALL"))})}),
       Node(ShortcutSystemFolder(L"[CommonDesktopFolder]", 25),
            {Node(Link(L"Sketch.lnk", L"[InstallFolder]\\sketch.exe", L"", L"", L"C:\\a,b\\s.ico"))})});
  project_->AddShortCutTable(ShortcutTable(root));
  PlanResult r = Plan();
  ASSERT_TRUE(r.ok()) << ProblemText(r);
  ASSERT_EQ(r.plan.shortcuts.size(), 3u);
  const std::string programs = "C:\\ProgramData\\Microsoft\\Windows\\Start Menu\\Programs\\Acme Sketch";
  const PlannedShortcut& s = r.plan.shortcuts[0];
  EXPECT_EQ(ToUtf8(s.link), programs + "\\Sketch.lnk");
  EXPECT_EQ(ToUtf8(s.target), "C:\\Program Files\\Acme\\Sketch\\sketch.exe");
  EXPECT_EQ(ToUtf8(s.arguments), "--new \"[x]\"");
  EXPECT_EQ(ToUtf8(s.workingFolder), "C:\\Program Files\\Acme\\Sketch");
  EXPECT_EQ(ToUtf8(s.iconPath), "C:\\Program Files\\Acme\\Sketch\\sketch.exe");
  EXPECT_EQ(s.iconIndex, 2);
  EXPECT_EQ(ToUtf8(r.plan.shortcuts[1].link), programs + "\\Uninstall Sketch.lnk");
  EXPECT_EQ(ToUtf8(r.plan.shortcuts[2].link), "C:\\Users\\Public\\Desktop\\Sketch.lnk");
  // A comma in a path is no icon index.
  EXPECT_EQ(ToUtf8(r.plan.shortcuts[2].iconPath), "C:\\a,b\\s.ico");
  EXPECT_EQ(r.plan.shortcuts[2].iconIndex, 0);
  // The root only groups the tree; the folder between is made.
  EXPECT_EQ(Paths(r.plan.folders), (std::vector<std::string>{"C:\\Program Files\\Acme\\Sketch", programs}));
}

TEST_F(PlanTest, ShortcutsWithoutAPlaceOrATargetAreProblems) {
  CNode* root = Node(ShortcutFolder(L"Shortcuts"),
                     {Node(Link(L"Loose", L"[InstallFolder]\\a.exe")),
                      Node(ShortcutSystemFolder(L"[CommonDesktopFolder]", 25),
                           {Node(Link(L"No target", L"")), Node(Link(L"Bad", L"x", L"[Args]")),
                            Node(Link(L"Bad|name", L"x")), Node(Link(L"Parent", L"x"), {Node(Link(L"Child", L"y"))})}),
                      Node(ShortcutSystemFolder(L"[FontsFolder]", 20), {Node(Link(L"In fonts", L"x"))})});
  project_->AddShortCutTable(ShortcutTable(root));
  PlanResult r = Plan();
  const std::string t = "shortcutTables[0].tree";
  EXPECT_EQ(Wheres(r), (std::vector<std::string>{
                           t + ".children[0]",
                           t + ".children[1].children[0].target",
                           t + ".children[1].children[1].arguments",
                           t + ".children[1].children[2]",
                           t + ".children[1].children[3]",
                           t + ".children[2].children[0]",
                       }))
      << ProblemText(r);
  EXPECT_NE(r.problems[0].message.find("is not below a system folder node"), std::string::npos);
  EXPECT_NE(r.problems[1].message.find("has no target"), std::string::npos);
  EXPECT_NE(r.problems[4].message.find("cannot hold other nodes"), std::string::npos);
  EXPECT_NE(r.problems[5].message.find("\"In fonts\" has no place: the system folder [FontsFolder] has no path"),
            std::string::npos);
}

// The default project's shortcut tree: a root that is a system-folder node
// naming no folder, and system folders with nothing below them, one of
// which (the control panel) no machine has a path for.
TEST_F(PlanTest, SystemFolderNodesWithoutAPathMatterOnlyToShortcutsBelowThem) {
  auto* root = new CShortcut;
  root->SetName(L"Shortcuts");
  root->SetPredefinedFlag(1);
  project_->AddShortCutTable(ShortcutTable(
      Node(root, {Node(ShortcutSystemFolder(L"[ControlPanelFolder]", 3)),
                  Node(ShortcutSystemFolder(L"[CommonStartMenuFolder]", 22),
                       {Node(ShortcutSystemFolder(L"[CommonProgramsMenuFolder]", 23),
                             {Node(Link(L"Sketch", L"[InstallFolder]\\sketch.exe"))})})})));
  PlanResult r = Plan();
  ASSERT_TRUE(r.ok()) << ProblemText(r);
  ASSERT_EQ(r.plan.shortcuts.size(), 1u);
  EXPECT_EQ(ToUtf8(r.plan.shortcuts[0].link),
            "C:\\ProgramData\\Microsoft\\Windows\\Start Menu\\Programs\\Sketch.lnk");

  // A shortcut straight below the root that names no folder has no place.
  project_->Clear();
  auto* bare = new CShortcut;
  bare->SetPredefinedFlag(1);
  project_->AddShortCutTable(ShortcutTable(Node(bare, {Node(Link(L"Lost", L"x"))})));
  r = Plan();
  EXPECT_EQ(Wheres(r), std::vector<std::string>{"shortcutTables[0].tree.children[0]"});
  EXPECT_NE(ProblemText(r).find("names no folder"), std::string::npos) << ProblemText(r);
}

template <class T>
T* Step(const std::wstring& name, int type, bool enabled = true) {
  T* step = new T;
  step->SetName(name);
  step->SetType(type);
  step->SetEnabled(enabled ? 1 : 0);
  return step;
}

TEST_F(PlanTest, StepsAreTheProjectsThenTheFirstEnabledComponentsWithSelectorsIdentified) {
  CTypedPtrList<CStreamObject>& projectSteps = const_cast<CTypedPtrList<CStreamObject>&>(project_->GetSteps());
  auto* admin = Step<CAdminSelect>(L"Admin", 12);
  projectSteps.AddTail(admin);
  projectSteps.AddTail(Step<CSplashDlgObject>(L"Off", 1, false));

  auto* disabled = Step<CInstallCompent>(L"Old", 0, false);
  disabled->AddStep(Step<CSplashDlgObject>(L"never", 1));
  auto* used = Step<CInstallCompent>(L"Main", 0);
  used->AddStep(Step<CSplashDlgObject>(L"[Splash Dialog]", 1));
  used->AddStep(Step<CStreamObject>(L"[License Dialog]", 4));
  used->AddStep(Step<CStreamObject>(L"[Information Dialog]", 2, false));
  auto* os = Step<COSSelect>(L"OS Verify", 11);
  os->AddCode(0x15002);
  os->AddCode(0);
  used->AddStep(os);
  auto* automatic = Step<CAutoSelect>(L"Auto", 14);
  auto* condition = new CInstallCondition;
  condition->SetText(L"xp-de");
  condition->SetOsCode(0x15002);
  condition->SetLanguage(CPreLang(L"German (Standard) ", 0x0407));
  automatic->AddCondition(condition);
  used->AddStep(automatic);
  used->AddStep(Step<CFinishDlgObject>(L"[Finish Dialog]", 9));
  used->AddStep(Step<CFinishDlgObject>(L"[Finish Reboot Dialog]", 10));
  auto* later = Step<CInstallCompent>(L"Later", 0);
  later->AddStep(Step<CSplashDlgObject>(L"never either", 1));
  project_->AddComponent(disabled);
  project_->AddComponent(used);
  project_->AddComponent(later);

  PlanResult r = Plan();
  ASSERT_TRUE(r.ok()) << ProblemText(r);
  std::vector<std::string> seen;
  for (const PlannedStep& s : r.plan.steps)
    seen.push_back(s.where + " " + ToUtf8(s.name) + " " + StepKindName(s.kind) + (IsSelector(s.kind) ? " *" : ""));
  EXPECT_EQ(seen, (std::vector<std::string>{
                      "steps[0] Admin administratorSelector *",
                      "components[1].steps[0] [Splash Dialog] splash",
                      "components[1].steps[1] [License Dialog] license",
                      "components[1].steps[3] OS Verify systemSelector *",
                      "components[1].steps[4] Auto automaticSelector *",
                      "components[1].steps[5] [Finish Dialog] finish",
                      "components[1].steps[6] [Finish Reboot Dialog] finishRestart",
                  }));
  EXPECT_TRUE(r.plan.steps[0].adminCheck);
  EXPECT_EQ(ToUtf8(r.plan.steps[0].message), "You do not have administrator priviledge.");
  EXPECT_EQ(r.plan.steps[3].osCodes, (std::vector<uint32_t>{0x15002, 0}));
  ASSERT_EQ(r.plan.steps[4].conditions.size(), 1u);
  EXPECT_EQ(r.plan.steps[4].conditions[0].osCode, 0x15002u);
  EXPECT_EQ(r.plan.steps[4].conditions[0].languageId, 0x0407);
}

TEST_F(PlanTest, UninstallEntryIsKeyedByCompanyAndProduct) {
  project_->AddShortCutTable(ShortcutTable(
      Node(ShortcutFolder(L"Shortcuts"),
           {Node(ShortcutSystemFolder(L"[CommonDesktopFolder]", 25),
                 {Node(Link(L"Web", L"https://acme.example")),
                  Node(Link(L"Sketch", L"[InstallFolder]\\bin\\sketch.exe"))})})));
  PlanResult r = Plan();
  ASSERT_TRUE(r.ok()) << ProblemText(r);
  const UninstallEntry& e = r.plan.uninstall;
  EXPECT_EQ(e.root, kHkeyLocalMachine);
  EXPECT_EQ(ToUtf8(e.key), "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Acme Sketch");
  std::vector<std::string> values;
  for (const PlannedRegistryValue& v : e.values) {
    EXPECT_EQ(ToUtf8(v.key), ToUtf8(e.key));
    if (v.type == kRegDword) {
      ASSERT_EQ(v.data.size(), 4u);
      values.push_back(ToUtf8(v.name) + "=#" +
                       std::to_string(v.data[0] | v.data[1] << 8 | v.data[2] << 16 | v.data[3] << 24));
      continue;
    }
    EXPECT_EQ(v.type, kRegSz);
    values.push_back(ToUtf8(v.name) + "=" + ToUtf8(FromUtf16Le(v.data.data(), v.data.size() / 2 - 1)));
  }
  const std::string u = "\"C:\\Program Files\\Acme\\Sketch\\Uninstall.exe\"";
  EXPECT_EQ(values, (std::vector<std::string>{
                        "DisplayName=Sketch",
                        "DisplayVersion=1.0",
                        "VersionMajor=#1",
                        "VersionMinor=#0",
                        "Publisher=Acme",
                        "InstallLocation=C:\\Program Files\\Acme\\Sketch",
                        "UninstallString=" + u + " /UNINSTALL",
                        "QuietUninstallString=" + u + " /UNINSTALL /S",
                        // The installed uninstaller carries no package to repair or change from.
                        "NoModify=#1",
                        "NoRepair=#1",
                        "URLInfoAbout=https://acme.example/sketch",
                        "HelpTelephone=+1 555 0100",
                        // The first shortcut to a file of the product, not the web link.
                        "DisplayIcon=C:\\Program Files\\Acme\\Sketch\\bin\\sketch.exe",
                    }));

  // Without a company, a web site or shortcuts.
  project_->GetProductInfo()->SetCompany(L"");
  project_->GetProductInfo()->SetWebSite(L"");
  project_->Clear();
  r = Plan();
  ASSERT_TRUE(r.ok()) << ProblemText(r);
  EXPECT_EQ(ToUtf8(r.plan.uninstall.key), "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Sketch");
  for (const PlannedRegistryValue& v : r.plan.uninstall.values) {
    EXPECT_NE(ToUtf8(v.name), "Publisher");
    EXPECT_NE(ToUtf8(v.name), "URLInfoAbout");
    if (v.name == L"DisplayIcon") {
      EXPECT_EQ(v.data, Utf16Z(L"C:\\Program Files\\Sketch\\Uninstall.exe"));
    }
  }

  project_->GetProductInfo()->SetProductName(L"Sketch\\Pro");
  project_->GetProductInfo()->SetDefaultInstallFolder(L"C:\\Sketch");
  EXPECT_EQ(Wheres(Plan()), std::vector<std::string>{"product.name"});
}

// What package managers read of the entry beside the texts: the version's
// first two numbers, and the links the description gives.
TEST_F(PlanTest, UninstallEntryNumbersTheVersionAndCarriesTheProductsLinks) {
  auto value = [](const PlanResult& r, const wchar_t* name) -> std::optional<std::vector<uint8_t>> {
    for (const PlannedRegistryValue& v : r.plan.uninstall.values)
      if (v.name == name) return v.data;
    return std::nullopt;
  };
  struct Case {
    const wchar_t* version;
    std::optional<std::pair<uint8_t, uint8_t>> numbers;
  };
  const Case cases[] = {
      {L"2.10.3", std::make_pair(2, 10)},
      {L"7", std::make_pair(7, 0)},
      {L"3.0beta", std::make_pair(3, 0)},
      {L"v1.2", std::nullopt},
      {L"1.x", std::nullopt},
      {L"", std::nullopt},
      {L"1,2", std::nullopt},
      {L"99999999999.1", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(ToUtf8(c.version));
    project_->GetProductInfo()->SetVersion(c.version);
    PlanResult r = Plan();
    ASSERT_TRUE(r.ok()) << ProblemText(r);
    if (!c.numbers) {
      EXPECT_FALSE(value(r, L"VersionMajor"));
      EXPECT_FALSE(value(r, L"VersionMinor"));
      continue;
    }
    EXPECT_EQ(value(r, L"VersionMajor"), (std::vector<uint8_t>{c.numbers->first, 0, 0, 0}));
    EXPECT_EQ(value(r, L"VersionMinor"), (std::vector<uint8_t>{c.numbers->second, 0, 0, 0}));
  }

  EXPECT_FALSE(value(Plan(), L"HelpLink"));
  EXPECT_FALSE(value(Plan(), L"URLUpdateInfo"));
  project_->GetProductInfo()->SetProperty(L"helpLink", L"https://acme.example/help");
  project_->GetProductInfo()->SetProperty(L"updateLink", L"https://acme.example/update");
  EXPECT_EQ(value(Plan(), L"HelpLink"), Utf16Z(L"https://acme.example/help"));
  EXPECT_EQ(value(Plan(), L"URLUpdateInfo"), Utf16Z(L"https://acme.example/update"));
}

}  // namespace
}  // namespace zor::test
