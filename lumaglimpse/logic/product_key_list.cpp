#include "lumaglimpse/logic/product_key_list.h"

#include "common/wstr.h"
#include "platform/host.h"
#include "lumaglimpse/logic/install_actions.h"

namespace zor {

std::vector<std::wstring> ReadProductList(const wchar_t* name) {
  Host& host = CurrentHost();
  std::vector<std::wstring> items;
  Host::RegKey key = 0;
  if (host.RegOpenKey(kHkeyLocalMachine, kProductKey, &key) != kErrSuccess) return items;
  uint32_t type = 0;
  std::vector<uint8_t> data;
  long result = host.RegQueryValue(key, name, &type, &data);
  host.RegCloseKey(key);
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
  Host& host = CurrentHost();
  Host::RegKey key = 0;
  if (host.RegCreateKey(kHkeyLocalMachine, kProductKey, &key) != kErrSuccess) return false;
  std::string bytes;
  for (const std::wstring& item : items) AppendUtf16Le(bytes, item + std::wstring(1, L'\0'));
  AppendUtf16Le(bytes, std::wstring(1, L'\0'));
  long result = host.RegSetValue(key, name, kRegMultiSz, reinterpret_cast<const uint8_t*>(bytes.data()),
                                 static_cast<uint32_t>(bytes.size()));
  host.RegCloseKey(key);
  return result == kErrSuccess;
}

bool ListHolds(const std::vector<std::wstring>& items, const std::wstring& path) {
  for (const std::wstring& item : items)
    if (EqualsNoCase(item, path)) return true;
  return false;
}

}  // namespace zor
