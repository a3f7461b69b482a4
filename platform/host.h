// Every concept of platform/system.h in one class: what each backend (Win32,
// POSIX, the in-memory test host) implements as a whole. Callers never name
// it; they reach the concept they need through Sys().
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

// The platform's own backend (Win32 or POSIX), which answers for each
// concept nobody has replaced.
Host& PlatformHost();

}  // namespace zor
