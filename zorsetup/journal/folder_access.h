// The access list of the folders an installation makes. Program Files and
// the Windows folder give what is made in them a list only administrators
// can change; most other places do not (a new folder below "C:\" or
// ProgramData lets users add and change files), and a product whose
// programs, libraries and uninstall log users can replace runs their code
// as whoever starts it next, an administrator among them.
#pragma once

#include <string>

namespace zor {

// Administrators and SYSTEM full control, Users read and execute, handed
// down to everything in the folder, nothing taken from the folder above.
constexpr wchar_t kProductFolderSddl[] = L"D:PAI(A;OICI;FA;;;SY)(A;OICI;FA;;;BA)(A;OICI;0x1200a9;;;BU)";

// Where the folder `path`, which is missing, needs its own list (it lies
// outside Program Files, the Windows folder and the user's own profile,
// whose lists are already right or the user's to keep), makes it with
// kProductFolderSddl. True when it was made, or needs no list of its own
// (the caller makes it); false when it could not be made.
bool MakeWithOwnAccessList(const std::wstring& path);

}  // namespace zor
