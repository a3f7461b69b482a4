// The system folders a project names by keyword ("[ProgramFilesFolder]",
// "[ProgramFile]" ...) or by folder id, resolved for the engine that
// installs: a 32-bit engine on 64-bit Windows installs into the 32-bit
// Program Files and system folders, where the system puts its files anyway.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace zor {

// The folder id of a keyword: every keyword of the predefined-folder table,
// and "[ProgramFile]", which default install folders use for Program
// Files. -1 for any other text.
int SystemFolderIdOf(std::wstring_view keyword);
// Every keyword SystemFolderIdOf knows, once each, in table order.
std::vector<std::wstring> SystemFolderKeywords();

// The folder's path on this machine for an engine of that bitness, without
// a trailing separator (a drive root keeps its own); empty when the system
// does not know it.
std::wstring ResolveSystemFolder(int folderId, bool engine64);

}  // namespace zor
