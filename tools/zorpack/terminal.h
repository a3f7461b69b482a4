// Whether standard error is a terminal a person watches, which decides
// whether long commands draw a progress line there.
#pragma once

namespace zorpack {

// On Windows a console (GetConsoleMode succeeds on its handle); elsewhere a
// terminal device (isatty). A file, a pipe or a CI log is none.
bool StandardErrorIsTerminal();

}  // namespace zorpack
