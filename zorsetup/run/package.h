// The package the engine carries behind its own program: opened once, its
// project loaded, and each file's stream expanded into whatever file the
// undo journal hands out, so the journal alone decides where bytes land.
//
// Everything the run takes from the package (the project, every file's
// stream, the engine's own bytes that become the uninstaller) is read
// through the one handle Open made, never by the package's name again: a
// file renamed into that name while the setup runs, by another program
// that had only to wait for the moment, would otherwise be installed as
// the product's uninstaller or files. The handle lets others read but
// neither write nor rename or delete the package where the system holds
// them to that (Windows); where it does not (Wine, POSIX), the handle still
// reads the file it opened, whatever is later put under its name.
//
// The wizard reads pictures and texts on its own thread while its run
// expands files on another, both through one package: reads take turns.
#pragma once

#include <cstdint>
#include <functional>
#include <mutex>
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
  // Open succeeded: the package is held until this object goes.
  bool IsOpen() const { return extract_.GetPackage() != nullptr; }
  CInstallProject& Project() { return *extract_.GetProject(); }

  // Expands `item`'s stream into `out`, calling `progress` with the bytes
  // of the package consumed so far. False with the reason in `failure`.
  using Progress = std::function<void(int64_t packedDone)>;
  bool Expand(const CZipFileIndexObject& item, File& out, const Progress& progress, ExpandFailure* failure);

  // The bytes of the engine program in front of the package: the builder
  // writes the engine first and every stream after it, so the first stream
  // of the file table or the project marks where the payload begins.
  int64_t EngineLength();

  // Writes the engine without its package (the first EngineLength bytes)
  // to `out`: the uninstaller. A certificate-table entry (the package was
  // signed) is cleared in the copy and a checksum recomputed, so the
  // uninstaller is a well-formed program. False with the system's error.
  bool CopyEngine(File& out, long* error);

 private:
  CMyExtract extract_;
  CMyZip zip_;
  std::mutex reading_;  // the handle's position and the zip's state
};

// What `failure` means for a person, naming the file.
std::wstring ExpandFailureText(const std::wstring& target, const ExpandFailure& failure);

}  // namespace zor
