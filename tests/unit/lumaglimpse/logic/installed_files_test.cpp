// The record of the files an installation wrote, and files of the product's
// names in the install folder that are not its own.
#include "lumaglimpse/logic/installed_files.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lumaglimpse/logic/install_sequence.h"
#include "lumaglimpse/logic/product_key_list.h"
#include "lumaglimpse/logic/setup_globals.h"
#include "tests/unit/engine/package_fixture.h"
#include "tests/unit/lumaglimpse/logic/install_fixture.h"

namespace {

using zor::InstallOutcome;
using zor_test::kDir;
using zor_test::Utf16;

const std::wstring kPackage = L"C:\\Out\\package.exe";
const std::wstring kLog = L"C:\\result.log";
const std::wstring kDirText = kDir;

std::vector<std::wstring> Paths(std::initializer_list<const wchar_t*> names) {
  std::vector<std::wstring> paths;
  for (const wchar_t* name : names) paths.push_back(kDirText + name);
  return paths;
}

// The product package of the engine tests (with its uninstaller) on a
// machine where D:\Apps\Lumaglimpse exists.
class InstalledFilesTest : public zor_test::ProductSequenceTest {
 protected:
  InstalledFilesTest() : ProductSequenceTest({L"D:\\Apps", L"D:\\Apps\\Lumaglimpse"}, kPackage, true) {}
  std::vector<std::wstring> Record() { return zor::ReadProductList(zor::kInstalledFilesValue); }
  void Register(const std::wstring& dir) {
    zor::Registry::RegKey key = 0;
    ASSERT_EQ(host().RegCreateKey(zor::kHkeyLocalMachine, zor::kProductKey, &key), zor::kErrSuccess);
    std::vector<uint8_t> text = Utf16(dir);
    host().RegSetValue(key, L"InstallDir", zor::kRegSz, text.data(), static_cast<uint32_t>(text.size()));
    host().RegCloseKey(key);
  }

};

TEST_F(InstalledFilesTest, ThePackageFilesAreThoseBothGroupsWriteBelowTheFolderOnce) {
  // The system folder's driver.sys is no file of the install folder.
  EXPECT_EQ(zor::PackageFilesIn(extract_, 1, kDir),
            Paths({L"common.dat", L"Uninstall.exe", L"app.exe", L"core.dll", L"help.chm", L"gui\\main.ini"}));
  // No language row: "Common" only.
  EXPECT_EQ(zor::PackageFilesIn(extract_, -1, kDir), Paths({L"common.dat", L"Uninstall.exe"}));
}

TEST_F(InstalledFilesTest, ForeignFilesArePresentUnrecordedFilesOfOurNames) {
  struct Case {
    const char* what;
    const wchar_t* recorded;     // the record before the run, or null
    const wchar_t* registered;   // InstallDir, or null
    bool link;                   // Uninstall.exe is a link, not a file
    bool folder;                 // a folder is where Uninstall.exe goes
    std::vector<std::wstring> foreign;
  };
  const std::vector<std::wstring> both = Paths({L"Uninstall.exe", L"help.chm"});
  const Case cases[] = {
      {"another program's files, no record", nullptr, nullptr, false, false, both},
      {"one of them recorded, in another letter case", L"d:\\apps\\LUMAGLIMPSE\\uninstall.EXE", nullptr, false, false,
       Paths({L"help.chm"})},
      {"a link of our name is replaced too, so it counts", nullptr, nullptr, true, false, both},
      {"a folder at a file's place is never written over", nullptr, nullptr, false, true, Paths({L"help.chm"})},
      {"registered here by a release without a record: ours", nullptr, kDir, false, false, {}},
      {"registered elsewhere: not ours", nullptr, L"E:\\Luma\\", false, false, both},
      {"a record that names other files: the folder's are not ours", L"E:\\Luma\\help.chm", kDir, false, false, both},
  };
  for (const Case& c : cases) {
    host().registry.erase({zor::kHkeyLocalMachine, zor::TestHost::Normalize(zor::kProductKey)});
    host().DeleteFile(kDirText + L"Uninstall.exe");
    host().RemoveFolder(kDirText + L"Uninstall.exe");
    host().reparsePoints.clear();
    if (c.folder) {
      host().AddDirectory(kDirText + L"Uninstall.exe");
    } else {
      host().AddFile(kDirText + L"Uninstall.exe", "another program's uninstaller");
      if (c.link) host().reparsePoints.insert(zor::TestHost::Normalize(kDirText + L"Uninstall.exe"));
    }
    host().AddFile(kDirText + L"help.chm", "another program's help");
    if (c.recorded) zor::RecordInstalledFiles({c.recorded});
    if (c.registered) Register(c.registered);
    EXPECT_EQ(zor::ForeignFiles(kDir, zor::PackageFilesIn(extract_, 1, kDir)), c.foreign) << c.what;
  }
}

TEST_F(InstalledFilesTest, ASilentRunOverForeignFilesChangesNothingAndSaysWhich) {
  host().AddFile(kDirText + L"Uninstall.exe", "another program's uninstaller");
  host().AddFile(kDirText + L"help.chm", "another program's help");
  host().langId = 0x0409;
  int32_t lang = 0;
  EXPECT_EQ(sequence_.RunSilent(kDir, L"3.0.1", kLog, &lang), InstallOutcome::kForeignFiles);
  EXPECT_EQ(bench_.Bytes(kLog),
            "; files of Lumaglimpse's names that it did not install are in D:\\Apps\\Lumaglimpse\\ (Uninstall.exe, "
            "help.chm); nothing was changed\r\n[ResponseResult]\r\nResultCode = -1\r\n");
  EXPECT_EQ(bench_.Bytes(kDirText + L"Uninstall.exe"), "another program's uninstaller");
  EXPECT_EQ(bench_.Bytes(kDirText + L"help.chm"), "another program's help");
  for (const wchar_t* name : {L"common.dat", L"app.exe"}) EXPECT_FALSE(host().HasFile(kDirText + name));
  EXPECT_FALSE(host().HasRegKey(zor::kHkeyLocalMachine, zor::kProductKey));
  EXPECT_TRUE(host().shellLinks.empty());
}

TEST_F(InstalledFilesTest, EveryRunRecordsTheFilesItWritesAndKeepsEarlierRecords) {
  zor::RecordInstalledFiles({L"E:\\Earlier\\app.exe"});
  int32_t lang = 0;
  host().langId = 0x0409;
  ASSERT_EQ(sequence_.RunSilent(kDir, L"3.0.1", kLog, &lang), InstallOutcome::kInstalled);
  std::vector<std::wstring> expected{L"E:\\Earlier\\app.exe"};
  for (const std::wstring& path :
       Paths({L"common.dat", L"Uninstall.exe", L"app.exe", L"core.dll", L"help.chm", L"gui\\main.ini"}))
    expected.push_back(path);
  EXPECT_EQ(Record(), expected);
  // A repair over the installation finds only its own files there.
  host().DeleteFile(kLog);
  ASSERT_EQ(extract_.Open(kPackage), zor::kResultOk);
  ASSERT_EQ(sequence_.RunSilent(kDir, L"3.0.1", kLog, &lang), InstallOutcome::kInstalled);
  EXPECT_EQ(Record(), expected);

  // The dialog form records too (the wizard asked before).
  host().registry.erase({zor::kHkeyLocalMachine, zor::TestHost::Normalize(zor::kProductKey)});
  class Quiet : public zor::IInstallProgress {
    void ShowStatus(uint32_t) override {}
    void SetProgressRange(int32_t) override {}
    void StepProgress() override {}
    void PumpMessages() override {}
    void ShowMessage(uint32_t) override {}
  } quiet;
  sequence_.RunDialog(quiet, kPackage, kDir, L"3.0.1", -1, kLog);
  EXPECT_EQ(Record(), Paths({L"common.dat", L"Uninstall.exe"}));
}

TEST_F(InstalledFilesTest, TheQuestionNamesTheFilesBelowTheFolderAndCountsTheRest) {
  strings_.texts[zor::kIdsForeignFiles] = L"Not ours:";
  strings_.texts[zor::kIdsForeignFilesReplace] = L"Replace?";
  EXPECT_EQ(zor::ForeignFilesQuestion(strings_, kDir, Paths({L"Uninstall.exe", L"gui\\main.ini"})),
            L"Not ours:\n\nUninstall.exe\ngui\\main.ini\n\nReplace?");
  std::vector<std::wstring> many;
  for (int i = 0; i < 13; ++i) many.push_back(kDirText + L"f" + std::to_wstring(i));
  std::wstring question = zor::ForeignFilesQuestion(strings_, kDir, many);
  EXPECT_NE(question.find(L"\nf9\n(+3)\n"), std::wstring::npos) << zor::ToUtf8(question);
  EXPECT_EQ(question.find(L"f10"), std::wstring::npos);
}

}  // namespace

namespace {

TEST_F(InstalledFilesTest, TheFoldersASilentRunMakesOnTheWayAreRecordedAndNoOtherFolder) {
  const struct {
    const char* what;
    const wchar_t* dir;
    std::vector<std::wstring> missing;
  } cases[] = {
      {"two levels below a folder that exists", L"D:\\Apps\\Games\\Luma\\", {L"D:\\Apps\\Games\\Luma", L"D:\\Apps\\Games"}},
      {"the folder exists", L"D:\\Apps\\Lumaglimpse\\", {}},
      {"without its backslash", L"D:\\Apps\\New", {L"D:\\Apps\\New"}},
      {"a file where a folder would go stops the walk", L"D:\\Apps\\notes.txt\\Luma\\", {L"D:\\Apps\\notes.txt\\Luma"}},
  };
  host().AddFile(L"D:\\Apps\\notes.txt", "the user's");
  for (const auto& c : cases) EXPECT_EQ(zor::MissingFolders(c.dir), c.missing) << c.what;

  host().langId = 0x0409;
  int32_t lang = 0;
  ASSERT_EQ(sequence_.RunSilent(L"D:\\Apps\\Games\\Luma\\", L"3.0.1", kLog, &lang), InstallOutcome::kInstalled);
  EXPECT_EQ(zor::ReadProductList(zor::kCreatedFoldersValue),
            (std::vector<std::wstring>{L"D:\\Apps\\Games\\Luma", L"D:\\Apps\\Games"}));
  // A repair finds them there: the record stays as it was.
  ASSERT_EQ(extract_.Open(kPackage), zor::kResultOk);
  ASSERT_EQ(sequence_.RunSilent(L"D:\\Apps\\Games\\Luma\\", L"3.0.1", kLog, &lang), InstallOutcome::kInstalled);
  EXPECT_EQ(zor::ReadProductList(zor::kCreatedFoldersValue).size(), 2u);
}

}  // namespace
