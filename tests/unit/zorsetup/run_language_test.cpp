// The product's language: an upgrade or repair speaks the language the
// product was installed in unless /LANG= asks for another, and a /LANG= the
// package does not carry is refused by name.
#include <gtest/gtest.h>

#include "tests/unit/zorsetup/run_fixture.h"
#include "model/component.h"
#include "model/selectors.h"
#include "model/string_table.h"
#include "zorsetup/journal/uninstaller_words.h"

namespace zor::test {
namespace {

class LanguageBench : public RunBench {
 public:
  static ZorSwitches Lang(std::optional<int> id) {
    ZorSwitches s = Silent();
    s.language = id;
    return s;
  }
  int WordsLanguage() {
    UninstallerWords words;
    std::string problem;
    EXPECT_TRUE(ReadUninstallerWords(*host.FileBytes(In(L"Uninstall.lng")), &words, &problem)) << problem;
    return words.language;
  }
};

class RunLanguageTest : public ::testing::Test, public LanguageBench {};

// Installed in German on an English system; then upgraded or repaired.
TEST(RunLanguage, UpgradeAndRepairKeepTheInstalledLanguageUnlessAsked) {
  struct Case {
    const char* what;
    const wchar_t* secondVersion;
    std::optional<int> secondLanguage;
    int spoken;
  };
  const Case cases[] = {
      {"upgrade, no /LANG=", L"1.1", std::nullopt, 0x0407},
      {"repair, no /LANG=", L"1.0", std::nullopt, 0x0407},
      {"upgrade, /LANG= English", L"1.1", 0x0409, 0x0409},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LanguageBench bench;
    bench.host.langId = 0x0409;
    bench.Build(Release{});
    ASSERT_EQ(bench.Install(LanguageBench::Lang(0x0407)), kZorDone) << bench.ui.Text();
    ASSERT_TRUE(bench.host.HasFile(bench.In(L"de.dll")));
    bench.Build(Release{c.secondVersion});
    ASSERT_EQ(bench.Install(LanguageBench::Lang(c.secondLanguage)), kZorDone) << bench.ui.Text();
    EXPECT_EQ(bench.host.HasFile(bench.In(L"de.dll")), c.spoken == 0x0407);
    EXPECT_EQ(bench.host.HasFile(bench.In(L"en.dll")), c.spoken == 0x0409);
    EXPECT_EQ(bench.WordsLanguage(), c.spoken);
    EXPECT_EQ(bench.Text(kHkeyLocalMachine, RunBench::kEntry, L"DisplayVersion"), c.secondVersion);
  }
}

// An installation by an engine that kept no words beside its log: the
// upgrade cannot know the language and speaks the system's, saying why.
TEST_F(RunLanguageTest, WithoutTheInstalledWordsTheSystemsLanguageIsUsed) {
  host.langId = 0x0409;
  Build(Release{});
  ASSERT_EQ(Install(Lang(0x0407)), kZorDone) << ui.Text();
  host.DeleteFile(In(L"Uninstall.lng"));
  Build(Release{L"1.1"});
  ASSERT_EQ(Install(), kZorDone) << ui.Text();
  EXPECT_TRUE(host.HasFile(In(L"en.dll")));
  EXPECT_TRUE(ui.Said(L"the installed product's language is not known")) << ui.Text();
}

TEST_F(RunLanguageTest, ALanguageThePackageLacksIsRefusedByName) {
  Build(Release{});
  auto before = Snapshot(host);
  EXPECT_EQ(Install(Lang(9999)), kZorCouldNotStart) << ui.Text();
  EXPECT_EQ(Lines(Differences(before, Snapshot(host))), "");
  ASSERT_EQ(ui.messages.size(), 1u) << ui.Text();
  EXPECT_EQ(ui.messages[0],
            L"/LANG=9999 is not a language of this setup; it has 1031 (German (Standard)), "
            L"1033 (English (United States)).");
  // The same language of another region is the package's language.
  EXPECT_EQ(Install(Lang(0x0807)), kZorDone) << ui.Text();
  EXPECT_TRUE(host.HasFile(In(L"de.dll")));
}

// A system the product refuses stops the run before any change, with the
// message of the run's language (its string table's entry) naming the
// running system where the message leaves it a place.
TEST_F(RunLanguageTest, AnUnmetSystemRequirementSpeaksTheRunsLanguage) {
  zor::OsVersion windows10;
  windows10.major = 10;
  windows10.build = 19045;
  host.versionEx = windows10;
  host.nativeArchitecture = CpuArchitecture::kX64;
  std::unique_ptr<CInstallProject> project = Project(Release{});
  auto* os = new COSSelect;
  os->SetMessageText(L"Sketch needs Windows 11; this is %s.");
  SystemRequirement requirement;
  requirement.ranges.push_back({FindRelease("Windows 11")->first, kHighestSystem, SystemEdition::kWorkstation});
  requirement.messageId = 2110;
  os->SetRequirement(requirement);
  auto* component = new CInstallCompent;
  component->AddStep(os);
  project->AddComponent(component);
  auto* german = new CStringTable;
  german->SetLanguage(0x0407);
  german->AddString(new CIDString(2110, 1, L"Sketch braucht Windows 11; dies ist %s."));
  project->AddStringTable(german);
  Build(*project);
  const auto before = Snapshot(host);
  struct Case {
    std::optional<int> language;
    const wchar_t* message;
  };
  const Case cases[] = {
      {0x0407, L"Sketch braucht Windows 11; dies ist Windows 10 (10.0.19045, workstation, x64)."},
      {0x0409, L"Sketch needs Windows 11; this is Windows 10 (10.0.19045, workstation, x64)."},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Install(Lang(c.language)), kZorCouldNotStart) << ui.Text();
    EXPECT_EQ(Lines(Differences(before, Snapshot(host))), "");
    ASSERT_EQ(ui.messages.size(), 1u) << ui.Text();
    EXPECT_EQ(ui.messages[0], c.message);
  }
  // On Windows 11 it installs.
  zor::OsVersion windows11 = windows10;
  windows11.build = 22631;
  host.versionEx = windows11;
  EXPECT_EQ(Install(), kZorDone) << ui.Text();
}

}  // namespace
}  // namespace zor::test
