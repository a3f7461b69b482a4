// Lists the product keeps in its own registry key as multi-string values:
// the shared files it counted and the files it wrote into the install
// folder. The uninstaller reads the same values, so their names and form
// (REG_MULTI_SZ, one path per string) are fixed.
#pragma once

#include <string>
#include <vector>

namespace zor {

// The strings of the product key's value `name`; empty when the key or
// value is missing or of another type.
std::vector<std::wstring> ReadProductList(const wchar_t* name);

// Writes `items` as the product key's value `name`, creating the key.
bool WriteProductList(const wchar_t* name, const std::vector<std::wstring>& items);

// Whether `items` holds `path`, letter case aside, as Windows compares names.
bool ListHolds(const std::vector<std::wstring>& items, const std::wstring& path);

}  // namespace zor
