#include "lumaglimpse/logic/result_log.h"

#include "platform/system.h"

namespace zor {

const wchar_t kDefaultResultLog[] = L"C:\\Lumaglimpse.log";
const char kResultHeader[] = "[ResponseResult]";
const char kResultSilentSuccess[] = "ResultCode=0";
const char kResultDialogSuccess[] = "ResultCode = 0";
const char kResultPackageDamaged[] = "ResultCode = -1";

namespace {

// Another setup holds the log only for the few lines of its outcome; two
// silent runs started together must both leave theirs.
constexpr int kBusyTries = 100;
constexpr uint32_t kBusyWaitMs = 50;

bool AppendBytes(const std::wstring& path, const std::string& bytes, long* error) {
  long ignored = 0;
  if (!error) error = &ignored;
  *error = kErrSuccess;
  if (path.empty()) {
    *error = kErrInvalidName;
    return false;
  }
  FileSystem& files = Sys().files();
  Process& process = Sys().process();
  std::unique_ptr<File> file;
  for (int attempt = 0; attempt < kBusyTries; ++attempt) {
    file = files.OpenFile(path, FileAccess::kReadWrite, kShareNone, FileCreate::kOpenAlways, error);
    if (file || *error != kErrSharingViolation) break;
    process.Sleep(kBusyWaitMs);
  }
  if (!file) return false;
  bool written = file->Seek(0, SeekFrom::kEnd) >= 0 &&
                 file->Write(bytes.data(), bytes.size()) == static_cast<int64_t>(bytes.size());
  if (!written) *error = file->LastError() != kErrSuccess ? file->LastError() : kErrIoDevice;
  return written;
}

// Plain words for the comment line: the log is read by people who look
// into why an unattended run went wrong.
std::string ReasonText(long error) {
  switch (error) {
    case kErrInvalidName: return "it is not a valid file name";
    case kErrFileNotFound:
    case kErrPathNotFound: return "its folder does not exist";
    case kErrAccessDenied: return "access is denied";
    case kErrSharingViolation: return "another program holds it open";
    case kErrWriteProtect: return "the disk is write-protected";
    case kErrDiskFull:
    case kErrHandleDiskFull: return "the disk is full";
    case kErrFilenameTooLong: return "the path is too long";
    default: return "system error " + std::to_string(error);
  }
}

}  // namespace

bool WriteResultLine(const std::wstring& path, const std::string& text, long* error) {
  return AppendBytes(path, text + "\r\n", error);
}

void WriteResult(const std::wstring& path, const char* codeLine, const std::string& note) {
  std::string block;
  if (!note.empty()) block += "; " + note + "\r\n";
  block += std::string(kResultHeader) + "\r\n" + codeLine + "\r\n";
  long error = kErrSuccess;
  if (AppendBytes(path, block, &error) || path == kDefaultResultLog) return;
  std::string why = "; \"-f2\" named no log file";
  if (!path.empty()) {
    // The file's own text is ANSI; characters the code page lacks show as
    // the system's replacement.
    std::string ansi;
    Sys().facts().WideToAnsi(path, path.size() * 4 + 1, &ansi);
    why = "; the log \"" + ansi + "\" cannot be written: " + ReasonText(error);
  }
  AppendBytes(kDefaultResultLog, why + "\r\n" + block, nullptr);
}

}  // namespace zor
