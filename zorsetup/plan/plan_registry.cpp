// The registry values of every table, in order, each under the root its
// key names.
#include "common/wstr.h"
#include "model/install_project.h"
#include "model/registry.h"
#include "platform/system.h"
#include "zorsetup/plan/plan_parts.h"
#include "zorsetup/plan/registry_key.h"

namespace zor {

namespace {

bool IsTextType(uint32_t type) { return type == kRegSz || type == kRegExpandSz || type == kRegMultiSz; }

std::vector<std::wstring> SplitAtZeros(const std::vector<uint8_t>& data) {
  std::wstring all = FromUtf16Le(data.data(), data.size() / 2);
  std::vector<std::wstring> texts;
  size_t start = 0;
  for (size_t i = 0; i <= all.size(); ++i)
    if (i == all.size() || all[i] == L'\0') {
      texts.push_back(all.substr(start, i - start));
      start = i + 1;
    }
  return texts;
}

// Text data with its placeholders resolved, stored again as the type
// stores it: each text ends with a zero, and a list with one more. Only
// the texts before the final zero are data; what follows is the terminator.
std::optional<std::vector<uint8_t>> ExpandTextData(PlanContext& c, uint32_t type, const std::vector<uint8_t>& data,
                                                   const std::string& where) {
  if (data.size() % 2 != 0) {
    c.Problem(where, "its text data has an odd number of bytes, which is no UTF-16 text");
    return std::nullopt;
  }
  std::vector<std::wstring> texts = SplitAtZeros(data);
  // "a\0" splits as {"a", ""}; "a\0b\0\0" as {"a", "b", "", ""}.
  while (!texts.empty() && texts.back().empty()) texts.pop_back();
  if (type != kRegMultiSz && texts.size() > 1) texts.resize(1);
  std::string out;
  for (const std::wstring& text : texts) {
    std::optional<std::wstring> expanded = c.Expand(text, where + ".data");
    if (!expanded) return std::nullopt;
    AppendUtf16Le(out, *expanded);
    out.append(2, '\0');
  }
  if (type == kRegMultiSz || texts.empty()) out.append(2, '\0');
  return std::vector<uint8_t>(out.begin(), out.end());
}

}  // namespace

void PlanRegistry(PlanContext& c) {
  int tableIndex = 0;
  for (const CRegistryTable* table : c.project.GetRegistryTables()) {
    int valueIndex = 0;
    for (const CRegistryValue* value : table->GetValues()) {
      std::string where =
          "registryTables[" + std::to_string(tableIndex) + "].values[" + std::to_string(valueIndex++) + "]";
      // The key's placeholders are resolved as the data's are, before its
      // root is read: "HKLM\\Software\\[Company]\\[ProductName]" names the
      // product's own key, and the log, the plan and the run all see that key.
      std::optional<std::wstring> keyPath = c.Expand(value->GetKeyPath(), where + ".key");
      if (!keyPath) continue;
      std::optional<RegistryKeyPath> key = SplitRegistryKey(*keyPath);
      if (!key) {
        c.Problem(where + ".key", "the key \"" + ToUtf8(*keyPath) +
                                      "\" does not start with its root: HKLM\\, HKCU\\, HKCR\\ or HKU\\ "
                                      "(or HKEY_LOCAL_MACHINE\\ ...)");
        continue;
      }
      if (key->subKey.empty() || key->subKey.front() == L'\\' || key->subKey.find(L"\\\\") != std::wstring::npos) {
        c.Problem(where + ".key", "the key \"" + ToUtf8(*keyPath) + "\" has an empty name below its root");
        continue;
      }
      // The whole PATH written by a table takes every other program's folders
      // away while the product is installed; an entry of its own is what a
      // product means, and the environment list adds exactly that.
      if (IsEnvironmentKey(key->root, key->subKey) && EqualsNoCase(value->GetValueName(), L"Path")) {
        c.Problem(where, std::string(value->GetDeleteFlag() ? "removes" : "writes") + " the whole " +
                             ToUtf8(value->GetValueName()) + " of " +
                             (key->root == kHkeyCurrentUser ? "the user" : "the machine") +
                             ", and every other program's folders in it with it; to add a folder to PATH, use "
                             "the description's \"environment\" list ({\"name\": \"PATH\", \"add\": "
                             "\"[InstallFolder]\\\\bin\"}), which adds that entry alone and takes it out again at "
                             "uninstall");
        continue;
      }
      PlannedRegistryValue planned;
      planned.where = where;
      planned.root = key->root;
      planned.key = key->subKey;
      planned.name = value->GetValueName();
      planned.type = value->GetValueType();
      planned.remove = value->GetDeleteFlag() != 0;
      uint32_t size = 0;
      const uint8_t* bytes = value->GetData(&size);
      std::vector<uint8_t> data(bytes, bytes + size);
      if (!planned.remove && IsTextType(planned.type)) {
        std::optional<std::vector<uint8_t>> expanded = ExpandTextData(c, planned.type, data, where);
        if (!expanded) continue;
        data = std::move(*expanded);
      }
      if (!planned.remove) planned.data = std::move(data);
      c.plan().registry.push_back(std::move(planned));
    }
    ++tableIndex;
  }
}

}  // namespace zor
