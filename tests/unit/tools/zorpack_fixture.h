// zorpack run in-process against the test host: what each command prints
// and returns, on a machine the test makes.
#pragma once

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "platform/testhost/test_host.h"
#include "tests/unit/renderer/pe_builder.h"
#include "tools/zorpack/cli.h"

namespace zortest {

class ZorpackFixture : public ::testing::Test {
 protected:
  // The exit code; `out` and `err` hold what this run printed.
  int Run(std::vector<std::string> args) {
    out.str("");
    err.str("");
    return zorpack::Run(args, out, err);
  }

  zor::TestHost host;
  zor::ScopedSystem scope{&host};
  std::ostringstream out;
  std::ostringstream err;
};

// A program whose version resource gives `internalName`, as the engines'
// do ("ZorSetup", "LumaglimpseSetup"); a 64-bit program unless `pe32Plus`
// is false.
inline std::string EngineNamed(const std::u16string& internalName, bool pe32Plus = true) {
  const PeBytes bytes =
      BuildPe(VersionInfo({StringTable(u"040904b0", {{u"InternalName", internalName}})}), pe32Plus).bytes;
  return std::string(bytes.begin(), bytes.end());
}

}  // namespace zortest
