// The setup's command-line switches. The text after the program name is
// split into arguments, and a switch counts only as a whole argument, so a
// path that happens to hold "\s" (a folder named "\setup") or "-s" never
// turns a wizard run into a silent installation.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "common/command_arguments.h"  // SplitArguments: how the line is split

namespace zor {

// True when one argument is exactly "\s", "/s", "\S", "/S", "-S" or "-s".
bool HasSilentSwitch(std::wstring_view commandLine);

enum class ResultLogSwitch {
  kAbsent,   // no "-f2": the path is unchanged
  kApplied,  // the path now names the file after "-f2"
  kNoPath,   // "-f2" ends the line: the path is now empty, so the outcome
             // goes to the default log with a line saying why
};

// "-f2": the result log path is the rest of the argument that starts with
// "-f2" ("-f2C:\r1.log", "-f2"C:\my logs\r1.log""), or the next argument
// when "-f2" stands alone ("-f2 C:\r1.log", "-f2 "C:\my logs\r1.log"").
// Later arguments stay switches of their own. The first "-f2" counts.
ResultLogSwitch ApplyResultLogSwitch(std::wstring_view commandLine, std::wstring* resultLogPath);

}  // namespace zor
