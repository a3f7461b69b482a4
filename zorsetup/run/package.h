// The package the engine carries behind its own program: opened once, its
// project loaded, and each file's stream expanded into whatever file the
// undo journal hands out, so the journal alone decides where bytes land.
#pragma once

#include <cstdint>
#include <string>

#include "engine/extract.h"
#include "engine/extract_outcome.h"
#include "engine/zip.h"
#include "platform/system.h"

class CZipFileIndexObject;

namespace zor {

// Why a file's content did not arrive whole.
struct ExpandFailure {
  StreamFault fault = StreamFault::kNone;  // kNone: writing failed (`error`)
  std::string detail;                      // zlib's words, when it had some
  long error = kErrSuccess;
};

class EnginePackage {
 public:
  // False with a sentence for the user in `problem` when the file cannot be
  // read, carries no package, or its project cannot be loaded.
  bool Open(const std::wstring& path, std::wstring* problem);
  CInstallProject& Project() { return *extract_.GetProject(); }

  // Expands `item`'s stream into `out`, calling `progress` with the bytes
  // of the package consumed so far. False with the reason in `failure`.
  using Progress = void (*)(int64_t packedDone, void* user);
  bool Expand(const CZipFileIndexObject& item, File& out, Progress progress, void* user, ExpandFailure* failure);

  // The bytes of the engine program in front of the package: the builder
  // writes the engine first and every stream after it, so the first stream
  // of the file table or the project marks where the payload begins.
  int64_t EngineLength();

 private:
  CMyExtract extract_;
  CMyZip zip_;
};

// What `failure` means for a person, naming the file.
std::wstring ExpandFailureText(const std::wstring& target, const ExpandFailure& failure);

// Writes the first `length` bytes of `enginePath` (the engine without its
// package) to `out`: the uninstaller. A certificate-table entry (the
// package was signed) is cleared in the copy and a checksum recomputed, so
// the uninstaller is a well-formed program. False with the system's error.
bool CopyEngine(const std::wstring& enginePath, int64_t length, File& out, long* error);

}  // namespace zor
