// Each language's name in its own words ("Français", "Deutsch", "日本語"):
// what a person looks for in a list of languages, whatever language the
// list itself is shown in.
#pragma once

#include <optional>
#include <string>

namespace zor {

// By the language identifier; the primary language decides, except for the
// two written forms of Chinese and the two Portugueses. Nothing for a
// language the table does not know.
std::optional<std::wstring> OwnLanguageName(int languageId);

}  // namespace zor
