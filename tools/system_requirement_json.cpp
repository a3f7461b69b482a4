#include "tools/system_requirement_json.h"

#include <string>

namespace zor {
namespace project_json {

namespace {

const char kVersionForm[] =
    "expected a Windows release (\"Windows 10\", \"Windows Server 2019\" ...) or a version "
    "\"major.minor\" or \"major.minor.build\"";

// "10.0.19041" or "6.1"; nothing when the text is not such a version.
std::optional<SystemVersion> ParseVersion(const std::string& text, bool upper) {
  uint32_t parts[3] = {0, 0, upper ? 0xFFFFFFFFu : 0u};
  size_t count = 0, i = 0;
  while (count < 3) {
    size_t start = i;
    uint64_t value = 0;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9' && i - start < 10) value = value * 10 + (text[i++] - '0');
    if (i == start || value > 0xFFFFFFFFu) return std::nullopt;
    parts[count++] = static_cast<uint32_t>(value);
    if (i == text.size()) break;
    if (text[i++] != '.') return std::nullopt;
  }
  if (i != text.size() || count < 2) return std::nullopt;
  return SystemVersion{parts[0], parts[1], parts[2]};
}

const char* EditionName(SystemEdition edition) {
  switch (edition) {
    case SystemEdition::kWorkstation: return "workstation";
    case SystemEdition::kServer: return "server";
    case SystemEdition::kAny: break;
  }
  return "any";
}

// One end of a range: a named release gives its first build as the lower
// end and its last as the upper, and says which edition it is.
SystemVersion End(const JsonValue& value, bool upper, std::optional<SystemEdition>* named) {
  const std::string text = value.Utf8();
  if (const NamedRelease* release = FindRelease(text)) {
    if (*named && **named != release->edition)
      value.Fail("names a " + std::string(EditionName(release->edition)) + " release where the other end names a " +
                 EditionName(**named) + " one");
    *named = release->edition;
    return upper ? release->last : release->first;
  }
  std::optional<SystemVersion> version = ParseVersion(text, upper);
  if (!version) value.Fail(kVersionForm);
  return *version;
}

SystemRange RangeFromJson(const JsonValue& value) {
  JsonObject o(value);
  SystemRange range;
  std::optional<SystemEdition> named;
  if (auto from = o.Get("from")) range.lowest = End(*from, false, &named);
  if (auto to = o.Get("to")) range.highest = End(*to, true, &named);
  if (named) range.edition = *named;
  if (auto edition = o.Get("edition")) {
    const std::string name = edition->Utf8();
    SystemEdition given = name == "workstation" ? SystemEdition::kWorkstation
                          : name == "server"    ? SystemEdition::kServer
                          : name == "any"       ? SystemEdition::kAny
                                                : (edition->Fail("expected \"workstation\", \"server\" or \"any\""),
                                                   SystemEdition::kAny);
    if (named && given != *named)
      edition->Fail("is \"" + name + "\" but the range names a " + EditionName(*named) + " release");
    range.edition = given;
  }
  if (range.highest < range.lowest) value.Fail("\"to\" lies before \"from\": the range holds no system");
  o.Finish("a system range");
  return range;
}

uint32_t ArchitectureFromJson(const JsonValue& value) {
  const std::string name = value.Utf8();
  if (name == "x86") return kArchX86;
  if (name == "x64") return kArchX64;
  if (name == "arm64" || name == "ARM64") return kArchArm64;
  value.Fail("expected \"x86\", \"x64\" or \"arm64\"");
}

// The release whose first (or last) build `version` is, of `edition`.
std::string EndText(const SystemVersion& version, SystemEdition edition, bool upper) {
  for (const NamedRelease& release : NamedReleases())
    if (release.edition == edition && (upper ? release.last : release.first) == version) return release.name;
  return VersionText(version);
}

}  // namespace

SystemRequirement RequirementFromJson(JsonObject& step) {
  SystemRequirement requirement;
  if (auto systems = step.Get("systems"))
    for (const JsonValue& item : systems->Elements()) requirement.ranges.push_back(RangeFromJson(item));
  if (auto architectures = step.Get("architectures")) {
    for (const JsonValue& item : architectures->Elements()) requirement.architectures |= ArchitectureFromJson(item);
    if (requirement.architectures == 0) architectures->Fail("name at least one architecture, or leave the key out");
  }
  if (auto id = step.Get("messageId")) requirement.messageId = id->Int32();
  return requirement;
}

void RequirementToJson(const SystemRequirement& requirement, Json& step) {
  if (!requirement.ranges.empty()) {
    Json systems = Json::array();
    for (const SystemRange& range : requirement.ranges) {
      Json out = Json::object();
      if (!(range.lowest == kLowestSystem)) out["from"] = EndText(range.lowest, range.edition, false);
      if (!(range.highest == kHighestSystem)) out["to"] = EndText(range.highest, range.edition, true);
      if (range.edition != SystemEdition::kAny) out["edition"] = EditionName(range.edition);
      systems.push_back(out);
    }
    step["systems"] = systems;
  }
  if (requirement.architectures != 0) {
    Json names = Json::array();
    for (auto [bit, name] : {std::pair<uint32_t, const char*>{kArchX86, "x86"}, {kArchX64, "x64"}, {kArchArm64, "arm64"}})
      if (requirement.architectures & bit) names.push_back(name);
    step["architectures"] = names;
  }
  if (requirement.messageId != 0) step["messageId"] = requirement.messageId;
}

}  // namespace project_json
}  // namespace zor
