#include "platform/system.h"

namespace zor {
namespace {

// One slot per concept; null means the platform's own.
template <class Concept>
Concept*& Slot() {
  static Concept* slot = nullptr;
  return slot;
}

template <class Concept>
Concept& Current(Concept& platform) {
  Concept* installed = Slot<Concept>();
  return installed ? *installed : platform;
}

}  // namespace

template <class Concept>
Concept* InstallConcept(Concept* concept) {
  Concept* previous = Slot<Concept>();
  Slot<Concept>() = concept;
  return previous;
}

template FileSystem* InstallConcept(FileSystem*);
template PathNames* InstallConcept(PathNames*);
template HeldFolders* InstallConcept(HeldFolders*);
template KnownFolders* InstallConcept(KnownFolders*);
template Registry* InstallConcept(Registry*);
template SystemFacts* InstallConcept(SystemFacts*);
template Modules* InstallConcept(Modules*);
template Process* InstallConcept(Process*);
template Shell* InstallConcept(Shell*);
template UserMessages* InstallConcept(UserMessages*);
template FolderBrowser* InstallConcept(FolderBrowser*);

FileSystem& System::files() const { return Current(PlatformFileSystem()); }
PathNames& System::paths() const { return Current(PlatformPathNames()); }
HeldFolders& System::heldFolders() const { return Current(PlatformHeldFolders()); }
KnownFolders& System::knownFolders() const { return Current(PlatformKnownFolders()); }
Registry& System::registry() const { return Current(PlatformRegistry()); }
SystemFacts& System::facts() const { return Current(PlatformSystemFacts()); }
Modules& System::modules() const { return Current(PlatformModules()); }
Process& System::process() const { return Current(PlatformProcess()); }
Shell& System::shell() const { return Current(PlatformShell()); }
UserMessages& System::messages() const { return Current(PlatformUserMessages()); }
FolderBrowser& System::folderBrowser() const { return Current(PlatformFolderBrowser()); }

const System& Sys() {
  static const System system;
  return system;
}

}  // namespace zor
