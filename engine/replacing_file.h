// A file that takes the place of its target only once it is whole.
//
// The bytes go to a temporary file beside the target ("~zp<hex>.tmp" in the
// target's folder, so the last step is a rename within one file system) and
// the target is replaced in one step (rename on POSIX, MoveFileEx with
// replace on Windows) when the writer commits. Until then, and whenever
// writing fails, the process is interrupted (platform/interrupt_cleanup.h)
// or the writer gives up, whatever was at the target's name stays there
// byte for byte, and the temporary is removed.
#pragma once

#include <memory>
#include <string>

#include "platform/host.h"
#include "platform/interrupt_cleanup.h"

namespace zor {

class ReplacingFile {
 public:
  explicit ReplacingFile(std::wstring target) : m_target(std::move(target)) {}
  // Discards what was not committed.
  ~ReplacingFile() { Discard(); }
  ReplacingFile(const ReplacingFile&) = delete;
  ReplacingFile& operator=(const ReplacingFile&) = delete;

  // Creates the temporary, open for reading and writing; false with the
  // system's error (the target's folder is missing, read-only ...).
  bool Open(long* error);
  // The temporary while open; null before Open and after Commit or Discard.
  File* Get() const { return m_file.get(); }
  const std::wstring& Target() const { return m_target; }

  // Flushes and closes the temporary and renames it to the target; false
  // with the system's error when either fails, the temporary then removed.
  bool Commit(long* error);
  // Closes and removes the temporary; the target is left as it was.
  void Discard();

 private:
  std::wstring m_target;
  std::wstring m_path;  // the temporary's
  std::unique_ptr<File> m_file;
  RemovedOnInterrupt m_interrupt;
};

}  // namespace zor
