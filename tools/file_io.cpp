#include "tools/file_io.h"

#include "platform/system.h"

namespace zor {

std::string HostErrorText(long error) {
  switch (error) {
    case kErrFileNotFound: return "no such file";
    case kErrPathNotFound: return "no such folder";
    case kErrAccessDenied: return "permission denied";
    case kErrSharingViolation: return "the file is in use by another program";
    case kErrAlreadyExists: return "the file already exists";
    case kErrWriteProtect: return "the disk is read-only";
    case kErrDiskFull:
    case kErrHandleDiskFull: return "disk full";
    case kErrFileTooLarge: return "disk full (the file size limit of this process is reached)";
    case kErrFilenameTooLong: return "the name is too long";
    case kErrInvalidName: return "the name is not valid here";
    case kErrIoDevice: return "the device reported an I/O error";
    default: return "system error " + std::to_string(error);
  }
}

std::string KindText(EntryKind kind) {
  switch (kind) {
    case EntryKind::kNothing: return "nothing";
    case EntryKind::kFile: return "a file";
    case EntryKind::kFolder: return "a folder";
    case EntryKind::kLink: return "a symbolic link";
    case EntryKind::kDevice: return "a device";
    case EntryKind::kPipe: return "a pipe (FIFO)";
    case EntryKind::kSocket: return "a socket";
    case EntryKind::kOther: break;
  }
  return "no regular file";
}

std::string NotAFileProblem(const std::wstring& path) {
  const EntryKind kind = Sys().files().KindOf(path, Links::kFollowed);
  if (kind == EntryKind::kNothing || kind == EntryKind::kFile) return std::string();
  return "is " + KindText(kind) + ", not a file";
}

bool ReadWholeFile(const std::wstring& path, std::string* bytes, std::string* error) {
  long code = kErrSuccess;
  std::unique_ptr<File> file = Sys().files().OpenFile(path, FileAccess::kRead, kShareRead, FileCreate::kOpenExisting, &code);
  if (!file) {
    *error = HostErrorText(code);
    return false;
  }
  bytes->clear();
  char chunk[65536];
  for (;;) {
    int64_t n = file->Read(chunk, sizeof chunk);
    if (n < 0) {
      *error = file->LastError() == kErrSuccess ? "read error" : "read error: " + HostErrorText(file->LastError());
      return false;
    }
    if (n == 0) return true;
    bytes->append(chunk, static_cast<size_t>(n));
  }
}

bool WriteWholeFile(const std::wstring& path, const std::string& bytes, bool replace, std::string* error) {
  long code = kErrSuccess;
  std::unique_ptr<File> file = Sys().files().OpenFile(path, FileAccess::kWrite, kShareNone,
                                                      replace ? FileCreate::kCreateAlways : FileCreate::kCreateNew, &code);
  if (!file) {
    *error = HostErrorText(code);
    return false;
  }
  if ((!bytes.empty() && file->Write(bytes.data(), bytes.size()) != static_cast<int64_t>(bytes.size())) ||
      !file->Flush()) {
    // A cut-off file would pass for a whole one later.
    const long code = file->LastError();
    file.reset();
    Sys().files().DeleteFile(path);
    *error = "cannot write: " + HostErrorText(code);
    return false;
  }
  return true;
}

}  // namespace zor
