#include "zorsetup/run/requirements.h"

#include <algorithm>

#include "engine/paths.h"
#include "model/selectors.h"
#include "model/stream_object.h"
#include "platform/absolute_path.h"
#include "setupkit/install_folder_check.h"
#include "zorsetup/run/log_file.h"

namespace zor {

namespace {

// Whether the selector's own test passes on this machine. A language
// selector only offers a choice of languages: it tests nothing.
bool Passes(const PlannedStep& step, std::wstring* fallback) {
  CStreamObject* object = const_cast<CStreamObject*>(step.step);
  if (auto* admin = DynamicDowncast<CAdminSelect>(object)) {
    *fallback = L"This setup must be run by an administrator.";
    return admin->Passes();
  }
  if (auto* os = DynamicDowncast<COSSelect>(object)) {
    *fallback = L"This product cannot be installed on this version of Windows.";
    return os->Passes();
  }
  if (auto* automatic = DynamicDowncast<CAutoSelect>(object)) {
    *fallback = L"This computer does not meet the product's requirements.";
    return automatic->Passes();
  }
  return true;
}

// The operating-system selector's message has always held a "%s" where
// the system's name belongs; the engine knows that name, so it says it.
std::wstring WithSystemName(std::wstring message) {
  const size_t at = message.find(L"%s");
  if (at != std::wstring::npos) message.replace(at, 2, DescribeMachine(CurrentMachine()));
  return message;
}

}  // namespace

std::optional<std::wstring> SelectorRefusal(const PlannedStep& step) {
  if (!IsSelector(step.kind) || !step.step) return std::nullopt;
  std::wstring fallback;
  if (Passes(step, &fallback)) return std::nullopt;
  if (step.message.empty()) return fallback;
  return step.kind == StepKind::kOsSelector ? WithSystemName(step.message) : step.message;
}

std::optional<FailedSelector> FirstFailingSelector(const InstallPlan& plan) {
  for (const PlannedStep& step : plan.steps)
    if (std::optional<std::wstring> refusal = SelectorRefusal(step)) return FailedSelector{step.where, *refusal};
  return std::nullopt;
}

namespace {

DestinationRoom RoomBelow(const InstallPlan& plan) {
  DestinationRoom room;
  const std::wstring base = WithSeparator(plan.installFolder);
  auto below = [&base](const std::wstring& path) -> std::optional<size_t> {
    if (path.size() <= base.size() || NameKey(path.substr(0, base.size())) != NameKey(base)) return std::nullopt;
    return path.size() - base.size();
  };
  // Each file is first written beside its place under a name of the
  // journal's, which may be the longer one.
  auto addFile = [&](const std::wstring& path) {
    if (std::optional<size_t> n = below(path)) {
      size_t folder = *n - FileNameOf(path).size();
      room.file = std::max({room.file, *n, folder + UniqueFileNameLength(3)});
    }
  };
  for (const PlannedFile& f : plan.files) addFile(f.target);
  addFile(plan.uninstall.uninstaller);
  addFile(base + kUninstallLogName);
  addFile(base + kUninstallerWordsName);
  for (const PlannedShortcut& s : plan.shortcuts) {
    addFile(s.target);
    if (std::optional<size_t> n = below(s.workingFolder)) room.file = std::max(room.file, *n);
  }
  for (const PlannedFolder& f : plan.folders)
    if (std::optional<size_t> n = below(f.path)) room.folder = std::max(room.folder, *n);
  return room;
}

std::wstring RefusalText(const std::wstring& folder, const FolderRefusal& refusal) {
  const std::wstring shown = L"The install folder \"" + folder + L"\" ";
  switch (refusal.rule) {
    case FolderRule::kQualified:
      return shown +
             L"is not a full path; give one that starts with a drive (C:\\...) or a share (\\\\server\\share\\...).";
    case FolderRule::kName:
      return shown + L"holds the name \"" + refusal.detail + L"\", which Windows would change or refuse.";
    case FolderRule::kRoot:
      return shown + L"is the root of a drive or share; the product needs a folder of its own.";
    case FolderRule::kLength:
      return shown + L"is too long for the files that go in it.";
    case FolderRule::kSystemFolder:
      return shown + L"is the system's folder " + refusal.detail +
             L" or lies in it; the product needs a folder of its own.";
    case FolderRule::kHoldsSystemFolder:
      return shown + L"holds the system's folder " + refusal.detail + L"; the product needs a folder of its own.";
    case FolderRule::kMade:
      break;
  }
  return shown + L"cannot be used.";
}

}  // namespace

std::optional<FolderRefusal> InstallFolderRefusal(const InstallPlan& plan) {
  FolderRefusal refusal;
  if (NormalInstallFolder(plan.installFolder, RoomBelow(plan), &refusal)) return std::nullopt;
  return refusal;
}

std::optional<std::wstring> InstallFolderProblem(const InstallPlan& plan) {
  std::optional<FolderRefusal> refusal = InstallFolderRefusal(plan);
  if (!refusal) return std::nullopt;
  return RefusalText(plan.installFolder, *refusal);
}

}  // namespace zor
