// The platform's own backend of each concept, as Sys() answers where nobody
// has installed another: one object of each, made on first use.
#ifdef _WIN32
#include "platform/win32/win32_system.h"
#else
#include "platform/posix/posix_system.h"
#endif

#include <tuple>
#include <type_traits>

namespace zor {
namespace {

template <class T>
struct Named {
  using type = T;
};

// The first of `Backends` that implements `Concept`; none is a compile error.
template <class Concept, class... Backends>
struct BackendOf;
template <class Concept, class First, class... Rest>
struct BackendOf<Concept, First, Rest...>
    : std::conditional_t<std::is_base_of_v<Concept, First>, Named<First>, BackendOf<Concept, Rest...>> {};

template <class Concept, class Tuple>
struct BackendIn;
template <class Concept, class... Backends>
struct BackendIn<Concept, std::tuple<Backends...>> : BackendOf<Concept, Backends...> {};

template <class Concept>
Concept& Made() {
  static typename BackendIn<Concept, PlatformBackends>::type backend;
  return backend;
}

}  // namespace

FileSystem& PlatformFileSystem() { return Made<FileSystem>(); }
PathNames& PlatformPathNames() { return Made<PathNames>(); }
HeldFolders& PlatformHeldFolders() { return Made<HeldFolders>(); }
KnownFolders& PlatformKnownFolders() { return Made<KnownFolders>(); }
Registry& PlatformRegistry() { return Made<Registry>(); }
SystemFacts& PlatformSystemFacts() { return Made<SystemFacts>(); }
Modules& PlatformModules() { return Made<Modules>(); }
Process& PlatformProcess() { return Made<Process>(); }
Shell& PlatformShell() { return Made<Shell>(); }
UserMessages& PlatformUserMessages() { return Made<UserMessages>(); }
FolderBrowser& PlatformFolderBrowser() { return Made<FolderBrowser>(); }

}  // namespace zor
