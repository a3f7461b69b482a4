#include "platform/host.h"

namespace zor {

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
