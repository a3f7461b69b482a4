// The Windows backend of each concept: every operation is the Win32 call
// of the same name (or the short sequence its concept documents).
//
// This header does not include <windows.h>, so portable code that names the
// classes never sees the Win32 macros (CreateDirectory, MessageBox, ...) that
// would rename the concepts' operations.
#pragma once

#include <tuple>

#include "platform/system.h"

namespace zor {

// The system's handle for a root key given as its 32-bit value (a RegRoot).
uintptr_t RootKeyHandle(uint32_t root);

class Win32FileSystem : public FileSystem {
 public:
  std::unique_ptr<File> OpenFile(const std::wstring& path, FileAccess access, uint32_t share, FileCreate create,
                                 long* error = nullptr) override;
  bool CanOpenDevice(const std::wstring& path) override;
  bool CreateDirectory(const std::wstring& path, long* error = nullptr) override;
  bool DeleteFile(const std::wstring& path) override;
  bool MoveFile(const std::wstring& from, const std::wstring& to, long* error = nullptr) override;
  bool MoveFileToNewName(const std::wstring& from, const std::wstring& to, long* error = nullptr) override;
  bool GetFileId(const std::wstring& path, FileId* id) override;
  bool FileExists(const std::wstring& path) override;
  bool DirectoryExists(const std::wstring& path) override;
  bool ListDirectory(const std::wstring& path, std::vector<DirEntry>* out) override;
  EntryKind KindOf(const std::wstring& path, Links links = Links::kNotFollowed) override;
  size_t ReadProfileSection(const std::wstring& file, const std::wstring& section, wchar_t* buffer,
                            size_t capacity) override;
  bool CopyFileTo(const std::wstring& from, const std::wstring& to, bool failIfExists, long* error = nullptr) override;
  bool CreateDirectoryWithSddl(const std::wstring& path, const std::wstring& sddl, long* error = nullptr) override;
  bool RemoveFolder(const std::wstring& path) override;
  bool DeleteAtRestart(const std::wstring& path) override;
  std::optional<uint64_t> FreeBytes(const std::wstring& path) override;
};

class Win32PathNames : public PathNames {
 public:
  std::wstring SystemPath(const std::wstring& path) override;
  std::wstring TempFolder() override;
  std::wstring CurrentFolder() override;
};

class Win32HeldFolders : public HeldFolders {
 public:
  long OpenFolderChain(const std::wstring& base, const std::vector<std::wstring>& names, bool create, int* failed,
                       FolderChain* chain) override;
  void ReleaseFolderChain(FolderChain chain) override;
  long CreateHeldFolder(const std::wstring& path, const std::wstring& sddl, FolderHold* hold) override;
  void ReleaseHeldFolder(FolderHold hold) override;
  long HoldFolder(const std::wstring& path, FolderHold* hold) override;
  long DeletePlainFiles(const std::wstring& folder, const std::vector<std::wstring>& names) override;
};

class Win32KnownFolders : public KnownFolders {
 public:
  std::wstring SpecialFolderPath(int csidl) override;
  std::wstring SystemFolder() override;
  std::wstring WindowsFolder() override;
};

class Win32Registry : public Registry {
 public:
  long RegOpenKey(uint32_t root, const std::wstring& path, RegKey* key) override;
  long RegCreateKey(uint32_t root, const std::wstring& path, RegKey* key) override;
  long RegSetValue(RegKey key, const std::wstring& name, uint32_t type, const uint8_t* data, uint32_t size) override;
  long RegQueryValue(RegKey key, const std::wstring& name, uint32_t* type, std::vector<uint8_t>* data) override;
  long RegDeleteValue(RegKey key, const std::wstring& name) override;
  long RegCloseKey(RegKey key) override;
  long RegDeleteKey(uint32_t root, const std::wstring& path) override;
  long RegQueryKeyCounts(RegKey key, uint32_t* subKeys, uint32_t* values) override;
  bool SetRegistryView(RegView view) override;

 private:
  RegView view_ = RegView::kShared32;
};

class Win32SystemFacts : public SystemFacts {
 public:
  bool GetVersionInfo(bool extended, OsVersion* out) override;
  bool RealVersion(OsVersion* out) override;
  CpuArchitecture NativeArchitecture() override;
  uint16_t SystemDefaultLangId() override;
  std::wstring AnsiToWide(std::string_view text) override;
  bool IsWow64() override;
  bool Is64BitWindows() override;
  bool DisableFsRedirection(uintptr_t* cookie) override;
  bool RevertFsRedirection(uintptr_t cookie) override;
  bool WideToAnsi(std::wstring_view text, size_t maxBytes, std::string* out) override;
  std::wstring ErrorText(long code) override;
  bool Today(int* year, int* month, int* day) override;
};

class Win32Modules : public Modules {
 public:
  std::wstring ModulePath() override;
  std::optional<uint64_t> FileVersion(const std::wstring& path) override;
  bool LoadLibrariesFromSystemFolderOnly() override;
  Module LoadModule(const std::wstring& path) override;
  Module LoadModuleWithItsImports(const std::wstring& path) override;
  EntryCall CallLibraryEntry(const std::wstring& path, const std::string& entry, int32_t* result, long* error) override;
  void UnloadModule(Module module) override;
  void* ModuleProc(Module module, const std::string& name) override;
  bool ReadResource(Module module, const std::wstring& type, uint32_t id, std::string* bytes) override;
  std::wstring ResourceString(Module module, uint32_t id) override;

 private:
  bool systemFolderOnly_ = false;
};

class Win32Process : public Process {
 public:
  uint32_t CurrentProcessId() override;
  bool ProcessRunning(uint32_t id) override;
  long CreateNamedEvent(const std::wstring& name) override;
  long HoldName(const std::wstring& name, NameHold* held) override;
  void ReleaseName(NameHold held) override;
  void Sleep(uint32_t milliseconds) override;
  [[noreturn]] void ExitProcess(uint32_t code) override;
  bool RunAndWait(const std::wstring& program, const std::wstring& commandLine, uint32_t* exitCode, long* error,
                  const StartOptions& options) override;
  bool OpenToken() override;
  bool LookupPrivilege(const std::wstring& name) override;
  long EnablePrivilege() override;
  void CloseToken() override;
  bool ExitSystem(uint32_t flags, uint32_t reason) override;

 private:
  // The token between OpenToken and CloseToken, and the privilege looked up
  // (a LUID's halves), as the restart's steps hand them on.
  void* token_ = nullptr;
  uint32_t privilegeLow_ = 0;
  int32_t privilegeHigh_ = 0;
};

class Win32Shell : public Shell {
 public:
  bool CreateShellLink(const ShellLink& link) override;
  bool StartProgram(const std::wstring& verb, const std::wstring& file, const std::wstring& parameters,
                    const std::wstring& folder, int show) override;
  int FileOperation(ShellFileOpRecord& record) override;
};

class Win32UserMessages : public UserMessages {
 public:
  int MessageBox(const std::wstring& text, const std::wstring& caption, uint32_t flags) override;
  void DebugOutput(const std::wstring& text) override;
  int TimedMessageBox(const std::wstring& text, const std::wstring& caption, uint32_t flags,
                      uint32_t timeoutMs) override;
  void SendText(WindowHandle window, uint32_t message, const char16_t* text, uint32_t bytes) override;
  bool BroadcastEnvironmentChange(uint32_t timeoutMs) override;
};

class Win32FolderBrowser : public FolderBrowser {
 public:
  bool GetAllocator() override;
  void ReleaseAllocator() override;
  bool ParseDisplayName(const std::wstring& path, Item* item) override;
  void FreeItem(Item item) override;
  Choice Browse(const Request& request, Events& events) override;
  bool PathFromItem(Item item, std::wstring* path) override;

 private:
  void* malloc_ = nullptr;  // the shell's IMalloc while held
};

// The backend of every concept on this platform, one object of each made on
// first use (platform_backends.cpp).
using PlatformBackends = std::tuple<Win32FileSystem, Win32PathNames, Win32HeldFolders, Win32KnownFolders, Win32Registry,
                                    Win32SystemFacts, Win32Modules, Win32Process, Win32Shell, Win32UserMessages,
                                    Win32FolderBrowser>;

}  // namespace zor
