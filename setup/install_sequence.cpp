#include "setup/install_sequence.h"

#include <algorithm>

#include "engine/system_error.h"
#include "model/file_list.h"
#include "model/obtree.h"
#include "platform/absolute_path.h"
#include "platform/host.h"
#include "setup/language_table.h"
#include "setup/result_log.h"
#include "setup/string_source.h"

namespace zor {

const wchar_t kCommonGroup[] = L"Common";

// Shared by the extractor's callbacks during one run.
struct CInstallSequence::Unpacking {
  IInstallProgress* progress = nullptr;  // null in the silent form
  int32_t unpacked = 0;                  // files the extractor reported in place
  long firstError = kErrSuccess;         // the system's reason for the first file that failed
  // The extractor leaves each file's reason as the last error until the
  // next file begins; the first one seen is the one the user is told.
  void NoteError() {
    if (firstError == kErrSuccess) firstError = LastSystemError();
  }
};

namespace {

int32_t CountFiles(const CNode* node) {
  if (!node) return 0;
  int32_t count = 0;
  auto* item = DynamicDowncast<CZipFileIndexObject>(node->GetData());
  if (item && !item->GetFolderFlag() && !item->GetPredefinedFlag()) ++count;
  for (int i = 0; i < node->GetChildCount(); ++i) count += CountFiles(node->GetChild(i));
  return count;
}

}  // namespace

// The extractor reports every file it has put in place with 1001; that is
// how the sequence learns which files made it, since a group's extraction
// goes on past a file that fails.
void CInstallSequence::InstallProgressCallback(int32_t code, void* /*data*/, void* userData) {
  auto* state = static_cast<Unpacking*>(userData);
  if (code == kProgressFileBegin) state->NoteError();
  if (state->progress) state->progress->PumpMessages();
  if (code == kProgressFileEnd) {
    ++state->unpacked;
    if (state->progress) state->progress->StepProgress();
  }
}

int32_t CInstallSequence::CountGroupFiles(const std::wstring& group) const {
  const CExtractFileList* list = m_extract.GetProject()->FindFileGroup(group);
  return list ? CountFiles(list->GetTree().GetRoot()) : 0;
}

bool CInstallSequence::UnpackGroup(const std::wstring& dir, const std::wstring& group, Unpacking& state) {
  int32_t expected = CountGroupFiles(group);
  int32_t before = state.unpacked;
  SetLastSystemError(kErrSuccess);
  m_extract.ExtractGroup(dir, group, &InstallProgressCallback, &state);
  state.NoteError();
  // A file the extractor refused, skipped or could not write never reports
  // itself done. A group the package lacks has nothing to unpack.
  return state.unpacked - before >= expected;
}

bool CInstallSequence::RunActions(const std::wstring& dir, const std::wstring& version, int32_t langIndex,
                                  IInstallProgress* progress) {
  auto status = [progress](uint32_t id) {
    if (progress) progress->ShowStatus(id);
  };
  m_actions.m_strInstallDir = dir;
  status(kIdsCreatingShortcuts);
  bool linked = m_actions.CreateShortcuts(false) == 1;
  status(kIdsInstallingDrivers);
  m_actions.InstallDriver();
  status(kIdsRegisteringUninstall);
  m_actions.RegisterUninstall(kProductName, CInstallActions::UninstallCommand(dir));
  status(kIdsRegisteringSoftware);
  m_actions.RegisterProduct(kProductName, CInstallActions::ProgramPath(dir), dir, version, kProductCompany,
                            langIndex);
  m_actions.DeployFiles();
  return linked;
}

namespace {
InstallOutcome OutcomeOf(bool unpacked, bool linked) {
  if (!unpacked) return InstallOutcome::kFilesNotUnpacked;
  return linked ? InstallOutcome::kInstalled : InstallOutcome::kLinksNotMade;
}
}  // namespace

uint32_t FailureMessage(InstallOutcome outcome, long error) {
  if (outcome == InstallOutcome::kLinksNotMade) return kIdsFailedFolderTooLong;
  switch (error) {
    case kErrDiskFull:
    case kErrHandleDiskFull: return kIdsFailedDiskFull;
    case kErrSharingViolation:
    case kErrLockViolation: return kIdsFilesNotUnpacked;  // close the programs using them
    case kErrAccessDenied:
    case kErrWriteProtect: return kIdsFailedAccessDenied;
    default: return kIdsFailedOther;
  }
}

DestinationRoom InstallRoom(CMyExtract& extract, int32_t langIndex) {
  DestinationRoom room = extract.RoomBelowDestination(kCommonGroup);
  if (const LanguageRow* row = GetLanguageRow(langIndex)) {
    DestinationRoom language = extract.RoomBelowDestination(row->component);
    room.file = std::max(room.file, language.file);
    room.folder = std::max(room.folder, language.folder);
  }
  return room;
}

InstallOutcome CInstallSequence::RunSilent(const std::wstring& installDir, const std::wstring& version,
                                           const std::wstring& resultLog, int32_t* langIndex) {
  std::wstring dir = WithSeparator(installDir);
  m_extract.SetDestination(dir);
  Unpacking state;
  bool complete = UnpackGroup(dir, kCommonGroup, state);
  if (std::optional<int> row = FindLanguageRow(CurrentHost().SystemDefaultLangId())) {
    complete = UnpackGroup(dir, GetLanguageRow(*row)->component, state) && complete;
    *langIndex = *row;
  }
  InstallOutcome outcome = OutcomeOf(complete, RunActions(dir, version, *langIndex, nullptr));
  WriteResult(resultLog, outcome == InstallOutcome::kInstalled ? kResultSilentSuccess : kResultPackageDamaged);
  return outcome;
}

InstallOutcome CInstallSequence::RunDialog(IInstallProgress& progress, const std::wstring& packagePath,
                                           const std::wstring& installDir, const std::wstring& version,
                                           int32_t langIndex, const std::wstring& resultLog) {
  progress.ShowStatus(kIdsCopyingFiles);
  m_extract.SetPackagePath(packagePath);
  if (m_extract.Open(packagePath) != kResultOk) {
    progress.ShowMessage(kIdsPackageDamaged);
    WriteResult(resultLog, kResultPackageDamaged);
    CurrentHost().ExitProcess(0);
  }
  std::wstring dir = WithSeparator(installDir);
  m_extract.SetDestination(dir);

  const LanguageRow* row = GetLanguageRow(langIndex);
  // One step per file, so the bar fills exactly once whatever the number of
  // files, instead of starting over after a hundred.
  int32_t files = CountGroupFiles(kCommonGroup) + (row ? CountGroupFiles(row->component) : 0);
  if (files > 0) progress.SetProgressRange(files);

  Unpacking state;
  state.progress = &progress;
  bool complete = UnpackGroup(dir, kCommonGroup, state);
  if (row) complete = UnpackGroup(dir, row->component, state) && complete;

  InstallOutcome outcome = OutcomeOf(complete, RunActions(dir, version, langIndex, &progress));
  WriteResult(resultLog, outcome == InstallOutcome::kInstalled ? kResultDialogSuccess : kResultPackageDamaged);
  if (outcome != InstallOutcome::kInstalled) progress.ShowMessage(FailureMessage(outcome, state.firstError));
  return outcome;
}

}  // namespace zor
