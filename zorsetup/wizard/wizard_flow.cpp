#include "zorsetup/wizard/wizard_flow.h"

#include <algorithm>

namespace zor {

size_t IndexOf(const std::vector<WizardPage>& pages, WizardPage page, size_t fallback) {
  auto it = std::find(pages.begin(), pages.end(), page);
  if (it != pages.end()) return static_cast<size_t>(it - pages.begin());
  return std::min(fallback, pages.empty() ? 0 : pages.size() - 1);
}

FlowAfterRun AfterRun(std::vector<WizardPage> pages, size_t progressIndex, int exitCode) {
  const auto has = [&](WizardPage page) { return std::find(pages.begin(), pages.end(), page) != pages.end(); };
  const auto drop = [&](WizardPage page) { pages.erase(std::remove(pages.begin(), pages.end(), page), pages.end()); };
  size_t next = IndexOf(pages, WizardPage::kProgress, progressIndex) + 1;
  if (exitCode != kZorDone && exitCode != kZorRestartNeeded) {
    drop(WizardPage::kFinishRestart);
    if (!has(WizardPage::kFinish)) pages.push_back(WizardPage::kFinish);
    next = IndexOf(pages, WizardPage::kFinish, next);
  } else if (exitCode == kZorRestartNeeded && !has(WizardPage::kFinishRestart)) {
    drop(WizardPage::kFinish);
    pages.push_back(WizardPage::kFinishRestart);
    next = IndexOf(pages, WizardPage::kFinishRestart, next);
  }
  next = std::min(next, pages.size());
  return {std::move(pages), next};
}

CloseDecision DecideClose(const CloseContext& at) {
  if (at.running) return {at.cancelAsked ? CloseStep::kIgnore : CloseStep::kAskToCancelRun};
  if (at.messageExit) return {CloseStep::kFinish, *at.messageExit};
  // After the run nothing is left to cancel: closing is finishing, and on
  // the restart page finishing without a restart.
  if (at.outcome) return {CloseStep::kFinish, at.onRestartPage ? kZorRestartNeeded : *at.outcome};
  // The uninstaller's page is the question itself.
  if (at.uninstalling) return {CloseStep::kFinish, kZorCancelledBeforeChange};
  return {CloseStep::kAskToLeave, kZorCancelledBeforeChange};
}

}  // namespace zor
