// Ending an installation whose folder or uninstaller is gone.
//
// Maintenance removes an installation by starting the uninstaller it left
// in its folder. When the folder is on a drive that is no longer there, or
// the uninstaller was deleted, that cannot happen, and a repair into a
// folder that cannot be made cannot either: without this the product's
// registration, driver, COM entry and shortcuts would stay for good. So the
// setup removes itself what the registration names and what lies outside
// the folder: the files it recorded in the folder (where the folder is
// still there), the shortcuts, the shared files' counts (and a shared file
// no one else counts), the driver file, the COM entry (its library goes at
// the next restart, once the system's tool has unregistered it), the
// driver's service key, the uninstall entry and the product key.
#pragma once

#include <string>
#include <vector>

#include "lumaglimpse/logic/string_source.h"

namespace zor {

// Removes what is named above for the installation in `installDir` (the
// registered folder); `strings` names the shortcuts. What could not be
// reached or removed, one path or key per item: the folder itself when it
// is gone or still holds files; empty when everything went.
std::vector<std::wstring> RemoveRegistration(const std::wstring& installDir, IStringSource& strings);

// The message that tells the user what RemoveRegistration did: string 199,
// then string 200 and the items left, one per line, when there are any.
std::wstring RegistrationRemovedText(IStringSource& strings, const std::vector<std::wstring>& left);

}  // namespace zor
