// Defaults of the system facts: a 32-bit Windows without WOW64.
#include "platform/system_facts.h"

#include "common/windows_1252.h"
#include "platform/system_errors.h"

namespace zor {

bool SystemFacts::WideToAnsi(std::wstring_view text, size_t maxBytes, std::string* out) {
  if (text.size() + 1 > maxBytes) return false;
  std::string bytes;
  bytes.reserve(text.size());
  for (wchar_t c : text) {
    char b = '?';
    WideToWindows1252(c, &b);
    bytes.push_back(b);
  }
  *out = std::move(bytes);
  return true;
}

bool SystemFacts::RealVersion(OsVersion* out) { return GetVersionInfo(true, out); }

CpuArchitecture SystemFacts::NativeArchitecture() {
  return Is64BitWindows() ? CpuArchitecture::kX64 : CpuArchitecture::kX86;
}

bool SystemFacts::IsWow64() { return false; }
bool SystemFacts::Is64BitWindows() { return false; }

bool SystemFacts::DisableFsRedirection(uintptr_t* cookie) {
  if (cookie) *cookie = 0;
  return false;
}

bool SystemFacts::RevertFsRedirection(uintptr_t /*cookie*/) { return false; }

bool SystemFacts::Today(int*, int*, int*) { return false; }

// A system without texts of its own answers in Windows' words, so logs read
// the same whichever system wrote them (the package tool on Linux, tests).
std::wstring SystemFacts::ErrorText(long code) {
  switch (code) {
    case kErrSuccess: return L"The operation completed successfully.\r\n";
    case kErrFileNotFound: return L"The system cannot find the file specified.\r\n";
    case kErrPathNotFound: return L"The system cannot find the path specified.\r\n";
    case kErrAccessDenied: return L"Access is denied.\r\n";
    case kErrInvalidHandle: return L"The handle is invalid.\r\n";
    case kErrNotEnoughMemory: return L"Not enough memory resources are available to process this command.\r\n";
    case kErrInvalidData: return L"The data is invalid.\r\n";
    case kErrSharingViolation:
      return L"The process cannot access the file because it is being used by another process.\r\n";
    case kErrWriteProtect: return L"The media is write protected.\r\n";
    case kErrHandleDiskFull: return L"The disk is full.\r\n";
    case 80: return L"The file exists.\r\n";
    case kErrDiskFull: return L"There is not enough space on the disk.\r\n";
    case kErrFilenameTooLong: return L"The filename or extension is too long.\r\n";
    case kErrFileTooLarge: return L"The file size exceeds the limit allowed and cannot be saved.\r\n";
    case kErrAlreadyExists: return L"Cannot create a file when that file already exists.\r\n";
    case kErrIoDevice: return L"The request could not be performed because of an I/O device error.\r\n";
    default: return std::wstring();
  }
}

}  // namespace zor
