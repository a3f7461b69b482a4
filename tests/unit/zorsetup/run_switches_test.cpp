// The engine's command line: every switch as a whole argument, /D= taking
// the rest of the line, and a clear refusal for anything else.
#include <gtest/gtest.h>

#include "common/wstr.h"
#include "zorsetup/run/run.h"

namespace zor::test {
namespace {

struct Accepted {
  std::vector<std::wstring> args;
  bool silent, help, noRestart, uninstall, allowDowngrade;
  std::optional<std::wstring> folder, log;
  std::optional<int> language;
};

TEST(ZorSwitches, TakesEachSwitchOnlyAsAWholeArgument) {
  const std::optional<std::wstring> none;
  const Accepted cases[] = {
      {{}, false, false, false, false, false, none, none, std::nullopt},
      {{L"/S"}, true, false, false, false, false, none, none, std::nullopt},
      {{L"/s"}, true, false, false, false, false, none, none, std::nullopt},
      {{L"-S"}, true, false, false, false, false, none, none, std::nullopt},
      {{L"-s"}, true, false, false, false, false, none, none, std::nullopt},
      {{L"/?"}, false, true, false, false, false, none, none, std::nullopt},
      {{L"/norestart", L"/Uninstall", L"-ALLOWDOWNGRADE"}, false, false, true, true, true, none, none, std::nullopt},
      {{L"/S", L"/LOG=C:\\logs\\setup.log"},
       true,
       false,
       false,
       false,
       false,
       none,
       L"C:\\logs\\setup.log",
       std::nullopt},
      // A log path with "\s" in it is a path, not the silent switch.
      {{L"/LOG=C:\\users\\s\\a.log"}, false, false, false, false, false, none, L"C:\\users\\s\\a.log", std::nullopt},
      {{L"/LANG=1031"}, false, false, false, false, false, none, none, 1031},
      {{L"/lang=0x0407"}, false, false, false, false, false, none, none, 0x0407},
      // /D= owns the rest of the line: the blanks the system split it at
      // come back, and what follows is folder, not switch.
      {{L"/S", L"/D=C:\\Program", L"Files\\Acme", L"/S"},
       true,
       false,
       false,
       false,
       false,
       L"C:\\Program Files\\Acme /S",
       none,
       std::nullopt},
      {{L"/D=C:\\a b\\c"}, false, false, false, false, false, L"C:\\a b\\c", none, std::nullopt},
      {{L"/d=D:\\Tools"}, false, false, false, false, false, L"D:\\Tools", none, std::nullopt},
      {{L"/D=", L"C:\\Acme"}, false, false, false, false, false, L"C:\\Acme", none, std::nullopt},
      {{L"", L"/S"}, true, false, false, false, false, none, none, std::nullopt},
  };
  for (const Accepted& c : cases) {
    std::wstring line;
    for (const std::wstring& a : c.args) line += L"[" + a + L"]";
    SCOPED_TRACE(ToUtf8(line));
    std::wstring error;
    std::optional<ZorSwitches> s = ParseZorSwitches(c.args, &error);
    ASSERT_TRUE(s) << ToUtf8(error);
    EXPECT_EQ(s->silent, c.silent);
    EXPECT_EQ(s->help, c.help);
    EXPECT_EQ(s->noRestart, c.noRestart);
    EXPECT_EQ(s->uninstall, c.uninstall);
    EXPECT_EQ(s->allowDowngrade, c.allowDowngrade);
    EXPECT_EQ(s->folder, c.folder);
    EXPECT_EQ(s->logFile, c.log);
    EXPECT_EQ(s->language, c.language);
  }
}

TEST(ZorSwitches, RefusesWhatItDoesNotKnowAndSaysWhich) {
  const struct {
    std::vector<std::wstring> args;
    const wchar_t* named;  // what the error must name
  } cases[] = {
      {{L"/X"}, L"unknown switch \"/X\""},
      {{L"/silent"}, L"unknown switch \"/silent\""},
      {{L"/Sx"}, L"unknown switch \"/Sx\""},
      // The Lumaglimpse setup's "\s" is no switch here.
      {{L"\\s"}, L"unexpected argument \"\\s\""},
      {{L"C:\\setup\\s"}, L"unexpected argument"},
      {{L"/LANG=German"}, L"/LANG=German is no language identifier"},
      {{L"/LANG=0"}, L"is no language identifier"},
      {{L"/LANG=70000"}, L"is no language identifier"},
      {{L"/LANG=1031", L"/LANG=1033"}, L"/LANG= is given twice"},
      {{L"/LOG=a", L"/LOG=b"}, L"/LOG= is given twice"},
      {{L"/LOG="}, L"/LOG= needs a value"},
      {{L"/D="}, L"/D= needs a folder"},
      {{L"/D=", L"  "}, L"/D= needs a folder"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(ToUtf8(c.args.front()));
    std::wstring error;
    EXPECT_FALSE(ParseZorSwitches(c.args, &error));
    EXPECT_NE(error.find(c.named), std::wstring::npos) << ToUtf8(error);
    EXPECT_NE(error.find(L"/?"), std::wstring::npos) << "points to the help: " << ToUtf8(error);
  }
}

TEST(ZorSwitches, HelpNamesEverySwitchAndExitCode) {
  std::wstring text = ZorUsageText();
  for (const wchar_t* item :
       {L"/S", L"/D=", L"/LOG=", L"/LANG=", L"/NORESTART", L"/UNINSTALL", L"/ALLOWDOWNGRADE", L"/?", L"3010"})
    EXPECT_NE(text.find(item), std::wstring::npos) << ToUtf8(item);
}

}  // namespace
}  // namespace zor::test
