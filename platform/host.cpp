#include "platform/host.h"

namespace zor {
namespace {
Host* g_current = nullptr;
}

Host& CurrentHost() { return g_current ? *g_current : PlatformHost(); }

Host* SetCurrentHost(Host* host) {
  Host* previous = g_current;
  g_current = host;
  InstallConcept<FileSystem>(host);
  InstallConcept<PathNames>(host);
  InstallConcept<HeldFolders>(host);
  InstallConcept<KnownFolders>(host);
  InstallConcept<Registry>(host);
  InstallConcept<SystemFacts>(host);
  InstallConcept<Modules>(host);
  InstallConcept<Process>(host);
  InstallConcept<Shell>(host);
  InstallConcept<UserMessages>(host);
  return previous;
}

FileSystem& PlatformFileSystem() { return PlatformHost(); }
PathNames& PlatformPathNames() { return PlatformHost(); }
HeldFolders& PlatformHeldFolders() { return PlatformHost(); }
KnownFolders& PlatformKnownFolders() { return PlatformHost(); }
Registry& PlatformRegistry() { return PlatformHost(); }
SystemFacts& PlatformSystemFacts() { return PlatformHost(); }
Modules& PlatformModules() { return PlatformHost(); }
Process& PlatformProcess() { return PlatformHost(); }
Shell& PlatformShell() { return PlatformHost(); }
UserMessages& PlatformUserMessages() { return PlatformHost(); }

}  // namespace zor
