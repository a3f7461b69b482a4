#include "zorsetup/run/log_file.h"

#include "common/wstr.h"
#include "engine/system_error.h"
#include "platform/system.h"

namespace zor {

namespace {

// No log is near this long; a file that is cannot be one of ours.
constexpr int64_t kMaxLogBytes = 256 << 20;

// The system's reason, which ends in a line break, inside a sentence.
std::wstring Reason(long error) {
  std::wstring text = SystemErrorText(error);
  while (!text.empty() && (text.back() == L'\n' || text.back() == L'\r' || text.back() == L' ')) text.pop_back();
  return text;
}

// The whole of the file at `path`, if it is no longer than `limit`.
bool ReadWhole(const std::wstring& path, int64_t limit, const wchar_t* what, std::string* text, std::wstring* problem) {
  long e = kErrSuccess;
  std::unique_ptr<File> file =
      Sys().files().OpenFile(path, FileAccess::kRead, kShareRead, FileCreate::kOpenExisting, &e);
  if (!file) return *problem = Reason(e == kErrSuccess ? kErrFileNotFound : e), false;
  if (file->Size() > limit) return *problem = L"it is far too long for " + std::wstring(what), false;
  char buffer[16384];
  int64_t n = 0;
  // Bounded while it is read too: the file may grow after its size was taken.
  while ((n = file->Read(buffer, sizeof buffer)) > 0 && static_cast<int64_t>(text->size()) <= limit)
    text->append(buffer, static_cast<size_t>(n));
  if (n < 0) return *problem = Reason(file->LastError() == kErrSuccess ? kErrIoDevice : file->LastError()), false;
  if (static_cast<int64_t>(text->size()) > limit)
    return *problem = L"it is far too long for " + std::wstring(what), false;
  return true;
}

}  // namespace

bool LoadUninstallLog(const std::wstring& path, UninstallLog* log, std::wstring* problem, std::string* bytes) {
  std::string text;
  if (!ReadWhole(path, kMaxLogBytes, L"an uninstall log", &text, problem)) return false;
  std::string why;
  if (!ReadUninstallLog(text, log, &why)) return *problem = FromUtf8(why), false;
  if (bytes) *bytes = std::move(text);
  return true;
}

bool LoadUninstallerWords(const std::wstring& path, UninstallerWords* words, std::wstring* problem) {
  std::string text;
  if (!ReadWhole(path, kMaxUninstallerWordsBytes, L"the uninstaller's words", &text, problem)) return false;
  std::string why;
  if (!ReadUninstallerWords(text, words, &why)) return *problem = FromUtf8(why), false;
  return true;
}

}  // namespace zor
