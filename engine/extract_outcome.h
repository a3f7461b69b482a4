// What became of each entry an extraction was asked to place, told to an
// observer as it happens.
//
// The extractor is the one that knows why a file did not arrive: it decided
// where the file goes, met the link or the device in the way, read the
// stream and heard the system's answer. Callers that report to a person or
// decide an installation's outcome read these outcomes rather than guess
// them again from the tree, the package or the files left on disk.
#pragma once

#include <cstdint>
#include <string>

#include "model/file_list.h"
#include "model/obtree.h"
#include "platform/system.h"

namespace zor {

enum class ExtractResult {
  kPlaced,         // nothing was there: the file is in place (a folder: it is there now)
  kReplaced,       // a file was there and has been replaced whole
  kRefusedName,    // a name Windows would refuse or alter, or one that could leave its folder
  kClash,          // an earlier entry of this run took the place (`earlier`)
  kDamagedStream,  // the stream is missing, damaged, cut short or too long (`fault`)
  kCannotWrite,    // the system refused (`error`)
  kLinkInTheWay,   // a folder on the way is a link, junction or reparse point (`link`)
  kNotAFile,       // a folder, device, FIFO or socket is where the file goes (`found`)
  kIsThePackage,   // the file at the place is the package being read
  kNoAnchor,       // below neither the destination nor a resolved system folder (`anchor`)
  kBelowFailed,    // below a folder that was not made (`earlier`, that folder's node)
};

// Why a stream did not expand to a whole file.
enum class StreamFault {
  kNone,
  kNoStream,    // the index records none (offset -1)
  kUnreadable,  // the package cannot be positioned or read there
  kDamaged,     // zlib refused its data (`detail` has zlib's words)
  kCutShort,    // the package ends inside it
  kTooLong,     // it expands past the file limit
};

struct ExtractOutcome {
  ExtractResult result = ExtractResult::kPlaced;
  const CExtractFileList* group = nullptr;  // null when a node was extracted outside any group
  const CNode* node = nullptr;
  const CZipFileIndexObject* item = nullptr;
  // Where the entry was to go; empty when it has no place.
  std::wstring target;
  // kPlaced and kReplaced files: the bytes written.
  uint64_t size = 0;
  // kPlaced and kReplaced files of a check-only run: the bytes of the
  // package their stream took up (-1 when the extractor cannot tell).
  int64_t packed = -1;
  // kCannotWrite: the system's error number.
  long error = kErrSuccess;
  // kLinkInTheWay: the path of the link that was not followed.
  std::wstring link;
  // kNotAFile: what is at the target.
  EntryKind found = EntryKind::kNothing;
  // kDamagedStream: why, and zlib's own words when it had some.
  StreamFault fault = StreamFault::kNone;
  std::string detail;
  // kClash and kReplaced: the entry of this run that wrote the place first
  // (null for kReplaced when the file was there before the run);
  // kBelowFailed: the folder that failed.
  const CExtractFileList* earlierGroup = nullptr;
  const CNode* earlier = nullptr;
  std::wstring earlierTarget;  // where that entry went
  // kNoAnchor: the nearest system folder above that resolved to no path,
  // or null when none lies above.
  const CNode* anchor = nullptr;

  bool IsFolder() const { return item && item->GetFolderFlag(); }
  // The entry is where it belongs.
  bool Arrived() const { return result == ExtractResult::kPlaced || result == ExtractResult::kReplaced; }
};

class CExtractObserver {
 public:
  virtual ~CExtractObserver() = default;
  // Called once for every folder and file node of the walked trees that is
  // not a system folder, in the order of the walk, after the extractor is
  // done with it.
  virtual void OnOutcome(const ExtractOutcome& outcome) = 0;
};

}  // namespace zor
