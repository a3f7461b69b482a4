#include "engine/same_content.h"

#include <cstring>
#include <map>
#include <memory>

#include "common/sha256.h"
#include "engine/deflate_file.h"

namespace zor {
namespace {

constexpr size_t kChunkBytes = size_t{1} << 16;

// Fills `buffer` from `file` as far as the file goes: the bytes read, or -1
// when a read failed (for a SourceFile also when the file changed).
int64_t Fill(File& file, std::vector<uint8_t>& buffer) {
  size_t got = 0;
  while (got < buffer.size()) {
    const int64_t n = file.Read(buffer.data() + got, buffer.size() - got);
    if (n < 0) return -1;
    if (n == 0) break;
    got += static_cast<size_t>(n);
  }
  return static_cast<int64_t>(got);
}

bool DigestOf(const std::wstring& path, Sha256::Digest* digest) {
  long error = kErrSuccess;
  std::unique_ptr<SourceFile> file = SourceFile::Open(path, &error);
  if (!file) return false;
  Sha256 hash;
  std::vector<uint8_t> buffer(kChunkBytes);
  for (;;) {
    const int64_t n = Fill(*file, buffer);
    if (n < 0) return false;
    hash.Update(buffer.data(), static_cast<size_t>(n));
    if (static_cast<size_t>(n) < buffer.size()) break;
  }
  *digest = hash.Finish();
  return true;
}

// Both files read to their ends, every byte equal.
bool SameBytes(const std::wstring& a, const std::wstring& b) {
  long error = kErrSuccess;
  std::unique_ptr<SourceFile> left = SourceFile::Open(a, &error);
  std::unique_ptr<SourceFile> right = left ? SourceFile::Open(b, &error) : nullptr;
  if (!right) return false;
  std::vector<uint8_t> x(kChunkBytes), y(kChunkBytes);
  for (;;) {
    const int64_t n = Fill(*left, x);
    const int64_t m = Fill(*right, y);
    if (n < 0 || m < 0 || n != m) return false;
    if (std::memcmp(x.data(), y.data(), static_cast<size_t>(n)) != 0) return false;
    if (static_cast<size_t>(n) < x.size()) return true;
  }
}

}  // namespace

bool CurrentStamp(const std::wstring& path, FileStamp* stamp, bool* stamped, long* error) {
  long ignored = kErrSuccess;
  std::unique_ptr<SourceFile> file = SourceFile::Open(path, error ? error : &ignored);
  if (!file) return false;
  *stamped = file->OpenedStamp(stamp);
  return true;
}

SameContent FindSameContent(const std::vector<std::wstring>& paths) {
  SameContent same;
  const size_t count = paths.size();
  same.first.resize(count);
  same.stamps.resize(count);
  same.stamped.resize(count, false);
  std::map<int64_t, std::vector<size_t>> bySize;
  for (size_t i = 0; i < count; ++i) {
    same.first[i] = i;
    bool stamped = false;
    if (CurrentStamp(paths[i], &same.stamps[i], &stamped) && same.stamps[i].size >= 0) {
      same.stamped[i] = stamped;
      bySize[same.stamps[i].size].push_back(i);
    }
  }
  for (const auto& [size, indices] : bySize) {
    if (indices.size() < 2) continue;
    // The first file of each digest, in the order given.
    std::map<Sha256::Digest, size_t> firstOf;
    for (size_t i : indices) {
      Sha256::Digest digest;
      if (!DigestOf(paths[i], &digest)) continue;
      auto [it, added] = firstOf.emplace(digest, i);
      if (!added && SameBytes(paths[it->second], paths[i])) same.first[i] = it->second;
    }
  }
  return same;
}

}  // namespace zor
