// Links in the product's place: an installation, an upgrade or an
// uninstallation never writes, moves or removes anything through a
// symbolic link, junction or mount point below the system folder it starts
// from. An installation or upgrade that meets one fails and puts back what
// it did; an uninstallation leaves the link and what it names, says so,
// and removes the rest. A link at or above that system folder is the
// machine's own arrangement and is followed.
//
// The test host models a link as a name in `reparsePoints`; what lies
// below a folder link stands for what its target holds, so a file there
// that changes or goes is the user's file behind the link.
#include <gtest/gtest.h>

#include "tests/unit/zorsetup/run_fixture.h"

namespace zor::test {
namespace {

enum class Stage { kInstall, kUpgrade, kUninstall };

// Makes `path` a link, holding (for a folder) `files` as the target's own,
// each with bytes of the user's.
void PlantLink(TestHost& host, const std::wstring& path, bool folder, const std::vector<std::wstring>& files) {
  for (std::wstring above = FolderOf(path); above.size() > 3; above = FolderOf(above.substr(0, above.size() - 1)))
    host.AddDirectory(above.substr(0, above.size() - 1));
  if (folder) {
    host.AddDirectory(path);
    for (const std::wstring& name : files) host.AddFile(path + L"\\" + name, "the user's " + ToUtf8(name));
  } else {
    host.AddFile(path, "the user's own file");
  }
  host.reparsePoints.insert(TestHost::Normalize(path));
}

// The entries of `snapshot` at `path` or below it.
std::map<std::wstring, std::string> Below(const std::map<std::wstring, std::string>& snapshot,
                                          const std::wstring& path) {
  const std::wstring key = AsciiLower(path);
  std::map<std::wstring, std::string> out;
  for (const auto& [name, bytes] : snapshot)
    if (name == key || name.rfind(key + L"\\", 0) == 0) out[name] = bytes;
  return out;
}

TEST(RunLinks, NothingPassesThroughALinkBelowTheSystemFolder) {
  const std::wstring folder = RunBench::kFolder;
  auto in = [&folder](const wchar_t* name) { return folder + L"\\" + name; };
  const struct {
    const char* what;
    Stage stage;
    std::wstring link;  // the planted link
    bool folder;
    std::vector<std::wstring> files;  // what a folder link's target holds
    bool followed;                    // the machine's own link: the run goes through it
  } cases[] = {
      {"install: the install folder", Stage::kInstall, folder, true, {L"letter.txt", L"readme.txt"}, false},
      {"install: a sub-folder", Stage::kInstall, in(L"plugins"), true, {L"pen.dll"}, false},
      {"install: the file itself", Stage::kInstall, in(L"readme.txt"), false, {}, false},
      {"upgrade: the install folder", Stage::kUpgrade, folder, true, {}, false},
      {"upgrade: a sub-folder", Stage::kUpgrade, in(L"plugins"), true, {L"pen.dll", L"brush.dll"}, false},
      {"upgrade: the file itself", Stage::kUpgrade, in(L"readme.txt"), false, {}, false},
      {"uninstall: the install folder", Stage::kUninstall, folder, true, {}, false},
      {"uninstall: a sub-folder", Stage::kUninstall, in(L"plugins"), true, {L"pen.dll", L"letter.txt"}, false},
      {"uninstall: the file itself", Stage::kUninstall, in(L"readme.txt"), false, {}, false},
      {"install: Program Files, which holds the install folder", Stage::kInstall, L"C:\\Program Files", true, {}, true},
      {"uninstall: Program Files, which holds the install folder",
       Stage::kUninstall,
       L"C:\\Program Files",
       true,
       {},
       true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    RunBench b;  // a machine of its own
    b.Build(Release{});
    if (c.stage != Stage::kInstall) {
      ASSERT_EQ(b.Install(), kZorDone) << b.ui.Text();
    }
    if (c.stage == Stage::kUpgrade) b.Build(Release{L"1.1", false});
    PlantLink(b.host, c.link, c.folder, c.files);
    const auto planted = Snapshot(b.host);

    const int code = c.stage == Stage::kUninstall ? b.Uninstall() : b.Install();
    const auto after = Snapshot(b.host);
    EXPECT_TRUE(b.host.reparsePoints.count(TestHost::Normalize(c.link))) << "the link itself stays";
    if (c.followed) {
      EXPECT_EQ(code, kZorDone) << b.ui.Text();
      EXPECT_EQ(b.host.HasFile(in(L"sketch.exe")), c.stage == Stage::kInstall) << b.ui.Text();
      EXPECT_FALSE(b.ui.Said(L"symbolic link")) << b.ui.Text();
      continue;
    }
    const std::wstring named = c.link + L" is a symbolic link, junction or mount point";
    EXPECT_TRUE(b.ui.Said(named)) << b.ui.Text();
    if (c.stage != Stage::kUninstall) {
      // Failed and put back: the machine is as it was, the link's target whole.
      EXPECT_EQ(code, kZorFailedRolledBack) << b.ui.Text();
      EXPECT_EQ(Lines(Differences(planted, after)), "") << b.ui.Text();
      ASSERT_FALSE(b.ui.messages.empty());
      EXPECT_NE(b.ui.messages.back().find(named), std::wstring::npos) << b.ui.Text();
      continue;
    }
    // Removed, but for the link and what it names, which the user is told of.
    EXPECT_EQ(code, kZorDone) << b.ui.Text();
    EXPECT_EQ(Lines(Differences(Below(planted, c.link), Below(after, c.link))), "") << b.ui.Text();
    EXPECT_FALSE(b.host.HasRegKey(kHkeyLocalMachine, RunBench::kEntry));
    EXPECT_FALSE(b.host.HasFile(std::wstring(RunBench::kPrograms) + L"\\Acme Sketch\\Sketch.lnk")) << b.ui.Text();
    for (const wchar_t* name : {L"sketch.exe", L"en.dll", L"plugins\\brush.dll", L"readme.txt"})
      if (Below(planted, c.link).count(AsciiLower(in(name))) == 0) {
        EXPECT_FALSE(b.host.HasFile(in(name))) << ToUtf8(name);
      }
    ASSERT_EQ(b.ui.messages.size(), 1u);
    EXPECT_NE(b.ui.messages[0].find(L"The link " + c.link + L" and what it leads to are left"), std::wstring::npos)
        << b.ui.Text();
  }
}

}  // namespace
}  // namespace zor::test
