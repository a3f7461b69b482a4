// Expanding one whole zlib stream between open files, and the in-memory
// files that let a caller expand into (or out of) a block of memory.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include "engine/extract_outcome.h"
#include "engine/result_codes.h"
#include "engine/zip.h"
#include "platform/system.h"

namespace zor {

// A stream in a package: where it starts in `file` and the bytes it was
// packed into (the index's word for it; only the percentage relies on it).
struct PackedStream {
  File& file;
  int64_t offset;
  int32_t packedSize;
};

struct ExpandOptions {
  // No more than this many bytes may come out (the check follows each
  // chunk, so up to one buffer more may reach `out` before the stream is
  // stopped).
  int64_t maxBytes = INT64_MAX;
  // Called after each chunk with the share of the packed size taken so far,
  // in percent.
  std::function<void(int32_t percent)> progress;
};

struct [[nodiscard]] ExpandResult {
  // The stream reached its own end with its checksum intact, every byte was
  // written and no more than `maxBytes` came out.
  bool ok = false;
  // When not ok, what was wrong with the stream: kNone when only writing
  // failed (`out` then knows why).
  StreamFault fault = StreamFault::kNone;
  // When zlib refused the stream (kDamaged, kCutShort): its own words, if
  // it had some.
  std::string detail;
  // The bytes of the package the stream took up, when `zip` is ours and the
  // stream could be reached (-1 otherwise), so a whole stream can be held
  // to the length its index records without expanding it a second time.
  int64_t consumed = -1;
};

// Expands the stream `from` into `out`; the result says whether it came out
// whole and, if not, why.
ExpandResult ExpandStream(CAbstractZip& zip, const PackedStream& from, File& out, const ExpandOptions& options = {});

// Reads a block it does not own; cannot be written.
class MemoryReadFile : public File {
 public:
  MemoryReadFile(const void* data, size_t size) : data_(static_cast<const char*>(data)), size_(size) {}
  int64_t Read(void* buffer, size_t size) override;
  int64_t Write(const void*, size_t) override { return -1; }
  int64_t Seek(int64_t offset, SeekFrom from) override;
  int64_t Size() override { return static_cast<int64_t>(size_); }
  bool Flush() override { return true; }

 private:
  const char* data_;
  size_t size_;
  size_t pos_ = 0;
};

// Counts what is written to it and keeps nothing: a stream expanded into it
// is checked whole at no cost in memory or disk.
class CountingFile : public File {
 public:
  int64_t Read(void*, size_t) override { return -1; }
  int64_t Write(const void*, size_t size) override {
    size_ += static_cast<int64_t>(size);
    return static_cast<int64_t>(size);
  }
  int64_t Seek(int64_t, SeekFrom) override { return -1; }
  int64_t Size() override { return size_; }
  bool Flush() override { return true; }

 private:
  int64_t size_ = 0;
};

// Appends what is written to a string it owns; cannot be read. A write
// that would take it past `limit` bytes fails and marks it Overflowed(), so
// a stream that claims more than its reader may hold is refused before it
// fills the memory.
class MemoryWriteFile : public File {
 public:
  // Reserves `expected` bytes, so a stream of the size it should have is
  // appended without the block being moved.
  explicit MemoryWriteFile(size_t expected, size_t limit = static_cast<size_t>(-1)) : limit_(limit) {
    bytes_.reserve(std::min(expected, limit));
  }
  int64_t Read(void*, size_t) override { return -1; }
  int64_t Write(const void* buffer, size_t size) override;
  int64_t Seek(int64_t, SeekFrom) override { return -1; }
  int64_t Size() override { return static_cast<int64_t>(bytes_.size()); }
  bool Flush() override { return true; }
  const std::string& Bytes() const { return bytes_; }
  std::string& Bytes() { return bytes_; }
  bool Overflowed() const { return overflowed_; }

 private:
  std::string bytes_;
  size_t limit_;
  bool overflowed_ = false;
};

}  // namespace zor
