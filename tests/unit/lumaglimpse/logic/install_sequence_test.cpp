#include "lumaglimpse/logic/install_sequence.h"
#include "lumaglimpse/logic/installed_files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "lumaglimpse/logic/result_log.h"
#include "lumaglimpse/logic/setup_globals.h"
#include "tests/unit/engine/package_fixture.h"
#include "tests/unit/lumaglimpse/logic/install_fixture.h"

namespace {

using zor::InstallOutcome;
using zor_test::Dword;
using zor_test::kDir;
using zor_test::Utf16;

const std::wstring kPackage = L"C:\\Out\\package.exe";
const std::wstring kLog = L"C:\\result.log";

// What the install page was asked to show, in order; message pumps are
// counted apart.
class ProgressLog : public zor::IInstallProgress {
 public:
  void ShowStatus(uint32_t id) override { events.push_back("status " + std::to_string(id)); }
  void SetProgressRange(int32_t upper) override { events.push_back("range " + std::to_string(upper)); }
  void StepProgress() override { events.push_back("step"); }
  void PumpMessages() override { ++pumps; }
  void ShowMessage(uint32_t id) override { events.push_back("message " + std::to_string(id)); }

  std::vector<std::string> events;
  int pumps = 0;
};

// The product package of the engine tests (groups "Common": 1 file,
// "English": 4 files in the install folder and one in the system folder) on
// a machine that has the folders the install actions use.
class SequenceTest : public zor_test::ProductSequenceTest {
 protected:
  SequenceTest() : ProductSequenceTest({L"D:\\Apps"}, kPackage, false) {}

  void OpenPackage() {
    extract_.SetPackagePath(kPackage);
    ASSERT_EQ(extract_.Open(kPackage), zor::kResultOk);
  }
  std::string Log() { return bench_.Bytes(kLog); }
  std::optional<std::vector<uint8_t>> Registered(const wchar_t* name) {
    auto v = host().GetRegValue(zor::kHkeyLocalMachine, zor::kProductKey, name);
    return v ? std::optional<std::vector<uint8_t>>(v->data) : std::nullopt;
  }
  bool Unpacked(const std::wstring& name, const std::wstring& source) {
    return host().FileBytes(kDir + name) == bench_.sources[source];
  }
  void ExpectRegistered(int32_t lang) {
    EXPECT_EQ(Registered(L"InstallDir"), Utf16(kDir));
    EXPECT_EQ(Registered(L"Lang"), Dword(static_cast<uint32_t>(lang)));
    EXPECT_EQ(Registered(L"Version"), Utf16(L"3.0.1"));
    EXPECT_FALSE(host().shellLinks.empty());
  }

};

const std::string kSilentSuccess = "[ResponseResult]\r\nResultCode=0\r\n";
const std::string kDialogSuccess = "[ResponseResult]\r\nResultCode = 0\r\n";
const std::string kFailure = "[ResponseResult]\r\nResultCode = -1\r\n";

TEST_F(SequenceTest, SilentFormInstallsBothGroupsIntoTheFolderWithItsBackslash) {
  OpenPackage();
  int32_t lang = 0;
  EXPECT_EQ(sequence_.RunSilent(L"D:\\Apps\\Lumaglimpse", L"3.0.1", kLog, &lang), InstallOutcome::kInstalled);
  EXPECT_EQ(lang, 1);
  for (const auto& [name, source] : std::vector<std::pair<std::wstring, std::wstring>>{
           {L"common.dat", L"common.dat"}, {L"app.exe", L"app.exe"}, {L"core.dll", L"core.dll"}})
    EXPECT_TRUE(Unpacked(name, source)) << zor::ToUtf8(name);
  EXPECT_EQ(host().FileBytes(L"C:\\Windows\\System32\\driver.sys"), bench_.sources[L"driver.sys"]);
  EXPECT_EQ(Log(), kSilentSuccess);
  ExpectRegistered(1);
  EXPECT_TRUE(host().GetRegValue(zor::kHkeyLocalMachine, std::wstring(zor::kUninstallRoot) + L"\\Lumaglimpse3.0",
                                 L"UninstallString"));
}

// A package built with --dedupe: the shared group carries a copy of the
// English app.exe, and the two entries record one stream.
TEST_F(SequenceTest, FilesThatShareAStreamAreEachUnpacked) {
  bench_.AddSource(L"app-copy.exe", bench_.sources[L"app.exe"]);
  zortest::FindNode(project_.FindFileGroup(L"Common")->GetTree().GetRoot(), L"Lumaglimpse")
      ->AddChild(zortest::FileNode(L"app-copy.exe", bench_.Src(L"app-copy.exe")));
  zor::CMyBuild builder;
  builder.SetProject(&project_);
  builder.SetShareIdenticalFiles(true);
  ASSERT_EQ(builder.Build(kPackage, nullptr, nullptr), zor::kResultOk);
  ASSERT_EQ(builder.GetSharing().streams, 1);
  OpenPackage();
  int32_t lang = 0;
  EXPECT_EQ(sequence_.RunSilent(L"D:\\Apps\\Lumaglimpse", L"3.0.1", kLog, &lang), InstallOutcome::kInstalled);
  EXPECT_TRUE(Unpacked(L"app-copy.exe", L"app.exe"));
  EXPECT_TRUE(Unpacked(L"app.exe", L"app.exe"));
  EXPECT_EQ(Log(), kSilentSuccess);
}

TEST_F(SequenceTest, SilentFormTakesTheLanguageGroupOfTheSystemLanguage) {
  struct Case {
    const char* what;
    uint16_t langId;
    int32_t langBefore;
    int32_t langAfter;
    bool englishFiles;
  };
  const Case cases[] = {
      {"English", 0x0409, 0, 1, true},
      {"Hebrew reads English", 0x040D, 0, 1, true},
      {"German, a group the package lacks", 0x0407, 0, 3, false},
      {"Thai, no row: the index is kept", 0x041E, 0, 0, false},
      {"Thai after another row was chosen", 0x041E, 6, 6, false},
  };
  for (const Case& c : cases) {
    host().DeleteFile(kDir + std::wstring(L"app.exe"));
    host().DeleteFile(kLog);
    host().langId = c.langId;
    OpenPackage();
    int32_t lang = c.langBefore;
    EXPECT_EQ(sequence_.RunSilent(kDir, L"3.0.1", kLog, &lang), InstallOutcome::kInstalled) << c.what;
    EXPECT_EQ(lang, c.langAfter) << c.what;
    EXPECT_TRUE(Unpacked(L"common.dat", L"common.dat")) << c.what;
    EXPECT_EQ(host().HasFile(kDir + std::wstring(L"app.exe")), c.englishFiles) << c.what;
    EXPECT_EQ(Registered(L"Lang"), Dword(static_cast<uint32_t>(c.langAfter))) << c.what;
    // A missing group is nothing that failed.
    EXPECT_EQ(Log(), kSilentSuccess) << c.what;
  }
}

TEST_F(SequenceTest, DialogFormShowsEveryStepAndFillsTheBarExactlyOnce) {
  ProgressLog progress;
  EXPECT_EQ(sequence_.RunDialog(progress, kPackage, L"D:\\Apps\\Lumaglimpse", L"3.0.1", 1, kLog),
            InstallOutcome::kInstalled);
  std::vector<std::string> expected = {"status 110", "range 7"};
  expected.insert(expected.end(), 7, "step");
  for (const char* s : {"status 109", "status 111", "status 112", "status 113"}) expected.push_back(s);
  EXPECT_EQ(progress.events, expected);
  // Messages are handled at every report of the extractor, not just per file.
  EXPECT_GE(progress.pumps, 12);
  EXPECT_TRUE(Unpacked(L"core.dll", L"core.dll"));
  EXPECT_EQ(Log(), kDialogSuccess);
  ExpectRegistered(1);
}

TEST_F(SequenceTest, DialogFormWithALanguageOutsideTheTableUnpacksOnlyTheSharedGroup) {
  for (int32_t lang : {22, -1}) {
    ProgressLog progress;
    host().DeleteFile(kLog);
    EXPECT_EQ(sequence_.RunDialog(progress, kPackage, kDir, L"3.0.1", lang, kLog), InstallOutcome::kInstalled);
    EXPECT_EQ(progress.events[1], "range 2") << lang;
    EXPECT_TRUE(Unpacked(L"common.dat", L"common.dat")) << lang;
    EXPECT_FALSE(host().HasFile(kDir + std::wstring(L"app.exe"))) << lang;
    // Still registered as it is: the caller chose it.
    EXPECT_EQ(Registered(L"Lang"), Dword(static_cast<uint32_t>(lang))) << lang;
    EXPECT_EQ(Log(), kDialogSuccess) << lang;
  }
}

TEST_F(SequenceTest, TheRoomAnInstallationNeedsComesFromItsGroupsBelowTheFolder) {
  OpenPackage();
  // English: "gui\main.ini" (the partial file "~zr1-FFFF.tmp" of process 1
  // beside it is longer) and the folder "gui"; the driver goes to the system
  // folder and needs no room here. Common: "Uninstall.exe", as long as the
  // partial file of "common.dat".
  const struct {
    int32_t lang;
    size_t file, folder;
  } cases[] = {{1, 4 + 13, 3}, {22, 13, 0}, {0, 13, 0}};
  for (const auto& c : cases) {
    zor::DestinationRoom room = zor::InstallRoom(extract_, c.lang);
    EXPECT_EQ(room.file, c.file) << c.lang;
    EXPECT_EQ(room.folder, c.folder) << c.lang;
  }
}

TEST_F(SequenceTest, LinksTheFolderLeavesNoRoomForFailTheOutcome) {
  // Every file fits the test machine, but "Lumaglimpse.exe" after the folder
  // is past what a link's target may hold.
  const std::wstring dir = L"D:\\" + std::wstring(zor::kMaxPathChars - 14 - 3, L'a') + L"\\";
  for (bool dialog : {false, true}) {
    host().DeleteFile(kLog);
    host().shellLinks.clear();
    ProgressLog progress;
    InstallOutcome outcome;
    if (dialog) {
      outcome = sequence_.RunDialog(progress, kPackage, dir, L"3.0.1", 1, kLog);
    } else {
      OpenPackage();
      int32_t lang = 0;
      outcome = sequence_.RunSilent(dir, L"3.0.1", kLog, &lang);
    }
    EXPECT_EQ(outcome, InstallOutcome::kLinksNotMade) << dialog;
    EXPECT_EQ(Log(), kFailure) << dialog;
    EXPECT_TRUE(host().shellLinks.empty()) << dialog;
    EXPECT_TRUE(host().HasFile(dir + L"app.exe")) << dialog;
    if (dialog) {
      EXPECT_EQ(progress.events.back(), "message 196") << "the folder's path is too long";
    }
  }
}

TEST_F(SequenceTest, FilesThatCannotBeUnpackedFailTheOutcomeAfterEveryStepHasRun) {
  const std::string package = *host().FileBytes(kPackage);
  enum class Fault { kHeld, kDamaged, kLinkInTheWay, kDiskFull, kReadOnly };
  struct Case {
    const char* what;
    bool dialog;
    Fault fault;
    const char* message;  // the dialog form's message: the real reason
  };
  const Case cases[] = {
      {"silent, held target", false, Fault::kHeld, nullptr},
      {"silent, damaged stream", false, Fault::kDamaged, nullptr},
      {"silent, a link where gui goes", false, Fault::kLinkInTheWay, nullptr},
      {"dialog, held target: close the programs", true, Fault::kHeld, "message 114"},
      {"dialog, damaged stream: the general message", true, Fault::kDamaged, "message 195"},
      {"dialog, a link where gui goes: the general message", true, Fault::kLinkInTheWay, "message 195"},
      {"dialog, full disk", true, Fault::kDiskFull, "message 193"},
      {"dialog, access denied", true, Fault::kReadOnly, "message 194"},
  };
  for (const Case& c : cases) {
    zor::TestHost& h = host();
    h.lockedFiles.clear();
    h.reparsePoints.clear();
    h.readOnlyFiles.clear();
    h.folderWriteFaults.clear();
    h.registry.erase({zor::kHkeyLocalMachine, zor::TestHost::Normalize(zor::kProductKey)});
    h.shellLinks.clear();
    for (const wchar_t* f : {L"common.dat", L"app.exe", L"core.dll"}) h.DeleteFile(kDir + std::wstring(f));
    h.DeleteFile(kLog);
    // What earlier cases left, and the app.exe a case finds there, are the
    // product's own files.
    for (const wchar_t* f : {L"common.dat", L"Uninstall.exe", L"app.exe", L"core.dll", L"help.chm", L"gui\\main.ini"})
      zor::RecordInstalledFiles({kDir + std::wstring(f)});
    std::string bytes = package;
    switch (c.fault) {
      case Fault::kDamaged:
        // The first stream after the engine is the shared group's only file.
        bytes[bench_.engine.size() + 200] ^= 0x55;
        break;
      case Fault::kHeld:
        h.AddFile(kDir + std::wstring(L"app.exe"), "held");
        h.lockedFiles.insert(kDir + std::wstring(L"app.exe"));
        break;
      case Fault::kLinkInTheWay:
        // gui\main.ini would be written wherever the link leads.
        h.AddDirectory(kDir + std::wstring(L"gui"));
        h.reparsePoints.insert(zor::TestHost::Normalize(kDir + std::wstring(L"gui")));
        break;
      case Fault::kDiskFull:
        h.AddFile(kDir + std::wstring(L"app.exe"), "old");
        h.folderWriteFaults[kDir] = 1;
        break;
      case Fault::kReadOnly:
        h.AddFile(kDir + std::wstring(L"app.exe"), "old");
        h.readOnlyFiles.insert(kDir + std::wstring(L"app.exe"));
        break;
    }
    h.AddFile(kPackage, bytes);

    ProgressLog progress;
    InstallOutcome outcome;
    if (c.dialog) {
      outcome = sequence_.RunDialog(progress, kPackage, kDir, L"3.0.1", 1, kLog);
    } else {
      OpenPackage();
      int32_t lang = 0;
      outcome = sequence_.RunSilent(kDir, L"3.0.1", kLog, &lang);
    }
    h.folderWriteFaults.clear();
    EXPECT_EQ(outcome, InstallOutcome::kFilesNotUnpacked) << c.what;
    EXPECT_EQ(Log(), kFailure) << c.what;
    EXPECT_FALSE(h.HasFile(kDir + std::wstring(L"gui\\main.ini")) && c.fault == Fault::kLinkInTheWay) << c.what;
    ExpectRegistered(1);
    if (c.fault == Fault::kHeld || c.fault == Fault::kDamaged || c.fault == Fault::kLinkInTheWay) {
      // The rest of the installation is there all the same.
      EXPECT_TRUE(Unpacked(L"core.dll", L"core.dll")) << c.what;
      EXPECT_EQ(h.HasFile(kDir + std::wstring(L"common.dat")), c.fault != Fault::kDamaged) << c.what;
    }
    if (c.dialog) {
      EXPECT_EQ(progress.events.back(), c.message) << c.what;
      if (c.fault != Fault::kDiskFull) {
        EXPECT_EQ(std::count(progress.events.begin(), progress.events.end(), "step"), 6) << c.what;
      }
    }
    EXPECT_TRUE(h.messages.empty()) << c.what;
  }
}

TEST_F(SequenceTest, WithoutItsUninstallerNothingPointsAtTheInstallation) {
  struct Case {
    const char* what;
    bool dialog;
    bool readOnly;  // else the disk is full
  };
  const Case cases[] = {
      {"silent, full disk", false, false},
      {"silent, read-only folder", false, true},
      {"dialog, full disk", true, false},
      {"dialog, read-only folder", true, true},
  };
  for (const Case& c : cases) {
    zortest::PackageBench bench;
    CInstallProject project;
    zor_test::PrepareMachine(bench.host, {L"D:\\Apps", L"D:\\Apps\\Lumaglimpse"});
    zor_test::FillProductProject(bench, project);
    ASSERT_EQ(bench.Build(project, kPackage), zor::kResultOk);
    if (c.readOnly)
      bench.host.readOnlyFolders.insert(zor::TestHost::Normalize(L"D:\\Apps\\Lumaglimpse"));
    else
      bench.host.folderWriteFaults[zor::TestHost::Normalize(L"D:\\Apps\\Lumaglimpse")] = 0;
    zor_test::TableStrings strings;
    zor::CMyExtract extract;
    zor::CInstallActions actions(&strings);
    zor::CInstallSequence sequence(extract, actions);
    ProgressLog progress;
    InstallOutcome outcome;
    if (c.dialog) {
      outcome = sequence.RunDialog(progress, kPackage, kDir, L"3.0.1", 1, kLog);
    } else {
      extract.SetPackagePath(kPackage);
      ASSERT_EQ(extract.Open(kPackage), zor::kResultOk);
      int32_t lang = 0;
      outcome = sequence.RunSilent(kDir, L"3.0.1", kLog, &lang);
    }
    EXPECT_EQ(outcome, InstallOutcome::kFilesNotUnpacked) << c.what;
    EXPECT_EQ(bench.Bytes(kLog), kFailure) << c.what;
    EXPECT_FALSE(bench.host.HasFile(kDir + std::wstring(L"Uninstall.exe"))) << c.what;
    // No registration, uninstall entry, shortcut or driver service that
    // nothing could remove. The product key holds only the record of the
    // files the run wrote, so that the next run knows them for its own.
    for (const wchar_t* value : {L"InstallDir", L"InstallPath", L"Lang", L"Version", L"SharedFiles"})
      EXPECT_FALSE(bench.host.GetRegValue(zor::kHkeyLocalMachine, zor::kProductKey, value)) << c.what;
    EXPECT_FALSE(bench.host.HasRegKey(zor::kHkeyLocalMachine, std::wstring(zor::kUninstallRoot) + L"\\" +
                                                                   zor::kUninstallEntry))
        << c.what;
    EXPECT_FALSE(bench.host.HasRegKey(zor::kHkeyLocalMachine, std::wstring(zor::kServicesRoot) + L"\\" +
                                                                   zor::kDriverService))
        << c.what;
    EXPECT_TRUE(bench.host.shellLinks.empty()) << c.what;
  }
}

TEST_F(SequenceTest, DialogFormEndsTheProcessWhenThePackageCannotBeOpened) {
  for (const std::string& bytes : {std::string("MZ not a package"), std::string()}) {
    host().AddFile(kPackage, bytes);
    host().DeleteFile(kLog);
    ProgressLog progress;
    try {
      sequence_.RunDialog(progress, kPackage, kDir, L"3.0.1", 1, kLog);
      ADD_FAILURE() << "the process goes on";
    } catch (const zor::TestHost::ProcessExit& e) {
      EXPECT_EQ(e.code, 0u);
    }
    EXPECT_EQ(progress.events, (std::vector<std::string>{"status 110", "message 104"}));
    EXPECT_EQ(Log(), kFailure);
    // Nothing unpacked, nothing registered.
    EXPECT_FALSE(host().HasDirectory(kDir));
    EXPECT_FALSE(host().HasRegKey(zor::kHkeyLocalMachine, zor::kProductKey));
  }
}

TEST_F(SequenceTest, APackageWithoutFileGroupsStillRegistersAndSucceeds) {
  CInstallProject empty;
  empty.GetProductInfo()->SetEnginePath(L"C:\\Engine\\setup.exe");
  empty.GetProjectInfo()->SetBuildLogPath(L"C:\\Out\\build.log");
  ASSERT_EQ(bench_.Build(empty, kPackage), zor::kResultOk);
  // Over an installation whose uninstaller is in place.
  host().AddDirectory(L"D:\\Apps\\Lumaglimpse");
  host().AddFile(kDir + std::wstring(L"Uninstall.exe"), "MZ");
  ProgressLog progress;
  EXPECT_EQ(sequence_.RunDialog(progress, kPackage, kDir, L"3.0.1", 1, kLog), InstallOutcome::kInstalled);
  // No files: the bar keeps the range it has.
  EXPECT_EQ(progress.events, (std::vector<std::string>{"status 110", "status 109", "status 111", "status 112",
                                                       "status 113"}));
  EXPECT_EQ(Log(), kDialogSuccess);
  ExpectRegistered(1);
}

}  // namespace
