// zorpack plan: a package built from a description, planned as the
// generic engine would install it, on a default 64-bit Windows.
#include <gtest/gtest.h>

#include <sstream>

#include "tests/unit/tools/zorpack_fixture.h"
#include "tools/json_input.h"

using namespace zortest;

namespace {

const char kAcme[] = R"({
  "product": {"name": "Sketch", "company": "Acme", "version": "2.1", "engine": "engine.exe",
              "defaultInstallFolder": "[ProgramFile]\\[Company]\\[ProductName]"},
  "project": {"languages": [1031, 1033]},
  "fileGroups": [
    {"name": "Common", "tree": {"kind": "folder", "name": "Sketch", "destination": true, "children": [
      {"kind": "file", "source": "app.exe", "name": "sketch.exe"},
      {"kind": "predefined", "systemFolder": "[SystemFolder]", "children": [
        {"kind": "file", "source": "app.exe", "name": "acmehook.dll"}]}]}},
    {"name": "German", "tree": {"kind": "folder", "name": "Sketch", "destination": true, "children": [
      {"kind": "file", "source": "readme.txt", "name": "liesmich.txt"}]}}],
  "registryTables": [{"name": "Main", "values": [
    {"key": "HKLM\\Software\\Acme\\Sketch", "name": "Path", "type": "REG_SZ", "data": "[InstallFolder]"}]}],
  "shortcutTables": [{"name": "Links", "tree": {"kind": "folder", "name": "Shortcuts", "children": [
    {"kind": "predefined", "systemFolder": "[CommonDesktopFolder]", "children": [
      {"kind": "shortcut", "name": "Sketch", "target": "[InstallFolder]\\sketch.exe"}]}]}}]})";

class ZorpackPlan : public ZorpackFixture {
 protected:
  void SetUp() override {
    host.AddDirectory(L"C:\\work");
    host.AddDirectory(host.tempFolder);
    host.AddFile(L"C:\\work\\engine.exe", std::string(3000, 'E'));
    host.AddFile(L"C:\\work\\app.exe", std::string(500, 'a'));
    host.AddFile(L"C:\\work\\readme.txt", "lies mich");
    host.AddFile(L"C:\\work\\p.json", kAcme);
    ASSERT_EQ(Run({"build", "C:\\work\\p.json", "-o", "C:\\work\\acme.exe", "-q"}), 0) << err.str();
  }
};

TEST_F(ZorpackPlan, PlansThePackageForTheShippingEngineOnADefault64BitWindows) {
  ASSERT_EQ(Run({"plan", "C:\\work\\acme.exe", "--json"}), 0) << err.str() << out.str();
  zor::Json plan = zor::ParseDescription(out.str());
  EXPECT_EQ(plan["engineBits"], 32);
  EXPECT_EQ(plan["language"]["id"], 1033);
  EXPECT_EQ(plan["installFolder"], "C:\\Program Files (x86)\\Acme\\Sketch");
  ASSERT_EQ(plan["files"].size(), 2u);
  EXPECT_EQ(plan["files"][0]["target"], "C:\\Program Files (x86)\\Acme\\Sketch\\sketch.exe");
  EXPECT_EQ(plan["files"][1]["target"], "C:\\Windows\\SysWOW64\\acmehook.dll");
  EXPECT_EQ(plan["registry"][0]["data"], "C:\\Program Files (x86)\\Acme\\Sketch");
  EXPECT_EQ(plan["shortcuts"][0]["link"], "C:\\Users\\Public\\Desktop\\Sketch.lnk");
  EXPECT_EQ(plan["problems"].size(), 0u);
}

// The environment changes are printed, as text and as JSON, only for a
// package that has any: every other plan prints as it did.
TEST_F(ZorpackPlan, EnvironmentChangesArePrintedWhenThereAreAny) {
  ASSERT_EQ(Run({"plan", "C:\\work\\acme.exe"}), 0) << err.str();
  EXPECT_EQ(out.str().find("Environment"), std::string::npos) << out.str();
  ASSERT_EQ(Run({"plan", "C:\\work\\acme.exe", "--json"}), 0) << err.str();
  EXPECT_FALSE(zor::ParseDescription(out.str()).contains("environment"));

  std::string text = kAcme;
  text.insert(text.rfind('}'),
              R"(, "environment": [{"name": "PATH", "add": "[InstallFolder]\\bin", "position": "front"},
      {"name": "SKETCH_HOME", "set": "[InstallFolder]", "scope": "user"}])");
  host.AddFile(L"C:\\work\\p.json", text);
  ASSERT_EQ(Run({"build", "C:\\work\\p.json", "-o", "C:\\work\\env.exe", "-q"}), 0) << err.str();
  ASSERT_EQ(Run({"plan", "C:\\work\\env.exe"}), 0) << err.str();
  EXPECT_NE(out.str().find(
                "Environment variables:\n"
                "  add \"C:\\Program Files (x86)\\Acme\\Sketch\\bin\" to the front of PATH (the machine's, "
                "HKLM\\SYSTEM\\CurrentControlSet\\Control\\Session Manager\\Environment)\n"
                "  set SKETCH_HOME (the user's, HKCU\\Environment) to \"C:\\Program Files (x86)\\Acme\\Sketch\"\n"),
            std::string::npos)
      << out.str();
  ASSERT_EQ(Run({"plan", "C:\\work\\env.exe", "--json"}), 0) << err.str();
  const zor::Json plan = zor::ParseDescription(out.str());
  EXPECT_EQ(plan["environment"],
            zor::Json::parse(R"([{"where": "environment[0]", "name": "PATH", "scope": "machine", "root": "HKLM",
                "key": "SYSTEM\\CurrentControlSet\\Control\\Session Manager\\Environment",
                "add": "C:\\Program Files (x86)\\Acme\\Sketch\\bin", "position": "front"},
               {"where": "environment[1]", "name": "SKETCH_HOME", "scope": "user", "root": "HKCU", "key": "Environment",
                "set": "C:\\Program Files (x86)\\Acme\\Sketch"}])"))
      << plan["environment"].dump();
}

TEST_F(ZorpackPlan, LanguageBitsAndFoldersFollowTheOptions) {
  ASSERT_EQ(Run({"plan", "C:\\work\\acme.exe", "--64", "--lang", "3079", "--folder", "38=D:\\Apps", "--folder",
                 "[SystemFolder]=D:\\Sys"}),
            0)
      << err.str();
  const std::string text = out.str();
  // German (Austria) finds the project's German by its primary language.
  EXPECT_NE(text.find("Language: 1031 \"German (Standard) \" (primary match for 3079)"), std::string::npos) << text;
  EXPECT_NE(text.find("  D:\\Apps\\Acme\\Sketch\\liesmich.txt  (German)"), std::string::npos) << text;
  EXPECT_NE(text.find("  D:\\Sys\\acmehook.dll  (Common)"), std::string::npos) << text;

  // A mapping of Program Files is the 32-bit engine's too.
  ASSERT_EQ(Run({"plan", "C:\\work\\acme.exe", "--folder", "38=D:\\Apps"}), 0) << err.str();
  EXPECT_NE(out.str().find("Install folder: D:\\Apps\\Acme\\Sketch\n"), std::string::npos) << out.str();
}

// The package's engine decides the plan's folders and registry view, as it
// does when it installs: a 64-bit engine is planned as one unless the
// command line says otherwise.
TEST_F(ZorpackPlan, ThePackagesEngineDecidesTheBitnessOfThePlan) {
  struct Case {
    bool engine64;
    std::vector<std::string> extra;
    int bits;
    const char* folder;
  };
  const Case cases[] = {
      {true, {}, 64, "C:\\Program Files\\Acme\\Sketch"},
      {false, {}, 32, "C:\\Program Files (x86)\\Acme\\Sketch"},
      {true, {"--32"}, 32, "C:\\Program Files (x86)\\Acme\\Sketch"},
      {false, {"--64"}, 64, "C:\\Program Files\\Acme\\Sketch"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.bits) + (c.extra.empty() ? "" : " " + c.extra[0]));
    host.AddFile(L"C:\\work\\engine.exe", EngineNamed(u"ZorSetup", c.engine64));
    ASSERT_EQ(Run({"build", "C:\\work\\p.json", "-o", "C:\\work\\acme.exe", "-q"}), 0) << err.str();
    std::vector<std::string> args{"plan", "C:\\work\\acme.exe", "--json"};
    args.insert(args.end(), c.extra.begin(), c.extra.end());
    ASSERT_EQ(Run(args), 0) << err.str() << out.str();
    zor::Json plan = zor::ParseDescription(out.str());
    EXPECT_EQ(plan["engineBits"], c.bits);
    EXPECT_EQ(plan["installFolder"], c.folder);
  }
}

TEST_F(ZorpackPlan, BadOptionsAndUnreadablePackagesAreRefused) {
  const struct {
    std::vector<std::string> args;
    int code;
    const char* message;
  } cases[] = {
      {{"plan", "C:\\work\\acme.exe", "--folder", "38"}, 2, "--folder 38: expected ID=PATH"},
      {{"plan", "C:\\work\\acme.exe", "--folder", "[Nowhere]=D:\\x"}, 2, "expected ID=PATH"},
      {{"plan", "C:\\work\\acme.exe", "--lang", "0"}, 2, "--lang 0: expected a Windows language id"},
      {{"plan", "C:\\work\\acme.exe", "--32", "--64"}, 2, "excludes"},
      {{"plan", "C:\\work\\p.json"}, 1, "zorpack: C:\\work\\p.json "},
      {{"plan"}, 2, "PACKAGE is required"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    EXPECT_EQ(Run(c.args), c.code);
    EXPECT_NE(err.str().find(c.message), std::string::npos) << err.str();
  }
}

TEST_F(ZorpackPlan, APlanWithProblemsIsPrintedAndFails) {
  std::string broken = kAcme;
  broken.replace(broken.find("HKLM\\\\Software"), 6, "");  // the key loses its root
  host.AddFile(L"C:\\work\\p.json", broken);
  ASSERT_EQ(Run({"build", "C:\\work\\p.json", "-o", "C:\\work\\broken.exe", "-q"}), 0) << err.str();
  EXPECT_EQ(Run({"plan", "C:\\work\\broken.exe"}), 1);
  EXPECT_NE(out.str().find("Problems (1):\n  registryTables[0].values[0].key: the key \"Software\\Acme\\Sketch\" does "
                           "not start with its root"),
            std::string::npos)
      << out.str();
}

}  // namespace
