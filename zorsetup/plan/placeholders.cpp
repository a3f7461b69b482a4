#include "zorsetup/plan/placeholders.h"

#include "common/near_miss.h"
#include "common/wstr.h"

namespace zor {

void Placeholders::Set(const std::wstring& keyword, std::optional<std::wstring> value) {
  values_[keyword] = std::move(value);
}

std::optional<std::wstring> Placeholders::Expand(std::wstring_view text, std::string* problem) const {
  std::wstring out;
  size_t i = 0;
  while (i < text.size()) {
    wchar_t c = text[i];
    if (c != L'[') {
      out += c;
      ++i;
      continue;
    }
    if (i + 1 < text.size() && text[i + 1] == L'[') {
      out += L'[';
      i += 2;
      continue;
    }
    size_t close = text.find(L']', i);
    if (close == std::wstring_view::npos) {
      *problem = "\"[\" at character " + std::to_string(i + 1) +
                 " is never closed (write \"[[\" for a \"[\" of its own)";
      return std::nullopt;
    }
    std::wstring keyword(text.substr(i, close - i + 1));
    auto it = values_.find(keyword);
    if (it == values_.end()) {
      *problem = "unknown placeholder " + ToUtf8(keyword);
      std::vector<std::string> keywords;
      for (const auto& known : values_) keywords.push_back(ToUtf8(known.first));
      if (std::optional<size_t> near = NearMiss(ToUtf8(keyword), keywords))
        *problem += "; did you mean " + keywords[*near] + "?";
      else
        *problem += " (write \"[[\" for a \"[\" of its own)";
      return std::nullopt;
    }
    if (!it->second) {
      *problem = ToUtf8(keyword) + " has no path on this machine";
      return std::nullopt;
    }
    out += *it->second;
    i = close + 1;
  }
  return out;
}

}  // namespace zor
