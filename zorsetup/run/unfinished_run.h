// Every run for a product begins by finishing the run of it that a kill
// left unfinished: its journal in the product's state folder is carried
// forward when that run had committed, else rolled back, and the log says
// so line by line. Only then does the run look at the machine, so it never
// takes a killed run's leftovers for the machine's own state.
#pragma once

#include <string>

#include "zorsetup/journal/install_journal.h"
#include "zorsetup/run/run.h"

namespace zor {

// The state folder of the product whose entry is named `entryName`, with
// any unfinished run finished. False (said in the log and to the user)
// when the machine has no place for it or a journal is there that this
// engine must not act on: the run then stops before any change.
bool FinishUnfinishedRun(const std::wstring& entryName, ZorRunUi& ui, std::wstring* stateFolder, bool* found);

// Opens `journal` on the state folder for the run's changes; false (said
// in the log and to the user) when it cannot be, before any change.
bool OpenRunJournal(InstallJournal& journal, const std::wstring& stateFolder, const std::wstring& entryName,
                    ZorRunUi& ui);

}  // namespace zor
