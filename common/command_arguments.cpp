#include "common/command_arguments.h"

namespace zor {

std::vector<CommandArgument> SplitCommandArguments(std::wstring_view commandLine) {
  std::vector<CommandArgument> arguments;
  CommandArgument current;
  bool inArgument = false, quoted = false;
  for (size_t i = 0; i < commandLine.size(); ++i) {
    const wchar_t c = commandLine[i];
    const bool blank = (c == L' ' || c == L'\t') && !quoted;
    if (!blank && !inArgument) current.begin = i;
    if (c == L'"') {
      quoted = !quoted;
      inArgument = true;  // "" is an empty argument of its own
    } else if (blank) {
      if (inArgument) arguments.push_back(std::move(current));
      current = CommandArgument{};
      inArgument = false;
    } else {
      current.text += c;
      inArgument = true;
    }
  }
  if (inArgument) arguments.push_back(std::move(current));
  return arguments;
}

std::vector<std::wstring> SplitArguments(std::wstring_view commandLine) {
  std::vector<std::wstring> texts;
  for (CommandArgument& argument : SplitCommandArguments(commandLine)) texts.push_back(std::move(argument.text));
  return texts;
}

}  // namespace zor
