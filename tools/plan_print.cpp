#include "tools/plan_print.h"

#include "common/wstr.h"
#include "tools/printable.h"
#include "tools/project_json_detail.h"
#include "tools/step_command_json.h"
#include "tools/system_requirement_json.h"
#include "zorsetup/plan/registry_key.h"

namespace zor {

namespace {

using project_json::RegistryDataToJson;
using project_json::RegistryTypeToJson;

const char* MatchName(LanguageChoice::Match match) {
  switch (match) {
    case LanguageChoice::Match::kExact: return "exact";
    case LanguageChoice::Match::kPrimary: return "primary";
    case LanguageChoice::Match::kFirst: return "first";
    case LanguageChoice::Match::kNone: break;
  }
  return "none";
}

std::string Hex(uint32_t value) { return "0x" + ToUtf8(ToHex(value, 4)); }

std::string TypeName(uint32_t type) {
  Json name = RegistryTypeToJson(type);
  return name.is_string() ? name.get<std::string>() : name.dump();
}

// The data in its natural form where the type has one, else as hex bytes.
Json DataJson(const PlannedRegistryValue& v) {
  std::optional<Json> natural = v.data.empty() ? std::nullopt : RegistryDataToJson(v.type, v.data);
  if (natural) return *natural;
  Json hex = Json::object();
  hex["hex"] = ToHexBytes(v.data);
  return hex;
}

// JSON escapes only the C0 controls; the C1 ones and the bidirectional
// controls it passes through are escaped as every other text of the plan.
std::string PrintableJson(const Json& value) { return Printable(FromUtf8(value.dump())); }

std::string RegistryPath(uint32_t root, const std::wstring& key, const std::wstring& name) {
  return Printable(RegistryRootName(root) + L"\\" + key) + " " +
         (name.empty() ? "(default)" : "\"" + Printable(name) + "\"");
}

Json RegistryJson(const PlannedRegistryValue& v, bool withPlace) {
  Json out = Json::object();
  if (withPlace) out["where"] = v.where;
  out["action"] = v.remove ? "remove" : "set";
  out["root"] = ToUtf8(RegistryRootName(v.root));
  out["key"] = ToUtf8(v.key);
  out["name"] = ToUtf8(v.name);
  out["type"] = RegistryTypeToJson(v.type);
  if (!v.remove) out["data"] = DataJson(v);
  return out;
}

Json StepJson(const PlannedStep& s) {
  Json out = Json::object();
  out["where"] = s.where;
  out["name"] = ToUtf8(s.name);
  out["kind"] = StepKindName(s.kind);
  out["type"] = s.type;
  if (RunsSomething(s.kind)) {
    // The description's keys, resolved, and the command line as started.
    project_json::StepCommandToJson(s.command, out);
    if (s.kind == StepKind::kProgram) out["commandLine"] = ToUtf8(s.commandLine);
  }
  if (!IsSelector(s.kind)) return out;
  out["selector"] = true;
  switch (s.kind) {
    case StepKind::kAdminSelector: out["checksAdministrator"] = s.adminCheck; break;
    case StepKind::kOsSelector: {
      out["acceptsSystems"] = s.osCodes;
      if (!s.requirement.Empty()) {
        Json requirement = Json::object();
        project_json::RequirementToJson(s.requirement, requirement);
        out["requirement"] = std::move(requirement);
      }
      break;
    }
    case StepKind::kLanguageSelector: out["languages"] = s.languageIds; break;
    case StepKind::kAutoSelector: {
      Json conditions = Json::array();
      for (const PlannedCondition& c : s.conditions)
        conditions.push_back({{"text", ToUtf8(c.text)}, {"system", c.osCode}, {"language", c.languageId}});
      out["conditions"] = std::move(conditions);
      break;
    }
    default: break;
  }
  if (s.kind == StepKind::kAdminSelector || s.kind == StepKind::kOsSelector) {
    out["message"] = ToUtf8(s.message);
    out["caption"] = ToUtf8(s.caption);
  }
  return out;
}

// "Windows 10 to 10.0.22000 (workstation)": a range as the description
// writes its ends.
std::string RangeText(const SystemRange& range) {
  Json ends = Json::object();
  project_json::RequirementToJson({{range}, 0, 0}, ends);
  const Json& r = ends["systems"][0];
  const bool from = r.contains("from"), to = r.contains("to");
  std::string out = from && to ? r["from"].get<std::string>() + " to " + r["to"].get<std::string>()
                    : from     ? r["from"].get<std::string>() + " and later"
                    : to       ? "up to " + r["to"].get<std::string>()
                               : "every version";
  if (range.edition != SystemEdition::kAny) out += " (" + r["edition"].get<std::string>() + ")";
  return out;
}

// What a selector tests, in words.
std::string SelectorText(const PlannedStep& s) {
  std::string out;
  switch (s.kind) {
    case StepKind::kAdminSelector:
      return s.adminCheck ? "needs administrator rights, else says \"" + Printable(s.message) + "\"" : "checks nothing";
    case StepKind::kOsSelector: {
      std::vector<std::string> systems;
      for (uint32_t code : s.osCodes) systems.push_back(Hex(code));
      for (const SystemRange& range : s.requirement.ranges) systems.push_back(RangeText(range));
      const bool anySystem = systems.empty() && s.requirement.architectures != 0;
      out = anySystem ? "accepts every system" : systems.empty() ? "accepts no system" : "accepts systems";
      for (size_t i = 0; i < systems.size(); ++i) out += (i ? ", " : " ") + systems[i];
      if (s.requirement.architectures != 0) out += " on " + ArchitectureNames(s.requirement.architectures);
      return out + ", else says \"" + Printable(s.message) + "\"";
    }
    case StepKind::kLanguageSelector:
      out = "offers languages";
      for (uint32_t id : s.languageIds) out += " " + std::to_string(id);
      return out;
    case StepKind::kAutoSelector:
      out = "goes on when one of " + std::to_string(s.conditions.size()) + " conditions fits:";
      for (const PlannedCondition& c : s.conditions)
        out += " \"" + Printable(c.text) + "\" (system " + Hex(c.osCode) + ", language " +
               std::to_string(c.languageId) + ")";
      return out;
    default: return out;
  }
}

// What a program or library step does, in words, resolved.
std::string CommandText(const PlannedStep& s) {
  if (s.kind == StepKind::kLibrary) return "registers " + Printable(s.command.file);
  const StepCommand& c = s.command;
  std::string out = std::string("runs ") + Printable(s.commandLine) + " at " +
                    (c.when == StepTime::kBoth ? "install and uninstall"
                     : c.RunsAtUninstall()     ? "uninstall"
                                               : "install");
  out += ", success on exit code";
  if (c.successCodes.empty()) out += " 0";
  for (size_t i = 0; i < c.successCodes.size(); ++i) out += (i ? ", " : " ") + std::to_string(c.successCodes[i]);
  if (!c.rebootCodes.empty()) {
    out += ", restart on";
    for (size_t i = 0; i < c.rebootCodes.size(); ++i) out += (i ? ", " : " ") + std::to_string(c.rebootCodes[i]);
  }
  if (c.hidden) out += ", hidden";
  return out;
}

std::string PictureText(const PlannedPicture& p) {
  std::string text = "  " + std::to_string(p.id) + " " + p.use + ": ";
  if (p.fromPackage)
    return text + "the package's, " + std::to_string(p.size) + " bytes (entry " + std::to_string(p.entryNumber) +
           " of table " + std::to_string(p.tableNumber) + ")";
  return text + "built-in: " + p.reason;
}

}  // namespace

std::string PlanText(const PlanResult& result, const std::vector<PlannedPicture>* pictures) {
  const InstallPlan& p = result.plan;
  std::string out;
  auto line = [&out](const std::string& text) { out += text + "\n"; };
  line("Product: " + Printable(p.productName) + " " + Printable(p.productVersion) +
       (p.company.empty() ? "" : " by " + Printable(p.company)));
  if (!p.productId.empty()) line("Product id: " + Printable(p.productId));
  line(std::string("Engine: ") + (p.engine64 ? "64-bit" : "32-bit") + ", registry view " +
       (p.registryView64 ? "64-bit" : "32-bit"));
  line("Language: " + std::to_string(p.language.id) +
       (p.language.name.empty() ? "" : " \"" + Printable(p.language.name) + "\"") + " (" + MatchName(p.language.match) +
       " match for " + std::to_string(p.language.requested) + ")");
  line("Install folder: " + Printable(p.installFolder));
  line("File groups:");
  for (const PlannedGroup& g : p.groups) {
    std::string why = "always";
    if (!g.languages.empty()) {
      why = "for";
      for (const std::wstring& l : g.languages) why += " \"" + Printable(l) + "\"";
    }
    line("  " + Printable(g.name) + ": " + (g.installs ? "installs" : "not installed") + " (" + why + ")");
  }
  line("Folders created:");
  for (const PlannedFolder& f : p.folders) line("  " + Printable(f.path) + "  (" + Printable(f.origin) + ")");
  line("Files (" + std::to_string(p.files.size()) + "):");
  for (const PlannedFile& f : p.files) line("  " + Printable(f.target) + "  (" + Printable(f.group) + ")");
  line("Registry values:");
  for (const PlannedRegistryValue& v : p.registry) {
    std::string what = v.remove ? "remove " : "set ";
    what += RegistryPath(v.root, v.key, v.name);
    if (!v.remove) what += " " + TypeName(v.type) + " " + PrintableJson(DataJson(v));
    line("  " + what);
  }
  // Only for a project that has any, so the plans of every other project
  // print as they did.
  if (!p.environment.empty()) line("Environment variables:");
  for (const PlannedEnvironment& e : p.environment) {
    const std::string whose = std::string(e.root == kHkeyCurrentUser ? "the user's" : "the machine's") + ", " +
                              Printable(RegistryRootName(e.root) + L"\\" + e.key);
    if (e.add)
      line("  add \"" + Printable(e.value) + "\" to the " + (e.front ? "front" : "end") + " of " + Printable(e.name) +
           " (" + whose + ")");
    else
      line("  set " + Printable(e.name) + " (" + whose + ") to \"" + Printable(e.value) + "\"");
  }
  line("Shortcuts:");
  for (const PlannedShortcut& s : p.shortcuts) {
    std::string text = "  " + Printable(s.link) + " -> " + Printable(s.target);
    if (!s.arguments.empty()) text += " " + Printable(s.arguments);
    if (!s.workingFolder.empty()) text += "  in " + Printable(s.workingFolder);
    if (!s.iconPath.empty()) text += "  icon " + Printable(s.iconPath) + "," + std::to_string(s.iconIndex);
    line(text);
  }
  line("Steps:");
  for (const PlannedStep& s : p.steps) {
    std::string text = "  " + std::string(StepKindName(s.kind)) + " \"" + Printable(s.name) + "\"";
    if (IsSelector(s.kind)) text += ": " + SelectorText(s);
    if (RunsSomething(s.kind)) text += ": " + CommandText(s);
    line(text);
  }
  if (pictures) {
    const std::wstring table = pictures->empty() ? std::wstring() : pictures->front().table;
    line("Pictures of the wizard (" + (table.empty() ? std::string("no bitmap table") : "bitmap table \"" + Printable(table) + "\"") + "):");
    for (const PlannedPicture& p : *pictures) line(PictureText(p));
  }
  line("Uninstall entry: " + Printable(RegistryRootName(p.uninstall.root) + L"\\" + p.uninstall.key));
  for (const PlannedRegistryValue& v : p.uninstall.values)
    line("  " + Printable(v.name) + " = " + PrintableJson(DataJson(v)));
  if (!p.installFolder.empty()) line("  EstimatedSize, InstallDate: written once the files are in place");
  if (!result.problems.empty()) {
    line("Problems (" + std::to_string(result.problems.size()) + "):");
    for (const PlanProblem& problem : result.problems)
      line("  " + Printable(FromUtf8(problem.where)) + ": " + Printable(FromUtf8(problem.message)));
  }
  return out;
}

Json PlanJson(const PlanResult& result, const std::vector<PlannedPicture>* pictures) {
  const InstallPlan& p = result.plan;
  Json out = Json::object();
  out["product"] = {{"name", ToUtf8(p.productName)},
                    {"version", ToUtf8(p.productVersion)},
                    {"company", ToUtf8(p.company)},
                    {"webSite", ToUtf8(p.webSite)},
                    {"telephone", ToUtf8(p.telephone)}};
  if (!p.productId.empty()) out["product"]["id"] = ToUtf8(p.productId);
  out["engineBits"] = p.engine64 ? 64 : 32;
  out["registryViewBits"] = p.registryView64 ? 64 : 32;
  out["language"] = {{"id", p.language.id},
                     {"name", ToUtf8(p.language.name)},
                     {"requested", p.language.requested},
                     {"match", MatchName(p.language.match)}};
  out["installFolder"] = ToUtf8(p.installFolder);
  Json groups = Json::array();
  for (const PlannedGroup& g : p.groups) {
    Json languages = Json::array();
    for (const std::wstring& l : g.languages) languages.push_back(ToUtf8(l));
    groups.push_back({{"name", ToUtf8(g.name)}, {"installs", g.installs}, {"languages", std::move(languages)}});
  }
  out["groups"] = std::move(groups);
  Json folders = Json::array();
  for (const PlannedFolder& f : p.folders) folders.push_back({{"path", ToUtf8(f.path)}, {"origin", ToUtf8(f.origin)}});
  out["folders"] = std::move(folders);
  Json files = Json::array();
  for (const PlannedFile& f : p.files)
    files.push_back({{"group", ToUtf8(f.group)}, {"target", ToUtf8(f.target)}, {"path", ToUtf8(f.packedPath)}});
  out["files"] = std::move(files);
  Json registry = Json::array();
  for (const PlannedRegistryValue& v : p.registry) registry.push_back(RegistryJson(v, true));
  out["registry"] = std::move(registry);
  if (!p.environment.empty()) {
    Json environment = Json::array();
    for (const PlannedEnvironment& e : p.environment) {
      Json entry = {{"where", e.where},
                    {"name", ToUtf8(e.name)},
                    {"scope", e.root == kHkeyCurrentUser ? "user" : "machine"},
                    {"root", ToUtf8(RegistryRootName(e.root))},
                    {"key", ToUtf8(e.key)}};
      entry[e.add ? "add" : "set"] = ToUtf8(e.value);
      if (e.add) entry["position"] = e.front ? "front" : "end";
      environment.push_back(std::move(entry));
    }
    out["environment"] = std::move(environment);
  }
  Json shortcuts = Json::array();
  for (const PlannedShortcut& s : p.shortcuts)
    shortcuts.push_back({{"where", s.where},
                         {"link", ToUtf8(s.link)},
                         {"target", ToUtf8(s.target)},
                         {"arguments", ToUtf8(s.arguments)},
                         {"workingFolder", ToUtf8(s.workingFolder)},
                         {"icon", ToUtf8(s.iconPath)},
                         {"iconIndex", s.iconIndex}});
  out["shortcuts"] = std::move(shortcuts);
  Json steps = Json::array();
  for (const PlannedStep& s : p.steps) steps.push_back(StepJson(s));
  out["steps"] = std::move(steps);
  if (pictures) {
    Json list = Json::array();
    for (const PlannedPicture& p : *pictures) {
      Json entry = {{"picture", p.id}, {"use", p.use}, {"shown", p.fromPackage ? "package" : "built-in"}};
      if (!p.table.empty()) {
        entry["bitmapTable"] = TextToJson(p.table);
        entry["tableNumber"] = p.tableNumber;
      }
      if (p.entryNumber > 0) entry["entryNumber"] = p.entryNumber;
      if (p.fromPackage) entry["size"] = p.size;
      else entry["reason"] = p.reason;
      list.push_back(std::move(entry));
    }
    out["pictures"] = std::move(list);
  }
  Json values = Json::array();
  for (const PlannedRegistryValue& v : p.uninstall.values) values.push_back(RegistryJson(v, false));
  out["uninstall"] = {{"root", ToUtf8(RegistryRootName(p.uninstall.root))},
                      {"key", ToUtf8(p.uninstall.key)},
                      {"uninstaller", ToUtf8(p.uninstall.uninstaller)},
                      {"values", std::move(values)}};
  Json problems = Json::array();
  for (const PlanProblem& problem : result.problems)
    problems.push_back({{"where", problem.where}, {"message", problem.message}});
  out["problems"] = std::move(problems);
  return out;
}

}  // namespace zor
