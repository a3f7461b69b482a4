#include "lumaglimpse/logic/command_line.h"

namespace zor {

namespace {
bool IsSilentSwitch(std::wstring_view argument) {
  static const wchar_t* const kSwitches[] = {L"\\s", L"/s", L"\\S", L"/S", L"-S", L"-s"};
  for (const wchar_t* s : kSwitches)
    if (argument == s) return true;
  return false;
}
}  // namespace

bool HasSilentSwitch(std::wstring_view commandLine) {
  for (const std::wstring& argument : SplitArguments(commandLine))
    if (IsSilentSwitch(argument)) return true;
  return false;
}

ResultLogSwitch ApplyResultLogSwitch(std::wstring_view commandLine, std::wstring* resultLogPath) {
  static constexpr std::wstring_view kSwitch = L"-f2";
  std::vector<std::wstring> arguments = SplitArguments(commandLine);
  for (size_t i = 0; i < arguments.size(); ++i) {
    std::wstring_view argument = arguments[i];
    if (argument.substr(0, kSwitch.size()) != kSwitch) continue;
    if (argument.size() > kSwitch.size()) {
      *resultLogPath = std::wstring(argument.substr(kSwitch.size()));
    } else if (i + 1 < arguments.size() && !IsSilentSwitch(arguments[i + 1])) {
      // "-f2 -s" names no log: "-s" is the switch it always is.
      *resultLogPath = arguments[i + 1];
    } else {
      resultLogPath->clear();
      return ResultLogSwitch::kNoPath;
    }
    return ResultLogSwitch::kApplied;
  }
  return ResultLogSwitch::kAbsent;
}

}  // namespace zor
