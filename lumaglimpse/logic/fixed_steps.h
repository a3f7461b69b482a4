// What the Lumaglimpse setup does to a machine, as data: its fixed steps
// read from the tables and functions its installation carries out (the
// folder, the groups it unpacks, the shared files, the settings file, the
// shortcuts, the registry values, the COM registration), so that a tool can
// say what a package built on this setup will do without running it
// (zorpack plan). Nothing here is written down a second time: change a step
// of the installation and the description follows.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/extract.h"
#include "lumaglimpse/logic/install_actions.h"

namespace zor {

struct FixedGroup {
  std::wstring name;
  std::vector<std::wstring> files;  // full paths below the install folder
};

// A file the setup puts outside the install folder. `shared`: counted in
// the system's shared-library counts and replaced only by a newer version.
struct FixedCopy {
  std::wstring from;
  std::wstring to;
  bool shared;
};

struct FixedKey {
  std::wstring key;  // "HKLM\..."
  std::vector<RegistryWrite> values;
};

struct FixedLink {
  std::wstring folder;  // the special folder's path; empty when the system has none
  LinkStep step;
};

struct FixedSteps {
  std::wstring folder;          // the default install folder, ending in a backslash
  std::optional<int> language;  // the language row a silent run takes; none: only "Common"
  std::wstring shortcutFolder;  // the start-menu folder made for the links
  std::vector<FixedGroup> groups;
  std::vector<FixedCopy> copies;
  std::vector<FixedLink> links;
  std::vector<FixedKey> keys;
  std::wstring comRegistration;  // the program and arguments started to register the COM library
  std::wstring uninstaller;
};

// The steps of a silent installation of the package open in `extract`
// (product version `version`) on the current host, for a system whose
// language is `systemLanguage`. Folders are the host's.
FixedSteps LumaglimpseFixedSteps(CMyExtract& extract, const std::wstring& version, uint16_t systemLanguage);

}  // namespace zor
