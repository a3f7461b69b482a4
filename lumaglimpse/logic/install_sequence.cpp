#include "lumaglimpse/logic/install_sequence.h"

#include <algorithm>

#include "model/file_list.h"
#include "model/obtree.h"
#include "platform/absolute_path.h"
#include "platform/system.h"
#include "lumaglimpse/logic/installed_files.h"
#include "lumaglimpse/logic/language_table.h"
#include "lumaglimpse/logic/result_log.h"
#include "lumaglimpse/logic/string_source.h"

namespace zor {

const wchar_t kCommonGroup[] = L"Common";

// Shared by the extractor's callbacks during one run; what became of each
// file is what the extractor says became of it.
struct CInstallSequence::Unpacking : CExtractObserver {
  IInstallProgress* progress = nullptr;  // null in the silent form
  int32_t missing = 0;                   // files that did not arrive, whatever the cause
  // The system's reason for the first file that did not arrive, which the
  // user is told; kErrSuccess when that one failed for a reason of the
  // package (a damaged stream) rather than of the machine.
  long firstError = kErrSuccess;

  void OnOutcome(const ExtractOutcome& outcome) override {
    if (outcome.IsFolder()) return;
    if (outcome.Arrived()) {
      if (progress) progress->StepProgress();
      return;
    }
    if (missing++ == 0 && outcome.result == ExtractResult::kCannotWrite) firstError = outcome.error;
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

// Called between chunks of every file, so the page stays responsive while a
// large file is unpacked; the bar itself follows the outcomes.
void CInstallSequence::InstallProgressCallback(int32_t /*code*/, void* /*data*/, void* userData) {
  auto* state = static_cast<Unpacking*>(userData);
  if (state->progress) state->progress->PumpMessages();
}

int32_t CInstallSequence::CountGroupFiles(const std::wstring& group) const {
  const CExtractFileList* list = m_extract.GetProject()->FindFileGroup(group);
  return list ? CountFiles(list->GetTree().GetRoot()) : 0;
}

bool CInstallSequence::UnpackGroup(const std::wstring& dir, const std::wstring& group, Unpacking& state) {
  const int32_t before = state.missing;
  m_extract.SetObserver(&state);
  const int32_t result = m_extract.ExtractGroup(dir, group, &InstallProgressCallback, &state);
  m_extract.SetObserver(nullptr);
  // A package that cannot be read again (or no folder) unpacks nothing,
  // file by file silently.
  if (result == kResultCannotOpen || result == kResultNoDestination) return CountGroupFiles(group) == 0;
  // Every file the extractor refused, skipped or could not write has said
  // so. A group the package lacks has nothing to unpack.
  return state.missing == before;
}

bool CInstallSequence::RunActions(const std::wstring& dir, const std::wstring& version, int32_t langIndex,
                                  IInstallProgress* progress) {
  auto status = [progress](uint32_t id) {
    if (progress) progress->ShowStatus(id);
  };
  m_actions.m_strInstallDir = dir;
  // Nothing points at the installation until its uninstaller is in place:
  // shortcuts, a driver, a COM entry or a registration without one could
  // never be removed again, since maintenance ends an installation by
  // starting it. The files unpacked stay for the next run to complete.
  if (!Sys().files().FileExists(CInstallActions::UninstallCommand(dir))) {
    Sys().messages().DebugOutput(L"Nothing registered: no uninstaller at " + CInstallActions::UninstallCommand(dir));
    return false;
  }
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

DestinationRoom WithLinkTargets(DestinationRoom room) {
  room.file = std::max(room.file, CInstallActions::LongestLinkTarget());
  return room;
}

InstallOutcome CInstallSequence::RunSilent(const std::wstring& installDir, const std::wstring& version,
                                           const std::wstring& resultLog, int32_t* langIndex) {
  std::wstring dir = WithSeparator(installDir);
  m_extract.SetDestination(dir);
  std::optional<int> row = FindLanguageRow(Sys().facts().SystemDefaultLangId());
  // Nobody is there to ask whether another program's files of our names
  // may go: the run is refused before anything is written.
  std::vector<std::wstring> files = PackageFilesIn(m_extract, row ? *row : -1, dir);
  std::vector<std::wstring> foreign = ForeignFiles(dir, files);
  if (!foreign.empty()) {
    WriteResult(resultLog, kResultPackageDamaged, ForeignFilesNote(dir, foreign));
    return InstallOutcome::kForeignFiles;
  }
  RecordCreatedFolders(MissingFolders(dir));
  RecordInstalledFiles(files);
  Unpacking state;
  bool complete = UnpackGroup(dir, kCommonGroup, state);
  if (row) {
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
    Sys().process().ExitProcess(0);
  }
  std::wstring dir = WithSeparator(installDir);
  m_extract.SetDestination(dir);

  const LanguageRow* row = GetLanguageRow(langIndex);
  // One step per file, so the bar fills exactly once whatever the number of
  // files, instead of starting over after a hundred.
  int32_t files = CountGroupFiles(kCommonGroup) + (row ? CountGroupFiles(row->component) : 0);
  if (files > 0) progress.SetProgressRange(files);

  // The wizard asked before it let a file of our names that is not ours
  // be replaced (ForeignFilesQuestion).
  RecordInstalledFiles(PackageFilesIn(m_extract, langIndex, dir));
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
