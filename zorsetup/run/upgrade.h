// What running a package means when its product is installed already:
// an upgrade (a newer version), a repair (the same) or a downgrade (an
// older one, refused unless asked for), and what the old version leaves
// behind that the new one must take away or carry on in its uninstall log.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/system.h"
#include "zorsetup/journal/uninstall_log.h"
#include "zorsetup/plan/plan.h"

namespace zor {

// The uninstall entry's values the engine adds to the plan's once the files
// are unpacked: their size in kilobytes, and the day of the run (empty on a
// system that cannot tell the date).
constexpr wchar_t kEstimatedSizeName[] = L"EstimatedSize";
constexpr wchar_t kInstallDateName[] = L"InstallDate";
// And the one it adds once the log is written: the log's digest, a string
// (log_trust.h).
constexpr wchar_t kLogDigestName[] = L"ZorLogDigest";

// Orders two versions: negative when `a` is older than `b`, 0 when they
// are the same, positive when newer. Versions are dotted parts compared
// one by one, missing parts counting as 0 ("1.0" equals "1.0.0", "1.10"
// is newer than "1.9"). A part is its leading number and the text after
// it: numbers decide first; with equal numbers a part without text is newer
// than one with ("2.0" after "2.0beta"), and texts are compared letter
// case aside ("2.0beta" before "2.0rc"). Blanks around parts are ignored.
int CompareVersions(const std::wstring& a, const std::wstring& b);

// The text of the value `name` of the open `key` (up to its first zero),
// if it is a string.
std::optional<std::wstring> TextValue(Registry& registry, Registry::RegKey key, const wchar_t* name);

struct InstalledProduct {
  std::wstring version;  // DisplayVersion
  std::wstring folder;   // InstallLocation, without a trailing separator
  std::wstring displayName;
  std::optional<std::wstring> productId;  // ZorProductId, when the entry keeps one
};

// What the entry HKLM-like `root`\`key` says of its product, whatever made
// it: nullopt when there is no such key or it holds none of DisplayName,
// InstallLocation and ZorProductId (an empty key says nothing of anyone).
std::optional<InstalledProduct> ReadUninstallEntry(uint32_t root, const std::wstring& key);

// The product registered under the plan's uninstall entry (keyed by
// company and product name), if any, with the folder it is installed in.
std::optional<InstalledProduct> FindInstalled(const InstallPlan& plan);

// The language the installed product speaks: the one its installation
// kept beside the uninstall log for its uninstaller. Nothing when that file
// is missing or cannot be read (an installation by an older engine), with
// the reason in `problem`.
std::optional<int> InstalledLanguage(const InstalledProduct& installed, std::wstring* problem);

enum class InstallKind { kFresh, kUpgrade, kRepair, kDowngrade };
InstallKind DecideKind(const std::optional<InstalledProduct>& installed, const std::wstring& newVersion);

// Records of the old version's log whose file, link or value the new plan
// no longer has: an upgrade takes them away (values the old version
// replaced or removed get their earlier data back). Libraries it
// registered and the new version does not come first, to be unregistered
// before any file goes; its uninstall programs are never leftovers.
std::vector<UninstallRecord> Leftovers(const std::vector<UninstallRecord>& old, const InstallPlan& plan);

// The new log's records from this run's `fresh` ones and the old log's:
// a file or value the old version made counts as made, not replaced, by
// this run too, a replaced file keeps the copy the old version kept of
// what was there before, and a replaced value keeps the data from before
// the product; folders and keys the old version made, and values it removed
// that stay removed, are carried over (first, so they are undone last).
std::vector<UninstallRecord> CarryOver(const std::vector<UninstallRecord>& old,
                                       const std::vector<UninstallRecord>& fresh);

// The records of the log an installation writes: the uninstaller's words
// (taken last), the uninstall entry's (registered after the log is
// written, yet undone late, so they lead), those of the journal's
// `changes`, the installed version's files this run left in place as the
// product's (`keptInPlace`: changed by the user, with the new version
// beside them), and the log's own file, carried over from the installed
// version's `old` records.
std::vector<UninstallRecord> NewLogRecords(const InstallPlan& plan, const std::vector<JournalChange>& changes,
                                           const std::vector<UninstallRecord>& old,
                                           const std::vector<UninstallRecord>& keptInPlace = {});

// The places of the log an installation writes: the install folder, the
// folders of its shortcuts and of the files the plan puts elsewhere, the
// keys of its registry values and of its uninstall entry. A record taken
// over from the installed version's log (which was checked against that
// log's places as it was read) outside them adds the place it lies in.
UninstallPlaces NewLogPlaces(const InstallPlan& plan, const std::vector<UninstallRecord>& records);

}  // namespace zor
