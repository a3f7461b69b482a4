// The Linux backends: real files and folders for the package tool and tests.
// Windows-only services answer as a machine without them would (no registry,
// no special folders unless mapped, no message boxes).
#include <dirent.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>
#include <ctime>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "common/sha256.h"
#include "common/windows_1252.h"
#include "common/wstr.h"
#include "platform/interrupt_slots.h"
#include "platform/posix/posix_system.h"
#include "platform/profile_section.h"
#include "platform/system_errors.h"

namespace zor {
namespace {

long ErrnoToError(int e) {
  switch (e) {
    case ENOENT: return kErrFileNotFound;
    case ENOTDIR: return kErrPathNotFound;
    case EEXIST: return kErrAlreadyExists;
    case EACCES:
    case EPERM:
    case EISDIR:
      return kErrAccessDenied;
    case EROFS: return kErrWriteProtect;
    case ENOSPC:
    case EDQUOT: return kErrDiskFull;
    // A file size limit (ulimit -f) stops a file as a full disk would.
    case EFBIG: return kErrFileTooLarge;
    case ENAMETOOLONG: return kErrFilenameTooLong;
    case EIO: return kErrIoDevice;
    // A program running from the file (the tool writing over itself):
    // what Windows reports for a file another program holds.
    case ETXTBSY: return kErrSharingViolation;
    default: return kErrAccessDenied;
  }
}

class PosixFile : public File {
 public:
  explicit PosixFile(int fd) : fd_(fd) {}
  ~PosixFile() override { ::close(fd_); }
  int64_t Read(void* buffer, size_t size) override {
    for (;;) {
      ssize_t n = ::read(fd_, buffer, size);
      if (n >= 0) return n;
      if (errno != EINTR) return Failed();
    }
  }
  int64_t Write(const void* buffer, size_t size) override {
    const char* p = static_cast<const char*>(buffer);
    size_t left = size;
    while (left > 0) {
      ssize_t n = ::write(fd_, p, left);
      if (n < 0) {
        if (errno == EINTR) continue;
        return Failed();
      }
      p += n;
      left -= static_cast<size_t>(n);
    }
    return static_cast<int64_t>(size);
  }
  int64_t Seek(int64_t offset, SeekFrom from) override {
    int whence = from == SeekFrom::kBegin ? SEEK_SET : from == SeekFrom::kCurrent ? SEEK_CUR : SEEK_END;
    off_t r = ::lseek(fd_, static_cast<off_t>(offset), whence);
    return r < 0 ? -1 : static_cast<int64_t>(r);
  }
  int64_t Size() override {
    struct stat st;
    return ::fstat(fd_, &st) == 0 ? static_cast<int64_t>(st.st_size) : -1;
  }
  bool Flush() override { return true; }
  long LastError() const override { return error_; }
  bool Stamp(FileStamp* stamp) override {
    struct stat st;
    if (::fstat(fd_, &st) != 0) return false;
    stamp->size = static_cast<int64_t>(st.st_size);
    stamp->modified = static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    return true;
  }

 private:
  int64_t Failed() {
    error_ = ErrnoToError(errno);
    return -1;
  }
  int fd_;
  long error_ = kErrSuccess;
};

// Backslashes become slashes; the text is passed to the system as UTF-8.
std::string NativePath(const std::wstring& path) { return interrupt::NativePathOf(path); }

}  // namespace

std::unique_ptr<File> PosixFileSystem::OpenFile(const std::wstring& path, FileAccess access, uint32_t /*share*/,
                                                FileCreate create, long* error) {
  int flags = access == FileAccess::kRead ? O_RDONLY : access == FileAccess::kWrite ? O_WRONLY : O_RDWR;
  switch (create) {
    case FileCreate::kOpenExisting: break;
    case FileCreate::kCreateAlways: flags |= O_CREAT | O_TRUNC; break;
    case FileCreate::kOpenAlways: flags |= O_CREAT; break;
    case FileCreate::kCreateNew: flags |= O_CREAT | O_EXCL; break;
  }
  // The system would stop at the NUL and reach another file.
  if (path.find(L'\0') != std::wstring::npos) {
    if (error) *error = kErrInvalidName;
    return nullptr;
  }
  std::string native = NativePath(path);
  struct stat st;
  if (::stat(native.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
    if (error) *error = kErrAccessDenied;
    return nullptr;
  }
  // A pipe or a device read as a file would block or never end: reading
  // takes regular files only, checked on the opened file itself (opening a
  // pipe without O_NONBLOCK would already wait for a writer).
  const bool reading = access == FileAccess::kRead;
  int fd = ::open(native.c_str(), flags | O_CLOEXEC | (reading ? O_NONBLOCK : 0), 0644);
  if (fd < 0) {
    if (error) *error = ErrnoToError(errno);
    return nullptr;
  }
  if (reading) {
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
      ::close(fd);
      if (error) *error = kErrAccessDenied;
      return nullptr;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  }
  if (error) *error = kErrSuccess;
  return std::make_unique<PosixFile>(fd);
}

bool PosixFileSystem::CanOpenDevice(const std::wstring& path) {
  int fd = ::open(NativePath(path).c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  ::close(fd);
  return true;
}

bool PosixFileSystem::CreateDirectory(const std::wstring& path, long* error) {
  bool made = ::mkdir(NativePath(path).c_str(), 0755) == 0;
  if (error) {
    // A missing parent is a missing path, as the system reports for folders.
    int e = errno;
    *error = made ? kErrSuccess : e == ENOENT ? kErrPathNotFound : ErrnoToError(e);
  }
  return made;
}

bool PosixFileSystem::DeleteFile(const std::wstring& path) { return ::unlink(NativePath(path).c_str()) == 0; }

bool PosixFileSystem::RemoveFolder(const std::wstring& path) { return ::rmdir(NativePath(path).c_str()) == 0; }

std::optional<uint64_t> PosixFileSystem::FreeBytes(const std::wstring& path) {
  struct statvfs facts;
  if (::statvfs(NativePath(path).c_str(), &facts) != 0) return std::nullopt;
  // What an ordinary user may still write: the blocks kept for the
  // superuser do not count, as a quota does not on Windows.
  return static_cast<uint64_t>(facts.f_bavail) * facts.f_frsize;
}

bool PosixFileSystem::MoveFile(const std::wstring& from, const std::wstring& to, long* error) {
  bool moved = ::rename(NativePath(from).c_str(), NativePath(to).c_str()) == 0;
  if (error) *error = moved ? kErrSuccess : ErrnoToError(errno);
  return moved;
}

bool PosixFileSystem::MoveFileToNewName(const std::wstring& from, const std::wstring& to, long* error) {
  // A second name for the file fails on any entry at `to` (EEXIST), in one
  // step; the first name then goes. Files only, as the callers move.
  const std::string source = NativePath(from), target = NativePath(to);
  if (::link(source.c_str(), target.c_str()) != 0) {
    if (error) *error = ErrnoToError(errno);
    return false;
  }
  if (::unlink(source.c_str()) != 0) {
    const int e = errno;
    ::unlink(target.c_str());
    if (error) *error = ErrnoToError(e);
    return false;
  }
  if (error) *error = kErrSuccess;
  return true;
}

bool PosixFileSystem::GetFileId(const std::wstring& path, FileId* id) {
  struct stat st;
  if (::stat(NativePath(path).c_str(), &st) != 0) return false;
  id->volume = static_cast<uint64_t>(st.st_dev);
  id->index = static_cast<uint64_t>(st.st_ino);
  return true;
}

std::wstring PosixPathNames::SystemPath(const std::wstring& path) {
  std::string native = NativePath(path);
  if (native.empty() || native.find('\0') != std::string::npos) return path;
  if (native[0] != '/') {
    const std::string current = NativePath(CurrentFolder());
    if (current.empty()) return path;
    native = current + "/" + native;
  }
  // The kernel resolves each component in turn, a link's ".." above the
  // link's target: realpath does the same for the part that exists, and
  // what does not exist yet is taken as written below it.
  std::string rest;
  for (;;) {
    if (char* resolved = ::realpath(native.c_str(), nullptr)) {
      std::string found = resolved;
      std::free(resolved);
      if (!rest.empty() && found.back() == '/') found.pop_back();
      return FromUtf8(found + rest);
    }
    while (native.size() > 1 && native.back() == '/') native.pop_back();
    const size_t slash = native.find_last_of('/');
    if (slash == std::string::npos || native.size() <= 1) return path;
    rest = native.substr(slash) + rest;
    native.erase(slash == 0 ? 1 : slash);
  }
}

uint32_t PosixProcess::CurrentProcessId() { return static_cast<uint32_t>(::getpid()); }

bool PosixProcess::ProcessRunning(uint32_t id) {
  if (id == 0 || id > 0x7FFFFFFFu) return false;
  // Signal 0 only asks: EPERM is a process of another user, still running.
  return ::kill(static_cast<pid_t>(id), 0) == 0 || errno == EPERM;
}

long PosixProcess::HoldName(const std::wstring& name, NameHold* held) {
  *held = 0;
  // Names may hold any character; the digest makes one file name of each.
  const char* tmp = std::getenv("TMPDIR");
  std::string path = std::string(tmp && *tmp ? tmp : "/tmp") + "/zor-name-" + Sha256Hex(ToUtf8(name)).substr(0, 32);
  const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
  if (fd < 0) return ErrnoToError(errno);
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    const int e = errno;
    ::close(fd);
    return e == EWOULDBLOCK ? kErrAlreadyExists : ErrnoToError(e);
  }
  *held = static_cast<NameHold>(fd) + 1;  // 0 stays "no hold"
  return kErrSuccess;
}

// The file stays: removing it would let a second holder lock a new file of
// the same name while a third still holds the old one.
void PosixProcess::ReleaseName(NameHold held) {
  if (held) ::close(static_cast<int>(held - 1));
}

bool PosixFileSystem::FileExists(const std::wstring& path) {
  struct stat st;
  return ::stat(NativePath(path).c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool PosixFileSystem::DirectoryExists(const std::wstring& path) {
  struct stat st;
  return ::stat(NativePath(path).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool PosixFileSystem::ListDirectory(const std::wstring& path, std::vector<DirEntry>* out) {
  out->clear();
  std::string native = NativePath(path);
  DIR* dir = ::opendir(native.c_str());
  if (!dir) return false;
  if (!native.empty() && native.back() != '/') native += '/';
  errno = 0;
  while (const dirent* e = ::readdir(dir)) {
    std::string name = e->d_name;
    if (name == "." || name == "..") continue;
    // stat, not lstat: a link counts as what it points to, as a shortcut-free
    // Windows folder would show it.
    struct stat st;
    if (::stat((native + name).c_str(), &st) != 0) continue;
    DirEntry entry;
    entry.name = FromUtf8(name);
    struct stat own;
    entry.isLink = ::lstat((native + name).c_str(), &own) == 0 && S_ISLNK(own.st_mode);
    if (S_ISDIR(st.st_mode)) {
      entry.isDirectory = true;
    } else if (S_ISREG(st.st_mode)) {
      entry.size = static_cast<uint64_t>(st.st_size);
    } else {
      continue;
    }
    out->push_back(std::move(entry));
    errno = 0;
  }
  bool ok = errno == 0;
  ::closedir(dir);
  if (!ok) out->clear();
  return ok;
}

namespace {

EntryKind KindOfMode(mode_t mode) {
  if (S_ISLNK(mode)) return EntryKind::kLink;
  if (S_ISDIR(mode)) return EntryKind::kFolder;
  if (S_ISREG(mode)) return EntryKind::kFile;
  if (S_ISFIFO(mode)) return EntryKind::kPipe;
  if (S_ISSOCK(mode)) return EntryKind::kSocket;
  return EntryKind::kDevice;
}

// Why `name` in the folder `dir` could not be opened as a folder of its own.
long NotAFolder(int dir, const std::string& name, int openError) {
  struct stat st;
  if (::fstatat(dir, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0)
    return openError == ENOENT ? kErrPathNotFound : ErrnoToError(openError);
  EntryKind kind = KindOfMode(st.st_mode);
  if (kind == EntryKind::kLink) return kErrReparsePoint;
  if (kind != EntryKind::kFolder) return kErrDirectory;
  return ErrnoToError(openError);
}

}  // namespace

EntryKind PosixFileSystem::KindOf(const std::wstring& path, Links links) {
  struct stat st;
  const std::string native = NativePath(path);
  const int found = links == Links::kFollowed ? ::stat(native.c_str(), &st) : ::lstat(native.c_str(), &st);
  if (found != 0) return EntryKind::kNothing;
  return KindOfMode(st.st_mode);
}

long PosixHeldFolders::OpenFolderChain(const std::wstring& base, const std::vector<std::wstring>& names, bool create,
                                       int* failed, FolderChain* chain) {
  *chain = 0;
  *failed = -1;
  int dir = ::open(NativePath(base).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir < 0) return errno == ENOENT ? kErrPathNotFound : errno == ENOTDIR ? kErrDirectory : ErrnoToError(errno);
  for (size_t i = 0; i < names.size(); ++i) {
    *failed = static_cast<int>(i);
    // One component, never a path: a name holding a separator would reach
    // past the folder just checked.
    const std::string name = NativePath(names[i]);
    if (name.empty() || name.find('/') != std::string::npos || name == "." || name == "..") {
      ::close(dir);
      return kErrInvalidName;
    }
    const int flags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
    int next = ::openat(dir, name.c_str(), flags);
    if (next < 0 && errno == ENOENT && create) {
      if (::mkdirat(dir, name.c_str(), 0755) != 0 && errno != EEXIST) {
        long error = ErrnoToError(errno);
        ::close(dir);
        return error;
      }
      next = ::openat(dir, name.c_str(), flags);
    }
    if (next < 0) {
      long error = NotAFolder(dir, name, errno);
      ::close(dir);
      return error;
    }
    ::close(dir);
    dir = next;
  }
  ::close(dir);
  *failed = -1;
  return kErrSuccess;
}

std::wstring PosixPathNames::ShownPath(const std::wstring& path) {
  std::wstring shown = path;
  for (wchar_t& c : shown)
    if (c == L'\\') c = L'/';
  return shown;
}

std::wstring PosixModules::ModulePath() {
  char buf[4096];
  ssize_t n = ::readlink("/proc/self/exe", buf, sizeof(buf) - 1);
  if (n <= 0) return std::wstring();
  return FromUtf8(std::string(buf, static_cast<size_t>(n)));
}

Modules::EntryCall PosixModules::CallLibraryEntry(const std::wstring& path, const std::string& entry, int32_t* result,
                                                  long* error) {
  void* library = ::dlopen(ToUtf8(path).c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!library) {
    if (error) *error = kErrModNotFound;
    return EntryCall::kNotLoaded;
  }
  void* symbol = ::dlsym(library, entry.c_str());
  if (!symbol) {
    ::dlclose(library);
    return EntryCall::kNoEntry;
  }
  using EntryFunction = int32_t (*)();
  const int32_t answer = reinterpret_cast<EntryFunction>(symbol)();
  ::dlclose(library);
  if (result) *result = answer;
  if (error) *error = kErrSuccess;
  return EntryCall::kCalled;
}

std::wstring PosixPathNames::CurrentFolder() {
  std::string dir(4096, '\0');
  while (!::getcwd(&dir[0], dir.size())) {
    if (errno != ERANGE || dir.size() > (size_t{1} << 20)) return std::wstring();
    dir.resize(dir.size() * 2);
  }
  dir.resize(std::char_traits<char>::length(dir.c_str()));
  return FromUtf8(dir);
}

std::wstring PosixPathNames::TempFolder() {
  const char* t = std::getenv("TMPDIR");
  std::string dir = (t && *t) ? t : "/tmp";
  if (dir.back() != '/') dir += '/';
  return FromUtf8(dir);
}

size_t PosixFileSystem::ReadProfileSection(const std::wstring& file, const std::wstring& section, wchar_t* buffer,
                                           size_t capacity) {
  std::string bytes;
  if (auto f = OpenFile(file, FileAccess::kRead, kShareRead, FileCreate::kOpenExisting)) {
    char chunk[8192];
    int64_t n;
    while ((n = f->Read(chunk, sizeof chunk)) > 0) bytes.append(chunk, static_cast<size_t>(n));
  }
  return FormatProfileSection(bytes, section, buffer, capacity);
}

long PosixRegistry::RegOpenKey(uint32_t, const std::wstring&, RegKey* key) {
  *key = 0;
  return kErrFileNotFound;
}
long PosixRegistry::RegCreateKey(uint32_t, const std::wstring&, RegKey* key) {
  *key = 0;
  return kErrAccessDenied;
}
long PosixRegistry::RegSetValue(RegKey, const std::wstring&, uint32_t, const uint8_t*, uint32_t) {
  return kErrInvalidHandle;
}
long PosixRegistry::RegQueryValue(RegKey, const std::wstring&, uint32_t*, std::vector<uint8_t>*) {
  return kErrInvalidHandle;
}
long PosixRegistry::RegDeleteValue(RegKey, const std::wstring&) { return kErrInvalidHandle; }
long PosixRegistry::RegCloseKey(RegKey) { return kErrInvalidHandle; }

bool PosixSystemFacts::GetVersionInfo(bool, OsVersion*) { return false; }

// No Windows version here, but the processor is the one this program was
// built for.
CpuArchitecture PosixSystemFacts::NativeArchitecture() {
#if defined(__x86_64__)
  return CpuArchitecture::kX64;
#elif defined(__aarch64__)
  return CpuArchitecture::kArm64;
#elif defined(__i386__)
  return CpuArchitecture::kX86;
#else
  return CpuArchitecture::kUnknown;
#endif
}
uint16_t PosixSystemFacts::SystemDefaultLangId() { return 0x0409; }

bool PosixSystemFacts::Today(int* year, int* month, int* day) {
  time_t now = time(nullptr);
  struct tm local {};
  if (!localtime_r(&now, &local)) return false;
  *year = local.tm_year + 1900;
  *month = local.tm_mon + 1;
  *day = local.tm_mday;
  return true;
}

std::wstring PosixKnownFolders::SpecialFolderPath(int csidl) {
  auto it = folders_.find(csidl);
  return it == folders_.end() ? std::wstring() : it->second;
}

std::wstring PosixSystemFacts::AnsiToWide(std::string_view text) {
  // The code page of the default language's system (0x0409, above).
  return Windows1252ToWide(text);
}

int PosixUserMessages::MessageBox(const std::wstring& text, const std::wstring& caption, uint32_t flags) {
  std::fprintf(stderr, "%s: %s\n", ToUtf8(caption).c_str(), ToUtf8(text).c_str());
  return (flags & 0xF) == kMbYesNo ? kIdNo : (flags & 0xF) == kMbOkCancel ? kIdCancel : kIdOk;
}

void PosixUserMessages::DebugOutput(const std::wstring& text) {
  if (std::getenv("ZOR_DEBUG_OUTPUT")) std::fprintf(stderr, "%s\n", ToUtf8(text).c_str());
}

void PosixKnownFolders::MapSpecialFolder(int csidl, const std::wstring& path) { folders_[csidl] = path; }

}  // namespace zor
