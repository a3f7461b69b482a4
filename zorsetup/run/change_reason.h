// Why a change through the journal failed, in words for the log and the
// user. A symbolic link, junction or mount point the journal would not pass
// is named, since that is what a person can look at and remove; any other
// failure is the system's own text.
#pragma once

#include <string>

#include "zorsetup/journal/install_journal.h"

namespace zor {

// `error` as the journal's last file operation returned it.
std::wstring ChangeReason(const InstallJournal& journal, long error);

// "<link> is a symbolic link, junction or mount point", the link as shown.
std::wstring LinkText(const std::wstring& link);

}  // namespace zor
