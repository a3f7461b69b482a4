// Files the product puts where other products keep files of the same names:
// the runtime libraries in the Windows folder. Another product's copy may be
// there already, and may be needed after ours is gone, so
// - each use is counted in the system's shared-library reference counts,
//   which other installers keep as well: the uninstaller removes a file only
//   when no product counts it any more;
// - an existing file is replaced only by a newer version of it (by version
//   resource), so another product's newer or unversioned copy is never
//   overwritten. Keeping it needs no copy of the old one to restore: the
//   product works with the newer library, and nothing is lost at uninstall.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace zor {

extern const wchar_t kSharedDllsKey[];     // "SOFTWARE\Microsoft\Windows\CurrentVersion\SharedDLLs"
extern const wchar_t kSharedFilesValue[];  // the product key's list of the files it counted

// Puts the product's `from` at `to` as a shared file: counts the product's
// use of `to` once (a file found there without a count is counted for its
// owner too), and copies `from` over only where nothing is at `to` or the
// copy there is older by version resource. True when `to` holds the file
// decided on: ours, or the one kept on purpose; false when ours was to be
// copied and could not be (an older copy in use stays then).
bool DeploySharedFile(const std::wstring& from, const std::wstring& to);

// Gives up the product's count of `path` once, if it counted it: the count
// goes down by one (the value goes at zero) and the file leaves the
// product's list. The uses left to others; nullopt when the product did
// not count the file.
std::optional<uint32_t> ReleaseSharedFile(const std::wstring& path);

// The files the product's key lists as counted by it.
std::vector<std::wstring> CountedSharedFiles();

}  // namespace zor
