// A library a package's library step registers in the end-to-end tests:
// its registration writes HKLM\Software\ZorStepTest "Registered" (the
// library's own path), its unregistration removes that key again, so the
// test sees each call on the machine.
#include <windows.h>

namespace {

const wchar_t kKey[] = L"Software\\ZorStepTest";

}  // namespace

extern "C" {

HRESULT STDAPICALLTYPE DllRegisterServer() {
  wchar_t self[MAX_PATH] = L"";
  HMODULE module = nullptr;
  ::GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                       reinterpret_cast<LPCWSTR>(&DllRegisterServer), &module);
  ::GetModuleFileNameW(module, self, MAX_PATH);
  HKEY key = nullptr;
  if (::RegCreateKeyExW(HKEY_LOCAL_MACHINE, kKey, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr) !=
      ERROR_SUCCESS)
    return E_FAIL;
  const LONG set = ::RegSetValueExW(key, L"Registered", 0, REG_SZ, reinterpret_cast<const BYTE*>(self),
                                    static_cast<DWORD>((::lstrlenW(self) + 1) * sizeof(wchar_t)));
  ::RegCloseKey(key);
  return set == ERROR_SUCCESS ? S_OK : E_FAIL;
}

HRESULT STDAPICALLTYPE DllUnregisterServer() {
  const LONG removed = ::RegDeleteKeyW(HKEY_LOCAL_MACHINE, kKey);
  return removed == ERROR_SUCCESS || removed == ERROR_FILE_NOT_FOUND ? S_OK : E_FAIL;
}

}  // extern "C"
