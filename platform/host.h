// The whole operating-system seam in one class: every concept of
// platform/system.h at once. Callers move to the concept they use
// (`Sys().files()`, ...); until they have, a Host installed with ScopedHost
// answers for every concept.
#pragma once

#include "platform/system.h"

namespace zor {

class Host : public FileSystem,
             public PathNames,
             public HeldFolders,
             public KnownFolders,
             public Registry,
             public SystemFacts,
             public Modules,
             public Process,
             public Shell,
             public UserMessages {
 public:
  ~Host() override = default;
};

// The host in effect for this process: the platform's own until a test (or a
// tool that maps folders) installs another.
Host& CurrentHost();
// Installs `host` (not owned) for every concept and returns the previous
// one; null restores the platform's own.
Host* SetCurrentHost(Host* host);

// Installs a host for the lifetime of the object.
class ScopedHost {
 public:
  explicit ScopedHost(Host* host) : previous_(SetCurrentHost(host)) {}
  ~ScopedHost() { SetCurrentHost(previous_); }
  ScopedHost(const ScopedHost&) = delete;
  ScopedHost& operator=(const ScopedHost&) = delete;

 private:
  Host* previous_;
};

// The platform's own implementation (Win32 or POSIX).
Host& PlatformHost();

}  // namespace zor
