// The operating-system seam.
//
// Portable code (model, engine, setup logic, tools) reaches the operating
// system only through `Host`. The Windows build implements it with the real
// Win32 calls; the Linux build implements files and folders for the tools;
// the test host implements everything in memory with switches for version,
// language, rights and injected failures.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zor {

// Root keys keep their Win32 handle values so they can be stored and compared
// as plain numbers.
enum RegRoot : uint32_t {
  kHkeyClassesRoot = 0x80000000u,
  kHkeyCurrentUser = 0x80000001u,
  kHkeyLocalMachine = 0x80000002u,
  kHkeyUsers = 0x80000003u,
};

// Which registry a process's keys are opened in on 64-bit Windows, where
// 32-bit programs see a view of their own (the Win32 KEY_WOW64_* choice).
enum class RegView {
  kShared32,  // the 32-bit programs' view in both builds: the Lumaglimpse
              // setup's 64-bit build finds what its 32-bit build wrote
  k32Bit,     // KEY_WOW64_32KEY
  k64Bit,     // KEY_WOW64_64KEY
};

// Registry value types (the Win32 REG_* numbers).
enum RegType : uint32_t {
  kRegNone = 0,
  kRegSz = 1,
  kRegExpandSz = 2,
  kRegBinary = 3,
  kRegDword = 4,
  kRegMultiSz = 7,
};

// Win32 error numbers the seam reports.
enum HostError : long {
  kErrSuccess = 0,
  kErrInvalidFunction = 1,
  kErrFileNotFound = 2,
  kErrPathNotFound = 3,
  kErrAccessDenied = 5,
  kErrInvalidHandle = 6,
  kErrNotEnoughMemory = 8,
  kErrSharingViolation = 32,
  kErrLockViolation = 33,
  kErrWriteProtect = 19,
  kErrHandleDiskFull = 39,
  kErrDiskFull = 112,
  kErrInvalidName = 123,
  kErrAlreadyExists = 183,
  kErrFilenameTooLong = 206,
  kErrFileTooLarge = 223,
  kErrDirectory = 267,  // not a folder of its own (a file, a link or junction)
  kErrIoDevice = 1117,
  // A symbolic link, junction or other reparse point met where a folder of
  // its own was to be, and not followed.
  kErrReparsePoint = 4395,
};

// Message box styles and results (the Win32 MB_* and ID* numbers).
enum MessageBoxFlags : uint32_t {
  kMbOk = 0x0,
  kMbOkCancel = 0x1,
  kMbYesNo = 0x4,
  kMbIconError = 0x10,
  kMbIconQuestion = 0x20,
  kMbIconWarning = 0x30,
  kMbIconInformation = 0x40,
};
enum MessageBoxResult : int { kIdOk = 1, kIdCancel = 2, kIdYes = 6, kIdNo = 7 };

// Special folder ids (the Win32 CSIDL_* numbers) the setup asks for.
enum SpecialFolder : int {
  kCsidlPrograms = 0x02,
  kCsidlPersonal = 0x05,
  kCsidlStartMenu = 0x0B,
  kCsidlDesktopDirectory = 0x10,
  kCsidlFonts = 0x14,
  kCsidlCommonStartMenu = 0x16,
  kCsidlCommonPrograms = 0x17,
  kCsidlCommonDesktop = 0x19,
  kCsidlAppData = 0x1A,
  kCsidlLocalAppData = 0x1C,
  kCsidlCommonAppData = 0x23,
  kCsidlProgramFiles = 0x26,
  kCsidlProfile = 0x28,
  kCsidlProgramFilesX86 = 0x2A,
  kCsidlProgramFilesCommon = 0x2B,
  kCsidlProgramFilesCommonX86 = 0x2C,
  kCsidlCommonDocuments = 0x2E,
};

// Window show commands (the Win32 SW_* numbers).
enum ShowCommand : int { kSwHide = 0, kSwShowNormal = 1, kSwShow = 5 };

// One shell link as the shell link object stores it. Absent fields are not
// set on the object at all, which is not the same as setting them empty.
struct ShellLink {
  std::wstring target;
  std::wstring linkPath;
  std::optional<std::wstring> arguments;
  std::optional<std::wstring> workingFolder;
  std::optional<std::wstring> description;
  // The icon the link shows: a file and the index of an icon in it; absent,
  // the target's own.
  std::optional<std::wstring> iconPath;
  int iconIndex = 0;
};

struct OsVersion {
  uint32_t major = 0;
  uint32_t minor = 0;
  uint32_t build = 0;
  uint32_t platformId = 2;  // 1: Windows 95 family, 2: NT family
  uint16_t servicePackMajor = 0;
  uint16_t servicePackMinor = 0;
  uint8_t productType = 1;  // 1: workstation
};

enum class FileAccess { kRead, kWrite, kReadWrite };
enum class FileCreate {
  kOpenExisting,   // fail when missing
  kCreateAlways,   // create or truncate
  kOpenAlways,     // open or create, keep contents
  kCreateNew,      // fail when present
};
// Sharing granted to others while the file is open.
enum FileShare : uint32_t { kShareNone = 0, kShareRead = 1, kShareWrite = 2, kShareDelete = 4 };

enum class SeekFrom { kBegin, kCurrent, kEnd };

// What a path reaches, told apart from every other file or folder of the
// machine whatever the spelling: the device and inode on POSIX, the volume
// serial number and file index on Windows. Two names that reach one file
// (links, "./x", another letter case on Windows) give the same id.
struct FileId {
  uint64_t volume = 0;
  uint64_t index = 0;
  bool operator==(const FileId& o) const { return volume == o.volume && index == o.index; }
  bool operator!=(const FileId& o) const { return !(*this == o); }
};

// What a name is. Asked without following links, a link of that name is a
// link (kLink), not what it names; asked with links followed, never kLink.
enum class EntryKind { kNothing, kFile, kFolder, kLink, kDevice, kPipe, kSocket, kOther };
// Whether KindOf looks at a link of that name or at what it names.
enum class Links { kNotFollowed, kFollowed };

// One entry of a folder listing.
struct DirEntry {
  std::wstring name;  // the entry's own name, without its folder
  bool isDirectory = false;
  uint64_t size = 0;  // bytes of a file; 0 for a folder
  // A symbolic link, junction or other reparse point: what it names lies
  // elsewhere (`isDirectory` and `size` describe that).
  bool isLink = false;
};

// What an open file's contents are known by without reading them: its
// length and the time it was last written, as the system keeps them.
// `modified` is only ever compared, never shown: its unit is the system's
// own.
struct FileStamp {
  int64_t size = -1;
  int64_t modified = 0;
  bool operator==(const FileStamp& o) const { return size == o.size && modified == o.modified; }
  bool operator!=(const FileStamp& o) const { return !(*this == o); }
};

// An open file. Operations report failure through their results and never
// throw.
class File {
 public:
  virtual ~File() = default;
  // Bytes read, 0 at end of file, -1 on error.
  virtual int64_t Read(void* buffer, size_t size) = 0;
  // Bytes written (all of them) or -1 on error.
  virtual int64_t Write(const void* buffer, size_t size) = 0;
  // New position, or -1 when the position would be negative or seeking fails.
  virtual int64_t Seek(int64_t offset, SeekFrom from) = 0;
  virtual int64_t Size() = 0;
  virtual bool Flush() = 0;
  // The system's error number for the last Read or Write that failed, so a
  // failure part-way through a file can be told; kErrSuccess when none
  // failed or the file cannot tell.
  virtual long LastError() const { return kErrSuccess; }
  // The file's length and last write time, asked of the open file itself
  // (not of its name, which may meanwhile lead elsewhere); false when the
  // system cannot tell.
  virtual bool Stamp(FileStamp* stamp) {
    (void)stamp;
    return false;
  }
};

class Host {
 public:
  virtual ~Host() = default;

  // ---- Files and folders
  virtual std::unique_ptr<File> OpenFile(const std::wstring& path, FileAccess access, uint32_t share,
                                         FileCreate create, long* error = nullptr) = 0;
  // Opens an existing object for reading, sharing read and write, and closes
  // it at once; used for raw devices such as \\.\PHYSICALDRIVE0.
  virtual bool CanOpenDevice(const std::wstring& path) = 0;
  // `error` receives the system's error number when the folder was not
  // made (kErrAlreadyExists for an existing one, kErrAccessDenied for a
  // drive root, kErrPathNotFound when the parent or drive is missing).
  virtual bool CreateDirectory(const std::wstring& path, long* error = nullptr) = 0;
  virtual bool DeleteFile(const std::wstring& path) = 0;
  // Replaces `to` if it exists, in one step: whoever opens `to` finds
  // either the old file or the new one. `error` receives the system's error
  // number when nothing was moved.
  virtual bool MoveFile(const std::wstring& from, const std::wstring& to, long* error = nullptr) = 0;
  virtual bool FileExists(const std::wstring& path) = 0;       // a file, not a folder
  virtual bool DirectoryExists(const std::wstring& path) = 0;
  // Replaces `out` with the files and folders directly inside `path`, in no
  // particular order and without "." and "..". Entries that are neither a
  // file nor a folder (devices, pipes, dangling links) are left out. False
  // when the folder cannot be read.
  virtual bool ListDirectory(const std::wstring& path, std::vector<DirEntry>* out) = 0;
  // The id of the file or folder `path` reaches, links followed; false when
  // nothing is there or the system cannot tell (the default).
  virtual bool GetFileId(const std::wstring& path, FileId* id);
  // What `path` names. Not following links, a symbolic link, junction or
  // other reparse point of that name is kLink: extraction walks folders by
  // it. Following them, what writing would reach: a tool that writes a
  // file must not replace a device, pipe or socket with it, and says which
  // it is. The default, for hosts that cannot tell links or devices,
  // answers from FileExists and DirectoryExists.
  virtual EntryKind KindOf(const std::wstring& path, Links links = Links::kNotFollowed);
  // Folders opened one below the other by OpenFolderChain, held until
  // ReleaseFolderChain.
  using FolderChain = uintptr_t;
  // Goes down from the folder `base` (reached as the system reaches it, links
  // and all: it is the caller's choice) through `names`, one folder at a
  // time, opening each below the one before without following a symbolic
  // link, junction or other reparse point; a missing one is created first
  // when `create`. So nothing below `base` can lead elsewhere. kErrSuccess
  // when every name is a folder of its own; the chain then stays open until
  // ReleaseFolderChain (on Windows without delete sharing, so none of them
  // can be renamed away and replaced by a link meanwhile; POSIX cannot pin a
  // name). Otherwise nothing is held, `*failed` is the index of the name that
  // failed (-1: `base` itself) and the result says why: kErrReparsePoint for
  // a link, kErrDirectory for a file or device, kErrPathNotFound for a
  // missing folder, or the system's error. The default walks with KindOf.
  virtual long OpenFolderChain(const std::wstring& base, const std::vector<std::wstring>& names, bool create,
                               int* failed, FolderChain* chain);
  virtual void ReleaseFolderChain(FolderChain chain);
  // `path` as this system writes paths for a person: with "/" on POSIX,
  // where the backslashes the portable code joins names with would read as
  // part of a name.
  virtual std::wstring ShownPath(const std::wstring& path) { return path; }
  // The absolute path the system reaches by `path`: on POSIX symbolic
  // links and ".." resolved as the kernel resolves them (".." of a link is
  // the folder above its target), for the part that exists; on Windows the
  // full path name (".." taken by text, as Windows takes it) with the links
  // of the existing part resolved. Identity checks and the output's place
  // use it so they reach what writing will reach. The default is
  // AbsoluteOrAsGiven.
  virtual std::wstring SystemPath(const std::wstring& path);
  // Full path of the running program.
  virtual std::wstring ModulePath() = 0;
  // Temporary folder, ending in a path separator.
  virtual std::wstring TempFolder() = 0;

  // ---- Processes
  // Temporaries carry the id of the process writing them, so a later run
  // can tell the leftovers of a stopped one from those of one still going.
  virtual uint32_t CurrentProcessId();
  // False only when no process `id` exists; a process that cannot be
  // asked about counts as running, so its files are left alone. The
  // default says every process runs.
  virtual bool ProcessRunning(uint32_t id);

  // ---- Initialization files
  // The lines of `section` of `file` as the system's profile-section reader
  // returns them into a buffer of `capacity` characters: each line ends with
  // a zero and the list with an extra zero. Returns the number of characters
  // written, not counting the final zero, like the system call.
  virtual size_t ReadProfileSection(const std::wstring& file, const std::wstring& section,
                                    wchar_t* buffer, size_t capacity) = 0;

  // ---- Registry (keys are opaque non-zero handles)
  using RegKey = uintptr_t;
  virtual long RegOpenKey(uint32_t root, const std::wstring& path, RegKey* key) = 0;
  virtual long RegCreateKey(uint32_t root, const std::wstring& path, RegKey* key) = 0;
  virtual long RegSetValue(RegKey key, const std::wstring& name, uint32_t type, const uint8_t* data,
                           uint32_t size) = 0;
  virtual long RegQueryValue(RegKey key, const std::wstring& name, uint32_t* type,
                             std::vector<uint8_t>* data) = 0;
  virtual long RegDeleteValue(RegKey key, const std::wstring& name) = 0;
  virtual long RegCloseKey(RegKey key) = 0;
  // RegDeleteKeyW: removes the key `path` below `root` with its values, in
  // the same registry view the calls above use; a key that still has keys
  // below it is refused. An installation that is undone removes the keys
  // it created. The default removes nothing (kErrInvalidFunction).
  virtual long RegDeleteKey(uint32_t root, const std::wstring& path);
  // The view RegOpenKey, RegCreateKey and RegDeleteKey use from now on
  // (kShared32 until set). The generic engine writes the view of its own
  // bitness, as a product built for that bitness reads it. False when the
  // system has no such choice (the default, which keeps none).
  virtual bool SetRegistryView(RegView view);

  // ---- System information
  // The version as GetVersionEx reports it; `extended` asks for the
  // OSVERSIONINFOEX form. False when the call fails.
  virtual bool GetVersionInfo(bool extended, OsVersion* out) = 0;
  virtual uint16_t SystemDefaultLangId() = 0;
  // SHGetSpecialFolderPath without creating the folder; empty on failure.
  virtual std::wstring SpecialFolderPath(int csidl) = 0;
  // 8-bit text in the system's ANSI code page.
  virtual std::wstring AnsiToWide(std::string_view text) = 0;

  // ---- User interaction and diagnostics
  virtual int MessageBox(const std::wstring& text, const std::wstring& caption, uint32_t flags) = 0;
  virtual void DebugOutput(const std::wstring& text) = 0;

  // ---- Services the setup program needs beyond the package tools.
  // Each has a default that answers as a system without the service would,
  // so hosts that never install anything need not implement them.

  // CopyFileW. With `failIfExists` false an existing target is replaced.
  // The default copies through OpenFile.
  virtual bool CopyFileTo(const std::wstring& from, const std::wstring& to, bool failIfExists,
                          long* error = nullptr);
  // The file version of `path`'s version resource (VS_FIXEDFILEINFO's
  // dwFileVersionMS in the high half, dwFileVersionLS in the low), which
  // tells an older copy of a shared library from a newer one; no value for
  // a file without one, or when the system cannot tell (the default).
  virtual std::optional<uint64_t> FileVersion(const std::wstring& path);
  // CreateDirectoryW with the security descriptor described by `sddl`
  // (revision 1) in non-inheritable security attributes. An existing folder
  // is an error (kErrAlreadyExists) and keeps its own access list. The
  // default creates the folder with CreateDirectory and no access list.
  virtual bool CreateDirectoryWithSddl(const std::wstring& path, const std::wstring& sddl, long* error = nullptr);
  // GetCurrentDirectoryW: the folder relative paths are taken against, as
  // an absolute path; empty when unknown (the default).
  virtual std::wstring CurrentFolder();

  // GetSystemDirectoryW and GetWindowsDirectoryW: no trailing separator;
  // empty when unknown (the default).
  virtual std::wstring SystemFolder();
  virtual std::wstring WindowsFolder();

  // True when this is a 32-bit process on 64-bit Windows (IsWow64Process,
  // false where the system lacks it).
  virtual bool IsWow64();
  // True on 64-bit Windows, whether this process runs under WOW64 or is a
  // 64-bit process itself.
  virtual bool Is64BitWindows();
  // Wow64DisableWow64FsRedirection: false when the system lacks it or there
  // is nothing to disable. `cookie` receives the value to hand back to
  // RevertFsRedirection.
  virtual bool DisableFsRedirection(uintptr_t* cookie);
  virtual bool RevertFsRedirection(uintptr_t cookie);

  // Writes `link` through the shell link object (COM initialised and
  // released around the call). False when the link was not saved.
  virtual bool CreateShellLink(const ShellLink& link);
  // ShellExecuteW with no owner window; true when the system reports the
  // program started. `folder` empty means no working folder.
  virtual bool StartProgram(const std::wstring& verb, const std::wstring& file, const std::wstring& parameters,
                            const std::wstring& folder, int show);

  // CreateEventW (auto-reset, not signalled, no security attributes) with a
  // name. kErrSuccess: the event is new and its handle stays open for the
  // life of the process. kErrAlreadyExists: another process holds it; the
  // handle has been closed again. Anything else: the call failed.
  virtual long CreateNamedEvent(const std::wstring& name);

  // A folder made and opened in one step (NtCreateFile creating a
  // directory) and held open, without letting others delete, until
  // ReleaseHeldFolder: while held, nobody can rename it away and put
  // another folder under its name, so what this process writes there and
  // later loads is what it finds there. `sddl` (revision 1) is its access
  // list; a text the system refuses makes nothing. kErrSuccess with
  // `hold` set, kErrAlreadyExists when something of that name exists,
  // another error otherwise. The default holds nothing and fails
  // (kErrInvalidFunction).
  using FolderHold = uintptr_t;
  virtual long CreateHeldFolder(const std::wstring& path, const std::wstring& sddl, FolderHold* hold);
  virtual void ReleaseHeldFolder(FolderHold hold);
  // Opens the existing folder `path` itself and holds it as
  // CreateHeldFolder does. A link or junction of that name is not followed:
  // it is refused (kErrDirectory), as is a file. kErrSuccess with `hold`
  // set, another error otherwise. The default holds nothing and fails
  // (kErrInvalidFunction).
  virtual long HoldFolder(const std::wstring& path, FolderHold* hold);
  // RemoveDirectoryW: removes an empty folder. The default removes nothing.
  virtual bool RemoveFolder(const std::wstring& path);
  // MoveFileExW with MOVEFILE_DELAY_UNTIL_REBOOT and no new name: the file
  // (or empty folder) is removed when Windows next starts. An uninstaller
  // meets files in use it cannot remove now and must not leave behind.
  // False when the system refused (it needs administrator rights); the
  // default schedules nothing.
  virtual bool DeleteAtRestart(const std::wstring& path);
  // Deletes the files `names` directly in `folder` (which the caller holds
  // with HoldFolder) when every one of them is a plain file of that folder:
  // not a link, junction or other reparse point, not a name that reaches a
  // file elsewhere without showing as a reparse point (a Unix symbolic link
  // under Wine), and the file's only name (a hard link's data would live
  // on under its other names, so it is not a file of ours to take). All or
  // nothing is checked before anything is deleted, and each file is
  // deleted through the handle it was checked on, so a name swapped for a
  // link in between is never followed. kErrSuccess when all are gone;
  // kErrDirectory when one is not a plain file (nothing deleted); another
  // error when one could not be opened or deleted. The default deletes
  // nothing (kErrInvalidFunction): a system that cannot tell keeps them.
  virtual long DeletePlainFiles(const std::wstring& folder, const std::vector<std::wstring>& names);

  // Libraries and their resources. Module 0 is the running program.
  using Module = uintptr_t;
  // LoadLibraryW; 0 on failure.
  virtual Module LoadModule(const std::wstring& path);
  // LoadLibraryExW with LOAD_WITH_ALTERED_SEARCH_PATH on a full path: the
  // libraries the module imports are looked for in its own folder before
  // anywhere else (the program's folder is not searched first). The
  // default is LoadModule.
  virtual Module LoadModuleWithItsImports(const std::wstring& path);
  virtual void UnloadModule(Module module);
  // GetProcAddress; null when missing.
  virtual void* ModuleProc(Module module, const std::string& name);
  // The bytes of resource `id` of type `type` (FindResourceW, LoadResource,
  // LockResource, SizeofResource). False when any step fails.
  virtual bool ReadResource(Module module, const std::wstring& type, uint32_t id, std::string* bytes);

  // WideCharToMultiByte to the ANSI code page of `text` plus its
  // terminating zero into a buffer of `maxBytes`; false (and `out` untouched)
  // when it does not fit. `out` receives the bytes without the zero. The
  // default maps to Windows-1252 and writes '?' for other characters.
  virtual bool WideToAnsi(std::wstring_view text, size_t maxBytes, std::string* out);

  // A message box without owner that closes by itself after `timeoutMs` as
  // if its default button were pressed, for runs nobody may be watching
  // (silent mode): they must end even when no one clicks. The default shows
  // MessageBox and does not close it.
  virtual int TimedMessageBox(const std::wstring& text, const std::wstring& caption, uint32_t flags,
                              uint32_t timeoutMs);
  // Sleep: waits `milliseconds` (a file another process holds for a moment).
  // The default returns at once.
  virtual void Sleep(uint32_t milliseconds);

  // ExitProcess.
  [[noreturn]] virtual void ExitProcess(uint32_t code);
};

// The host in effect for this process: the platform's own until a test (or a
// tool that maps folders) installs another.
Host& CurrentHost();
// Installs `host` (not owned) and returns the previous one; null restores the
// platform's own.
Host* SetCurrentHost(Host* host);

// Installs a host for the lifetime of the object.
class ScopedHost {
 public:
  explicit ScopedHost(Host* host) : previous_(SetCurrentHost(host)) {}
  ~ScopedHost() { SetCurrentHost(previous_); }
  ScopedHost(const ScopedHost&) = delete;
  ScopedHost& operator=(const ScopedHost&) = delete;

 private:
  Host* previous_;
};

// The platform's own implementation (Win32 or POSIX).
Host& PlatformHost();

// Folder part of a path including its last separator ("C:\a\b.exe" gives
// "C:\a\"); empty when the path has no separator.
std::wstring FolderOf(const std::wstring& path);
// The folder of the running program, ending in a separator.
std::wstring ModuleFolder();

}  // namespace zor
