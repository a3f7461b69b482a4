// Registry access shared by the product programs. `view` is 0 (the caller's
// own view), KEY_WOW64_32KEY or KEY_WOW64_64KEY.
#pragma once

#include <windows.h>

#include <optional>
#include <string>
#include <vector>

namespace luma {

// A string value; values stored without a terminating NUL (as the setup
// writes them) read the same as terminated ones. nullopt when the key or
// value is missing or is not a string.
std::optional<std::wstring> ReadRegString(HKEY root, const std::wstring& path, const wchar_t* name,
                                          REGSAM view);
std::optional<DWORD> ReadRegDword(HKEY root, const std::wstring& path, const wchar_t* name, REGSAM view);

bool RegKeyExists(HKEY root, const std::wstring& path, REGSAM view);
// True when the key exists and holds neither values nor subkeys.
bool RegKeyIsEmpty(HKEY root, const std::wstring& path, REGSAM view);

// Deletes the key and everything below it. ERROR_SUCCESS when it is gone,
// including when it never existed; otherwise the first error met.
LONG DeleteRegTree(HKEY root, const std::wstring& path, REGSAM view);

// Creates the key (with its missing parents) and sets a string value; an
// empty name sets the default value.
LONG WriteRegString(HKEY root, const std::wstring& path, const wchar_t* name, const std::wstring& value,
                    REGSAM view);

// A list value (REG_MULTI_SZ), its strings in order; nullopt when the key
// or value is missing or is not a list.
std::optional<std::vector<std::wstring>> ReadRegMultiString(HKEY root, const std::wstring& path, const wchar_t* name,
                                                            REGSAM view);
// Sets a list value in an existing key.
LONG WriteRegMultiString(HKEY root, const std::wstring& path, const wchar_t* name,
                         const std::vector<std::wstring>& strings, REGSAM view);
// Sets a number value in an existing key.
LONG WriteRegDword(HKEY root, const std::wstring& path, const wchar_t* name, DWORD value, REGSAM view);
// ERROR_SUCCESS when the value is gone, including when it never existed.
LONG DeleteRegValue(HKEY root, const std::wstring& path, const wchar_t* name, REGSAM view);

}  // namespace luma
