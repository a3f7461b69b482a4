#include "zorsetup/run/change_reason.h"

#include "engine/system_error.h"

namespace zor {

std::wstring LinkText(const std::wstring& link) {
  return Sys().paths().ShownPath(link) + L" is a symbolic link, junction or mount point";
}

std::wstring ChangeReason(const InstallJournal& journal, long error) {
  if (error == kErrReparsePoint && !journal.LinkInTheWay().empty())
    return LinkText(journal.LinkInTheWay()) + L", and nothing is written, moved or removed through one";
  return SystemErrorText(error);
}

}  // namespace zor
