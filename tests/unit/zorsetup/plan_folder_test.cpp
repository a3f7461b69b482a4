// The install folder, the language and the groups it brings.
#include <gtest/gtest.h>

#include "common/wstr.h"
#include "tests/unit/zorsetup/plan_fixture.h"
#include "zorsetup/plan/language.h"
#include "zorsetup/plan/placeholders.h"

namespace zor::test {
namespace {

struct FolderCase {
  const char* what;
  std::wstring defaultFolder;
  std::optional<std::wstring> slashD;
  bool engine64;
  bool windows64;
  std::wstring folder;  // expected; empty: a problem is expected
  std::string problem;  // part of the expected problem's message
};

TEST(PlanFolder, DefaultFolderAndSlashDResolveForTheEngineThatInstalls) {
  const FolderCase cases[] = {
      {"64-bit engine, 64-bit Windows", L"[ProgramFile]\\[Company]\\[ProductName]", {}, true, true,
       L"C:\\Program Files\\Acme\\Sketch", ""},
      {"32-bit engine, 64-bit Windows: the 32-bit Program Files", L"[ProgramFile]\\[Company]\\[ProductName]", {},
       false, true, L"C:\\Program Files (x86)\\Acme\\Sketch", ""},
      {"32-bit engine, 32-bit Windows", L"[ProgramFile]\\[Company]\\[ProductName]", {}, false, false,
       L"C:\\Program Files\\Acme\\Sketch", ""},
      {"table keyword, 32-bit engine on 64-bit Windows", L"[ProgramFilesFolder]\\Acme [ProductVersion]", {}, false,
       true, L"C:\\Program Files (x86)\\Acme 1.0", ""},
      {"a per-user folder", L"[LocalAppdataFolder]\\Programs\\Sketch", {}, true, true,
       L"C:\\Users\\Ann\\AppData\\Local\\Programs\\Sketch", ""},
      {"[[ is a literal bracket", L"C:\\Tools\\[[beta]\\Sketch", {}, true, true, L"C:\\Tools\\[beta]\\Sketch", ""},
      {"/D= wins, spaces kept, trailing separator dropped", L"[ProgramFile]\\Acme", L"D:\\My Tools\\Sketch\\", true,
       true, L"D:\\My Tools\\Sketch", ""},
      {"/D= is taken as it is: no placeholders", L"[ProgramFile]\\Acme", L"D:\\[ProductName]", true, true,
       L"D:\\[ProductName]", ""},
      {"/D= relative", L"[ProgramFile]\\Acme", L"Tools\\Sketch", true, true, L"", "is not a full path"},
      {"a default folder that resolves to a relative one", L"Acme\\Sketch", {}, true, true, L"",
       "is not a full path"},
      {"[InstallFolder] cannot name itself", L"[InstallFolder]\\x", {}, true, true, L"",
       "unknown placeholder [InstallFolder]"},
      {"unknown keyword", L"[ProgramFiles]\\Acme", {}, true, true, L"", "unknown placeholder [ProgramFiles]"},
      {"a system folder this machine lacks", L"[FontsFolder]\\Acme", {}, true, true, L"",
       "[FontsFolder] has no path on this machine"},
      {"no default folder", L"", {}, true, true, L"", "no default install folder"},
  };
  for (const FolderCase& c : cases) {
    SCOPED_TRACE(c.what);
    TestHost host;
    SetWindowsFolders(host, c.windows64);
    ScopedSystem scope(&host);
    auto project = AcmeSketch();
    project->GetProductInfo()->SetDefaultInstallFolder(c.defaultFolder);
    PlanOptions options;
    options.folder = c.slashD;
    options.engine64 = c.engine64;
    PlanResult result = ComputeInstallPlan(*project, options);
    if (c.folder.empty()) {
      ASSERT_FALSE(result.ok());
      EXPECT_NE(ProblemText(result).find(c.problem), std::string::npos) << ProblemText(result);
      EXPECT_TRUE(result.plan.installFolder.empty());
      EXPECT_TRUE(result.plan.files.empty());
    } else {
      EXPECT_TRUE(result.ok()) << ProblemText(result);
      EXPECT_EQ(ToUtf8(result.plan.installFolder), ToUtf8(c.folder));
      ASSERT_FALSE(result.plan.folders.empty());
      EXPECT_EQ(ToUtf8(result.plan.folders[0].path), ToUtf8(c.folder));
      EXPECT_EQ(ToUtf8(result.plan.uninstall.uninstaller), ToUtf8(c.folder + L"\\Uninstall.exe"));
    }
  }
}

TEST(PlanPlaceholders, ExpandsKnownKeywordsAndNamesEveryOtherBracket) {
  Placeholders p;
  p.Set(L"[InstallFolder]", std::wstring(L"C:\\Acme"));
  p.Set(L"[FontsFolder]", std::nullopt);
  struct Case {
    std::wstring text;
    std::optional<std::wstring> out;
    std::string problem;
  };
  const Case cases[] = {
      {L"[InstallFolder]\\a.exe", L"C:\\Acme\\a.exe", ""},
      {L"[InstallFolder][InstallFolder]", L"C:\\AcmeC:\\Acme", ""},
      {L"[[InstallFolder]", L"[InstallFolder]", ""},
      {L"a [[b] c]", L"a [b] c]", ""},
      {L"${VERSION} and ]", L"${VERSION} and ]", ""},
      {L"", L"", ""},
      {L"[installfolder]\\a", std::nullopt, "unknown placeholder [installfolder]; did you mean [InstallFolder]?"},
      {L"[Nope]", std::nullopt, "unknown placeholder [Nope]"},
      {L"C:\\[InstallFolder", std::nullopt, "\"[\" at character 4 is never closed"},
      {L"[FontsFolder]\\x.ttf", std::nullopt, "[FontsFolder] has no path on this machine"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(ToUtf8(c.text));
    std::string problem;
    std::optional<std::wstring> out = p.Expand(c.text, &problem);
    if (c.out) {
      ASSERT_TRUE(out.has_value()) << problem;
      EXPECT_EQ(ToUtf8(*out), ToUtf8(*c.out));
    } else {
      EXPECT_FALSE(out.has_value());
      EXPECT_NE(problem.find(c.problem), std::string::npos) << problem;
    }
  }
}

TEST(PlanLanguage, ExactThenPrimaryThenFirstOfTheProject) {
  auto project = AcmeSketch();
  project->GetProjectInfo()->AddLanguage(CPreLang(L"French (Canadian)", 0x0C0C));
  const auto& languages = project->GetProjectInfo()->GetLanguages();
  struct Case {
    int requested;
    int id;
    LanguageChoice::Match match;
  };
  const Case cases[] = {
      {0x0409, 0x0409, LanguageChoice::Match::kExact},
      {0x0407, 0x0407, LanguageChoice::Match::kExact},
      {0x0807, 0x0407, LanguageChoice::Match::kPrimary},   // German (Switzerland)
      {0x040C, 0x0C0C, LanguageChoice::Match::kPrimary},   // French (Standard)
      {0x0809, 0x0409, LanguageChoice::Match::kPrimary},   // English (United Kingdom)
      {0x0411, 0x0407, LanguageChoice::Match::kFirst},     // Japanese
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.requested);
    LanguageChoice choice = ChooseLanguage(languages, c.requested);
    EXPECT_EQ(choice.id, c.id);
    EXPECT_EQ(choice.match, c.match);
    EXPECT_EQ(choice.requested, c.requested);
  }
  CTypedPtrList<CPreLang> none;
  LanguageChoice choice = ChooseLanguage(none, 0x0411);
  EXPECT_EQ(choice.match, LanguageChoice::Match::kNone);
  EXPECT_EQ(choice.id, 0x0411);
}

TEST(PlanLanguage, SlashLangWinsOverTheSystemLanguage) {
  TestHost host;
  SetWindowsFolders(host, true);
  host.langId = 0x0409;
  ScopedSystem scope(&host);
  auto project = AcmeSketch();
  PlanOptions options;
  EXPECT_EQ(ComputeInstallPlan(*project, options).plan.language.id, 0x0409);
  host.langId = 0x0C07;  // German (Austria): the project's German by its primary language
  EXPECT_EQ(ComputeInstallPlan(*project, options).plan.language.id, 0x0407);
  options.language = 0x0409;
  EXPECT_EQ(ComputeInstallPlan(*project, options).plan.language.id, 0x0409);
}

TEST(PlanLanguage, GroupNameOfALanguageDropsRegionAndBlanks) {
  const std::pair<std::wstring, std::wstring> cases[] = {
      {L"German (Standard) ", L"German"},
      {L"English (United States)", L"English"},
      {L" Spanish (Venezuela)", L"Spanish"},
      {L"Serbian (Cyrillic, Bosnia, and Herzegovina)", L"Serbian"},
      {L"Albanian ", L"Albanian"},
      {L"Windows XP: Galician ", L"Windows XP: Galician"},
      {L"Thai", L"Thai"},
  };
  for (const auto& [name, group] : cases) EXPECT_EQ(ToUtf8(LanguageGroupName(name)), ToUtf8(group));
}

// Which groups install for each language: by name without region, by
// decimal id, and every group named for no language always.
TEST(PlanGroups, LanguageGroupsInstallOnlyForTheirLanguage) {
  TestHost host;
  SetWindowsFolders(host, true);
  ScopedSystem scope(&host);
  auto project = AcmeSketch();
  const wchar_t* groups[] = {L"Common", L"German", L"1033", L"English (United States)", L"Deutsch", L"german"};
  int n = 0;
  for (const wchar_t* name : groups)
    project->AddFileGroup(GroupInInstallFolder(name, {Node(FileItem(L"file" + ToWString(n++)))}));

  struct Case {
    int language;
    std::vector<std::wstring> installed;
  };
  const Case cases[] = {
      // "English (United States)" is the language's whole name, not its
      // group name; "Deutsch" and "german" name no language of the project.
      {0x0407, {L"Common", L"German", L"English (United States)", L"Deutsch", L"german"}},
      {0x0409, {L"Common", L"1033", L"English (United States)", L"Deutsch", L"german"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.language);
    PlanOptions options;
    options.language = c.language;
    PlanResult result = ComputeInstallPlan(*project, options);
    ASSERT_TRUE(result.ok()) << ProblemText(result);
    std::vector<std::wstring> installed, files;
    for (const PlannedGroup& g : result.plan.groups)
      if (g.installs) installed.push_back(g.name);
    for (const PlannedFile& f : result.plan.files) files.push_back(f.group);
    EXPECT_EQ(installed, c.installed);
    EXPECT_EQ(files, c.installed);
  }
  PlanOptions options;
  options.language = 0x0407;
  PlanResult result = ComputeInstallPlan(*project, options);
  ASSERT_EQ(result.plan.groups.size(), 6u);
  EXPECT_EQ(result.plan.groups[1].languages, std::vector<std::wstring>{L"German (Standard) "});
  EXPECT_EQ(result.plan.groups[2].languages, std::vector<std::wstring>{L"English (United States)"});
  EXPECT_TRUE(result.plan.groups[0].languages.empty());
}

TEST(PlanGroups, WithoutLanguagesEveryGroupInstalls) {
  TestHost host;
  SetWindowsFolders(host, true);
  ScopedSystem scope(&host);
  auto project = AcmeSketch();
  project->GetProjectInfo()->RemoveLanguage(L"German (Standard) ");
  project->GetProjectInfo()->RemoveLanguage(L"English (United States)");
  project->AddFileGroup(GroupInInstallFolder(L"German", {Node(FileItem(L"de.txt"))}));
  project->AddFileGroup(GroupInInstallFolder(L"1033", {Node(FileItem(L"en.txt"))}));
  PlanResult result = ComputeInstallPlan(*project, PlanOptions());
  ASSERT_TRUE(result.ok()) << ProblemText(result);
  EXPECT_EQ(result.plan.files.size(), 2u);
  EXPECT_EQ(result.plan.language.match, LanguageChoice::Match::kNone);
}

}  // namespace
}  // namespace zor::test
