// The one way portable code reaches the operating system.
//
// The system is reached by concept: `Sys().files()`, `Sys().registry()`, ...
// Each answers with the platform's own backend (platform/win32/ on Windows,
// platform/posix/ for the tools and tests on Linux) unless a test or a tool
// has installed its own for that concept with a ScopedSystem, which leaves
// every other concept as it was. So a tool that only maps the known folders
// replaces KnownFolders and nothing else.
#pragma once

#include <functional>
#include <type_traits>
#include <vector>

#include "platform/file_system.h"
#include "platform/folder_browser.h"
#include "platform/held_folders.h"
#include "platform/known_folders.h"
#include "platform/modules.h"
#include "platform/path_names.h"
#include "platform/process.h"
#include "platform/registry.h"
#include "platform/shell.h"
#include "platform/system_facts.h"
#include "platform/user_messages.h"

namespace zor {

class System {
 public:
  FileSystem& files() const;
  PathNames& paths() const;
  HeldFolders& heldFolders() const;
  KnownFolders& knownFolders() const;
  Registry& registry() const;
  SystemFacts& facts() const;
  Modules& modules() const;
  Process& process() const;
  Shell& shell() const;
  UserMessages& messages() const;
  FolderBrowser& folderBrowser() const;
};

// The concepts in effect for this process.
const System& Sys();

// Installs `concept` (not owned) for its concept and returns the one it
// replaces (null: the platform's own); null restores the platform's own.
// Defined for each concept above.
template <class Concept>
Concept* InstallConcept(Concept* concept);

// Installs `impl` for every concept it implements, for the lifetime of the
// object, and leaves the others alone.
class ScopedSystem {
 public:
  template <class Impl>
  explicit ScopedSystem(Impl* impl) {
    Take<FileSystem>(impl);
    Take<PathNames>(impl);
    Take<HeldFolders>(impl);
    Take<KnownFolders>(impl);
    Take<Registry>(impl);
    Take<SystemFacts>(impl);
    Take<Modules>(impl);
    Take<Process>(impl);
    Take<Shell>(impl);
    Take<UserMessages>(impl);
    Take<FolderBrowser>(impl);
    static_assert(std::is_base_of_v<FileSystem, Impl> || std::is_base_of_v<PathNames, Impl> ||
                      std::is_base_of_v<HeldFolders, Impl> || std::is_base_of_v<KnownFolders, Impl> ||
                      std::is_base_of_v<Registry, Impl> || std::is_base_of_v<SystemFacts, Impl> ||
                      std::is_base_of_v<Modules, Impl> || std::is_base_of_v<Process, Impl> ||
                      std::is_base_of_v<Shell, Impl> || std::is_base_of_v<UserMessages, Impl> ||
                      std::is_base_of_v<FolderBrowser, Impl>,
                  "ScopedSystem installs implementations of the system's concepts");
  }
  ~ScopedSystem() {
    for (auto it = restore_.rbegin(); it != restore_.rend(); ++it) (*it)();
  }
  ScopedSystem(const ScopedSystem&) = delete;
  ScopedSystem& operator=(const ScopedSystem&) = delete;

 private:
  template <class Concept, class Impl>
  void Take(Impl* impl) {
    if constexpr (std::is_base_of_v<Concept, Impl>) {
      Concept* previous = InstallConcept<Concept>(impl);
      restore_.push_back([previous] { InstallConcept<Concept>(previous); });
    }
  }
  std::vector<std::function<void()>> restore_;
};

// The platform's own backend of each concept (Win32 or POSIX).
FileSystem& PlatformFileSystem();
PathNames& PlatformPathNames();
HeldFolders& PlatformHeldFolders();
KnownFolders& PlatformKnownFolders();
Registry& PlatformRegistry();
SystemFacts& PlatformSystemFacts();
Modules& PlatformModules();
Process& PlatformProcess();
Shell& PlatformShell();
UserMessages& PlatformUserMessages();
FolderBrowser& PlatformFolderBrowser();

}  // namespace zor
