// The destination folder check made when the wizard leaves the language
// page, and before a repair: the text the user gave becomes the one folder
// the product is created in, unpacked into and registered under, or it is
// refused. Nothing is appended to it on the way: what the field shows is
// where the product goes (Browse puts the product's own folder into the
// field, and the default folder has it already).
#pragma once

#include <optional>
#include <string>

#include "engine/extract.h"

namespace zor {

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
//   `room` below it, and the shortcuts' targets, within the limits the
//   install steps hand the system (kMaxPathChars, kMaxFolderChars).
std::optional<std::wstring> NormalInstallFolder(const std::wstring& text, const DestinationRoom& room,
                                                std::string* problem = nullptr);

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

// Leaving the language page: the normalised folder once it is accepted and
// made; no value (and a debugger line saying why) when it is refused or
// cannot be made.
std::optional<std::wstring> AcceptInstallFolder(const std::wstring& text, const DestinationRoom& room);

}  // namespace zor
