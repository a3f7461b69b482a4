// The installed uninstaller's pages speak the language the product was
// installed in: the installation keeps the chosen language's entries for
// them beside the uninstall log, and the uninstaller's session reads them
// back; without them it speaks English and the log says why.
#include "model/string_table.h"
#include "tests/unit/zorsetup/wizard/wizard_fixture.h"
#include "zorsetup/journal/uninstall_log.h"
#include "zorsetup/journal/uninstaller_words.h"
#include "zorsetup/run/log_file.h"

namespace zor::test {
namespace {

using T = WizardText;

class WizardUninstallerTest : public ::testing::Test, public WizardBench {
 protected:
  // Acme Sketch `version` with a German table: uninstaller texts, with
  // placeholders of the product, the registration and the page, and texts
  // of the installer's pages alone.
  void BuildSketchWithGerman(const std::wstring& version = L"1.0") {
    Release release;
    release.version = version;
    std::unique_ptr<CInstallProject> project = Project(release);
    auto* table = new CStringTable;
    table->SetName(L"German String");
    table->SetLanguage(0x0407);
    for (const auto& [id, text] : std::initializer_list<std::pair<int, std::wstring>>{
             {2008, L"[ProductName] [ProductVersion] entfernen?"},
             {1013, L","},
             {1706, L"[Done] von [Total]"},
             {1805,
              L"[ProductName] ist f\u00fcr [UserName] ([Organisation]) aus [InstallFolder] entfernt. [[[Language]]"},
             {1200, L"Willkommen"},
             {1801, L"Fertig"}})
      table->GetEntries().AddTail(new CIDString(id, 1, text));
    project->AddStringTable(table);
    Build(*project);
  }
  int InstallAs(int language, const std::wstring& userName = L"") {
    ZorSwitches switches = Silent();
    switches.language = language;
    ui = RecordingUi();
    ZorRunRequest request{switches, kPackage, kPackage};
    request.userName = userName;
    request.organisation = L"Acme & Co";
    return RunZorSetup(request, ui);
  }
  // The uninstaller's session, as Uninstall.exe opens it.
  void OpenUninstaller(WizardSession& session) {
    session.SetLog([this](const std::wstring& line) { log.push_back(line); });
    ZorSwitches switches;
    switches.uninstall = true;
    const std::wstring self = In(L"Uninstall.exe");
    session.OpenUninstaller({switches, self, self});
  }
  UninstallerWords KeptWords() {
    UninstallerWords words;
    std::wstring problem;
    EXPECT_TRUE(LoadUninstallerWords(In(L"Uninstall.lng"), &words, &problem)) << ToUtf8(problem);
    return words;
  }
};

TEST_F(WizardUninstallerTest, AGermanInstallationsUninstallerSpeaksGerman) {
  BuildSketchWithGerman();
  ASSERT_EQ(InstallAs(0x0407, L"Ana"), kZorDone) << ui.Text();
  // Only what the uninstaller's pages show, as the table gives it.
  const UninstallerWords kept = KeptWords();
  EXPECT_EQ(kept.language, 0x0407);
  EXPECT_EQ(kept.texts, (std::map<int, std::wstring>{
                            {1013, L","},
                            {1706, L"[Done] von [Total]"},
                            {1805,
                             L"[ProductName] ist f\u00fcr [UserName] ([Organisation]) aus [InstallFolder] entfernt. "
                             L"[[[Language]]"},
                            {2008, L"[ProductName] [ProductVersion] entfernen?"}}));

  WizardSession session;
  OpenUninstaller(session);
  EXPECT_EQ(session.Language(), 0x0407);
  EXPECT_EQ(session.Text(T::kMaintenanceRemoveHeading), L"Sketch 1.0 entfernen?");
  EXPECT_EQ(session.Text(T::kFinishRemovedBody),
            L"Sketch ist f\u00fcr Ana (Acme & Co) aus C:\\Program Files\\Acme\\Sketch entfernt. [1031]");
  EXPECT_EQ(session.Text(T::kProgressBytes, {{L"[Done]", session.Size(1536)}, {L"[Total]", session.Size(3 << 20)}}),
            L"1,5 KB von 3,0 MB");
  EXPECT_EQ(session.Text(T::kNext), L"&Next >") << "an entry the table lacks: the built-in text";
  EXPECT_EQ(session.Title(), L"Sketch Setup");
  EXPECT_TRUE(Logged(L"speaks language 1031")) << Joined(log);

  // The removal takes the words with everything else, last.
  UninstallLog installed;
  std::wstring problem;
  ASSERT_TRUE(LoadUninstallLog(In(L"Uninstall.log"), &installed, &problem)) << ToUtf8(problem);
  ASSERT_FALSE(installed.records.empty());
  EXPECT_EQ(installed.records.front().path, In(L"Uninstall.lng"));
  ASSERT_EQ(Uninstall(), kZorDone) << ui.Text();
  EXPECT_FALSE(host.HasFile(In(L"Uninstall.lng")));
}

TEST_F(WizardUninstallerTest, AnUpgradeInAnotherLanguageKeepsThatLanguagesWords) {
  BuildSketchWithGerman();
  ASSERT_EQ(InstallAs(0x0407), kZorDone) << ui.Text();
  BuildSketchWithGerman(L"1.1");
  ASSERT_EQ(InstallAs(0x0409), kZorDone) << ui.Text();
  for (const std::wstring& line : ui.lines)
    EXPECT_FALSE(line.find(L"took away") != std::wstring::npos && line.find(L"Uninstall.lng") != std::wstring::npos)
        << "written by every run, never a leftover: " << ToUtf8(line);
  const UninstallerWords kept = KeptWords();
  EXPECT_EQ(kept.language, 0x0409);
  EXPECT_TRUE(kept.texts.empty()) << "English has no table of its own";
  UninstallLog installed;
  std::wstring problem;
  ASSERT_TRUE(LoadUninstallLog(In(L"Uninstall.log"), &installed, &problem)) << ToUtf8(problem);
  int records = 0;
  for (const UninstallRecord& r : installed.records) records += r.path == In(L"Uninstall.lng");
  EXPECT_EQ(records, 1);
  EXPECT_EQ(installed.records.front().path, In(L"Uninstall.lng"));
  WizardSession session;
  OpenUninstaller(session);
  EXPECT_EQ(session.Text(T::kMaintenanceRemoveHeading), L"Remove Sketch?");
}

// An installation by an older engine has no words; a damaged file is not
// half taken. Either way the uninstaller speaks English with the product's
// name, the log says why, and the removal goes on.
TEST_F(WizardUninstallerTest, MissingOrDamagedWordsFallBackToEnglish) {
  BuildSketchWithGerman();
  ASSERT_EQ(InstallAs(0x0407), kZorDone) << ui.Text();
  const std::string good = *host.FileBytes(In(L"Uninstall.lng"));
  const struct {
    const char* what;
    std::optional<std::string> bytes;  // nullopt: no file
    const wchar_t* why;
  } cases[] = {
      {"missing", std::nullopt, L"cannot be read ("},
      {"cut short", good.substr(0, good.size() / 2), L"cut short"},
      {"not ours", "<html><body>\n</body></html>\n", L"these are not the uninstaller's words"},
      {"far too long", good + std::string(1 << 20, 'x'), L"far too long"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.bytes)
      host.AddFile(In(L"Uninstall.lng"), *c.bytes);
    else
      host.DeleteFile(In(L"Uninstall.lng"));
    log.clear();
    WizardSession session;
    OpenUninstaller(session);
    EXPECT_EQ(session.Text(T::kMaintenanceRemoveHeading), L"Remove Sketch?");
    EXPECT_EQ(session.Text(T::kDecimalSeparator), L".");
    EXPECT_TRUE(Logged(L"speaks English")) << Joined(log);
    EXPECT_TRUE(Logged(c.why)) << Joined(log);
  }
  // The removal does not need them.
  ASSERT_EQ(Uninstall(), kZorDone) << ui.Text();
  EXPECT_FALSE(host.HasFile(In(L"Uninstall.lng")));
  EXPECT_FALSE(host.HasFile(In(L"Uninstall.log")));
}

}  // namespace
}  // namespace zor::test
