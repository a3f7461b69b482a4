// A library step's registration: the library's own DllRegisterServer,
// and DllUnregisterServer to take it back, called through the system's
// library seam (Modules::CallLibraryEntry).
#pragma once

#include <string>

namespace zor {

// Calls the library's DllRegisterServer (`registering`) or
// DllUnregisterServer. Empty when it answered success; else what went
// wrong, for a person ("could not be loaded: ...", "has no
// DllRegisterServer", "DllRegisterServer answered 0x80004005").
// `called`: whether the entry ran at all (it may have done part of its
// work before it failed).
std::wstring CallRegistration(const std::wstring& path, bool registering, bool* called = nullptr);

}  // namespace zor
