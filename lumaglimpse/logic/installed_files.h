// The files an installation writes into the install folder, and the files
// of those names found there that are not the product's.
//
// A folder the user picks may belong to another program that has files of
// our names (an "Uninstall.exe", a help file). Writing over them without a
// word would destroy them, and an uninstaller that removes every name of
// the package would delete them even when the installation never touched
// them. So the setup keeps a record of the files it wrote, as full paths in
// the product key's multi-string value "InstalledFiles" (beside the shared
// files it counted), and
// - before it writes, names the files of our names that are present and not
//   in that record: the wizard asks whether to replace them, a silent run
//   refuses with a line in the result log and changes nothing;
// - adds the files it is about to write to the record before it writes
//   them, so a run that stops half-way still leaves every file it wrote
//   recorded for the next run and for the uninstaller;
// - the uninstaller removes only the recorded files of the folder.
// The folders the setup made on the way to the install folder are recorded
// the same way ("CreatedFolders"), so that the uninstaller removes them
// once empty and leaves every folder that was there before.
// An installation registered in the folder by a release that kept no
// record owns every file of our names there: it wrote them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/extract.h"
#include "lumaglimpse/logic/string_source.h"

namespace zor {

extern const wchar_t kInstalledFilesValue[];  // "InstalledFiles"
extern const wchar_t kCreatedFoldersValue[];  // "CreatedFolders"

// Full paths of the files an installation in language row `langIndex`
// writes below `dir` (which ends in a backslash): the "Common" group and the
// row's group of the project open in `extract`.
std::vector<std::wstring> PackageFilesIn(CMyExtract& extract, int32_t langIndex, const std::wstring& dir);

// Those of `files` (below `dir`) that are present, as a file or as a link,
// and are not the product's.
std::vector<std::wstring> ForeignFiles(const std::wstring& dir, const std::vector<std::wstring>& files);

// Adds `files` to the record of files the product wrote; false when the
// record could not be written.
bool RecordInstalledFiles(const std::vector<std::wstring>& files);

// The folders of `dir`'s path (`dir` itself first, then up) that do not
// exist yet, as the setup is about to make them; each without a final
// backslash.
std::vector<std::wstring> MissingFolders(const std::wstring& dir);

// Adds `folders` to the record of the folders the setup made for the
// install folder ("C:\Games" for "C:\Games\Luma" where neither existed),
// which the uninstaller removes when they are left empty. A folder the
// user had is never in it.
bool RecordCreatedFolders(const std::vector<std::wstring>& folders);

// The wizard's question before it replaces `foreign` in `dir`: strings 197
// and 198 around the files' names below the folder, at most ten of them
// and then how many more.
std::wstring ForeignFilesQuestion(IStringSource& strings, const std::wstring& dir,
                                  const std::vector<std::wstring>& foreign);

// The result log's comment for a silent run refused for `foreign`: the
// names below `dir`, in the ANSI code page as the log's other lines.
std::string ForeignFilesNote(const std::wstring& dir, const std::vector<std::wstring>& foreign);

}  // namespace zor
