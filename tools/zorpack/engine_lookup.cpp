#include "tools/zorpack/engine_lookup.h"

#include "platform/system.h"

namespace zorpack {

namespace {

// The folder above `folder` (which ends in its separator), with its
// separator; empty at the top.
std::wstring Up(const std::wstring& folder) {
  return folder.size() < 2 ? std::wstring() : zor::FolderOf(folder.substr(0, folder.size() - 1));
}

}  // namespace

std::vector<std::wstring> GenericEngineCandidates(const std::wstring& toolPath, bool engine64) {
  const std::wstring tools = zor::FolderOf(toolPath);
  if (tools.empty()) return {};
  std::vector<std::wstring> candidates{tools + (engine64 ? L"ZorSetup64.exe" : L"ZorSetup.exe")};
  // build/<preset>/tools/ -> build/<win32|win64>/zorsetup/program/, with
  // the tool's own separator so the candidates read as its paths do.
  const std::wstring build = Up(Up(tools));
  const wchar_t sep = tools.back();
  if (!build.empty())
    candidates.push_back(build + (engine64 ? L"win64" : L"win32") + sep + L"zorsetup" + sep + L"program" + sep +
                         L"ZorSetup.exe");
  return candidates;
}

std::optional<std::wstring> FindGenericEngine(const std::wstring& toolPath, bool engine64) {
  for (const std::wstring& candidate : GenericEngineCandidates(toolPath, engine64))
    if (zor::Sys().files().FileExists(candidate)) return candidate;
  return std::nullopt;
}

}  // namespace zorpack
