// The generic engine's command line as ParseZorSwitches takes it. /D= is
// last on the line and takes the rest of it, so a folder with spaces needs
// no quotes (/D=C:\Program Files\Acme Sketch) and keeps runs of blanks as
// typed; everything before it is split into arguments as usual.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace zor {

// The arguments of `commandLine` (the text after the program's name). The
// first argument that starts with /D= (any case, or -D=), and everything after it, is
// one argument "/D=<folder>": blanks at its end and double quotes dropped
// (no Windows name holds a quote, so quoting the folder or the whole
// switch both work).
std::vector<std::wstring> ZorProgramArguments(std::wstring_view commandLine);

}  // namespace zor
