// Defaults of modules: a system that loads nothing.
#include "platform/modules.h"

#include "platform/path_names.h"
#include "platform/system.h"
#include "platform/system_errors.h"

namespace zor {

bool Modules::LoadLibrariesFromSystemFolderOnly() { return false; }
Modules::Module Modules::LoadModule(const std::wstring& /*path*/) { return 0; }
Modules::Module Modules::LoadModuleWithItsImports(const std::wstring& path) { return LoadModule(path); }
void Modules::UnloadModule(Module /*module*/) {}
void* Modules::ModuleProc(Module /*module*/, const std::string& /*name*/) { return nullptr; }
bool Modules::ReadResource(Module, const std::wstring&, uint32_t, std::string*) { return false; }
std::wstring Modules::ResourceString(Module /*module*/, uint32_t /*id*/) { return std::wstring(); }
std::optional<uint64_t> Modules::FileVersion(const std::wstring& /*path*/) { return std::nullopt; }

Modules::EntryCall Modules::CallLibraryEntry(const std::wstring& path, const std::string& entry, int32_t* result,
                                             long* error) {
  Module module = LoadModuleWithItsImports(path);
  if (!module) {
    if (error) *error = kErrModNotFound;
    return EntryCall::kNotLoaded;
  }
  void* proc = ModuleProc(module, entry);
  if (!proc) {
    UnloadModule(module);
    return EntryCall::kNoEntry;
  }
  using EntryFunction = int32_t (*)();
  const int32_t answer = reinterpret_cast<EntryFunction>(proc)();
  UnloadModule(module);
  if (result) *result = answer;
  if (error) *error = kErrSuccess;
  return EntryCall::kCalled;
}

std::wstring ModuleFolder() { return FolderOf(Sys().modules().ModulePath()); }

}  // namespace zor
