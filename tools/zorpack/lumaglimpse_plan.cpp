#include "tools/zorpack/lumaglimpse_plan.h"

#include "common/wstr.h"
#include "lumaglimpse/logic/language_table.h"
#include "platform/registry.h"

namespace zorpack {

namespace {

using zor::ToUtf8;

// The language list's text without the blanks it is padded with.
std::string ListName(const zor::LanguageRow& row) {
  std::wstring text = row.listText;
  while (!text.empty() && text.back() == L' ') text.pop_back();
  return ToUtf8(text);
}

std::string LanguageText(const zor::FixedSteps& steps) {
  if (!steps.language) return "none of its 22: only the Common group is unpacked";
  const zor::LanguageRow* row = zor::GetLanguageRow(*steps.language);
  return ListName(*row) + " (group " + ToUtf8(row->component) + ")";
}

std::string TypeName(uint32_t type) { return type == zor::kRegDword ? "REG_DWORD" : "REG_SZ"; }

zor::Json DataJson(const zor::RegistryWrite& value) {
  if (value.type == zor::kRegDword) return value.number;
  return ToUtf8(value.text);
}

// Both builds of the setup open its keys in the 32-bit programs' view
// (RegView::kShared32), so each finds what the other wrote: on 64-bit
// Windows its SOFTWARE keys lie below WOW6432Node.
std::string RegistryKey(const std::wstring& key) {
  const std::wstring software = L"HKLM\\SOFTWARE\\";
  if (key.rfind(software, 0) == 0) return ToUtf8(software + L"WOW6432Node\\" + key.substr(software.size()));
  return ToUtf8(key);
}

std::string LinkName(const zor::FixedLink& link) {
  return (link.folder.empty() ? std::string("(no such folder)") : ToUtf8(link.folder)) + " + text " +
         std::to_string(link.step.nameId) + " of the language module";
}

}  // namespace

std::string LumaglimpsePlanText(const zor::FixedSteps& steps, int bits) {
  std::string out;
  out += "engine: the Lumaglimpse setup (" + std::to_string(bits) +
         "-bit): it carries out its own fixed steps, not the description's tables\n";
  out += "install folder: " + ToUtf8(steps.folder) + " (the wizard offers it; a silent run uses it)\n";
  out += "language: " + LanguageText(steps) + "\n";
  out += "files:\n";
  for (const zor::FixedGroup& group : steps.groups) {
    out += "  group " + ToUtf8(group.name) + ": " + std::to_string(group.files.size()) + " files\n";
    for (const std::wstring& file : group.files) out += "    " + ToUtf8(file) + "\n";
  }
  out += "copies:\n";
  for (const zor::FixedCopy& copy : steps.copies)
    out += "  " + ToUtf8(copy.from) + " -> " + ToUtf8(copy.to) +
           (copy.shared ? " (shared: counted, replaced only by a newer version)" : " (kept when present)") + "\n";
  out += "shortcuts (folder " + ToUtf8(steps.shortcutFolder) + "):\n";
  for (const zor::FixedLink& link : steps.links)
    out += "  " + LinkName(link) + " -> " + ToUtf8(link.step.target) +
           (link.step.workingFolder.empty() ? "" : " in " + ToUtf8(link.step.workingFolder)) +
           (link.step.desktop ? " (the desktop's: may be left out)" : "") + "\n";
  out += "registry:\n";
  for (const zor::FixedKey& key : steps.keys) {
    out += "  " + RegistryKey(key.key) + "\n";
    for (const zor::RegistryWrite& value : key.values)
      out += "    \"" + ToUtf8(value.name) + "\" " + TypeName(value.type) + " = " + DataJson(value).dump() + "\n";
  }
  out += "COM registration: " + ToUtf8(steps.comRegistration) + "\n";
  out += "uninstaller: " + ToUtf8(steps.uninstaller) + "\n";
  return out;
}

zor::Json LumaglimpsePlanJson(const zor::FixedSteps& steps, int bits) {
  zor::Json out = zor::Json::object();
  out["engine"] = "lumaglimpse";
  out["engineBits"] = bits;
  out["installFolder"] = ToUtf8(steps.folder);
  if (steps.language) {
    const zor::LanguageRow* row = zor::GetLanguageRow(*steps.language);
    out["language"] = {{"name", ListName(*row)}, {"group", ToUtf8(row->component)}};
  } else {
    out["language"] = nullptr;
  }
  zor::Json groups = zor::Json::array();
  for (const zor::FixedGroup& group : steps.groups) {
    zor::Json files = zor::Json::array();
    for (const std::wstring& file : group.files) files.push_back(ToUtf8(file));
    groups.push_back({{"name", ToUtf8(group.name)}, {"files", files}});
  }
  out["groups"] = groups;
  zor::Json copies = zor::Json::array();
  for (const zor::FixedCopy& copy : steps.copies)
    copies.push_back({{"from", ToUtf8(copy.from)}, {"to", ToUtf8(copy.to)}, {"shared", copy.shared}});
  out["copies"] = copies;
  out["shortcutFolder"] = ToUtf8(steps.shortcutFolder);
  zor::Json links = zor::Json::array();
  for (const zor::FixedLink& link : steps.links)
    links.push_back({{"folder", ToUtf8(link.folder)},
                     {"nameText", link.step.nameId},
                     {"target", ToUtf8(link.step.target)},
                     {"workingFolder", ToUtf8(link.step.workingFolder)},
                     {"desktop", link.step.desktop}});
  out["shortcuts"] = links;
  zor::Json keys = zor::Json::array();
  for (const zor::FixedKey& key : steps.keys) {
    zor::Json values = zor::Json::array();
    for (const zor::RegistryWrite& value : key.values)
      values.push_back({{"name", ToUtf8(value.name)}, {"type", TypeName(value.type)}, {"data", DataJson(value)}});
    keys.push_back({{"key", RegistryKey(key.key)}, {"values", values}});
  }
  out["registry"] = keys;
  out["comRegistration"] = ToUtf8(steps.comRegistration);
  out["uninstaller"] = ToUtf8(steps.uninstaller);
  return out;
}

}  // namespace zorpack
