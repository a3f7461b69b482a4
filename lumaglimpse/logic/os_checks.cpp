#include "lumaglimpse/logic/os_checks.h"

#include <cstdint>
#include <vector>

#include "common/wstr.h"
#include "platform/system.h"
#include "lumaglimpse/logic/install_actions.h"

namespace zor {

const wchar_t kSingleInstanceEvent[] = L"Global\\LUMAGLIMPSE3_INSTALL";

namespace {
// Bytes the registered folder may take: 260 UTF-16 characters.
constexpr size_t kInstalledDirBytes = 520;
}  // namespace

bool IsFirstInstance() { return Sys().process().CreateNamedEvent(kSingleInstanceEvent) != kErrAlreadyExists; }

bool IsSupportedOS() {
  SystemFacts& facts = Sys().facts();
  OsVersion v;
  if (!facts.GetVersionInfo(true, &v) && !facts.GetVersionInfo(false, &v)) return false;
  return (v.major == 5 && (v.minor == 0 || v.minor == 1)) || v.major == 6;
}

bool HasAdminRights() { return Sys().files().CanOpenDevice(L"\\\\.\\PHYSICALDRIVE0"); }

std::wstring GetInstalledDir() {
  Registry& registry = Sys().registry();
  uint32_t type = 0;
  std::vector<uint8_t> data;
  long result = kErrSuccess;
  {
    RegistryKey key;
    if (key.Open(registry, kHkeyLocalMachine, kProductKey) != kErrSuccess) return std::wstring();
    result = registry.RegQueryValue(key.get(), L"InstallDir", &type, &data);
  }
  if (result != kErrSuccess || data.size() > kInstalledDirBytes) return std::wstring();
  // A number or binary data under this name is not a folder; taking its
  // bytes as text would send the repair somewhere arbitrary.
  if (type != kRegSz && type != kRegExpandSz) return std::wstring();
  std::wstring text = FromUtf16Le(data.data(), data.size() / 2);
  // Stored with or without a terminating zero; the text ends at the first.
  size_t end = text.find(L'\0');
  if (end != std::wstring::npos) text.resize(end);
  return text;
}

}  // namespace zor
