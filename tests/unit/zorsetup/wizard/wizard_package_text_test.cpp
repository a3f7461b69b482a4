// The licence and information texts: files of the package each language's
// table names, read before anything is installed, in the encodings their
// writers use.
#include "model/string_table.h"
#include "tests/unit/zorsetup/wizard/wizard_fixture.h"
#include "zorsetup/wizard/package_text.h"

namespace zor::test {
namespace {

TEST(PackageText, Encodings) {
  struct Case {
    const char* what;
    std::string bytes;
    std::wstring text;
  };
  const std::vector<Case> cases = {
      {"UTF-8 without a mark",
       "Gr\xC3\xBC\xC3\x9F"
       "e\r\nzwei",
       L"Grüße\r\nzwei"},
      {"UTF-8 with its mark",
       "\xEF\xBB\xBF"
       "\xE2\x80\x93 a",
       L"– a"},
      {"UTF-16 LE with its mark",
       std::string("\xFF\xFE"
                   "G\0\xFC\0"
                   "\n\0",
                   8),
       L"Gü\r\n"},
      {"UTF-16 LE with an odd last byte",
       std::string("\xFF\xFE"
                   "A\0B",
                   5),
       L"A"},
      {"ANSI (code page 1252 here)",
       "Gr\xFC\xDF"
       "e \x80",
       L"Grüße €"},
      {"Unix and old Mac line ends", "a\nb\rc\r\nd", L"a\r\nb\r\nc\r\nd"},
      {"a zero is dropped, not an end", std::string("a\0b", 3), L"ab"},
      {"empty", "", L""},
      {"only a mark", "\xEF\xBB\xBF", L""},
  };
  TestHost host;  // its ANSI code page is 1252
  ScopedSystem scope(&host);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(DecodePackageText(c.bytes), c.text);
  }
}

class WizardPackageTextTest : public ::testing::Test, public WizardBench {};

TEST_F(WizardPackageTextTest, EachLanguageReadsItsOwnLicenceAndInformation) {
  BuildNotely();
  WizardSession session;
  Open(session);
  ASSERT_EQ(session.Language(), 1033);
  EXPECT_EQ(session.LicenseText().substr(0, 24), L"NOTELY LICENSE AGREEMENT");
  EXPECT_NE(session.LicenseText().find(L"Copyright © Acme"), std::wstring::npos) << "UTF-8 without a mark";
  EXPECT_EQ(session.InformationText().substr(0, 24), L"Notely 2.0 – read me\r\n\r\n") << "UTF-8 with its mark";
  session.ChooseLanguage(1031);
  EXPECT_NE(session.LicenseText().find(L"Sie dürfen Notely"), std::wstring::npos) << "UTF-16 LE";
  EXPECT_NE(session.InformationText().find(L"äöüß."), std::wstring::npos) << "ANSI";
  EXPECT_TRUE(session.HasReadMe());
  EXPECT_EQ(session.ReadMeFile(), std::wstring(kNotelyFolder) + L"\\LiesMich.txt");
  // Read from the package: nothing is on the machine yet.
  EXPECT_FALSE(host.HasFile(std::wstring(kNotelyFolder) + L"\\Lizenz.txt"));
  EXPECT_TRUE(log.empty()) << Joined(log);
}

class SketchTextsTest : public ::testing::Test, public WizardBench {
 protected:
  // Acme Sketch whose English table names `licence` as its licence file,
  // with a licence and information step in its flow.
  void BuildSketch(const std::wstring& licence, const std::string& licenceBytes = "the licence") {
    std::unique_ptr<CInstallProject> project = Project(Release());
    host.AddFile(L"C:\\Build\\License.txt", licenceBytes);
    CZipFileIndexObject* item = FileItem(L"License.txt");
    item->SetSourcePath(L"C:\\Build\\License.txt");
    project->AddFileGroup(GroupInInstallFolder(L"Licence", {Node(item)}));
    auto* table = new CStringTable;
    table->SetLanguage(0x0409);
    table->GetEntries().AddTail(new CIDString(1490, 1, licence));
    table->GetEntries().AddTail(new CIDString(1390, 1, L"[InstallFolder]\\de.dll"));  // German only
    project->AddStringTable(table);
    project->AddComponent(Component({Step(2), Step(4), Step<CExtractDlgObject>(8)}));
    Build(*project);
  }
};

TEST_F(SketchTextsTest, TheFileIsNamedByItsPlaceInTheInstallation) {
  for (const wchar_t* named : {L"[InstallFolder]\\License.txt", L"License.txt", L"LICENSE.TXT",
                               L"C:\\Program Files\\Acme\\Sketch\\License.txt"}) {
    SCOPED_TRACE(ToUtf8(named));
    BuildSketch(named);
    WizardSession session;
    Open(session, {}, kPackage);
    EXPECT_EQ(session.LicenseText(), L"the licence");
  }
}

TEST_F(SketchTextsTest, ATextThatCannotBeShownLeavesItsPageOut) {
  struct Case {
    const wchar_t* named;
    std::string bytes;
    const wchar_t* logged;
  };
  const std::vector<Case> cases = {
      {L"Licence.txt", "x", L"which is no file this language installs"},
      {L"[InstallDir]\\License.txt", "x", L"names no file of the package: unknown placeholder [InstallDir]"},
      {L"License.txt", std::string(kMaxPackageTextBytes + 1, 'x'), L"is larger than 1.0 MB and is not shown"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(ToUtf8(c.named));
    BuildSketch(c.named, c.bytes);
    WizardSession session;
    Open(session, {}, kPackage);
    EXPECT_EQ(session.LicenseText(), L"");
    // The information file is German's: English installs no de.dll.
    EXPECT_EQ(session.InformationText(), L"");
    EXPECT_FALSE(session.HasReadMe());
    std::vector<WizardPage> pages = session.Pages();
    EXPECT_EQ(pages, (std::vector<WizardPage>{WizardPage::kLanguage, WizardPage::kProgress, WizardPage::kFinish}));
    EXPECT_TRUE(Logged(c.logged)) << Joined(log);
    log.clear();
  }
}

}  // namespace
}  // namespace zor::test
