// What zorpack build checks about its output before anything is written,
// and how it words what went wrong while writing.
//
// The engine's builder writes the package beside the output and renames it
// into place only when it is whole (engine/replacing_file.h), so a failed
// or interrupted build never harms an existing file. What the builder
// cannot see is that the output is one of its own inputs: writing there
// would pack the package into itself or replace the description, the
// engine or a source with it. That is refused here, comparing files by
// identity (device and inode, volume and file index), not by spelling.
#pragma once

#include <string>
#include <vector>

#include "engine/build.h"

class CInstallProject;

namespace zorpack {

// A file or folder a build reads, and what it is to the build, worded to
// follow "is" ("the engine executable", "the source of file group ...").
struct BuildInput {
  std::wstring path;
  std::string role;
  bool folder = false;  // a folder the build packs from: the output may not lie inside it
};

// Every input of building `project` from `description` with the build log
// `log` (empty: none); `sourceFolders` are the folders the description
// fills file groups from.
std::vector<BuildInput> BuildInputs(CInstallProject& project, const std::wstring& description,
                                    const std::wstring& log, const std::vector<std::wstring>& sourceFolders);

// One line per input that `path` (named so in messages, "--log x.log") is
// the same file as, with what writing it would do; folders are not looked
// at. Empty when it is none of them.
std::vector<std::string> SameFileProblems(const std::string& named, const std::wstring& path,
                                          const std::vector<BuildInput>& inputs, const std::string& consequence);

// Why the package may not be written at `output` (a full path; `spelled`
// is how the user wrote it), one line per input it would hit; empty when it
// may. Also refused: an output that is a folder, and one whose folder is
// missing unless `folderMayBeMade` (then only a file or a missing drive
// where a folder should be is refused).
std::vector<std::string> OutputProblems(const std::string& spelled, const std::wstring& output,
                                        const std::vector<BuildInput>& inputs, bool folderMayBeMade = false);

// The folders above `path` that do not exist, top down, as `mkdir -p`
// would make them; empty with `blocker` set when a file, or a drive the
// system does not have, stands where one of them should be.
std::vector<std::wstring> MissingFolders(const std::wstring& path, std::string* blocker);

// Makes `folders` in order (MissingFolders' result); false with `problem`
// naming the one that could not be made and why.
bool MakeFolders(const std::vector<std::wstring>& folders, std::string* problem);

// Why a file cannot be created or written at `path`, after the system
// said `error`, and what to do where something obvious helps: a missing
// folder or a file where a folder should be is named ("the folder /a/b
// does not exist; create it first"), otherwise the system's reason in words
// ("permission denied", "disk full" ...).
std::string WriteProblem(const std::wstring& path, long error);

// A failed build as one line after "zorpack: ": which file, the system's
// reason, what to do.
std::string BuildFailureText(const zor::BuildFault& fault, int32_t result);

}  // namespace zorpack
