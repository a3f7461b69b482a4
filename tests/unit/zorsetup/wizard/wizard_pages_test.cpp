// The pages a session shows: the flow's dialog steps in order, the
// language page, selectors where they stand, and maintenance when the
// product is installed.
#include <functional>

#include "tests/unit/zorsetup/wizard/wizard_fixture.h"

namespace zor::test {
namespace {

using P = WizardPage;
using MakeStep = std::function<CStreamObject*()>;

const char* Name(WizardPage page) {
  switch (page) {
    case P::kLanguage:
      return "language";
    case P::kSplash:
      return "splash";
    case P::kIntroduction:
      return "introduction";
    case P::kInformation:
      return "information";
    case P::kLicense:
      return "license";
    case P::kRegistrationLong:
      return "registrationLong";
    case P::kRegistrationShort:
      return "registrationShort";
    case P::kFolder:
      return "folder";
    case P::kProgress:
      return "progress";
    case P::kFinish:
      return "finish";
    case P::kFinishRestart:
      return "finishRestart";
    case P::kMaintenance:
      return "maintenance";
  }
  return "?";
}

std::string Names(const std::vector<WizardPage>& pages) {
  std::string out;
  for (WizardPage p : pages) out += std::string(out.empty() ? "" : " ") + Name(p);
  return out;
}

const MakeStep kSplashStep = [] { return Step<CSplashDlgObject>(1); };
const MakeStep kIntroStep = [] { return Step<CIntroDLgObject>(3); };
const MakeStep kInfoStep = [] { return Step(2); };
const MakeStep kLicenseStep = [] { return Step(4); };
const MakeStep kRegLongStep = [] { return Step(5); };
const MakeStep kRegShortStep = [] { return Step(6); };
const MakeStep kFolderStep = [] { return Step<CDirSelectDlgObject>(7); };
const MakeStep kFolderOffStep = [] { return Step<CDirSelectDlgObject>(7, false); };
const MakeStep kProgressStep = [] { return Step<CExtractDlgObject>(8); };
const MakeStep kFinishStep = [] { return Step<CFinishDlgObject>(9); };
const MakeStep kFinishRestartStep = [] { return Step<CFinishDlgObject>(10); };
// A program step is no page; it runs a program of the system folder, as
// a program step must name one to run.
const MakeStep kProgramStep = [] {
  CStreamObject* step = Step<CExeObject>(0);
  StepCommand command;
  command.file = L"[SystemFolder]\\cmd.exe";
  *CommandOf(step) = command;
  return step;
};
const MakeStep kAdminPassesStep = [] { return AdminSelector(true, L"Administrators only."); };
const MakeStep kAdminRefusesStep = [] { return AdminSelector(false, L"Administrators only."); };
const MakeStep kLanguageSelectorStep = [] { return LanguageSelector({0x0407, 0x0409}); };

struct FlowCase {
  const char* what;
  bool twoLanguages;
  std::vector<MakeStep> steps;
  std::string pages;
  const wchar_t* refusal = nullptr;
};

class WizardPagesTest : public ::testing::Test, public WizardBench {};

TEST_F(WizardPagesTest, PagesFollowTheFlow) {
  const std::vector<FlowCase> cases = {
      {"one language: each dialog step is a page, in order",
       false,
       {kSplashStep, kIntroStep, kRegLongStep, kRegShortStep, kFolderStep, kProgressStep, kFinishStep},
       "splash introduction registrationLong registrationShort folder progress finish"},
      {"disabled steps and steps that are no dialog are left out",
       false,
       {kProgramStep, kIntroStep, kFolderOffStep, kProgressStep, kFinishStep},
       "introduction progress finish"},
      {"two languages: the language page comes first",
       true,
       {kIntroStep, kFolderStep, kProgressStep, kFinishStep},
       "language introduction folder progress finish"},
      {"a language selector puts the language page where it stands",
       true,
       {kIntroStep, kLanguageSelectorStep, kFolderStep, kProgressStep, kFinishStep},
       "introduction language folder progress finish"},
      {"a selector that passes shows nothing",
       false,
       {kAdminPassesStep, kIntroStep, kProgressStep, kFinishStep},
       "introduction progress finish"},
      {"a selector that refuses ends the flow where it stands",
       false,
       {kIntroStep, kAdminRefusesStep, kFolderStep, kProgressStep, kFinishStep},
       "introduction",
       L"Administrators only."},
      {"a refusing selector before any page leaves none but the language page",
       true,
       {kAdminRefusesStep, kIntroStep, kProgressStep, kFinishStep},
       "language",
       L"Administrators only."},
      {"a flow without progress and finish gets both at its end",
       false,
       {kIntroStep, kFolderStep},
       "introduction folder progress finish"},
      {"a finish step before any progress step: the run comes first",
       false,
       {kIntroStep, kFinishStep, kFolderStep},
       "introduction progress finish folder"},
      {"the finish with restart is the one finish page until a run needs a restart",
       false,
       {kIntroStep, kProgressStep, kFinishRestartStep, kFinishStep},
       "introduction progress finish"},
      {"a second progress step is no second run",
       false,
       {kProgressStep, kIntroStep, kProgressStep, kFinishStep},
       "progress introduction finish"},
      {"information and licence without a text of the language are left out",
       false,
       {kIntroStep, kInfoStep, kLicenseStep, kProgressStep, kFinishStep},
       "introduction progress finish"},
  };
  for (const FlowCase& c : cases) {
    SCOPED_TRACE(c.what);
    std::unique_ptr<CInstallProject> project = Project(Release());
    if (!c.twoLanguages) project->GetProjectInfo()->RemoveLanguage(L"German (Standard) ");
    CInstallCompent* component = Component({});
    for (const MakeStep& make : c.steps) component->AddStep(make());
    project->AddComponent(component);
    Build(*project);
    WizardSession session;
    Open(session, {}, kPackage);
    EXPECT_EQ(Names(session.Pages()), c.pages);
    std::optional<std::wstring> refusal = session.Refusal();
    EXPECT_EQ(refusal.has_value(), c.refusal != nullptr);
    if (c.refusal && refusal) {
      EXPECT_EQ(*refusal, c.refusal);
    }
  }
}

TEST_F(WizardPagesTest, ARefusingSelectorInstallsNothing) {
  std::unique_ptr<CInstallProject> project = Project(Release());
  project->AddComponent(Component({kIntroStep(), kAdminRefusesStep(), kProgressStep(), kFinishStep()}));
  Build(*project);
  WizardSession session;
  Open(session, {}, kPackage);
  auto before = Snapshot(host);
  RecordingUi run;
  EXPECT_EQ(session.Run(run), kZorCouldNotStart);
  EXPECT_EQ(Lines(Differences(before, Snapshot(host))), "");
  EXPECT_TRUE(run.Said(L"Administrators only.")) << run.Text();
}

TEST_F(WizardPagesTest, TheLanguageSelectorOffersItsOwnLanguages) {
  std::unique_ptr<CInstallProject> project = Project(Release());
  project->GetProjectInfo()->AddLanguage(CPreLang(L"French (Standard)", 0x040C));
  project->AddComponent(Component({LanguageSelector({0x040C, 0x0407}), kIntroStep(), kProgressStep(), kFinishStep()}));
  Build(*project);
  WizardSession session;
  Open(session, {}, kPackage);
  std::vector<int> ids;
  std::vector<std::wstring> shown;
  for (const WizardLanguage& l : session.Languages()) {
    ids.push_back(l.id);
    shown.push_back(l.shown);
  }
  // In the project's order, each by its own name; English is not offered,
  // so the system's English makes the first offered language the choice.
  EXPECT_EQ(ids, (std::vector<int>{0x0407, 0x040C}));
  EXPECT_EQ(shown, (std::vector<std::wstring>{L"Deutsch", L"Français"}));
  EXPECT_EQ(session.Language(), 0x0407);
  session.ChooseLanguage(0x0409);
  EXPECT_EQ(session.Language(), 0x0407) << "a language the selector does not offer is not taken";
  session.ChooseLanguage(0x040C);
  EXPECT_EQ(session.Language(), 0x040C);
}

struct InstalledCase {
  const wchar_t* packageVersion;
  bool allowDowngrade;
  std::string pages;
  bool repair, upgrade, downgrade, remove, older;
};

TEST_F(WizardPagesTest, AnInstalledProductGetsTheMaintenancePage) {
  const std::vector<InstalledCase> cases = {
      {L"1.0", false, "language maintenance progress finish", true, false, false, true, false},
      {L"1.1", false, "language maintenance progress finish", false, true, false, true, false},
      {L"0.9", false, "language maintenance", false, false, false, false, true},
      {L"0.9", true, "language maintenance progress finish", false, false, true, true, true},
  };
  Build(Release{L"1.0"});
  ASSERT_EQ(Install(), kZorDone) << ui.Text();
  for (const InstalledCase& c : cases) {
    SCOPED_TRACE(ToUtf8(c.packageVersion) + (c.allowDowngrade ? " /ALLOWDOWNGRADE" : ""));
    std::unique_ptr<CInstallProject> project = Project(Release{c.packageVersion});
    project->AddComponent(Component({kIntroStep(), kFolderStep(), kProgressStep(), kFinishStep()}));
    Build(*project, L"C:\\Downloads\\Other.exe");
    ZorSwitches switches;
    switches.allowDowngrade = c.allowDowngrade;
    WizardSession session;
    Open(session, switches, L"C:\\Downloads\\Other.exe");
    EXPECT_EQ(Names(session.Pages()), c.pages);
    std::optional<MaintenanceChoice> choice = session.Maintenance();
    ASSERT_TRUE(choice);
    EXPECT_EQ(choice->installedVersion, L"1.0");
    EXPECT_EQ(choice->packageVersion, c.packageVersion);
    EXPECT_EQ(choice->canRepair, c.repair);
    EXPECT_EQ(choice->canUpgrade, c.upgrade);
    EXPECT_EQ(choice->canDowngrade, c.downgrade);
    EXPECT_EQ(choice->canRemove, c.remove);
    EXPECT_EQ(choice->olderPackage, c.older);
    EXPECT_EQ(session.Folder().folder, RunBench::kFolder) << "maintenance keeps the installed folder";
  }
}

TEST_F(WizardPagesTest, NothingInstalledMeansNoMaintenance) {
  BuildNotely();
  WizardSession session;
  Open(session);
  EXPECT_FALSE(session.Maintenance());
  EXPECT_EQ(Names(session.Pages()),
            "language splash introduction information license registrationLong folder progress finish");
}

}  // namespace
}  // namespace zor::test
