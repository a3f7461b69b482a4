// The progress line of the long commands (build, verify, extract) and how
// much they say: -q errors only, -v a line per file too.
//
// Drawn on standard error only when it is a terminal, in place with a
// carriage return, at most ten times a second, and wiped before any other
// line is printed and at the end, so what stays on the screen (and all that
// a log or a pipe gets) is the command's own output. No library in Debian
// draws such a line for C++ in a way that works the same on a Windows
// console, so it is this small class.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <ostream>
#include <string>

namespace zorpack {

enum class Verbosity { kQuiet, kNormal, kVerbose };

struct ConsoleOptions {
  Verbosity verbosity = Verbosity::kNormal;
  bool progress = false;  // draw the progress line (standard error is a terminal)
};

class ProgressDisplay {
 public:
  using Clock = std::function<double()>;  // seconds from any fixed start
  static double SteadySeconds();

  // Draws nothing when `enabled` is false; every call is then cheap.
  ProgressDisplay(std::ostream& err, bool enabled, std::string verb, Clock clock = SteadySeconds);
  ~ProgressDisplay() { Finish(); }
  ProgressDisplay(const ProgressDisplay&) = delete;
  ProgressDisplay& operator=(const ProgressDisplay&) = delete;

  void SetTotal(uint64_t files, uint64_t bytes);
  // The file at work has reached `bytes` of its own.
  void FileAt(uint64_t bytes);
  // The file at work is done, with `bytes` in all.
  void FileDone(uint64_t bytes);
  // Prints `text` and a line break on `out` with the progress line out of
  // its way; it comes back with the next update.
  void Line(std::ostream& out, const std::string& text);
  // Wipes the line for good.
  void Finish();

  // The line as it would be drawn now, for tests.
  std::string Text(double now) const;

 private:
  void Update();
  void Wipe();

  std::ostream& m_err;
  bool m_enabled;
  std::string m_verb;
  Clock m_clock;
  double m_start;
  double m_lastDraw = -1;
  size_t m_drawnWidth = 0;
  uint64_t m_totalFiles = 0, m_totalBytes = 0;
  uint64_t m_doneFiles = 0, m_doneBytes = 0, m_currentBytes = 0;
};

// "1.5 MB", "640 KB", "12 B": decimal units, one decimal below ten.
std::string FormatBytes(uint64_t bytes);
// "42s", "3m05s", "1h02m": a duration to the second.
std::string FormatDuration(double seconds);

}  // namespace zorpack
