// The installation plan: everything the generic engine will do on this
// machine, computed from the project in its package before anything is
// changed. The engine carries out exactly this plan, the package tool
// prints it, and the rules that make a project unusable here (an unknown
// placeholder, a registry key without a root ...) are problems named by
// where they stand in the project, so the tool can give them as build
// errors.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "model/step_command.h"
#include "model/system_requirement.h"
#include "zorsetup/plan/language.h"

class CInstallProject;
class CStreamObject;
class CZipFileIndexObject;

namespace zor {

struct PlanOptions {
  std::optional<std::wstring> folder;  // /D=: the install folder as given
  std::optional<int> language;         // /LANG=: a language identifier
  bool engine64 = sizeof(void*) == 8;  // the bitness of the engine that installs
  // [UserName] and [Organisation]: what the wizard's registration page was
  // given; empty in a silent run, which asks no one.
  std::wstring userName, organisation;
};

// Something in the project this machine cannot install as it stands.
// `where` is its place in the project, in the package tool's key paths
// ("registryTables[0].values[2]", "product.defaultInstallFolder").
struct PlanProblem {
  std::string where;
  std::string message;
};

struct PlannedGroup {
  std::wstring name;
  bool installs = false;
  // The languages of the project it is named for; empty: always installs.
  std::vector<std::wstring> languages;
};

struct PlannedFile {
  std::wstring group;
  std::wstring target;                        // full path
  std::wstring packedPath;                    // its place in the group's tree, for people
  const CZipFileIndexObject* item = nullptr;  // in the project the plan was made from
};

struct PlannedFolder {
  std::wstring path;
  std::wstring origin;  // "install folder", the group, or "shortcuts"
};

struct PlannedRegistryValue {
  std::string where;
  uint32_t root = 0;
  std::wstring key;  // below the root
  std::wstring name;
  uint32_t type = 0;
  std::vector<uint8_t> data;  // placeholders resolved
  bool remove = false;
};

// Where Windows keeps the environment variables of the machine (below
// HKLM) and of the user (below HKCU); programs started afterwards read them
// there.
constexpr wchar_t kMachineEnvironmentKey[] = L"SYSTEM\\CurrentControlSet\\Control\\Session Manager\\Environment";
constexpr wchar_t kUserEnvironmentKey[] = L"Environment";

// One environment variable the product changes: an entry it adds to a
// ';'-list (PATH), which it alone takes out again, or a plain variable it
// sets, which gets its earlier value back at uninstall.
struct PlannedEnvironment {
  std::string where;  // "environment[0]"
  uint32_t root = 0;  // kHkeyLocalMachine or kHkeyCurrentUser
  std::wstring key;   // kMachineEnvironmentKey or kUserEnvironmentKey
  std::wstring name;
  std::wstring value;  // placeholders resolved
  bool add = false;    // an entry of the list, else the whole value
  bool front = false;  // an entry: at the front of the list, else at its end
};

struct PlannedShortcut {
  std::string where;
  std::wstring link;  // the .lnk file
  std::wstring target;
  std::wstring arguments;
  std::wstring workingFolder;
  std::wstring iconPath;  // empty: the target's own icon
  int iconIndex = 0;
};

enum class StepKind {
  kSplash,
  kIntroduction,
  kInformation,
  kLicense,
  kRegistrationLong,
  kRegistrationShort,
  kFolder,
  kProgress,
  kFinish,
  kFinishRestart,
  kLibrary,
  kProgram,
  kAdminSelector,
  kOsSelector,
  kLanguageSelector,
  kAutoSelector,
  kOther,
};
bool IsSelector(StepKind kind);
// A program or library step.
bool RunsSomething(StepKind kind);
// The command line a program step starts its program with: the program's
// quoted full path (what it reads as its own name), then the arguments.
std::wstring ProgramCommandLine(const std::wstring& file, const std::wstring& arguments);
const char* StepKindName(StepKind kind);

struct PlannedCondition {
  std::wstring text;
  uint32_t osCode = 0;
  int languageId = -1;
};

struct PlannedStep {
  std::string where;
  std::wstring name;
  StepKind kind = StepKind::kOther;
  int type = 0;
  // Selectors: what they test and what they say when the test fails.
  bool adminCheck = false;
  std::vector<uint32_t> osCodes;
  std::vector<uint32_t> languageIds;
  std::vector<PlannedCondition> conditions;
  SystemRequirement requirement;  // an operating-system selector's releases and architectures
  // In the run's language: an operating-system selector's requirement may
  // name an entry of that language's string table for it.
  std::wstring message;
  std::wstring caption;
  // Program and library steps: what they act on, with the file and the
  // arguments resolved on this machine; a program's whole command line as
  // it is started (its quoted full path, then the arguments).
  StepCommand command;
  std::wstring commandLine;
  // In the project the plan was made from: a selector's own test is run
  // on it, so the engine judges the machine as the project's records do.
  const CStreamObject* step = nullptr;
};

// The name of the engine's own copy in the install folder, which uninstalls.
constexpr wchar_t kUninstallerName[] = L"Uninstall.exe";

// The name of a product's entry in the list of installed programs, the
// last part of its key: "<company> <product>", or the product's name alone.
// Its state folder is named for it too, so its uninstaller finds that from
// the uninstall log's product line.
std::wstring UninstallEntryName(const std::wstring& company, const std::wstring& product);

struct UninstallEntry {
  uint32_t root = 0;
  std::wstring key;          // below the root
  std::wstring uninstaller;  // the engine's copy in the install folder
  // DisplayName ... DisplayIcon, in the order they are written; values the
  // product does not have (no web site) are left out.
  std::vector<PlannedRegistryValue> values;
};

// A text (REG_SZ) and a number (REG_DWORD) of the entry, as the plan and
// the engine's own additions at the end of a run write them.
PlannedRegistryValue EntryText(const UninstallEntry& entry, const wchar_t* name, const std::wstring& text);
PlannedRegistryValue EntryDword(const UninstallEntry& entry, const wchar_t* name, uint32_t value);

// The uninstall entry's key below HKLM of the product `product` of
// `company` (which may be empty).
std::wstring UninstallEntryKey(const std::wstring& company, const std::wstring& product);

// The uninstall entry's value that keeps the product's id (product_id.h),
// written only for a product that has one.
constexpr wchar_t kProductIdValueName[] = L"ZorProductId";

struct InstallPlan {
  std::wstring productName, productVersion, company, webSite, telephone;
  std::wstring helpLink, updateLink;  // the description's, for the uninstall entry; may be empty
  std::wstring productId;  // empty: the product has none, and is known by company and name
  bool engine64 = false;
  bool registryView64 = false;
  LanguageChoice language;
  std::wstring installFolder;  // absolute, without a trailing separator
  std::vector<PlannedGroup> groups;
  std::vector<PlannedFolder> folders;  // top down: each after the folder it lies in
  std::vector<PlannedFile> files;
  std::vector<PlannedRegistryValue> registry;
  std::vector<PlannedEnvironment> environment;
  std::vector<PlannedShortcut> shortcuts;
  std::vector<PlannedStep> steps;
  UninstallEntry uninstall;
};

struct PlanResult {
  InstallPlan plan;
  std::vector<PlanProblem> problems;  // empty: the plan can be carried out
  bool ok() const { return problems.empty(); }
};

// Reads the machine through the current host (its special folders, its
// language, whether Windows is 64-bit).
PlanResult ComputeInstallPlan(const CInstallProject& project, const PlanOptions& options);

}  // namespace zor
