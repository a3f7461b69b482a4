// zorpack: the package tool for release engineers.
#include <iostream>
#include <string>
#include <vector>

#include "common/wstr.h"
#include "engine/replacing_file.h"
#include "platform/interrupt_cleanup.h"
#include "tools/printable.h"
#include "tools/zorpack/cli.h"
#include "tools/zorpack/commands.h"
#include "tools/zorpack/terminal.h"

namespace {

// A reader that went away ("zorpack build -v | head -2") ends the run as a
// failure with the run's temporaries removed, not as a silent death.
const char kBrokenPipe[] =
    "zorpack: the output was closed before all of it was written (broken pipe); stopped, temporary files removed\n";

// The leftovers of stopped runs that a new temporary's folder still held.
void ReportSweep(const std::wstring& folder, const std::wstring& prefix, int removed) {
  const bool folders = prefix == L"ZorBuild";
  std::cerr << "zorpack: removed " << removed << " temporary " << (folders ? "folder" : "file") << (removed == 1 ? "" : "s")
            << " (" << zor::Printable(prefix) << (folders ? ".*" : "*.tmp") << ") that stopped runs left in "
            << zor::Printable(folder) << "\n";
}

void Prepare() {
  // Ctrl-C, a cancelled job or a closed terminal takes the half-written
  // package with it.
  zor::RemoveTemporariesOnInterrupt(kBrokenPipe, zorpack::kExitBadInput);
  zor::SetSweepReporter(ReportSweep);
}

}  // namespace

#ifdef _WIN32
// The wide command line, so paths outside the ANSI code page arrive intact.
int wmain(int argc, wchar_t** argv) {
  Prepare();
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) args.push_back(zor::ToUtf8(argv[i]));
  return zorpack::Run(args, std::cout, std::cerr, zorpack::StandardErrorIsTerminal());
}
#else
int main(int argc, char** argv) {
  Prepare();
  std::vector<std::string> args(argv + 1, argv + argc);
  return zorpack::Run(args, std::cout, std::cerr, zorpack::StandardErrorIsTerminal());
}
#endif
