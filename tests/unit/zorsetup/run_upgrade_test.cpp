// A package of an installed product: a newer version upgrades in place and
// takes away what it no longer has, the same version repairs, an older one
// is refused unless asked for.
#include <gtest/gtest.h>

#include "tests/unit/zorsetup/run_fixture.h"
#include "zorsetup/run/upgrade.h"

namespace zor::test {
namespace {

TEST(ZorVersions, CompareByNumericPartsThenText) {
  const struct {
    const wchar_t* a;
    const wchar_t* b;
    int order;
  } cases[] = {
      {L"1.0", L"1.0", 0},
      {L"1.0", L"1.0.0", 0},
      {L"1.1", L"1.0", 1},
      {L"1.10", L"1.9", 1},
      {L"2", L"10", -1},
      {L"1.0.1", L"1.0", 1},
      {L"2.0beta", L"2.0", -1},
      {L"2.0beta", L"2.0RC", -1},
      {L"2.0Beta", L"2.0beta", 0},
      {L" 1.2 ", L"1.2", 0},
      {L"", L"0", 0},
      {L"", L"0.1", -1},
      {L"1.0.0.12", L"1.0.0.9", 1},
      {L"99999999999999999999", L"1", 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(ToUtf8(c.a) + " vs " + ToUtf8(c.b));
    int order = CompareVersions(c.a, c.b);
    EXPECT_EQ(order < 0 ? -1 : order > 0 ? 1 : 0, c.order);
    int reverse = CompareVersions(c.b, c.a);
    EXPECT_EQ(reverse < 0 ? -1 : reverse > 0 ? 1 : 0, -c.order);
  }
}

class RunUpgradeTest : public ::testing::Test, public RunBench {
 protected:
  void InstallRelease(const Release& release, ZorSwitches switches = Silent()) {
    Build(release);
    ASSERT_EQ(Install(switches), kZorDone) << ui.Text();
  }
  UninstallLog Log() {
    UninstallLog log;
    std::string problem;
    EXPECT_TRUE(ReadUninstallLog(*host.FileBytes(In(L"Uninstall.log")), &log, &problem)) << problem;
    return log;
  }
  bool Lists(const UninstallLog& log, const std::wstring& path) {
    for (const UninstallRecord& r : log.records)
      if (EqualsNoCase(r.path, path)) return true;
    return false;
  }
};

TEST_F(RunUpgradeTest, ANewerVersionUpgradesInPlaceAndTakesAwayWhatItDropped) {
  // Installed somewhere else than the default: the upgrade keeps it there.
  ZorSwitches elsewhere = Silent();
  host.AddDirectory(L"D:\\Apps");
  elsewhere.folder = L"D:\\Apps\\Sketch";
  InstallRelease(Release{L"1.0", true}, elsewhere);
  host.AddFile(L"D:\\Apps\\Sketch\\notes.txt", "the user's own");

  InstallRelease(Release{L"1.1", false});
  EXPECT_TRUE(ui.Said(L"upgrading Sketch 1.1 in D:\\Apps\\Sketch")) << ui.Text();
  EXPECT_FALSE(host.HasFile(L"D:\\Apps\\Sketch\\plugins\\brush.dll")) << "1.1 no longer has it";
  EXPECT_TRUE(host.HasFile(L"D:\\Apps\\Sketch\\plugins\\pen.dll"));
  EXPECT_EQ(host.FileBytes(L"D:\\Apps\\Sketch\\sketch.exe"), Content(L"sketch.exe", Release{L"1.1"}));
  EXPECT_EQ(host.FileBytes(L"D:\\Apps\\Sketch\\notes.txt"), "the user's own");
  EXPECT_FALSE(host.HasDirectory(kFolder)) << "not moved to the default folder";
  EXPECT_EQ(Text(kHkeyLocalMachine, kEntry, L"DisplayVersion"), L"1.1");
  EXPECT_EQ(Text(kHkeyLocalMachine, kEntry, L"InstallLocation"), L"D:\\Apps\\Sketch");
  UninstallLog log;
  std::string problem;
  ASSERT_TRUE(ReadUninstallLog(*host.FileBytes(L"D:\\Apps\\Sketch\\Uninstall.log"), &log, &problem)) << problem;
  EXPECT_EQ(ToUtf8(log.version), "1.1");
  for (const UninstallRecord& r : log.records) EXPECT_EQ(r.path.find(L"brush"), std::wstring::npos);
  // Nothing temporary is left beside the files.
  for (const std::wstring& p : host.FilePaths()) EXPECT_EQ(p.find(L"~z"), std::wstring::npos) << ToUtf8(p);
}

TEST_F(RunUpgradeTest, AnUpgradeThatFailsLeavesTheOldVersionWhole) {
  InstallRelease(Release{L"1.0", true});
  Build(Release{L"1.1", false});
  auto installed = Snapshot(host);
  host.failShellLinks = true;
  EXPECT_EQ(Install(), kZorFailedRolledBack) << ui.Text();
  EXPECT_EQ(Lines(Differences(installed, Snapshot(host))), "") << ui.Text();
}

TEST_F(RunUpgradeTest, TheSameVersionRepairsAndUninstallStillRestoresTheMachine) {
  Build(Release{});
  auto clean = Snapshot(host);
  ASSERT_EQ(Install(), kZorDone) << ui.Text();
  host.DeleteFile(In(L"sketch.exe"));  // broken by the user
  host.SetRegValue(kHkeyLocalMachine, L"Software\\Acme\\Sketch", L"Path", kRegSz, Utf16Z(L"wrong"));

  ASSERT_EQ(Install(), kZorDone) << ui.Text();
  EXPECT_TRUE(ui.Said(L"repairing Sketch 1.0")) << ui.Text();
  EXPECT_EQ(host.FileBytes(In(L"sketch.exe")), Content(L"sketch.exe", Release{}));
  EXPECT_EQ(Text(kHkeyLocalMachine, L"Software\\Acme\\Sketch", L"Path"), kFolder);
  // The repair replaced the product's own files and values: the log still
  // knows them as made by the product, and the value it replaced keeps
  // the machine's data from before the product.
  for (const UninstallRecord& r : Log().records) {
    EXPECT_NE(r.kind, UninstallRecord::Kind::kReplacedFile) << ToUtf8(r.path);
    if (r.kind == UninstallRecord::Kind::kReplacedValue) {
      EXPECT_EQ(r.name, L"Mode");
      EXPECT_EQ(r.data, Utf16Z(L"plain"));
    }
  }

  ASSERT_EQ(Uninstall(), kZorDone) << ui.Text();
  // What is left: the running uninstaller and the folders that hold it,
  // which the program removes as it ends.
  EXPECT_EQ(Lines(Differences(clean, Snapshot(host))),
            "+ c:\\program files\\acme\\\n"
            "+ c:\\program files\\acme\\sketch\\\n"
            "+ c:\\program files\\acme\\sketch\\uninstall.exe\n")
      << ui.Text();
}

TEST_F(RunUpgradeTest, AnOlderVersionIsRefusedUnlessAllowed) {
  InstallRelease(Release{L"1.1", false});
  Build(Release{L"1.0", true});
  auto installed = Snapshot(host);
  EXPECT_EQ(Install(), kZorCouldNotStart) << ui.Text();
  EXPECT_EQ(Lines(Differences(installed, Snapshot(host))), "");
  ASSERT_EQ(ui.messages.size(), 1u);
  EXPECT_NE(ui.messages[0].find(L"A newer version of Sketch (1.1) is installed"), std::wstring::npos) << ui.Text();
  EXPECT_NE(ui.messages[0].find(L"/ALLOWDOWNGRADE"), std::wstring::npos);

  ZorSwitches allow = Silent();
  allow.allowDowngrade = true;
  EXPECT_EQ(Install(allow), kZorDone) << ui.Text();
  EXPECT_TRUE(ui.Said(L"downgrading Sketch 1.0")) << ui.Text();
  EXPECT_EQ(Text(kHkeyLocalMachine, kEntry, L"DisplayVersion"), L"1.0");
  EXPECT_TRUE(host.HasFile(In(L"plugins\\brush.dll")));
  EXPECT_TRUE(Lists(Log(), In(L"plugins\\brush.dll")));
}

TEST_F(RunUpgradeTest, AnUpgradeWithoutTheOldLogInstallsAndSaysWhatStays) {
  InstallRelease(Release{L"1.0", true});
  host.DeleteFile(In(L"Uninstall.log"));
  InstallRelease(Release{L"1.1", false});
  EXPECT_TRUE(ui.Said(L"cannot be read")) << ui.Text();
  EXPECT_TRUE(host.HasFile(In(L"plugins\\brush.dll"))) << "unknown to the new version: left alone";
  EXPECT_EQ(Text(kHkeyLocalMachine, kEntry, L"DisplayVersion"), L"1.1");
}

// The records a new log gets from an upgrade, case by case.
TEST(ZorCarryOver, KeepsWhatTheMachineHadBeforeTheProduct) {
  using K = UninstallRecord::Kind;
  auto file = [](K kind, const wchar_t* path) {
    UninstallRecord r;
    r.kind = kind;
    r.path = path;
    return r;
  };
  auto value = [](K kind, const wchar_t* name, std::vector<uint8_t> data = {}) {
    UninstallRecord r;
    r.kind = kind;
    r.root = kHkeyCurrentUser;
    r.key = L"Software\\Acme";
    r.name = name;
    r.type = data.empty() ? 0u : static_cast<uint32_t>(kRegSz);
    r.data = std::move(data);
    return r;
  };
  std::vector<UninstallRecord> old = {
      file(K::kFolder, L"C:\\A"),
      file(K::kFile, L"C:\\A\\a.exe"),
      file(K::kReplacedFile, L"C:\\A\\shared.dll"),
      value(K::kValue, L"Own"),
      value(K::kReplacedValue, L"Theirs", {'m', 0}),
      value(K::kRemovedValue, L"Gone", {'g', 0}),
      value(K::kValue, L"Dropped"),
  };
  std::vector<UninstallRecord> fresh = {
      file(K::kReplacedFile, L"c:\\a\\A.EXE"),       // the old version's: made by the product
      file(K::kReplacedFile, L"C:\\A\\shared.dll"),  // the machine's before the product
      value(K::kReplacedValue, L"own", {'1', 0}),
      value(K::kReplacedValue, L"Theirs", {'x', 0}),
      value(K::kRemovedValue, L"Dropped", {'d', 0}),  // the product's own value, now removed
      file(K::kFile, L"C:\\A\\new.dll"),
  };
  std::vector<UninstallRecord> out = CarryOver(old, fresh);
  std::vector<UninstallRecord> expected = {
      file(K::kFolder, L"C:\\A"),  // carried, first: undone last
      value(K::kRemovedValue, L"Gone", {'g', 0}),
      file(K::kFile, L"c:\\a\\A.EXE"),
      file(K::kReplacedFile, L"C:\\A\\shared.dll"),
      value(K::kValue, L"own"),
      value(K::kReplacedValue, L"Theirs", {'m', 0}),
      file(K::kFile, L"C:\\A\\new.dll"),
  };
  ASSERT_EQ(out.size(), expected.size());
  for (size_t i = 0; i < out.size(); ++i) EXPECT_TRUE(out[i] == expected[i]) << i;
}

}  // namespace
}  // namespace zor::test
