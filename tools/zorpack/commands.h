// The commands of zorpack, apart from argument parsing, so tests can run
// them directly. Each returns the process exit code and writes its messages
// to the given streams.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "tools/description_variables.h"
#include "tools/zorpack/progress.h"
#include "zorsetup/plan/plan.h"

class CInstallProject;

namespace zorpack {

enum ExitCode : int {
  kExitOk = 0,
  kExitBadInput = 1,  // a file that cannot be read, written or understood
  kExitUsage = 2,     // the command line itself is wrong
};

// "1 file", "2 files": a count and its noun, for the commands' summaries.
std::string Plural(size_t n, const char* word);

// Prints a loaded project: with `json` as complete JSON (every field and the
// build outputs), otherwise as the readable summary. Shared by every command
// that shows a project, whether it comes from a description or a package.
void PrintProject(const CInstallProject& project, bool json, std::ostream& out);

// Paths are UTF-8, as the command line gives them.
// `new` writes the starter product for the generic engine (and the files it
// packs) unless `templateName` is kLumaglimpseTemplate: the default project
// of the Lumaglimpse setup's template.
constexpr char kGenericTemplate[] = "generic";
constexpr char kLumaglimpseTemplate[] = "lumaglimpse";
int NewProject(const std::string& path, const std::string& templateName, bool force, std::ostream& out,
               std::ostream& err);
// With `json`, the loaded project as complete JSON (every field, folders
// filled in); otherwise the readable summary.
int DescribeProject(const std::string& path, bool json, const zor::DescriptionVariables& variables, std::ostream& out,
                    std::ostream& err);
int WriteIndex(const std::string& path, const std::string& output, const zor::DescriptionVariables& variables,
               std::ostream& out, std::ostream& err);

// The project inside a package, printed as PrintProject does.
int ListPackage(const std::string& package, bool json, std::ostream& out, std::ostream& err);

// Checks every stream of every file group against the index: each one
// must decode completely with a good checksum, have the length the index
// records, lie before the project index and share no bytes with another.
// Prints a line for each damaged file and a summary (with `json` one
// document of every file's result instead); 1 when anything is bad. The
// bitmap tables' pictures are checked alike; a picture entry without a
// stream is no damage ("not packed", counted apart) unless `strict`.
int VerifyPackage(const std::string& package, bool json, bool strict, const ConsoleOptions& console,
                  std::ostream& out, std::ostream& err);

struct ExtractOptions {
  std::string package;
  std::string destination;           // where the destination folder of every group goes
  std::vector<std::string> groups;   // all groups when empty
  std::vector<std::string> folders;  // "ID=PATH": a system folder (number or "[Name]") and where it goes
  // A file an earlier group wrote may be replaced by a later group's (each
  // one reported); without it the later one is refused.
  bool laterGroupsReplace = false;
  ConsoleOptions console;
};
// Unpacks file groups with the package engine's extractor. Files below a
// system folder go to its mapped path or, without one, are skipped with a
// warning; nothing is written anywhere else. The destination and mapped
// paths are taken against the working folder. 1 when any other file is
// left out (a damaged stream, a refused name, a second name of one file, a
// place another group wrote, no place at all, a target that cannot be
// written; a damaged one is never left in place), 2 for an unknown group or
// a bad mapping (also one of a system folder the package does not name).
int ExtractPackage(const ExtractOptions& options, std::ostream& out, std::ostream& err);

struct PlanCommandOptions {
  std::string package;
  bool json = false;
  std::optional<int> language;       // --lang: instead of the system's (1033)
  std::vector<std::string> folders;  // "ID=PATH" over a default 64-bit Windows's folders
  // --32, --64; unset: the bitness of the engine the package carries
  std::optional<bool> engine64;
};
// Prints the generic engine's plan for the package (tools/plan_print.h);
// 1 when the package cannot be read or the plan has problems, 2 for a bad
// mapping or language.
int PlanPackage(const PlanCommandOptions& options, std::ostream& out, std::ostream& err);
// The generic engine's plan of `project` as on a default 64-bit Windows
// whose language is `language`, with the system folders of `mapped` (id to
// path) in place of the default ones.
zor::PlanResult PlanAsOnWindows(const CInstallProject& project, const zor::PlanOptions& options, uint16_t language,
                                const std::map<int, std::wstring>& mapped = {});

// The builder compresses at most 64 files ahead of the one it writes, so
// more threads than that would have nothing to do.
constexpr int kMaxBuildThreads = 64;

struct BuildOptions {
  std::string project;  // the description
  std::string output;   // the package to write
  std::string engine;   // replaces the description's engine when not empty
  std::string log;      // replaces the project's build log path when not empty
  // Compression threads, 1 to kMaxBuildThreads; 0 for one per processor.
  // The packed streams and the index do not depend on it.
  int threads = 0;
  std::vector<std::string> pathPrefixMaps;  // "OLD=NEW" for the stored paths
  // Stores paths below the description's folder relative to it, with
  // backslashes, whatever the working folder (set also by SOURCE_DATE_EPOCH).
  bool reproducible = false;
  zor::DescriptionVariables variables;
  bool json = false;  // print what was packed as JSON
  bool noCreate = false;  // a missing output folder is an error instead of being made
  bool strict = false;    // what the engine passes over is an error, not a warning
  // Whether files of identical content share one stream (--dedupe,
  // --no-dedupe). Unset: they do for the generic engine, which reads every
  // entry's stream by its offset; the Lumaglimpse setup and engines zorpack
  // does not know get a stream for every file, as they always did.
  std::optional<bool> dedupe;
  ConsoleOptions console;
};
// Builds a package. Every node is checked first, so whatever the builder or
// the extractor would refuse (a name, two names of one file, a missing or
// irregular source ...) is named before anything is written; a build that
// fails removes its partial output.
int BuildPackage(const BuildOptions& options, std::ostream& out, std::ostream& err);

}  // namespace zorpack
