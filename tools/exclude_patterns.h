// The "exclude" patterns of a "fromFolder" node: globs matched against the
// path of an entry below the folder, components joined with '/'.
//   *    any characters within one component
//   ?    one character other than '/'
//   **   as a whole component, any number of components (also none):
//        "**/*.pdb" is every .pdb file at any depth, "logs/**" all below logs
//   a trailing '/' makes a pattern match folders only (".git/"); an excluded
//   folder is left out with everything below it.
// Patterns are matched from the folder's top, in exact letter case, so the
// same description leaves out the same files on every system.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace zor {

// True when `pattern` (without the trailing '/') matches all of `path`.
bool GlobMatches(std::string_view pattern, std::string_view path);

// Why `pattern` can never match any entry, or empty when it can: the paths
// it is matched against are names joined with '/', so a component that is
// empty ("a//b"), "." or ".." ("./a", "../x") is in none of them.
std::string NeverMatches(const std::string& pattern);

class ExcludePatterns {
 public:
  // Empty when taken; else why the pattern cannot be used.
  std::string Add(const std::string& pattern);
  bool Empty() const { return m_patterns.empty(); }
  // `path` is below the folder, '/'-joined, in UTF-8.
  bool Excludes(std::string_view path, bool isFolder) const;

 private:
  struct Pattern {
    std::string glob;
    bool foldersOnly;
  };
  std::vector<Pattern> m_patterns;
};

}  // namespace zor
