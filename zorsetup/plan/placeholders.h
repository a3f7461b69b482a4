// Install-time placeholders: "[InstallFolder]", "[ProductName]", a system
// folder's keyword ... in the texts a project gives the engine (registry
// data, shortcut texts, the install folder), replaced by their values on the
// machine being installed. "[[" is a literal "[". Build-time "${NAME}"
// variables are the package tool's and were replaced before the package was
// made, so they pass through here as plain text.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace zor {

class Placeholders {
 public:
  // `keyword` includes its brackets. A keyword set without a value is known
  // but has no value on this machine (a system folder the system does not
  // have): using it is an error that says so.
  void Set(const std::wstring& keyword, std::optional<std::wstring> value);
  bool Knows(const std::wstring& keyword) const { return values_.count(keyword) != 0; }

  // `text` with every placeholder replaced; nullopt, with `problem` saying
  // why, for an unknown keyword, one without a value, or a "[" that is never
  // closed. Keywords are compared exactly, as they are stored; one that
  // differs only in letter case is named in the message.
  std::optional<std::wstring> Expand(std::wstring_view text, std::string* problem) const;

 private:
  std::map<std::wstring, std::optional<std::wstring>> values_;
};

}  // namespace zor
