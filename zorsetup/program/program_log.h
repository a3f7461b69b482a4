// The /LOG= file: every line the run reports, as UTF-8 text. Its place is
// checked before the switches are acted on, so a run that cannot write it
// does nothing; but the file is opened, or made, only once the run has
// judged that it is none of the product's files (ZorRunUi::LogFileChecked),
// or as the program ends when the run stopped before it could judge. The
// lines until then are held in memory and written first, so a run that
// cannot start still leaves its reason there, and a log that names a file
// of the product never touches it. Every line after that is handed to the
// system at once (no buffer in the process), so a run that is killed keeps
// its lines up to that moment. An existing log is appended to, never
// truncated: an install and a later uninstall logged to one file keep both.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/file_system.h"

namespace zor {

class ZorLogFile {
 public:
  // Whether `path` can be written, found without writing or making it: an
  // existing file is opened for writing and closed again; a missing one
  // needs its folder. False, with `problem` saying which file and why.
  static bool Writable(const std::wstring& path, std::wstring* problem);
  // Opens (creates when missing) `path` through the current host and
  // writes the lines held so far. False, with `problem` saying which file
  // and why, when it cannot be written.
  bool Open(const std::wstring& path, std::wstring* problem);
  // The file is not to be written: the held lines are dropped, and so is
  // every later one.
  void Refuse();
  bool IsOpen() const { return file_ != nullptr; }
  bool Refused() const { return refused_; }
  // Writes `line` and a CR LF, or holds it until Open; a line that cannot
  // be written is dropped and counted (the run goes on: its outcome is the
  // exit code).
  void Write(const std::wstring& line);
  int failedWrites() const { return failedWrites_; }

 private:
  std::unique_ptr<File> file_;
  std::vector<std::wstring> held_;
  bool refused_ = false;
  int failedWrites_ = 0;
};

}  // namespace zor
