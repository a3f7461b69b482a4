#include "lumaglimpse/logic/command_line.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/testhost/test_host.h"
#include "lumaglimpse/logic/result_log.h"

namespace {

using zor::ResultLogSwitch;

struct CommandCase {
  std::wstring line;
  bool silent;
  ResultLogSwitch logSwitch;
  std::wstring logPath;  // the path afterwards, starting from the default
  const char* what;
};

// Switches count as whole arguments only: a log path never turns a wizard
// run silent, and a switch after the path is a switch, not part of it.
TEST(CommandLine, SwitchesAreWholeArgumentsAndTheLogPathIsOneArgument) {
  const std::wstring def = zor::kDefaultResultLog;
  const CommandCase cases[] = {
      {L"", false, ResultLogSwitch::kAbsent, def, "empty"},
      {L"-s", true, ResultLogSwitch::kAbsent, def, "-s"},
      {L"-S", true, ResultLogSwitch::kAbsent, def, "-S"},
      {L"/s", true, ResultLogSwitch::kAbsent, def, "/s"},
      {L"/S", true, ResultLogSwitch::kAbsent, def, "/S"},
      {L"\\s", true, ResultLogSwitch::kAbsent, def, "\\s"},
      {L"\\S", true, ResultLogSwitch::kAbsent, def, "\\S"},
      {L"  \t-s\t ", true, ResultLogSwitch::kAbsent, def, "spaces and tabs around a switch"},
      {L"\"-s\"", true, ResultLogSwitch::kAbsent, def, "a quoted switch is still the argument -s"},
      {L"--silent", false, ResultLogSwitch::kAbsent, def, "a longer word holding -s is no switch"},
      {L"-sx /S2", false, ResultLogSwitch::kAbsent, def, "nor is a switch with more after it"},
      {L"s S -x /q", false, ResultLogSwitch::kAbsent, def, "no switch at all"},
      {L"-s -f2C:\\Logs\\out.log", true, ResultLogSwitch::kApplied, L"C:\\Logs\\out.log", "silent, then log path"},
      {L"-f2C:\\setup\\out.log", false, ResultLogSwitch::kApplied, L"C:\\setup\\out.log",
       "\\s inside the path leaves the run interactive"},
      {L"-f2C:\\Setup.log", false, ResultLogSwitch::kApplied, L"C:\\Setup.log", "and so does \\S"},
      {L"-f2 C:\\r1.log", false, ResultLogSwitch::kApplied, L"C:\\r1.log", "-f2, a space, the path"},
      {L"-f2C:\\r1.log", false, ResultLogSwitch::kApplied, L"C:\\r1.log", "-f2 directly followed by the path"},
      {L"-f2 \"C:\\my logs\\r1.log\"", false, ResultLogSwitch::kApplied, L"C:\\my logs\\r1.log",
       "a quoted path with a space"},
      {L"-f2\"C:\\my logs\\r1.log\" -s", true, ResultLogSwitch::kApplied, L"C:\\my logs\\r1.log",
       "quoted right after -f2, then silent"},
      {L"-f2 \"C:\\Logs\\\"", false, ResultLogSwitch::kApplied, L"C:\\Logs\\",
       "a backslash before the closing quote is a backslash"},
      {L"-f2C:\\x.log -s", true, ResultLogSwitch::kApplied, L"C:\\x.log", "a switch after the path is a switch"},
      {L"-f2a -f2b", false, ResultLogSwitch::kApplied, L"a", "the first -f2 counts"},
      {L"-F2C:\\x.log", false, ResultLogSwitch::kAbsent, def, "-F2 is not the switch"},
      {L"x-f2C:\\x.log", false, ResultLogSwitch::kAbsent, def, "nor is -f2 inside a word"},
      {L"-f2", false, ResultLogSwitch::kNoPath, L"", "nothing after -f2"},
      {L"-f2 -s", true, ResultLogSwitch::kNoPath, L"", "-f2 followed by a switch names no log"},
      {L"-f2C:\\\u041f\u0440\u043e\u0433\\\u6d4b.log", false, ResultLogSwitch::kApplied,
       L"C:\\\u041f\u0440\u043e\u0433\\\u6d4b.log", "a path outside any ANSI code page is kept whole"},
      {L"-f2" + std::wstring(300, L'a'), false, ResultLogSwitch::kApplied, std::wstring(300, L'a'),
       "a long path is kept whole; the system decides whether it can be written"},
  };
  for (const CommandCase& c : cases) {
    std::wstring path = def;
    bool silent = zor::HasSilentSwitch(c.line);
    ResultLogSwitch applied = zor::ApplyResultLogSwitch(c.line, &path);
    EXPECT_EQ(silent, c.silent) << c.what;
    EXPECT_EQ(applied, c.logSwitch) << c.what;
    EXPECT_EQ(path, c.logPath) << c.what;
  }
}

class ResultLogTest : public ::testing::Test {
 protected:
  ResultLogTest() : scope_(&host_) { host_.AddDirectory(L"C:\\Logs"); }
  zor::TestHost host_;
  zor::ScopedSystem scope_;
};

TEST_F(ResultLogTest, RunsAppendTheirBlocks) {
  host_.AddFile(L"C:\\Lumaglimpse.log", "earlier\r\n");
  zor::WriteResult(zor::kDefaultResultLog, zor::kResultSilentSuccess);
  zor::WriteResult(zor::kDefaultResultLog, zor::kResultSilentSuccess);
  EXPECT_EQ(host_.FileBytes(L"C:\\Lumaglimpse.log"),
            std::optional<std::string>("earlier\r\n[ResponseResult]\r\nResultCode=0\r\n"
                                       "[ResponseResult]\r\nResultCode=0\r\n"));
}

TEST_F(ResultLogTest, TheThreeOutcomesAndACreatedFile) {
  zor::WriteResult(L"C:\\Logs\\a.log", zor::kResultDialogSuccess);
  zor::WriteResult(L"C:\\Logs\\a.log", zor::kResultPackageDamaged, "administrator rights are missing");
  EXPECT_EQ(host_.FileBytes(L"C:\\Logs\\a.log"),
            std::optional<std::string>("[ResponseResult]\r\nResultCode = 0\r\n"
                                       "; administrator rights are missing\r\n"
                                       "[ResponseResult]\r\nResultCode = -1\r\n"));
}

// The caller's log cannot take the outcome: it goes to the default log,
// after a comment that says where it should have gone and why, so the
// outcome is never lost.
TEST_F(ResultLogTest, ALogThatCannotBeWrittenFallsBackToTheDefaultLogSayingWhy) {
  host_.AddFile(L"C:\\Logs\\held.log", "x\r\n");
  auto holder = host_.OpenFile(L"C:\\Logs\\held.log", zor::FileAccess::kRead, zor::kShareRead,
                               zor::FileCreate::kOpenExisting);
  ASSERT_TRUE(holder);
  struct Case {
    std::wstring path;
    std::string comment;
  } cases[] = {
      {L"", "; \"-f2\" named no log file"},
      {L"C:\\NoFolder\\a.log", "; the log \"C:\\NoFolder\\a.log\" cannot be written: its folder does not exist"},
      {L"C:\\Logs\\held.log", "; the log \"C:\\Logs\\held.log\" cannot be written: another program holds it open"},
  };
  for (const Case& c : cases) {
    host_.DeleteFile(zor::kDefaultResultLog);
    zor::WriteResult(c.path, zor::kResultSilentSuccess);
    EXPECT_EQ(host_.FileBytes(zor::kDefaultResultLog),
              std::optional<std::string>(c.comment + "\r\n[ResponseResult]\r\nResultCode=0\r\n"))
        << c.comment;
  }
  EXPECT_EQ(host_.FileBytes(L"C:\\Logs\\held.log"), std::optional<std::string>("x\r\n"));
  EXPECT_FALSE(host_.HasFile(L"C:\\NoFolder\\a.log"));
}

// Another setup holds the log for its own lines: the writer waits for it a
// while instead of losing its outcome, and then writes its block whole.
TEST_F(ResultLogTest, AWriterWaitsWhileAnotherHoldsTheLog) {
  host_.AddFile(L"C:\\Logs\\a.log", "x\r\n");
  {
    auto reader = host_.OpenFile(L"C:\\Logs\\a.log", zor::FileAccess::kRead, zor::kShareRead | zor::kShareWrite,
                                 zor::FileCreate::kOpenExisting);
    ASSERT_TRUE(reader);
    long error = 0;
    EXPECT_FALSE(zor::WriteResultLine(L"C:\\Logs\\a.log", zor::kResultHeader, &error));
    EXPECT_EQ(error, zor::kErrSharingViolation);
    EXPECT_GE(host_.sleptMs, 1000u) << "it waited before giving up";
    EXPECT_LE(host_.sleptMs, 10000u) << "but not for long";
  }
  EXPECT_TRUE(zor::WriteResultLine(L"C:\\Logs\\a.log", zor::kResultHeader));
  EXPECT_EQ(host_.FileBytes(L"C:\\Logs\\a.log"), std::optional<std::string>("x\r\n[ResponseResult]\r\n"));
}

TEST_F(ResultLogTest, APathOutsideTheAnsiCodePageNamesTheFileItSays) {
  host_.AddDirectory(L"C:\\\u041f\u0440\u043e\u0433\u0440\u0430\u043c\u043c\u044b");
  std::wstring path = zor::kDefaultResultLog;
  ASSERT_EQ(zor::ApplyResultLogSwitch(L"-f2\"C:\\\u041f\u0440\u043e\u0433\u0440\u0430\u043c\u043c\u044b\\\u6d4b \u8bd5.log\"", &path),
            ResultLogSwitch::kApplied);
  zor::WriteResult(path, zor::kResultSilentSuccess);
  EXPECT_EQ(host_.FileBytes(L"C:\\\u041f\u0440\u043e\u0433\u0440\u0430\u043c\u043c\u044b\\\u6d4b \u8bd5.log"),
            std::optional<std::string>("[ResponseResult]\r\nResultCode=0\r\n"));
  EXPECT_FALSE(host_.HasFile(zor::kDefaultResultLog));
}

}  // namespace
