// ReplacingFile on the platform's own host (natively the Linux host, under
// Wine the Windows one): the target changes only by a commit, in one step,
// and the temporary goes whatever happens, an interrupt included.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "engine/replacing_file.h"
#include "platform/interrupt_slots.h"
#include "tests/unit/engine/engine_fixtures.h"

namespace {

namespace fs = std::filesystem;

std::vector<std::string> Names(const fs::path& folder) {
  std::vector<std::string> names;
  for (const fs::directory_entry& e : fs::directory_iterator(folder)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

class ReplacingFileTest : public ::testing::Test {
 protected:
  void SetUp() override { zortest::WriteAll(target, "old"); }

  // Opens the temporary beside the target and writes `bytes` into it.
  void Write(zor::ReplacingFile& file, const std::string& bytes) {
    long error = -1;
    ASSERT_TRUE(file.Open(&error));
    EXPECT_EQ(error, zor::kErrSuccess);
    ASSERT_EQ(file.Get()->Write(bytes.data(), bytes.size()), static_cast<int64_t>(bytes.size()));
    EXPECT_EQ(Names(dir.Fs()).size(), 2u) << "the temporary lies beside the target";
  }

  zor::ScopedSystem platform{&zor::PlatformFileSystem()};
  zortest::ScratchDir dir;
  const std::wstring target = dir.Path(L"setup.exe");
};

}  // namespace

TEST_F(ReplacingFileTest, TheTargetChangesOnlyByACommit) {
  {
    zor::ReplacingFile file(target);
    Write(file, "given up");
  }
  EXPECT_EQ(zortest::ReadAll(target), "old");
  EXPECT_EQ(Names(dir.Fs()), std::vector<std::string>{"setup.exe"});

  zor::ReplacingFile file(target);
  Write(file, "new");
  long error = -1;
  EXPECT_TRUE(file.Commit(&error));
  EXPECT_EQ(error, zor::kErrSuccess);
  EXPECT_EQ(zortest::ReadAll(target), "new");
  EXPECT_EQ(Names(dir.Fs()), std::vector<std::string>{"setup.exe"});
}

TEST_F(ReplacingFileTest, AnInterruptWhileWritingRemovesTheTemporaryAndLeavesTheTarget) {
  zor::ReplacingFile file(target);
  Write(file, "half a package");
  // What the signal handler (the console handler on Windows) runs; the
  // temporary is still open, as it is when the user presses Ctrl-C. The
  // slot it takes stays claimed for the rest of this test program.
  zor::interrupt::RemoveNamedTemporaries();
  long error = zor::kErrSuccess;
  EXPECT_FALSE(file.Commit(&error)) << "the temporary is gone: nothing can take the target's place";
  EXPECT_NE(error, zor::kErrSuccess);
  EXPECT_EQ(zortest::ReadAll(target), "old");
  EXPECT_EQ(Names(dir.Fs()), std::vector<std::string>{"setup.exe"});
}
