// The installed product's uninstall log, believed only as far as what only
// administrators can change vouches for it. The log lies in the install
// folder, which users may be able to write (a folder outside Program
// Files, or one made before the engine set access lists); the product's
// entry in the list of installed programs lies in HKLM, which they cannot.
// So the installation keeps the SHA-256 digest of the log's bytes in the
// entry (ZorLogDigest, written after the log), and the uninstaller and an
// upgrade follow a log only when its bytes have that digest and every
// record lies inside the places the log names (log_places.h).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "zorsetup/journal/uninstall_log.h"

namespace zor {

// The digest the entry keeps (upgrade.h kLogDigestName) of a log's bytes:
// 64 lowercase hexadecimal digits.
std::wstring LogDigest(std::string_view logBytes);

enum class LogCheck {
  kUsable,
  kUnreadable,  // missing, unreadable or damaged: nothing says what it would do
  kRefused,     // readable, but not the log the installation wrote
};

struct CheckedLog {
  UninstallLog log;  // its records: only those the run may follow
  // The places its records were checked against, which a new log carries
  // on for the records it takes over.
  UninstallPlaces places;
  // What the run should say about the records it leaves out.
  std::vector<std::wstring> notes;
};

// Reads the log at `path` of the product registered at HKLM\`entryKey`
// (empty: the key the log's product line names) and installed in `folder`.
// Refused, with the reason in `problem`:
// - no entry, or an entry whose InstallLocation is not `folder`: nothing
//   vouches for the log, or it is another product's;
// - a digest in the entry that is not the digest of the log's bytes;
// - a record that is not in the engine's normal form (a "..", a device, a
//   stream, a relative path), which the engine never writes;
// - in a log the digest vouches for, a record outside the places it names.
// A log whose entry keeps no digest was written by an engine before the
// digest (an upgrade or a removal of such an installation must still
// work). It is followed only inside what the entry itself vouches for: the
// install folder, the entry's key, and shortcuts (".lnk" files, and their
// folders) in the Start menu's programs and the desktops. Its other
// records (a value elsewhere in the registry, a file outside the install
// folder) are left out, each with a note, rather than refused: their
// things stay on the machine, which loses nothing, while refusing would
// leave every such installation impossible to remove.
LogCheck LoadCheckedLog(const std::wstring& path, const std::wstring& entryKey, const std::wstring& folder,
                        CheckedLog* out, std::wstring* problem);

}  // namespace zor
