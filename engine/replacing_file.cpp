#include "engine/replacing_file.h"

#include "engine/paths.h"

namespace zor {

bool ReplacingFile::Open(long* error) {
  Discard();
  // A bare name lies in the working folder.
  std::wstring folder = FolderOf(m_target);
  m_file = CreateUniqueFile(folder.empty() ? L".\\" : folder, L"~zp", &m_path, error);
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
  if (!flushed || !CurrentHost().MoveFile(m_path, m_target, &e)) {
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
  CurrentHost().DeleteFile(m_path);
  m_interrupt.Clear();
  m_path.clear();
}

}  // namespace zor
