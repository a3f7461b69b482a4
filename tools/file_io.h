// Whole-file reading and writing through the current host, with messages
// fit for a release engineer.
#pragma once

#include <string>

#include "platform/system.h"

namespace zor {

// What a path reaches, worded to follow "is": "a folder", "a device",
// "a pipe (FIFO)" ...
std::string KindText(EntryKind kind);
// "is a device, not a file" (and so on) when `path` reaches something that
// is neither a regular file nor nothing; empty otherwise. Files the tools
// read or write are regular files: a pipe or device would block, never
// end, or be replaced.
std::string NotAFileProblem(const std::wstring& path);

// Why a host file operation failed, in words ("no such file" ...).
std::string HostErrorText(long error);

// False with `error` set to the reason (without the file's name).
bool ReadWholeFile(const std::wstring& path, std::string* bytes, std::string* error);
// Creates or, with `replace`, overwrites the file. Without `replace` an
// existing file is left alone and reported as "already exists".
bool WriteWholeFile(const std::wstring& path, const std::string& bytes, bool replace, std::string* error);

}  // namespace zor
