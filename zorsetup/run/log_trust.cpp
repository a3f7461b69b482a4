#include "zorsetup/run/log_trust.h"

#include "common/sha256.h"
#include "common/wstr.h"
#include "engine/paths.h"
#include "platform/system.h"
#include "zorsetup/journal/log_places.h"
#include "zorsetup/plan/plan.h"
#include "zorsetup/run/log_file.h"
#include "zorsetup/run/step_programs.h"
#include "zorsetup/run/upgrade.h"

namespace zor {

namespace {

using K = UninstallRecord::Kind;

// A shortcut, or a folder for shortcuts, below one of `shortcuts`.
bool InShortcutFolder(const UninstallRecord& r, const UninstallPlaces& shortcuts) {
  std::wstring name = FileNameOf(r.path);
  bool link = (r.kind == K::kLink || r.kind == K::kReplacedLink) && name.size() > 4 &&
              EqualsNoCase(name.substr(name.size() - 4), L".lnk");
  if (!link && r.kind != K::kFolder) return false;
  for (const std::wstring& folder : shortcuts.folders)
    if (IsWithinFolder(folder, r.path) && !IsWithinFolder(r.path, folder)) return true;
  return false;
}

// What an entry without a digest vouches for: its folder and its own key;
// and, for shortcuts alone, the folders Windows shows them from.
void UnvouchedPlaces(const std::wstring& folder, const std::wstring& entryKey, UninstallPlaces* own,
                     UninstallPlaces* shortcuts) {
  AddFolderPlace(own, folder);
  AddKeyPlace(own, kHkeyLocalMachine, entryKey);
  for (int csidl : {kCsidlCommonPrograms, kCsidlPrograms, kCsidlCommonDesktop, kCsidlDesktopDirectory}) {
    std::wstring path = Sys().knownFolders().SpecialFolderPath(csidl);
    if (!path.empty() && RecordPathProblem(path).empty()) AddFolderPlace(shortcuts, path);
  }
}

// The entry's InstallLocation and ZorLogDigest; false when there is no
// entry with a folder.
bool ReadEntry(const std::wstring& entryKey, std::wstring* folder, std::optional<std::wstring>* digest) {
  Registry& registry = Sys().registry();
  RegistryKey key;
  if (key.Open(registry, kHkeyLocalMachine, entryKey) != kErrSuccess) return false;
  std::optional<std::wstring> location = TextValue(registry, key.get(), L"InstallLocation");
  uint32_t type = 0;
  std::vector<uint8_t> data;
  // Present in any other form, it still says a digest was kept: one that
  // cannot be compared matches nothing.
  if (registry.RegQueryValue(key.get(), kLogDigestName, &type, &data) == kErrSuccess)
    *digest = TextValue(registry, key.get(), kLogDigestName).value_or(L"?");
  if (!location || location->empty()) return false;
  *folder = *location;
  return true;
}

}  // namespace

std::wstring LogDigest(std::string_view logBytes) { return FromUtf8(Sha256Hex(logBytes)); }

LogCheck LoadCheckedLog(const std::wstring& path, const std::wstring& entryKey, const std::wstring& folder,
                        CheckedLog* out, std::wstring* problem) {
  *out = CheckedLog();
  std::string bytes;
  if (!LoadUninstallLog(path, &out->log, problem, &bytes)) return LogCheck::kUnreadable;
  UninstallLog& log = out->log;
  if (log.company.find(L'\\') != std::wstring::npos || log.product.find(L'\\') != std::wstring::npos)
    return *problem = L"its product line names a registry key below another product's", LogCheck::kRefused;
  const std::wstring key = entryKey.empty() ? UninstallEntryKey(log.company, log.product) : entryKey;
  std::wstring registered;
  std::optional<std::wstring> digest;
  if (!ReadEntry(key, &registered, &digest))
    return *problem = L"the product has no entry HKLM\\" + key +
                      L" in the list of installed programs to vouch for it; running its setup again repairs the "
                      L"entry",
           LogCheck::kRefused;
  if (!IsWithinFolder(folder, registered) || !IsWithinFolder(registered, folder))
    return *problem = L"the product's entry names another install folder, " + registered, LogCheck::kRefused;
  if (digest && !EqualsNoCase(*digest, LogDigest(bytes)))
    return *problem =
               L"it is not the log the installation wrote: its digest differs from the one kept in the "
               L"product's entry",
           LogCheck::kRefused;

  // A log with a digest and places is the engine's own, whole: a record
  // outside them refuses it. Any other is followed where the entry vouches.
  const bool vouched = digest.has_value() && log.format >= 2;
  UninstallPlaces shortcuts;
  if (vouched) {
    out->places = log.places;
  } else {
    std::wstring own = folder;
    while (own.size() > 3 && IsSeparator(own.back())) own.pop_back();
    UnvouchedPlaces(own, key, &out->places, &shortcuts);
    out->notes.push_back(
        L"the product's entry keeps no digest of its uninstall log (an installation by an earlier "
        L"engine): the log is followed only in " +
        own + L", the entry's key and the Start menu's and desktop's shortcuts");
  }
  std::vector<UninstallRecord> followed;
  for (UninstallRecord& r : log.records) {
    // What is run or loaded with the uninstaller's rights is taken only
    // from a log the entry vouches for: anyone who may change the folder
    // could have written the rest.
    if ((r.kind == K::kUninstallProgram || r.kind == K::kLibrary) && !vouched) {
      out->notes.push_back(L"not run, beyond what the entry vouches for: " + RecordText(r));
      continue;
    }
    // A program of the system folder, which only administrators change,
    // is run there; the folder is no place of the installation's.
    if (r.kind == K::kUninstallProgram && r.digest.empty() && RecordPathProblem(r.path).empty() &&
        InSystemFolder(r.path)) {
      followed.push_back(std::move(r));
      continue;
    }
    std::string outside = OutsidePlaces(r, out->places);
    if (outside.empty()) {
      followed.push_back(std::move(r));
      continue;
    }
    if (r.kind == K::kFolder || r.kind == K::kFile || r.kind == K::kReplacedFile || r.kind == K::kLink ||
        r.kind == K::kReplacedLink) {
      std::string malformed = RecordPathProblem(r.path);
      if (!malformed.empty())
        return *problem =
                   L"its record \"" + RecordText(r) + L"\" is none the engine writes: the path " + FromUtf8(malformed),
               LogCheck::kRefused;
    }
    if (vouched)
      return *problem = L"its record \"" + RecordText(r) + L"\" is none of the installation's: " + FromUtf8(outside),
             LogCheck::kRefused;
    if (InShortcutFolder(r, shortcuts)) {
      followed.push_back(std::move(r));
      continue;
    }
    out->notes.push_back(L"left in place, beyond what the entry vouches for: " + RecordText(r));
  }
  log.records = std::move(followed);
  return LogCheck::kUsable;
}

}  // namespace zor
