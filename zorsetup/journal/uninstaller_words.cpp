#include "zorsetup/journal/uninstaller_words.h"

#include <vector>

#include "zorsetup/journal/text_fields.h"

namespace zor {

namespace {

constexpr char kHeader[] = "ZorSetup uninstaller words ";
constexpr int kVersion = 1;
// Text numbers and language identifiers are 16-bit numbers on Windows.
constexpr int kMaxNumber = 0xFFFF;

// A decimal number from 1 to kMaxNumber, written without leading zeros.
bool NumberOf(std::string_view field, int* out) {
  if (field.empty() || field.size() > 5 || field[0] == '0' ||
      field.find_first_not_of("0123456789") != std::string_view::npos)
    return false;
  *out = std::stoi(std::string(field));
  return *out <= kMaxNumber;
}

}  // namespace

std::string WriteUninstallerWords(const UninstallerWords& words) {
  std::string out = kHeader + std::to_string(kVersion) + "\n";
  out += "language\t" + std::to_string(words.language) + "\n";
  out += "user\t" + EscapeField(words.userName) + "\t" + EscapeField(words.organisation) + "\n";
  for (const auto& [number, text] : words.texts)
    out += "text\t" + std::to_string(number) + "\t" + EscapeField(text) + "\n";
  out += "end\t" + std::to_string(words.texts.size()) + "\n";
  return out;
}

bool ReadUninstallerWords(std::string_view text, UninstallerWords* words, std::string* problem) {
  *words = UninstallerWords();
  size_t lineNumber = 0;
  auto fail = [&](const std::string& what) {
    *problem = (lineNumber ? "line " + std::to_string(lineNumber) + ": " : std::string()) + what;
    *words = UninstallerWords();
    return false;
  };
  if (text.size() > kMaxUninstallerWordsBytes)
    return fail("it is " + std::to_string(text.size()) + " bytes long, far more than the texts of a few pages");
  bool sawLanguage = false, sawUser = false, sawEnd = false;
  while (!text.empty()) {
    ++lineNumber;
    const size_t end = text.find('\n');
    if (end == std::string_view::npos) return fail("the file ends in the middle of a line: it is cut short");
    std::string_view line = text.substr(0, end);
    text.remove_prefix(end + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);  // edited with a Windows editor
    if (lineNumber == 1) {
      if (line.substr(0, sizeof(kHeader) - 1) != kHeader) return fail("these are not the uninstaller's words");
      if (line.substr(sizeof(kHeader) - 1) != std::to_string(kVersion))
        return fail("the words are of version \"" + std::string(line.substr(sizeof(kHeader) - 1)) +
                    "\"; this engine reads version " + std::to_string(kVersion));
      continue;
    }
    if (sawEnd) return fail("a line after the end line");
    const std::vector<std::string_view> fields = SplitFields(line);
    if (!sawLanguage) {
      if (fields.size() != 2 || fields[0] != "language" || !NumberOf(fields[1], &words->language))
        return fail("expected the language, a number from 1 to 65535");
      sawLanguage = true;
    } else if (!sawUser) {
      if (fields.size() != 3 || fields[0] != "user" || !UnescapeField(fields[1], &words->userName) ||
          !UnescapeField(fields[2], &words->organisation))
        return fail("expected the user line with a name and an organisation");
      sawUser = true;
    } else if (fields[0] == "text") {
      int number = 0;
      std::wstring entry;
      if (fields.size() != 3 || !NumberOf(fields[1], &number) || !UnescapeField(fields[2], &entry))
        return fail("a text takes a number from 1 to 65535 and the entry");
      if (!words->texts.emplace(number, std::move(entry)).second)
        return fail("text " + std::to_string(number) + " is there twice");
    } else if (fields[0] == "end") {
      if (fields.size() != 2 || fields[1] != std::to_string(words->texts.size()))
        return fail("the end line does not count the " + std::to_string(words->texts.size()) + " texts before it");
      sawEnd = true;
    } else {
      return fail("unknown line \"" + std::string(fields[0].substr(0, 40)) + "\"");
    }
  }
  if (lineNumber == 0) return fail("the file is empty");
  if (!sawEnd) return fail("the file ends without its end line: it is cut short");
  return true;
}

}  // namespace zor
