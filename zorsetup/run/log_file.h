// The uninstall log as a file in the install folder: read by the
// uninstaller, and by an upgrade or repair for what the installed version
// made. Beside it, the uninstaller's words: what its pages say in the
// installed language.
#pragma once

#include <string>

#include "zorsetup/journal/uninstall_log.h"
#include "zorsetup/journal/uninstaller_words.h"

namespace zor {

// The log's name in the install folder, beside the uninstaller.
constexpr wchar_t kUninstallLogName[] = L"Uninstall.log";
// The words' name there. Recorded in the log ahead of everything else, so
// the removal takes it last.
constexpr wchar_t kUninstallerWordsName[] = L"Uninstall.lng";

// False with what is wrong in `problem` (missing, unreadable, damaged).
// `bytes`, when given, receives what the log was read from: its digest is
// taken of the very bytes that were read, never of a second reading.
bool LoadUninstallLog(const std::wstring& path, UninstallLog* log, std::wstring* problem, std::string* bytes = nullptr);
bool LoadUninstallerWords(const std::wstring& path, UninstallerWords* words, std::wstring* problem);

}  // namespace zor
