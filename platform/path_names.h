// How this system names paths: what a path reaches, how it is shown to a
// person, and the folders relative paths and temporaries go to.
#pragma once

#include <string>

namespace zor {

class PathNames {
 public:
  virtual ~PathNames() = default;

  // `path` as this system writes paths for a person: with "/" on POSIX,
  // where the backslashes the portable code joins names with would read as
  // part of a name.
  virtual std::wstring ShownPath(const std::wstring& path) { return path; }
  // The absolute path the system reaches by `path`: on POSIX symbolic
  // links and ".." resolved as the kernel resolves them (".." of a link is
  // the folder above its target), for the part that exists; on Windows the
  // full path name (".." taken by text, as Windows takes it) with the links
  // of the existing part resolved. Identity checks and the output's place
  // use it so they reach what writing will reach. The default is
  // AbsoluteOrAsGiven.
  virtual std::wstring SystemPath(const std::wstring& path);
  // GetCurrentDirectoryW: the folder relative paths are taken against, as
  // an absolute path; empty when unknown (the default).
  virtual std::wstring CurrentFolder();
  // Temporary folder, ending in a path separator.
  virtual std::wstring TempFolder() = 0;
};

// Folder part of a path including its last separator ("C:\a\b.exe" gives
// "C:\a\"); empty when the path has no separator.
std::wstring FolderOf(const std::wstring& path);

}  // namespace zor
