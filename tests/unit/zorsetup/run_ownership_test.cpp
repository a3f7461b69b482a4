// What is the product's and what is not: a registry key it made goes only
// when nothing else is in it, a file the user changed survives an upgrade
// or repair, and a new version may put a folder where the old one had a
// file (or the reverse).
#include <gtest/gtest.h>

#include "engine/paths.h"
#include "tests/unit/zorsetup/run_fixture.h"
#include "zorsetup/journal/uninstall_log.h"

namespace zor::test {
namespace {

// The running uninstaller and the folders that hold it: the program, not
// the run, removes them as it ends.
const char kLeftForTheProgram[] =
    "+ c:\\program files\\acme\\\n"
    "+ c:\\program files\\acme\\sketch\\\n"
    "+ c:\\program files\\acme\\sketch\\uninstall.exe\n";

const char kUsersText[] = "edited by the user\n";

struct Machine : RunBench {
  static constexpr wchar_t kOldPackage[] = L"C:\\Downloads\\SketchOld.exe";

  UninstallLog Log() {
    UninstallLog log;
    std::string problem;
    EXPECT_TRUE(ReadUninstallLog(host.FileBytes(In(L"Uninstall.log")).value_or(""), &log, &problem)) << problem;
    return log;
  }
  bool Lists(const std::wstring& path) {
    for (const UninstallRecord& r : Log().records)
      if (EqualsNoCase(r.path, path)) return true;
    return false;
  }
  // A silent installation while `onLine` plays another program's part.
  int InstallWhile(const std::function<void(const std::wstring&)>& onLine) {
    ui = RecordingUi();
    ui.onLine = onLine;
    return RunZorSetup({Silent(), kPackage, kPackage}, ui);
  }
  std::string Leftovers() {
    std::string out;
    for (const std::wstring& p : host.FilePaths())
      if (p.find(L"~z") != std::wstring::npos) out += ToUtf8(p) + "\n";
    return out;
  }
};

std::wstring HklmKey(const std::wstring& key) { return L"reg:" + ToHex(kHkeyLocalMachine) + L"\\" + AsciiLower(key); }

// Another program's value or key in a key the product made stays, and so
// do the keys above it; the log says why. Uninstall and the rollback of a
// failed installation follow the same rule.
TEST(RunOwnership, AKeyTheProductMadeGoesOnlyWhenNothingElseIsInIt) {
  const std::wstring ours = L"Software\\Acme\\Sketch";
  const struct {
    const char* name;
    bool atUninstall;  // else the installation fails after its registry values and is rolled back
    bool subKey;       // else a value
    const wchar_t* said;
  } cases[] = {
      {"a value, at uninstall", true, false,
       L"kept the registry key Software\\Acme\\Sketch: it holds 1 value and 0 keys"},
      {"a key, at uninstall", true, true, L"kept the registry key Software\\Acme\\Sketch: it holds 0 values and 1 key"},
      {"a value, at rollback", false, false, L"kept the registry key HKLM\\Software\\Acme\\Sketch: it holds 1 value"},
      {"a key, at rollback", false, true, L"kept the registry key HKLM\\Software\\Acme\\Sketch: it holds 0 values"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Machine m;
    m.Build(Release{});
    auto clean = Snapshot(m.host);
    auto otherProgram = [&] {
      if (c.subKey)
        m.host.registry[{kHkeyLocalMachine, TestHost::Normalize(ours + L"\\Plugins")}];
      else
        m.host.SetRegValue(kHkeyLocalMachine, ours, L"Theirs", kRegSz, Utf16Z(L"kept"));
    };
    std::string expected = c.atUninstall ? kLeftForTheProgram : "";
    expected += "+ " + ToUtf8(HklmKey(L"Software\\Acme")) + "\n" + "+ " + ToUtf8(HklmKey(ours)) + "\n";
    expected +=
        c.subKey ? "+ " + ToUtf8(HklmKey(ours + L"\\Plugins")) + "\n" : "+ " + ToUtf8(HklmKey(ours)) + " \"theirs\"\n";
    if (c.atUninstall) {
      ASSERT_EQ(m.Install(), kZorDone) << m.ui.Text();
      otherProgram();
      ASSERT_EQ(m.Uninstall(), kZorDone) << m.ui.Text();
    } else {
      // The other program writes while the installation runs; a shortcut
      // that cannot be made then undoes the installation.
      m.host.failShellLinks = true;
      ASSERT_EQ(m.InstallWhile([&](const std::wstring& line) {
        if (line.rfind(L"registry value Software\\Acme\\Sketch", 0) == 0) otherProgram();
      }),
                kZorFailedRolledBack)
          << m.ui.Text();
    }
    std::vector<std::string> differences = Differences(clean, Snapshot(m.host));
    EXPECT_EQ(Lines(differences), expected) << m.ui.Text();
    EXPECT_TRUE(m.ui.Said(c.said)) << m.ui.Text();
    EXPECT_FALSE(m.host.GetRegValue(kHkeyLocalMachine, ours, L"Path")) << "the product's own value goes";
  }
}

// A log as the engine wrote it before files had digests.
std::string WithoutDigests(const std::string& log) {
  std::string out;
  size_t start = 0;
  while (start < log.size()) {
    size_t end = log.find('\n', start);
    std::string line = log.substr(start, end - start);
    start = end + 1;
    if (line == "ZorSetup uninstall log 2") line = "ZorSetup uninstall log 1";
    if (line.rfind("file\t", 0) == 0 || line.rfind("replaced-file\t", 0) == 0) line.erase(line.rfind('\t'));
    out += line + "\n";
  }
  return out;
}

// A file the user changed since the product placed it is kept: one the new
// version replaces gets the new version beside it as NAME.new (and a second
// run again keeps it), one the new version drops is the user's from then
// on. An unchanged file, and any file of a log without digests, is handled
// as before: replaced or taken away.
TEST(RunOwnership, AFileTheUserChangedIsKeptByAnUpgradeOrRepair) {
  const struct {
    const char* name;
    Release to;
    const wchar_t* file;
    bool edited;
    bool oldLog;    // the installed version's log has no digests
    bool keptAsIs;  // the user's content stays in place
    bool beside;    // the new version goes to NAME.new
    bool product;   // the new log lists the file, so uninstall removes it
  } cases[] = {
      {"a repair over an edited file", Release{L"1.0", true}, L"readme.txt", true, false, true, true, true},
      {"an upgrade over an edited file", Release{L"1.1", false}, L"readme.txt", true, false, true, true, true},
      {"an upgrade dropping an edited file", Release{L"1.1", false}, L"plugins\\brush.dll", true, false, true, false,
       false},
      {"an upgrade dropping an unchanged file", Release{L"1.1", false}, L"plugins\\brush.dll", false, false, false,
       false, false},
      {"a repair over an unchanged file", Release{L"1.0", true}, L"readme.txt", false, false, false, false, true},
      {"a repair over an edited file a log without digests lists", Release{L"1.0", true}, L"readme.txt", true, true,
       false, false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Machine m;
    m.Build(Release{});
    ASSERT_EQ(m.Install(), kZorDone) << m.ui.Text();
    const std::wstring file = m.In(c.file), beside = file + L".new";
    if (c.edited) m.host.AddFile(file, kUsersText);
    if (c.oldLog) m.host.AddFile(m.In(L"Uninstall.log"), WithoutDigests(*m.host.FileBytes(m.In(L"Uninstall.log"))));
    m.Build(c.to);
    const bool inNewVersion = c.to.brush || std::wstring(c.file) != L"plugins\\brush.dll";
    // Twice: the run after the first must still know the user's file.
    for (int run = 1; run <= 2; ++run) {
      SCOPED_TRACE("run " + std::to_string(run));
      ASSERT_EQ(m.Install(), kZorDone) << m.ui.Text();
      std::optional<std::string> now = m.host.FileBytes(file);
      if (c.keptAsIs)
        EXPECT_EQ(now, kUsersText);
      else if (inNewVersion)
        EXPECT_EQ(now, m.Content(FileNameOf(file), c.to));
      else
        EXPECT_FALSE(now) << "taken away";
      if (c.beside)
        EXPECT_EQ(m.host.FileBytes(beside), m.Content(FileNameOf(file), c.to));
      else
        EXPECT_FALSE(m.host.HasFile(beside));
      EXPECT_EQ(m.Lists(file), c.product);
      EXPECT_EQ(m.Lists(beside), c.beside);
      if (run == 1 && c.edited && (c.keptAsIs || c.beside)) {
        EXPECT_TRUE(m.ui.Said(L"kept " + file)) << m.ui.Text();
      }
      EXPECT_EQ(m.Leftovers(), "");
    }
    ASSERT_EQ(m.Uninstall(), kZorDone) << m.ui.Text();
    EXPECT_FALSE(m.host.HasFile(beside));
    EXPECT_EQ(m.host.FileBytes(file), c.keptAsIs && !c.product ? std::optional<std::string>(kUsersText) : std::nullopt);
  }
}

// The product as `release` describes it, with a manual that is one file
// or a folder of files.
std::unique_ptr<CInstallProject> WithManual(Machine& m, const Release& release, bool asFolder) {
  std::unique_ptr<CInstallProject> project = m.Project(release);
  CNode* manual = asFolder ? Node(FolderItem(L"manual"), {m.FileNode(L"index.html", release),
                                                          Node(FolderItem(L"img"), {m.FileNode(L"logo.png", release)})})
                           : m.FileNode(L"manual", release);
  project->AddFileGroup(GroupInInstallFolder(L"Manual", {manual}));
  return project;
}

// A new version with a folder where the installed one had a file, or a
// file where it had a folder, takes the old one away first; a rollback
// gives it back. What the user changed there is never taken: the upgrade
// then stops with a message and changes nothing.
TEST(RunOwnership, AFileMayBecomeAFolderAndAFolderAFile) {
  const struct {
    const char* name;
    bool folderBefore;
    bool fails;   // a shortcut cannot be made: everything is undone
    bool edited;  // the user changed the old file (or a file in the old folder)
    const wchar_t* said;
  } cases[] = {
      {"a file becomes a folder", false, false, false, L"took away the file"},
      {"a folder becomes a file", true, false, false, L"took away the folder"},
      {"a file becomes a folder, rolled back", false, true, false, L"restored"},
      {"a folder becomes a file, rolled back", true, true, false, L"restored the folder"},
      {"an edited file does not become a folder", false, false, true, L"was changed since it was installed"},
      {"a folder with an edited file does not become a file", true, false, true, L"was changed since it was installed"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Machine m;
    m.Build(*WithManual(m, Release{L"1.0"}, c.folderBefore), Machine::kOldPackage);
    m.Build(*WithManual(m, Release{L"1.1"}, !c.folderBefore));
    auto clean = Snapshot(m.host);
    ASSERT_EQ(m.Install(Machine::Silent(), Machine::kOldPackage), kZorDone) << m.ui.Text();
    if (c.edited) m.host.AddFile(m.In(c.folderBefore ? L"manual\\img\\logo.png" : L"manual"), kUsersText);
    auto installed = Snapshot(m.host);
    m.host.failShellLinks = c.fails;

    const bool changes = !c.fails && !c.edited;
    EXPECT_EQ(m.Install(), changes ? kZorDone : kZorFailedRolledBack) << m.ui.Text();
    EXPECT_TRUE(m.ui.Said(c.said)) << m.ui.Text();
    if (!changes) {
      EXPECT_EQ(Lines(Differences(installed, Snapshot(m.host))), "") << m.ui.Text();
      continue;
    }
    const Release now{L"1.1"};
    if (c.folderBefore) {
      EXPECT_EQ(m.host.FileBytes(m.In(L"manual")), m.Content(L"manual", now));
      EXPECT_TRUE(m.Lists(m.In(L"manual")));
      EXPECT_FALSE(m.Lists(m.In(L"manual\\img")));
    } else {
      EXPECT_EQ(m.host.FileBytes(m.In(L"manual\\img\\logo.png")), m.Content(L"logo.png", now));
      EXPECT_TRUE(m.Lists(m.In(L"manual\\index.html")));
    }
    EXPECT_EQ(m.Leftovers(), "");
    // The new version's log is whole: uninstall leaves the machine clean.
    ASSERT_EQ(m.Uninstall(), kZorDone) << m.ui.Text();
    EXPECT_EQ(Lines(Differences(clean, Snapshot(m.host))), kLeftForTheProgram) << m.ui.Text();
  }
}

}  // namespace
}  // namespace zor::test
