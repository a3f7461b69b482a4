// A process-wide function that a program or a test may replace while other
// threads call it: the log window's sink and the shell's file operation are
// delivered by the platform unless someone installs their own.
#pragma once

#include <mutex>
#include <utility>

namespace zor {

template <typename Function>
class Swappable {
 public:
  // Installs `next` (empty: back to the platform) and returns the previous.
  Function Swap(Function next) {
    std::lock_guard<std::mutex> lock(m_mutex);
    std::swap(m_current, next);
    return next;
  }
  // A copy, so the call runs outside the lock and may itself swap.
  Function Get() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_current;
  }

 private:
  mutable std::mutex m_mutex;
  Function m_current;
};

}  // namespace zor
