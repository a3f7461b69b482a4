#include "tools/zorpack/progress.h"

#include <cmath>
#include <cstdio>

namespace zorpack {
namespace {

constexpr double kRedrawSeconds = 0.1;

}  // namespace

double ProgressDisplay::SteadySeconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

std::string FormatBytes(uint64_t bytes) {
  static const char* const kUnits[] = {"B", "KB", "MB", "GB", "TB"};
  double value = static_cast<double>(bytes);
  int unit = 0;
  while (value >= 1000 && unit < 4) {
    value /= 1000;
    ++unit;
  }
  char text[32];
  if (unit == 0) std::snprintf(text, sizeof text, "%llu B", static_cast<unsigned long long>(bytes));
  else if (value < 9.95) std::snprintf(text, sizeof text, "%.1f %s", value, kUnits[unit]);
  else std::snprintf(text, sizeof text, "%.0f %s", value, kUnits[unit]);
  return text;
}

std::string FormatDuration(double seconds) {
  long long s = seconds <= 0 ? 0 : static_cast<long long>(std::llround(seconds));
  char text[32];
  if (s < 60) std::snprintf(text, sizeof text, "%llds", s);
  else if (s < 3600) std::snprintf(text, sizeof text, "%lldm%02llds", s / 60, s % 60);
  else std::snprintf(text, sizeof text, "%lldh%02lldm", s / 3600, s / 60 % 60);
  return text;
}

ProgressDisplay::ProgressDisplay(std::ostream& err, bool enabled, std::string verb, Clock clock)
    : m_err(err), m_enabled(enabled), m_verb(std::move(verb)), m_clock(std::move(clock)),
      m_start(m_enabled ? m_clock() : 0) {}

void ProgressDisplay::SetTotal(uint64_t files, uint64_t bytes) {
  m_totalFiles = files;
  m_totalBytes = bytes;
}

void ProgressDisplay::FileAt(uint64_t bytes) {
  m_currentBytes = bytes;
  Update();
}

void ProgressDisplay::FileDone(uint64_t bytes) {
  ++m_doneFiles;
  m_doneBytes += bytes;
  m_currentBytes = 0;
  Update();
}

std::string ProgressDisplay::Text(double now) const {
  const uint64_t done = m_doneBytes + m_currentBytes;
  const double elapsed = now - m_start;
  std::string text = m_verb + " " + std::to_string(m_doneFiles) + "/" + std::to_string(m_totalFiles) + " files, " +
                     FormatBytes(done) + " of " + FormatBytes(m_totalBytes);
  if (m_totalBytes > 0) text += " (" + std::to_string(done * 100 / m_totalBytes) + "%)";
  // A rate from the first fraction of a second says little.
  if (elapsed >= 0.5 && done > 0) {
    const double rate = static_cast<double>(done) / elapsed;
    text += ", " + FormatBytes(static_cast<uint64_t>(rate)) + "/s";
    if (m_totalBytes > done) text += ", " + FormatDuration(static_cast<double>(m_totalBytes - done) / rate) + " left";
  }
  return text;
}

void ProgressDisplay::Update() {
  if (!m_enabled) return;
  const double now = m_clock();
  if (m_lastDraw >= 0 && now - m_lastDraw < kRedrawSeconds) return;
  m_lastDraw = now;
  std::string text = Text(now);
  const size_t width = text.size();
  // Blanks over what a longer line left; no escape sequences, which an older
  // Windows console would print as they are.
  if (width < m_drawnWidth) text.append(m_drawnWidth - width, ' ');
  m_err << '\r' << text << std::flush;
  m_drawnWidth = width;
}

void ProgressDisplay::Wipe() {
  if (!m_enabled || m_drawnWidth == 0) return;
  m_err << '\r' << std::string(m_drawnWidth, ' ') << '\r' << std::flush;
  // The next draw still waits its turn: with a line per file the screen
  // would otherwise be redrawn for every file.
  m_drawnWidth = 0;
}

void ProgressDisplay::Line(std::ostream& out, const std::string& text) {
  Wipe();
  out << text << "\n";
  if (m_enabled) out.flush();
}

void ProgressDisplay::Finish() { Wipe(); }

}  // namespace zorpack
