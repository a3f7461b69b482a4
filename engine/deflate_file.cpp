#include "engine/deflate_file.h"

#include <limits>

namespace zor {

int32_t PackageLength(int64_t bytes) {
  if (bytes < 0) return 0;
  return bytes > std::numeric_limits<int32_t>::max() ? std::numeric_limits<int32_t>::max()
                                                     : static_cast<int32_t>(bytes);
}

std::unique_ptr<SourceFile> SourceFile::Open(const std::wstring& path, long* error) {
  std::unique_ptr<File> file = Sys().files().OpenFile(path, FileAccess::kRead, kShareRead | kShareWrite | kShareDelete,
                                                      FileCreate::kOpenExisting, error);
  if (!file) return nullptr;
  return std::unique_ptr<SourceFile>(new SourceFile(std::move(file)));
}

SourceFile::SourceFile(std::unique_ptr<File> file) : file_(std::move(file)) {
  stamped_ = file_->Stamp(&opened_);
  if (!stamped_) opened_.size = file_->Size();
}

int64_t SourceFile::Read(void* buffer, size_t size) {
  int64_t n = file_->Read(buffer, size);
  if (n > 0) read_ += n;
  if (n != 0) return n;
  // The end: it must be where it was, on a file written no later than when
  // it was opened.
  FileStamp now;
  if (stamped_) {
    changed_ = !file_->Stamp(&now) || now != opened_;
  }
  changed_ = changed_ || (opened_.size >= 0 && read_ != opened_.size);
  return changed_ ? -1 : 0;
}

StreamOutcome DeflateFile(CAbstractZip& zip, File& source, int32_t total, File& output,
                          const std::function<void(int32_t)>& step) {
  StreamOutcome o;
  zip.Begin(1);
  zip.SetTotal(total);
  for (;;) {
    int32_t n = zip.CompressRead(&source);
    if (n < 0) {
      o.readFailed = true;
      o.readError = source.LastError();
    }
    if (n <= 0) break;
    int r = zip.Compress(Z_NO_FLUSH);
    if (zip.CompressWrite(&output) < 0) o.writeFailed = true;
    if (o.writeFailed || r != Z_OK) break;
    if (step) step(zip.GetPercent());
  }
  int r = Z_OK;
  while (!o.readFailed && !o.writeFailed && r == Z_OK) {
    r = zip.Compress(Z_FINISH);
    if (zip.CompressWrite(&output) < 0) o.writeFailed = true;
  }
  // A stream zlib could not finish although every read and write went
  // through: it ran out of memory.
  if (!o.readFailed && !o.writeFailed && r != Z_STREAM_END) o.readFailed = true;
  zip.End(1);
  o.length = zip.GetOutputTotal();
  return o;
}

}  // namespace zor
