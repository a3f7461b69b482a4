// The generic engine installs exactly what its plan says, and a failure at
// any kind of step, or a cancel, leaves the machine as it found it.
#include <gtest/gtest.h>

#include "engine/extract.h"
#include "tests/unit/zorsetup/run_fixture.h"
#include "zorsetup/journal/uninstall_log.h"

namespace zor::test {
namespace {

class RunInstallTest : public ::testing::Test, public RunBench {};

TEST_F(RunInstallTest, SilentInstallMakesExactlyWhatThePlanSays) {
  Build(Release{});
  std::unique_ptr<CInstallProject> project = Project(Release{});
  PlanResult planned = ComputeInstallPlan(*project, PlanOptions{});
  ASSERT_TRUE(planned.ok()) << ProblemText(planned);
  const InstallPlan& plan = planned.plan;
  auto before = Snapshot(host);

  ASSERT_EQ(Install(), kZorDone) << ui.Text();
  EXPECT_TRUE(ui.questions.empty()) << "a silent run asks nothing";
  EXPECT_EQ(ui.lastDone, ui.lastTotal);
  EXPECT_GT(ui.lastTotal, 0u);

  // Every file of the plan, with the bytes of its source; nothing of the
  // language not chosen.
  std::vector<std::string> expected;
  for (const PlannedFile& f : plan.files) {
    expected.push_back("+ " + ToUtf8(AsciiLower(f.target)));
    EXPECT_EQ(host.FileBytes(f.target), host.FileBytes(f.item->GetSourcePath())) << ToUtf8(f.target);
  }
  EXPECT_FALSE(host.HasFile(In(L"de.dll")));
  for (const PlannedFolder& f : plan.folders)
    if (!before.count(AsciiLower(f.path) + L"\\")) expected.push_back("+ " + ToUtf8(AsciiLower(f.path)) + "\\");
  expected.push_back("+ c:\\program files\\acme\\");  // above the install folder
  for (const PlannedShortcut& s : plan.shortcuts) {
    expected.push_back("+ " + ToUtf8(AsciiLower(s.link)));
    ASSERT_EQ(host.shellLinks.size(), 1u);
    // Saved beside its place and renamed in, with the plan's texts.
    EXPECT_EQ(host.shellLinks[0].target, s.target);
    EXPECT_EQ(host.shellLinks[0].workingFolder, s.workingFolder);
    EXPECT_FALSE(host.shellLinks[0].arguments) << "an empty text sets nothing";
  }
  expected.push_back("+ " + ToUtf8(AsciiLower(In(L"Uninstall.exe"))));
  expected.push_back("+ " + ToUtf8(AsciiLower(In(L"Uninstall.log"))));

  // Registry: the plan's values and the uninstall entry, nothing else.
  for (const PlannedRegistryValue& v : plan.registry) {
    std::optional<TestHost::RegValue> found = host.GetRegValue(v.root, v.key, v.name);
    EXPECT_EQ(found.has_value(), !v.remove) << ToUtf8(v.name);
    if (found && !v.remove) {
      EXPECT_EQ(found->data, v.data) << ToUtf8(v.name);
    }
  }
  for (const PlannedRegistryValue& v : plan.uninstall.values) {
    std::optional<TestHost::RegValue> found = host.GetRegValue(v.root, v.key, v.name);
    ASSERT_TRUE(found) << ToUtf8(v.name);
    EXPECT_EQ(found->data, v.data) << ToUtf8(v.name);
  }
  std::optional<TestHost::RegValue> size = host.GetRegValue(kHkeyLocalMachine, kEntry, L"EstimatedSize");
  ASSERT_TRUE(size);
  EXPECT_EQ(size->type, kRegDword);
  uint64_t bytes = 0;
  for (const PlannedFile& f : plan.files) bytes += host.FileBytes(f.target)->size();
  EXPECT_EQ(size->data, (std::vector<uint8_t>{static_cast<uint8_t>((bytes + 1023) / 1024), 0, 0, 0}));

  std::vector<std::string> differences = Differences(before, Snapshot(host));
  std::vector<std::string> files;
  for (const std::string& d : differences)
    if (d.find("reg:") == std::string::npos) files.push_back(d);
  std::sort(expected.begin(), expected.end());
  std::sort(files.begin(), files.end());
  EXPECT_EQ(Lines(files), Lines(expected));

  // The uninstaller is the engine without its package.
  EXPECT_EQ(host.FileBytes(In(L"Uninstall.exe")), host.FileBytes(L"C:\\Build\\engine.exe"));
  // The log lists what was made and what was replaced.
  UninstallLog log;
  std::string problem;
  ASSERT_TRUE(ReadUninstallLog(*host.FileBytes(In(L"Uninstall.log")), &log, &problem)) << problem;
  EXPECT_EQ(ToUtf8(log.product), "Sketch");
  EXPECT_EQ(ToUtf8(log.version), "1.0");
  bool replacedMode = false, removedLegacy = false;
  for (const UninstallRecord& r : log.records) {
    if (r.kind == UninstallRecord::Kind::kReplacedValue && r.name == L"Mode")
      replacedMode = r.data == Utf16Z(L"plain");
    if (r.kind == UninstallRecord::Kind::kRemovedValue && r.name == L"Legacy") removedLegacy = true;
  }
  EXPECT_TRUE(replacedMode);
  EXPECT_TRUE(removedLegacy);
  EXPECT_EQ(ui.messages.size(), 1u) << ui.Text();
}

TEST_F(RunInstallTest, InstallsIntoTheFolderGivenWithD) {
  Build(Release{});
  ZorSwitches s = Silent();
  s.folder = L"D:\\Tools\\Acme Sketch";
  host.AddDirectory(L"D:\\Tools");
  ASSERT_EQ(Install(s), kZorDone) << ui.Text();
  EXPECT_TRUE(host.HasFile(L"D:\\Tools\\Acme Sketch\\sketch.exe"));
  EXPECT_TRUE(host.HasFile(L"D:\\Tools\\Acme Sketch\\Uninstall.exe"));
  EXPECT_FALSE(host.HasDirectory(kFolder));
  EXPECT_EQ(Text(kHkeyLocalMachine, kEntry, L"InstallLocation"), L"D:\\Tools\\Acme Sketch");
  EXPECT_EQ(Text(kHkeyLocalMachine, L"Software\\Acme\\Sketch", L"Path"), L"D:\\Tools\\Acme Sketch");
}

TEST_F(RunInstallTest, LanguageSwitchChoosesTheGroup) {
  Build(Release{});
  ZorSwitches s = Silent();
  s.language = 0x0407;
  ASSERT_EQ(Install(s), kZorDone) << ui.Text();
  EXPECT_TRUE(host.HasFile(In(L"de.dll")));
  EXPECT_FALSE(host.HasFile(In(L"en.dll")));
}

}  // namespace
}  // namespace zor::test
