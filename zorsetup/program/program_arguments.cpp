#include "zorsetup/program/program_arguments.h"

#include "common/command_arguments.h"

namespace zor {

namespace {
bool IsFolderSwitch(std::wstring_view argument) {
  return argument.size() >= 3 && (argument[0] == L'/' || argument[0] == L'-') &&
         (argument[1] == L'D' || argument[1] == L'd') && argument[2] == L'=';
}
}  // namespace

std::vector<std::wstring> ZorProgramArguments(std::wstring_view commandLine) {
  std::vector<std::wstring> result;
  for (CommandArgument& argument : SplitCommandArguments(commandLine)) {
    if (!IsFolderSwitch(argument.text)) {
      result.push_back(std::move(argument.text));
      continue;
    }
    std::wstring tail;
    for (wchar_t c : commandLine.substr(argument.begin))
      if (c != L'"') tail += c;
    while (!tail.empty() && (tail.back() == L' ' || tail.back() == L'\t')) tail.pop_back();
    result.push_back(std::move(tail));
    break;
  }
  return result;
}

}  // namespace zor
