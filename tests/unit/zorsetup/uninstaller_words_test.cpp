// The uninstaller's words: written by an installation, read back exactly,
// and anything else refused whole with the line at fault.
#include <gtest/gtest.h>

#include "common/wstr.h"
#include "zorsetup/journal/uninstaller_words.h"

namespace zor::test {
namespace {

UninstallerWords German() {
  UninstallerWords words;
  words.language = 0x0407;
  words.userName = L"Ana\tM\u00fcller 100%";
  words.organisation = L"";
  words.texts = {{1000, L"[ProductName] Einrichtung"},
                 {1706, L"[Done] von [Total]"},
                 {1805, L"Zeile eins\r\nZeile zwei \u6f22 " + std::wstring(1, static_cast<wchar_t>(0xDC00))},
                 {2008, L""}};
  return words;
}

TEST(UninstallerWords, EveryTextComesBackAsWritten) {
  const std::string text = WriteUninstallerWords(German());
  EXPECT_EQ(text.find('\r'), std::string::npos) << "a line break inside a text is escaped";
  UninstallerWords read;
  std::string problem;
  ASSERT_TRUE(ReadUninstallerWords(text, &read, &problem)) << problem << "\n" << text;
  EXPECT_EQ(read, German());
  // A file a Windows editor saved with CR LF reads the same.
  std::string crlf;
  for (char c : text) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
  ASSERT_TRUE(ReadUninstallerWords(crlf, &read, &problem)) << problem;
  EXPECT_EQ(read, German());
}

TEST(UninstallerWords, AnythingButWholeWordsIsRefusedWithItsLine) {
  const std::string good = WriteUninstallerWords(German());
  auto replaced = [&good](const std::string& from, const std::string& to) {
    std::string text = good;
    text.replace(text.find(from), from.size(), to);
    return text;
  };
  const struct {
    const char* what;
    std::string text;
    const char* problem;
  } cases[] = {
      {"empty", "", "empty"},
      {"another file", "ZorSetup uninstall log 1\n", "line 1: these are not"},
      {"a newer engine's", replaced("words 1\n", "words 2\n"), "version \"2\""},
      {"cut inside a line", good.substr(0, good.size() - 3), "cut short"},
      {"cut at a line's end", good.substr(0, good.rfind("end\t")), "without its end line"},
      {"a text lost", replaced("text\t1706\t[Done] von [Total]\n", ""), "does not count the 3 texts"},
      {"a text twice", replaced("text\t2008", "text\t1000"), "text 1000 is there twice"},
      {"no language", replaced("language\t1031\n", ""), "line 2: expected the language"},
      {"language 0", replaced("language\t1031", "language\t0"), "line 2: expected the language"},
      {"language too large", replaced("language\t1031", "language\t65536"), "line 2"},
      {"language in hex", replaced("language\t1031", "language\t0x407"), "line 2"},
      {"no user line", replaced("user\tAna", "uzer\tAna"), "line 3: expected the user line"},
      {"a text number no number", replaced("text\t1706", "text\t17o6"), "a text takes a number"},
      {"a damaged escape", replaced("Ana%09", "Ana%0"), "line 3"},
      {"a text without its entry", replaced("text\t2008\t", "text\t2008"), "a text takes a number"},
      {"an unknown line", replaced("end\t", "picture\t3000\nend\t"), "unknown line \"picture\""},
      {"a line after the end", good + "text\t1001\tx\n", "after the end line"},
      {"far too long", good + std::string(kMaxUninstallerWordsBytes, 'x'), "far more than"},
  };
  for (const auto& c : cases) {
    UninstallerWords read = German();
    std::string problem;
    EXPECT_FALSE(ReadUninstallerWords(c.text, &read, &problem)) << c.what;
    EXPECT_NE(problem.find(c.problem), std::string::npos) << c.what << ": " << problem;
    EXPECT_EQ(read, UninstallerWords()) << c.what << ": nothing of a refused file is taken";
  }
}

}  // namespace
}  // namespace zor::test
