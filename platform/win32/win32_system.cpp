// The Windows host. Each operation is one Win32 call (or the short sequence
// the seam documents), with the system's own error numbers passed through.
#include "platform/win32/windows_api.h"
#include <shlobj.h>

#include <climits>

#include "platform/win32/win32_system.h"

namespace zor {
namespace {

// ReadFile and WriteFile take 32-bit sizes; larger requests go in pieces.
constexpr DWORD kMaxChunk = 0x40000000;

class Win32File : public File {
 public:
  explicit Win32File(HANDLE h) : h_(h) {}
  ~Win32File() override { ::CloseHandle(h_); }
  Win32File(const Win32File&) = delete;
  Win32File& operator=(const Win32File&) = delete;

  int64_t Read(void* buffer, size_t size) override {
    DWORD want = size > kMaxChunk ? kMaxChunk : static_cast<DWORD>(size);
    DWORD got = 0;
    if (!::ReadFile(h_, buffer, want, &got, nullptr)) return Failed();
    return got;
  }

  int64_t Write(const void* buffer, size_t size) override {
    const char* p = static_cast<const char*>(buffer);
    size_t left = size;
    while (left > 0) {
      DWORD want = left > kMaxChunk ? kMaxChunk : static_cast<DWORD>(left);
      DWORD done = 0;
      if (!::WriteFile(h_, p, want, &done, nullptr)) return Failed();
      if (done == 0) return -1;
      p += done;
      left -= done;
    }
    return static_cast<int64_t>(size);
  }

  int64_t Seek(int64_t offset, SeekFrom from) override {
    DWORD method = from == SeekFrom::kBegin ? FILE_BEGIN : from == SeekFrom::kCurrent ? FILE_CURRENT : FILE_END;
    LARGE_INTEGER distance, position;
    distance.QuadPart = offset;
    // The system refuses a negative result itself (ERROR_NEGATIVE_SEEK).
    if (!::SetFilePointerEx(h_, distance, &position, method)) return -1;
    return position.QuadPart;
  }

  int64_t Size() override {
    LARGE_INTEGER size;
    return ::GetFileSizeEx(h_, &size) ? size.QuadPart : -1;
  }

  bool Flush() override { return ::FlushFileBuffers(h_) != 0; }
  long LastError() const override { return error_; }
  bool Stamp(FileStamp* stamp) override {
    BY_HANDLE_FILE_INFORMATION info;
    if (!::GetFileInformationByHandle(h_, &info)) return false;
    stamp->size = static_cast<int64_t>(static_cast<uint64_t>(info.nFileSizeHigh) << 32 | info.nFileSizeLow);
    stamp->modified = static_cast<int64_t>(static_cast<uint64_t>(info.ftLastWriteTime.dwHighDateTime) << 32 |
                                           info.ftLastWriteTime.dwLowDateTime);
    return true;
  }

 private:
  // Taken at once: later calls, CloseHandle among them, may reset it.
  int64_t Failed() {
    error_ = static_cast<long>(::GetLastError());
    return -1;
  }
  HANDLE h_;
  long error_ = kErrSuccess;
};

DWORD CreationDisposition(FileCreate create) {
  switch (create) {
    case FileCreate::kOpenExisting: return OPEN_EXISTING;
    case FileCreate::kCreateAlways: return CREATE_ALWAYS;
    case FileCreate::kOpenAlways: return OPEN_ALWAYS;
    case FileCreate::kCreateNew: return CREATE_NEW;
  }
  return OPEN_EXISTING;
}

DWORD DesiredAccess(FileAccess access) {
  switch (access) {
    case FileAccess::kRead: return GENERIC_READ;
    case FileAccess::kWrite: return GENERIC_WRITE;
    case FileAccess::kReadWrite: return GENERIC_READ | GENERIC_WRITE;
  }
  return GENERIC_READ;
}

// The seam keeps root keys as their 32-bit handle values. The system defines
// them as (HKEY)(ULONG_PTR)(LONG)0x8000000x, so on 64-bit Windows they are
// sign-extended (HKEY_LOCAL_MACHINE is 0xFFFFFFFF80000002); zero-extending
// would hand the system a handle it has never heard of.
HKEY RootKey(uint32_t root) { return reinterpret_cast<HKEY>(RootKeyHandle(root)); }

HKEY ToHkey(Registry::RegKey key) { return reinterpret_cast<HKEY>(key); }

DWORD Attributes(const std::wstring& path) { return ::GetFileAttributesW(path.c_str()); }

// Calls `fill(buffer, size)` (which returns the characters written, or a
// value >= size when the buffer was too small) with growing buffers.
template <class Fill>
std::wstring GrowingBuffer(Fill fill) {
  std::wstring buf(MAX_PATH + 1, L'\0');
  for (int attempt = 0; attempt < 8; ++attempt) {
    DWORD n = fill(&buf[0], static_cast<DWORD>(buf.size()));
    if (n == 0) return std::wstring();
    if (n < buf.size()) {
      buf.resize(n);
      return buf;
    }
    buf.assign(static_cast<size_t>(n) > buf.size() * 2 ? static_cast<size_t>(n) + 1 : buf.size() * 2, L'\0');
  }
  return std::wstring();
}

}  // namespace

uintptr_t RootKeyHandle(uint32_t root) {
  return static_cast<uintptr_t>(static_cast<intptr_t>(static_cast<int32_t>(root)));
}

std::unique_ptr<File> Win32FileSystem::OpenFile(const std::wstring& path, FileAccess access, uint32_t share,
                                                FileCreate create, long* error) {
  // The system would stop at the NUL and reach another file.
  if (path.find(L'\0') != std::wstring::npos) {
    if (error) *error = kErrInvalidName;
    return nullptr;
  }
  // kShareRead/Write/Delete carry the FILE_SHARE_* bit values.
  DWORD shareMode = share & (FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE);
  HANDLE h = ::CreateFileW(path.c_str(), DesiredAccess(access), shareMode, nullptr, CreationDisposition(create),
                           FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) {
    if (error) *error = static_cast<long>(::GetLastError());
    return nullptr;
  }
  // CREATE_ALWAYS and OPEN_ALWAYS leave ERROR_ALREADY_EXISTS behind on
  // success; the seam reports success as success.
  if (error) *error = kErrSuccess;
  return std::make_unique<Win32File>(h);
}

bool Win32FileSystem::CanOpenDevice(const std::wstring& path) {
  HANDLE h = ::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                           0, nullptr);
  if (h == INVALID_HANDLE_VALUE) return false;
  ::CloseHandle(h);
  return true;
}

bool Win32FileSystem::CreateDirectory(const std::wstring& path, long* error) {
  bool made = ::CreateDirectoryW(path.c_str(), nullptr) != 0;
  if (error) *error = made ? kErrSuccess : static_cast<long>(::GetLastError());
  return made;
}

bool Win32FileSystem::DeleteFile(const std::wstring& path) { return ::DeleteFileW(path.c_str()) != 0; }

bool Win32FileSystem::MoveFile(const std::wstring& from, const std::wstring& to, long* error) {
  bool moved = ::MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING) != 0;
  if (error) *error = moved ? kErrSuccess : static_cast<long>(::GetLastError());
  return moved;
}

bool Win32FileSystem::MoveFileToNewName(const std::wstring& from, const std::wstring& to, long* error) {
  // Without MOVEFILE_REPLACE_EXISTING the rename fails on any entry at `to`.
  bool moved = ::MoveFileExW(from.c_str(), to.c_str(), 0) != 0;
  long e = moved ? kErrSuccess : static_cast<long>(::GetLastError());
  if (e == ERROR_FILE_EXISTS) e = kErrAlreadyExists;
  if (error) *error = e;
  return moved;
}

bool Win32FileSystem::GetFileId(const std::wstring& path, FileId* id) {
  // No access asked for: the id is readable even where the contents are
  // not; backup semantics open folders too.
  HANDLE h = ::CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                           OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (h == INVALID_HANDLE_VALUE) return false;
  BY_HANDLE_FILE_INFORMATION info;
  bool ok = ::GetFileInformationByHandle(h, &info) != 0;
  ::CloseHandle(h);
  if (!ok) return false;
  id->volume = info.dwVolumeSerialNumber;
  id->index = (static_cast<uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
  return true;
}

namespace {

// Opens what `path` names without asking for access (backup semantics
// reach folders too); INVALID_HANDLE_VALUE when nothing is there.
HANDLE OpenForQuery(const std::wstring& path) {
  return ::CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                       FILE_FLAG_BACKUP_SEMANTICS, nullptr);
}

// GetFinalPathNameByHandleW came with Vista; older systems have no links
// to resolve in the first place.
using FinalPathFn = DWORD(WINAPI*)(HANDLE, LPWSTR, DWORD, DWORD);
FinalPathFn FinalPathEntry() {
  HMODULE kernel = ::GetModuleHandleW(L"Kernel32.dll");
  return kernel ? reinterpret_cast<FinalPathFn>(reinterpret_cast<void*>(::GetProcAddress(kernel, "GetFinalPathNameByHandleW")))
                : nullptr;
}

// The path a handle reaches with its links resolved, in the ordinary
// "C:\x" or "\\server\share\x" form; empty when the system cannot say.
std::wstring FinalPathOf(HANDLE h) {
  static const FinalPathFn finalPath = FinalPathEntry();
  if (!finalPath) return std::wstring();
  std::wstring buffer(MAX_PATH, L'\0');
  DWORD n = finalPath(h, &buffer[0], static_cast<DWORD>(buffer.size()), 0);
  if (n >= buffer.size()) {
    buffer.resize(n + 1);
    n = finalPath(h, &buffer[0], static_cast<DWORD>(buffer.size()), 0);
  }
  if (n == 0 || n >= buffer.size()) return std::wstring();
  buffer.resize(n);
  if (buffer.compare(0, 8, L"\\\\?\\UNC\\") == 0) return L"\\" + buffer.substr(7);
  if (buffer.compare(0, 4, L"\\\\?\\") == 0) return buffer.substr(4);
  return buffer;
}

}  // namespace

std::wstring Win32PathNames::SystemPath(const std::wstring& path) {
  // Windows takes ".." by text before any link is looked at.
  DWORD n = ::GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
  if (n == 0) return path;
  std::wstring full(n, L'\0');
  n = ::GetFullPathNameW(path.c_str(), n, &full[0], nullptr);
  if (n == 0 || n >= full.size()) return path;
  full.resize(n);
  // The links of the part that exists, resolved; the rest as written.
  std::wstring existing = full, rest;
  for (;;) {
    HANDLE h = OpenForQuery(existing);
    if (h != INVALID_HANDLE_VALUE) {
      std::wstring resolved = FinalPathOf(h);
      ::CloseHandle(h);
      if (resolved.empty()) return full;
      if (!rest.empty() && (resolved.back() == L'\\' || resolved.back() == L'/')) resolved.pop_back();
      return resolved + rest;
    }
    while (existing.size() > 3 && (existing.back() == L'\\' || existing.back() == L'/')) existing.pop_back();
    const size_t slash = existing.find_last_of(L"\\/");
    if (slash == std::wstring::npos || slash + 1 >= existing.size() || existing.size() <= 3) return full;
    rest = existing.substr(slash) + rest;
    existing.erase(slash + (slash == 2 && existing[1] == L':' ? 1 : 0));
  }
}

uint32_t Win32Process::CurrentProcessId() { return ::GetCurrentProcessId(); }

bool Win32Process::ProcessRunning(uint32_t id) {
  HANDLE h = ::OpenProcess(SYNCHRONIZE, FALSE, id);
  // No such process is an invalid parameter; any other refusal (access
  // denied) is a process that exists.
  if (!h) return ::GetLastError() != ERROR_INVALID_PARAMETER;
  const bool running = ::WaitForSingleObject(h, 0) == WAIT_TIMEOUT;
  ::CloseHandle(h);
  return running;
}

bool Win32FileSystem::FileExists(const std::wstring& path) {
  DWORD a = Attributes(path);
  return a != INVALID_FILE_ATTRIBUTES && !(a & FILE_ATTRIBUTE_DIRECTORY);
}

bool Win32FileSystem::DirectoryExists(const std::wstring& path) {
  DWORD a = Attributes(path);
  return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY);
}

EntryKind Win32FileSystem::KindOf(const std::wstring& path, Links links) {
  DWORD a = Attributes(path);
  // A name the system does not find is nothing, device or not; asking
  // again by handle would look for it once more (under Wine, by reading
  // the whole folder each time).
  if (a == INVALID_FILE_ATTRIBUTES) {
    const DWORD error = ::GetLastError();
    if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) return EntryKind::kNothing;
  }
  if (links == Links::kNotFollowed && a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_REPARSE_POINT))
    return EntryKind::kLink;
  if (a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY)) return EntryKind::kFolder;
  // Devices ("NUL", "\\.\COM1") and pipes have no attributes of their
  // own on every system: the handle tells.
  HANDLE h = OpenForQuery(path);
  if (h == INVALID_HANDLE_VALUE) return a != INVALID_FILE_ATTRIBUTES ? EntryKind::kFile : EntryKind::kNothing;
  const DWORD type = ::GetFileType(h);
  ::CloseHandle(h);
  switch (type) {
    case FILE_TYPE_DISK: return EntryKind::kFile;
    case FILE_TYPE_CHAR: return EntryKind::kDevice;
    case FILE_TYPE_PIPE: return EntryKind::kPipe;
    default: return EntryKind::kOther;
  }
}

namespace {

// The folders a chain holds open, released together.
struct HeldChain {
  std::vector<HANDLE> handles;
  ~HeldChain() {
    for (HANDLE h : handles) ::CloseHandle(h);
  }
};

// Opens the folder `path` itself: a link or junction of that name is opened
// as what it is, not followed (`follow` false). Without delete sharing, so
// nobody renames it away and puts something else under its name while it
// is held.
HANDLE OpenFolderHandle(const std::wstring& path, bool follow) {
  return ::CreateFileW(path.c_str(), FILE_LIST_DIRECTORY | FILE_READ_ATTRIBUTES | SYNCHRONIZE,
                       FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                       FILE_FLAG_BACKUP_SEMANTICS | (follow ? 0 : FILE_FLAG_OPEN_REPARSE_POINT), nullptr);
}

// Why the opened `handle` of `path` is no folder of its own; kErrSuccess
// when it is one. The handle decides first, since a name may change after
// it was opened. Wine opens what a Unix symbolic link points to even when
// asked not to follow it, and its handle then looks like the folder, but
// it reports the link through the name's own attributes; asked after the
// open, the name is checked as the handle holds it.
long FolderProblem(HANDLE handle, const std::wstring& path) {
  FILE_ATTRIBUTE_TAG_INFO tag = {};
  if (!::GetFileInformationByHandleEx(handle, FileAttributeTagInfo, &tag, sizeof tag))
    return static_cast<long>(::GetLastError());
  if (tag.FileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) return kErrReparsePoint;
  if (!(tag.FileAttributes & FILE_ATTRIBUTE_DIRECTORY)) return kErrDirectory;
  DWORD named = Attributes(path);
  if (named != INVALID_FILE_ATTRIBUTES && (named & FILE_ATTRIBUTE_REPARSE_POINT)) return kErrReparsePoint;
  return kErrSuccess;
}

}  // namespace

long Win32HeldFolders::OpenFolderChain(const std::wstring& base, const std::vector<std::wstring>& names, bool create,
                                       int* failed, FolderChain* chain) {
  *chain = 0;
  *failed = -1;
  auto held = std::make_unique<HeldChain>();
  HANDLE top = OpenFolderHandle(base, true);
  if (top == INVALID_HANDLE_VALUE) {
    DWORD e = ::GetLastError();
    return e == ERROR_FILE_NOT_FOUND ? kErrPathNotFound : static_cast<long>(e);
  }
  held->handles.push_back(top);
  FILE_ATTRIBUTE_TAG_INFO baseInfo = {};
  if (::GetFileInformationByHandleEx(top, FileAttributeTagInfo, &baseInfo, sizeof baseInfo) &&
      !(baseInfo.FileAttributes & FILE_ATTRIBUTE_DIRECTORY))
    return kErrDirectory;
  std::wstring path = base;
  for (size_t i = 0; i < names.size(); ++i) {
    *failed = static_cast<int>(i);
    if (names[i].empty() || names[i].find_first_of(L"\\/") != std::wstring::npos) return kErrInvalidName;
    if (!path.empty() && path.back() != L'\\' && path.back() != L'/') path += L'\\';
    path += names[i];
    HANDLE h = OpenFolderHandle(path, false);
    if (h == INVALID_HANDLE_VALUE && create) {
      DWORD e = ::GetLastError();
      if (e == ERROR_FILE_NOT_FOUND || e == ERROR_PATH_NOT_FOUND) {
        if (!::CreateDirectoryW(path.c_str(), nullptr) && ::GetLastError() != ERROR_ALREADY_EXISTS)
          return static_cast<long>(::GetLastError());
        h = OpenFolderHandle(path, false);
      } else {
        ::SetLastError(e);
      }
    }
    if (h == INVALID_HANDLE_VALUE) {
      DWORD e = ::GetLastError();
      // A dangling link: nothing to open, yet the name is taken.
      DWORD a = Attributes(path);
      if (a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_REPARSE_POINT)) return kErrReparsePoint;
      return e == ERROR_FILE_NOT_FOUND ? kErrPathNotFound : static_cast<long>(e);
    }
    held->handles.push_back(h);
    long problem = FolderProblem(h, path);
    if (problem != kErrSuccess) return problem;
  }
  *failed = -1;
  *chain = reinterpret_cast<FolderChain>(held.release());
  return kErrSuccess;
}

void Win32HeldFolders::ReleaseFolderChain(FolderChain chain) { delete reinterpret_cast<HeldChain*>(chain); }

bool Win32FileSystem::ListDirectory(const std::wstring& path, std::vector<DirEntry>* out) {
  out->clear();
  if (path.empty()) return false;
  std::wstring pattern = path;
  if (pattern.back() != L'\\' && pattern.back() != L'/') pattern += L'\\';
  pattern += L'*';
  WIN32_FIND_DATAW data;
  HANDLE find = ::FindFirstFileW(pattern.c_str(), &data);
  if (find == INVALID_HANDLE_VALUE) {
    // An empty drive root has not even "." to report.
    DWORD error = ::GetLastError();
    DWORD attributes = ::GetFileAttributesW(path.c_str());
    return error == ERROR_FILE_NOT_FOUND && attributes != INVALID_FILE_ATTRIBUTES &&
           (attributes & FILE_ATTRIBUTE_DIRECTORY);
  }
  do {
    std::wstring name = data.cFileName;
    if (name == L"." || name == L"..") continue;
    DirEntry entry;
    entry.name = name;
    entry.isLink = (data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
    if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
      entry.isDirectory = true;
    } else if (data.dwFileAttributes & FILE_ATTRIBUTE_DEVICE) {
      continue;
    } else {
      entry.size = (static_cast<uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
    }
    out->push_back(std::move(entry));
  } while (::FindNextFileW(find, &data));
  DWORD error = ::GetLastError();
  ::FindClose(find);
  if (error != ERROR_NO_MORE_FILES) {
    out->clear();
    return false;
  }
  return true;
}

std::wstring Win32Modules::ModulePath() {
  // GetModuleFileNameW returns the buffer size (truncated) when it is too
  // small, which GrowingBuffer takes as "grow".
  return GrowingBuffer([](wchar_t* buf, DWORD size) { return ::GetModuleFileNameW(nullptr, buf, size); });
}

std::wstring Win32PathNames::TempFolder() {
  // GetTempPathW returns the size needed, including the zero, when the buffer
  // is too small; the result already ends in a backslash.
  return GrowingBuffer([](wchar_t* buf, DWORD size) { return ::GetTempPathW(size, buf); });
}

std::wstring Win32PathNames::CurrentFolder() {
  // Like GetTempPathW: the size needed, zero included, when it does not fit.
  return GrowingBuffer([](wchar_t* buf, DWORD size) { return ::GetCurrentDirectoryW(size, buf); });
}

size_t Win32FileSystem::ReadProfileSection(const std::wstring& file, const std::wstring& section, wchar_t* buffer,
                                           size_t capacity) {
  if (!buffer || capacity == 0) return 0;
  // Wine writes before the buffer and returns (DWORD)-1 for one character;
  // one character can only ever hold the empty list anyway.
  if (capacity == 1) {
    buffer[0] = 0;
    return 0;
  }
  DWORD size = capacity > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<DWORD>(capacity);
  return ::GetPrivateProfileSectionW(section.c_str(), buffer, size, file.c_str());
}

// The view's KEY_WOW64_* flag. kShared32: the 64-bit build reads and writes
// the registry as the 32-bit program does, through the 32-bit view, so both
// builds find the same keys; the 32-bit build asks for nothing, which is
// that view already (and the only one Windows 2000 knows).
namespace {
REGSAM ViewFlag(RegView view) {
  if (view == RegView::k64Bit) return KEY_WOW64_64KEY;
#ifdef _WIN64
  return KEY_WOW64_32KEY;
#else
  // A 32-bit process sees the 32-bit view without asking (and Windows 2000
  // knows no flag for it).
  return 0;
#endif
}
}  // namespace

bool Win32Registry::SetRegistryView(RegView view) {
  view_ = view;
  return true;
}

// MAXIMUM_ALLOWED is the access RegOpenKeyW and RegCreateKeyW ask for.
long Win32Registry::RegOpenKey(uint32_t root, const std::wstring& path, RegKey* key) {
  HKEY h = nullptr;
  LONG r = ::RegOpenKeyExW(RootKey(root), path.c_str(), 0, MAXIMUM_ALLOWED | ViewFlag(view_), &h);
  *key = r == ERROR_SUCCESS ? reinterpret_cast<RegKey>(h) : 0;
  return r;
}

long Win32Registry::RegCreateKey(uint32_t root, const std::wstring& path, RegKey* key) {
  HKEY h = nullptr;
  LONG r = ::RegCreateKeyExW(RootKey(root), path.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                             MAXIMUM_ALLOWED | ViewFlag(view_), nullptr, &h, nullptr);
  *key = r == ERROR_SUCCESS ? reinterpret_cast<RegKey>(h) : 0;
  return r;
}

long Win32Registry::RegSetValue(RegKey key, const std::wstring& name, uint32_t type, const uint8_t* data,
                                uint32_t size) {
  return ::RegSetValueExW(ToHkey(key), name.c_str(), 0, type, data, size);
}

long Win32Registry::RegQueryValue(RegKey key, const std::wstring& name, uint32_t* type, std::vector<uint8_t>* data) {
  DWORD t = 0;
  if (!data) {
    LONG r = ::RegQueryValueExW(ToHkey(key), name.c_str(), nullptr, &t, nullptr, nullptr);
    if (r == ERROR_SUCCESS && type) *type = t;
    return r;
  }
  // The value may grow between the size query and the read; ask again then.
  for (int attempt = 0; attempt < 4; ++attempt) {
    DWORD size = 0;
    LONG r = ::RegQueryValueExW(ToHkey(key), name.c_str(), nullptr, &t, nullptr, &size);
    if (r != ERROR_SUCCESS) return r;
    data->assign(size, 0);
    r = ::RegQueryValueExW(ToHkey(key), name.c_str(), nullptr, &t, data->empty() ? nullptr : data->data(), &size);
    if (r == ERROR_MORE_DATA) continue;
    if (r != ERROR_SUCCESS) {
      data->clear();
      return r;
    }
    data->resize(size);
    if (type) *type = t;
    return ERROR_SUCCESS;
  }
  data->clear();
  return ERROR_MORE_DATA;
}

long Win32Registry::RegDeleteValue(RegKey key, const std::wstring& name) {
  return ::RegDeleteValueW(ToHkey(key), name.c_str());
}

long Win32Registry::RegCloseKey(RegKey key) { return ::RegCloseKey(ToHkey(key)); }

long Win32Registry::RegDeleteKey(uint32_t root, const std::wstring& path) {
  const REGSAM flag = ViewFlag(view_);
  if (flag == 0) return ::RegDeleteKeyW(RootKey(root), path.c_str());
  // RegDeleteKeyExW (XP x64 and later) only where a view is asked for: the
  // 32-bit build still starts on Windows 2000.
  using DeleteKeyEx = LONG(WINAPI*)(HKEY, LPCWSTR, REGSAM, DWORD);
  auto deleteKeyEx = reinterpret_cast<DeleteKeyEx>(
      reinterpret_cast<void*>(::GetProcAddress(::GetModuleHandleW(L"advapi32.dll"), "RegDeleteKeyExW")));
  if (!deleteKeyEx) return ::RegDeleteKeyW(RootKey(root), path.c_str());
  return deleteKeyEx(RootKey(root), path.c_str(), flag, 0);
}

long Win32Registry::RegQueryKeyCounts(RegKey key, uint32_t* subKeys, uint32_t* values) {
  DWORD keys = 0, named = 0;
  LONG r = ::RegQueryInfoKeyW(ToHkey(key), nullptr, nullptr, nullptr, &keys, nullptr, nullptr, &named, nullptr, nullptr,
                              nullptr, nullptr);
  if (r != ERROR_SUCCESS) return r;
  if (subKeys) *subKeys = keys;
  if (values) *values = named;
  return ERROR_SUCCESS;
}

namespace {

OsVersion VersionOf(const OSVERSIONINFOEXW& vi) {
  OsVersion out;
  out.major = vi.dwMajorVersion;
  out.minor = vi.dwMinorVersion;
  out.build = vi.dwBuildNumber;
  out.platformId = vi.dwPlatformId;
  out.servicePackMajor = vi.wServicePackMajor;
  out.servicePackMinor = vi.wServicePackMinor;
  out.productType = vi.wProductType;
  return out;
}

}  // namespace

bool Win32SystemFacts::GetVersionInfo(bool extended, OsVersion* out) {
  *out = OsVersion{};
  if (extended) {
    OSVERSIONINFOEXW vi = {};
    vi.dwOSVersionInfoSize = sizeof(vi);
    if (!::GetVersionExW(reinterpret_cast<OSVERSIONINFOW*>(&vi))) return false;
    *out = VersionOf(vi);
    return true;
  }
  OSVERSIONINFOW vi = {};
  vi.dwOSVersionInfoSize = sizeof(vi);
  if (!::GetVersionExW(&vi)) return false;
  out->major = vi.dwMajorVersion;
  out->minor = vi.dwMinorVersion;
  out->build = vi.dwBuildNumber;
  out->platformId = vi.dwPlatformId;
  return true;
}

// RtlGetVersion answers with the system's own version whatever the
// program's manifest says; ntdll is in every process.
bool Win32SystemFacts::RealVersion(OsVersion* out) {
  using RtlGetVersionFn = LONG(WINAPI*)(OSVERSIONINFOEXW*);
  HMODULE ntdll = ::GetModuleHandleW(L"ntdll.dll");
  const auto rtlGetVersion =
      ntdll ? reinterpret_cast<RtlGetVersionFn>(reinterpret_cast<void*>(::GetProcAddress(ntdll, "RtlGetVersion")))
            : nullptr;
  OSVERSIONINFOEXW vi = {};
  vi.dwOSVersionInfoSize = sizeof(vi);
  if (!rtlGetVersion || rtlGetVersion(&vi) != 0) return GetVersionInfo(true, out);
  *out = VersionOf(vi);
  return true;
}

uint16_t Win32SystemFacts::SystemDefaultLangId() { return ::GetSystemDefaultLangID(); }

std::wstring Win32KnownFolders::SpecialFolderPath(int csidl) {
  wchar_t buf[MAX_PATH] = {};
  if (!::SHGetSpecialFolderPathW(nullptr, buf, csidl, FALSE)) return std::wstring();
  buf[MAX_PATH - 1] = 0;
  return buf;
}

std::wstring Win32SystemFacts::AnsiToWide(std::string_view text) {
  if (text.empty() || text.size() > static_cast<size_t>(INT_MAX)) return std::wstring();
  int len = static_cast<int>(text.size());
  int n = ::MultiByteToWideChar(CP_ACP, 0, text.data(), len, nullptr, 0);
  if (n <= 0) return std::wstring();
  std::wstring out(static_cast<size_t>(n), L'\0');
  n = ::MultiByteToWideChar(CP_ACP, 0, text.data(), len, &out[0], n);
  out.resize(n > 0 ? static_cast<size_t>(n) : 0);
  return out;
}

int Win32UserMessages::MessageBox(const std::wstring& text, const std::wstring& caption, uint32_t flags) {
  return ::MessageBoxW(nullptr, text.c_str(), caption.c_str(), flags);
}

void Win32UserMessages::DebugOutput(const std::wstring& text) { ::OutputDebugStringW(text.c_str()); }

}  // namespace zor
