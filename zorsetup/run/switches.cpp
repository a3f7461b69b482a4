// The engine's command line. Every switch is a whole argument: a folder or
// log path that happens to contain "\s" or "-s" is never taken for the
// silent switch. /D= comes last and owns the rest of the line, so a folder
// with blanks needs no quotes, as installers have always taken it.
#include <cwctype>

#include "common/wstr.h"
#include "zorsetup/run/run.h"

namespace zor {

namespace {

bool IsSwitchStart(wchar_t c) { return c == L'/' || c == L'-'; }

// The text after "/NAME=" when `arg` is that switch (any letter case,
// either prefix), else nothing.
std::optional<std::wstring> ValueOf(const std::wstring& arg, const wchar_t* name) {
  std::wstring prefix = std::wstring(name) + L"=";
  if (arg.size() < prefix.size() + 2 || !IsSwitchStart(arg[0])) return std::nullopt;
  if (!EqualsNoCase(std::wstring_view(arg).substr(1, prefix.size()), prefix)) return std::nullopt;
  return arg.substr(prefix.size() + 1);
}

bool IsFlag(const std::wstring& arg, const wchar_t* name) {
  return arg.size() > 1 && IsSwitchStart(arg[0]) && EqualsNoCase(std::wstring_view(arg).substr(1), name);
}

// A language identifier in decimal ("1031") or hexadecimal ("0x0407"), as
// both appear in documentation; Windows identifiers are 16 bits, never 0.
std::optional<int> LanguageId(const std::wstring& text) {
  bool hex = text.size() > 2 && text[0] == L'0' && (text[1] == L'x' || text[1] == L'X');
  std::wstring digits = hex ? text.substr(2) : text;
  if (digits.empty() || digits.size() > 6) return std::nullopt;
  long value = 0;
  for (wchar_t c : digits) {
    int d = -1;
    if (c >= L'0' && c <= L'9')
      d = c - L'0';
    else if (hex && c >= L'a' && c <= L'f')
      d = c - L'a' + 10;
    else if (hex && c >= L'A' && c <= L'F')
      d = c - L'A' + 10;
    if (d < 0) return std::nullopt;
    value = value * (hex ? 16 : 10) + d;
  }
  if (value <= 0 || value > 0xFFFF) return std::nullopt;
  return static_cast<int>(value);
}

bool Refuse(std::wstring* error, const std::wstring& text) {
  if (error) *error = text + L" (/? lists the switches)";
  return false;
}

// One switch other than /D= into `s`; false with the reason in `error`.
bool TakeSwitch(const std::wstring& arg, ZorSwitches& s, std::wstring* error) {
  // Silent only in these four spellings: "/silent" or "/Sx" is no switch
  // of ours, and guessing would run an installation the caller did not ask
  // to be silent or not.
  if (arg == L"/S" || arg == L"/s" || arg == L"-S" || arg == L"-s") return s.silent = true;
  if (arg == L"/?" || arg == L"-?" || IsFlag(arg, L"HELP")) return s.help = true;
  if (IsFlag(arg, L"NORESTART")) return s.noRestart = true;
  if (IsFlag(arg, L"UNINSTALL")) return s.uninstall = true;
  if (IsFlag(arg, L"ALLOWDOWNGRADE")) return s.allowDowngrade = true;
  if (std::optional<std::wstring> log = ValueOf(arg, L"LOG")) {
    if (s.logFile) return Refuse(error, L"/LOG= is given twice");
    s.logFile = *log;
    return true;
  }
  if (std::optional<std::wstring> lang = ValueOf(arg, L"LANG")) {
    if (s.language) return Refuse(error, L"/LANG= is given twice");
    s.language = LanguageId(*lang);
    if (!s.language)
      return Refuse(error, L"/LANG=" + *lang + L" is no language identifier (such as /LANG=1031 for German)");
    return true;
  }
  for (const wchar_t* name : {L"LOG", L"LANG"})
    if (IsFlag(arg, (std::wstring(name) + L"=").c_str()))
      return Refuse(error, L"/" + std::wstring(name) + L"= needs a value");
  if (IsSwitchStart(arg[0])) return Refuse(error, L"unknown switch \"" + arg + L"\"");
  return Refuse(error, L"unexpected argument \"" + arg + L"\"");
}

}  // namespace

std::optional<ZorSwitches> ParseZorSwitches(const std::vector<std::wstring>& args, std::wstring* error) {
  ZorSwitches s;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::wstring& arg = args[i];
    // An empty argument ("") carries nothing; scripts pass one for an unset
    // variable.
    if (arg.empty()) continue;
    std::optional<std::wstring> folder = IsFlag(arg, L"D=") ? std::wstring() : ValueOf(arg, L"D");
    if (folder) {
      // The rest of the line is the folder: the pieces the system split
      // at blanks are joined back with one.
      std::wstring text = *folder;
      for (size_t j = i + 1; j < args.size(); ++j) text += L" " + args[j];
      while (!text.empty() && text.back() == L' ') text.pop_back();
      while (!text.empty() && text.front() == L' ') text.erase(0, 1);
      if (text.empty()) return Refuse(error, L"/D= needs a folder"), std::nullopt;
      s.folder = text;
      break;
    }
    if (!TakeSwitch(arg, s, error)) return std::nullopt;
  }
  return s;
}

std::wstring ZorUsageText() {
  return L"Installs the product this setup carries, or removes it.\n"
         L"\n"
         L"Switches (each a whole argument):\n"
         L"  /S              silent: no window, no question; also /s, -S, -s\n"
         L"  /LOG=<file>     writes every action to <file> (UTF-8)\n"
         L"  /LANG=<id>      the language by its identifier, such as 1031 for German\n"
         L"  /NORESTART      never restarts the computer; exit code 3010 says one is needed\n"
         L"  /UNINSTALL      removes the installed product (the uninstaller's own switch)\n"
         L"  /ALLOWDOWNGRADE installs over a newer version of the product\n"
         L"  /D=<folder>     the install folder; last on the line, may hold blanks\n"
         L"  /?              shows this text\n"
         L"\n"
         L"Exit codes:\n"
         L"  0     done\n"
         L"  1     could not start (a bad switch, a damaged package, a requirement not met,\n"
         L"        a newer version installed)\n"
         L"  2     cancelled before anything was changed\n"
         L"  4     failed; everything was rolled back\n"
         L"  5     cancelled during the installation; everything was rolled back\n"
         L"  3010  done; a restart is needed to finish\n";
}

}  // namespace zor
