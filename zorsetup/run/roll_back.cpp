#include "zorsetup/run/roll_back.h"

namespace zor {

int RollBackAndReport(InstallJournal& journal, ZorRunUi& ui, const RollBackReason& reason, const std::wstring& work,
                      const std::wstring& undone) {
  ui.Log(reason.cancelled ? L"cancelled: rolling back" : L"failed: " + reason.failure + L"; rolling back");
  for (const std::wstring& line : journal.Rollback()) ui.Log(L"rolled back: " + line);
  std::wstring text = reason.cancelled ? L"The " + work + L" was cancelled. " + undone
                                       : L"The " + work + L" failed: " + reason.failure + L". " + undone;
  ui.Log(text);
  ui.Message(text);
  return reason.cancelled ? kZorCancelledRolledBack : kZorFailedRolledBack;
}

}  // namespace zor
