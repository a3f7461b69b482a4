#include "platform/interrupt_cleanup.h"

#include "platform/interrupt_slots.h"

namespace zor {
namespace interrupt {
namespace {

constexpr int kSlots = 256;
constexpr size_t kMaxPath = 4096;  // units, with the terminating zero

// A slot's life: free -> writing (its owner copies the name) -> ready ->
// free again, or -> removing when an interrupt takes it (for good: the
// process is ending).
enum State : int { kFree, kWriting, kReady, kRemoving };

struct Slot {
  std::atomic<int> state{kFree};
  NativeChar path[kMaxPath];
};
static_assert(std::atomic<int>::is_always_lock_free, "a signal handler may only touch lock-free atomics");

Slot g_slots[kSlots];

}  // namespace

void RemoveNamedTemporaries() {
  // A folder named here (a build's own) can only go once the files named
  // inside it are gone, whichever slots they took: what failed in the first
  // round is tried again in a second.
  bool again[kSlots] = {};
  for (int i = 0; i < kSlots; ++i) {
    int expected = kReady;
    if (g_slots[i].state.compare_exchange_strong(expected, kRemoving, std::memory_order_acquire))
      again[i] = !RemoveNative(g_slots[i].path);
  }
  for (int i = 0; i < kSlots; ++i)
    if (again[i]) RemoveNative(g_slots[i].path);
}

}  // namespace interrupt

void RemovedOnInterrupt::Set(const std::wstring& path) {
  using namespace interrupt;
  Clear();
  std::basic_string<NativeChar> native = NativePathOf(path);
  if (native.empty() || native.size() >= kMaxPath) return;
  for (int i = 0; i < kSlots; ++i) {
    int expected = kFree;
    if (!g_slots[i].state.compare_exchange_strong(expected, kWriting, std::memory_order_acquire)) continue;
    native.copy(g_slots[i].path, native.size());
    g_slots[i].path[native.size()] = 0;
    g_slots[i].state.store(kReady, std::memory_order_release);
    m_slot = i;
    return;
  }
}

void RemoveTemporariesOnInterrupt(const char* brokenPipeMessage, int brokenPipeExit) {
  // Once, even when threads ask at the same time.
  static const bool installed = (interrupt::InstallInterruptHandlers(brokenPipeMessage, brokenPipeExit), true);
  (void)installed;
}

void RemovedOnInterrupt::Clear() {
  using namespace interrupt;
  if (m_slot < 0) return;
  // Left alone when an interrupt is already removing it.
  int expected = kReady;
  g_slots[m_slot].state.compare_exchange_strong(expected, kFree, std::memory_order_release);
  m_slot = -1;
}

}  // namespace zor
