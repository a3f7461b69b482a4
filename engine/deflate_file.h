// How a build turns one source file into one zlib stream, whether the
// builder does it on its own thread or a compression worker does it ahead
// of the builder: the one loop, the one way to open a source, the one check
// that the source did not change while it was read, and the one clamp of a
// length to the package's 32-bit fields.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/zip.h"
#include "platform/system.h"

namespace zor {

// Offsets, sizes and totals of a package are 32-bit signed fields: a
// negative length counts as 0, one past 2,147,483,647 as that.
int32_t PackageLength(int64_t bytes);

// A source file as every build reads it. The size and last write time are
// taken when it is opened; when its end is reached, the bytes read and the
// file's stamp must still match them. A file that another program shortened,
// lengthened or rewrote meanwhile would otherwise be packed half old, half
// new (or cut short) while the build reports success: instead the read that
// reaches the end fails and Changed() tells why.
class SourceFile : public File {
 public:
  // Sharing read, write and delete: a build must not lock out the programs
  // that write its sources (the check above catches what they do), and an
  // interrupt must be able to remove the project index's temporary while it
  // is read. `error` receives the system's error when nothing was opened.
  static std::unique_ptr<SourceFile> Open(const std::wstring& path, long* error);

  // The length when opened, for the progress total.
  int32_t Total() const { return PackageLength(opened_.size); }
  // Whether the end was reached on a file other than the one opened.
  bool Changed() const { return changed_; }
  // The size and last write time when it was opened; false when the system
  // told no stamp (the size alone is then set).
  bool OpenedStamp(FileStamp* stamp) const {
    *stamp = opened_;
    return stamped_;
  }

  int64_t Read(void* buffer, size_t size) override;
  int64_t Write(const void*, size_t) override { return -1; }
  int64_t Seek(int64_t, SeekFrom) override { return -1; }
  int64_t Size() override { return opened_.size; }
  bool Flush() override { return true; }
  long LastError() const override { return file_->LastError(); }

 private:
  explicit SourceFile(std::unique_ptr<File> file);

  std::unique_ptr<File> file_;
  FileStamp opened_;
  bool stamped_ = false;  // the system told the stamp (else only the length is compared)
  int64_t read_ = 0;
  bool changed_ = false;
};

// What became of one stream.
struct StreamOutcome {
  bool readFailed = false;       // the source failed part-way, or zlib could not finish
  long readError = kErrSuccess;  // the source's error, when it told one
  bool writeFailed = false;      // the output refused bytes
  int32_t length = 0;            // bytes of the zlib stream
};

// Compresses `source` into `output` as one zlib stream at the zip's level:
// a read of up to 40,960 bytes, one deflate call and a write of what it
// produced, `step` with the percentage of `total` consumed after each such
// chunk, then the finishing calls, each followed by its write. Every packed
// file goes through here, so a package's bytes and its progress reports
// never depend on how many threads built it.
StreamOutcome DeflateFile(CAbstractZip& zip, File& source, int32_t total, File& output,
                          const std::function<void(int32_t)>& step);

}  // namespace zor
