#include "zorsetup/run/environment_notice.h"

#include "platform/system.h"

namespace zor {

std::wstring EnvironmentVariableText(uint32_t root, const std::wstring& name) {
  return name + (root == kHkeyCurrentUser ? L" (the user's)" : L" (the machine's)");
}

void TellEnvironmentChanged(ZorRunUi& ui) {
  if (Sys().messages().BroadcastEnvironmentChange(kEnvironmentBroadcastMs))
    ui.Log(L"told the running programs that the environment variables changed");
  else
    ui.Log(
        L"could not tell the running programs that the environment variables changed; programs started from now "
        L"on see the change");
}

}  // namespace zor
