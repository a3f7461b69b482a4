// The environment variables the product changes, each in the key Windows
// keeps the machine's or the user's variables in, with its placeholders
// resolved; and the registry-table values that would replace a whole PATH.
#include <map>

#include "common/wstr.h"
#include "engine/paths.h"
#include "model/install_project.h"
#include "platform/system.h"
#include "zorsetup/plan/plan_parts.h"

namespace zor {

namespace {

std::string Where(size_t index) { return "environment[" + std::to_string(index) + "]"; }

// A name Windows keeps as a variable: no '=' (which ends the name in a
// process's environment block) and no control characters.
bool IsVariableName(const std::wstring& name) {
  if (name.empty()) return false;
  for (wchar_t c : name)
    if (c == L'=' || c < 0x20) return false;
  return true;
}

}  // namespace

void PlanEnvironment(PlanContext& c) {
  // By variable: which change of the description has it already, and how.
  std::map<std::wstring, std::pair<size_t, bool>> seen;
  size_t index = 0;
  for (const EnvironmentChange& change : c.project.GetEnvironment()) {
    const std::string where = Where(index++);
    const bool add = change.action == EnvironmentChange::Action::kAdd;
    if (!IsVariableName(change.name)) {
      c.Problem(where + ".name", "\"" + ToUtf8(change.name) +
                                     "\" is no environment variable's name: give a name without \"=\" or "
                                     "control characters");
      continue;
    }
    std::optional<std::wstring> value = c.Expand(change.value, where + (add ? ".add" : ".set"));
    if (!value) continue;
    if (value->empty()) {
      c.Problem(where + (add ? ".add" : ".set"),
                add ? "adds an empty entry to " + ToUtf8(change.name) : "sets " + ToUtf8(change.name) + " to nothing");
      continue;
    }
    if (add && value->find(L';') != std::wstring::npos) {
      c.Problem(where + ".add", "the entry \"" + ToUtf8(*value) +
                                    "\" holds a \";\", which would make it two entries of " + ToUtf8(change.name) +
                                    ": give each folder a change of its own");
      continue;
    }
    // One plain value per variable, and no entries in a variable the
    // product also sets whole: the second would undo the first.
    const std::wstring key = std::wstring(change.user ? L"u:" : L"m:") + AsciiLower(change.name);
    auto [at, fresh] = seen.emplace(key, std::make_pair(index - 1, add));
    if (!fresh && (!add || !at->second.second)) {
      c.Problem(where, "changes " + ToUtf8(change.name) + " as " + Where(at->second.first) +
                           " does, which sets it whole: give it one change only");
      continue;
    }
    PlannedEnvironment planned;
    planned.where = where;
    planned.root = change.user ? kHkeyCurrentUser : kHkeyLocalMachine;
    planned.key = change.user ? kUserEnvironmentKey : kMachineEnvironmentKey;
    planned.name = change.name;
    planned.value = std::move(*value);
    planned.add = add;
    planned.front = change.front;
    c.plan().environment.push_back(std::move(planned));
  }
}

bool IsEnvironmentKey(uint32_t root, const std::wstring& key) {
  if (root == kHkeyCurrentUser) return EqualsNoCase(key, kUserEnvironmentKey);
  if (root != kHkeyLocalMachine) return false;
  // The current control set is one of the numbered ones under another name.
  std::vector<std::wstring> parts = PathComponents(key), wanted = PathComponents(kMachineEnvironmentKey);
  if (parts.size() != wanted.size()) return false;
  for (size_t i = 0; i < parts.size(); ++i) {
    if (EqualsNoCase(parts[i], wanted[i])) continue;
    const std::wstring numbered = AsciiLower(parts[i]);
    if (i == 1 && numbered.size() == 13 && numbered.rfind(L"controlset", 0) == 0 &&
        numbered.find_first_not_of(L"0123456789", 10) == std::wstring::npos)
      continue;
    return false;
  }
  return true;
}

}  // namespace zor
