#include "tools/zorpack/path_prefix_map.h"

#include <algorithm>

#include "common/wstr.h"

namespace zorpack {

std::string PathPrefixMap::Add(const std::string& argument) {
  size_t at = argument.find('=');
  if (at == std::string::npos) return "expected OLD=NEW, not \"" + argument + "\"";
  if (at == 0) return "the prefix to replace is empty in \"" + argument + "\"";
  m_maps.emplace_back(zor::FromUtf8(argument.substr(0, at)), zor::FromUtf8(argument.substr(at + 1)));
  return std::string();
}

void PathPrefixMap::AddRelativeFolder(const std::wstring& folder) {
  if (folder.empty()) return;
  const wchar_t last = folder.back();
  if (last == L'/' || last == L'\\') {
    m_folders.push_back(folder);
  } else {
    // The separator the folder's own path uses, so its files match.
    const bool slashes = folder.find(L'\\') == std::wstring::npos && folder.find(L'/') != std::wstring::npos;
    m_folders.push_back(folder + (slashes ? L'/' : L'\\'));
  }
}

std::wstring PathPrefixMap::Apply(const std::wstring& path) const {
  std::wstring stored = path;
  auto starts = [&](const std::wstring& prefix) { return path.compare(0, prefix.size(), prefix) == 0; };
  auto mapped = std::find_if(m_maps.rbegin(), m_maps.rend(), [&](const auto& m) { return starts(m.first); });
  if (mapped != m_maps.rend()) {
    stored = mapped->second + path.substr(mapped->first.size());
  } else {
    const std::wstring* longest = nullptr;
    for (const std::wstring& folder : m_folders)
      if (starts(folder) && (!longest || folder.size() > longest->size())) longest = &folder;
    if (longest) stored = path.substr(longest->size());
  }
  if (m_backslashes) std::replace(stored.begin(), stored.end(), L'/', L'\\');
  return stored;
}

}  // namespace zorpack
