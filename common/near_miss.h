// Which of the names a program knows a mistyped one most likely meant, so a
// refusal can say "did you mean ...?".
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zor {

// The edits (insert, delete, replace one byte) that turn `a` into `b`,
// ASCII letter case ignored.
size_t EditDistance(std::string_view a, std::string_view b);

// The index of the candidate nearest to `name` when it is near enough to be
// a slip of the keyboard: no edit for names of one or two characters, one
// up to six, two beyond, so that a short name is not "near" every other
// short name. The first of equally near ones; an exact match is nearest.
std::optional<size_t> NearMiss(std::string_view name, const std::vector<std::string>& candidates);

}  // namespace zor
