// Temporary files that go when the process is stopped from outside.
//
// A program that writes a file beside its target and renames it into place
// must not leave the half-written one behind when the user presses Ctrl-C,
// a CI job is cancelled or the terminal closes. Whoever makes a temporary
// file names it here for as long as it exists; a program that calls
// RemoveTemporariesOnInterrupt has every file still named removed when
// SIGINT, SIGTERM or SIGHUP arrives (a console control event on Windows)
// before the process ends as the signal would have ended it.
//
// Libraries only name their files; taking over the signals is the
// program's decision, so nothing changes for a process that never calls
// RemoveTemporariesOnInterrupt.
#pragma once

#include <string>

namespace zor {

// Names `path` as a temporary file (or a temporary folder, removed once the
// files named inside it are gone) for the lifetime of the object. Paths
// longer than 4,095 units, or more than 256 files at once, are not
// remembered (they stay behind on an interrupt, as without this).
class RemovedOnInterrupt {
 public:
  RemovedOnInterrupt() = default;
  explicit RemovedOnInterrupt(const std::wstring& path) { Set(path); }
  ~RemovedOnInterrupt() { Clear(); }
  RemovedOnInterrupt(const RemovedOnInterrupt&) = delete;
  RemovedOnInterrupt& operator=(const RemovedOnInterrupt&) = delete;

  // Names `path` instead of the file named before.
  void Set(const std::wstring& path);
  // The file is no longer temporary (renamed into place or deleted).
  void Clear();

 private:
  int m_slot = -1;
};

// Installs the handlers, once per process: on SIGINT, SIGTERM and SIGHUP
// (Ctrl-C, Ctrl-Break, closing the console or ending the session on
// Windows) every named file is removed first. SIGXFSZ is ignored, so a
// file size limit makes a write fail, to be reported like a full disk,
// rather than killing the process with its temporaries in place.
//
// SIGPIPE (a reader of our output went away: `zorpack build -v | head`)
// is an ordinary failure, not an interruption: every named file is
// removed, `brokenPipeMessage` (when given) is written to standard error
// and the process exits with `brokenPipeExit`. Windows has no such signal:
// the write fails there and the program sees it as any other.
void RemoveTemporariesOnInterrupt(const char* brokenPipeMessage = nullptr, int brokenPipeExit = 1);

}  // namespace zor
