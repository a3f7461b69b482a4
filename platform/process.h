// This process and the others: ids, whether one still runs, the named event
// that tells a second copy of a program, waiting and ending.
#pragma once

#include <cstdint>
#include <string>

namespace zor {

class Process {
 public:
  virtual ~Process() = default;

  // Temporaries carry the id of the process writing them, so a later run
  // can tell the leftovers of a stopped one from those of one still going.
  virtual uint32_t CurrentProcessId();
  // False only when no process `id` exists; a process that cannot be
  // asked about counts as running, so its files are left alone. The
  // default says every process runs.
  virtual bool ProcessRunning(uint32_t id);
  // CreateEventW (auto-reset, not signalled, no security attributes) with a
  // name. kErrSuccess: the event is new and its handle stays open for the
  // life of the process. kErrAlreadyExists: another process holds it; the
  // handle has been closed again. Anything else: the call failed.
  virtual long CreateNamedEvent(const std::wstring& name);
  // Sleep: waits `milliseconds` (a file another process holds for a moment).
  // The default returns at once.
  virtual void Sleep(uint32_t milliseconds);
  // ExitProcess.
  [[noreturn]] virtual void ExitProcess(uint32_t code);
};

}  // namespace zor
