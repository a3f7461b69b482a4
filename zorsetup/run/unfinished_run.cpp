#include "zorsetup/run/unfinished_run.h"

#include "engine/system_error.h"
#include "platform/system.h"
#include "zorsetup/journal/state_folder.h"

namespace zor {

bool FinishUnfinishedRun(const std::wstring& entryName, ZorRunUi& ui, std::wstring* stateFolder, bool* found) {
  *stateFolder = ProductStateFolder(entryName);
  *found = false;
  if (stateFolder->empty()) {
    std::wstring text =
        L"This computer names no common application data folder, where the setup keeps the journal "
        L"of its changes. Nothing was changed.";
    ui.Log(text);
    ui.Message(text);
    return false;
  }
  InstallJournal::Recovery recovery = InstallJournal::RecoverUnfinishedRun(*stateFolder);
  for (const std::wstring& line : recovery.lines) ui.Log(line);
  *found = recovery.found;
  if (recovery.ok) return true;
  std::wstring text = L"An earlier run of the setup for " + entryName + L" did not finish, and its journal in " +
                      Sys().paths().ShownPath(*stateFolder) +
                      L" cannot be acted on (the setup's log says why). Nothing was changed.";
  ui.Log(text);
  ui.Message(text);
  return false;
}

bool OpenRunJournal(InstallJournal& journal, const std::wstring& stateFolder, const std::wstring& entryName,
                    ZorRunUi& ui) {
  long e = kErrSuccess;
  if (journal.Open(stateFolder, entryName, &e)) return true;
  std::wstring text = L"The setup cannot keep the journal of its changes in " + Sys().paths().ShownPath(stateFolder) +
                      L": " + SystemErrorText(e) + L". Nothing was changed.";
  ui.Log(text);
  ui.Message(text);
  return false;
}

}  // namespace zor
