#include "engine/log_window.h"

#include "engine/swappable.h"

namespace zor {
namespace {
Swappable<LogWindowSink>& Sink() {
  static Swappable<LogWindowSink> sink;
  return sink;
}
}  // namespace

LogWindowSink SetLogWindowSink(LogWindowSink sink) { return Sink().Swap(std::move(sink)); }

void SendLogText(WindowHandle window, const std::u16string& text) {
  LogWindowSink sink = Sink().Get();
  uint32_t bytes = static_cast<uint32_t>(text.size() * 2);
  if (sink)
    sink(window, kLogWindowMessage, text.c_str(), bytes);
  else
    PlatformSendLogText(window, kLogWindowMessage, text.c_str(), bytes);
}

}  // namespace zor
