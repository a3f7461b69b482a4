// zorpack new: the starter product for the generic engine builds as it is
// (the engine's own checks find nothing), plans what its comments promise,
// and never replaces a file unless forced.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "common/wstr.h"
#include "tests/unit/tools/zorpack_fixture.h"
#include "tools/json_input.h"

using namespace zortest;

namespace {

class ZorpackNew : public ZorpackFixture {
 protected:
  void SetUp() override {
    host.AddDirectory(L"C:\\work");
    host.AddDirectory(host.tempFolder);
    host.AddFile(L"C:\\work\\ZorSetup.exe", EngineNamed(u"ZorSetup"));
  }
};

}  // namespace

TEST_F(ZorpackNew, TheStarterProductBuildsAsItIsAndPlansWhatItSays) {
  ASSERT_EQ(Run({"new", "C:\\work\\product.json"}), 0) << err.str();
  for (const wchar_t* file : {L"C:\\work\\product.json", L"C:\\work\\files\\common\\ReadMe.txt",
                              L"C:\\work\\files\\English\\Language.txt", L"C:\\work\\files\\German\\Sprache.txt"})
    EXPECT_TRUE(host.HasFile(file)) << zor::ToUtf8(file);
  // Not a word from the engine's checks: nothing in it is refused or ignored.
  ASSERT_EQ(Run({"build", "C:\\work\\product.json", "-o", "C:\\work\\dist\\setup.exe", "--engine",
                 "C:\\work\\ZorSetup.exe", "-D", "VERSION=1.0.0", "-q"}),
            0)
      << err.str();
  EXPECT_EQ(err.str(), "");

  ASSERT_EQ(Run({"plan", "C:\\work\\dist\\setup.exe", "--json", "--lang", "1031"}), 0) << err.str();
  const zor::Json plan = zor::Json::parse(out.str());
  EXPECT_EQ(plan["product"]["version"], "1.0.0") << out.str();
  EXPECT_EQ(plan["installFolder"], "C:\\Program Files (x86)\\My Company\\My Product");
  std::vector<std::string> files;
  for (const zor::Json& file : plan["files"]) files.push_back(file["target"]);
  EXPECT_EQ(files, (std::vector<std::string>{"C:\\Program Files (x86)\\My Company\\My Product\\ReadMe.txt",
                                             "C:\\Program Files (x86)\\My Company\\My Product\\Sprache.txt"}));
  ASSERT_EQ(plan["registry"].size(), 2u);
  EXPECT_EQ(plan["registry"][0]["data"], "C:\\Program Files (x86)\\My Company\\My Product");
  EXPECT_EQ(plan["registry"][1]["data"], "1.0.0");
  ASSERT_EQ(plan["shortcuts"].size(), 3u);
  EXPECT_EQ(plan["shortcuts"][1]["arguments"], "/UNINSTALL");
}

TEST_F(ZorpackNew, NothingIsReplacedUnlessForced) {
  host.AddFile(L"C:\\work\\files\\German\\Sprache.txt", "mine");
  EXPECT_EQ(Run({"new", "C:\\work\\product.json"}), 1);
  EXPECT_EQ(err.str(),
            "zorpack: C:\\work\\files\\German\\Sprache.txt already exists\n"
            "zorpack: nothing was written; use --force to replace them, or write the product elsewhere\n");
  EXPECT_FALSE(host.HasFile(L"C:\\work\\product.json"));
  EXPECT_EQ(host.FileBytes(L"C:\\work\\files\\German\\Sprache.txt"), "mine");
  EXPECT_EQ(Run({"new", "--force", "C:\\work\\product.json"}), 0) << err.str();
  EXPECT_NE(host.FileBytes(L"C:\\work\\files\\German\\Sprache.txt"), "mine");
}
