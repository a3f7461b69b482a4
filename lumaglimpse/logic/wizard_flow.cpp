#include "lumaglimpse/logic/wizard_flow.h"

#include "lumaglimpse/logic/string_source.h"

namespace zor {

namespace {

constexpr Change kKeep = Change::kKeep;
constexpr Change kOn = Change::kOn;
constexpr Change kOff = Change::kOff;

// A turn to one page. A repair run shows the two-row step list on the
// install and finish pages, at its own row; the pages before them exist only
// in a fresh installation's flow and keep the five-row list.
struct PageTurn {
  WizardPageState state;
  int maintenanceStep;  // 0: the same in both modes
};

// One row per page, welcome to finish. Columns: Back enabled and visible,
// Print enabled and visible, Next enabled, Cancel enabled and visible, the
// pages hidden, the page shown, the Next and Cancel texts, whether Next takes
// the focus, the step list's row and whether that list is the two-row one
// (set below for a repair run).
// clang-format off
const PageTurn kPageTurns[] = {
  //  Back on, shown Print on, shown Next on Cancel on, shown
  //  pages hidden                    page shown      Next text   Cancel text  focus  step list row, repair row
  {{kOff,  kKeep, kKeep, kOff,  kKeep, kKeep, kKeep,
    {kPageAgreement},                 kPageWelcome,   kIdsNext,   kIdsCancel,  true,  1, false}, 0},
  {{kOn,   kKeep, kKeep, kOn,   kKeep, kKeep, kKeep,
    {kPageWelcome, kPageLanguage},    kPageAgreement, kIdsAccept, kIdsDecline, true,  2, false}, 0},
  {{kKeep, kKeep, kKeep, kOff,  kKeep, kKeep, kKeep,
    {kPageWelcome, kPageAgreement},   kPageLanguage,  kIdsNext,   kIdsCancel,  true,  3, false}, 0},
  // Nothing may be pressed while the installation runs.
  {{kOff,  kKeep, kOff,  kKeep, kOff,  kOff,  kKeep,
    {kPageLanguage, kPageAgreement},  kPageInstall,   0,          0,           false, 4, false}, 1},
  // The installation is done: Finish is the only way on.
  {{kOff,  kOff,  kKeep, kKeep, kOn,   kOff,  kOff,
    {kPageInstall},                   kPageFinish,    kIdsFinish, 0,           true,  5, false}, 2},
};
// clang-format on

}  // namespace

std::optional<WizardPageState> PageStateFor(int index, bool maintenance) {
  if (index < kPageWelcome || index > kPageFinish) return std::nullopt;
  const PageTurn& turn = kPageTurns[index - kPageWelcome];
  WizardPageState s = turn.state;
  if (maintenance && turn.maintenanceStep != 0) {
    s.step = turn.maintenanceStep;
    s.maintenanceList = true;
  }
  return s;
}

NextAction DecideNext(int page, const std::wstring& nextText, const std::wstring& finishText, const int* restartLater) {
  if (page != kPageFinish || nextText != finishText) return NextAction::kNextPage;
  if (restartLater && *restartLater == 1) return NextAction::kClose;
  return NextAction::kRestart;
}

FinishPageState FinishPageFor(bool installed, bool maintenance) {
  FinishPageState state;
  if (installed) return state;
  state.resultTextId = maintenance ? kIdsFinishNotRepaired : kIdsFinishNotInstalled;
  if (maintenance) state.repairStepTextId = kIdsRepairStepFailed;
  state.restartLater = 1;
  state.failed = true;
  return state;
}

std::optional<std::vector<StepRowState>> StepListStates(int rows, int step, bool failed) {
  if (step < 1 || step > rows) return std::nullopt;
  std::vector<StepRowState> out;
  for (int row = 1; row <= rows; ++row) {
    if (failed && step == rows && row == rows - 1)
      out.push_back({kStepIconPending, true});
    else if (failed && step == rows && row == rows)
      out.push_back({kStepIconCurrent, true});
    else if (step == rows || row < step)
      out.push_back({kStepIconDone, true});
    else if (row == step)
      out.push_back({kStepIconCurrent, true});
    else
      out.push_back({kStepIconPending, false});
  }
  return out;
}

}  // namespace zor
