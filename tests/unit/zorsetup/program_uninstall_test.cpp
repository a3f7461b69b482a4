// `Setup.exe /UNINSTALL [/S]` from the package: the installed uninstaller
// removes the product, the package waits for it and ends with its exit
// code, and the package file never moves.
#include <gtest/gtest.h>

#include "tests/unit/zorsetup/run_fixture.h"
#include "zorsetup/program/program.h"

namespace zor::test {
namespace {

const std::wstring kUninstaller = std::wstring(RunBench::kFolder) + L"\\Uninstall.exe";

class ProgramUninstallTest : public ::testing::Test, public RunBench {
 protected:
  void SetUp() override {
    Build(Release{});
    ASSERT_EQ(Install(), kZorDone) << ui.Text();
    host.modulePath = kPackage;
    package_ = *host.FileBytes(kPackage);
  }
  // The package is where it was, as it was, and never waited elsewhere.
  void ExpectPackageUntouched() {
    ASSERT_TRUE(host.HasFile(kPackage));
    EXPECT_EQ(*host.FileBytes(kPackage), package_);
    for (const std::wstring& path : host.FilePaths()) EXPECT_EQ(path.find(L"ZorUn"), std::wstring::npos) << ToUtf8(path);
    std::vector<DirEntry> temp;
    host.ListDirectory(L"C:\\Temp", &temp);
    EXPECT_TRUE(temp.empty());
  }
  std::string package_;
};

// The installed uninstaller, started as the entry's command starts it,
// removes the product: here it runs for real, in this host.
TEST_F(ProgramUninstallTest, TheInstalledUninstallerRemovesTheProduct) {
  host.runProgram = [this](const TestHost::ProgramRun& run) {
    ZorSwitches s = Silent();
    EXPECT_NE(run.commandLine.find(L" /S"), std::wstring::npos);
    return static_cast<uint32_t>(Uninstall(s));
  };
  EXPECT_EQ(RunZorProgram(L"/UNINSTALL /S"), kZorDone);
  ASSERT_EQ(host.programRuns.size(), 1u);
  EXPECT_EQ(host.programRuns[0].program, kUninstaller);
  EXPECT_EQ(host.programRuns[0].commandLine, L"\"" + kUninstaller + L"\" /UNINSTALL /S");
  // The uninstaller's own file is its program's to take (it moves itself
  // out first); the run took everything else.
  EXPECT_FALSE(host.HasFile(In(L"sketch.exe")));
  EXPECT_FALSE(host.HasFile(In(L"Uninstall.log")));
  EXPECT_FALSE(host.GetRegValue(kHkeyLocalMachine, kEntry, L"DisplayName"));
  ExpectPackageUntouched();
}

// Whatever the uninstaller ends with is the package's exit code; switches
// that concern it are passed on.
TEST_F(ProgramUninstallTest, TheUninstallersExitCodeIsReturned) {
  struct Case {
    const wchar_t* line;
    uint32_t answer;
    const wchar_t* passed;
  };
  const Case cases[] = {
      {L"/UNINSTALL /S", 3010, L" /UNINSTALL /S"},
      {L"/UNINSTALL /S /NORESTART", 4, L" /UNINSTALL /S /NORESTART"},
      {L"/UNINSTALL", 2, L" /UNINSTALL"},
      {L"/UNINSTALL /S /LOG=C:\\Temp\\u.log", 0, L" /UNINSTALL /S \"/LOG=C:\\Temp\\u.log\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(ToUtf8(c.line));
    host.programRuns.clear();
    host.DeleteFile(L"C:\\Temp\\u.log");
    host.runProgram = [&](const TestHost::ProgramRun&) { return c.answer; };
    EXPECT_EQ(RunZorProgram(c.line), static_cast<int>(c.answer));
    ASSERT_EQ(host.programRuns.size(), 1u);
    EXPECT_EQ(host.programRuns[0].commandLine, L"\"" + kUninstaller + L"\"" + c.passed);
    EXPECT_TRUE(host.HasFile(In(L"sketch.exe")));
    host.DeleteFile(L"C:\\Temp\\u.log");
    ExpectPackageUntouched();
  }
}

TEST_F(ProgramUninstallTest, NothingInstalledOrNoUninstallerStartsNothing) {
  host.runProgram = [](const TestHost::ProgramRun&) { return 0u; };
  host.DeleteFile(kUninstaller);
  EXPECT_EQ(RunZorProgram(L"/UNINSTALL /S"), kZorCouldNotStart);
  EXPECT_TRUE(host.programRuns.empty());
  ASSERT_EQ(Uninstall(), kZorDone) << ui.Text();
  EXPECT_EQ(RunZorProgram(L"/UNINSTALL /S"), kZorDone);
  EXPECT_TRUE(host.programRuns.empty());
  ExpectPackageUntouched();
}

}  // namespace
}  // namespace zor::test
