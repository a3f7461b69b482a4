// zorpack plan of a package built on the Lumaglimpse setup: that setup
// installs as its own product, so the plan is its fixed steps (the folder,
// the groups it unpacks for the language, the shared copies, shortcuts,
// registry values and the COM registration), whatever the description's
// own tables say.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "tests/unit/tools/zorpack_fixture.h"
#include "tools/json_input.h"

using namespace zortest;

namespace {

// A description with tables the setup never carries out: none of them may
// show in the plan.
const char kLuma[] = R"({
  "product": {"name": "Lumaglimpse", "company": "Orvantel", "version": "3.0.7", "engine": "engine.exe"},
  "fileGroups": [
    {"name": "Common", "tree": {"kind": "folder", "name": "Lumaglimpse", "destination": true, "children": [
      {"kind": "file", "source": "app.exe", "name": "Lumaglimpse.exe"},
      {"kind": "folder", "name": "gui", "children": [{"kind": "file", "source": "app.exe", "name": "main.ini"}]}]}},
    {"name": "German", "tree": {"kind": "folder", "name": "Lumaglimpse", "destination": true, "children": [
      {"kind": "file", "source": "app.exe", "name": "de.dll"}]}},
    {"name": "English", "tree": {"kind": "folder", "name": "Lumaglimpse", "destination": true, "children": [
      {"kind": "file", "source": "app.exe", "name": "en.dll"}]}}],
  "registryTables": [{"name": "Main", "values": [
    {"key": "HKLM\\Software\\Acme\\Never", "name": "Path", "type": "REG_SZ", "data": "x"}]}]})";

struct Case {
  const char* name;
  bool engine64;
  std::vector<std::string> options;
  std::string folder;        // the install folder
  std::string languageFile;  // the language group's one file, below the folder
  std::string productKey;
  int langIndex;  // the product key's "Lang"
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class ZorpackLumaglimpsePlan : public ZorpackFixture, public ::testing::WithParamInterface<Case> {
 protected:
  void Build(bool engine64) {
    host.AddDirectory(L"C:\\work");
    host.AddDirectory(host.tempFolder);
    host.AddFile(L"C:\\work\\engine.exe", EngineNamed(u"LumaglimpseSetup", engine64));
    host.AddFile(L"C:\\work\\app.exe", std::string(300, 'a'));
    host.AddFile(L"C:\\work\\p.json", kLuma);
    ASSERT_EQ(Run({"build", "C:\\work\\p.json", "-o", "C:\\work\\luma.exe", "-q"}), 0) << err.str();
    out.str("");
  }
  zor::Json Plan(std::vector<std::string> options) {
    std::vector<std::string> args{"plan", "C:\\work\\luma.exe", "--json"};
    args.insert(args.end(), options.begin(), options.end());
    EXPECT_EQ(Run(args), 0) << err.str();
    return zor::ParseDescription(out.str());
  }
};

const zor::Json* Key(const zor::Json& plan, const std::string& key) {
  for (const zor::Json& k : plan["registry"])
    if (k["key"] == key) return &k;
  return nullptr;
}

TEST_P(ZorpackLumaglimpsePlan, PrintsTheSetupsFixedStepsForTheEngineAndLanguage) {
  const Case& c = GetParam();
  Build(c.engine64);
  zor::Json plan = Plan(c.options);
  EXPECT_EQ(plan["engine"], "lumaglimpse");
  EXPECT_EQ(plan["engineBits"], c.engine64 ? 64 : 32);
  EXPECT_EQ(plan["installFolder"], c.folder);
  // "Common", then the one group of the language; the other language's
  // files are never unpacked.
  ASSERT_EQ(plan["groups"].size(), 2u) << plan.dump(2);
  EXPECT_EQ(plan["groups"][0]["files"], zor::Json::array({c.folder + "Lumaglimpse.exe", c.folder + "gui\\main.ini"}));
  EXPECT_EQ(plan["groups"][1]["files"], zor::Json::array({c.folder + c.languageFile}));

  const zor::Json* product = Key(plan, c.productKey);
  ASSERT_TRUE(product) << plan["registry"].dump(2);
  zor::Json values = zor::Json::object();
  for (const zor::Json& v : (*product)["values"]) values[v["name"].get<std::string>()] = v["data"];
  EXPECT_EQ(values["Version"], "3.0.7") << "the package's version";
  EXPECT_EQ(values["InstallDir"], c.folder);
  EXPECT_EQ(values["InstallPath"], c.folder + "Lumaglimpse.exe");
  EXPECT_EQ(values["Lang"], c.langIndex);
  EXPECT_FALSE(Key(plan, "HKLM\\Software\\Acme\\Never")) << "the description's table is not carried out";
  EXPECT_EQ(plan["uninstaller"], c.folder + "Uninstall.exe");

  // The driver and the runtime files are shared copies; the settings file
  // goes to the common application data and is kept when present.
  bool driver = false, runtime = false, settings = false;
  for (const zor::Json& copy : plan["copies"]) {
    std::string to = copy["to"];
    if (to == "C:\\Windows\\system32\\Drivers\\vcapfx.sys")
      driver = copy["shared"] && copy["from"] == c.folder + "vcapfx.x64";
    if (to == "C:\\Windows\\msvcr80.dll") runtime = copy["shared"].get<bool>();
    if (to == "C:\\ProgramData\\Lumaglimpse\\main.ini") settings = !copy["shared"].get<bool>();
  }
  EXPECT_TRUE(driver && runtime && settings) << plan["copies"].dump(2);
  // Every link points into the install folder; the program's starts there.
  ASSERT_FALSE(plan["shortcuts"].empty());
  EXPECT_EQ(plan["shortcuts"][0]["target"], c.folder + "Lumaglimpse.exe");
  EXPECT_EQ(plan["shortcuts"][0]["workingFolder"], c.folder);
  EXPECT_EQ(plan["comRegistration"], "RegSvr32.exe /s \"C:\\Windows\\system32\\Vizorel.dll\"");
}

INSTANTIATE_TEST_SUITE_P(Cases, ZorpackLumaglimpsePlan,
                         ::testing::Values(Case{"English64",
                                                true,
                                                {},
                                                "C:\\Program Files\\Tarvex\\Lumaglimpse\\",
                                                "en.dll",
                                                "HKLM\\SOFTWARE\\WOW6432Node\\Tarvex\\Lumaglimpse",
                                                1},
                                           Case{"German32",
                                                false,
                                                {"--lang", "1031"},
                                                "C:\\Program Files (x86)\\Tarvex\\Lumaglimpse\\",
                                                "de.dll",
                                                "HKLM\\SOFTWARE\\WOW6432Node\\Tarvex\\Lumaglimpse",
                                                3},
                                           Case{"Mapped32",
                                                false,
                                                {"--folder", "38=D:\\Apps"},
                                                "D:\\Apps\\Tarvex\\Lumaglimpse\\",
                                                "en.dll",
                                                "HKLM\\SOFTWARE\\WOW6432Node\\Tarvex\\Lumaglimpse",
                                                1}),
                         [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

TEST_F(ZorpackLumaglimpsePlan, TextNamesEveryStep) {
  Build(true);
  ASSERT_EQ(Run({"plan", "C:\\work\\luma.exe"}), 0) << err.str();
  const std::string text = out.str();
  for (const char* line :
       {"engine: the Lumaglimpse setup (64-bit): it carries out its own fixed steps, not the description's tables\n",
        "install folder: C:\\Program Files\\Tarvex\\Lumaglimpse\\ (the wizard offers it; a silent run uses it)\n",
        "  group Common: 2 files\n", "    C:\\Program Files\\Tarvex\\Lumaglimpse\\en.dll\n",
        "  HKLM\\SOFTWARE\\WOW6432Node\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Lumaglimpse3.0\n",
        "    \"UninstallString\" REG_SZ = \"C:\\\\Program Files\\\\Tarvex\\\\Lumaglimpse\\\\Uninstall.exe\"\n",
        "  HKLM\\SYSTEM\\CurrentControlSet\\Services\\vcapfx\n", "    \"Start\" REG_DWORD = 1\n",
        "COM registration: RegSvr32.exe /s \"C:\\Windows\\system32\\Vizorel.dll\"\n"})
    EXPECT_NE(text.find(line), std::string::npos) << line << "\nin:\n" << text;
  EXPECT_EQ(text.find("de.dll"), std::string::npos) << text;
}

}  // namespace
