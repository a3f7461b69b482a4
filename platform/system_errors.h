// The Win32 error numbers the system's concepts report, on every system, so
// callers test one set of numbers whichever backend answered.
#pragma once

namespace zor {

enum SystemErrorCode : long {
  kErrSuccess = 0,
  kErrInvalidFunction = 1,
  kErrFileNotFound = 2,
  kErrPathNotFound = 3,
  kErrAccessDenied = 5,
  kErrInvalidHandle = 6,
  kErrNotEnoughMemory = 8,
  kErrInvalidData = 13,
  kErrSharingViolation = 32,
  kErrLockViolation = 33,
  kErrWriteProtect = 19,
  kErrHandleDiskFull = 39,
  kErrDiskFull = 112,
  kErrInvalidName = 123,
  kErrModNotFound = 126,  // a library that could not be loaded
  kErrAlreadyExists = 183,
  kErrFilenameTooLong = 206,
  kErrFileTooLarge = 223,
  kErrDirNotEmpty = 145,
  kErrDirectory = 267,    // not a folder of its own (a file, a link or junction)
  kErrKeyDeleted = 1018,  // an open registry key someone else has removed
  kErrIoDevice = 1117,
  // A symbolic link, junction or other reparse point met where a folder of
  // its own was to be, and not followed.
  kErrReparsePoint = 4395,
};

}  // namespace zor
