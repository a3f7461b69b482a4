// The uninstaller's words: what its pages say, in the language the product
// was installed in. The uninstaller is the engine without its package, so
// it carries no string table; the installation keeps, beside the uninstall
// log, the language, what the registration page was given and the chosen
// language's own entries for the texts the uninstaller shows, unexpanded:
// the uninstaller expands them as the setup's pages do, with the page's own
// placeholders ("[Done]" of the progress) that only it knows.
//
// It is UTF-8 text in the uninstall log's manner (text_fields.h):
//
//   ZorSetup uninstaller words 1
//   language  <id>                        1 to 65535, as /LANG= takes it
//   user      <user name>  <organisation>
//   text      <number>  <entry>           one per entry the table has
//   end       <number of texts>           so a file cut short is found out
//
// The file lies in the install folder, where anyone with the rights may
// change it: the reader takes nothing it does not bound, and a file it
// cannot take whole is not taken at all (the uninstaller then speaks
// English, rather than a mixture).
#pragma once

#include <map>
#include <string>
#include <string_view>

namespace zor {

struct UninstallerWords {
  int language = 0;
  std::wstring userName, organisation;
  std::map<int, std::wstring> texts;  // by number, as the string table gives them
  bool operator==(const UninstallerWords& o) const {
    return language == o.language && userName == o.userName && organisation == o.organisation && texts == o.texts;
  }
};

// No file of the uninstaller's words is near this long: a project's texts
// for its few pages are a few kilobytes.
constexpr size_t kMaxUninstallerWordsBytes = 256 * 1024;

std::string WriteUninstallerWords(const UninstallerWords& words);
// False, with `problem` naming the line and what is wrong with it, for a
// file that is not one, was written by a newer engine, is damaged or is
// longer than kMaxUninstallerWordsBytes.
bool ReadUninstallerWords(std::string_view text, UninstallerWords* words, std::string* problem);

}  // namespace zor
