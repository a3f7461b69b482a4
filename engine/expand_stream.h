// Expanding one whole zlib stream between open files, and the in-memory
// files that let a caller expand into (or out of) a block of memory.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/extract_outcome.h"
#include "engine/result_codes.h"
#include "engine/zip.h"
#include "platform/system.h"

namespace zor {

// Expands the stream at `offset` of `in` into `out`, reporting each chunk
// when a callback is given (`total` is the stream's packed size, for the
// percentage). True only when the stream reached its own end with its
// checksum intact, every byte was written, and no more than `limit` bytes
// came out (the check follows each chunk, so up to one buffer more may reach
// `out` before the stream is stopped). When it is false and `fault` is
// given, `*fault` says what was wrong with the stream (kNone when only
// writing failed: `out` then knows why) and `*detail` zlib's own words.
// `*consumed`, when given and `zip` is ours, receives the bytes of `in` the
// stream took up, so a whole stream can be held to the length its index
// records without expanding it a second time.
bool ExpandStream(CAbstractZip& zip, File& in, int64_t offset, int32_t total, int64_t limit, File& out,
                  ProgressCallback callback, void* userData, StreamFault* fault = nullptr,
                  std::string* detail = nullptr, int64_t* consumed = nullptr);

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
