#include "platform/system.h"
#include "zorsetup/wizard/wizard_state.h"

namespace zor {

// The install folder is usually not made yet: the system is asked about
// the nearest folder above it that exists, which lies on the same drive
// (a folder mounted below it aside, which a setup cannot foresee either).
std::optional<uint64_t> DriveFreeBytes(const std::wstring& folder) {
  FileSystem& files = Sys().files();
  std::wstring existing = folder;
  while (!existing.empty() && !files.DirectoryExists(existing)) {
    std::wstring above = FolderOf(existing);
    while (above.size() > 3 && (above.back() == L'\\' || above.back() == L'/')) above.pop_back();
    if (above.size() >= existing.size()) return std::nullopt;
    existing = above;
  }
  if (existing.empty()) return std::nullopt;
  return files.FreeBytes(existing);
}

}  // namespace zor
