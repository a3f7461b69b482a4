// zorpack plan: what the package's engine will do with it, computed on this
// machine by the engine's own code: the generic engine's plan, or the
// Lumaglimpse setup's fixed steps. System folders are those of a default
// 64-bit Windows, or where --folder maps them, so the plan reads the same
// wherever the tool runs.
#include <map>
#include <memory>

#include "common/wstr.h"
#include "engine/extract.h"
#include "engine/pe_header.h"
#include "lumaglimpse/logic/fixed_steps.h"
#include "tools/plan_print.h"
#include "tools/zorpack/commands.h"
#include "tools/zorpack/engine_checks.h"
#include "platform/system.h"
#include "tools/zorpack/lumaglimpse_plan.h"
#include "tools/zorpack/mapped_folders.h"
#include "tools/zorpack/package_streams.h"
#include "tools/zorpack/picture_plan.h"
#include "zorsetup/plan/system_folders.h"

namespace zorpack {

namespace {

// A default 64-bit Windows (7 and later) for a user named "User".
const std::map<int, std::wstring>& DefaultFolders() {
  static const std::map<int, std::wstring> folders = {
      {3, L""},  // the control panel is no folder of files
      {6, L"C:\\Users\\User\\Favorites"},
      {7, L"C:\\Users\\User\\AppData\\Roaming\\Microsoft\\Windows\\Start Menu\\Programs\\Startup"},
      {9, L"C:\\Users\\User\\AppData\\Roaming\\Microsoft\\Windows\\SendTo"},
      {11, L"C:\\Users\\User\\AppData\\Roaming\\Microsoft\\Windows\\Start Menu"},
      {20, L"C:\\Windows\\Fonts"},
      {21, L"C:\\Users\\User\\AppData\\Roaming\\Microsoft\\Windows\\Templates"},
      {22, L"C:\\ProgramData\\Microsoft\\Windows\\Start Menu"},
      {23, L"C:\\ProgramData\\Microsoft\\Windows\\Start Menu\\Programs"},
      {24, L"C:\\ProgramData\\Microsoft\\Windows\\Start Menu\\Programs\\Startup"},
      {25, L"C:\\Users\\Public\\Desktop"},
      {26, L"C:\\Users\\User\\AppData\\Roaming"},
      {28, L"C:\\Users\\User\\AppData\\Local"},
      {31, L"C:\\Users\\User\\Favorites"},
      {33, L"C:\\Users\\User\\AppData\\Roaming\\Microsoft\\Windows\\Cookies"},
      {34, L"C:\\Users\\User\\AppData\\Local\\Microsoft\\Windows\\History"},
      {35, L"C:\\ProgramData"},
      {36, L"C:\\Windows"},
      {37, L"C:\\Windows\\system32"},
      {38, L"C:\\Program Files"},
      {39, L"C:\\Users\\User\\Pictures"},
      {41, L"C:\\Windows\\SysWOW64"},
      {42, L"C:\\Program Files (x86)"},
      {43, L"C:\\Program Files\\Common Files"},
      {44, L"C:\\Program Files (x86)\\Common Files"},
      {45, L"C:\\ProgramData\\Microsoft\\Windows\\Templates"},
      {46, L"C:\\Users\\Public\\Documents"},
      {54, L"C:\\Users\\Public\\Pictures"},
  };
  return folders;
}

// The facts of a 64-bit Windows whose language is `language`; the rest of
// what the system says about itself is the running system's.
class PlanFacts : public zor::SystemFacts {
 public:
  PlanFacts(zor::SystemFacts& inner, uint16_t language) : inner_(inner), language_(language) {}
  bool Is64BitWindows() override { return true; }
  uint16_t SystemDefaultLangId() override { return language_; }
  bool GetVersionInfo(bool extended, zor::OsVersion* out) override { return inner_.GetVersionInfo(extended, out); }
  std::wstring AnsiToWide(std::string_view text) override { return inner_.AnsiToWide(text); }

 private:
  zor::SystemFacts& inner_;
  uint16_t language_;
};

// "38=D:\PF" or "[ProgramFilesFolder]=D:\PF".
bool AddMapping(const std::string& text, std::map<int, std::wstring>* folders, std::ostream& err) {
  size_t equals = text.find('=');
  std::wstring name = zor::FromUtf8(text.substr(0, equals == std::string::npos ? 0 : equals));
  int id = -1;
  if (!name.empty() && name[0] == L'[') {
    id = zor::SystemFolderIdOf(name);
  } else if (!name.empty() && name.size() < 7 && name.find_first_not_of(L"0123456789") == std::wstring::npos) {
    id = std::stoi(zor::ToUtf8(name));
  }
  if (equals == std::string::npos || id < 0 || equals + 1 == text.size()) {
    err << "zorpack: --folder " << text
        << ": expected ID=PATH, with a folder number (38) or keyword ([ProgramFilesFolder]) and a path\n";
    return false;
  }
  (*folders)[id] = zor::FromUtf8(text.substr(equals + 1));
  return true;
}

// Whether the program at `path` is a 64-bit one, by its header.
bool Is64BitProgram(const std::wstring& path) {
  std::unique_ptr<zor::File> file =
      zor::Sys().files().OpenFile(path, zor::FileAccess::kRead, zor::kShareRead, zor::FileCreate::kOpenExisting);
  std::string head(4096, '\0');
  const int64_t got = file ? file->Read(head.data(), head.size()) : 0;
  const auto* bytes = reinterpret_cast<const uint8_t*>(head.data());
  const int64_t pe = got > 0 ? zor::PeHeaderOffset(bytes, static_cast<size_t>(got)) : -1;
  zor::PeSigningFields fields;
  return pe >= 0 && pe + static_cast<int64_t>(zor::kPeHeadBytes) <= got &&
         zor::FindPeSigningFields(bytes + pe, zor::kPeHeadBytes, pe, &fields) && fields.pe32Plus;
}

// The Lumaglimpse setup's steps for the package in `extract`, with the
// folders its build sees: a 32-bit one is given the 32-bit Program Files.
int PlanLumaglimpse(const PlanCommandOptions& options, zor::CMyExtract& extract,
                    const std::map<int, std::wstring>& mapped, std::ostream& out) {
  const int bits = Is64BitProgram(zor::FromUtf8(options.package)) ? 64 : 32;
  std::map<int, std::wstring> folders = DefaultFolders();
  for (const auto& [id, path] : mapped) folders[id] = path;
  if (bits == 32 && !mapped.count(38)) folders[38] = folders.at(42);
  MappedFolders knownFolders(folders);
  zor::ScopedSystem foldersScope(&knownFolders);
  const zor::FixedSteps steps =
      zor::LumaglimpseFixedSteps(extract, extract.GetProject()->GetProductInfo()->GetVersion(),
                                 static_cast<uint16_t>(options.language.value_or(0x0409)));
  if (options.json)
    out << LumaglimpsePlanJson(steps, bits).dump(2) << "\n";
  else
    out << LumaglimpsePlanText(steps, bits);
  return kExitOk;
}

}  // namespace

zor::PlanResult PlanAsOnWindows(const CInstallProject& project, const zor::PlanOptions& options, uint16_t language,
                                const std::map<int, std::wstring>& mapped) {
  std::map<int, std::wstring> folders = DefaultFolders();
  // A 32-bit engine asks for its own Program Files, common files and
  // system folder; a mapping of the plain one stands for it too unless it
  // is mapped itself.
  for (auto [plain, x86] : {std::pair{38, 42}, std::pair{43, 44}, std::pair{37, 41}})
    if (mapped.count(plain) && !mapped.count(x86)) folders[x86] = mapped.at(plain);
  for (const auto& [id, path] : mapped) folders[id] = path;
  MappedFolders knownFolders(folders);
  PlanFacts facts(zor::Sys().facts(), language);
  zor::ScopedSystem foldersScope(&knownFolders);
  zor::ScopedSystem factsScope(&facts);
  return zor::ComputeInstallPlan(project, options);
}

int PlanPackage(const PlanCommandOptions& options, std::ostream& out, std::ostream& err) {
  std::map<int, std::wstring> mapped;
  for (const std::string& mapping : options.folders)
    if (!AddMapping(mapping, &mapped, err)) return kExitUsage;
  if (options.language && (*options.language <= 0 || *options.language > 0xFFFF)) {
    err << "zorpack: --lang " << *options.language << ": expected a Windows language id from 1 to 65535 (1033)\n";
    return kExitUsage;
  }

  zor::CMyExtract extract;
  int32_t result = extract.Open(zor::FromUtf8(options.package));
  if (result != zor::kResultOk) {
    err << "zorpack: " << options.package << " " << OpenFailure(result, extract.GetTrailer()) << "\n";
    return kExitBadInput;
  }
  bool engine64 = false;
  if (IdentifyEngine(zor::FromUtf8(options.package), &engine64) == EngineKind::kLumaglimpse)
    return PlanLumaglimpse(options, extract, mapped, out);
  zor::PlanOptions planOptions;
  // The engine the package carries decides its folders and registry view,
  // as it will when it installs.
  planOptions.engine64 = options.engine64.value_or(engine64);
  planOptions.language = options.language;
  zor::PlanResult plan = PlanAsOnWindows(*extract.GetProject(), planOptions,
                                         static_cast<uint16_t>(options.language.value_or(0x0409)), mapped);
  // The wizard speaks the plan's language; a project that declares none
  // has no language to name a table for.
  const zor::LanguageChoice& language = plan.plan.language;
  const bool declared = language.match != zor::LanguageChoice::Match::kNone;
  const std::vector<zor::PlannedPicture> pictures =
      PlanWizardPictures(*extract.GetProject(), *extract.GetPackage(), declared ? language.id : 0,
                         declared ? language.name : std::wstring());
  if (options.json)
    out << zor::PlanJson(plan, &pictures).dump(2) << "\n";
  else
    out << zor::PlanText(plan, &pictures);
  // A plan the engine would refuse is a package that cannot be installed.
  return plan.ok() ? kExitOk : kExitBadInput;
}

}  // namespace zorpack
