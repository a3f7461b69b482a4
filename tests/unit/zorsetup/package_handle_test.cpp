// The package is read through the one handle the setup opened first. A
// program that renames the running package away and puts a file of its
// own under the name changes nothing the setup installs (its uninstaller
// included), whether the run is silent or the wizard's; and while the
// setup holds the package, nobody opens it for writing.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "tests/unit/zorsetup/run_fixture.h"
#include "zorsetup/wizard/wizard_session.h"

namespace zor::test {
namespace {

const wchar_t kRenamed[] = L"C:\\Downloads\\SketchSetup.old";

// Calls `onFirstFile` once, when the run has placed its first file: the
// package is open, the uninstaller not yet written.
class FirstFileUi : public RecordingUi {
 public:
  void FilePlaced() override {
    if (onFirstFile) std::exchange(onFirstFile, nullptr)();
  }
  std::function<void()> onFirstFile;
};

struct Outcome {
  int exitCode = -1;
  std::map<std::wstring, std::string> machine;
  std::string said;
};

// Acme Sketch installed on a machine of its own, silently or through the
// wizard's session; with `swap`, another program swaps the package for
// `stranger` as soon as the setup has it open.
Outcome Install(bool wizard, bool swap, const std::string& stranger) {
  RunBench bench;
  bench.Build(Release{});
  Outcome outcome;
  auto swapPackage = [&bench, &stranger] {
    long error = kErrSuccess;
    EXPECT_FALSE(bench.host.OpenFile(RunBench::kPackage, FileAccess::kWrite, kShareRead | kShareWrite | kShareDelete,
                                     FileCreate::kOpenExisting, &error))
        << "another program writes the package the setup reads";
    EXPECT_EQ(error, kErrSharingViolation);
    ASSERT_TRUE(bench.host.ReplaceUnderOpenHandles(RunBench::kPackage, kRenamed, stranger));
  };
  FirstFileUi ui;
  const ZorRunRequest request{RunBench::Silent(), RunBench::kPackage, RunBench::kPackage};
  if (wizard) {
    WizardSession session;
    std::wstring problem;
    EXPECT_TRUE(session.Open(request, &problem)) << ToUtf8(problem);
    // While the pages show, before the run starts.
    if (swap) swapPackage();
    outcome.exitCode = session.Run(ui);
  } else {
    if (swap) ui.onFirstFile = swapPackage;
    outcome.exitCode = RunZorSetup(request, ui);
  }
  outcome.machine = Snapshot(bench.host);
  outcome.said = ui.Text();
  return outcome;
}

TEST(PackageHandle, APackageSwappedWhileTheSetupRunsChangesNothingItInstalls) {
  // An engine of another's that the old uninstaller copy would have taken
  // whole, and bytes that are no package at all.
  const std::string strangers[] = {"MZ" + std::string(8000, 'X'), "not a package"};
  for (bool wizard : {false, true}) {
    const Outcome plain = Install(wizard, false, "");
    ASSERT_EQ(plain.exitCode, kZorDone) << plain.said;
    for (const std::string& stranger : strangers) {
      const Outcome swapped = Install(wizard, true, stranger);
      const std::string name = std::string(wizard ? "wizard" : "silent") + ", " + stranger.substr(0, 16);
      EXPECT_EQ(swapped.exitCode, kZorDone) << name << "\n" << swapped.said;
      EXPECT_EQ(Lines(Differences(plain.machine, swapped.machine)),
                "* c:\\downloads\\sketchsetup.exe\n+ c:\\downloads\\sketchsetup.old\n")
          << name;
    }
  }
}

}  // namespace
}  // namespace zor::test
