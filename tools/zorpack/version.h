// What "zorpack --version" and "zorpack COMMAND --version" print.
#pragma once

#include <string>

namespace zorpack {

// Three lines without the last line break: the tool's version, the version
// of the zlib it runs with, and the build id (the commit it was built from).
std::string VersionText();

}  // namespace zorpack
