// --path-prefix-map OLD=NEW, as compilers' -ffile-prefix-map and the
// reproducible-builds path prefix map have it: a stored path that starts
// with OLD is stored with NEW in its place, the last matching map winning.
// A reproducible build adds maps of its own below the user's: the
// description's folder and the working folder become relative (the longer
// prefix wins) and every separator a backslash, so Linux and Windows store
// the same text.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace zorpack {

class PathPrefixMap {
 public:
  // "OLD=NEW", split at the first '='. Empty when taken; else why not.
  std::string Add(const std::string& argument);
  // A folder (full path) that is stored relative to itself when no map the
  // user gave matches.
  void AddRelativeFolder(const std::wstring& folder);
  void SetBackslashes(bool on) { m_backslashes = on; }
  bool Empty() const { return m_maps.empty() && m_folders.empty() && !m_backslashes; }

  std::wstring Apply(const std::wstring& path) const;

 private:
  std::vector<std::pair<std::wstring, std::wstring>> m_maps;
  std::vector<std::wstring> m_folders;  // each ends in a separator
  bool m_backslashes = false;
};

}  // namespace zorpack
