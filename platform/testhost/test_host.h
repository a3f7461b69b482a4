// The test host: every operating-system answer held in memory and chosen by
// the test, with switches for version, language, rights and failures.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "platform/system.h"

namespace zor {

// One machine held in memory implementing every concept, since its files,
// folders, registry and facts answer together (a held folder is a folder
// of its files). A test installs it whole with ScopedSystem, or one concept
// alone through a pointer to that concept.
class TestHost : public FileSystem,
                 public PathNames,
                 public HeldFolders,
                 public KnownFolders,
                 public Registry,
                 public SystemFacts,
                 public Modules,
                 public Process,
                 public Shell,
                 public UserMessages {
 public:
  struct Message {
    std::wstring text;
    std::wstring caption;
    uint32_t flags;
    uint32_t timeoutMs = 0;  // 0: waits for a click
  };
  struct RegValue {
    uint32_t type = 0;
    std::vector<uint8_t> data;
  };
  // Values by lower-case name; the original spelling is kept in `names`.
  struct RegKeyData {
    std::map<std::wstring, RegValue> values;
  };

  TestHost();
  ~TestHost() override;

  // ---- Files (paths compare case-insensitively; '/' equals '\')
  void AddFile(const std::wstring& path, const std::string& bytes);
  std::optional<std::string> FileBytes(const std::wstring& path) const;
  bool HasFile(const std::wstring& path) const;
  void AddDirectory(const std::wstring& path);
  bool HasDirectory(const std::wstring& path) const;
  // Every file path held, in the spelling first used.
  std::vector<std::wstring> FilePaths() const;
  // Another program renaming the file at `path` to `movedTo` and putting a
  // file holding `bytes` under the old name, as a system lets it that does
  // not hold a rename to the sharing of the handles open on the file (Wine,
  // POSIX): those handles go on reading and writing the renamed file. False
  // (nothing changed) when no file is at `path` or something is at `movedTo`.
  bool ReplaceUnderOpenHandles(const std::wstring& path, const std::wstring& movedTo, const std::string& bytes);

  // Folder creation: every path asked for, in order and as spelled; an
  // error injected per path (compared normalized); drive letters (lower
  // case) of drives that do not exist, where every creation fails with
  // kErrPathNotFound. "X:" answers kErrAlreadyExists and "X:\"
  // kErrAccessDenied, as the system does for an existing drive.
  std::vector<std::wstring> directoryRequests;
  std::map<std::wstring, long> createDirectoryErrors;
  std::wstring missingDrives;

  std::set<std::wstring> lockedFiles;    // open fails: sharing violation
  std::set<std::wstring> readOnlyFiles;  // open for writing fails: access denied
  // Reads of a file (by path) fail with kErrIoDevice once this many of its
  // bytes have been read: a disk that gives up part-way.
  std::map<std::wstring, size_t> readFaults;
  // Another program writing a file while it is read: once a read of the
  // file (by path) has passed `after` bytes, the file holds `bytes` instead
  // and counts as written anew. Happens once.
  struct ChangeOnRead {
    size_t after = 0;
    std::string bytes;
  };
  std::map<std::wstring, ChangeOnRead> changesOnRead;
  // Writes to a file (by path) stop once it holds this many bytes: a disk
  // that fills up part-way.
  std::map<std::wstring, size_t> writeFaults;
  // Writes to any file in the folder or below it stop, with the disk-full
  // error, once the file holds this many bytes: a disk that fills up under
  // files whose names are not known beforehand (temporaries).
  std::map<std::wstring, size_t> folderWriteFaults;
  // Folders nothing new can be made in (access denied): a read-only folder.
  std::set<std::wstring> readOnlyFolders;

  // ---- Crash points. Every change to the machine (a file created,
  // truncated, written, moved or deleted, a folder made or removed, a link
  // saved, a removal at restart scheduled, a registry key made or removed, a
  // value written or removed) is counted in `changesMade`. With
  // `dieAfterChanges` set, the changes after that many silently do nothing
  // and report success while every read still answers: the run goes on to
  // its end without effect, like a process killed at that moment. Reset it
  // to start the next run on the machine the killed one left.
  size_t changesMade = 0;
  std::optional<size_t> dieAfterChanges;

  // Every WM_SETTINGCHANGE "Environment" broadcast, by its timeout.
  std::vector<uint32_t> environmentBroadcasts;

  // ---- Registry
  void SetRegValue(uint32_t root, const std::wstring& key, const std::wstring& name, uint32_t type,
                   const std::vector<uint8_t>& data);
  std::optional<RegValue> GetRegValue(uint32_t root, const std::wstring& key, const std::wstring& name) const;
  bool HasRegKey(uint32_t root, const std::wstring& key) const;
  std::map<std::pair<uint32_t, std::wstring>, RegKeyData> registry;
  bool failRegCreate = false;
  bool failRegSet = false;
  bool failRegDelete = false;
  bool failRegDeleteKey = false;
  // The view last chosen; one registry serves every view.
  RegView registryView = RegView::kShared32;
  // Failures for single keys (by path under any root) and value names.
  std::set<std::wstring> failRegOpenKeys;
  std::set<std::wstring> failRegCreateKeys;
  std::set<std::wstring> failRegSetNames;
  // Every value written, in order.
  struct RegWrite {
    uint32_t root;
    std::wstring key;  // normalized
    std::wstring name;
    uint32_t type;
    std::vector<uint8_t> data;
  };
  std::vector<RegWrite> regWrites;
  // Keys opened or created and not closed yet.
  size_t OpenRegKeyCount() const { return openKeys_.size(); }

  // ---- System
  std::optional<OsVersion> versionEx;
  std::optional<OsVersion> versionBasic;
  // What RtlGetVersion says; unset: the extended version above.
  std::optional<OsVersion> realVersion;
  // Unset: x64 when the host plays 64-bit Windows, else x86.
  std::optional<CpuArchitecture> nativeArchitecture;
  uint16_t langId = 0x0409;
  // The date Today answers; a test that wants "cannot say" sets year 0.
  int todayYear = 2026, todayMonth = 3, todayDay = 9;
  std::map<int, std::wstring> specialFolders;
  std::set<std::wstring> devices;
  std::wstring modulePath = L"C:\\Setup\\setup.exe";
  std::wstring tempFolder = L"C:\\Temp\\";
  std::wstring currentFolder = L"C:\\Work";
  std::wstring systemFolder = L"C:\\Windows\\System32";
  std::wstring windowsFolder = L"C:\\Windows";

  // ---- WOW64. While `isWow64` is set and redirection is on, every file
  // operation under `systemFolder` lands in `sysWow64Folder`, as the system
  // does for a 32-bit process.
  bool isWow64 = false;
  bool is64BitWindows = false;        // also reported when `isWow64` is set
  bool hasRedirectionControl = true;  // the Wow64...FsRedirection entry points exist
  std::wstring sysWow64Folder = L"C:\\Windows\\SysWOW64";
  bool redirectionDisabled = false;
  int redirectionDisableCalls = 0;
  int redirectionRevertCalls = 0;

  // ---- Shell. A link is saved only into an existing folder, as a file.
  std::vector<ShellLink> shellLinks;  // every link saved, in order
  bool failShellLinks = false;
  struct StartedProgram {
    std::wstring verb;
    std::wstring file;
    std::wstring parameters;
    std::wstring folder;
    int show;
  };
  std::vector<StartedProgram> startedPrograms;
  bool failStartProgram = false;
  // The access list text each folder was created with (by normalized path).
  std::map<std::wstring, std::wstring> directorySddl;
  // Held folders (by normalized path): not removed while held.
  // A removed folder is taken out of `directorySddl` too.
  bool IsHeld(const std::wstring& path) const;
  bool failHeldFolders = false;  // CreateHeldFolder fails: access denied
  // Folders and files (by normalized path) that are links or junctions:
  // listed as such, and HoldFolder refuses them. What "lies in" such a
  // folder stands for what its target holds.
  std::set<std::wstring> reparsePoints;
  // Files (by normalized path) listed as plain files whose name is not
  // simply theirs: a hard link (one of several names of the file) or a
  // Unix symbolic link as Wine shows it (no reparse point). DeletePlainFiles
  // refuses them.
  std::set<std::wstring> linkedFiles;
  // Files and folders scheduled for removal at the next restart, as asked;
  // with `failDeleteAtRestart` nothing is scheduled (no administrator).
  std::vector<std::wstring> deletesAtRestart;
  bool failDeleteAtRestart = false;
  // Free bytes by drive ("C:"); a drive without an entry cannot tell.
  std::map<std::wstring, uint64_t> freeBytes;
  // Version resources by file (normalized path); a file without an entry
  // has none.
  std::map<std::wstring, uint64_t> fileVersions;

  // ---- Processes: this one's id, and whether any other still runs. By
  // default every process counts as running; with `onlyThisProcessRuns`
  // every other one has ended, as a killed run's has for the next run.
  uint32_t processId = 1;
  bool onlyThisProcessRuns = false;
  // ---- Programs started and waited for: each call is recorded; the
  // answer is `runProgram`'s exit code, or, without it, "file not found".
  // Starting a program counts as a change to the machine (it may change
  // anything); a killed process starts none.
  struct ProgramRun {
    std::wstring program, commandLine, workingFolder;
    bool hidden = false;
  };
  std::vector<ProgramRun> programRuns;
  std::function<uint32_t(const ProgramRun&)> runProgram;
  bool RunAndWait(const std::wstring& program, const std::wstring& commandLine, uint32_t* exitCode, long* error,
                  const StartOptions& options) override;

  // ---- Library entries called (CallLibraryEntry): each call is recorded
  // and counts as a change. A library loads when its file exists, unless
  // its path is in `unloadableLibraries`; an entry is missing when
  // `missingEntries` holds "<normalized path>|<entry>"; the answer is
  // `libraryResults` of the normalized path, else 0 (S_OK). A successful
  // DllRegisterServer puts the normalized path into `registeredLibraries`,
  // a successful DllUnregisterServer takes it out: the machine's state the
  // registration stands for.
  struct LibraryCall {
    std::wstring path;
    std::string entry;
  };
  std::vector<LibraryCall> libraryCalls;
  std::set<std::wstring> unloadableLibraries;
  std::set<std::wstring> missingEntries;
  std::map<std::wstring, int32_t> libraryResults;
  std::set<std::wstring> registeredLibraries;
  EntryCall CallLibraryEntry(const std::wstring& path, const std::string& entry, int32_t* result, long* error) override;
  uint32_t CurrentProcessId() override { return processId; }
  bool ProcessRunning(uint32_t id) override { return !onlyThisProcessRuns || id == processId; }

  // ---- Named events held by any process.
  std::set<std::wstring> namedEvents;
  bool failCreateEvent = false;
  // ---- Held names (HoldName), each with the id of the process holding
  // it: a test puts a name here with another id for another process that
  // holds it. With `failHoldName` every hold fails with that error.
  std::map<std::wstring, uint32_t> heldNames;
  long failHoldName = 0;

  // ---- Modules: a module loads when its file exists. Resources and entry
  // points are given per module file; an empty module path means the
  // running program (`modulePath`).
  void AddResource(const std::wstring& module, const std::wstring& type, uint32_t id, const std::string& bytes);
  void AddModuleProc(const std::wstring& module, const std::string& name, void* proc);
  // Paths of the modules loaded and not unloaded, in load order.
  std::vector<std::wstring> LoadedModules() const;
  // Imports by module path. LoadModuleWithItsImports loads a module only
  // when each is in the module's own folder (or already loaded by name, or
  // in the system folder, where the loader looks next); LoadModule checks
  // nothing.
  std::map<std::wstring, std::vector<std::wstring>> moduleImports;
  // Whether the module loaded from `path` came through
  // LoadModuleWithItsImports.
  bool LoadedWithItsImports(const std::wstring& path) const;

  // ---- Process exit: ExitProcess throws this, so a test can catch it.
  struct ProcessExit {
    uint32_t code;
  };

  // ---- User
  std::vector<Message> messages;
  int messageBoxAnswer = kIdOk;
  uint64_t sleptMs = 0;
  std::vector<std::wstring> debugLines;

  // ---- The concepts
  std::unique_ptr<File> OpenFile(const std::wstring& path, FileAccess access, uint32_t share, FileCreate create,
                                 long* error = nullptr) override;
  bool CanOpenDevice(const std::wstring& path) override;
  bool CreateDirectory(const std::wstring& path, long* error = nullptr) override;
  // Refuses a file that is open, read-only or the image of a loaded module.
  bool DeleteFile(const std::wstring& path) override;
  bool MoveFile(const std::wstring& from, const std::wstring& to, long* error = nullptr) override;
  bool MoveFileToNewName(const std::wstring& from, const std::wstring& to, long* error = nullptr) override;
  bool GetFileId(const std::wstring& path, FileId* id) override;
  bool FileExists(const std::wstring& path) override;
  bool DirectoryExists(const std::wstring& path) override;
  bool ListDirectory(const std::wstring& path, std::vector<DirEntry>* out) override;
  // A name in `reparsePoints` is a link; the rest as FileExists and
  // DirectoryExists find them (the default OpenFolderChain walks with it).
  EntryKind KindOf(const std::wstring& path, Links links = Links::kNotFollowed) override;
  std::wstring ModulePath() override;
  std::wstring TempFolder() override;
  std::wstring CurrentFolder() override;
  size_t ReadProfileSection(const std::wstring& file, const std::wstring& section, wchar_t* buffer,
                            size_t capacity) override;
  long RegOpenKey(uint32_t root, const std::wstring& path, RegKey* key) override;
  long RegCreateKey(uint32_t root, const std::wstring& path, RegKey* key) override;
  long RegSetValue(RegKey key, const std::wstring& name, uint32_t type, const uint8_t* data, uint32_t size) override;
  long RegQueryValue(RegKey key, const std::wstring& name, uint32_t* type, std::vector<uint8_t>* data) override;
  long RegDeleteValue(RegKey key, const std::wstring& name) override;
  long RegCloseKey(RegKey key) override;
  // Refuses a key with keys below it, as the system does.
  long RegDeleteKey(uint32_t root, const std::wstring& path) override;
  long RegQueryKeyCounts(RegKey key, uint32_t* subKeys, uint32_t* values) override;
  bool SetRegistryView(RegView view) override;
  bool GetVersionInfo(bool extended, OsVersion* out) override;
  bool RealVersion(OsVersion* out) override;
  CpuArchitecture NativeArchitecture() override;
  uint16_t SystemDefaultLangId() override;
  std::wstring SpecialFolderPath(int csidl) override;
  // Windows-1252, whatever langId says.
  std::wstring AnsiToWide(std::string_view text) override;
  // The real system's words, so a line a test expects reads as the program
  // would write it on the system the test runs on.
  std::wstring ErrorText(long code) override;
  bool Today(int* year, int* month, int* day) override;
  int MessageBox(const std::wstring& text, const std::wstring& caption, uint32_t flags) override;
  // Recorded with its timeout; answers like MessageBox.
  int TimedMessageBox(const std::wstring& text, const std::wstring& caption, uint32_t flags,
                      uint32_t timeoutMs) override;
  // Adds to sleptMs and returns at once.
  void Sleep(uint32_t milliseconds) override;
  void DebugOutput(const std::wstring& text) override;
  // Counted in environmentBroadcasts, with the timeout asked for.
  bool BroadcastEnvironmentChange(uint32_t timeoutMs) override;
  bool CopyFileTo(const std::wstring& from, const std::wstring& to, bool failIfExists, long* error = nullptr) override;
  bool CreateDirectoryWithSddl(const std::wstring& path, const std::wstring& sddl, long* error = nullptr) override;
  std::wstring SystemFolder() override;
  std::wstring WindowsFolder() override;
  bool IsWow64() override;
  bool Is64BitWindows() override;
  bool DisableFsRedirection(uintptr_t* cookie) override;
  bool RevertFsRedirection(uintptr_t cookie) override;
  bool CreateShellLink(const ShellLink& link) override;
  bool StartProgram(const std::wstring& verb, const std::wstring& file, const std::wstring& parameters,
                    const std::wstring& folder, int show) override;
  long CreateNamedEvent(const std::wstring& name) override;
  long HoldName(const std::wstring& name, NameHold* held) override;
  void ReleaseName(NameHold held) override;
  long CreateHeldFolder(const std::wstring& path, const std::wstring& sddl, FolderHold* hold) override;
  void ReleaseHeldFolder(FolderHold hold) override;
  long HoldFolder(const std::wstring& path, FolderHold* hold) override;
  bool RemoveFolder(const std::wstring& path) override;
  bool DeleteAtRestart(const std::wstring& path) override;
  std::optional<uint64_t> FreeBytes(const std::wstring& path) override;
  long DeletePlainFiles(const std::wstring& folder, const std::vector<std::wstring>& names) override;
  std::optional<uint64_t> FileVersion(const std::wstring& path) override;
  Module LoadModule(const std::wstring& path) override;
  Module LoadModuleWithItsImports(const std::wstring& path) override;
  void UnloadModule(Module module) override;
  void* ModuleProc(Module module, const std::string& name) override;
  bool ReadResource(Module module, const std::wstring& type, uint32_t id, std::string* bytes) override;
  [[noreturn]] void ExitProcess(uint32_t code) override;

  // The path a file operation of this process reaches (WOW64 redirection).
  std::wstring Physical(const std::wstring& path) const;

  // The key form used in `registry` and the file maps.
  static std::wstring Normalize(const std::wstring& path);

 private:
  struct FileData {
    std::wstring spelling;
    std::string bytes;
    // Stands in for the last write time: every write, truncation or
    // replacement moves it on.
    int64_t writes = 0;
    int openCount = 0;
    uint32_t share = kShareRead | kShareWrite | kShareDelete;  // common share of open handles
    bool openForWrite = false;
  };
  class MemFile;
  friend class MemFile;

  std::map<std::wstring, FileData> files_;
  std::set<MemFile*> handles_;  // the open files, to follow a file renamed under them
  std::map<std::wstring, std::wstring> dirs_;
  std::map<RegKey, std::pair<uint32_t, std::wstring>> openKeys_;
  RegKey nextKey_ = 0x1000;
  std::map<std::tuple<std::wstring, std::wstring, uint32_t>, std::string> resources_;
  std::map<std::pair<std::wstring, std::string>, void*> procs_;
  std::map<Module, std::wstring> modules_;  // handle -> normalized path
  std::set<Module> withImports_;
  std::map<FolderHold, std::wstring> holds_;  // handle -> normalized path
  std::map<NameHold, std::wstring> holdsByHandle_;  // HoldName's handle -> the name
  NameHold lastNameHold_ = 0;
  FolderHold nextHold_ = 0x2000;
  Module nextModule_ = 0x10000;
  std::wstring ModuleKey(const std::wstring& module) const;
  // Counts a change about to be made; false once the process has "died",
  // when the caller reports success and changes nothing.
  bool Changes();
};

}  // namespace zor
