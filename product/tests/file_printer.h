// A printer for the Wine tests of the licence pages' Print button: a
// PostScript printer whose port is a Unix file, so that what a page prints
// can be read back and its pages counted. Shared by the test kit
// (`add-printer`) and the page host (`--add-printer`).
#pragma once

#include <string>

namespace luma_testkit {

// Adds the printer "ZorFilePrinter" on Wine's PostScript driver, writing
// to `unixPath`, and makes it the default. "added" when all of that
// worked, otherwise what failed. Steps are logged on standard error.
std::string AddFilePrinter(const std::wstring& unixPath);

}  // namespace luma_testkit
