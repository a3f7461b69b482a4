// The generic engine installs exactly what its plan says, and a failure at
// any kind of step, or a cancel, leaves the machine as it found it.
#include <gtest/gtest.h>

#include <functional>
#include <random>

#include "engine/extract.h"
#include "model/component.h"
#include "tests/unit/zorsetup/run_fixture.h"
#include "zorsetup/journal/uninstall_log.h"

namespace zor::test {
namespace {

class RunInstallTest : public ::testing::Test, public RunBench {};

// Text that compresses poorly, so its stream takes many chunks.
std::string SampleText(size_t size) {
  std::mt19937 rng(7);
  std::string out(size, ' ');
  for (char& c : out) c = static_cast<char>('!' + rng() % 90);
  return out;
}

TEST_F(RunInstallTest, SilentInstallMakesExactlyWhatThePlanSays) {
  Build(Release{});
  std::unique_ptr<CInstallProject> project = Project(Release{});
  PlanResult planned = ComputeInstallPlan(*project, PlanOptions{});
  ASSERT_TRUE(planned.ok()) << ProblemText(planned);
  const InstallPlan& plan = planned.plan;
  auto before = Snapshot(host);

  ASSERT_EQ(Install(), kZorDone) << ui.Text();
  EXPECT_TRUE(ui.questions.empty()) << "a silent run asks nothing";
  EXPECT_EQ(ui.lastDone, ui.lastTotal);
  EXPECT_GT(ui.lastTotal, 0u);

  // Every file of the plan, with the bytes of its source; nothing of the
  // language not chosen.
  std::vector<std::string> expected;
  for (const PlannedFile& f : plan.files) {
    expected.push_back("+ " + ToUtf8(AsciiLower(f.target)));
    EXPECT_EQ(host.FileBytes(f.target), host.FileBytes(f.item->GetSourcePath())) << ToUtf8(f.target);
  }
  EXPECT_FALSE(host.HasFile(In(L"de.dll")));
  for (const PlannedFolder& f : plan.folders)
    if (!before.count(AsciiLower(f.path) + L"\\")) expected.push_back("+ " + ToUtf8(AsciiLower(f.path)) + "\\");
  expected.push_back("+ c:\\program files\\acme\\");  // above the install folder
  for (const PlannedShortcut& s : plan.shortcuts) {
    expected.push_back("+ " + ToUtf8(AsciiLower(s.link)));
    ASSERT_EQ(host.shellLinks.size(), 1u);
    // Saved beside its place and renamed in, with the plan's texts.
    EXPECT_EQ(host.shellLinks[0].target, s.target);
    EXPECT_EQ(host.shellLinks[0].workingFolder, s.workingFolder);
    EXPECT_FALSE(host.shellLinks[0].arguments) << "an empty text sets nothing";
  }
  expected.push_back("+ " + ToUtf8(AsciiLower(In(L"Uninstall.exe"))));
  expected.push_back("+ " + ToUtf8(AsciiLower(In(L"Uninstall.log"))));
  expected.push_back("+ " + ToUtf8(AsciiLower(In(L"Uninstall.lng"))));

  // Registry: the plan's values and the uninstall entry, nothing else.
  for (const PlannedRegistryValue& v : plan.registry) {
    std::optional<TestHost::RegValue> found = host.GetRegValue(v.root, v.key, v.name);
    EXPECT_EQ(found.has_value(), !v.remove) << ToUtf8(v.name);
    if (found && !v.remove) {
      EXPECT_EQ(found->data, v.data) << ToUtf8(v.name);
    }
  }
  for (const PlannedRegistryValue& v : plan.uninstall.values) {
    std::optional<TestHost::RegValue> found = host.GetRegValue(v.root, v.key, v.name);
    ASSERT_TRUE(found) << ToUtf8(v.name);
    EXPECT_EQ(found->data, v.data) << ToUtf8(v.name);
  }
  std::optional<TestHost::RegValue> size = host.GetRegValue(kHkeyLocalMachine, kEntry, L"EstimatedSize");
  ASSERT_TRUE(size);
  EXPECT_EQ(size->type, kRegDword);
  // Every file of the product counts, the uninstaller, its words and the
  // log too: what the list of installed programs says the product takes.
  uint64_t bytes = 0;
  for (const PlannedFile& f : plan.files) bytes += host.FileBytes(f.target)->size();
  for (const wchar_t* own : {L"Uninstall.exe", L"Uninstall.log", L"Uninstall.lng"})
    bytes += host.FileBytes(In(own))->size();
  EXPECT_EQ(size->data, (std::vector<uint8_t>{static_cast<uint8_t>((bytes + 1023) / 1024), 0, 0, 0}));
  std::optional<TestHost::RegValue> date = host.GetRegValue(kHkeyLocalMachine, kEntry, L"InstallDate");
  ASSERT_TRUE(date);
  EXPECT_EQ(date->type, kRegSz);
  EXPECT_EQ(ToUtf8(FromUtf16Le(date->data.data(), date->data.size() / 2 - 1)), "20260309");

  std::vector<std::string> differences = Differences(before, Snapshot(host));
  std::vector<std::string> files;
  for (const std::string& d : differences)
    if (d.find("reg:") == std::string::npos) files.push_back(d);
  std::sort(expected.begin(), expected.end());
  std::sort(files.begin(), files.end());
  EXPECT_EQ(Lines(files), Lines(expected));

  // The uninstaller is the engine without its package.
  EXPECT_EQ(host.FileBytes(In(L"Uninstall.exe")), host.FileBytes(L"C:\\Build\\engine.exe"));
  // The log lists what was made and what was replaced.
  UninstallLog log;
  std::string problem;
  ASSERT_TRUE(ReadUninstallLog(*host.FileBytes(In(L"Uninstall.log")), &log, &problem)) << problem;
  EXPECT_EQ(ToUtf8(log.product), "Sketch");
  EXPECT_EQ(ToUtf8(log.version), "1.0");
  bool replacedMode = false, removedLegacy = false;
  for (const UninstallRecord& r : log.records) {
    if (r.kind == UninstallRecord::Kind::kReplacedValue && r.name == L"Mode") replacedMode = r.data == Utf16Z(L"plain");
    if (r.kind == UninstallRecord::Kind::kRemovedValue && r.name == L"Legacy") removedLegacy = true;
  }
  EXPECT_TRUE(replacedMode);
  EXPECT_TRUE(removedLegacy);
  EXPECT_EQ(ui.messages.size(), 1u) << ui.Text();
}

// The builder stores files of identical content once: the engine expands
// that one stream for every file that records it.
TEST_F(RunInstallTest, FilesSharingAStreamAreEachInstalledAndRemoved) {
  std::unique_ptr<CInstallProject> project = Project(Release{});
  const std::wstring brush = L"C:\\Build\\1.0\\brush.dll";
  host.AddFile(L"C:\\Build\\1.0\\pen.dll", *host.FileBytes(brush));
  CMyBuild builder;
  builder.SetProject(project.get());
  builder.SetShareIdenticalFiles(true);
  ASSERT_EQ(builder.Build(kPackage, nullptr, nullptr), kResultOk);
  ASSERT_EQ(builder.GetSharing().streams, 1);

  ASSERT_EQ(Install(), kZorDone) << ui.Text();
  EXPECT_EQ(ui.lastDone, ui.lastTotal);
  for (const wchar_t* name : {L"plugins\\brush.dll", L"plugins\\pen.dll"})
    EXPECT_EQ(host.FileBytes(In(name)), host.FileBytes(brush)) << ToUtf8(name);
  ASSERT_EQ(Uninstall(), kZorDone) << ui.Text();
  EXPECT_FALSE(host.HasFile(In(L"plugins\\brush.dll")));
  EXPECT_FALSE(host.HasFile(In(L"plugins\\pen.dll")));
}

TEST_F(RunInstallTest, InstallsIntoTheFolderGivenWithD) {
  Build(Release{});
  ZorSwitches s = Silent();
  s.folder = L"D:\\Tools\\Acme Sketch";
  host.AddDirectory(L"D:\\Tools");
  ASSERT_EQ(Install(s), kZorDone) << ui.Text();
  EXPECT_TRUE(host.HasFile(L"D:\\Tools\\Acme Sketch\\sketch.exe"));
  EXPECT_TRUE(host.HasFile(L"D:\\Tools\\Acme Sketch\\Uninstall.exe"));
  EXPECT_FALSE(host.HasDirectory(kFolder));
  EXPECT_EQ(Text(kHkeyLocalMachine, kEntry, L"InstallLocation"), L"D:\\Tools\\Acme Sketch");
  EXPECT_EQ(Text(kHkeyLocalMachine, L"Software\\Acme\\Sketch", L"Path"), L"D:\\Tools\\Acme Sketch");
}

TEST_F(RunInstallTest, LanguageSwitchChoosesTheGroup) {
  Build(Release{});
  ZorSwitches s = Silent();
  s.language = 0x0407;
  ASSERT_EQ(Install(s), kZorDone) << ui.Text();
  EXPECT_TRUE(host.HasFile(In(L"de.dll")));
  EXPECT_FALSE(host.HasFile(In(L"en.dll")));
}

// Corrupts the middle of the stream of the plan's `index`-th file in the
// package at `package`.
void DamageStream(RunBench& bench, CInstallProject& project, size_t index) {
  PlanResult planned = ComputeInstallPlan(project, PlanOptions{});
  ASSERT_GT(planned.plan.files.size(), index);
  const CZipFileIndexObject* item = planned.plan.files[index].item;
  std::string bytes = *bench.host.FileBytes(RunBench::kPackage);
  size_t at = static_cast<size_t>(item->GetOffset() + item->GetPackedSize() / 2);
  for (size_t i = at; i < at + 8; ++i) bytes[i] = static_cast<char>(bytes[i] ^ 0x5A);
  bench.host.AddFile(RunBench::kPackage, bytes);
}

TEST_F(RunInstallTest, AFailureAtEachKindOfStepRollsBackToTheMachineAsItWas) {
  std::unique_ptr<File> held;
  const struct {
    const char* step;
    std::function<void(RunBench&)> arrange;
    const wchar_t* said;  // in the reason the user is given
  } cases[] = {
      {"folder", [](RunBench& b) { b.host.createDirectoryErrors[b.In(L"plugins")] = kErrAccessDenied; },
       L"could not create the folder"},
      {"damaged stream of the third file",
       [](RunBench& b) {
         std::unique_ptr<CInstallProject> project = b.Project(Release{});
         b.Build(*project);
         DamageStream(b, *project, 2);
       },
       L"the package is damaged in"},
      {"disk full midway", [](RunBench& b) { b.host.folderWriteFaults[b.In(L"plugins")] = 300; }, L"could not write"},
      {"registry value", [](RunBench& b) { b.host.failRegSetNames.insert(L"Mode"); },
       L"could not write the registry value"},
      {"shortcut", [](RunBench& b) { b.host.failShellLinks = true; }, L"could not create the shortcut"},
      {"uninstall log",
       [&held](RunBench& b) {
         // A file of that name held open by another program: it cannot be
         // replaced.
         b.host.AddDirectory(L"C:\\Program Files\\Acme");
         b.host.AddDirectory(RunBench::kFolder);
         b.host.AddFile(b.In(L"Uninstall.log"), "someone's");
         held = b.host.OpenFile(b.In(L"Uninstall.log"), FileAccess::kRead, kShareRead, FileCreate::kOpenExisting);
       },
       L"could not write the uninstall log"},
      {"uninstall entry", [](RunBench& b) { b.host.failRegSetNames.insert(L"DisplayName"); },
       L"could not register the product"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.step);
    RunBench bench;
    bench.Build(Release{});
    c.arrange(bench);
    auto before = Snapshot(bench.host);
    EXPECT_EQ(bench.Install(), kZorFailedRolledBack) << bench.ui.Text();
    held.reset();
    EXPECT_EQ(Lines(Differences(before, Snapshot(bench.host))), "") << bench.ui.Text();
    EXPECT_TRUE(bench.ui.Said(L"rolled back: ")) << bench.ui.Text();
    ASSERT_FALSE(bench.ui.messages.empty());
    EXPECT_NE(bench.ui.messages.back().find(c.said), std::wstring::npos) << bench.ui.Text();
    EXPECT_NE(bench.ui.messages.back().find(L"undone"), std::wstring::npos) << bench.ui.Text();
  }
}

TEST_F(RunInstallTest, AnUninstallerThatCannotBeWrittenRollsBack) {
  // An engine larger than any file of the product, on a disk that fills
  // once a file of the install folder passes the product's largest: the
  // uninstaller, the engine's part of the package, is the file that fails.
  host.AddFile(L"C:\\Build\\engine.exe", "MZ" + std::string(100000, 'e'));
  Build(Release{});
  host.folderWriteFaults[kFolder] = 50000;
  auto before = Snapshot(host);
  ui = RecordingUi();
  EXPECT_EQ(RunZorSetup({Silent(), kPackage, kPackage}, ui), kZorFailedRolledBack) << ui.Text();
  EXPECT_EQ(Lines(Differences(before, Snapshot(host))), "");
  EXPECT_TRUE(ui.Said(L"could not write the uninstaller")) << ui.Text();
}

TEST_F(RunInstallTest, CancelMidwayRollsBackAndCancelBeforeChangesNothing) {
  Build(Release{});
  auto before = Snapshot(host);
  ui = RecordingUi();
  ui.cancelAfterFiles = 2;
  EXPECT_EQ(RunZorSetup({Silent(), kPackage, kPackage}, ui), kZorCancelledRolledBack) << ui.Text();
  EXPECT_EQ(ui.filesLogged, 2) << "stopped at the next change";
  EXPECT_EQ(Lines(Differences(before, Snapshot(host))), "");
  EXPECT_TRUE(ui.Said(L"rolled back: removed ")) << ui.Text();

  ui = RecordingUi();
  ui.cancelAfterFiles = 0;
  EXPECT_EQ(RunZorSetup({Silent(), kPackage, kPackage}, ui), kZorCancelledBeforeChange) << ui.Text();
  EXPECT_EQ(Lines(Differences(before, Snapshot(host))), "");
  EXPECT_FALSE(ui.Said(L"rolled back")) << "nothing to roll back";
}

// A cancel while a large file is being expanded stops that file at its
// next chunk, not after the whole stream.
class CancelOnProgressUi : public RecordingUi {
 public:
  void Progress(uint64_t done, uint64_t total) override {
    RecordingUi::Progress(done, total);
    if (filesLogged == 1 && ++steps > 1) cancel = true;
  }
  bool Cancelled() override { return cancel; }
  bool cancel = false;
  int steps = 0;
};

TEST_F(RunInstallTest, CancelInsideALargeFileStopsItAtTheNextChunk) {
  std::unique_ptr<CInstallProject> project = Project(Release{});
  // readme.txt, the second file, becomes large and hard to compress.
  std::string big = SampleText(3 << 20);
  host.AddFile(L"C:\\Build\\1.0\\readme.txt", big);
  Build(*project);
  auto before = Snapshot(host);
  CancelOnProgressUi cancelling;
  EXPECT_EQ(RunZorSetup({Silent(), kPackage, kPackage}, cancelling), kZorCancelledRolledBack) << cancelling.Text();
  EXPECT_EQ(Lines(Differences(before, Snapshot(host))), "");
  EXPECT_FALSE(cancelling.Said(L"file " + In(L"readme.txt")));
}

TEST_F(RunInstallTest, ADamagedOrMissingPackageCannotStart) {
  const struct {
    const char* what;
    std::function<void(RunBench&)> arrange;
  } cases[] = {
      {"no package at all", [](RunBench& b) { b.host.AddFile(RunBench::kPackage, "MZ just a program"); }},
      {"missing file", [](RunBench&) {}},
      {"damaged index",
       [](RunBench& b) {
         b.Build(Release{});
         std::string bytes = *b.host.FileBytes(RunBench::kPackage);
         // The index stream lies right before the file table at the end.
         for (size_t i = bytes.size() - 400; i < bytes.size() - 380; ++i) bytes[i] = 0;
         b.host.AddFile(RunBench::kPackage, bytes);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    RunBench bench;
    c.arrange(bench);
    auto before = Snapshot(bench.host);
    EXPECT_EQ(bench.Install(), kZorCouldNotStart) << bench.ui.Text();
    EXPECT_EQ(Lines(Differences(before, Snapshot(bench.host))), "");
    ASSERT_EQ(bench.ui.messages.size(), 1u) << bench.ui.Text();
  }
}

TEST_F(RunInstallTest, AFailingSelectorStopsWithItsMessageBeforeAnyChange) {
  const struct {
    const char* what;
    std::function<CStreamObject*(RunBench&)> step;
    const wchar_t* message;
  } cases[] = {
      {"administrator",
       [](RunBench&) {
         auto* admin = new CAdminSelect;
         admin->SetMessageText(L"Please run this as an administrator.");
         return admin;
       },
       L"Please run this as an administrator."},
      {"operating system",
       [](RunBench&) {
         auto* os = new COSSelect;
         os->AddCode(0x7777);
         os->SetMessageText(L"Not on this Windows.");
         return os;
       },
       L"Not on this Windows."},
      {"automatic condition without a fitting condition", [](RunBench&) { return new CAutoSelect; },
       L"does not meet the product's requirements"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    RunBench bench;
    std::unique_ptr<CInstallProject> project = bench.Project(Release{});
    auto* component = new CInstallCompent;
    component->AddStep(c.step(bench));
    project->AddComponent(component);
    bench.Build(*project);
    auto before = Snapshot(bench.host);
    EXPECT_EQ(bench.Install(), kZorCouldNotStart) << bench.ui.Text();
    EXPECT_EQ(Lines(Differences(before, Snapshot(bench.host))), "");
    ASSERT_EQ(bench.ui.messages.size(), 1u) << bench.ui.Text();
    EXPECT_NE(bench.ui.messages[0].find(c.message), std::wstring::npos) << bench.ui.Text();
    EXPECT_TRUE(bench.ui.Said(L"a requirement is not met (components[0].steps[0])")) << bench.ui.Text();
  }
  // The administrator test passes where the first drive opens, as only an
  // administrator may.
  RunBench bench;
  std::unique_ptr<CInstallProject> project = bench.Project(Release{});
  auto* component = new CInstallCompent;
  component->AddStep(new CAdminSelect);
  project->AddComponent(component);
  bench.host.devices.insert(L"\\\\.\\PHYSICALDRIVE0");
  bench.Build(*project);
  EXPECT_EQ(bench.Install(), kZorDone) << bench.ui.Text();
}

TEST_F(RunInstallTest, AnInstallFolderTheRuleRefusesChangesNothing) {
  Build(Release{});
  const struct {
    std::wstring folder;
    const wchar_t* said;
  } cases[] = {
      {L"C:\\", L"is the root of a drive"},
      {L"C:\\Windows\\Acme", L"is the system's folder"},
      {L"C:\\Program Files", L"is the system's folder"},
      {L"C:\\Acme\\con", L"holds the name \"con\""},
      // The deepest file, plugins\brush.dll, then passes 259 characters.
      {L"C:\\" + std::wstring(240, L'a'), L"is too long"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(ToUtf8(c.folder));
    ZorSwitches s = Silent();
    s.folder = c.folder;
    auto before = Snapshot(host);
    EXPECT_EQ(Install(s), kZorCouldNotStart) << ui.Text();
    EXPECT_EQ(Lines(Differences(before, Snapshot(host))), "");
    ASSERT_EQ(ui.messages.size(), 1u) << ui.Text();
    EXPECT_NE(ui.messages[0].find(c.said), std::wstring::npos) << ui.Text();
  }
  // Just short enough: the longest path written is a temporary beside the
  // deepest file, "\\plugins\\~zi0000.tmp" (19 characters after the folder).
  ZorSwitches s = Silent();
  s.folder = L"C:\\" + std::wstring(259 - 3 - 1 - 19 + 1, L'a');
  EXPECT_EQ(Install(s), kZorCouldNotStart) << ui.Text();
  s.folder = L"C:\\" + std::wstring(259 - 3 - 1 - 19, L'a');
  EXPECT_EQ(Install(s), kZorDone) << ui.Text();
}

TEST_F(RunInstallTest, HelpShowsTheSwitchesAndChangesNothing) {
  Build(Release{});
  auto before = Snapshot(host);
  ZorSwitches s;
  s.help = true;
  EXPECT_EQ(Install(s), kZorDone);
  ASSERT_EQ(ui.messages.size(), 1u);
  EXPECT_EQ(ui.messages[0], ZorUsageText());
  EXPECT_EQ(Lines(Differences(before, Snapshot(host))), "");
}

}  // namespace
}  // namespace zor::test
