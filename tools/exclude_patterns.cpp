#include "tools/exclude_patterns.h"

#include <cstdint>

namespace zor {
namespace {

// Memoised over (pattern position, path position), so a pattern of many
// stars costs pattern × path steps instead of exponential backtracking.
class Matcher {
 public:
  Matcher(std::string_view p, std::string_view s) : m_p(p), m_s(s), m_memo((p.size() + 1) * (s.size() + 1), 0) {}
  bool At(size_t i, size_t j) {
    int8_t& seen = m_memo[i * (m_s.size() + 1) + j];
    if (seen == 0) seen = Compute(i, j) ? 1 : 2;
    return seen == 1;
  }

 private:
  bool Compute(size_t i, size_t j) {
    if (i == m_p.size()) return j == m_s.size();
    const bool componentStart = i == 0 || m_p[i - 1] == '/';
    if (m_p.compare(i, 2, "**") == 0 && componentStart) {
      if (i + 2 == m_p.size()) return true;  // "**" last: everything
      if (m_p[i + 2] == '/') {
        // "**/": no component, or one or more whole components.
        if (At(i + 3, j)) return true;
        for (size_t k = j; k < m_s.size(); ++k)
          if (m_s[k] == '/' && At(i + 3, k + 1)) return true;
        return false;
      }
    }
    if (m_p[i] == '*') {
      for (size_t k = j;; ++k) {
        if (At(i + 1, k)) return true;
        if (k == m_s.size() || m_s[k] == '/') return false;
      }
    }
    if (j == m_s.size()) return false;
    if (m_p[i] == '?') return m_s[j] != '/' && At(i + 1, j + 1);
    return m_p[i] == m_s[j] && At(i + 1, j + 1);
  }

  std::string_view m_p, m_s;
  std::vector<int8_t> m_memo;
};

}  // namespace

bool GlobMatches(std::string_view pattern, std::string_view path) { return Matcher(pattern, path).At(0, 0); }

std::string NeverMatches(const std::string& pattern) {
  std::string glob = pattern;
  // As Add takes them: a trailing '/' marks folders, a leading one the top.
  if (!glob.empty() && glob.back() == '/') glob.pop_back();
  if (!glob.empty() && glob[0] == '/') glob.erase(0, 1);
  size_t start = 0;
  for (;;) {
    const size_t slash = glob.find('/', start);
    const std::string component = glob.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
    if (component.empty() && !glob.empty()) return "it has an empty component (\"//\"); paths below the folder have none";
    if (component == "." || component == "..")
      return "paths below the folder have no \"" + component + "\" component; patterns start at the folder's top";
    if (slash == std::string::npos) return std::string();
    start = slash + 1;
  }
}

std::string ExcludePatterns::Add(const std::string& pattern) {
  Pattern p{pattern, false};
  if (!p.glob.empty() && p.glob.back() == '/') {
    p.foldersOnly = true;
    p.glob.pop_back();
  }
  // Matched from the folder's top anyway.
  if (!p.glob.empty() && p.glob[0] == '/') p.glob.erase(0, 1);
  if (p.glob.empty()) return "an empty pattern";
  if (p.glob.find('\\') != std::string::npos) return "a backslash in \"" + pattern + "\" (separate folders with /)";
  m_patterns.push_back(std::move(p));
  return std::string();
}

bool ExcludePatterns::Excludes(std::string_view path, bool isFolder) const {
  for (const Pattern& p : m_patterns)
    if ((isFolder || !p.foldersOnly) && GlobMatches(p.glob, path)) return true;
  return false;
}

}  // namespace zor
