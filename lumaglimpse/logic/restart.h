// Restarting the computer from the finish page. Programs that still answer
// are asked to close and may ask their user to save first (a forced restart
// would end them with their unsaved work); only programs that no longer
// answer are ended.
#pragma once

#include "platform/process.h"

namespace zor {

// Anything but kRestarting leaves the finish page in place so the user can
// press Finish again.
RestartResult RestartComputer();

}  // namespace zor
