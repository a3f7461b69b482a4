// The wizard's decisions that need no window: where the flow goes once the
// run is over, and what closing the window (Cancel, Escape, the close box)
// means at each point. The frame (win32/) carries them out.
#pragma once

#include <cstddef>
#include <optional>
#include <vector>

#include "zorsetup/run/run.h"
#include "zorsetup/wizard/wizard_session.h"

namespace zor {

// The place of `page` in `pages`; when it is not there, `fallback`, kept
// within the pages.
size_t IndexOf(const std::vector<WizardPage>& pages, WizardPage page, size_t fallback);

// The flow's pages once the run has ended with `exitCode`, and the one to
// show next: the page after the progress page for a run that is done; the
// finish page (added when the flow lacks one, and in the restart page's
// place) for one that did not finish, which says so; the restart page (in
// the finish page's place) for one that needs a restart. `next` equal to
// the pages' count: nothing follows, the wizard ends with the run's code.
struct FlowAfterRun {
  std::vector<WizardPage> pages;
  size_t next = 0;
};
FlowAfterRun AfterRun(std::vector<WizardPage> pages, size_t progressIndex, int exitCode);

// Where the wizard stands when the user closes it.
struct CloseContext {
  bool running = false;            // the run works
  bool cancelAsked = false;        // ... and the user is being asked already
  std::optional<int> messageExit;  // a message page stands, which ends with this code
  std::optional<int> outcome;      // the run has ended with this code
  bool onRestartPage = false;      // the page shown is the restart page
  bool uninstalling = false;       // the uninstaller's own question stands
};

enum class CloseStep {
  kIgnore,          // the question is on the screen already
  kAskToCancelRun,  // ask whether to undo what the run has done (kProgressCancelQuestion)
  kAskToLeave,      // ask whether to leave (kCancelQuestion); yes ends with `exitCode`
  kFinish,          // end with `exitCode`
};
struct CloseDecision {
  CloseStep step = CloseStep::kIgnore;
  int exitCode = kZorCancelledBeforeChange;
};
CloseDecision DecideClose(const CloseContext& at);

}  // namespace zor
