#include "zorsetup/journal/registry_key_removal.h"

#include "common/wstr.h"
#include "engine/system_error.h"
#include "platform/system.h"

namespace zor {

namespace {

std::wstring Counted(uint32_t n, const wchar_t* one, const wchar_t* many) {
  return ToWString(n) + L" " + (n == 1 ? one : many);
}

}  // namespace

KeyRemoval RemoveKeyIfEmpty(uint32_t root, const std::wstring& key) {
  Registry& registry = Sys().registry();
  KeyRemoval result;
  uint32_t subKeys = 0, values = 0;
  long e = kErrSuccess;
  {
    RegistryKey open;
    e = open.Open(registry, root, key);
    if (e == kErrFileNotFound) return result;
    if (e == kErrSuccess) e = registry.RegQueryKeyCounts(open.get(), &subKeys, &values);
  }
  if (e == kErrFileNotFound || e == kErrKeyDeleted) return result;
  if (e != kErrSuccess) {
    // Not knowing what is in it, removing it could take another program's
    // values: it stays.
    result.outcome = KeyRemoval::Outcome::kKept;
    result.reason = L"what it holds cannot be read: " + SystemErrorText(e);
    return result;
  }
  if (subKeys || values) {
    result.outcome = KeyRemoval::Outcome::kKept;
    result.reason = L"it holds " + Counted(values, L"value", L"values") + L" and " + Counted(subKeys, L"key", L"keys") +
                    L" the product did not put there";
    return result;
  }
  e = registry.RegDeleteKey(root, key);
  if (e == kErrSuccess) {
    result.outcome = KeyRemoval::Outcome::kRemoved;
  } else if (e != kErrFileNotFound) {
    result.outcome = KeyRemoval::Outcome::kFailed;
    result.reason = SystemErrorText(e);
  }
  return result;
}

std::wstring RegistryName(uint32_t root, const std::wstring& key, const std::wstring& name) {
  const wchar_t* rootName = root == kHkeyLocalMachine  ? L"HKLM"
                            : root == kHkeyCurrentUser ? L"HKCU"
                            : root == kHkeyClassesRoot ? L"HKCR"
                            : root == kHkeyUsers       ? L"HKU"
                                                       : L"?";
  std::wstring text = std::wstring(rootName) + L"\\" + key;
  return name.empty() ? text : text + L" \"" + name + L"\"";
}

}  // namespace zor
