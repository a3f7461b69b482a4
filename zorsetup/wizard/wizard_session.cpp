#include "zorsetup/wizard/wizard_session.h"

#include <map>

#include "common/wstr.h"
#include "engine/paths.h"
#include "model/install_project.h"
#include "platform/system.h"
#include "zorsetup/plan/language_names.h"
#include "zorsetup/run/requirements.h"
#include "zorsetup/run/upgrade.h"
#include "zorsetup/wizard/wizard_state.h"

namespace zor {

namespace {

// A person looks for their language by its own name ("Français", not the
// project's "French (Standard)"); two languages of one own name (English of
// two countries) are shown by the project's names, which tell them apart.
void ListLanguagesByOwnName(std::vector<WizardLanguage>* languages) {
  std::map<std::wstring, int> uses;
  for (const WizardLanguage& l : *languages)
    if (std::optional<std::wstring> own = OwnLanguageName(l.id)) ++uses[*own];
  for (WizardLanguage& l : *languages)
    if (std::optional<std::wstring> own = OwnLanguageName(l.id); own && uses[*own] == 1) l.shown = *own;
    else
      l.shown = l.name;
}

}  // namespace

WizardSession::WizardSession() : s_(std::make_unique<State>()) {}
WizardSession::~WizardSession() = default;

void WizardSession::SetLog(std::function<void(const std::wstring&)> log) { s_->log = std::move(log); }

void WizardSession::State::MakePlan() {
  PlanOptions options;
  options.language = language;
  options.folder = folderChoice ? folderChoice : request.switches.folder;
  options.userName = userName;
  options.organisation = organisation;
  PlanResult result = ComputeInstallPlan(package.Project(), options);
  unusableFolder.reset();
  bool onlyTheFolder = !result.ok();
  for (const PlanProblem& p : result.problems) onlyTheFolder = onlyTheFolder && p.where == "/D=";
  if (onlyTheFolder) {
    // Not a reason to stop the wizard: its folder page says why and lets
    // the user give another. Everything else is planned as for the default.
    unusableFolder = options.folder;
    options.folder.reset();
    result = ComputeInstallPlan(package.Project(), options);
  }
  // The product is found by its entry, which no choice of the pages moves;
  // an installed one keeps its folder, as the run keeps it.
  if (result.ok()) installed = FindInstalled(result.plan);
  if (installed && NameKey(installed->folder) != NameKey(result.plan.installFolder)) {
    options.folder = installed->folder;
    result = ComputeInstallPlan(package.Project(), options);
  }
  plan = std::move(result.plan);
  problems = std::move(result.problems);
}

bool WizardSession::Open(const ZorRunRequest& request, std::wstring* problem) {
  State& s = *s_;
  s.request = request;
  s.Log(L"package " + Sys().paths().ShownPath(request.packagePath));
  if (!s.package.Open(request.packagePath, problem)) {
    s.Log(*problem);
    return false;
  }
  // The run reads the package the pages read, through the same handle.
  s.request.package = &s.package;
  CInstallProject& project = s.package.Project();
  const CTypedPtrList<CPreLang>& all = project.GetProjectInfo()->GetLanguages();
  // A language selector of the flow offers its own languages, as far as
  // the project has them.
  std::vector<uint32_t> offered;
  if (std::optional<std::wstring> refused =
          RequestedLanguageRefusal(project.GetProjectInfo()->GetLanguages(), request.switches.language)) {
    *problem = *refused;
    s.Log(*refused);
    return false;
  }
  PlanOptions first;
  first.language = request.switches.language;
  PlanResult initial = ComputeInstallPlan(project, first);
  // An installed product opens its maintenance in the language it speaks,
  // unless /LANG= asks for another.
  std::optional<InstalledProduct> installed = initial.ok() ? FindInstalled(initial.plan) : std::nullopt;
  if (installed && !request.switches.language) {
    std::wstring why;
    if (std::optional<int> spoken = InstalledLanguage(*installed, &why)) {
      first.language = spoken;
      initial = ComputeInstallPlan(project, first);
      s.Log(L"the installed product speaks language " + ToWString(*spoken) + L": the wizard opens in it");
    } else {
      s.Log(L"the installed product's language is not known (" + why + L"): the system's is used");
    }
  }
  for (const PlannedStep& step : initial.plan.steps)
    if (step.kind == StepKind::kLanguageSelector && !step.languageIds.empty()) {
      offered = step.languageIds;
      break;
    }
  for (const CPreLang* l : all) {
    if (!l) continue;
    bool inSelector = offered.empty();
    for (uint32_t id : offered) inSelector = inSelector || static_cast<int>(id) == l->GetLangId();
    if (inSelector) s.languages.push_back({l->GetLangId(), l->GetName(), l->GetName()});
  }
  if (s.languages.empty())
    for (const CPreLang* l : all)
      if (l) s.languages.push_back({l->GetLangId(), l->GetName(), l->GetName()});
  ListLanguagesByOwnName(&s.languages);
  s.language = initial.plan.language.id;
  bool offeredChoice = false;
  for (const WizardLanguage& l : s.languages) offeredChoice = offeredChoice || l.id == s.language;
  if (!offeredChoice && !s.languages.empty()) s.language = s.languages.front().id;
  s.MakePlan();
  if (!s.problems.empty()) {
    *problem = L"This package cannot be installed on this computer:";
    for (const PlanProblem& p : s.problems) {
      s.Log(L"problem: " + FromUtf8(p.where) + L": " + FromUtf8(p.message));
      *problem += L"\n" + FromUtf8(p.where) + L": " + FromUtf8(p.message);
    }
    return false;
  }
  s.open = true;
  return true;
}

const std::vector<WizardLanguage>& WizardSession::Languages() const { return s_->languages; }
int WizardSession::Language() const { return s_->language; }

void WizardSession::ChooseLanguage(int id) {
  for (const WizardLanguage& l : s_->languages)
    if (l.id == id) {
      s_->language = id;
      s_->MakePlan();
      return;
    }
  s_->Log(L"language " + ToWString(id) + L" is not one this setup offers; kept " + ToWString(s_->language));
}

namespace {

std::optional<WizardPage> PageOf(StepKind kind) {
  switch (kind) {
    case StepKind::kSplash:
      return WizardPage::kSplash;
    case StepKind::kIntroduction:
      return WizardPage::kIntroduction;
    case StepKind::kInformation:
      return WizardPage::kInformation;
    case StepKind::kLicense:
      return WizardPage::kLicense;
    case StepKind::kRegistrationLong:
      return WizardPage::kRegistrationLong;
    case StepKind::kRegistrationShort:
      return WizardPage::kRegistrationShort;
    case StepKind::kFolder:
      return WizardPage::kFolder;
    case StepKind::kProgress:
      return WizardPage::kProgress;
    case StepKind::kFinish:
    case StepKind::kFinishRestart:
      return WizardPage::kFinish;
    default:
      return std::nullopt;
  }
}

bool Has(const std::vector<WizardPage>& pages, WizardPage page) {
  for (WizardPage p : pages)
    if (p == page) return true;
  return false;
}

}  // namespace

std::vector<WizardPage> WizardSession::Pages() const {
  const State& s = *s_;
  std::vector<WizardPage> pages;
  if (!s.open) return pages;
  const bool chooseLanguage = s.languages.size() > 1;
  bool selectorStands = false;
  for (const PlannedStep& step : s.plan.steps) selectorStands |= step.kind == StepKind::kLanguageSelector;
  if (chooseLanguage && (!selectorStands || s.installed)) pages.push_back(WizardPage::kLanguage);
  const WizardPage finish = RestartNeeded() ? WizardPage::kFinishRestart : WizardPage::kFinish;
  if (s.installed) {
    pages.push_back(WizardPage::kMaintenance);
    // An older package only says so and closes.
    std::optional<MaintenanceChoice> choice = Maintenance();
    if (choice && choice->olderPackage && !choice->canDowngrade) return pages;
    pages.push_back(WizardPage::kProgress);
    pages.push_back(finish);
    return pages;
  }
  for (const PlannedStep& step : s.plan.steps) {
    if (step.kind == StepKind::kLanguageSelector) {
      if (chooseLanguage && !Has(pages, WizardPage::kLanguage)) pages.push_back(WizardPage::kLanguage);
      continue;
    }
    // A refusing selector ends the flow where it stands.
    if (SelectorRefusal(step)) return pages;
    std::optional<WizardPage> page = PageOf(step.kind);
    if (!page) continue;
    if (*page == WizardPage::kInformation && InformationText().empty()) continue;
    if (*page == WizardPage::kLicense && LicenseText().empty()) continue;
    // One progress page and one finish page: the run happens once.
    if (*page == WizardPage::kProgress && Has(pages, WizardPage::kProgress)) continue;
    if (*page == WizardPage::kFinish) {
      if (Has(pages, finish)) continue;
      if (!Has(pages, WizardPage::kProgress)) pages.push_back(WizardPage::kProgress);
      *page = finish;
    }
    pages.push_back(*page);
  }
  if (!Has(pages, WizardPage::kProgress)) pages.push_back(WizardPage::kProgress);
  if (!Has(pages, finish)) pages.push_back(finish);
  return pages;
}

std::optional<std::wstring> WizardSession::Refusal() const {
  if (!s_->open || s_->installed) return std::nullopt;
  for (const PlannedStep& step : s_->plan.steps)
    if (std::optional<std::wstring> refusal = SelectorRefusal(step)) return refusal;
  return std::nullopt;
}

std::wstring WizardSession::Title() const { return Text(WizardText::kTitle); }

std::wstring WizardSession::ProductKey() const { return s_->plan.uninstall.key; }

void WizardSession::SetRegistration(const std::wstring& userName, const std::wstring& organisation) {
  s_->userName = userName;
  s_->organisation = organisation;
  s_->MakePlan();
}

std::optional<MaintenanceChoice> WizardSession::Maintenance() const {
  const State& s = *s_;
  if (!s.open || !s.installed) return std::nullopt;
  MaintenanceChoice choice;
  choice.installedVersion = s.installed->version;
  choice.packageVersion = s.plan.productVersion;
  choice.installedFolder = s.installed->folder;
  switch (DecideKind(s.installed, s.plan.productVersion)) {
    case InstallKind::kRepair:
      choice.canRepair = true;
      break;
    case InstallKind::kUpgrade:
      choice.canUpgrade = true;
      break;
    case InstallKind::kDowngrade:
      choice.olderPackage = true;
      choice.canDowngrade = s.request.switches.allowDowngrade;
      // Offers only Close: removing a newer product is its own uninstaller's business.
      choice.canRemove = s.request.switches.allowDowngrade;
      break;
    case InstallKind::kFresh:
      break;
  }
  return choice;
}

}  // namespace zor
