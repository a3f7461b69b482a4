// Files and folders: opening with Windows sharing semantics, making,
// moving and removing, listing, and telling what a name is.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/system_errors.h"

namespace zor {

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

class FileSystem {
 public:
  virtual ~FileSystem() = default;

  virtual std::unique_ptr<File> OpenFile(const std::wstring& path, FileAccess access, uint32_t share,
                                         FileCreate create, long* error = nullptr) = 0;
  // Opens an existing object for reading, sharing read and write, and closes
  // it at once; used for raw devices such as \\.\PHYSICALDRIVE0.
  virtual bool CanOpenDevice(const std::wstring& path) = 0;
  // `error` receives the system's error number when the folder was not
  // made (kErrAlreadyExists for an existing one, kErrAccessDenied for a
  // drive root, kErrPathNotFound when the parent or drive is missing).
  virtual bool CreateDirectory(const std::wstring& path, long* error = nullptr) = 0;
  // CreateDirectoryW with the security descriptor described by `sddl`
  // (revision 1) in non-inheritable security attributes. An existing folder
  // is an error (kErrAlreadyExists) and keeps its own access list. The
  // default creates the folder with CreateDirectory and no access list.
  virtual bool CreateDirectoryWithSddl(const std::wstring& path, const std::wstring& sddl, long* error = nullptr);
  virtual bool DeleteFile(const std::wstring& path) = 0;
  // RemoveDirectoryW: removes an empty folder. The default removes nothing.
  virtual bool RemoveFolder(const std::wstring& path);
  // MoveFileExW with MOVEFILE_DELAY_UNTIL_REBOOT and no new name: the file
  // (or empty folder) is removed when Windows next starts. An uninstaller
  // meets files in use it cannot remove now and must not leave behind.
  // False when the system refused (it needs administrator rights); the
  // default schedules nothing.
  virtual bool DeleteAtRestart(const std::wstring& path);
  // The bytes this user may still write on the drive that holds the
  // existing folder `path` (GetDiskFreeSpaceExW's first number: quotas
  // count); nullopt when the system cannot tell, as the default does. A
  // setup's folder page shows it beside the space the product needs.
  virtual std::optional<uint64_t> FreeBytes(const std::wstring& path);
  // Replaces `to` if it exists, in one step: whoever opens `to` finds
  // either the old file or the new one. `error` receives the system's error
  // number when nothing was moved.
  virtual bool MoveFile(const std::wstring& from, const std::wstring& to, long* error = nullptr) = 0;
  // Moves `from` to `to` only when nothing is at `to` (kErrAlreadyExists
  // otherwise): the system itself refuses, in the same step, a name that
  // something took since the caller chose it, so no separate question is
  // asked first (under Wine each question for a missing name reads the
  // whole folder). The default asks KindOf first, which is not one step.
  virtual bool MoveFileToNewName(const std::wstring& from, const std::wstring& to, long* error = nullptr);
  // CopyFileW. With `failIfExists` false an existing target is replaced.
  // The default copies through OpenFile.
  virtual bool CopyFileTo(const std::wstring& from, const std::wstring& to, bool failIfExists,
                          long* error = nullptr);
  virtual bool FileExists(const std::wstring& path) = 0;  // a file, not a folder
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
  // it is. The default, for systems that cannot tell links or devices,
  // answers from FileExists and DirectoryExists.
  virtual EntryKind KindOf(const std::wstring& path, Links links = Links::kNotFollowed);
  // The lines of `section` of the initialization file `file` as the
  // system's profile-section reader returns them into a buffer of
  // `capacity` characters: each line ends with a zero and the list with an
  // extra zero. Returns the number of characters written, not counting the
  // final zero, like the system call.
  virtual size_t ReadProfileSection(const std::wstring& file, const std::wstring& section, wchar_t* buffer,
                                    size_t capacity) = 0;
};

}  // namespace zor
