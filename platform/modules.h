// The running program, the libraries it loads, their entry points and
// resources, and the version resource of any file.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace zor {

class Modules {
 public:
  virtual ~Modules() = default;

  // Module 0 is the running program.
  using Module = uintptr_t;
  // Full path of the running program.
  virtual std::wstring ModulePath() = 0;
  // From now on, a library this process loads by its name alone (a
  // delay-loaded import, a system library the system itself loads for a
  // call) comes only from the system folder: never from the program's own
  // folder, where a downloaded setup or an uninstaller may find a library
  // of a system library's name planted beside it, nor from the working
  // folder or PATH (SetDefaultDllDirectories with
  // LOAD_LIBRARY_SEARCH_SYSTEM32). A program calls it first thing. False
  // when the system cannot (Windows before 8 without the update that
  // brings the call; POSIX and the default).
  virtual bool LoadLibrariesFromSystemFolderOnly();
  // LoadLibraryW; 0 on failure.
  virtual Module LoadModule(const std::wstring& path);
  // LoadLibraryExW on a full path: the libraries the module imports are
  // looked for in its own folder before anywhere else (the program's
  // folder is not searched first); after
  // LoadLibrariesFromSystemFolderOnly, there and in the system folder only
  // (LOAD_LIBRARY_SEARCH_DLL_LOAD_DIR), else as
  // LOAD_WITH_ALTERED_SEARCH_PATH finds them. The default is LoadModule.
  virtual Module LoadModuleWithItsImports(const std::wstring& path);
  virtual void UnloadModule(Module module);
  // GetProcAddress; null when missing.
  virtual void* ModuleProc(Module module, const std::string& name);
  // What CallLibraryEntry came to.
  enum class EntryCall { kCalled, kNotLoaded, kNoEntry };
  // Loads the library at the full path `path` as LoadModuleWithItsImports
  // does, calls its exported function `entry`, which takes nothing and
  // returns an HRESULT (DllRegisterServer, DllUnregisterServer), and
  // unloads it again. kCalled with the function's answer in `result`;
  // kNotLoaded with the system's error in `error`; kNoEntry when the
  // library has no such export. The default loads through the calls
  // above and calls the function as the C calling convention does, which
  // is the system's own for a function without arguments.
  virtual EntryCall CallLibraryEntry(const std::wstring& path, const std::string& entry, int32_t* result, long* error);
  // The bytes of resource `id` of type `type` (FindResourceW, LoadResource,
  // LockResource, SizeofResource). False when any step fails.
  virtual bool ReadResource(Module module, const std::wstring& type, uint32_t id, std::string* bytes);
  // String `id` of the module's string table (LoadStringW); empty when it
  // has none.
  virtual std::wstring ResourceString(Module module, uint32_t id);
  // The file version of `path`'s version resource (VS_FIXEDFILEINFO's
  // dwFileVersionMS in the high half, dwFileVersionLS in the low), which
  // tells an older copy of a shared library from a newer one; no value for
  // a file without one, or when the system cannot tell (the default).
  virtual std::optional<uint64_t> FileVersion(const std::wstring& path);
};

// The folder of the running program, ending in a separator.
std::wstring ModuleFolder();

}  // namespace zor
