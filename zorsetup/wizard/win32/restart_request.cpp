#include "zorsetup/wizard/win32/restart_request.h"

#include "platform/process.h"
#include "platform/win32/windows_api.h"

namespace zor {

bool RequestRestart() {
  // No EWX_FORCE and no EWX_FORCEIFHUNG: every program is asked.
  return RestartWindows(EWX_REBOOT, SHTDN_REASON_MAJOR_APPLICATION | SHTDN_REASON_MINOR_INSTALLATION |
                                        SHTDN_REASON_FLAG_PLANNED) == RestartResult::kRestarting;
}

}  // namespace zor
