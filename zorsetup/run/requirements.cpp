#include "zorsetup/run/requirements.h"

#include "model/selectors.h"
#include "model/stream_object.h"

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

}  // namespace

std::optional<FailedSelector> FirstFailingSelector(const InstallPlan& plan) {
  for (const PlannedStep& step : plan.steps) {
    if (!IsSelector(step.kind) || !step.step) continue;
    std::wstring fallback;
    if (Passes(step, &fallback)) continue;
    return FailedSelector{step.where, step.message.empty() ? fallback : step.message};
  }
  return std::nullopt;
}

std::optional<std::wstring> InstallFolderProblem(const InstallPlan& /*plan*/) {
  // FOLDER RULE CALL SITE: the install-folder rule both setups share (no
  // drive root, fully qualified, names Windows keeps, room for the deepest
  // file, no system folder) is being moved out of the Lumaglimpse setup's
  // room into one below both; it is called here once it is there. Until
  // then only the plan's own check (a full path) holds.
  return std::nullopt;
}

}  // namespace zor
