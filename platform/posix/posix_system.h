// The Linux backend of each concept: real files and folders for the
// package tool and tests. Windows-only services answer as a machine without
// them would (no registry, no special folders unless mapped, no message
// boxes).
#pragma once

#include <map>
#include <tuple>

#include "platform/system.h"

namespace zor {

class PosixFileSystem : public FileSystem {
 public:
  std::unique_ptr<File> OpenFile(const std::wstring& path, FileAccess access, uint32_t share, FileCreate create,
                                 long* error = nullptr) override;
  bool CanOpenDevice(const std::wstring& path) override;
  bool CreateDirectory(const std::wstring& path, long* error = nullptr) override;
  bool DeleteFile(const std::wstring& path) override;
  bool RemoveFolder(const std::wstring& path) override;
  std::optional<uint64_t> FreeBytes(const std::wstring& path) override;
  bool MoveFile(const std::wstring& from, const std::wstring& to, long* error = nullptr) override;
  bool MoveFileToNewName(const std::wstring& from, const std::wstring& to, long* error = nullptr) override;
  bool GetFileId(const std::wstring& path, FileId* id) override;
  bool FileExists(const std::wstring& path) override;
  bool DirectoryExists(const std::wstring& path) override;
  bool ListDirectory(const std::wstring& path, std::vector<DirEntry>* out) override;
  EntryKind KindOf(const std::wstring& path, Links links = Links::kNotFollowed) override;
  size_t ReadProfileSection(const std::wstring& file, const std::wstring& section, wchar_t* buffer,
                            size_t capacity) override;
};

class PosixPathNames : public PathNames {
 public:
  std::wstring SystemPath(const std::wstring& path) override;
  std::wstring ShownPath(const std::wstring& path) override;
  std::wstring TempFolder() override;
  std::wstring CurrentFolder() override;
};

class PosixHeldFolders : public HeldFolders {
 public:
  long OpenFolderChain(const std::wstring& base, const std::vector<std::wstring>& names, bool create, int* failed,
                       FolderChain* chain) override;
};

class PosixKnownFolders : public KnownFolders {
 public:
  std::wstring SpecialFolderPath(int csidl) override;
  // Special folders have no meaning on Linux; tools map the ones they need.
  void MapSpecialFolder(int csidl, const std::wstring& path);

 private:
  std::map<int, std::wstring> folders_;
};

class PosixRegistry : public Registry {
 public:
  long RegOpenKey(uint32_t root, const std::wstring& path, RegKey* key) override;
  long RegCreateKey(uint32_t root, const std::wstring& path, RegKey* key) override;
  long RegSetValue(RegKey key, const std::wstring& name, uint32_t type, const uint8_t* data, uint32_t size) override;
  long RegQueryValue(RegKey key, const std::wstring& name, uint32_t* type, std::vector<uint8_t>* data) override;
  long RegDeleteValue(RegKey key, const std::wstring& name) override;
  long RegCloseKey(RegKey key) override;
};

class PosixSystemFacts : public SystemFacts {
 public:
  bool GetVersionInfo(bool extended, OsVersion* out) override;
  CpuArchitecture NativeArchitecture() override;
  uint16_t SystemDefaultLangId() override;
  std::wstring AnsiToWide(std::string_view text) override;
  bool Today(int* year, int* month, int* day) override;
};

class PosixModules : public Modules {
 public:
  std::wstring ModulePath() override;
  // dlopen of the path as it is (a path with a slash is never searched
  // for), dlsym of the entry, then dlclose.
  EntryCall CallLibraryEntry(const std::wstring& path, const std::string& entry, int32_t* result, long* error) override;
};

class PosixProcess : public Process {
 public:
  uint32_t CurrentProcessId() override;
  bool ProcessRunning(uint32_t id) override;
  // An exclusive flock(2) on a file in the temporary folder named after the
  // name's digest: held by this open file, let go when it is closed or the
  // process ends.
  long HoldName(const std::wstring& name, NameHold* held) override;
  void ReleaseName(NameHold held) override;
};

class PosixShell final : public Shell {};

class PosixFolderBrowser final : public FolderBrowser {};

class PosixUserMessages : public UserMessages {
 public:
  int MessageBox(const std::wstring& text, const std::wstring& caption, uint32_t flags) override;
  void DebugOutput(const std::wstring& text) override;
};

// The backend of every concept on this platform, one object of each made on
// first use (platform_backends.cpp).
using PlatformBackends = std::tuple<PosixFileSystem, PosixPathNames, PosixHeldFolders, PosixKnownFolders, PosixRegistry,
                                    PosixSystemFacts, PosixModules, PosixProcess, PosixShell, PosixUserMessages,
                                    PosixFolderBrowser>;

}  // namespace zor
