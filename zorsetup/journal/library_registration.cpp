#include "zorsetup/journal/library_registration.h"

#include <cstdio>

#include "common/wstr.h"
#include "engine/system_error.h"
#include "platform/system.h"

namespace zor {

std::wstring CallRegistration(const std::wstring& path, bool registering, bool* called) {
  const char* entry = registering ? "DllRegisterServer" : "DllUnregisterServer";
  int32_t result = 0;
  long error = 0;
  const Modules::EntryCall outcome = Sys().modules().CallLibraryEntry(path, entry, &result, &error);
  if (called) *called = outcome == Modules::EntryCall::kCalled;
  switch (outcome) {
    case Modules::EntryCall::kNotLoaded:
      return L"it could not be loaded: " + SystemErrorText(error);
    case Modules::EntryCall::kNoEntry:
      return L"it has no " + FromUtf8(entry);
    case Modules::EntryCall::kCalled:
      break;
  }
  // An HRESULT: negative is a failure, S_OK and S_FALSE are success.
  if (result >= 0) return std::wstring();
  wchar_t hex[16];
  std::swprintf(hex, 16, L"0x%08lX", static_cast<unsigned long>(static_cast<uint32_t>(result)));
  return FromUtf8(entry) + L" answered " + hex;
}

}  // namespace zor
