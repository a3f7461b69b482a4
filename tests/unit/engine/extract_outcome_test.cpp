// What the extractor tells its observer about every entry: one outcome per
// folder and file, in the order of the walk, with the cause where it did
// not arrive. Each case changes one thing of a built package or of the
// machine it is unpacked on.
#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <string>
#include <utility>

#include "engine/extract.h"
#include "tests/unit/engine/package_fixture.h"

namespace {

using zor::ExtractOutcome;
using zor::ExtractResult;
using zortest::FindNode;
using zortest::ItemOf;
using zortest::PackageBench;

const std::wstring kPackage = L"C:\\Out\\package.exe";
const std::wstring kDest = L"C:\\Program Files\\Tarvex\\Lumaglimpse\\";

const char* ResultName(ExtractResult r) {
  switch (r) {
    case ExtractResult::kPlaced: return "placed";
    case ExtractResult::kReplaced: return "replaced";
    case ExtractResult::kRefusedName: return "refused name";
    case ExtractResult::kClash: return "clash";
    case ExtractResult::kDamagedStream: return "damaged stream";
    case ExtractResult::kCannotWrite: return "cannot write";
    case ExtractResult::kLinkInTheWay: return "link in the way";
    case ExtractResult::kNotAFile: return "not a file";
    case ExtractResult::kIsThePackage: return "the package";
    case ExtractResult::kNoAnchor: return "no anchor";
    case ExtractResult::kBelowFailed: return "below failed";
  }
  return "?";
}

std::wstring NameOf(const CNode* node) {
  auto* item = node ? DynamicDowncast<CZipFileIndexObject>(node->GetData()) : nullptr;
  return item ? item->GetName() : L"(none)";
}

struct Recorder : zor::CExtractObserver {
  void OnOutcome(const ExtractOutcome& o) override { outcomes.push_back(o); }
  // "name: result" per outcome, one line each, in order.
  std::string Text() const {
    std::string text;
    for (const ExtractOutcome& o : outcomes)
      text += zor::ToUtf8(NameOf(o.node)) + ": " + ResultName(o.result) + "\n";
    return text;
  }
  const ExtractOutcome& Of(const std::wstring& name) const {
    for (const ExtractOutcome& o : outcomes)
      if (NameOf(o.node) == name) return o;
    ADD_FAILURE() << "no outcome for " << zor::ToUtf8(name);
    static ExtractOutcome none;
    return none;
  }
  std::vector<ExtractOutcome> outcomes;
};

const char kAllPlaced[] =
    "common.dat: placed\n"
    "app.exe: placed\ncore.dll: placed\nhelp.chm: placed\ngui: placed\nmain.ini: placed\ndriver.sys: placed\n";

// kAllPlaced with the line of each entry named first replaced by the
// second: {{"core.dll", "core.dll: replaced"}}.
std::string AllPlacedBut(std::initializer_list<std::pair<std::string, std::string>> lines) {
  // Each line found whole: after a line break, which the text is given in
  // front for the first line.
  std::string text = std::string("\n") + kAllPlaced;
  for (const auto& [name, line] : lines) {
    const std::string placed = "\n" + name + ": placed\n";
    const size_t at = text.find(placed);
    if (at == std::string::npos) {
      ADD_FAILURE() << "no entry " << name;
      continue;
    }
    text.replace(at, placed.size(), "\n" + line + "\n");
  }
  return text.substr(1);
}

// Renames the file `from` of `group` before the package is built.
std::function<void(CInstallProject&)> Rename(const wchar_t* group, const wchar_t* from, const wchar_t* to) {
  return [=](CInstallProject& p) { ItemOf(FindNode(p.FindFileGroup(group)->GetTree().GetRoot(), from))->SetName(to); };
}

// Spoils the middle of app.exe's stream in the built package.
void DamageAppStream(PackageBench& b, CInstallProject& built) {
  const CZipFileIndexObject* app = ItemOf(FindNode(built.FindFileGroup(L"English")->GetTree().GetRoot(), L"app.exe"));
  std::string bytes = *b.host.FileBytes(kPackage);
  const size_t middle = static_cast<size_t>(app->GetOffset() + app->GetPackedSize() / 2);
  bytes[middle] = static_cast<char>(bytes[middle] ^ 0x55);
  b.host.AddFile(kPackage, bytes);
}

// The bench's project with `project` applied, built to kPackage, then the
// machine changed by `machine` (either may be empty).
void BuildAndChange(PackageBench& bench, CInstallProject& built, const std::function<void(CInstallProject&)>& project,
                    const std::function<void(PackageBench&, CInstallProject&)>& machine) {
  bench.FillProject(built);
  if (project) project(built);
  ASSERT_EQ(bench.Build(built, kPackage), zor::kResultOk);
  if (machine) machine(bench, built);
}

// Unpacks "Common" and then "English" from `package` into kDest, as the
// setup does, telling `recorder` every outcome. The outcomes point into the
// project `reader` opened, so the caller keeps it as long as it reads them.
void ExtractBothGroups(zor::CMyExtract& reader, const std::wstring& package, bool laterGroupsReplace, bool checkOnly,
                       Recorder* recorder) {
  reader.SetPackagePath(package);
  ASSERT_EQ(reader.Open(package), zor::kResultOk);
  reader.SetObserver(recorder);
  reader.SetLaterGroupsReplace(laterGroupsReplace);
  if (checkOnly) reader.SetCheckOnly(true);
  reader.SetDestination(kDest);
  EXPECT_EQ(reader.ExtractGroup(kDest, L"Common", nullptr, nullptr), zor::kResultOk);
  EXPECT_EQ(reader.ExtractGroup(kDest, L"English", nullptr, nullptr), zor::kResultOk);
}

struct OutcomeCase {
  const char* what;
  // Changes the project before it is built.
  std::function<void(CInstallProject&)> project;
  // Changes the machine (and the package file) after `built` was built.
  std::function<void(PackageBench&, CInstallProject& built)> machine;
  bool laterGroupsReplace;
  std::string expected;
  // Checks the details of the outcomes.
  std::function<void(const Recorder&, PackageBench&)> check;
};

TEST(ExtractOutcomes, EveryEntrySaysWhatBecameOfIt) {
  const OutcomeCase cases[] = {
      {"a fresh machine", nullptr, nullptr, true, kAllPlaced,
       [](const Recorder& r, PackageBench& b) {
         EXPECT_EQ(r.Of(L"app.exe").target, kDest + L"app.exe");
         EXPECT_EQ(r.Of(L"app.exe").size, b.sources[L"app.exe"].size());
         EXPECT_EQ(r.Of(L"driver.sys").target, L"C:\\Windows\\System32\\driver.sys");
       }},
      {"a file already there is replaced", nullptr,
       [](PackageBench& b, CInstallProject&) { b.host.AddFile(kDest + L"core.dll", "old"); }, true,
       AllPlacedBut({{"core.dll", "core.dll: replaced"}}),
       [](const Recorder& r, PackageBench& b) {
         EXPECT_EQ(r.Of(L"core.dll").earlier, nullptr);  // not by this run
         EXPECT_EQ(b.Bytes(kDest + L"core.dll"), b.sources[L"core.dll"]);
       }},
      {"a damaged stream keeps the old file",
       nullptr,
       [](PackageBench& b, CInstallProject& built) {
         b.host.AddFile(kDest + L"app.exe", "the good old one");
         DamageAppStream(b, built);
       },
       true, AllPlacedBut({{"app.exe", "app.exe: damaged stream"}}),
       [](const Recorder& r, PackageBench& b) {
         EXPECT_EQ(r.Of(L"app.exe").fault, zor::StreamFault::kDamaged);
         EXPECT_FALSE(r.Of(L"app.exe").detail.empty());
         EXPECT_EQ(b.Bytes(kDest + L"app.exe"), "the good old one");
       }},
      {"a name Windows refuses", Rename(L"English", L"core.dll", L"core?.dll"), nullptr, true,
       AllPlacedBut({{"core.dll", "core?.dll: refused name"}}), nullptr},
      {"a folder that is a link is not followed, and nothing below it is written", nullptr,
       [](PackageBench& b, CInstallProject&) {
         b.host.AddDirectory(kDest + L"gui");
         b.host.reparsePoints.insert(zor::TestHost::Normalize(kDest + L"gui"));
       },
       true, AllPlacedBut({{"gui", "gui: link in the way"}, {"main.ini", "main.ini: below failed"}}),
       [](const Recorder& r, PackageBench& b) {
         EXPECT_EQ(r.Of(L"gui").link, kDest + L"gui");
         EXPECT_EQ(NameOf(r.Of(L"main.ini").earlier), L"gui");
         EXPECT_FALSE(b.host.HasFile(kDest + L"gui\\main.ini"));
       }},
      {"a file where a folder goes", nullptr,
       [](PackageBench& b, CInstallProject&) { b.host.AddFile(kDest + L"gui", "a file"); }, true,
       AllPlacedBut({{"gui", "gui: cannot write"}, {"main.ini", "main.ini: below failed"}}),
       [](const Recorder& r, PackageBench& b) {
         EXPECT_NE(r.Of(L"gui").error, zor::kErrSuccess);
         EXPECT_EQ(b.Bytes(kDest + L"gui"), "a file");
       }},
      {"a folder where a file goes", nullptr,
       [](PackageBench& b, CInstallProject&) { b.host.AddDirectory(kDest + L"help.chm"); }, true,
       AllPlacedBut({{"help.chm", "help.chm: not a file"}}),
       [](const Recorder& r, PackageBench& b) {
         EXPECT_EQ(r.Of(L"help.chm").found, zor::EntryKind::kFolder);
         EXPECT_TRUE(b.host.HasDirectory(kDest + L"help.chm"));
       }},
      {"two names of one file for Windows, letter case aside", Rename(L"English", L"core.dll", L"APP.EXE"), nullptr,
       true, AllPlacedBut({{"core.dll", "APP.EXE: clash"}}),
       [](const Recorder& r, PackageBench& b) {
         EXPECT_EQ(NameOf(r.Of(L"APP.EXE").earlier), L"app.exe");
         EXPECT_EQ(b.Bytes(kDest + L"app.exe"), b.sources[L"app.exe"]);  // the first is kept
       }},
      {"a later group replaces what an earlier one wrote", Rename(L"Common", L"common.dat", L"Core.dll"), nullptr,
       true, AllPlacedBut({{"common.dat", "Core.dll: placed"}, {"core.dll", "core.dll: replaced"}}),
       [](const Recorder& r, PackageBench& b) {
         EXPECT_EQ(NameOf(r.Of(L"core.dll").earlier), L"Core.dll");
         EXPECT_EQ(r.Of(L"core.dll").earlierGroup->GetName(), L"Common");
         EXPECT_EQ(b.Bytes(kDest + L"core.dll"), b.sources[L"core.dll"]);
       }},
      {"unless told not to", Rename(L"Common", L"common.dat", L"Core.dll"), nullptr, false,
       AllPlacedBut({{"common.dat", "Core.dll: placed"}, {"core.dll", "core.dll: clash"}}),
       [](const Recorder& r, PackageBench& b) {
         EXPECT_EQ(r.Of(L"core.dll").earlierGroup->GetName(), L"Common");
         EXPECT_EQ(b.Bytes(kDest + L"core.dll"), b.sources[L"common.dat"]);
       }},
      {"the package itself at a file's place",
       nullptr,
       [](PackageBench& b, CInstallProject&) {
         b.host.AddFile(kDest + L"app.exe", *b.host.FileBytes(kPackage));
         b.host.DeleteFile(kPackage);
       },
       true, AllPlacedBut({{"app.exe", "app.exe: the package"}}), nullptr},
      {"a system folder that resolves to nothing", nullptr,
       [](PackageBench& b, CInstallProject&) { b.host.specialFolders.erase(PackageBench::kSystem); }, true,
       AllPlacedBut({{"driver.sys", "driver.sys: no anchor"}}),
       [](const Recorder& r, PackageBench&) { EXPECT_EQ(NameOf(r.Of(L"driver.sys").anchor), L"[SystemFolder]"); }},
      {"a folder that may not be written", nullptr,
       [](PackageBench& b, CInstallProject&) {
         b.host.AddDirectory(kDest);
         b.host.readOnlyFolders.insert(L"C:\\Windows\\System32");
       },
       true, AllPlacedBut({{"driver.sys", "driver.sys: cannot write"}}),
       [](const Recorder& r, PackageBench&) { EXPECT_EQ(r.Of(L"driver.sys").error, zor::kErrAccessDenied); }},
  };
  for (const OutcomeCase& c : cases) {
    SCOPED_TRACE(c.what);
    PackageBench bench;
    CInstallProject built;
    ASSERT_NO_FATAL_FAILURE(BuildAndChange(bench, built, c.project, c.machine));
    // The package is read where it now is.
    std::wstring package = bench.host.FileBytes(kPackage) ? kPackage : kDest + L"app.exe";
    Recorder recorder;
    zor::CMyExtract reader;
    ASSERT_NO_FATAL_FAILURE(ExtractBothGroups(reader, package, c.laterGroupsReplace, false, &recorder));
    EXPECT_EQ(recorder.Text(), c.expected);
    for (const ExtractOutcome& o : recorder.outcomes) {
      EXPECT_NE(o.group, nullptr);
      EXPECT_EQ(o.item, o.node ? o.node->GetData() : nullptr);
    }
    if (c.check) c.check(recorder, bench);
    // Nothing partial is left anywhere.
    EXPECT_TRUE(bench.FilesNamed(L"~zr").empty());
  }
}

// Check-only: the same walk and the same verdicts on names, places and
// streams, while the machine is left exactly as it was, and with nothing of
// the machine deciding the outcome.
TEST(ExtractOutcomes, CheckOnlyDecidesEverythingAndWritesNothing) {
  struct CheckCase {
    const char* what;
    std::function<void(CInstallProject&)> project;
    std::function<void(PackageBench&, CInstallProject& built)> machine;
    bool laterGroupsReplace;
    std::string expected;
  };
  const CheckCase cases[] = {
      {"a sound package", nullptr, nullptr, true, kAllPlaced},
      {"a damaged stream", nullptr, DamageAppStream, true, AllPlacedBut({{"app.exe", "app.exe: damaged stream"}})},
      {"a refused name", Rename(L"English", L"core.dll", L"core?.dll"), nullptr, true,
       AllPlacedBut({{"core.dll", "core?.dll: refused name"}})},
      {"a clash within a group", Rename(L"English", L"core.dll", L"APP.EXE"), nullptr, true,
       AllPlacedBut({{"core.dll", "APP.EXE: clash"}})},
      {"a later group replaces", Rename(L"Common", L"common.dat", L"Core.dll"), nullptr, true,
       AllPlacedBut({{"common.dat", "Core.dll: placed"}, {"core.dll", "core.dll: replaced"}})},
      {"or clashes when told not to", Rename(L"Common", L"common.dat", L"Core.dll"), nullptr, false,
       AllPlacedBut({{"common.dat", "Core.dll: placed"}, {"core.dll", "core.dll: clash"}})},
      // What is on this machine has no say: a folder where a file goes, a
      // link on the way, a system folder that does not resolve here.
      {"the machine is not looked at", nullptr,
       [](PackageBench& b, CInstallProject&) {
         b.host.AddDirectory(kDest + L"help.chm");
         b.host.AddDirectory(kDest + L"gui");
         b.host.reparsePoints.insert(zor::TestHost::Normalize(kDest + L"gui"));
         b.host.specialFolders.erase(PackageBench::kSystem);
       },
       true, kAllPlaced},
  };
  for (const CheckCase& c : cases) {
    SCOPED_TRACE(c.what);
    PackageBench bench;
    CInstallProject built;
    ASSERT_NO_FATAL_FAILURE(BuildAndChange(bench, built, c.project, c.machine));
    const std::vector<std::wstring> filesBefore = bench.host.FilePaths();
    const bool guiBefore = bench.host.HasDirectory(kDest + L"gui");
    bench.host.directoryRequests.clear();
    Recorder recorder;
    zor::CMyExtract reader;
    ASSERT_NO_FATAL_FAILURE(ExtractBothGroups(reader, kPackage, c.laterGroupsReplace, true, &recorder));
    EXPECT_EQ(recorder.Text(), c.expected);
    for (const ExtractOutcome& o : recorder.outcomes)
      // A renamed file has no source under its new name.
      if (o.result == ExtractResult::kPlaced && !o.IsFolder() && bench.sources.count(NameOf(o.node))) {
        EXPECT_EQ(o.size, bench.sources[NameOf(o.node)].size()) << zor::ToUtf8(NameOf(o.node));
      }
    // Not one file, partial or whole, and not one folder.
    EXPECT_EQ(bench.host.FilePaths(), filesBefore);
    EXPECT_TRUE(bench.host.directoryRequests.empty());
    EXPECT_FALSE(bench.host.HasDirectory(kDest));
    EXPECT_EQ(bench.host.HasDirectory(kDest + L"gui"), guiBefore);
  }
}

}  // namespace
