// Which of a build's source files hold the same bytes, so the builder packs
// one stream for all of them.
//
// Sources are first grouped by size (no file of another size can be the
// same, and most files have a size no other file has, so most are never
// read here); within a size, a file's SHA-256 names its candidates, and
// a file is taken as the same as the first one with its digest only once
// the two have been compared byte for byte. A digest alone is never trusted:
// two different files packed as one would install the wrong bytes without
// a word.
//
// Every file is read as a build reads it (SourceFile): one that cannot be
// opened or read, or that changes while it is read, is the same as no other
// and is packed on its own, where the build then reports it as usual.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "platform/system.h"

namespace zor {

struct SameContent {
  // For each source, in the order given: the index of the first source of
  // identical bytes, its own index when none comes before it.
  std::vector<size_t> first;
  // For each source, its size and last write time when it was first looked
  // at (size -1: it could not be opened). The builder holds the files of a
  // shared stream to them when it packs: a file changed since would be
  // installed with the bytes another file had.
  std::vector<FileStamp> stamps;
  std::vector<bool> stamped;  // the system told the stamp (else only the size counts)

  bool IsCopy(size_t i) const { return first[i] != i; }
};

SameContent FindSameContent(const std::vector<std::wstring>& paths);

// The stamp of the file at `path` now, to hold it to the one above: false
// with the system's error when it cannot be opened. Without a stamp from the
// system (`stamped` false) only the size is set.
bool CurrentStamp(const std::wstring& path, FileStamp* stamp, bool* stamped, long* error = nullptr);

}  // namespace zor
