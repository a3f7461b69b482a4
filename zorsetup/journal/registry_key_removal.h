// Removing a registry key the product made. The system takes a key's values
// with it, and other programs often put their own values or keys into a
// product's key (a plug-in registering itself, a settings tool). So a key
// goes only when nothing at all is left in it once the product's own values
// are gone; otherwise it stays, and the caller says why. Rollback and
// uninstall both remove keys this one way.
#pragma once

#include <cstdint>
#include <string>

namespace zor {

struct KeyRemoval {
  enum class Outcome {
    kRemoved,
    kGone,    // not there (any more): nothing to do
    kKept,    // something else is in it, or that cannot be told
    kFailed,  // empty, yet the system refused to remove it
  };
  Outcome outcome = Outcome::kGone;
  std::wstring reason;  // kKept and kFailed: why, as a sentence part
};

KeyRemoval RemoveKeyIfEmpty(uint32_t root, const std::wstring& key);

// A key, or a value of it, as the journal's lines name it: HKLM\Software\X "Name".
std::wstring RegistryName(uint32_t root, const std::wstring& key, const std::wstring& name);

}  // namespace zor
