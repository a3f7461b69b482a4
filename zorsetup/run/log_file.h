// The uninstall log as a file in the install folder: read by the
// uninstaller, and by an upgrade or repair for what the installed version
// made.
#pragma once

#include <string>

#include "zorsetup/journal/uninstall_log.h"

namespace zor {

// The log's name in the install folder, beside the uninstaller.
constexpr wchar_t kUninstallLogName[] = L"Uninstall.log";

// False with what is wrong in `problem` (missing, unreadable, damaged).
bool LoadUninstallLog(const std::wstring& path, UninstallLog* log, std::wstring* problem);

}  // namespace zor
