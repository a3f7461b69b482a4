// The building machine's paths a project stores: every file's source, the
// engine executable and the build log. The reader never uses them, but they
// are bytes of the package, so a build that should give the same package on
// any machine and from any folder rewrites them in what it stores.
#pragma once

#include <functional>
#include <string>
#include <vector>

class CInstallProject;
class CZipFileIndexObject;

namespace zor {

using StoredPathMap = std::function<std::wstring(const std::wstring&)>;

// Puts `map`'s form of every stored path into `project` for as long as it
// lives, and the paths it found back when it goes, so the build goes on
// reading the files where they are.
class StoredPathRewrite {
 public:
  StoredPathRewrite(CInstallProject* project, const StoredPathMap& map);
  ~StoredPathRewrite();
  StoredPathRewrite(const StoredPathRewrite&) = delete;
  StoredPathRewrite& operator=(const StoredPathRewrite&) = delete;

 private:
  CInstallProject* m_project;
  std::wstring m_engine;
  std::wstring m_log;
  std::vector<std::pair<CZipFileIndexObject*, std::wstring>> m_sources;
};

}  // namespace zor
