// Libraries the program carries among its resources and writes out when it
// needs them, each kind into a folder of the run's own: the 22 language
// modules (packed, see packed_module.h; each written when first loaded)
// and the five renderer libraries (all at start-up, in the order listed).
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/system.h"

namespace zor {

struct PayloadFile {
  uint32_t resourceId;
  const wchar_t* fileName;
  int languageRow;  // the language table row a module serves; -1 for libraries
};

extern const wchar_t kLanguageModuleType[];   // "SFX_DLL"
extern const wchar_t kRendererLibraryType[];  // "SFX_DLL1"
extern const wchar_t kRendererLibrary[];      // "Orbiscene.dll"
extern const char kRendererEntryPoint[];      // "createOrbitWindow"

// The catalogue, in its order: the renderer's libraries are written so.
extern const std::array<PayloadFile, 22> kLanguageModules;
extern const std::array<PayloadFile, 5> kRendererLibraries;

// The "SFX_DLL" resource id of the module of a language table row.
std::optional<uint32_t> LanguageModuleResourceId(int row);

// Where payload folders are made, in the order tried: the temp folder (made
// again when it is missing), then the Windows folder's "Temp". Each ends in
// a separator.
std::vector<std::wstring> PayloadBaseFolders();

// A folder of this run for libraries it loads: "<temp><prefix><n>" with the
// first n from 1 that names nothing yet, so a folder of an earlier run, of a
// setup still running or of another user sharing the temp folder is never
// written into, however it got there. It is held for as long as the object
// lives (see HeldFolders::CreateHeldFolder) and only SYSTEM and the administrators
// may change it: the setup runs elevated and loads what it finds there, so
// a program of the same user without elevation must not be able to put a
// library in, change one or swap the folder. Where the temp folder cannot
// take it, the next of PayloadBaseFolders does.
class CPayloadFolder {
 public:
  // `prefix` names the kind, e.g. kRendererFolderPrefix; it must outlive
  // the object.
  explicit CPayloadFolder(const wchar_t* prefix) : m_prefix(prefix) {}
  ~CPayloadFolder();  // lets go of the folder; Remove deletes it
  CPayloadFolder(const CPayloadFolder&) = delete;
  CPayloadFolder& operator=(const CPayloadFolder&) = delete;

  // False when no folder could be made (no temp folder, no free name).
  bool Create();
  // Writes resource (`type`, `file.resourceId`) of `source` into the folder
  // as a new file named `file.fileName`. True when written whole; otherwise
  // nothing of that name is left by us (a file that was there already is
  // not ours and stays as it is).
  bool Write(Modules::Module source, const std::wstring& type, const PayloadFile& file);
  // The same with the file's bytes given.
  bool WriteBytes(const std::wstring& fileName, const std::string& bytes);
  // Every file of `files`, the others still written when one fails. True
  // when every one was written whole.
  template <size_t N>
  bool WriteAll(Modules::Module source, const std::wstring& type, const std::array<PayloadFile, N>& files) {
    bool all = true;
    for (const PayloadFile& f : files) all = Write(source, type, f) && all;
    return all;
  }
  // The folder's path (no trailing separator) and a file in it; empty
  // before Create.
  const std::wstring& Path() const { return m_strPath; }
  std::wstring PathOf(const std::wstring& fileName) const;
  // Whether `fileName` is a file this object wrote whole (and not yet
  // removed): only those are ours to load.
  bool Wrote(const std::wstring& fileName) const;
  // Deletes the files this object wrote and the folder; only once nothing
  // in it is loaded any more.
  void Remove();

 private:
  const wchar_t* m_prefix;
  std::wstring m_strPath;
  HeldFolders::FolderHold m_hold = 0;
  std::vector<std::wstring> m_written;  // full paths
};

extern const wchar_t kRendererFolderPrefix[];  // "LumaglimpseRenderer."
extern const wchar_t kLanguageFolderPrefix[];  // "LumaglimpseLanguages."
extern const wchar_t kPayloadFolderSddl[];     // SYSTEM and administrators only
constexpr int kPayloadFolderNames = 100;       // n runs from 1 to this

// Writes the module of a language table row into `folder` (a language
// folder, made on first use) unless it wrote it already: the row's
// "SFX_DLL" entry of `source`, expanded (see packed_module.h). Only the
// modules a run loads are written: the system language's at start-up, the
// chosen one on the install page. False when the row has no module, no
// folder can be made, or the module cannot be written whole; an entry that
// does not expand or check is such a module. Its language then loads
// nothing, as a row without module.
bool WriteLanguageModule(CPayloadFolder& folder, Modules::Module source, int row);

// Where the module of a row is in `folder`. Empty for an index outside the
// table or when `folder` did not write that module.
std::wstring LanguageModulePath(const CPayloadFolder& folder, int row);
// Writes the module of a row (WriteLanguageModule) and loads it from
// `folder`; 0 when the row is outside the table or the module cannot be
// written or loaded. The caller frees it (UnloadModule) before the folder is
// removed.
Modules::Module LoadLanguageModule(CPayloadFolder& folder, Modules::Module source, int row);

}  // namespace zor
