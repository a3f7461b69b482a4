// A file that takes the place of its target only once it is whole, and the
// naming of every temporary the engine leaves in a folder while it works.
//
// The bytes go to a temporary file beside the target (prefix, the writing
// process's id and a number: "~zp4711-1A2B.tmp" for a package, so the last
// step is a rename within one file system) and the target is replaced in
// one step (rename on POSIX, MoveFileEx with replace on Windows) when the
// writer commits. Until then, and whenever writing fails, the process is
// interrupted (platform/interrupt_cleanup.h) or the writer gives up,
// whatever was at the target's name stays there byte for byte, and the
// temporary is removed.
//
// A process killed outright (SIGKILL, a power cut) removes nothing. Since
// every temporary carries its writer's id, the first temporary this process
// makes in a folder removes the ones of its own kind there whose writer is
// gone, and says so through the sweep reporter; files of a process still
// running are never touched.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/system.h"
#include "platform/interrupt_cleanup.h"

namespace zor {

// The longest name CreateTemporaryFile gives this process with a prefix of
// `prefixLength` characters: the process id's digits, a dash, four
// hexadecimal digits and ".tmp" ("~zr4711-FFFF.tmp").
size_t TemporaryNameLength(size_t prefixLength);

// Creates a new empty file prefix + process id + "-" + hexadecimal number +
// ".tmp" in `folder`, never reusing an existing name, and first (once per
// folder and prefix in this process) sweeps the leftovers of stopped runs
// there. Open for reading and writing with delete sharing, or null with the
// system's error.
std::unique_ptr<File> CreateTemporaryFile(const std::wstring& folder, const std::wstring& prefix, std::wstring* path,
                                          long* error = nullptr);

// Creates a new folder prefix + "." + process id + "." + a number in
// `folder` (sweeping stopped runs' folders of that prefix first, with the
// files directly inside them). Returns it with a separator at the end, or
// empty with the system's error.
std::wstring CreateTemporaryFolder(const std::wstring& folder, const std::wstring& prefix, long* error = nullptr);
// The same folder made and held in one step with the access list `sddl`
// (HeldFolders::CreateHeldFolder): nobody the list leaves out writes in
// it, and nobody renames it away while `hold` (the caller's to release)
// is held. Empty with the system's error when none can be made.
std::wstring CreateHeldTemporaryFolder(const std::wstring& folder, const std::wstring& prefix, const std::wstring& sddl,
                                       HeldFolders::FolderHold* hold, long* error = nullptr);

// Removes the temporaries named `prefix` (files, or with `folders` the
// folders CreateTemporaryFolder makes) in `folder` whose writing process is
// gone, and returns how many went. Reported through the sweep reporter when
// any did.
int SweepTemporaries(const std::wstring& folder, const std::wstring& prefix, bool folders = false);

// Told about each sweep that removed something: the folder, the prefix and
// how many temporaries went. A program sets it once at start; none is set
// by default (the engine has no console of its own).
using SweepReporter = void (*)(const std::wstring& folder, const std::wstring& prefix, int removed);
void SetSweepReporter(SweepReporter reporter);

class ReplacingFile {
 public:
  // `prefix` names the temporaries of this kind of writer ("~zp" for a
  // package).
  explicit ReplacingFile(std::wstring target, std::wstring prefix = L"~zp")
      : m_target(std::move(target)), m_prefix(std::move(prefix)) {}
  // Discards what was not committed.
  ~ReplacingFile() { Discard(); }
  ReplacingFile(const ReplacingFile&) = delete;
  ReplacingFile& operator=(const ReplacingFile&) = delete;

  // Checks that the target may be replaced: nothing is there, or a regular
  // file this process may write (Windows renames nothing over a read-only
  // file, and a folder, device, pipe or socket is never replaced by a file;
  // kErrAccessDenied for those, the system's error for a file that cannot
  // be written). Then creates the temporary, open for reading and writing;
  // false with the system's error (the target's folder is missing,
  // read-only ...).
  bool Open(long* error);
  // The temporary while open; null before Open and after Commit or Discard.
  File* Get() const { return m_file.get(); }
  const std::wstring& Target() const { return m_target; }

  // Flushes and closes the temporary and renames it to the target; false
  // with the system's error when either fails, the temporary then removed.
  bool Commit(long* error);
  // Closes and removes the temporary; the target is left as it was.
  void Discard();

 private:
  std::wstring m_target;
  std::wstring m_prefix;
  std::wstring m_path;  // the temporary's
  std::unique_ptr<File> m_file;
  RemovedOnInterrupt m_interrupt;
};

}  // namespace zor
