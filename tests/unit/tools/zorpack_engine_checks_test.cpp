// zorpack build against the engine it packs: the generic engine's refusals
// are build errors with their key paths, and what the Lumaglimpse setup
// passes over is a warning per table (errors with --strict, silent with -q).
// Engines are told apart by their version resource, not their file names.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "tests/unit/tools/zorpack_fixture.h"
#include "tools/zorpack/engine_checks.h"
#include "zorsetup/plan/wizard_texts.h"

using namespace zortest;

namespace {

// Two declared languages, each with its group, a group for every language,
// a registry value and a shortcut.
const std::string kProduct = R"({
  "product": {"id": "com.acme.sketch", "name": "Sketch", "company": "Acme", "version": "1.0",
              "defaultInstallFolder": "[ProgramFile]\\Acme\\Sketch"},
  "project": {"languages": [1033, 1031]},
  "registryTables": [{"values": [{"key": "HKLM\\Software\\Acme\\Sketch", "name": "Folder", "type": "REG_SZ",
                                  "data": "[InstallFolder]"}]}],
  "shortcutTables": [{"tree": {"kind": "predefined", "systemFolder": "[CommonProgramsMenuFolder]", "children": [
    {"kind": "shortcut", "name": "Sketch", "target": "[InstallFolder]\\sketch.exe"}]}}],
  "fileGroups": [
    {"name": "Common", "tree": {"kind": "folder", "name": "App", "destination": true,
                                "children": [{"kind": "file", "source": "sketch.exe"}]}},
    {"name": "English", "tree": {"kind": "folder", "name": "App", "destination": true,
                                 "children": [{"kind": "file", "source": "en.txt"}]}},
    {"name": "German", "tree": {"kind": "folder", "name": "App", "destination": true,
                                "children": [{"kind": "file", "source": "de.txt"}]}}]})";

std::string With(std::string text, const std::string& from, const std::string& to) {
  const size_t at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

class ZorpackEngineChecks : public ZorpackFixture {
 protected:
  void SetUp() override {
    host.AddDirectory(L"C:\\work");
    host.AddDirectory(host.tempFolder);
    host.AddFile(L"C:\\work\\sketch.exe", "MZ sketch");
    host.AddFile(L"C:\\work\\en.txt", "en");
    host.AddFile(L"C:\\work\\de.txt", "de");
    // Named for what they are not: their version resources say what they are.
    host.AddFile(L"C:\\work\\generic.exe", EngineNamed(u"LumaglimpseSetup"));
    host.AddFile(L"C:\\work\\luma.exe", EngineNamed(u"ZorSetup"));
    host.AddFile(L"C:\\work\\other.exe", EngineNamed(u"SomethingElse"));
  }

  int Build(const std::string& description, const char* engine, std::vector<std::string> more = {}) {
    host.AddFile(L"C:\\work\\p.json", description);
    std::vector<std::string> args = {"build", "C:\\work\\p.json", "-o", "C:\\work\\out.exe", "--engine", engine};
    args.insert(args.end(), more.begin(), more.end());
    return Run(args);
  }
};

}  // namespace

TEST_F(ZorpackEngineChecks, EnginesAreKnownByTheirVersionResource) {
  EXPECT_EQ(zorpack::IdentifyEngine(L"C:\\work\\generic.exe"), zorpack::EngineKind::kLumaglimpse);
  EXPECT_EQ(zorpack::IdentifyEngine(L"C:\\work\\luma.exe"), zorpack::EngineKind::kGeneric);
  EXPECT_EQ(zorpack::IdentifyEngine(L"C:\\work\\other.exe"), zorpack::EngineKind::kOther);
  EXPECT_EQ(zorpack::IdentifyEngine(L"C:\\work\\en.txt"), zorpack::EngineKind::kOther);
  EXPECT_EQ(zorpack::IdentifyEngine(L"C:\\work\\none.exe"), zorpack::EngineKind::kOther);
}

TEST_F(ZorpackEngineChecks, APackageIsKnownByTheProgramInFrontOfItsPayload) {
  const std::string engine = zortest::EngineNamed(u"ZorSetup");
  host.AddFile(L"C:\\work\\package.exe", engine + std::string(3 << 20, '\x5A'));
  EXPECT_EQ(zorpack::IdentifyEngine(L"C:\\work\\package.exe"), zorpack::EngineKind::kGeneric);
  // A program cut inside its sections is nobody's engine, and reading it
  // stays within the file.
  host.AddFile(L"C:\\work\\cut.exe", engine.substr(0, engine.size() - 16));
  EXPECT_EQ(zorpack::IdentifyEngine(L"C:\\work\\cut.exe"), zorpack::EngineKind::kOther);
}

TEST_F(ZorpackEngineChecks, TheGenericEnginesRefusalsAreBuildErrorsWithTheirKeyPaths) {
  const std::string p = "zorpack: C:\\work\\p.json: ";
  struct Case {
    const char* what;
    std::string description;
    std::string said;  // the error lines, in order; empty: builds
  } cases[] = {
      {"a description it installs", kProduct, ""},
      {"a registry key without its root", With(kProduct, R"("HKLM\\Software)", R"("Software)"),
       p + "registryTables[0].values[0].key: the key \"Software\\Acme\\Sketch\" does not start with its root: HKLM\\, "
           "HKCU\\, HKCR\\ or HKU\\ (or HKEY_LOCAL_MACHINE\\ ...)\n"},
      {"an unknown placeholder", With(kProduct, "[InstallFolder]\"}]", "[InstallDir]\"}]"),
       p + "registryTables[0].values[0].data: unknown placeholder [InstallDir] (write \"[[\" for a \"[\" of its "
           "own)\n"},
      {"a shortcut without a target", With(kProduct, R"(, "target": "[InstallFolder]\\sketch.exe")", ""),
       p + "shortcutTables[0].tree.children[0].target: the shortcut \"Sketch\" has no target\n"},
      {"a group named for an undeclared language", With(kProduct, R"("name": "German")", R"("name": "French")"),
       p + "fileGroups[2] \"French\" is named for a language the project does not declare, so it would install "
           "whatever the language; project.languages declares English (1033), German (1031)\n"},
      {"a group named by a slip of a language's name", With(kProduct, R"("name": "German")", R"("name": "Germen")"),
       p + "fileGroups[2] \"Germen\" is named for no language, so it would install whatever the language; did you "
           "mean \"German\"? (project.languages declares English (1033), German (1031))\n"},
      {"a group named by a language's own name, written without its accent",
       With(With(kProduct, R"("name": "German")", R"("name": "Francais")"), "[1033, 1031]", "[1033, 1036]"),
       p + "fileGroups[2] \"Francais\" is named for no language, so it would install whatever the language; did "
           "you mean \"French\"? (project.languages declares English (1033), French (1036))\n"},
      {"a string table no language reads",
       With(kProduct, R"("fileGroups": [)",
            R"("stringTables": [{"name": "French", "language": 1036, "strings": [{"id": 1000, "text": "x"}]}],
  "fileGroups": [)"),
       p + "stringTables[0] \"French\" (language 1036) is read for no language of the project, so no page shows its "
           "texts: project.languages declares English (1033), German (1031), and each language reads the first "
           "table of its own or its primary language\n"},
      {"a wizard text with a placeholder the wizard does not know",
       With(kProduct, R"("fileGroups": [)",
            R"("stringTables": [{"name": "German", "language": 1031,
                    "strings": [{"id": 1201, "text": "Willkommen bei [ProduktName]"}]}],
  "fileGroups": [)"),
       p + "stringTables[0] text 1201: unknown placeholder [ProduktName]; did you mean [ProductName]?, so the wizard "
           "would show this text in English (docs/zorsetup-wizard.md lists the placeholders)\n"},
      {"a licence file no group of the language installs",
       With(
           kProduct, R"("fileGroups": [)",
           R"("stringTables": [{"name": "German", "language": 1031, "strings": [{"id": 1490, "text": "App\\dee.txt"}]}],
  "fileGroups": [)"),
       p + "stringTables[0] text 1490 names C:\\Program Files\\Acme\\Sketch\\App\\dee.txt, which no file group "
           "installs for German: the licence page would be left out\n"},
      {"a registry value writing the whole machine's PATH",
       With(kProduct, R"("key": "HKLM\\Software\\Acme\\Sketch", "name": "Folder")",
            R"("key": "HKLM\\SYSTEM\\CurrentControlSet\\Control\\Session Manager\\Environment", "name": "PATH")"),
       p + "registryTables[0].values[0]: writes the whole PATH of the machine, and every other program's folders "
           "in it with it; to add a folder to PATH, use the description's \"environment\" list ({\"name\": "
           "\"PATH\", \"add\": \"[InstallFolder]\\\\bin\"}), which adds that entry alone and takes it out again at "
           "uninstall\n"},
      {"a registry value writing the whole user's Path",
       With(kProduct, R"("key": "HKLM\\Software\\Acme\\Sketch", "name": "Folder")",
            R"("key": "HKCU\\Environment", "name": "Path")"),
       p + "registryTables[0].values[0]: writes the whole Path of the user, and every other program's folders "
           "in it with it; to add a folder to PATH, use the description's \"environment\" list ({\"name\": "
           "\"PATH\", \"add\": \"[InstallFolder]\\\\bin\"}), which adds that entry alone and takes it out again at "
           "uninstall\n"},
      {"an entry added to PATH the new way",
       With(kProduct, R"("fileGroups": [)",
            R"("environment": [{"name": "PATH", "add": "[InstallFolder]\\App"}], "fileGroups": [)"),
       ""},
      {"a program step that runs an installed file",
       With(kProduct, R"("fileGroups": [)",
            R"("components": [{"steps": [{"kind": "exe", "file": "[InstallFolder]\\sketch.exe", "arguments": "/setup"},
                             {"kind": "dll", "file": "[InstallFolder]\\sketch.exe"}]}],
  "fileGroups": [)"),
       ""},
      {"a program step that runs a file the package does not install",
       With(kProduct, R"("fileGroups": [)",
            R"("components": [{"steps": [{"kind": "exe", "name": "Helper", "file": "[InstallFolder]\\helper.exe"}]}],
  "fileGroups": [)"),
       p + "components[0].steps[0].file: \"C:\\Program Files\\Acme\\Sketch\\helper.exe\" is no file this package "
           "installs nor one in the system folder: setup runs with administrator rights and must not run a file "
           "someone else could have put there\n"},
      {"a library step without its file",
       With(kProduct, R"("fileGroups": [)", R"("components": [{"steps": [{"kind": "dll"}]}],
  "fileGroups": [)"),
       p + "components[0].steps[0].file: the library step names no library to register (\"file\")\n"},
      {"no file installs",
       kProduct.substr(0, std::string(kProduct).find("\"fileGroups\"")) +
           R"("fileGroups": [{"name": "Common", "tree": {"kind": "folder", "name": "App", "destination": true}}]})",
       p + "no file would be installed: give a file group with files below a node marked \"destination\" or a "
           "system folder\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Errors only: the German words this product lacks are a warning of
    // their own (below).
    const int code = Build(c.description, "C:\\work\\luma.exe", {"-q"});
    if (c.said.empty()) {
      EXPECT_EQ(code, 0) << err.str();
      EXPECT_EQ(err.str(), "");
      host.DeleteFile(L"C:\\work\\out.exe");
    } else {
      EXPECT_EQ(code, 1);
      EXPECT_EQ(err.str(), c.said);
      EXPECT_FALSE(host.HasFile(L"C:\\work\\out.exe"));
    }
  }
}

// A language other than English that lacks some of the wizard's words would
// show them in English unannounced: the build names the gap. English needs
// no table, and a table with every text draws no warning.
TEST_F(ZorpackEngineChecks, ALanguageThatLacksWizardTextsIsAWarning) {
  const auto germanTable = [](bool whole) {
    std::string strings;
    for (const zor::WizardTextEntry& text : zor::WizardTextTable()) {
      if (text.id == zor::WizardText::kLicenseFile || text.id == zor::WizardText::kInformationFile) continue;
      if (!whole && text.id != zor::WizardText::kTitle) continue;
      strings += std::string(strings.empty() ? "" : ", ") + R"({"id": )" + std::to_string(static_cast<int>(text.id)) +
                 R"(, "text": "Wort"})";
    }
    return R"("stringTables": [{"name": "Deutsch", "language": 1031, "strings": [)" + strings + R"(]}],
  "fileGroups": [)";
  };
  const std::string w = "zorpack: warning: C:\\work\\p.json: ";
  const struct {
    const char* what;
    std::string description;
    std::string said;
  } cases[] = {
      {"no table", kProduct,
       w + "project.languages: German (1031) has no string table, so the wizard speaks English in it "
           "(docs/zorsetup-wizard.md lists the texts to give)\n"},
      {"a table with one text", With(kProduct, R"("fileGroups": [)", germanTable(false)),
       w + "stringTables[0] \"Deutsch\" lacks 80 of the 81 texts the wizard shows (1001, 1002, 1003, 1004, 1005, "
           "1006, 1007, 1008 ...), so it shows them in English to German (1031)\n"},
      {"a table with every text", With(kProduct, R"("fileGroups": [)", germanTable(true)), ""},
      {"English alone", With(With(kProduct, "[1033, 1031]", "[1033]"), R"("name": "German")", R"("name": "Other")"),
       ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Build(c.description, "C:\\work\\luma.exe"), 0) << err.str();
    EXPECT_EQ(err.str(), c.said);
    host.DeleteFile(L"C:\\work\\out.exe");
  }
}

// The checks plan as the engine being packed installs: the same file twice
// is named at the place the 64-bit engine would put it, not at the 32-bit
// engine's.
TEST_F(ZorpackEngineChecks, ChecksNameThePlacesOfTheEngineBeingPacked) {
  const std::string twice = With(kProduct, R"({"kind": "file", "source": "en.txt"})",
                                 R"({"kind": "file", "source": "en.txt"}, {"kind": "file", "source": "en.txt"})");
  for (bool engine64 : {false, true}) {
    SCOPED_TRACE(engine64 ? "64-bit" : "32-bit");
    host.AddFile(L"C:\\work\\engine.exe", EngineNamed(u"ZorSetup", engine64));
    EXPECT_EQ(Build(twice, "C:\\work\\engine.exe"), 1);
    const std::string folder = engine64 ? "C:\\Program Files\\Acme" : "C:\\Program Files (x86)\\Acme";
    EXPECT_NE(err.str().find(": " + folder + "\\Sketch\\en.txt is also installed by"), std::string::npos) << err.str();
  }
}

// A number no page or step reads is a warning (an error with --strict): a
// typo such as 14002 for 1402 would otherwise never be shown, unannounced.
TEST_F(ZorpackEngineChecks, ATextNumberNothingReadsIsNamed) {
  const std::string englishOnly =
      With(With(kProduct, "[1033, 1031]", "[1033]"), R"("name": "German")", R"("name": "Other")");
  const std::string description =
      With(englishOnly, R"("fileGroups": [)",
           R"("stringTables": [{"name": "English", "language": 1033, "strings": [{"id": 1402, "text": "I &accept"},
                                                                      {"id": 14002, "text": "I &accept"}]}],
  "fileGroups": [)");
  EXPECT_EQ(Build(description, "C:\\work\\luma.exe"), 0) << err.str();
  EXPECT_EQ(err.str(),
            "zorpack: warning: C:\\work\\p.json: stringTables[0] text 14002 is read by no page or step of this engine "
            "(docs/zorsetup-wizard.md lists the numbers it reads)\n");
  host.DeleteFile(L"C:\\work\\out.exe");
  EXPECT_EQ(Build(description, "C:\\work\\luma.exe", {"--strict"}), 1);
}

TEST_F(ZorpackEngineChecks, WhatTheLumaglimpseSetupPassesOverIsAWarningOrWithStrictAnError) {
  const std::string description =
      With(With(kProduct, R"("name": "German")", R"("name": "Deutsch")"), "[1033, 1031]", "[1033, 1031, 1054]");
  const std::string p = "zorpack: C:\\work\\p.json: ";
  const std::string luma = "this engine installs as the Lumaglimpse product: ";
  const std::vector<std::string> lines = {
      luma + "product.name, product.company, product.defaultInstallFolder not used: it installs as \"Lumaglimpse\" "
             "of Orvantel in [ProgramFile]\\Tarvex\\Lumaglimpse",
      luma + "project.languages 1054 not spoken: it chooses among its own 22 languages",
      luma + "registryTables[0] is not carried out",
      luma + "shortcutTables[0] is not carried out",
      "fileGroups[2] \"Deutsch\" is never installed: the groups this engine reads are Common, China, English, France, "
      "German, Russia, Tranditional, Korean, Japan, Portuguese, Italy, Spanish, Czech, Danish, Dutch, Finnish, "
      "Greek, Hungarian, Norwegian, Polish, PT-BR, Swedish, Turkish",
  };
  std::string warnings, errors;
  for (const std::string& line : lines) {
    warnings += "zorpack: warning: C:\\work\\p.json: " + line + "\n";
    errors += p + line + "\n";
  }
  EXPECT_EQ(Build(description, "C:\\work\\generic.exe"), 0);
  EXPECT_EQ(err.str(), warnings);
  EXPECT_EQ(Build(description, "C:\\work\\generic.exe", {"-q"}), 0);
  EXPECT_EQ(err.str(), "");
  host.DeleteFile(L"C:\\work\\out.exe");
  EXPECT_EQ(Build(description, "C:\\work\\generic.exe", {"--strict"}), 1);
  EXPECT_EQ(err.str(), errors);
  EXPECT_FALSE(host.HasFile(L"C:\\work\\out.exe"));
  // A description of the product it installs as draws no word about the
  // product or its languages.
  const std::string itself = With(With(With(With(kProduct, R"("name": "Sketch")", R"("name": "Lumaglimpse")"),
                                            R"("company": "Acme")", R"("company": "Orvantel")"),
                                       R"([ProgramFile]\\Acme\\Sketch)", R"([ProgramFile]\\Tarvex\\Lumaglimpse)"),
                                  "[1033, 1031]", "[2052, 1033]");
  EXPECT_EQ(Build(itself, "C:\\work\\generic.exe"), 0);
  EXPECT_EQ(err.str(), "zorpack: warning: C:\\work\\p.json: " + luma + "registryTables[0] is not carried out\n" +
                           "zorpack: warning: C:\\work\\p.json: " + luma + "shortcutTables[0] is not carried out\n");
  // Any other program: packed as it is, without a word.
  EXPECT_EQ(Build(description, "C:\\work\\other.exe", {"--strict"}), 0);
  EXPECT_EQ(err.str(), "");
}

TEST_F(ZorpackEngineChecks, TheGenericEngineIsTheDefaultFoundBesideTheToolOrInTheClonesBuildTrees) {
  host.modulePath = L"C:\\clone\\build\\native\\tools\\zorpack";
  const std::wstring built32 = L"C:\\clone\\build\\win32\\zorsetup\\program\\ZorSetup.exe";
  const std::wstring built64 = L"C:\\clone\\build\\win64\\zorsetup\\program\\ZorSetup.exe";
  const std::wstring beside32 = L"C:\\clone\\build\\native\\tools\\ZorSetup.exe";
  auto packedEngine = [&] {
    std::unique_ptr<zor::File> package =
        host.OpenFile(L"C:\\work\\out.exe", zor::FileAccess::kRead, zor::kShareRead, zor::FileCreate::kOpenExisting);
    std::string head(8, '\0');
    if (!package || package->Read(head.data(), head.size()) != 8) return std::string("none");
    return head;
  };
  auto build = [&](std::vector<std::string> more) {
    host.AddFile(L"C:\\work\\p.json", kProduct);
    std::vector<std::string> args = {"build", "C:\\work\\p.json", "-o", "C:\\work\\out.exe", "-q"};
    args.insert(args.end(), more.begin(), more.end());
    return Run(args);
  };
  // None built: the places looked at are named.
  EXPECT_EQ(build({}), 1);
  EXPECT_EQ(err.str(),
            "zorpack: the generic engine (32-bit) is not there; zorpack looks for it at:\n"
            "zorpack:   C:\\clone\\build\\native\\tools\\ZorSetup.exe\n"
            "zorpack:   C:\\clone\\build\\win32\\zorsetup\\program\\ZorSetup.exe\n"
            "zorpack: build it (cmake --preset win32 && cmake --build --preset win32) or give --engine FILE\n");
  // The clone's build trees; the 64-bit one only when asked for.
  std::string engine32 = EngineNamed(u"ZorSetup"), engine64 = EngineNamed(u"ZorSetup");
  engine32.replace(2, 6, "-win32-");
  engine64.replace(2, 6, "-win64-");
  host.AddFile(built32, engine32);
  host.AddFile(built64, engine64);
  EXPECT_EQ(build({}), 0) << err.str();
  EXPECT_EQ(packedEngine(), engine32.substr(0, 8));
  EXPECT_EQ(build({"--engine", "generic64"}), 0) << err.str();
  EXPECT_EQ(packedEngine(), engine64.substr(0, 8));
  // Installed beside the tool: that one first.
  std::string beside = EngineNamed(u"ZorSetup");
  beside.replace(2, 6, "-beside");
  host.AddFile(beside32, beside);
  EXPECT_EQ(build({"--engine", "generic"}), 0) << err.str();
  EXPECT_EQ(packedEngine(), beside.substr(0, 8));
}
