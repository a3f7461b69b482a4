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

// A build's own folder goes the same way once its files are gone.
bool RemoveNative(const char* path) { return ::unlink(path) == 0 || ::rmdir(path) == 0; }

namespace {

void OnSignal(int signal) {
  RemoveNamedTemporaries();
  // SA_RESETHAND has put the default back: the process ends as the signal
  // says, so a shell or CI runner sees it was interrupted.
  ::raise(signal);
}

const char* g_brokenPipeMessage = nullptr;
int g_brokenPipeExit = 1;

void OnBrokenPipe(int) {
  RemoveNamedTemporaries();
  if (g_brokenPipeMessage) {
    // write() alone is safe here; what is left unwritten is lost with the
    // process anyway.
    size_t length = 0;
    while (g_brokenPipeMessage[length]) ++length;
    ssize_t written = ::write(STDERR_FILENO, g_brokenPipeMessage, length);
    (void)written;
  }
  ::_exit(g_brokenPipeExit);
}

}  // namespace

void InstallInterruptHandlers(const char* brokenPipeMessage, int brokenPipeExit) {
  g_brokenPipeMessage = brokenPipeMessage;
  g_brokenPipeExit = brokenPipeExit;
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
  struct sigaction pipe = {};
  pipe.sa_handler = OnBrokenPipe;
  sigemptyset(&pipe.sa_mask);
  ::sigaction(SIGPIPE, &pipe, nullptr);
}

}  // namespace interrupt
}  // namespace zor
