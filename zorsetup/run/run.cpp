#include "zorsetup/run/run.h"

#include "zorsetup/run/install.h"
#include "zorsetup/run/uninstall.h"

namespace zor {

int RunZorSetup(const ZorRunRequest& request, ZorRunUi& ui) {
  if (request.switches.help) {
    ui.Message(ZorUsageText());
    return kZorDone;
  }
  return request.switches.uninstall ? RunUninstall(request, ui) : RunInstall(request, ui);
}

}  // namespace zor
