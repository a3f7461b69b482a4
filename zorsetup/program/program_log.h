// The /LOG= file: every line the run reports, as UTF-8 text. It is opened
// before the switches are acted on, so a run that cannot start still leaves
// its reason there, and every line is handed to the system at once (no
// buffer in the process), so a run that is killed keeps its lines up to
// that moment. An existing log is
// appended to, never truncated: an install and a later uninstall logged to
// one file keep both.
#pragma once

#include <memory>
#include <string>

#include "platform/file_system.h"

namespace zor {

class ZorLogFile {
 public:
  // Opens (creates when missing) `path` through the current host. False,
  // with `problem` saying which file and why, when it cannot be written.
  bool Open(const std::wstring& path, std::wstring* problem);
  bool IsOpen() const { return file_ != nullptr; }
  // Writes `line` and a CR LF; a line that cannot be written is dropped
  // and counted (the run goes on: its outcome is the exit code).
  void Write(const std::wstring& line);
  int failedWrites() const { return failedWrites_; }

 private:
  std::unique_ptr<File> file_;
  int failedWrites_ = 0;
};

}  // namespace zor
