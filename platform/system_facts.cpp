// Defaults of the system facts: a 32-bit Windows without WOW64.
#include "platform/system_facts.h"

#include "common/windows_1252.h"

namespace zor {

bool SystemFacts::WideToAnsi(std::wstring_view text, size_t maxBytes, std::string* out) {
  if (text.size() + 1 > maxBytes) return false;
  std::string bytes;
  bytes.reserve(text.size());
  for (wchar_t c : text) {
    char b = '?';
    WideToWindows1252(c, &b);
    bytes.push_back(b);
  }
  *out = std::move(bytes);
  return true;
}

bool SystemFacts::IsWow64() { return false; }
bool SystemFacts::Is64BitWindows() { return false; }

bool SystemFacts::DisableFsRedirection(uintptr_t* cookie) {
  if (cookie) *cookie = 0;
  return false;
}

bool SystemFacts::RevertFsRedirection(uintptr_t /*cookie*/) { return false; }

}  // namespace zor
