// Reading a package's streams and trees for the commands that check or
// unpack one: what a stream decodes to without keeping its output, and how
// to name a node of a file group to a person.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/extract.h"
#include "engine/file_table.h"
#include "model/bitmap_table.h"
#include "model/file_list.h"
#include "model/install_project.h"
#include "model/obtree.h"
#include "platform/system.h"

namespace zorpack {

struct StreamCheck {
  bool ok = false;
  std::string problem;         // why the stream is bad, when not ok
  int64_t packedBytes = 0;     // bytes of the package the stream took up
  uint64_t expandedBytes = 0;  // bytes it expanded to
};

// Expands the zlib stream at `offset` of `package` into nothing, reading no
// byte at or beyond `limit`. It is good when it reaches its own end with a
// matching Adler-32 before `limit`, having expanded to no more than
// `maxExpanded` bytes (it is stopped there; `whatHolds` names what cannot
// be longer). Memory stays the same whatever the size of the stream.
StreamCheck CheckStream(zor::File& package, int64_t offset, int64_t limit, int64_t maxExpanded = zor::kMaxFileBytes,
                        const char* whatHolds = "any file of a package");

// The names from the tree's root down to `node`, joined with backslashes
// (nodes without a name are passed over), as a person finds it in a listing.
std::wstring TreePath(const CNode* node);

// The node's item when it is a file: no folder, no system folder.
const CZipFileIndexObject* FileItemOf(const CNode* node);

// How many files the groups hold and their packed bytes, as the index
// records them: the totals of a progress line.
struct PackedTotals {
  uint64_t files = 0;
  uint64_t packedBytes = 0;
};
PackedTotals CountPacked(const std::vector<const CExtractFileList*>& groups);

// One picture of a bitmap table: the pages of a setup show it, and the
// builder packs it after the file groups' files. Numbers count from 1.
struct PictureEntry {
  const CBitmapTable* table;
  int tableNumber;
  const CIDBitmap* bitmap;
  int entryNumber;
  // Another entry has this one's table name and picture id, so the label
  // alone would not tell them apart.
  bool repeated = false;
};
// Every picture the builder packs or packed, in its order: the entries
// that name a source or record a stream. An entry without either never had
// a picture to pack; the setup shows its built-in one.
std::vector<PictureEntry> PackedPictures(const CInstallProject& project);
// Whether the entry records a stream. One that names a source without
// (a package made elsewhere, or whose picture was not on the building
// machine) is valid: the setup shows its built-in picture, as for no entry.
bool IsPacked(const PictureEntry& picture);
// How a person finds it: `bitmap table "English Bitmap": picture 8001`,
// with its place added when the entry is repeated.
std::string PictureLabel(const PictureEntry& picture);

// Every node of the tree below and including `node`, in pre-order, without
// recursion so a deep tree cannot exhaust the stack.
std::vector<const CNode*> PreOrder(const CNode* node);

// One entry of a folder that Windows would take for an earlier one: their
// names differ at most in letter case or in dots and spaces at the end.
struct NameClash {
  const CNode* node;   // the later entry, in pre-order
  const CNode* first;  // the entry it clashes with
};
// Every clash in the tree below `root`. Entries are the named folders and
// files of a folder; nodes without a record and folders without a name are
// passed over, as the path walk passes them, so what lies below them counts
// as entries of the folder above; a system folder is no entry of its
// parent but a folder of its own.
std::vector<NameClash> NameClashes(const CNode* root);
// What is wrong with the later entry of `clash`, worded to follow its path.
std::string ClashProblem(const NameClash& clash);

// A file group whose name an earlier group of the project already has: the
// setup and the extractor find a group by its name, so only the first is
// ever reached.
struct RepeatedGroup {
  const CExtractFileList* group;
  int number;       // 1-based place in the project's list
  int firstNumber;  // the earlier group's
};
std::vector<RepeatedGroup> RepeatedGroupNames(const CInstallProject& project);
// What is wrong with it, worded to follow the group's name.
std::string RepeatedGroupProblem(const RepeatedGroup& repeat);

// Why a folder or file node cannot be created under its name, as a sentence
// part after its path ("its name ends in a dot ..."); empty when it can.
// System folders and folders without a name are not created at all.
std::string NodeNameProblem(const CZipFileIndexObject& item);

// Why a stream did not expand whole (an outcome of kDamagedStream), as a
// sentence part after the file's path; `fileLimit` is the extractor's.
std::string StreamFaultProblem(const zor::ExtractOutcome& outcome, int64_t fileLimit);

// What an engine result from opening a package means, as the end of a
// sentence that starts with the package's name; `trailer` (what the trailer
// search found) tells a damaged file table from a file that is no package,
// and `path` with `error` (the system's, from opening it) why it could not
// be opened: a folder, a device or a pipe, or the system's reason.
std::string OpenFailure(int32_t result, const zor::TrailerInfo& trailer = zor::TrailerInfo(),
                        const std::wstring& path = std::wstring(), long error = zor::kErrSuccess);

}  // namespace zorpack
