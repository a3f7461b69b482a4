#include "engine/deflate_file.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <vector>

#include "tests/unit/engine/engine_fixtures.h"

namespace {

namespace fs = std::filesystem;

// A source on the system's own file system, changed by another handle
// between two reads, the way another program would: the stamp the system
// keeps for the open file must tell.
struct RealChange {
  const char* what;
  std::function<void(const fs::path&)> change;  // null: left alone
  bool changed;
};

void PrintTo(const RealChange& c, std::ostream* os) { *os << c.what; }

class SourceFileOnDisk : public ::testing::TestWithParam<RealChange> {};

TEST_P(SourceFileOnDisk, TellsAChangeBetweenOpeningAndTheEnd) {
  const RealChange& c = GetParam();
  zortest::ScratchDir dir;
  const std::wstring path = dir.Path(L"source.bin");
  const std::string bytes = zortest::SampleBytes(100000, 7);
  zortest::WriteAll(path, bytes);
  // Written an hour ago, so that a rewrite now moves the time whatever the
  // file system's clock granularity.
  fs::last_write_time(fs::path(path), fs::file_time_type::clock::now() - std::chrono::hours(1));

  long error = 0;
  std::unique_ptr<zor::SourceFile> source = zor::SourceFile::Open(path, &error);
  ASSERT_TRUE(source) << error;
  EXPECT_EQ(source->Total(), 100000);
  std::vector<char> buffer(40960);
  ASSERT_EQ(source->Read(buffer.data(), buffer.size()), 40960);
  if (c.change) c.change(fs::path(path));
  int64_t n;
  int64_t total = 40960;
  while ((n = source->Read(buffer.data(), buffer.size())) > 0) total += n;
  EXPECT_EQ(n, c.changed ? -1 : 0);
  EXPECT_EQ(source->Changed(), c.changed);
  if (!c.changed) {
    EXPECT_EQ(total, 100000);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Changes, SourceFileOnDisk,
    ::testing::Values(RealChange{"Unchanged", nullptr, false},
                      RealChange{"Truncated", [](const fs::path& p) { fs::resize_file(p, 50000); }, true},
                      RealChange{"Lengthened", [](const fs::path& p) { fs::resize_file(p, 150000); }, true},
                      RealChange{"RewrittenWithTheSameLength",
                                 [](const fs::path& p) {
                                   zortest::WriteAll(p.wstring(), std::string(100000, 'x'));
                                 },
                                 true}),
    [](const ::testing::TestParamInfo<RealChange>& info) { return info.param.what; });

}  // namespace
