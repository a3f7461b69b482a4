#include "zorsetup/run/change_reason.h"

#include "engine/disk_writer.h"
#include "engine/system_error.h"

namespace zor {

std::wstring LinkText(const std::wstring& link) {
  return Sys().paths().ShownPath(link) + L" is a symbolic link, junction or mount point";
}

std::wstring LinkOnTheWay(const std::wstring& path) {
  DiskWriter writer;
  writer.HoldPlace(path);
  return writer.Link();
}

std::wstring ChangeReason(const std::wstring& path, long error) {
  if (error != kErrReparsePoint) return SystemErrorText(error);
  const std::wstring link = LinkOnTheWay(path);
  return (link.empty() ? std::wstring(L"a symbolic link, junction or mount point is on its way") : LinkText(link)) +
         L", and nothing is written, moved or removed through one";
}

}  // namespace zor
