// The wizard's flow after the run and on closing, decided without a window.
#include <gtest/gtest.h>

#include "zorsetup/wizard/wizard_flow.h"

namespace zor {
namespace {

using P = WizardPage;

TEST(WizardFlowTest, TheRunsOutcomeDecidesThePageAfterTheProgressPage) {
  const std::vector<P> plain = {P::kIntroduction, P::kFolder, P::kProgress, P::kFinish};
  const std::vector<P> withRestart = {P::kIntroduction, P::kProgress, P::kFinish, P::kFinishRestart};
  const std::vector<P> noFinish = {P::kIntroduction, P::kProgress};
  const struct {
    const char* what;
    std::vector<P> pages;
    size_t progress;
    int exitCode;
    std::vector<P> after;
    size_t next;
  } cases[] = {
      {"done: the next page", plain, 2, kZorDone, plain, 3},
      {"done, the flow's own restart page stays for a later run", withRestart, 1, kZorDone, withRestart, 2},
      {"failed: the finish page, which says so", plain, 2, kZorFailedRolledBack, plain, 3},
      {"cancelled, no finish page in the flow: one is added", noFinish, 1, kZorCancelledRolledBack,
       {P::kIntroduction, P::kProgress, P::kFinish}, 2},
      {"failed: never the restart page", withRestart, 1, kZorFailedRolledBack,
       {P::kIntroduction, P::kProgress, P::kFinish}, 2},
      {"restart needed: the restart page in the finish page's place", plain, 2, kZorRestartNeeded,
       {P::kIntroduction, P::kFolder, P::kProgress, P::kFinishRestart}, 3},
      {"restart needed, the flow has the page: it follows", withRestart, 1, kZorRestartNeeded, withRestart, 2},
      {"done and nothing after the progress page: the wizard ends", noFinish, 1, kZorDone, noFinish, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const FlowAfterRun after = AfterRun(c.pages, c.progress, c.exitCode);
    EXPECT_EQ(after.pages, c.after);
    EXPECT_EQ(after.next, c.next);
  }
}

TEST(WizardFlowTest, ClosingMeansWhatTheWizardStandsAt) {
  const auto at = [](auto change) {
    CloseContext c;
    change(c);
    return c;
  };
  const struct {
    const char* what;
    CloseContext context;
    CloseStep step;
    int exitCode;
  } cases[] = {
      {"before the run: asked whether to leave", {}, CloseStep::kAskToLeave, kZorCancelledBeforeChange},
      {"during the run: asked whether to undo it", at([](CloseContext& c) { c.running = true; }),
       CloseStep::kAskToCancelRun, kZorCancelledBeforeChange},
      {"during the run, asked already: nothing more", at([](CloseContext& c) { c.running = c.cancelAsked = true; }),
       CloseStep::kIgnore, kZorCancelledBeforeChange},
      {"a message page: its own code", at([](CloseContext& c) { c.messageExit = kZorCouldNotStart; }),
       CloseStep::kFinish, kZorCouldNotStart},
      {"after the run: its code", at([](CloseContext& c) { c.outcome = kZorFailedRolledBack; }), CloseStep::kFinish,
       kZorFailedRolledBack},
      {"on the restart page: restart needed, not done",
       at([](CloseContext& c) {
         c.outcome = kZorDone;
         c.onRestartPage = true;
       }),
       CloseStep::kFinish, kZorRestartNeeded},
      {"the uninstaller's question: leaves unasked", at([](CloseContext& c) { c.uninstalling = true; }),
       CloseStep::kFinish, kZorCancelledBeforeChange},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const CloseDecision decision = DecideClose(c.context);
    EXPECT_EQ(decision.step, c.step);
    if (decision.step == CloseStep::kFinish || decision.step == CloseStep::kAskToLeave) {
      EXPECT_EQ(decision.exitCode, c.exitCode);
    }
  }
}

}  // namespace
}  // namespace zor
