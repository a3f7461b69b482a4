#include "lumaglimpse/logic/installed_files.h"

#include "common/wstr.h"
#include "platform/system.h"
#include "lumaglimpse/logic/language_table.h"
#include "lumaglimpse/logic/os_checks.h"
#include "lumaglimpse/logic/product_key_list.h"

namespace zor {

const wchar_t kInstalledFilesValue[] = L"InstalledFiles";
const wchar_t kCreatedFoldersValue[] = L"CreatedFolders";

namespace {

// A message box taller than the screen hides its buttons.
constexpr size_t kNamesShown = 10;

const wchar_t kCommon[] = L"Common";

// `path` below `dir`, for messages; `path` itself when it is not below it.
std::wstring BelowDir(const std::wstring& dir, const std::wstring& path) {
  if (path.size() > dir.size() && EqualsNoCase(path.substr(0, dir.size()), dir)) return path.substr(dir.size());
  return path;
}

std::vector<std::wstring> NamesBelow(const std::wstring& dir, const std::vector<std::wstring>& foreign,
                                     size_t* more) {
  std::vector<std::wstring> names;
  for (const std::wstring& path : foreign)
    if (names.size() < kNamesShown) names.push_back(BelowDir(dir, path));
  *more = foreign.size() - names.size();
  return names;
}

}  // namespace

std::vector<std::wstring> PackageFilesIn(CMyExtract& extract, int32_t langIndex, const std::wstring& dir) {
  std::vector<std::wstring> files;
  std::vector<std::wstring> groups{kCommon};
  if (const LanguageRow* row = GetLanguageRow(langIndex)) groups.push_back(row->component);
  for (const std::wstring& group : groups)
    for (const std::wstring& relative : extract.FilesBelowDestination(group)) {
      // The language's group writes over "Common"'s files of its names.
      std::wstring path = dir + relative;
      if (!ListHolds(files, path)) files.push_back(path);
    }
  return files;
}

std::vector<std::wstring> ForeignFiles(const std::wstring& dir, const std::vector<std::wstring>& files) {
  FileSystem& sysFiles = Sys().files();
  std::vector<std::wstring> foreign;
  const std::vector<std::wstring> ours = ReadProductList(kInstalledFilesValue);
  // Registered here by a release that kept no record: its files are ours.
  if (ours.empty() && EqualsNoCase(GetInstalledDir(), dir)) return foreign;
  for (const std::wstring& path : files) {
    // A folder at a file's place is never written over, so it loses nothing;
    // a link there would be replaced by our file.
    EntryKind kind = sysFiles.KindOf(path);
    if ((kind == EntryKind::kFile || kind == EntryKind::kLink) && !ListHolds(ours, path)) foreign.push_back(path);
  }
  return foreign;
}

namespace {
bool AddToRecord(const wchar_t* value, const std::vector<std::wstring>& items) {
  std::vector<std::wstring> record = ReadProductList(value);
  const size_t before = record.size();
  for (const std::wstring& item : items)
    if (!ListHolds(record, item)) record.push_back(item);
  return record.size() == before || WriteProductList(value, record);
}
}  // namespace

bool RecordInstalledFiles(const std::vector<std::wstring>& files) { return AddToRecord(kInstalledFilesValue, files); }

bool RecordCreatedFolders(const std::vector<std::wstring>& folders) {
  return AddToRecord(kCreatedFoldersValue, folders);
}

std::vector<std::wstring> MissingFolders(const std::wstring& dir) {
  FileSystem& files = Sys().files();
  std::vector<std::wstring> missing;
  std::wstring folder = dir;
  while (!folder.empty() && folder.back() == L'\\') folder.pop_back();
  // Up to the drive or share, which no setup makes.
  while (folder.size() > 3 && !files.DirectoryExists(folder) && files.KindOf(folder) == EntryKind::kNothing) {
    missing.push_back(folder);
    size_t slash = folder.rfind(L'\\');
    if (slash == std::wstring::npos || slash < 2) break;
    folder.resize(slash);
  }
  return missing;
}

std::wstring ForeignFilesQuestion(IStringSource& strings, const std::wstring& dir,
                                  const std::vector<std::wstring>& foreign) {
  size_t more = 0;
  std::wstring text = strings.GetString(kIdsForeignFiles) + L"\n\n";
  for (const std::wstring& name : NamesBelow(dir, foreign, &more)) text += name + L"\n";
  if (more > 0) text += L"(+" + std::to_wstring(more) + L")\n";
  return text + L"\n" + strings.GetString(kIdsForeignFilesReplace);
}

std::string ForeignFilesNote(const std::wstring& dir, const std::vector<std::wstring>& foreign) {
  size_t more = 0;
  std::wstring names;
  for (const std::wstring& name : NamesBelow(dir, foreign, &more)) names += (names.empty() ? L"" : L", ") + name;
  if (more > 0) names += L" and " + std::to_wstring(more) + L" more";
  std::wstring note = L"files of Lumaglimpse's names that it did not install are in " + dir + L" (" + names +
                     L"); nothing was changed";
  // The log's text is ANSI, as the rest of its lines.
  std::string ansi;
  Sys().facts().WideToAnsi(note, note.size() * 4 + 1, &ansi);
  return ansi;
}

}  // namespace zor
