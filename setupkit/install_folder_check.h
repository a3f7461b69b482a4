// The install folder rule every setup program applies before it writes
// anything (the Lumaglimpse wizard when it leaves the language page and
// before a repair): the text the user gave becomes the one folder the
// product is created in, unpacked into and registered under, or it is
// refused. Nothing is appended to it on the way: what the field shows is
// where the product goes (Browse puts the product's own folder into the
// field, and the default folder has it already). Each setup tells the user
// of a refusal in its own words, from FolderRefusal.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/extract.h"

namespace zor {

// The longest path the install steps hand the system for a file, a link's
// target or its working folder: MAX_PATH less the terminating zero.
constexpr size_t kMaxPathChars = 259;
// The longest path of a folder the system creates: MAX_PATH less room for a
// file name of eight and three characters, the terminating zero included.
constexpr size_t kMaxFolderChars = 247;

// The rule a refused install folder breaks; the user is told which, each
// in a message of its own.
enum class FolderRule {
  kQualified,           // begins with neither a drive nor a share
  kName,                // a folder name Windows would alter or refuse
  kRoot,                // the root of a drive or share
  kLength,              // too long for what goes in it
  kSystemFolder,        // a folder of the system, or one in the Windows folder
  kHoldsSystemFolder,   // holds a folder of the system
  kMade,                // the folder could not be made
};

struct FolderRefusal {
  FolderRule rule = FolderRule::kQualified;
  // The folder name refused (kName), or the system's folder (kSystemFolder,
  // kHoldsSystemFolder); empty for the other rules.
  std::wstring detail;
  std::string problem;  // in English, for the debugger
};

// The install folder `text` names: '/' read as '\', separators that repeat
// after the root taken as one, a backslash at the end. Refused (no value,
// the reason in `problem`):
// - a text that is not fully qualified: it must begin with a drive ("C:\")
//   or a network share ("\\server\share\"); "C:", "C:x", "\x" and
//   "relative\path" would be completed against a current folder;
// - the root of a drive or share itself, which the product could never be
//   removed from;
// - a component Windows would alter or refuse (NameProblem: "." and "..",
//   trailing dots and spaces, device names, forbidden characters), since
//   the folder made would not be the one registered;
// - a folder too long for what goes in it: the deepest file and folder of
//   `room` below it (a setup counts whatever else it puts there, such as
//   its shortcuts' targets, into `room`), within the limits the
//   install steps hand the system (kMaxPathChars, kMaxFolderChars);
// - the Windows folder and every folder in it, and every folder of the
//   system (SystemFolders) or one that holds such a folder: the product's
//   files there would mix with the system's and the uninstaller refuses to
//   remove anything from them, so the product could never be removed.
std::optional<std::wstring> NormalInstallFolder(const std::wstring& text, const DestinationRoom& room,
                                                FolderRefusal* refusal = nullptr);

// The folders of the system no product may be installed into or above, as
// this machine names them, without a trailing backslash: the Windows and
// system folders, Program Files (both kinds, and their common files), the
// common and the user's application data, the profile, documents, desktop,
// Start menu and Fonts folders, and the temp folder. The product's
// uninstaller refuses the same folders.
std::vector<std::wstring> SystemFolders();

// The folder the browser opens on for the field's text `text`: the folder
// it names, or the nearest one above it that exists (the default folder is
// usually not there yet); empty when the text names no folder on a drive
// or share.
std::wstring BrowseStartFolder(const std::wstring& text);

// Creates every folder of the normalised install folder `folder` below its
// root, top down. Folders that exist (kErrAlreadyExists) or that the system
// will not make (kErrAccessDenied, as for a folder one may not write) are
// passed over; any other failure stops with false. True only when `folder`
// exists at the end.
bool CreateFolderChain(const std::wstring& folder);

// The normalised folder once it is accepted and made; no value (a debugger line and `refusal` saying why) when it is
// refused or cannot be made.
std::optional<std::wstring> AcceptInstallFolder(const std::wstring& text, const DestinationRoom& room,
                                                FolderRefusal* refusal = nullptr);

}  // namespace zor
