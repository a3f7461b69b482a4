#include "tools/zorpack/engine_checks.h"

#include <algorithm>
#include <memory>
#include <set>
#include <tuple>

#include "common/near_miss.h"
#include "common/wstr.h"
#include "engine/pe_header.h"
#include "lumaglimpse/logic/install_actions.h"
#include "lumaglimpse/logic/language_table.h"
#include "model/file_list.h"
#include "model/install_project.h"
#include "model/prelang.h"
#include "model/selectors.h"
#include "model/bitmap_table.h"
#include "model/string_table.h"
#include "platform/system.h"
#include "renderer/version_probe.h"
#include "tools/printable.h"
#include "tools/zorpack/commands.h"
#include "zorsetup/plan/language.h"
#include "zorsetup/plan/language_names.h"
#include "zorsetup/plan/placeholders.h"
#include "zorsetup/plan/plan.h"
#include "zorsetup/plan/wizard_texts.h"

namespace zorpack {

namespace {

// The internal names the engines' version resources give.
constexpr wchar_t kLumaglimpseInternalName[] = L"LumaglimpseSetup";
constexpr wchar_t kGenericInternalName[] = L"ZorSetup";

// Engines are a few megabytes; anything far larger is no engine of ours.
constexpr int64_t kMaxEngineBytes = 256 << 20;
// The DOS header, the PE header and the section table of any program a
// linker writes fit in this.
constexpr int64_t kPeHeadRead = 4096;

std::string Quoted(const std::wstring& text) { return "\"" + zor::Printable(text) + "\""; }

std::string Indexed(const char* list, size_t index) { return std::string(list) + "[" + std::to_string(index) + "]"; }

// ---- the generic engine --------------------------------------------------

// The language ids a plan is made for: each the project declares, or the
// default when it declares none.
std::vector<int> PlannedLanguages(CInstallProject& project) {
  std::vector<int> ids;
  for (const CPreLang* language : project.GetProjectInfo()->GetLanguages())
    if (language->GetLangId() > 0) ids.push_back(language->GetLangId());
  if (ids.empty()) ids.push_back(0x0409);
  return ids;
}

// "project.languages declares English (1033), French (1036)", for messages.
std::string DeclaredLanguages(CInstallProject& project) {
  std::string names;
  for (const CPreLang* language : project.GetProjectInfo()->GetLanguages())
    names += (names.empty() ? "" : ", ") + zor::ToUtf8(zor::LanguageGroupName(language->GetName())) + " (" +
             std::to_string(language->GetLangId()) + ")";
  return names.empty() ? "project.languages declares none" : "project.languages declares " + names;
}

// A group named for a language of the built-in table that the project does
// not declare would install on every machine, whatever language is chosen:
// almost certainly not what its name says. So would a group whose name is a
// slip of a language's ("Germna") or the language's own name ("Francais").
void CheckLanguageGroups(CInstallProject& project, std::vector<std::string>* errors) {
  const std::unique_ptr<CPreLangTable> table = GetPreLangTable();
  // Each name a language goes by, with the group name that means it: the
  // project's own name for a language it declares, else the table's.
  std::vector<std::string> names;
  std::vector<std::wstring> meant;
  const auto addNames = [&](const CPreLang& language, const std::wstring& groupName) {
    names.push_back(zor::ToUtf8(zor::LanguageGroupName(language.GetName())));
    meant.push_back(groupName);
    if (std::optional<std::wstring> own = zor::OwnLanguageName(language.GetLangId())) {
      names.push_back(zor::ToUtf8(*own));
      meant.push_back(groupName);
    }
  };
  for (const CPreLang* language : project.GetProjectInfo()->GetLanguages())
    addNames(*language, zor::LanguageGroupName(language->GetName()));
  for (const CPreLang* language : table->GetList()) addNames(*language, zor::LanguageGroupName(language->GetName()));

  const std::string declaredSay = DeclaredLanguages(project);
  size_t index = 0;
  for (const CExtractFileList* group : project.GetFileGroups()) {
    const std::wstring& name = group->GetName();
    bool declared = false;
    for (const CPreLang* language : project.GetProjectInfo()->GetLanguages())
      declared = declared || zor::IsGroupNamedFor(name, *language);
    bool languageName = false;
    for (const CPreLang* language : table->GetList()) languageName = languageName || zor::IsGroupNamedFor(name, *language);
    const std::string where = Indexed("fileGroups", index++) + " " + Quoted(name);
    if (declared) continue;
    if (languageName) {
      errors->push_back(where +
                        " is named for a language the project does not declare, so it would install whatever the "
                        "language; " + declaredSay);
    } else if (std::optional<size_t> near = zor::NearMiss(zor::ToUtf8(name), names)) {
      errors->push_back(where + " is named for no language, so it would install whatever the language; did you mean " +
                        Quoted(meant[*near]) + "? (" + declaredSay + ")");
    }
  }
}

// A string or bitmap table that no language of the project picks is never
// shown: a table of a language the project does not declare, or a second
// table of one language (the first is taken).
void CheckTablesRead(CInstallProject& project, std::vector<std::string>* errors) {
  const auto& languages = project.GetProjectInfo()->GetLanguages();
  std::set<const void*> read;
  for (int id : PlannedLanguages(project)) read.insert(zor::StringTableFor(project.GetStringTables(), id));
  if (languages.GetCount() == 0) read.insert(zor::BitmapTableFor(project.GetBitmapTables(), 0, std::wstring()));
  for (const CPreLang* language : languages)
    read.insert(zor::BitmapTableFor(project.GetBitmapTables(), language->GetLangId(), language->GetName()));
  const std::string declaredSay = DeclaredLanguages(project);
  size_t index = 0;
  for (const CStringTable* table : project.GetStringTables()) {
    if (!read.count(table))
      errors->push_back(Indexed("stringTables", index) + " " + Quoted(table->GetName()) + " (language " +
                        std::to_string(table->GetLanguage()) +
                        ") is read for no language of the project, so no page shows its texts: " + declaredSay +
                        ", and each language reads the first table of its own or its primary language");
    ++index;
  }
  index = 0;
  for (const CBitmapTable* table : project.GetBitmapTables()) {
    if (!read.count(table))
      errors->push_back(Indexed("bitmapTables", index) + " " + Quoted(table->GetName()) +
                        " is drawn for no language of the project: a language takes the first table named for it "
                        "(\"German\", \"German Bitmap\", \"1031 ...\"), else the first table; " + declaredSay);
    ++index;
  }
}

// A placeholder the wizard does not know makes it show that text in
// English: a mistake of the text ("[ProduktName]"), which only the run's log
// would otherwise say.
void CheckTextPlaceholders(CInstallProject& project, std::vector<std::string>* errors) {
  zor::Placeholders known;
  for (const std::wstring& keyword : zor::WizardTextKeywords()) known.Set(keyword, std::wstring());
  size_t tableIndex = 0;
  for (const CStringTable* table : project.GetStringTables()) {
    for (const CIDString* entry : table->GetEntries()) {
      const int id = entry ? entry->GetId() : 0;
      // The files a text names are checked with the plan (CheckNamedTexts).
      if (!entry || id == static_cast<int>(zor::WizardText::kLicenseFile) ||
          id == static_cast<int>(zor::WizardText::kInformationFile) ||
          !*zor::BuiltInWizardText(static_cast<zor::WizardText>(id)))
        continue;
      std::string problem;
      if (!known.Expand(entry->GetText(), &problem))
        errors->push_back(Indexed("stringTables", tableIndex) + " text " + std::to_string(id) + ": " + problem +
                          ", so the wizard would show this text in English (docs/zorsetup-wizard.md lists the "
                          "placeholders)");
    }
    ++tableIndex;
  }
}

// The licence and information files a language's string table names must
// be files that language installs: otherwise the wizard leaves the page
// out, which only the run's log would say.
void CheckNamedTexts(CInstallProject& project, const zor::InstallPlan& plan, std::set<std::string>* seen,
                     std::vector<std::string>* errors) {
  const CStringTable* table = zor::StringTableFor(project.GetStringTables(), plan.language.id);
  if (!table) return;
  size_t tableIndex = 0;
  for (const CStringTable* t : project.GetStringTables()) {
    if (t == table) break;
    ++tableIndex;
  }
  const struct {
    zor::WizardText id;
    const char* page;
  } named[] = {{zor::WizardText::kLicenseFile, "licence"}, {zor::WizardText::kInformationFile, "information"}};
  for (const auto& n : named)
    for (const CIDString* entry : table->GetEntries()) {
      if (!entry || entry->GetId() != static_cast<int>(n.id) || entry->GetText().empty()) continue;
      std::wstring path;
      std::string problem;
      if (zor::FileNamedByText(plan, entry->GetText(), &path, &problem)) continue;
      const std::string where = Indexed("stringTables", tableIndex) + " text " + std::to_string(entry->GetId());
      const std::string line = path.empty()
                                   ? where + ": " + problem
                                   : where + " names " + zor::ToUtf8(path) + ", which no file group installs for " +
                                         zor::ToUtf8(zor::LanguageGroupName(plan.language.name)) + ": the " + n.page +
                                         " page would be left out";
      if (seen->insert(line).second) errors->push_back(line);
    }
}

// A string-table entry no page or step reads (a mistyped number, a number
// of another engine's) would never be shown, and nothing else would say so.
void CheckTextNumbers(CInstallProject& project, std::vector<std::string>* warnings) {
  std::set<int> read;
  for (const zor::WizardTextEntry& entry : zor::WizardTextTable()) read.insert(static_cast<int>(entry.id));
  for (const COSSelect* os : project.SystemSelectors())
    if (os->GetRequirement().messageId != 0) read.insert(os->GetRequirement().messageId);
  size_t tableIndex = 0;
  for (const CStringTable* table : project.GetStringTables()) {
    std::set<int> named;
    for (const CIDString* entry : table->GetEntries())
      if (entry && !read.count(entry->GetId()) && named.insert(entry->GetId()).second)
        warnings->push_back(Indexed("stringTables", tableIndex) + " text " + std::to_string(entry->GetId()) +
                            " is read by no page or step of this engine (docs/zorsetup-wizard.md lists the numbers "
                            "it reads)");
    ++tableIndex;
  }
}

// A language other than English whose table lacks a text the wizard shows
// would show that text in English, unannounced; English has the built-in
// words. The files a text names (1390, 1490) are no words.
void CheckTextsTranslated(CInstallProject& project, std::vector<std::string>* warnings) {
  constexpr int kEnglish = 0x09;
  for (const CPreLang* language : project.GetProjectInfo()->GetLanguages()) {
    if (language->GetLangId() <= 0 || PrimaryLangId(language->GetLangId()) == kEnglish) continue;
    const std::string named = zor::ToUtf8(zor::LanguageGroupName(language->GetName())) + " (" +
                              std::to_string(language->GetLangId()) + ")";
    const CStringTable* table = zor::StringTableFor(project.GetStringTables(), language->GetLangId());
    if (!table) {
      warnings->push_back("project.languages: " + named +
                          " has no string table, so the wizard speaks English in it (docs/zorsetup-wizard.md lists "
                          "the texts to give)");
      continue;
    }
    std::set<int> given;
    for (const CIDString* entry : table->GetEntries())
      if (entry) given.insert(entry->GetId());
    std::vector<int> lacking;
    size_t shown = 0;
    for (const zor::WizardTextEntry& text : zor::WizardTextTable()) {
      if (text.id == zor::WizardText::kLicenseFile || text.id == zor::WizardText::kInformationFile) continue;
      ++shown;
      if (!given.count(static_cast<int>(text.id))) lacking.push_back(static_cast<int>(text.id));
    }
    if (lacking.empty()) continue;
    size_t tableIndex = 0;
    for (const CStringTable* t : project.GetStringTables()) {
      if (t == table) break;
      ++tableIndex;
    }
    std::string numbers;
    for (size_t i = 0; i < lacking.size() && i < 8; ++i) numbers += (i ? ", " : "") + std::to_string(lacking[i]);
    if (lacking.size() > 8) numbers += " ...";
    warnings->push_back(Indexed("stringTables", tableIndex) + " " + Quoted(table->GetName()) + " lacks " +
                        std::to_string(lacking.size()) + " of the " + std::to_string(shown) +
                        " texts the wizard shows (" + numbers + "), so it shows them in English to " + named);
  }
}

void CheckForGeneric(CInstallProject& project, bool engine64, EngineFindings* findings) {
  std::set<std::string> seen;
  size_t files = 0;
  for (int language : PlannedLanguages(project)) {
    zor::PlanOptions options;
    options.language = language;
    options.engine64 = engine64;
    const zor::PlanResult plan = PlanAsOnWindows(project, options, static_cast<uint16_t>(language));
    files += plan.plan.files.size();
    CheckNamedTexts(project, plan.plan, &seen, &findings->errors);
    for (const zor::PlanProblem& problem : plan.problems) {
      std::string line = (problem.where.empty() ? std::string() : problem.where + ": ") + problem.message;
      if (seen.insert(line).second) findings->errors.push_back(line);
    }
  }
  CheckLanguageGroups(project, &findings->errors);
  CheckTablesRead(project, &findings->errors);
  CheckTextPlaceholders(project, &findings->errors);
  CheckTextNumbers(project, &findings->warnings);
  CheckTextsTranslated(project, &findings->warnings);
  // Without an id the engine knows the product by company and name alone,
  // as before ids: another vendor's product of that name would pass for it.
  const CInstallProductInfo& product = *project.GetProductInfo();
  if (product.GetProductId().empty())
    findings->warnings.push_back(
        "product.id is not set: the setup knows the product only by its company and name (\"" +
        zor::ToUtf8(zor::UninstallEntryName(product.GetCompany(), product.GetProductName())) +
        "\"), so another product of that name could be taken for it; give \"product\" an \"id\" of its own (a GUID "
        "in braces, as `zorpack new` writes, or a reverse-domain name such as com.example.product) and keep it for "
        "every version");
  if (files == 0 && findings->errors.empty())
    findings->errors.push_back(
        "no file would be installed: give a file group with files below a node marked \"destination\" or a "
        "system folder");
}

// ---- the Lumaglimpse setup -----------------------------------------------

const std::string kAsLumaglimpse = "this engine installs as the Lumaglimpse product: ";

std::vector<std::wstring> LumaglimpseGroups() {
  std::vector<std::wstring> groups{L"Common"};
  for (int row = 0; row < zor::kLanguageCount; ++row) groups.push_back(zor::GetLanguageRow(row)->component);
  return groups;
}

template <class T>
void TablesNotCarriedOut(const char* list, const CTypedPtrList<T>& tables, std::vector<std::string>* warnings) {
  for (size_t i = 0; i < tables.GetCount(); ++i)
    warnings->push_back(kAsLumaglimpse + Indexed(list, i) + " is not carried out");
}

void CheckForLumaglimpse(CInstallProject& project, EngineFindings* findings) {
  // What the description says of the product matters only where it differs
  // from what this setup installs as: a description of Lumaglimpse itself
  // draws no warning.
  CInstallProductInfo* product = project.GetProductInfo();
  const std::wstring itsFolder = std::wstring(L"[ProgramFile]\\") + zor::kProductSubKey;
  const std::tuple<const char*, const std::wstring*, std::wstring> fields[] = {
      {"product.name", &product->GetProductName(), zor::kProductName},
      {"product.company", &product->GetCompany(), zor::kProductCompany},
      {"product.defaultInstallFolder", &product->GetDefaultInstallFolder(), itsFolder},
  };
  std::string differ;
  for (const auto& [key, value, its] : fields)
    if (!value->empty() && *value != its) differ += (differ.empty() ? "" : ", ") + std::string(key);
  if (!differ.empty())
    findings->warnings.push_back(kAsLumaglimpse + differ + " not used: it installs as \"" +
                                 zor::ToUtf8(zor::kProductName) + "\" of " + zor::ToUtf8(zor::kProductCompany) +
                                 " in " + zor::ToUtf8(itsFolder));
  std::string unspoken;
  for (const CPreLang* language : project.GetProjectInfo()->GetLanguages())
    if (language->GetLangId() <= 0 || language->GetLangId() > 0xFFFF ||
        !zor::FindLanguageRow(static_cast<uint16_t>(language->GetLangId())))
      unspoken += (unspoken.empty() ? "" : ", ") + std::to_string(language->GetLangId());
  if (!unspoken.empty())
    findings->warnings.push_back(kAsLumaglimpse + "project.languages " + unspoken +
                                 " not spoken: it chooses among its own 22 languages");
  TablesNotCarriedOut("steps", project.GetSteps(), &findings->warnings);
  TablesNotCarriedOut("components", project.GetComponents(), &findings->warnings);
  TablesNotCarriedOut("stringTables", project.GetStringTables(), &findings->warnings);
  TablesNotCarriedOut("bitmapTables", project.GetBitmapTables(), &findings->warnings);
  TablesNotCarriedOut("registryTables", project.GetRegistryTables(), &findings->warnings);
  TablesNotCarriedOut("shortcutTables", project.GetShortCutTables(), &findings->warnings);

  const std::vector<std::wstring> groups = LumaglimpseGroups();
  std::wstring readList;
  for (const std::wstring& group : groups) readList += (readList.empty() ? L"" : L", ") + group;
  size_t index = 0;
  for (const CExtractFileList* group : project.GetFileGroups()) {
    bool read = false;
    for (const std::wstring& name : groups) read = read || group->GetName() == name;
    if (!read)
      findings->warnings.push_back(Indexed("fileGroups", index) + " " + Quoted(group->GetName()) +
                                   " is never installed: the groups this engine reads are " + zor::ToUtf8(readList));
    ++index;
  }
}

}  // namespace

EngineKind IdentifyEngine(const std::wstring& path, bool* is64) {
  if (is64) *is64 = false;
  std::unique_ptr<zor::File> file =
      zor::Sys().files().OpenFile(path, zor::FileAccess::kRead, zor::kShareRead, zor::FileCreate::kOpenExisting);
  const int64_t size = file ? file->Size() : -1;
  if (size <= 0) return EngineKind::kOther;
  // Only the program's own sections are read: a package behind it may be
  // gigabytes, and its version resource lies in front of the payload.
  std::string head(static_cast<size_t>(std::min<int64_t>(size, kPeHeadRead)), '\0');
  if (file->Read(head.data(), head.size()) != static_cast<int64_t>(head.size())) return EngineKind::kOther;
  const int64_t end = zor::PeSectionsEnd(reinterpret_cast<const uint8_t*>(head.data()), head.size());
  if (is64) *is64 = zor::PeIs64Bit(reinterpret_cast<const uint8_t*>(head.data()), head.size());
  if (end <= 0 || end > size || end > kMaxEngineBytes) return EngineKind::kOther;
  std::string bytes = std::move(head);
  if (end > static_cast<int64_t>(bytes.size())) {
    const size_t had = bytes.size();
    bytes.resize(static_cast<size_t>(end));
    if (file->Read(bytes.data() + had, bytes.size() - had) != static_cast<int64_t>(bytes.size() - had))
      return EngineKind::kOther;
  }
  bytes.resize(static_cast<size_t>(end));
  const std::optional<std::wstring> name = zor::ReadVersionString(bytes, L"InternalName");
  if (name == kLumaglimpseInternalName) return EngineKind::kLumaglimpse;
  if (name == kGenericInternalName) return EngineKind::kGeneric;
  return EngineKind::kOther;
}

EngineFindings CheckForEngine(CInstallProject& project, EngineKind kind, bool engine64) {
  EngineFindings findings;
  if (kind == EngineKind::kGeneric) CheckForGeneric(project, engine64, &findings);
  if (kind == EngineKind::kLumaglimpse) CheckForLumaglimpse(project, &findings);
  return findings;
}

}  // namespace zorpack
