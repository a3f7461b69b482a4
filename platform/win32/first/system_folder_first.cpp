// Linked into the programs that run elevated beside files anybody may have
// put there (a setup in a download folder, an uninstaller): before any
// static object of the program is made, libraries are looked for in the
// system folder alone. A static object whose constructor calls into a
// delay-loaded library (user32, say) would otherwise load it, and what it
// imports in turn (Wine's user32 imports version.dll), with the program's
// own folder searched first. The program's main asks for the same again
// through Modules, which also tells the module loader.
#include <windows.h>

namespace {

// Priority 101: the first of the program's constructors that may be given
// one; those of the C++ objects without a priority run after it.
__attribute__((constructor(101))) void SearchTheSystemFolderOnly() {
  using SetDefaultDllDirectoriesFn = BOOL(WINAPI*)(DWORD);
  HMODULE kernel = ::GetModuleHandleW(L"kernel32.dll");
  // Before Windows 7 with KB2533623 the entry point is missing; those
  // systems keep their usual order.
  auto set = kernel ? reinterpret_cast<SetDefaultDllDirectoriesFn>(
                          reinterpret_cast<void*>(::GetProcAddress(kernel, "SetDefaultDllDirectories")))
                    : nullptr;
  if (set) set(LOAD_LIBRARY_SEARCH_SYSTEM32);
}

}  // namespace
