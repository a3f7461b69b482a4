#include "zorsetup/program/program_log.h"

#include "common/wstr.h"
#include "engine/system_error.h"
#include "platform/system.h"

namespace zor {

bool ZorLogFile::Open(const std::wstring& path, std::wstring* problem) {
  long error = kErrSuccess;
  // Others may read the log while the run writes it (a tail in a console).
  file_ = Sys().files().OpenFile(path, FileAccess::kWrite, kShareRead, FileCreate::kOpenAlways, &error);
  if (file_ && file_->Seek(0, SeekFrom::kEnd) < 0) {
    error = file_->LastError();
    file_.reset();
  }
  if (file_) return true;
  std::wstring reason = SystemErrorText(error);
  while (!reason.empty() && (reason.back() == L'\n' || reason.back() == L'\r' || reason.back() == L' '))
    reason.pop_back();
  if (problem) *problem = L"The log file " + path + L" cannot be written: " + reason;
  return false;
}

void ZorLogFile::Write(const std::wstring& line) {
  if (!file_) return;
  const std::string bytes = ToUtf8(line) + "\r\n";
  if (file_->Write(bytes.data(), bytes.size()) != static_cast<int64_t>(bytes.size())) ++failedWrites_;
}

}  // namespace zor
