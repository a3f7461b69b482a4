// A command line split into arguments the way both setup programs read
// theirs: separated by spaces and tabs; a double quote starts or ends a
// quoted part (which keeps its spaces) and is itself dropped. A backslash
// is always an ordinary character: log paths end in one inside quotes
// ("C:\Logs\") far more often than anyone means an escaped quote.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace zor {

struct CommandArgument {
  std::wstring text;  // quotes removed
  size_t begin = 0;   // where the argument starts in the command line
};

std::vector<CommandArgument> SplitCommandArguments(std::wstring_view commandLine);
// The texts alone.
std::vector<std::wstring> SplitArguments(std::wstring_view commandLine);

}  // namespace zor
