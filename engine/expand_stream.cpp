#include "engine/expand_stream.h"

#include <cstring>

namespace zor {

ExpandResult ExpandStream(CAbstractZip& zip, const PackedStream& from, File& out, const ExpandOptions& options) {
  ExpandResult result;
  if (from.offset < 0) {
    result.fault = StreamFault::kNoStream;
    return result;
  }
  if (from.file.Seek(from.offset, SeekFrom::kBegin) != from.offset) {
    result.fault = StreamFault::kUnreadable;
    return result;
  }
  StreamFault why = StreamFault::kNone;
  zip.Begin(0);
  zip.SetTotal(from.packedSize);
  int r = Z_OK;
  bool failed = false;
  bool ended = false;  // the package has no more bytes
  int64_t produced = 0;
  auto drain = [&] {
    int32_t written = zip.ExpandWrite(&out);
    if (written < 0) failed = true;
    else produced += written;
    if (produced > options.maxBytes) {
      failed = true;
      why = StreamFault::kTooLong;
    }
    return written;
  };
  for (;;) {
    int32_t n = zip.ExpandRead(&from.file);
    if (n < 0) {
      failed = true;
      why = StreamFault::kUnreadable;
    }
    if (n == 0) ended = true;
    if (n <= 0) break;
    r = zip.Expand(Z_NO_FLUSH);
    drain();
    if (failed || r != Z_OK) break;
    if (options.progress) options.progress(zip.GetPercent());
  }
  // With nothing more to read, zlib reports a buffer error on every call
  // that could not finish; it is only final once a call yields no output.
  while (!failed && r == Z_OK) {
    r = zip.Expand(Z_FINISH);
    int32_t written = drain();
    if (r == Z_BUF_ERROR && written > 0) r = Z_OK;
  }
  result.ok = !failed && r == Z_STREAM_END;
  auto* own = dynamic_cast<CMyZip*>(&zip);
  if (!result.ok && why == StreamFault::kNone && r != Z_OK && r != Z_STREAM_END) {
    // zlib's verdict, unless only the output refused its bytes.
    why = r == Z_BUF_ERROR && ended ? StreamFault::kCutShort : StreamFault::kDamaged;
    if (own && own->Message()) result.detail = own->Message();
  }
  if (own) result.consumed = own->ConsumedInput();
  zip.End(0);
  if (!result.ok) result.fault = why;
  return result;
}

int64_t MemoryReadFile::Read(void* buffer, size_t size) {
  size_t n = size < size_ - pos_ ? size : size_ - pos_;
  if (n) std::memcpy(buffer, data_ + pos_, n);
  pos_ += n;
  return static_cast<int64_t>(n);
}

int64_t MemoryReadFile::Seek(int64_t offset, SeekFrom from) {
  int64_t base = from == SeekFrom::kBegin ? 0 : from == SeekFrom::kCurrent ? static_cast<int64_t>(pos_)
                                                                          : static_cast<int64_t>(size_);
  int64_t to = base + offset;
  if (to < 0 || to > static_cast<int64_t>(size_)) return -1;
  pos_ = static_cast<size_t>(to);
  return to;
}

int64_t MemoryWriteFile::Write(const void* buffer, size_t size) {
  if (size > limit_ - bytes_.size()) {
    overflowed_ = true;
    return -1;
  }
  bytes_.append(static_cast<const char*>(buffer), size);
  return static_cast<int64_t>(size);
}

}  // namespace zor
