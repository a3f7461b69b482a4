// What the run says about environment variables: a variable by name and
// whose it is, and telling the programs that run that the variables
// changed, once a run that changed them has committed.
#pragma once

#include <cstdint>
#include <string>

#include "zorsetup/run/run.h"

namespace zor {

// How long each window may take to answer the broadcast; a window that
// hangs is skipped at once (SMTO_ABORTIFHUNG).
constexpr uint32_t kEnvironmentBroadcastMs = 5000;

// "PATH (the machine's)", "SKETCH_HOME (the user's)".
std::wstring EnvironmentVariableText(uint32_t root, const std::wstring& name);

// Broadcasts WM_SETTINGCHANGE "Environment" through the platform seam. A
// broadcast that cannot be sent changes nothing of the outcome: programs
// started from then on read the new variables anyway; the log says so.
void TellEnvironmentChanged(ZorRunUi& ui);

}  // namespace zor
