// What was at a target before the product placed its own file there (the
// user's file, the user's shortcut of the same name, a system file, a
// read-only file) is kept in the product's state folder and given back
// when the product is uninstalled or its installation rolled back: the
// product never takes for its own a file it did not make.
#include <gtest/gtest.h>

#include "tests/unit/zorsetup/run_fixture.h"

namespace zor::test {
namespace {

constexpr wchar_t kStateFolder[] = L"C:\\ProgramData\\ZorSetup\\Acme Sketch";
constexpr wchar_t kWinIni[] = L"C:\\Windows\\win.ini";
constexpr wchar_t kLink[] = L"C:\\ProgramData\\Microsoft\\Windows\\Start Menu\\Programs\\Acme Sketch\\Sketch.lnk";

class RunKeptTest : public ::testing::Test, public RunBench {
 protected:
  // Acme Sketch, with a file for the Windows folder as well.
  void BuildRelease(const Release& release) {
    std::unique_ptr<CInstallProject> project = Project(release);
    auto* group = new CExtractFileList;
    group->SetName(L"System");
    group->GetTree().SetRoot(Node(FolderItem(L"Destination Computer"),
                                  {Node(SystemFolderItem(L"[WindowsFolder]", 36), {FileNode(L"win.ini", release)})}));
    project->AddFileGroup(group);
    Build(*project);
  }
  std::vector<std::wstring> Temporaries() {
    std::vector<std::wstring> found;
    for (const std::wstring& p : host.FilePaths())
      if (p.find(L"~z") != std::wstring::npos) found.push_back(p);
    return found;
  }
};

TEST_F(RunKeptTest, WhatWasAtATargetIsKeptAndGivenBackAtUninstallAndRollback) {
  const struct {
    const char* name;
    std::wstring target;
    bool readOnly;
    bool upgradeFirst;
  } cases[] = {
      {"the user's file in the install folder", std::wstring(kFolder) + L"\\readme.txt", false, false},
      {"the user's shortcut of the same name", kLink, false, false},
      {"a file of the system's", kWinIni, false, false},
      {"a read-only file", std::wstring(kFolder) + L"\\readme.txt", true, false},
      {"the user's file, over an upgrade", std::wstring(kFolder) + L"\\readme.txt", false, true},
  };
  const TestHost bare = host;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    host = bare;
    for (const std::wstring& folder :
         {std::wstring(L"C:\\Program Files\\Acme"), std::wstring(kFolder), FolderOf(std::wstring(kLink))})
      host.AddDirectory(folder);
    host.AddFile(c.target, "what was there before");
    if (c.readOnly) host.readOnlyFiles.insert(c.target);
    BuildRelease(Release{});
    auto clean = Snapshot(host);

    // A failed installation gives it back.
    host.failShellLinks = true;
    EXPECT_EQ(Install(), kZorFailedRolledBack) << ui.Text();
    EXPECT_EQ(Lines(Differences(clean, Snapshot(host))), "") << ui.Text();
    host.failShellLinks = false;

    ASSERT_EQ(Install(), kZorDone) << ui.Text();
    if (c.upgradeFirst) {
      BuildRelease(Release{L"1.1", false});
      // The new package is the user's download, not the installation's.
      for (const wchar_t* built : {kPackage, L"C:\\Build\\build.log"})
        clean[AsciiLower(std::wstring(built))] = *host.FileBytes(built);
      ASSERT_EQ(Install(), kZorDone) << ui.Text();
    }
    EXPECT_NE(host.FileBytes(c.target), "what was there before");
    std::vector<DirEntry> kept;
    ASSERT_TRUE(host.ListDirectory(kStateFolder, &kept)) << ui.Text();
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(host.FileBytes(std::wstring(kStateFolder) + L"\\" + kept[0].name), "what was there before");
    EXPECT_EQ(host.directorySddl[TestHost::Normalize(kStateFolder)],
              L"D:PAI(A;OICI;FA;;;SY)(A;OICI;FA;;;BA)(A;OICI;0x1200a9;;;BU)");
    EXPECT_TRUE(Temporaries().empty()) << ToUtf8(Temporaries()[0]);

    ASSERT_EQ(Uninstall(), kZorDone) << ui.Text();
    EXPECT_EQ(host.FileBytes(c.target), "what was there before") << ui.Text();
    // The uninstaller the program removes as it ends, and no more.
    EXPECT_EQ(Lines(Differences(clean, Snapshot(host))), "+ c:\\program files\\acme\\sketch\\uninstall.exe\n")
        << ui.Text();
    bool stillReadOnly = false;
    for (const std::wstring& p : host.readOnlyFiles) stillReadOnly = stillReadOnly || EqualsNoCase(p, c.target);
    EXPECT_EQ(stillReadOnly, c.readOnly);
  }
}

}  // namespace
}  // namespace zor::test
