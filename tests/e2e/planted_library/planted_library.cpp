// A library planted beside a setup under the name of a system library
// (version.dll) by the end-to-end tests: loaded into a process, it appends
// that process's path to C:\planted-library.txt. The setups must never load
// it. It answers the calls a program imports from version.dll with
// failure, so a program that did load it still starts and shows it.
#include <windows.h>

namespace {

void Mark() {
  wchar_t program[MAX_PATH] = L"";
  ::GetModuleFileNameW(nullptr, program, MAX_PATH);
  HANDLE marker = ::CreateFileW(L"C:\\planted-library.txt", FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (marker == INVALID_HANDLE_VALUE) return;
  DWORD written = 0;
  ::WriteFile(marker, program, static_cast<DWORD>(::lstrlenW(program) * sizeof(wchar_t)), &written, nullptr);
  ::WriteFile(marker, L"\r\n", 2 * sizeof(wchar_t), &written, nullptr);
  ::CloseHandle(marker);
}

}  // namespace

extern "C" {

BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) Mark();
  return TRUE;
}

DWORD WINAPI PlantedGetFileVersionInfoSizeW(LPCWSTR, LPDWORD) { return 0; }
BOOL WINAPI PlantedGetFileVersionInfoW(LPCWSTR, DWORD, DWORD, LPVOID) { return FALSE; }
BOOL WINAPI PlantedVerQueryValueW(LPCVOID, LPCWSTR, LPVOID*, PUINT) { return FALSE; }

}  // extern "C"
