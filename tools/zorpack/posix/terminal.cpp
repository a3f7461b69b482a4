#include <unistd.h>

#include "tools/zorpack/terminal.h"

namespace zorpack {

bool StandardErrorIsTerminal() { return ::isatty(STDERR_FILENO) == 1; }

}  // namespace zorpack
