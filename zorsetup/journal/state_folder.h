// The product's state folder: where the engine keeps, for one product, what
// must outlive a run but is no file of the product's: the journal of a run
// under way (journal_file.h) and the copies of what was at a target before
// the product placed its own file there, which uninstalling gives back.
//
// It is [CommonAppData]\ZorSetup\<entry name> ("C:\ProgramData\ZorSetup\Acme
// Sketch"), named for the product's entry in the list of installed
// programs, so every run for the product, and its uninstaller, finds it.
// Both folders are made with an access list that gives SYSTEM and the
// administrators full control and users read access: what lies there is
// undone or given back by an elevated run, so no one else may put anything
// there. A link, junction or file under either name is refused rather than
// followed: the run would otherwise write its journal and kept copies
// wherever the link points.
#pragma once

#include <string>

namespace zor {

constexpr wchar_t kStateFolderSddl[] = L"D:PAI(A;OICI;FA;;;SY)(A;OICI;FA;;;BA)(A;OICI;0x1200a9;;;BU)";

// [CommonAppData]\ZorSetup, where every product's state folder lies;
// empty when the machine names no common application data folder.
std::wstring StateFoldersRoot();

// The state folder of the product whose uninstall entry is named
// `entryName` (the last part of the entry's key). A character a file name
// cannot hold becomes "_". Empty when the machine names no common
// application data folder or `entryName` is empty.
std::wstring ProductStateFolder(const std::wstring& entryName);

// Makes `folder` and the folder above it where missing, with the access
// list above. False with the system's error, or kErrReparsePoint for a link
// and kErrDirectory for a file under either name.
bool MakeStateFolder(const std::wstring& folder, long* error);

// Whether neither `folder` nor the folder above it is a link, junction or
// file: what is read from a state folder reached through one is not ours.
bool StateFolderIsSound(const std::wstring& folder);

// Removes `folder`, then the folder above it, each when empty: a product
// with nothing kept leaves nothing behind.
void RemoveStateFolderIfEmpty(const std::wstring& folder);

}  // namespace zor
