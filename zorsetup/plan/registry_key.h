// A registry key as a project writes it: the root key first ("HKLM",
// "HKEY_LOCAL_MACHINE" ...), then the path below it. The stored record has
// no root of its own, so the text carries it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace zor {

struct RegistryKeyPath {
  uint32_t root = 0;    // zor::kHkeyLocalMachine ...
  std::wstring subKey;  // below the root, without separators at either end
};

// The root and the rest of `key`; nullopt when its first component names
// no root key (compared without regard to letter case, as Windows does).
std::optional<RegistryKeyPath> SplitRegistryKey(std::wstring_view key);

// The short name of a root key ("HKLM"); empty for another number.
std::wstring RegistryRootName(uint32_t root);

}  // namespace zor
