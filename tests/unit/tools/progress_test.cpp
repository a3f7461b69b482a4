// The progress line: what it says, how often it is drawn, and that nothing
// of it is left on the screen or written when it is off.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "tools/zorpack/progress.h"

namespace {

size_t Draws(const std::string& screen) { return static_cast<size_t>(std::count(screen.begin(), screen.end(), '\r')); }

TEST(Progress, SaysFilesBytesRateAndTimeLeft) {
  const struct {
    uint64_t files, bytes;  // done; 4 files and 10 MB in all
    double seconds;
    const char* text;
  } cases[] = {
      {0, 0, 0, "Packing 0/4 files, 0 B of 10 MB (0%)"},
      // No rate from the first fraction of a second.
      {1, 2'400'000, 0.4, "Packing 1/4 files, 2.4 MB of 10 MB (24%)"},
      {1, 2'400'000, 2, "Packing 1/4 files, 2.4 MB of 10 MB (24%), 1.2 MB/s, 6s left"},
      {3, 9'990'000, 100, "Packing 3/4 files, 10 MB of 10 MB (99%), 100 KB/s, 0s left"},
      {2, 5'000'000, 1000, "Packing 2/4 files, 5.0 MB of 10 MB (50%), 5.0 KB/s, 16m40s left"},
      {4, 10'000'000, 3, "Packing 4/4 files, 10 MB of 10 MB (100%), 3.3 MB/s"},
  };
  for (const auto& c : cases) {
    std::ostringstream err;
    double now = 0;
    zorpack::ProgressDisplay p(err, false, "Packing", [&now] { return now; });
    p.SetTotal(4, 10'000'000);
    for (uint64_t i = 0; i < c.files; ++i) p.FileDone(i + 1 < c.files ? 0 : c.bytes);
    EXPECT_EQ(p.Text(c.seconds), c.text);
    EXPECT_EQ(err.str(), "") << "off: nothing is written";
  }
}

TEST(Progress, RedrawsInPlaceAtMostTenTimesASecondAndLeavesNothingBehind) {
  std::ostringstream err, out;
  double now = 0;
  {
    zorpack::ProgressDisplay p(err, true, "Checking", [&now] { return now; });
    p.SetTotal(1000, 1000);
    // A thousand files in two seconds: about twenty draws, not a thousand.
    for (int i = 0; i < 1000; ++i) {
      now = i * 0.002;
      p.FileDone(1);
    }
    EXPECT_GE(Draws(err.str()), 19u);
    EXPECT_LE(Draws(err.str()), 21u);
    EXPECT_EQ(err.str().find('\n'), std::string::npos) << "redrawn in place";
    // A shorter line blanks what the longer one left.
    err.str("");
    now = 10;
    p.FileAt(0);
    const std::string drawn = err.str(), text = p.Text(10);
    ASSERT_GT(drawn.size(), 1 + text.size());
    EXPECT_EQ(drawn.substr(0, 1 + text.size()), "\r" + text);
    EXPECT_EQ(drawn.find_first_not_of(' ', 1 + text.size()), std::string::npos);
    // A line of the command's own wipes the progress line first.
    err.str("");
    p.Line(out, "checked x");
    EXPECT_EQ(out.str(), "checked x\n");
    const std::string wipe = err.str();
    ASSERT_EQ(wipe.size(), text.size() + 2);
    EXPECT_EQ(wipe.back(), '\r');
    EXPECT_EQ(wipe.find_first_not_of(" \r"), std::string::npos);
    now = 20;
    p.FileAt(0);
    err.str("");
  }
  // Gone at the end: only blanks between carriage returns.
  EXPECT_EQ(err.str().find_first_not_of(" \r"), std::string::npos);
  EXPECT_FALSE(err.str().empty());
}

TEST(Progress, BytesAndDurationsRead) {
  const struct {
    uint64_t bytes;
    const char* text;
  } bytes[] = {{0, "0 B"}, {999, "999 B"}, {1000, "1.0 KB"}, {9'949, "9.9 KB"}, {9'950, "10 KB"},
               {144'000'000, "144 MB"}, {2'000'000'000'000, "2.0 TB"}};
  for (const auto& c : bytes) EXPECT_EQ(zorpack::FormatBytes(c.bytes), c.text);
  const struct {
    double seconds;
    const char* text;
  } durations[] = {{-1, "0s"}, {0.4, "0s"}, {59.4, "59s"}, {60, "1m00s"}, {185, "3m05s"}, {3720, "1h02m"}};
  for (const auto& c : durations) EXPECT_EQ(zorpack::FormatDuration(c.seconds), c.text);
}

}  // namespace
