#include "zorsetup/plan/registry_key.h"

#include "common/wstr.h"
#include "platform/system.h"

namespace zor {

namespace {
struct RootName {
  const wchar_t* shortName;
  const wchar_t* longName;
  uint32_t root;
};
const RootName kRoots[] = {
    {L"HKLM", L"HKEY_LOCAL_MACHINE", kHkeyLocalMachine},
    {L"HKCU", L"HKEY_CURRENT_USER", kHkeyCurrentUser},
    {L"HKCR", L"HKEY_CLASSES_ROOT", kHkeyClassesRoot},
    {L"HKU", L"HKEY_USERS", kHkeyUsers},
};
}  // namespace

std::optional<RegistryKeyPath> SplitRegistryKey(std::wstring_view key) {
  size_t separator = key.find(L'\\');
  std::wstring_view first = key.substr(0, separator);
  for (const RootName& r : kRoots) {
    if (!EqualsNoCase(first, r.shortName) && !EqualsNoCase(first, r.longName)) continue;
    RegistryKeyPath path;
    path.root = r.root;
    if (separator != std::wstring_view::npos) {
      std::wstring_view rest = key.substr(separator + 1);
      while (!rest.empty() && rest.back() == L'\\') rest.remove_suffix(1);
      path.subKey = std::wstring(rest);
    }
    return path;
  }
  return std::nullopt;
}

std::wstring RegistryRootName(uint32_t root) {
  for (const RootName& r : kRoots)
    if (r.root == root) return r.shortName;
  return std::wstring();
}

}  // namespace zor
