#include "lumaglimpse/logic/payload_sweep.h"

#include <vector>

#include "platform/system.h"
#include "lumaglimpse/logic/payloads.h"

namespace zor {

namespace {

struct FolderKind {
  const wchar_t* prefix;
  const PayloadFile* files;
  size_t count;
};

const FolderKind kKinds[] = {
    {kLanguageFolderPrefix, kLanguageModules.data(), kLanguageModules.size()},
    {kRendererFolderPrefix, kRendererLibraries.data(), kRendererLibraries.size()},
};

const FolderKind* KindOf(const std::wstring& name) {
  for (const FolderKind& kind : kKinds) {
    const std::wstring prefix = kind.prefix;
    if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0) continue;
    // As std::to_wstring writes the numbers CPayloadFolder tries: "007" or
    // "101" is someone else's folder.
    const std::wstring digits = name.substr(prefix.size());
    if (digits.size() > 3 || digits[0] == L'0') return nullptr;
    int n = 0;
    for (wchar_t c : digits) {
      if (c < L'0' || c > L'9') return nullptr;
      n = n * 10 + (c - L'0');
    }
    return n <= kPayloadFolderNames ? &kind : nullptr;
  }
  return nullptr;
}

bool IsFileOfKind(const FolderKind& kind, const DirEntry& entry) {
  // We only ever write plain files there.
  if (entry.isDirectory || entry.isLink) return false;
  for (size_t i = 0; i < kind.count; ++i)
    if (entry.name == kind.files[i].fileName) return true;
  return false;
}

// Removes the folder when it holds our files only; true when it is gone.
bool SweepFolder(const std::wstring& path, const FolderKind& kind) {
  HeldFolders& held = Sys().heldFolders();
  FileSystem& files = Sys().files();
  // Held while we look and delete: the folder cannot be swapped for a
  // junction to somewhere else between the listing and the deletions. A
  // link or junction of our name is refused here and stays.
  HeldFolders::FolderHold hold = 0;
  if (held.HoldFolder(path, &hold) != kErrSuccess) return false;
  std::vector<DirEntry> entries;
  bool ours = files.ListDirectory(path, &entries);
  for (const DirEntry& e : entries) ours = ours && IsFileOfKind(kind, e);
  // The listing cannot tell every link (Wine shows a Unix symbolic link to
  // a file as a plain file, and a hard link is one): the files are checked
  // and deleted through handles on the names themselves, all or none, so
  // nothing is ever deleted through a link.
  if (ours && !entries.empty()) {
    std::vector<std::wstring> names;
    for (const DirEntry& e : entries) names.push_back(e.name);
    ours = held.DeletePlainFiles(path, names) == kErrSuccess;
  }
  // A held folder cannot be removed, not even by its holder.
  held.ReleaseHeldFolder(hold);
  // Fails harmlessly when a file could not be deleted: the folder then
  // waits for a later run.
  return ours && files.RemoveFolder(path);
}

}  // namespace

int SweepEarlierPayloadFolders() {
  PathNames& paths = Sys().paths();
  FileSystem& files = Sys().files();
  const std::wstring temp = paths.TempFolder();
  std::vector<DirEntry> entries;
  // Without a known temp folder there is nothing of ours to find.
  if (temp.empty() || !files.ListDirectory(temp, &entries)) return 0;
  int removed = 0;
  for (const DirEntry& e : entries) {
    const FolderKind* kind = KindOf(e.name);
    if (kind && e.isDirectory && !e.isLink && SweepFolder(temp + e.name, *kind)) ++removed;
  }
  return removed;
}

}  // namespace zor
