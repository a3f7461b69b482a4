// Ending a run that failed or was cancelled part-way: everything the
// journal holds is undone, each undone change logged, and the user told
// why and that the machine is as it was.
#pragma once

#include <string>

#include "zorsetup/journal/install_journal.h"
#include "zorsetup/run/run.h"

namespace zor {

struct RollBackReason {
  bool cancelled = false;
  std::wstring failure;  // when not cancelled: what failed
};

// `work` names the run for the user ("installation", "removal") and
// `undone` says what is back ("Everything it had changed has been undone.").
// Returns kZorCancelledRolledBack or kZorFailedRolledBack.
int RollBackAndReport(InstallJournal& journal, ZorRunUi& ui, const RollBackReason& reason, const std::wstring& work,
                      const std::wstring& undone);

}  // namespace zor
