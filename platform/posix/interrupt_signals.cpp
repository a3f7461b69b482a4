// The POSIX half of RemovedOnInterrupt: names as the system takes them, and
// the signal handler.
#include <signal.h>
#include <unistd.h>

#include "common/wstr.h"
#include "platform/interrupt_slots.h"

namespace zor {
namespace interrupt {

std::string NativePathOf(const std::wstring& path) {
  std::wstring p = path;
  for (wchar_t& c : p)
    if (c == L'\\') c = L'/';
  return ToUtf8(p);
}

void RemoveNative(const char* path) { ::unlink(path); }

namespace {

void OnSignal(int signal) {
  RemoveNamedTemporaries();
  // SA_RESETHAND has put the default back: the process ends as the signal
  // says, so a shell or CI runner sees it was interrupted.
  ::raise(signal);
}

}  // namespace

void InstallInterruptHandlers() {
  struct sigaction action = {};
  action.sa_handler = OnSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESETHAND;
  for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
    // A signal ignored by whoever started us (nohup) stays ignored.
    struct sigaction previous;
    if (::sigaction(signal, nullptr, &previous) == 0 && previous.sa_handler == SIG_IGN) continue;
    ::sigaction(signal, &action, nullptr);
  }
  ::signal(SIGXFSZ, SIG_IGN);
}

}  // namespace interrupt
}  // namespace zor
