// What the engine a package is built with will make of its description.
//
// A package's engine is a program, and programs differ in what they carry
// out: the generic engine installs everything the description says and
// refuses what it cannot (a registry key without a root, an unknown
// placeholder ...), while the Lumaglimpse setup installs as its own product
// and reads only its file groups. The build says so before anything is
// packed: the generic engine's refusals are errors with their key paths,
// what the Lumaglimpse setup passes over is a warning per table.
#pragma once

#include <string>
#include <vector>

class CInstallProject;

namespace zorpack {

enum class EngineKind { kOther, kLumaglimpse, kGeneric };

// The engine a program is, by the internal name its version resource gives
// ("LumaglimpseSetup", "ZorSetup"), whatever its file is called; kOther
// for any other program, a file that is none, or one that cannot be read.
// `is64`, when given, says whether the program is a 64-bit one, as the plan
// of the package must be made for the engine's bitness.
EngineKind IdentifyEngine(const std::wstring& path, bool* is64 = nullptr);

struct EngineFindings {
  std::vector<std::string> errors;    // the package could not be installed
  std::vector<std::string> warnings;  // parts of the description nothing carries out
};

// The findings for building `project` with an engine of `kind` and the
// bitness `engine64` (which decides the folders and the registry view it
// plans for); none for kOther (tests and tools pack other programs on purpose).
EngineFindings CheckForEngine(CInstallProject& project, EngineKind kind, bool engine64);

}  // namespace zorpack
