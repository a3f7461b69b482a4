#include "zorsetup/wizard/wizard_state.h"

namespace zor {

// Until the system call for a drive's free bytes is in the platform seam,
// the folder page says the free space is unknown.
std::optional<uint64_t> DriveFreeBytes(const std::wstring&) { return std::nullopt; }

}  // namespace zor
