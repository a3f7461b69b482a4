#include "platform/path_names.h"

#include "platform/absolute_path.h"

namespace zor {

std::wstring PathNames::SystemPath(const std::wstring& path) { return AbsoluteOrAsGiven(path); }
std::wstring PathNames::CurrentFolder() { return std::wstring(); }

std::wstring FolderOf(const std::wstring& path) {
  size_t pos = path.find_last_of(L"\\/");
  return pos == std::wstring::npos ? std::wstring() : path.substr(0, pos + 1);
}

}  // namespace zor
