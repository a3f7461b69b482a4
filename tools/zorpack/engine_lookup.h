// Where zorpack finds the generic engine it packs by default.
//
// The engine is a Windows program built by the cross builds, so it is not
// where the tool was built. zorpack looks beside itself first (where
// `cmake --install` puts ZorSetup.exe, the 32-bit engine, and
// ZorSetup64.exe), then, when it runs from a build tree of a clone
// (build/<preset>/tools/zorpack), in the same clone's win32 and win64 build
// trees (build/win32/zorsetup/program/ZorSetup.exe).
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace zorpack {

// The names --engine takes for the generic engine: "generic" (32-bit, the
// one that ships, which installs on 32-bit and 64-bit Windows) and
// "generic64".
constexpr char kGenericEngine[] = "generic";
constexpr char kGenericEngine64[] = "generic64";

// The places looked at for the generic engine, in order, for zorpack at
// `toolPath`.
std::vector<std::wstring> GenericEngineCandidates(const std::wstring& toolPath, bool engine64);

// The first candidate that is a file; nullopt when none is.
std::optional<std::wstring> FindGenericEngine(const std::wstring& toolPath, bool engine64);

}  // namespace zorpack
