// The plan as `zorpack plan` prints it: every part, in the engine's order.
#include <gtest/gtest.h>

#include "common/wstr.h"
#include "model/selectors.h"
#include "model/string_table.h"
#include "tests/unit/zorsetup/plan_fixture.h"
#include "tools/plan_print.h"

namespace zor::test {
namespace {

// A plan with a bit of everything and one problem.
PlanResult SmallPlan() {
  auto project = AcmeSketch();
  project->AddFileGroup(GroupInInstallFolder(L"Common", {Node(FileItem(L"sketch.exe"))}));
  project->AddFileGroup(GroupInInstallFolder(L"English", {Node(FileItem(L"en.txt"))}));
  project->AddFileGroup(GroupInInstallFolder(L"German", {Node(FileItem(L"de.txt"))}));
  auto* table = new CRegistryTable;
  table->AddValue(RegValue(L"HKLM\\Software\\Acme\\Sketch", L"Path", kRegSz, Utf16Z(L"[InstallFolder]")));
  table->AddValue(RegValue(L"HKCU\\Software\\Acme", L"Runs", kRegDword, {3, 1, 0, 0}));
  table->AddValue(RegValue(L"HKCU\\Software\\Acme", L"Blob", kRegBinary, {0xde, 0xad}));
  table->AddValue(RegValue(L"HKCU\\Software\\Acme", L"", kRegSz, {}, true));
  table->AddValue(RegValue(L"Software\\Acme", L"Lost", kRegSz, Utf16Z(L"x")));
  project->AddRegistryTable(table);
  project->AddShortCutTable(ShortcutTable(
      Node(ShortcutFolder(L"Shortcuts"),
           {Node(ShortcutSystemFolder(L"[CommonDesktopFolder]", 25),
                 {Node(Link(L"Sketch", L"[InstallFolder]\\sketch.exe", L"--new", L"[InstallFolder]",
                            L"[InstallFolder]\\sketch.exe,1"))})})));
  auto* component = new CInstallCompent;
  auto* os = new COSSelect;
  os->SetName(L"OS Verify");
  os->SetType(11);
  os->AddCode(0x15002);
  component->AddStep(os);
  auto* finish = new CFinishDlgObject;
  finish->SetName(L"[Finish Dialog]");
  finish->SetType(9);
  component->AddStep(finish);
  project->AddComponent(component);

  TestHost host;
  SetWindowsFolders(host, true);
  ScopedSystem scope(&host);
  PlanOptions options;
  options.engine64 = false;
  options.language = 0x0809;
  return ComputeInstallPlan(*project, options);
}

TEST(PlanPrint, TextListsEveryPartInTheEnginesOrder) {
  const std::string expected = R"txt(Product: Sketch 1.0 by Acme
Engine: 32-bit, registry view 32-bit
Language: 1033 "English (United States)" (primary match for 2057)
Install folder: C:\Program Files (x86)\Acme\Sketch
File groups:
  Common: installs (always)
  English: installs (for "English (United States)")
  German: not installed (for "German (Standard) ")
Folders created:
  C:\Program Files (x86)\Acme\Sketch  (install folder)
Files (2):
  C:\Program Files (x86)\Acme\Sketch\sketch.exe  (Common)
  C:\Program Files (x86)\Acme\Sketch\en.txt  (English)
Registry values:
  set HKLM\Software\Acme\Sketch "Path" REG_SZ "C:\\Program Files (x86)\\Acme\\Sketch"
  set HKCU\Software\Acme "Runs" REG_DWORD 259
  set HKCU\Software\Acme "Blob" REG_BINARY {"hex":"de ad"}
  remove HKCU\Software\Acme (default)
Shortcuts:
  C:\Users\Public\Desktop\Sketch.lnk -> C:\Program Files (x86)\Acme\Sketch\sketch.exe --new  in C:\Program Files (x86)\Acme\Sketch  icon C:\Program Files (x86)\Acme\Sketch\sketch.exe,1
Steps:
  systemSelector "OS Verify": accepts systems 0x15002, else says "Not support %s operating system"
  finish "[Finish Dialog]"
Uninstall entry: HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Acme Sketch
  DisplayName = "Sketch"
  DisplayVersion = "1.0"
  VersionMajor = 1
  VersionMinor = 0
  Publisher = "Acme"
  InstallLocation = "C:\\Program Files (x86)\\Acme\\Sketch"
  UninstallString = "\"C:\\Program Files (x86)\\Acme\\Sketch\\Uninstall.exe\" /UNINSTALL"
  QuietUninstallString = "\"C:\\Program Files (x86)\\Acme\\Sketch\\Uninstall.exe\" /UNINSTALL /S"
  NoModify = 1
  NoRepair = 1
  URLInfoAbout = "https://acme.example/sketch"
  HelpTelephone = "+1 555 0100"
  DisplayIcon = "C:\\Program Files (x86)\\Acme\\Sketch\\sketch.exe,1"
  EstimatedSize, InstallDate: written once the files are in place
Problems (1):
  registryTables[0].values[4].key: the key "Software\Acme" does not start with its root: HKLM\, HKCU\, HKCR\ or HKU\ (or HKEY_LOCAL_MACHINE\ ...)
)txt";
  EXPECT_EQ(PlanText(SmallPlan()), expected);
}

TEST(PlanPrint, JsonCarriesTheSameFactsAndIsStable) {
  Json plan = PlanJson(SmallPlan());
  EXPECT_EQ(plan.dump(), PlanJson(SmallPlan()).dump());
  EXPECT_EQ(plan["engineBits"], 32);
  EXPECT_EQ(plan["language"]["match"], "primary");
  EXPECT_EQ(plan["installFolder"], "C:\\Program Files (x86)\\Acme\\Sketch");
  ASSERT_EQ(plan["files"].size(), 2u);
  EXPECT_EQ(plan["files"][1]["group"], "English");
  EXPECT_EQ(plan["files"][1]["path"], "Destination Computer\\[ProgramFilesFolder]\\Acme\\Sketch\\en.txt");
  EXPECT_EQ(plan["groups"][2]["installs"], false);
  const Json& registry = plan["registry"];
  ASSERT_EQ(registry.size(), 4u);
  EXPECT_EQ(registry[0]["root"], "HKLM");
  EXPECT_EQ(registry[0]["data"], "C:\\Program Files (x86)\\Acme\\Sketch");
  EXPECT_EQ(registry[1]["data"], 259);
  EXPECT_EQ(registry[2]["data"]["hex"], "de ad");
  EXPECT_EQ(registry[3]["action"], "remove");
  EXPECT_FALSE(registry[3].contains("data"));
  EXPECT_EQ(plan["shortcuts"][0]["iconIndex"], 1);
  EXPECT_EQ(plan["steps"][0]["selector"], true);
  EXPECT_EQ(plan["steps"][0]["acceptsSystems"], Json::array({0x15002}));
  EXPECT_FALSE(plan["steps"][1].contains("selector"));
  EXPECT_EQ(plan["uninstall"]["values"][0]["name"], "DisplayName");
  ASSERT_EQ(plan["problems"].size(), 1u);
  EXPECT_EQ(plan["problems"][0]["where"], "registryTables[0].values[4].key");
}

// Texts of the project are someone else's: a control character in one must
// not reach the terminal as itself. The text escapes them as `zorpack list`
// does; the JSON stays valid JSON and carries the texts as they are.
TEST(PlanPrint, TextEscapesControlCharactersAndJsonStaysValid) {
  const std::wstring evil =
      L"A\x1b"
      L"(0\rB\u202eC\u0085D";
  const std::string shown = "A\\u001B(0\\u000DB\\u202EC\\u0085D";
  auto project = AcmeSketch();
  project->GetProductInfo()->SetProductName(L"Sketch" + evil);
  project->AddFileGroup(GroupInInstallFolder(L"Common" + evil, {Node(FileItem(L"sketch.exe"))}));
  auto* table = new CRegistryTable;
  table->AddValue(RegValue(L"HKCU\\Software\\Acme" + evil, L"Name" + evil, kRegSz, Utf16Z(L"data" + evil)));
  table->AddValue(RegValue(L"HKCU\\Software\\Acme", L"Bad", kRegSz, Utf16Z(L"[Nope" + evil + L"]")));
  project->AddRegistryTable(table);
  TestHost host;
  SetWindowsFolders(host, true);
  ScopedSystem scope(&host);
  PlanOptions options;
  options.language = 0x0409;
  const PlanResult plan = ComputeInstallPlan(*project, options);

  const std::string text = PlanText(plan);
  for (unsigned char c : text) EXPECT_TRUE(c >= 0x20 || c == '\n') << "a raw control character " << int(c);
  for (const char* raw : {"\xe2\x80\xae", "\xc2\x85"}) EXPECT_EQ(text.find(raw), std::string::npos) << text;
  const struct {
    const char* what;
    std::string line;
  } cases[] = {
      {"product", "Product: Sketch" + shown + " 1.0"},
      {"group", "  Common" + shown + ": installs"},
      {"file", "Acme\\Sketch" + shown + "\\sketch.exe  (Common" + shown + ")"},
      {"key and name", "set HKCU\\Software\\Acme" + shown + " \"Name" + shown + "\""},
      // JSON's own escapes, then ours for what JSON lets through.
      {"data", "REG_SZ \"dataA\\u001b(0\\rB\\u202EC\\u0085D\""},
      {"problem", "[Nope" + shown},
  };
  for (const auto& c : cases) EXPECT_NE(text.find(c.line), std::string::npos) << c.what << "\n" << text;

  const Json parsed = Json::parse(PlanJson(plan).dump());
  EXPECT_EQ(parsed["product"]["name"], ToUtf8(L"Sketch" + evil));
  EXPECT_EQ(parsed["registry"][0]["key"], ToUtf8(L"Software\\Acme" + evil));
}

}  // namespace
}  // namespace zor::test

namespace zor::test {
namespace {

// The operating-system step's releases and architectures, and its message
// in the plan's language when the requirement names a string-table entry.
TEST(PlanPrint, TheSystemRequirementIsShown) {
  auto project = AcmeSketch();
  auto* component = new CInstallCompent;
  auto* os = new COSSelect;
  os->SetName(L"Systems");
  os->SetMessageText(L"Not here.");
  os->AddCode(0x15002);
  SystemRequirement requirement;
  requirement.ranges.push_back({{10, 0, 10240}, {10, 0, 21999}, SystemEdition::kWorkstation});
  requirement.ranges.push_back({{10, 0, 17763}, kHighestSystem, SystemEdition::kServer});
  requirement.architectures = kArchX64 | kArchArm64;
  requirement.messageId = 2110;
  os->SetRequirement(requirement);
  component->AddStep(os);
  project->AddComponent(component);
  auto* german = new CStringTable;
  german->SetLanguage(0x0407);
  german->AddString(new CIDString(2110, 1, L"Nicht hier."));
  project->AddStringTable(german);
  TestHost host;
  SetWindowsFolders(host, true);
  ScopedSystem scope(&host);
  for (int language : {0x0407, 0x0409}) {
    PlanOptions options;
    options.language = language;
    const PlanResult result = ComputeInstallPlan(*project, options);
    const std::string says = language == 0x0407 ? "Nicht hier." : "Not here.";
    EXPECT_NE(PlanText(result).find("  systemSelector \"Systems\": accepts systems 0x15002, Windows 10 to Windows 10 "
                                    "(workstation), Windows Server 2019 and later (server) on x64, ARM64, else says \"" +
                                    says + "\""),
              std::string::npos)
        << PlanText(result);
    const Json step = PlanJson(result)["steps"][0];
    EXPECT_EQ(step["requirement"]["architectures"], Json({"x64", "arm64"})) << step.dump();
    EXPECT_EQ(step["requirement"]["messageId"], 2110);
    EXPECT_EQ(step["message"], says);
  }
}

}  // namespace
// Program and library steps show what they run, resolved for the machine.
TEST(PlanPrint, ProgramAndLibraryStepsShowTheirResolvedCommandLine) {
  auto project = AcmeSketch();
  auto* component = new CInstallCompent;
  auto* program = new CExeObject;
  program->SetName(L"VC runtime");
  StepCommand command;
  command.file = L"[SystemFolder]\\cmd.exe";
  command.arguments = L"/c echo [ProductName] > \"[InstallFolder]\\x.txt\"";
  command.when = StepTime::kBoth;
  command.successCodes = {0, 1638};
  command.rebootCodes = {3010};
  command.hidden = true;
  program->SetCommand(command);
  component->AddStep(program);
  project->AddComponent(component);
  TestHost host;
  SetWindowsFolders(host, true);
  ScopedSystem scope(&host);
  const PlanResult result = ComputeInstallPlan(*project, PlanOptions{});
  ASSERT_TRUE(result.ok()) << ProblemText(result);
  const std::string line =
      "  program \"VC runtime\": runs \"C:\\Windows\\system32\\cmd.exe\" /c echo Sketch > \"C:\\Program "
      "Files\\Acme\\Sketch\\x.txt\" at install and uninstall, success on exit code 0, 1638, restart on 3010, hidden";
  EXPECT_NE(PlanText(result).find(line), std::string::npos) << PlanText(result);
  const Json step = PlanJson(result)["steps"][0];
  EXPECT_EQ(step["commandLine"],
            "\"C:\\Windows\\system32\\cmd.exe\" /c echo Sketch > \"C:\\Program Files\\Acme\\Sketch\\x.txt\"")
      << step.dump();
  EXPECT_EQ(step["file"], "C:\\Windows\\system32\\cmd.exe");
  EXPECT_EQ(step["when"], "both");
  EXPECT_EQ(step["rebootCodes"], Json({3010}));
}

}  // namespace zor::test
