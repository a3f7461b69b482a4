// The folder page's facts: the folder, the room the chosen language's
// files need, and the folder rule's refusal in the chosen language's words.
#include "tests/unit/zorsetup/wizard/wizard_fixture.h"

namespace zor::test {
namespace {

TEST(WizardShownSize, TenthsRoundedUpInTheLargestUnitBelow1024) {
  const std::vector<std::pair<uint64_t, std::wstring>> cases = {
      {0, L"0.0 KB"},           {1, L"0.1 KB"},
      {1024, L"1.0 KB"},        {1025, L"1.1 KB"},
      {1536, L"1.5 KB"},        {1024 * 1024 - 1, L"1.0 MB"},  // not "1024.0 KB"
      {1024 * 1024, L"1.0 MB"}, {5ull << 30, L"5.0 GB"},
      {3ull << 40, L"3.0 TB"},  {UINT64_MAX, L"16777216.0 TB"},
  };
  for (const auto& [bytes, shown] : cases) EXPECT_EQ(ShownSize(bytes, L".", L"KB MB GB TB"), shown) << bytes;
  // The language's separator and units; units that are not four words are
  // a slip of the table, shown as English's.
  EXPECT_EQ(ShownSize(1536, L",", L"Ko Mo Go To"), L"1,5 Ko");
  EXPECT_EQ(ShownSize(3u << 20, L",", L"Ko  Mo Go To"), L"3,0 Mo");
  EXPECT_EQ(ShownSize(1536, L",", L"Ko Mo"), L"1,5 KB");
}

class WizardFolderTest : public ::testing::Test, public WizardBench {
 protected:
  uint64_t Sizes(std::initializer_list<const char*> files) {
    uint64_t total = 0;
    for (const char* f : files) total += RealFileBytes(NotelyPath(f)).size();
    return total;
  }
};

TEST_F(WizardFolderTest, TheSpaceNeededFollowsTheLanguage) {
  BuildNotely();
  WizardSession session;
  Open(session);
  FolderFacts facts = session.Folder();
  EXPECT_EQ(facts.folder, kNotelyFolder);
  const uint64_t english = Sizes({"files/common/Notely.exe", "files/en/License.txt", "files/en/ReadMe.txt"});
  const uint64_t german = Sizes({"files/common/Notely.exe", "files/de/Lizenz.txt", "files/de/LiesMich.txt"});
  ASSERT_NE(english, german);
  EXPECT_EQ(facts.bytesNeeded, english);
  EXPECT_EQ(facts.neededLine, L"Space required: 0.3 KB");
  EXPECT_FALSE(facts.refusal) << ToUtf8(*facts.refusal);
  session.ChooseLanguage(1031);
  facts = session.Folder();
  EXPECT_EQ(facts.bytesNeeded, german);
  EXPECT_EQ(facts.neededLine, L"Benötigter Speicherplatz: 0,5 KB");
  EXPECT_EQ(session.Size(1536), L"1,5 KB");
}

TEST_F(WizardFolderTest, TheFolderIsTheSwitchesThenTheUsers) {
  BuildNotely();
  ZorSwitches switches;
  switches.folder = L"D:\\Tools\\Notely\\";
  host.AddDirectory(L"D:\\");
  WizardSession session;
  Open(session, switches);
  EXPECT_EQ(session.Folder().folder, L"D:\\Tools\\Notely");
  EXPECT_EQ(session.SetFolder(L"C:\\Apps\\Notes").folder, L"C:\\Apps\\Notes");
  EXPECT_EQ(session.Folder().folder, L"C:\\Apps\\Notes") << "the choice stays until the next one";
}

TEST_F(WizardFolderTest, TheFolderRulesRefusalInTheChosenLanguage) {
  struct Case {
    const wchar_t* folder;
    const wchar_t* english;
    const wchar_t* german;
  };
  const std::vector<Case> cases = {
      {L"C:\\", L"The install folder \"C:\\\" is the root of a drive or share; Notely needs a folder of its own.",
       L"Der Zielordner \"C:\\\" ist das Stammverzeichnis eines Laufwerks oder einer Freigabe; Notely braucht einen "
       L"eigenen Ordner."},
      {L"Notes\\Notely",
       L"The install folder \"Notes\\Notely\" is not a full path; give one that starts with a drive (C:\\...) or a "
       L"share (\\\\server\\share\\...).",
       L"Der Zielordner \"Notes\\Notely\" ist kein vollständiger Pfad; geben Sie einen an, der mit einem Laufwerk "
       L"(C:\\...) oder einer Freigabe (\\\\Server\\Freigabe\\...) beginnt."},
      {L"C:\\Apps\\con\\Notely",
       L"The install folder \"C:\\Apps\\con\\Notely\" holds the name \"con\", which Windows would change or refuse.",
       L"Der Zielordner \"C:\\Apps\\con\\Notely\" enthält den Namen \"con\", den Windows ändern oder ablehnen würde."},
      {L"C:\\Windows\\Notely",
       L"The install folder \"C:\\Windows\\Notely\" is the system's folder C:\\Windows or lies in it; Notely needs a "
       L"folder of its own.",
       L"Der Zielordner \"C:\\Windows\\Notely\" ist der Systemordner C:\\Windows oder liegt darin; Notely braucht "
       L"einen eigenen Ordner."},
  };
  BuildNotely();
  WizardSession session;
  Open(session);
  for (const Case& c : cases) {
    SCOPED_TRACE(ToUtf8(c.folder));
    session.ChooseLanguage(1033);
    std::optional<std::wstring> refusal = session.SetFolder(c.folder).refusal;
    EXPECT_EQ(refusal.value_or(L"(none)"), c.english);
    session.ChooseLanguage(1031);
    refusal = session.Folder().refusal;
    EXPECT_EQ(refusal.value_or(L"(none)"), c.german);
  }
  EXPECT_FALSE(session.SetFolder(L"C:\\Apps\\Notely").refusal);
}

TEST_F(WizardFolderTest, TheSpaceFreeIsTheDrivesAndTooLittleIsRefused) {
  BuildNotely();
  WizardSession session;
  Open(session);
  FolderFacts facts = session.Folder();
  EXPECT_FALSE(facts.bytesFree) << "the test host's drive cannot tell";
  EXPECT_EQ(facts.freeLine, L"Space available: unknown");
  EXPECT_FALSE(facts.refusal);

  host.freeBytes[L"C:"] = 10ull << 30;
  facts = session.Folder();  // the folder is not made yet: its drive is asked
  EXPECT_EQ(facts.bytesFree, 10ull << 30);
  EXPECT_EQ(facts.freeLine, L"Space available: 10.0 GB");
  EXPECT_FALSE(facts.refusal);
  session.ChooseLanguage(1031);
  EXPECT_EQ(session.Folder().freeLine, L"Verfügbarer Speicherplatz: 10,0 GB");

  host.freeBytes[L"C:"] = 100;
  facts = session.Folder();
  ASSERT_TRUE(facts.refusal);
  EXPECT_EQ(*facts.refusal,
            L"Auf dem Laufwerk von \"C:\\Program Files\\Acme\\Notely\" sind 0,1 KB frei; Notely "
            L"benötigt 0,5 KB. Wählen Sie einen anderen Ordner oder schaffen Sie Platz auf dem Laufwerk.");
  auto before = Snapshot(host);
  RecordingUi run;
  EXPECT_EQ(session.Run(run), kZorCouldNotStart);
  EXPECT_EQ(Lines(Differences(before, Snapshot(host))), "");

  // A drive that is not there cannot tell either.
  EXPECT_FALSE(session.SetFolder(L"Q:\\Notely").bytesFree);
}

// A /D= that is no full path stops a silent run; the wizard shows it on
// its folder page instead, with the rule's words, and installs only once
// the user gives a folder it can use.
TEST_F(WizardFolderTest, AnUnusableFolderOfTheSwitchesWaitsOnTheFolderPage) {
  BuildNotely();
  ZorSwitches switches;
  switches.folder = L"Notes";
  WizardSession session;
  Open(session, switches);
  EXPECT_EQ(session.Pages().size(), 9u) << "the whole flow";
  FolderFacts facts = session.Folder();
  EXPECT_EQ(facts.folder, L"Notes");
  ASSERT_TRUE(facts.refusal);
  EXPECT_EQ(facts.refusal->substr(0, 45), L"The install folder \"Notes\" is not a full path");
  EXPECT_GT(facts.bytesNeeded, 0u);
  auto before = Snapshot(host);
  RecordingUi run;
  EXPECT_EQ(session.Run(run), kZorCouldNotStart);
  EXPECT_EQ(Lines(Differences(before, Snapshot(host))), "");
  EXPECT_FALSE(session.SetFolder(L"C:\\Notes").refusal);
  EXPECT_EQ(session.Run(run), kZorDone) << run.Text();
  EXPECT_TRUE(host.HasFile(L"C:\\Notes\\Notely.exe"));
}

}  // namespace
}  // namespace zor::test
