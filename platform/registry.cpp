#include "platform/registry.h"

#include "platform/system_errors.h"

namespace zor {

long Registry::RegDeleteKey(uint32_t /*root*/, const std::wstring& /*path*/) { return kErrInvalidFunction; }
long Registry::RegQueryKeyCounts(RegKey /*key*/, uint32_t* /*subKeys*/, uint32_t* /*values*/) {
  return kErrInvalidFunction;
}
bool Registry::SetRegistryView(RegView /*view*/) { return false; }

}  // namespace zor
