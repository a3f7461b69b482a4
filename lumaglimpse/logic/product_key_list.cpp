#include "lumaglimpse/logic/product_key_list.h"

#include "common/wstr.h"
#include "platform/system.h"
#include "lumaglimpse/logic/install_actions.h"

namespace zor {

std::vector<std::wstring> ReadProductList(const wchar_t* name) {
  Registry& registry = Sys().registry();
  std::vector<std::wstring> items;
  uint32_t type = 0;
  std::vector<uint8_t> data;
  long result = kErrSuccess;
  {
    RegistryKey key;
    if (key.Open(registry, kHkeyLocalMachine, kProductKey) != kErrSuccess) return items;
    result = registry.RegQueryValue(key.get(), name, &type, &data);
  }
  if (result != kErrSuccess || type != kRegMultiSz) return items;
  std::wstring all = FromUtf16Le(data.data(), data.size() / 2);
  for (size_t start = 0; start < all.size();) {
    size_t end = all.find(L'\0', start);
    if (end == std::wstring::npos) end = all.size();
    if (end > start) items.push_back(all.substr(start, end - start));
    start = end + 1;
  }
  return items;
}

bool WriteProductList(const wchar_t* name, const std::vector<std::wstring>& items) {
  Registry& registry = Sys().registry();
  RegistryKey key;
  if (key.Create(registry, kHkeyLocalMachine, kProductKey) != kErrSuccess) return false;
  std::string bytes;
  for (const std::wstring& item : items) AppendUtf16Le(bytes, item + std::wstring(1, L'\0'));
  AppendUtf16Le(bytes, std::wstring(1, L'\0'));
  return registry.RegSetValue(key.get(), name, kRegMultiSz, reinterpret_cast<const uint8_t*>(bytes.data()),
                              static_cast<uint32_t>(bytes.size())) == kErrSuccess;
}

bool ListHolds(const std::vector<std::wstring>& items, const std::wstring& path) {
  for (const std::wstring& item : items)
    if (EqualsNoCase(item, path)) return true;
  return false;
}

}  // namespace zor
