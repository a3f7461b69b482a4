// What an uninstall log's records may reach. The log lies in the install
// folder, where whoever can write that folder can edit it, and the engine
// that obeys it runs as an administrator: a record naming a system file, a
// "..\..\" path or another program's registry key would have it remove or
// write what the installation never touched. So every record must be in
// the engine's own normal form and lie inside the places the installation
// puts things in.
#pragma once

#include <string>

#include "zorsetup/journal/uninstall_log.h"

namespace zor {

// Why `path` is not a path the engine writes into a log, worded to follow
// "the path"; empty when it is one. It must be full ("C:\..." or
// "\\server\share\..."), below its root, with backslashes alone and no
// empty, "." or ".." component, no component Windows would alter or open
// as something else (an alternate stream's ":", a device name, trailing
// dots or spaces), and not of the "\\?\" or "\\.\" forms, which the system
// takes literally.
std::string RecordPathProblem(const std::wstring& path);

// The record as a person reads it in a message: its kind and what it names.
std::wstring RecordText(const UninstallRecord& r);

// Why `r` is outside `places`, worded to follow the record; empty when it
// is inside. Files and links must lie below a folder place; a value below
// (or at) a registry place. A folder or a key record may also be one above
// a place: the installation made the folders and keys that lead to its
// own, and those are removed only when nothing is left in them.
std::string OutsidePlaces(const UninstallRecord& r, const UninstallPlaces& places);

// Adds `folder` (a trailing separator dropped) and `key` to `places` unless
// they are there already (as Windows compares names).
void AddFolderPlace(UninstallPlaces* places, std::wstring folder);
void AddKeyPlace(UninstallPlaces* places, uint32_t root, const std::wstring& key);

}  // namespace zor
