#include "tools/description_variables.h"

#include <functional>

namespace zor {
namespace {

bool IsNameStart(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; }
bool IsNameChar(char c) { return IsNameStart(c) || (c >= '0' && c <= '9'); }

bool IsName(const std::string& name) {
  if (name.empty() || !IsNameStart(name[0])) return false;
  for (char c : name)
    if (!IsNameChar(c)) return false;
  return true;
}

// Calls `edit` with every string of `value` and its path. Iterative over an
// explicit stack, since a description may nest as deep as its parser lets it.
void ForEachString(Json& document, const std::function<void(std::string&, const std::string&)>& edit) {
  std::vector<std::pair<Json*, std::string>> pending{{&document, std::string()}};
  while (!pending.empty()) {
    auto [value, path] = pending.back();
    pending.pop_back();
    if (value->is_string()) {
      edit(value->get_ref<std::string&>(), path);
    } else if (value->is_object()) {
      for (auto it = value->begin(); it != value->end(); ++it) pending.emplace_back(&it.value(), JsonChildPath(path, it.key()));
    } else if (value->is_array()) {
      for (size_t i = 0; i < value->size(); ++i) pending.emplace_back(&(*value)[i], JsonIndexPath(path, i));
    }
  }
}

}  // namespace

std::string DefineVariable(const std::string& definition, DescriptionVariables* variables) {
  size_t at = definition.find('=');
  if (at == std::string::npos) return "expected NAME=VALUE, not \"" + definition + "\"";
  std::string name = definition.substr(0, at);
  if (!IsName(name))
    return "\"" + name + "\" is no variable name (letters, digits and _, not starting with a digit)";
  (*variables)[name] = definition.substr(at + 1);
  return std::string();
}

void ExpandVariables(Json& document, const DescriptionVariables& variables) {
  ForEachString(document, [&](std::string& text, const std::string& path) {
    if (text.find('$') == std::string::npos) return;
    std::string out;
    size_t i = 0;
    while (i < text.size()) {
      if (text.compare(i, 3, "$${") == 0) {
        out += "${";
        i += 3;
      } else if (text.compare(i, 2, "${") == 0) {
        size_t end = text.find('}', i + 2);
        if (end == std::string::npos)
          throw DescriptionError(path, "\"${\" without its \"}\" (write \"$${\" for a literal \"${\")");
        std::string name = text.substr(i + 2, end - i - 2);
        if (name.find("${") != std::string::npos)
          throw DescriptionError(path, "\"" + text + "\" puts a variable inside another's name; variables do not "
                                           "nest (a name is letters, digits and _ alone)");
        auto found = variables.find(name);
        if (found == variables.end())
          throw DescriptionError(path, "the variable \"" + name + "\" is not defined (define it with -D " +
                                           (IsName(name) ? name : std::string("NAME")) + "=VALUE)");
        out += found->second;
        i = end + 1;
      } else {
        out += text[i++];
      }
    }
    text = std::move(out);
  });
}

void EscapeVariables(Json& document) {
  ForEachString(document, [](std::string& text, const std::string&) {
    for (size_t at = text.find("${"); at != std::string::npos; at = text.find("${", at + 3)) text.insert(at, "$");
  });
}

}  // namespace zor
