// Texts by number: the chosen language's table, else the built-in English
// text; placeholders resolved, and an entry that cannot be resolved shown
// in English rather than broken.
#include <fstream>
#include <map>
#include <regex>
#include <set>

#include "model/string_table.h"
#include "tests/unit/zorsetup/wizard/wizard_fixture.h"

namespace zor::test {
namespace {

using T = WizardText;

class WizardTextsTest : public ::testing::Test, public WizardBench {
 protected:
  // Acme Sketch with a German table holding `entries` (English has none).
  void BuildSketchWithGerman(std::initializer_list<std::pair<int, std::wstring>> entries) {
    std::unique_ptr<CInstallProject> project = Project(Release());
    auto* table = new CStringTable;
    table->SetName(L"German String");
    table->SetLanguage(0x0407);
    for (const auto& [id, text] : entries) table->GetEntries().AddTail(new CIDString(id, 1, text));
    project->AddStringTable(table);
    project->AddComponent(Component({Step<CIntroDLgObject>(3), Step<CExtractDlgObject>(8)}));
    Build(*project);
  }
};

TEST_F(WizardTextsTest, TheChosenLanguagesTableElseEnglish) {
  BuildSketchWithGerman({{1002, L"&Weiter >"}, {1200, L"Willkommen bei [ProductName] [ProductVersion] von [Company]"}});
  WizardSession session;
  Open(session, {}, kPackage);
  ASSERT_EQ(session.Language(), 0x0409);
  EXPECT_EQ(session.Text(T::kNext), L"&Next >") << "English has no table: the built-in text";
  EXPECT_EQ(session.Title(), L"Sketch Setup");
  session.ChooseLanguage(0x0407);
  EXPECT_EQ(session.Text(T::kNext), L"&Weiter >");
  EXPECT_EQ(session.Text(T::kIntroductionHeading), L"Willkommen bei Sketch 1.0 von Acme");
  EXPECT_EQ(session.Text(T::kBack), L"< &Back") << "an id the table lacks: the built-in text";
  EXPECT_TRUE(log.empty()) << Joined(log);
}

TEST_F(WizardTextsTest, TheProductKeyIsTheSameInEveryLanguage) {
  BuildSketchWithGerman({{1000, L"Installation von [ProductName]"}});
  WizardSession session;
  Open(session, {}, kPackage);
  const std::wstring english = session.ProductKey();
  EXPECT_NE(english.find(L"Acme Sketch"), std::wstring::npos) << ToUtf8(english);
  session.ChooseLanguage(0x0407);
  EXPECT_EQ(session.Title(), L"Installation von Sketch");
  EXPECT_EQ(session.ProductKey(), english) << "a copy started in another language is the same product";
}

TEST_F(WizardTextsTest, PlaceholdersOfTheRegistrationAndThePage) {
  BuildSketchWithGerman({{1801, L"Für [UserName] ([Organisation]) in [InstallFolder], [[Sprache] [Language]"},
                         {1603, L"Benötigt: [SpaceNeeded]"}});
  WizardSession session;
  Open(session, {}, kPackage);
  session.ChooseLanguage(0x0407);
  session.SetRegistration(L"Ann Smith", L"Acme Ltd");
  EXPECT_EQ(session.Text(T::kFinishBody),
            L"Für Ann Smith (Acme Ltd) in C:\\Program Files\\Acme\\Sketch, [Sprache] 1031");
  EXPECT_EQ(session.Text(T::kFolderSpaceNeeded, {{L"[SpaceNeeded]", L"1.5 MB"}}), L"Benötigt: 1.5 MB");
  session.ChooseLanguage(0x0409);
  EXPECT_EQ(session.Text(T::kFinishBody),
            L"Setup has installed Sketch 1.0 on your computer. Click Finish to close Setup.");
}

TEST_F(WizardTextsTest, AnUnresolvablePlaceholderShowsTheEnglishText) {
  struct Case {
    int id;
    std::wstring german;
  };
  const std::vector<Case> cases = {
      {1200, L"Willkommen bei [Produktname]"},  // no such keyword
      {1201, L"Willkommen bei [productname]"},  // letter case differs
      {1800, L"[ProductName ist installiert"},  // never closed
      {1603, L"Benötigt: [Platz]"},             // no keyword of any page
  };
  BuildSketchWithGerman(
      {{1200, cases[0].german}, {1201, cases[1].german}, {1800, cases[2].german}, {1603, cases[3].german}});
  WizardSession session;
  Open(session, {}, kPackage);
  session.ChooseLanguage(0x0407);
  EXPECT_EQ(session.Text(T::kIntroductionHeading), L"Welcome to the Sketch Setup");
  EXPECT_EQ(session.Text(T::kIntroductionBody).substr(0, 40), L"This wizard installs Sketch 1.0 by Acme ");
  EXPECT_EQ(session.Text(T::kFinishHeading), L"Sketch is installed");
  EXPECT_EQ(session.Text(T::kFolderSpaceNeeded, {{L"[SpaceNeeded]", L"2.0 KB"}}), L"Space required: 2.0 KB");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    EXPECT_TRUE(Logged(L"text " + ToWString(c.id) + L" of language 1031 is shown in English")) << Joined(log);
  }
}

// The docs' table is what a product's writer gives texts by: it must
// list every id the code has, with the code's English text.
TEST(WizardTextTable, TheDocsListEveryTextWithItsEnglish) {
  std::ifstream docs(std::string(ZOR_SOURCE_DIR) + "/docs/zorsetup-wizard.md");
  ASSERT_TRUE(docs) << "docs/zorsetup-wizard.md";
  std::map<int, std::wstring> documented;
  const std::regex row(R"(^\| (\d{4}) \| [^|]* \| (`([^`]*)`|\*[^|]*\*) \|$)");
  std::string line, section;
  while (std::getline(docs, line)) {
    if (line.rfind("## ", 0) == 0) section = line;
    std::smatch m;
    if (section == "## Texts" && std::regex_match(line, m, row)) {
      std::wstring text = FromUtf8(m[3].str());
      for (size_t at; (at = text.find(L"\\n")) != std::wstring::npos;) text.replace(at, 2, L"\n");
      documented[std::stoi(m[1].str())] = text;
    }
  }
  std::map<int, std::wstring> code;
  for (const WizardTextEntry& e : WizardTextTable()) code[static_cast<int>(e.id)] = e.english;
  EXPECT_EQ(documented, code);
  EXPECT_EQ(code.size(), WizardTextTable().size()) << "an id is listed twice";
  for (const auto& [id, english] : code) EXPECT_EQ(BuiltInWizardText(static_cast<WizardText>(id)), english);
  EXPECT_STREQ(BuiltInWizardText(static_cast<WizardText>(999)), L"");
}

// The test product the Wine tests install too gives every text in both
// languages, so a page that shows a built-in text there shows a gap.
TEST_F(WizardTextsTest, TheTestProductGivesEveryTextInBothLanguages) {
  std::unique_ptr<CInstallProject> project = Notely();
  ASSERT_EQ(project->GetStringTables().GetCount(), 2);
  for (const CStringTable* table : project->GetStringTables()) {
    SCOPED_TRACE(ToUtf8(table->GetName()));
    std::set<int> given;
    for (const CIDString* entry : table->GetEntries()) given.insert(entry->GetId());
    for (const WizardTextEntry& e : WizardTextTable())
      EXPECT_TRUE(given.count(static_cast<int>(e.id))) << static_cast<int>(e.id);
  }
  BuildNotely();
  WizardSession session;
  Open(session);
  std::map<WizardText, std::wstring> english;
  for (const WizardTextEntry& e : WizardTextTable()) english[e.id] = session.Text(e.id);
  session.ChooseLanguage(1031);
  for (const WizardTextEntry& e : WizardTextTable()) {
    // The same words in both languages.
    if (e.id == T::kOk || e.id == T::kRegistrationOrganisation || e.id == T::kSizeUnits) continue;
    EXPECT_NE(session.Text(e.id), english[e.id]) << static_cast<int>(e.id);
  }
  EXPECT_EQ(session.Title(), L"Installation von Notely");
  EXPECT_TRUE(log.empty()) << Joined(log);
}

}  // namespace
}  // namespace zor::test
