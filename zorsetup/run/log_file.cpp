#include "zorsetup/run/log_file.h"

#include "common/wstr.h"
#include "engine/system_error.h"
#include "platform/system.h"

namespace zor {

namespace {

// No log is near this long; a file that is cannot be one of ours.
constexpr int64_t kMaxLogBytes = 256 << 20;

}  // namespace

bool LoadUninstallLog(const std::wstring& path, UninstallLog* log, std::wstring* problem) {
  long e = kErrSuccess;
  std::unique_ptr<File> file =
      Sys().files().OpenFile(path, FileAccess::kRead, kShareRead, FileCreate::kOpenExisting, &e);
  if (!file) return *problem = SystemErrorText(e == kErrSuccess ? kErrFileNotFound : e), false;
  if (file->Size() > kMaxLogBytes) return *problem = L"it is far too long for an uninstall log", false;
  std::string text;
  char buffer[16384];
  int64_t n = 0;
  while ((n = file->Read(buffer, sizeof buffer)) > 0) text.append(buffer, static_cast<size_t>(n));
  if (n < 0)
    return *problem = SystemErrorText(file->LastError() == kErrSuccess ? kErrIoDevice : file->LastError()), false;
  std::string why;
  if (!ReadUninstallLog(text, log, &why)) return *problem = FromUtf8(why), false;
  return true;
}

}  // namespace zor
