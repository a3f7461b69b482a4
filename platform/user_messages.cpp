#include "platform/user_messages.h"

namespace zor {

int UserMessages::TimedMessageBox(const std::wstring& text, const std::wstring& caption, uint32_t flags,
                                  uint32_t /*timeoutMs*/) {
  return MessageBox(text, caption, flags);
}

void UserMessages::SendText(WindowHandle, uint32_t, const char16_t*, uint32_t) {}

bool UserMessages::BroadcastEnvironmentChange(uint32_t /*timeoutMs*/) { return false; }

}  // namespace zor
