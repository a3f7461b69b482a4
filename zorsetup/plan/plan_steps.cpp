// The flow: the project's steps, then the steps of its first enabled
// component, each enabled one in order, with the selectors among them told
// apart by what they test.
#include "common/wstr.h"
#include "engine/paths.h"
#include "model/component.h"
#include "model/condition.h"
#include "model/install_project.h"
#include "model/selectors.h"
#include "model/stream_object.h"
#include "model/string_table.h"
#include "zorsetup/plan/plan_parts.h"
#include "zorsetup/plan/system_folders.h"

namespace zor {

namespace {

// Plain stream objects are told apart by their step type; the marker
// classes by their class.
StepKind KindOf(CStreamObject* step) {
  if (DynamicDowncast<CAdminSelect>(step)) return StepKind::kAdminSelector;
  if (DynamicDowncast<COSSelect>(step)) return StepKind::kOsSelector;
  if (DynamicDowncast<CLangSelect>(step)) return StepKind::kLanguageSelector;
  if (DynamicDowncast<CAutoSelect>(step)) return StepKind::kAutoSelector;
  if (DynamicDowncast<CSplashDlgObject>(step)) return StepKind::kSplash;
  if (DynamicDowncast<CIntroDLgObject>(step)) return StepKind::kIntroduction;
  if (DynamicDowncast<CDirSelectDlgObject>(step)) return StepKind::kFolder;
  if (DynamicDowncast<CExtractDlgObject>(step)) return StepKind::kProgress;
  if (DynamicDowncast<CFinishDlgObject>(step))
    return step->GetType() == 10 ? StepKind::kFinishRestart : StepKind::kFinish;
  if (DynamicDowncast<CDllObject>(step)) return StepKind::kLibrary;
  if (DynamicDowncast<CExeObject>(step)) return StepKind::kProgram;
  switch (step->GetType()) {
    case 2: return StepKind::kInformation;
    case 4: return StepKind::kLicense;
    case 5: return StepKind::kRegistrationLong;
    case 6: return StepKind::kRegistrationShort;
    default: return StepKind::kOther;
  }
}

// The file a program or library step acts on, resolved, and why it may be
// run. An elevated setup runs it with the administrator's rights, so it
// must be a file no one else could have put there: one this package
// installs (the run places it itself and checks it before it runs it), or
// one in the system folder, which only administrators may change. A path
// with "." or ".." components lies inside no folder and is refused too.
void PlanCommand(PlanContext& c, const StepCommand& command, PlannedStep* planned) {
  const bool program = planned->kind == StepKind::kProgram;
  const std::string& where = planned->where;
  planned->command = command;
  if (command.file.empty()) {
    c.Problem(where + ".file", program ? "the program step names no program to run (\"file\")"
                                       : "the library step names no library to register (\"file\")");
    return;
  }
  std::optional<std::wstring> file = c.Expand(command.file, where + ".file");
  std::optional<std::wstring> arguments = c.Expand(command.arguments, where + ".arguments");
  if (!file || !arguments) return;
  planned->command.file = *file;
  planned->command.arguments = *arguments;
  if (program) planned->commandLine = ProgramCommandLine(*file, *arguments);
  if (!IsFullPath(*file)) {
    c.Problem(where + ".file", "\"" + ToUtf8(*file) +
                                   "\" is not a full path; name the file by where it is installed "
                                   "(\"[InstallFolder]\\...\")");
    return;
  }
  const std::wstring key = NameKey(*file);
  for (const PlannedFile& placed : c.plan().files)
    if (NameKey(placed.target) == key) return;
  const std::wstring system = ResolveSystemFolder(SystemFolderIdOf(L"[SystemFolder]"), c.options.engine64);
  if (program && !system.empty() && IsWithinFolder(system, *file) && NameKey(system) != key) return;
  c.Problem(where + ".file", "\"" + ToUtf8(*file) + "\" is no file this package installs" +
                                 std::string(program ? " nor one in the system folder" : "") +
                                 ": setup runs with administrator rights and must not " + (program ? "run" : "load") +
                                 " a file someone else could have put there");
}

PlannedStep PlanStep(PlanContext& c, CStreamObject* step, const std::string& where) {
  PlannedStep planned;
  planned.where = where;
  planned.name = step->GetName();
  planned.type = step->GetType();
  planned.kind = KindOf(step);
  planned.step = step;
  if (auto* admin = DynamicDowncast<CAdminSelect>(step)) {
    planned.adminCheck = admin->GetCheckEnabled() != 0;
    planned.message = admin->GetMessageText();
    planned.caption = admin->GetCaption();
  } else if (auto* os = DynamicDowncast<COSSelect>(step)) {
    planned.osCodes = os->GetCodes();
    planned.requirement = os->GetRequirement();
    planned.message = os->GetMessageText();
    const int32_t id = planned.requirement.messageId;
    if (id != 0)
      if (const CStringTable* table = StringTableFor(c.project.GetStringTables(), c.result.plan.language.id))
        for (const CIDString* entry : table->GetEntries())
          if (entry->GetId() == id) {
            planned.message = entry->GetText();
            break;
          }
    planned.caption = os->GetCaption();
  } else if (auto* lang = DynamicDowncast<CLangSelect>(step)) {
    planned.languageIds = lang->GetLangs();
  } else if (auto* automatic = DynamicDowncast<CAutoSelect>(step)) {
    for (const CInstallCondition* condition : automatic->GetTable().GetConditions())
      planned.conditions.push_back(
          {condition->GetText(), condition->GetOsCode(), condition->GetLanguage().GetLangId()});
  }
  if (const StepCommand* command = CommandOf(step)) PlanCommand(c, *command, &planned);
  return planned;
}

void AddSteps(PlanContext& c, const CTypedPtrList<CStreamObject>& steps, const std::string& where) {
  int index = 0;
  for (CStreamObject* step : steps) {
    std::string here = where + "[" + std::to_string(index++) + "]";
    if (step && step->GetEnabled()) c.plan().steps.push_back(PlanStep(c, step, here));
  }
}

}  // namespace

std::wstring ProgramCommandLine(const std::wstring& file, const std::wstring& arguments) {
  return L"\"" + file + L"\"" + (arguments.empty() ? std::wstring() : L" " + arguments);
}

bool RunsSomething(StepKind kind) { return kind == StepKind::kProgram || kind == StepKind::kLibrary; }

bool IsSelector(StepKind kind) {
  return kind == StepKind::kAdminSelector || kind == StepKind::kOsSelector || kind == StepKind::kLanguageSelector ||
         kind == StepKind::kAutoSelector;
}

const char* StepKindName(StepKind kind) {
  switch (kind) {
    case StepKind::kSplash: return "splash";
    case StepKind::kIntroduction: return "introduction";
    case StepKind::kInformation: return "information";
    case StepKind::kLicense: return "license";
    case StepKind::kRegistrationLong: return "registrationLong";
    case StepKind::kRegistrationShort: return "registrationShort";
    case StepKind::kFolder: return "folder";
    case StepKind::kProgress: return "progress";
    case StepKind::kFinish: return "finish";
    case StepKind::kFinishRestart: return "finishRestart";
    case StepKind::kLibrary: return "library";
    case StepKind::kProgram: return "program";
    case StepKind::kAdminSelector: return "administratorSelector";
    case StepKind::kOsSelector: return "systemSelector";
    case StepKind::kLanguageSelector: return "languageSelector";
    case StepKind::kAutoSelector: return "automaticSelector";
    case StepKind::kOther: break;
  }
  return "other";
}

void PlanSteps(PlanContext& c) {
  AddSteps(c, c.project.GetSteps(), "steps");
  int index = 0;
  for (CInstallCompent* component : c.project.GetComponents()) {
    std::string where = "components[" + std::to_string(index++) + "]";
    if (!component->GetEnabled()) continue;
    AddSteps(c, component->GetSteps(), where + ".steps");
    break;
  }
}

}  // namespace zor
