// This process and the others: ids, whether one still runs, the named event
// that tells a second copy of a program, waiting and ending; and ending the
// Windows session to restart it (RestartWindows below runs the steps).
#pragma once

#include <cstdint>
#include <string>

namespace zor {

// How Process::RunAndWait starts a program: in `workingFolder` (empty:
// this process's), and with its window hidden when `hidden`.
struct StartOptions {
  std::wstring workingFolder;
  bool hidden = false;
};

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
  // A name only one holder has at a time, machine-wide ("Global\..." on
  // Windows: every session's processes see it), for as long as the holder
  // keeps it; it is let go when the holder releases it or its process ends,
  // however it ends. kErrSuccess with `*held` set: the name was free and
  // is held now. kErrAlreadyExists: another holder has it (another process,
  // or this one through an earlier hold), and nothing is held. Anything
  // else: the call failed, and nothing is held.
  using NameHold = uintptr_t;
  virtual long HoldName(const std::wstring& name, NameHold* held);
  // Lets go of a name HoldName gave; 0 is no hold.
  virtual void ReleaseName(NameHold held);
  // Sleep: waits `milliseconds` (a file another process holds for a moment).
  // The default returns at once.
  virtual void Sleep(uint32_t milliseconds);
  // ExitProcess.
  [[noreturn]] virtual void ExitProcess(uint32_t code);
  // Starts `program` with `commandLine` (the whole line, the program's own
  // quoted name first, as CreateProcess takes it) and waits for it to end.
  // `program` is a full path and is started as it is: no search path is
  // looked through. True with its exit code; false with the system's error
  // when it could not be started. The default starts nothing
  // (kErrFileNotFound).
  virtual bool RunAndWait(const std::wstring& program, const std::wstring& commandLine, uint32_t* exitCode, long* error,
                          const StartOptions& options = {});

  // The steps of a restart, each the Win32 call of its name. The default
  // system has no token, so nothing restarts.
  // OpenProcessToken of this process for adjusting privileges and querying;
  // the token is held until CloseToken.
  virtual bool OpenToken();
  // LookupPrivilegeValue on the local system; false when unknown.
  virtual bool LookupPrivilege(const std::wstring& name);
  // AdjustTokenPrivileges with the looked-up privilege enabled (one
  // privilege); returns the last error after the call, which is non-zero
  // when the privilege was not granted even though the call succeeded.
  virtual long EnablePrivilege();
  virtual void CloseToken();
  // ExitWindowsEx.
  virtual bool ExitSystem(uint32_t flags, uint32_t reason);
};

// The ExitWindowsEx flags used.
enum ExitWindowsFlags : uint32_t { kEwxReboot = 0x2, kEwxForceIfHung = 0x10 };

extern const wchar_t kShutdownPrivilege[];  // "SeShutdownPrivilege"

enum class RestartResult { kNoToken, kNoPrivilege, kRefused, kRestarting };

// Enables the shutdown privilege of this process's token (every user's token
// has it, off until asked for), then asks the system to end the session
// with `flags` and `reason`. Without the privilege nothing is asked. The
// token is closed whatever happens once opened.
RestartResult RestartWindows(uint32_t flags, uint32_t reason);

}  // namespace zor
