#include "zorsetup/program/program_log.h"

#include "common/wstr.h"
#include "engine/system_error.h"
#include "platform/system.h"

namespace zor {

namespace {

std::wstring Problem(const std::wstring& path, long error) {
  std::wstring reason = SystemErrorText(error);
  while (!reason.empty() && (reason.back() == L'\n' || reason.back() == L'\r' || reason.back() == L' '))
    reason.pop_back();
  return L"The log file " + path + L" cannot be written: " + reason;
}

}  // namespace

bool ZorLogFile::Writable(const std::wstring& path, std::wstring* problem) {
  long error = kErrSuccess;
  std::unique_ptr<File> file =
      Sys().files().OpenFile(path, FileAccess::kWrite, kShareRead | kShareWrite, FileCreate::kOpenExisting, &error);
  // Missing, it is made when the run has judged its place; the folder
  // is asked for by name (the system answers "path not found" for it).
  if (file || error == kErrFileNotFound) return true;
  if (problem) *problem = Problem(path, error);
  return false;
}

bool ZorLogFile::Open(const std::wstring& path, std::wstring* problem) {
  long error = kErrSuccess;
  // Others may read the log while the run writes it (a tail in a console).
  file_ = Sys().files().OpenFile(path, FileAccess::kWrite, kShareRead, FileCreate::kOpenAlways, &error);
  if (file_ && file_->Seek(0, SeekFrom::kEnd) < 0) {
    error = file_->LastError();
    file_.reset();
  }
  if (!file_) {
    if (problem) *problem = Problem(path, error);
    return false;
  }
  std::vector<std::wstring> held;
  held.swap(held_);
  for (const std::wstring& line : held) Write(line);
  return true;
}

void ZorLogFile::Refuse() {
  refused_ = true;
  held_.clear();
}

void ZorLogFile::Write(const std::wstring& line) {
  if (!file_) {
    if (!refused_) held_.push_back(line);
    return;
  }
  const std::string bytes = ToUtf8(line) + "\r\n";
  if (file_->Write(bytes.data(), bytes.size()) != static_cast<int64_t>(bytes.size())) ++failedWrites_;
}

}  // namespace zor
