#include "zorsetup/journal/file_digest.h"

#include <memory>

#include "common/sha256.h"
#include "platform/system.h"

namespace zor {

std::optional<std::string> FileDigest(const std::wstring& path) {
  std::unique_ptr<File> file =
      Sys().files().OpenFile(path, FileAccess::kRead, kShareRead, FileCreate::kOpenExisting, nullptr);
  if (!file) return std::nullopt;
  Sha256 hash;
  char buffer[65536];
  int64_t n = 0;
  while ((n = file->Read(buffer, sizeof buffer)) > 0) hash.Update(buffer, static_cast<size_t>(n));
  if (n < 0) return std::nullopt;
  return HexDigest(hash.Finish());
}

}  // namespace zor
