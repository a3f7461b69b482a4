#include "zorsetup/run/file_ownership.h"

#include "platform/system.h"

namespace zor {

int64_t DigestingFile::Write(const void* buffer, size_t size) {
  int64_t written = inner_.Write(buffer, size);
  if (written > 0) hash_.Update(buffer, static_cast<size_t>(written));
  if (written != static_cast<int64_t>(size)) known_ = false;
  return written;
}

int64_t DigestingFile::Seek(int64_t offset, SeekFrom from) {
  // Asking where the file stands moves nothing.
  if (!(offset == 0 && from == SeekFrom::kCurrent)) known_ = false;
  return inner_.Seek(offset, from);
}

std::string DigestingFile::Digest() {
  if (!known_) return std::string();
  known_ = false;  // the hash is spent
  return HexDigest(hash_.Finish());
}

bool ChangedSincePlaced(const UninstallRecord& placed) {
  if (placed.digest.empty() || !Sys().files().FileExists(placed.path)) return false;
  std::optional<std::string> now = FileDigest(placed.path);
  return !now || *now != placed.digest;
}

std::wstring BesideName(const std::wstring& target) { return target + L".new"; }

}  // namespace zor
