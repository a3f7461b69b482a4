#include "lumaglimpse/logic/restart.h"

namespace zor {

RestartResult RestartComputer() { return RestartWindows(kEwxReboot | kEwxForceIfHung, 0); }

}  // namespace zor
