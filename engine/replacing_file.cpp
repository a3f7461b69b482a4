#include "engine/replacing_file.h"

#include <mutex>
#include <set>
#include <utility>

#include "common/wstr.h"
#include "engine/paths.h"
#include "platform/absolute_path.h"

namespace zor {

namespace {

std::mutex g_sweepLock;
SweepReporter g_reporter = nullptr;

// Reads the decimal number at `at` in `name` up to `end`; false unless it
// is 1 to 10 digits fitting in 32 bits.
bool ReadProcessId(const std::wstring& name, size_t at, size_t end, uint32_t* id) {
  if (end <= at || end - at > 10) return false;
  uint64_t value = 0;
  for (size_t i = at; i < end; ++i) {
    if (name[i] < L'0' || name[i] > L'9') return false;
    value = value * 10 + static_cast<uint64_t>(name[i] - L'0');
  }
  if (value == 0 || value > 0xFFFFFFFFull) return false;
  *id = static_cast<uint32_t>(value);
  return true;
}

bool AllOf(const std::wstring& text, size_t at, size_t end, bool (*test)(wchar_t)) {
  if (end <= at) return false;
  for (size_t i = at; i < end; ++i)
    if (!test(text[i])) return false;
  return true;
}
bool IsHexDigit(wchar_t c) { return (c >= L'0' && c <= L'9') || (c >= L'A' && c <= L'F') || (c >= L'a' && c <= L'f'); }
bool IsDigit(wchar_t c) { return c >= L'0' && c <= L'9'; }

// The writer's id of a temporary file name CreateTemporaryFile gives
// ("<prefix><id>-<hex>.tmp"), or false for any other name.
bool TemporaryFileWriter(const std::wstring& name, const std::wstring& prefix, uint32_t* id) {
  static const std::wstring kSuffix = L".tmp";
  if (name.size() <= prefix.size() + kSuffix.size() || name.compare(0, prefix.size(), prefix) != 0 ||
      name.compare(name.size() - kSuffix.size(), kSuffix.size(), kSuffix) != 0)
    return false;
  const size_t end = name.size() - kSuffix.size();
  const size_t dash = name.find(L'-', prefix.size());
  return dash != std::wstring::npos && dash < end && ReadProcessId(name, prefix.size(), dash, id) &&
         end - dash - 1 <= 4 && AllOf(name, dash + 1, end, IsHexDigit);
}

// The writer's id of a folder name CreateTemporaryFolder gives
// ("<prefix>.<id>.<n>"), or false for any other name (also the older
// "<prefix>.<n>", which names no writer and so is never swept).
bool TemporaryFolderWriter(const std::wstring& name, const std::wstring& prefix, uint32_t* id) {
  if (name.size() <= prefix.size() + 1 || name.compare(0, prefix.size(), prefix) != 0 || name[prefix.size()] != L'.')
    return false;
  const size_t at = prefix.size() + 1;
  const size_t dot = name.find(L'.', at);
  return dot != std::wstring::npos && ReadProcessId(name, at, dot, id) && AllOf(name, dot + 1, name.size(), IsDigit);
}

// True the first time this process asks about `folder` and `prefix`.
bool FirstVisit(const std::wstring& folder, const std::wstring& prefix) {
  static std::set<std::pair<std::wstring, std::wstring>> visited;
  std::lock_guard<std::mutex> lock(g_sweepLock);
  return visited.emplace(NameKey(WithSeparator(folder)), prefix).second;
}

}  // namespace

void SetSweepReporter(SweepReporter reporter) {
  std::lock_guard<std::mutex> lock(g_sweepLock);
  g_reporter = reporter;
}

int SweepTemporaries(const std::wstring& folder, const std::wstring& prefix, bool folders) {
  FileSystem& files = Sys().files();
  Process& process = Sys().process();
  std::vector<DirEntry> entries;
  if (!files.ListDirectory(folder, &entries)) return 0;
  const uint32_t self = process.CurrentProcessId();
  int removed = 0;
  for (const DirEntry& e : entries) {
    // A link of that name is someone else's: its target is not ours to delete.
    if (e.isLink || e.isDirectory != folders) continue;
    uint32_t writer = 0;
    if (!(folders ? TemporaryFolderWriter(e.name, prefix, &writer) : TemporaryFileWriter(e.name, prefix, &writer)) ||
        writer == self || process.ProcessRunning(writer))
      continue;
    const std::wstring path = WithSeparator(folder) + e.name;
    if (!folders) {
      removed += files.DeleteFile(path) ? 1 : 0;
      continue;
    }
    // A build's folder holds only its index file; anything else inside
    // (a folder someone made there) keeps the folder.
    std::vector<DirEntry> inside;
    if (!files.ListDirectory(path, &inside)) continue;
    for (const DirEntry& file : inside)
      if (!file.isDirectory || file.isLink) files.DeleteFile(WithSeparator(path) + file.name);
    removed += files.RemoveFolder(path) ? 1 : 0;
  }
  SweepReporter reporter;
  {
    std::lock_guard<std::mutex> lock(g_sweepLock);
    reporter = g_reporter;
  }
  if (removed > 0 && reporter) reporter(folder, prefix, removed);
  return removed;
}

size_t TemporaryNameLength(size_t prefixLength) {
  return prefixLength + std::to_wstring(Sys().process().CurrentProcessId()).size() + 1 + 4 + 4;
}

std::unique_ptr<File> CreateTemporaryFile(const std::wstring& folder, const std::wstring& prefix, std::wstring* path,
                                          long* error) {
  if (FirstVisit(folder, prefix)) SweepTemporaries(folder, prefix);
  return CreateUniqueFile(folder, prefix + std::to_wstring(Sys().process().CurrentProcessId()) + L"-", path, error);
}

std::wstring CreateTemporaryFolder(const std::wstring& folder, const std::wstring& prefix, long* error) {
  if (FirstVisit(folder, prefix)) SweepTemporaries(folder, prefix, true);
  return CreateUniqueFolder(folder, prefix + L"." + std::to_wstring(Sys().process().CurrentProcessId()), error);
}

std::wstring CreateHeldTemporaryFolder(const std::wstring& folder, const std::wstring& prefix, const std::wstring& sddl,
                                       HeldFolders::FolderHold* hold, long* error) {
  if (FirstVisit(folder, prefix)) SweepTemporaries(folder, prefix, true);
  *hold = 0;
  HeldFolders& held = Sys().heldFolders();
  return CreateUniqueFolder(
      folder, prefix + L"." + std::to_wstring(Sys().process().CurrentProcessId()),
      [&](const std::wstring& candidate) { return held.CreateHeldFolder(candidate, sddl, hold); }, error);
}

bool ReplacingFile::Open(long* error) {
  Discard();
  FileSystem& files = Sys().files();
  const EntryKind kind = files.KindOf(m_target, Links::kFollowed);
  long e = kErrSuccess;
  if (kind != EntryKind::kNothing && kind != EntryKind::kFile) {
    e = kErrAccessDenied;
  } else if (kind == EntryKind::kFile &&
             !files.OpenFile(m_target, FileAccess::kWrite, kShareRead | kShareWrite | kShareDelete,
                            FileCreate::kOpenExisting, &e)) {
    // Windows renames nothing over a read-only file: found out now, not
    // after the whole work.
  } else {
    // A bare name lies in the working folder.
    const std::wstring folder = FolderOf(m_target);
    m_file = CreateTemporaryFile(folder.empty() ? L".\\" : folder, m_prefix, &m_path, &e);
  }
  if (error) *error = e;
  if (!m_file) return false;
  m_interrupt.Set(m_path);
  return true;
}

bool ReplacingFile::Commit(long* error) {
  if (!m_file) {
    if (error) *error = kErrInvalidHandle;
    return false;
  }
  long e = kErrSuccess;
  bool flushed = m_file->Flush();
  if (!flushed) e = m_file->LastError() != kErrSuccess ? m_file->LastError() : kErrIoDevice;
  // Closed before the rename: Windows renames no file that is still open.
  m_file.reset();
  if (!flushed || !Sys().files().MoveFile(m_path, m_target, &e)) {
    if (error) *error = e;
    Discard();
    return false;
  }
  m_interrupt.Clear();
  m_path.clear();
  if (error) *error = kErrSuccess;
  return true;
}

void ReplacingFile::Discard() {
  m_file.reset();
  if (m_path.empty()) return;
  Sys().files().DeleteFile(m_path);
  m_interrupt.Clear();
  m_path.clear();
}

}  // namespace zor
