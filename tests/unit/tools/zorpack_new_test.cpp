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
#include "zorsetup/plan/product_id.h"

using namespace zortest;

namespace {

class ZorpackNew : public ZorpackFixture {
 protected:
  void SetUp() override {
    host.AddDirectory(L"C:\\work");
    host.AddDirectory(host.tempFolder);
    // 32-bit, as the engine that ships.
    host.AddFile(L"C:\\work\\ZorSetup.exe", EngineNamed(u"ZorSetup", false));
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

// Each starter product gets an id of its own, which the package carries to
// the plan; a description without one draws the build's warning.
TEST_F(ZorpackNew, EachStarterProductHasAFreshIdAndOneWithoutIsWarnedOf) {
  std::vector<std::string> ids;
  for (const char* folder : {"C:\\work\\a\\product.json", "C:\\work\\b\\product.json"}) {
    ASSERT_EQ(Run({"new", folder}), 0) << err.str();
    const std::string text = *host.FileBytes(zor::FromUtf8(folder));
    const size_t at = text.find("\"id\": \"");
    ASSERT_NE(at, std::string::npos) << text;
    ids.push_back(text.substr(at + 7, 38));
    EXPECT_EQ(zor::ProductIdProblem(zor::FromUtf8(ids.back())), "") << ids.back();
  }
  EXPECT_NE(ids[0], ids[1]);
  err.str("");
  ASSERT_EQ(Run({"build", "C:\\work\\a\\product.json", "-o", "C:\\work\\a\\setup.exe", "--engine",
                 "C:\\work\\ZorSetup.exe", "-D", "VERSION=1.0.0"}),
            0)
      << err.str();
  EXPECT_EQ(err.str().find("product.id"), std::string::npos) << err.str();
  ASSERT_EQ(Run({"plan", "C:\\work\\a\\setup.exe", "--json"}), 0) << err.str();
  EXPECT_EQ(zor::Json::parse(out.str())["product"]["id"], ids[0]);

  // The same product without its id: built, with a warning that says why.
  std::string text = *host.FileBytes(L"C:\\work\\a\\product.json");
  text.replace(text.find("\"id\": \""), 7 + 38 + 2, "");
  host.AddFile(L"C:\\work\\a\\product.json", text);
  err.str("");
  ASSERT_EQ(Run({"build", "C:\\work\\a\\product.json", "-o", "C:\\work\\a\\setup2.exe", "--engine",
                 "C:\\work\\ZorSetup.exe", "-D", "VERSION=1.0.0"}),
            0)
      << err.str();
  EXPECT_NE(err.str().find("warning: C:\\work\\a\\product.json: product.id is not set: the setup knows the product "
                           "only by its company and name (\"My Company My Product\")"),
            std::string::npos)
      << err.str();
}
