// `Setup.exe /UNINSTALL [/S]`: the setup package asked to remove its
// product. The package is no uninstaller: the product's own uninstaller,
// in its install folder, knows what the installation made (its log lies
// beside it) and how to leave that folder. So the package starts it as the
// uninstall entry's command does ("<folder>\Uninstall.exe" /UNINSTALL,
// with /S, /NORESTART and /LOG= passed on), waits for it, and ends with its
// exit code. The package file itself is never moved or changed.
#pragma once

#include "zorsetup/run/run.h"

namespace zor {

// True when the running program's file carries a package (a setup rather
// than an installed uninstaller).
bool CarriesPackage(const std::wstring& path);

// Removes the product of the package at request.packagePath through its
// installed uninstaller; a ZorExit code, or the uninstaller's own.
int UninstallFromPackage(const ZorRunRequest& request, ZorRunUi& ui);

}  // namespace zor
