#include "tools/zorpack/cli.h"

#include <charconv>
#include <cstdlib>
#include <exception>

#include <CLI/CLI.hpp>

#include "tools/zorpack/commands.h"
#include "tools/zorpack/path_prefix_map.h"
#include "tools/zorpack/terminal.h"
#include "tools/zorpack/version.h"

namespace zorpack {

namespace {

// A check of a repeatable "A=B" option by the function that takes it, so
// a bad one is a usage error that names the option.
template <typename Take>
CLI::Validator TakenBy(Take take) {
  return CLI::Validator(
      [take](std::string& value) -> std::string {
        std::string problem = take(value);
        return problem;
      },
      "");
}

// -q and -v of the commands that work long, and whether they draw progress.
struct Console {
  bool quiet = false;
  bool verbose = false;
  void Add(CLI::App* command) {
    CLI::Option* q = command->add_flag("-q,--quiet", quiet, "Print errors only");
    command->add_flag("-v,--verbose", verbose, "Print a line for every file too")->excludes(q);
  }
  ConsoleOptions Options(bool terminal) const {
    ConsoleOptions o;
    o.verbosity = quiet ? Verbosity::kQuiet : verbose ? Verbosity::kVerbose : Verbosity::kNormal;
    o.progress = terminal && !quiet;
    return o;
  }
};

}  // namespace

int Run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err, bool terminal) {
  CLI::App app("Builds and inspects setup packages from project descriptions (readable JSON files).", "zorpack");
  app.require_subcommand(1, 1);
  const std::string version = VersionText();
  app.set_version_flag("--version", version, "Print the version of zorpack, of its zlib and the build id");

  std::string project;
  std::string output;
  bool force = false;
  bool json = false;

  CLI::App* build = app.add_subcommand("build", "Build a package from a project description.");
  BuildOptions buildOptions;
  build->add_option("PROJECT.json", buildOptions.project, "The description to build")->required();
  build->add_option("-o,--output", buildOptions.output, "The package to write")->required();
  build->add_option("--engine", buildOptions.engine, "The engine executable, instead of the description's product.engine");
  build->add_option("--log", buildOptions.log, "Where the build log goes, instead of the project's build log path");
  const std::string threadRange = "1 to " + std::to_string(kMaxBuildThreads);
  build
      ->add_option("--threads", buildOptions.threads,
                   "Threads that compress, " + threadRange + " (default: one per processor); every number packs the "
                   "same bytes")
      ->check(CLI::Validator(
          [threadRange](std::string& value) -> std::string {
            int n = 0;
            const char* end = value.data() + value.size();
            auto parsed = std::from_chars(value.data(), end, n);
            if (parsed.ec == std::errc() && parsed.ptr == end && n >= 1 && n <= kMaxBuildThreads) return std::string();
            return "expected a number of threads from " + threadRange + ", not \"" + value + "\"";
          },
          ""))
      ->type_name("N");
  // Taken in the order given, so a later definition replaces an earlier one.
  std::vector<std::string> defines;
  auto addDefines = [&defines](CLI::App* command) {
    command->add_option("-D", defines, "Define a variable: ${NAME} in any string of the description becomes VALUE (repeatable)")
        ->type_name("NAME=VALUE")
        ->allow_extra_args(false)
        ->check(TakenBy([](const std::string& value) {
          zor::DescriptionVariables scratch;
          return zor::DefineVariable(value, &scratch);
        }));
  };
  addDefines(build);
  PathPrefixMap checkMaps;  // only checks the form; the command builds its own
  build
      ->add_option("--path-prefix-map", buildOptions.pathPrefixMaps,
                   "Store paths that start with OLD with NEW in its place: the sources, the engine and the build "
                   "log (repeatable; the last match wins)")
      ->type_name("OLD=NEW")
      ->allow_extra_args(false)
      ->check(TakenBy([&checkMaps](const std::string& value) { return checkMaps.Add(value); }));
  build->add_flag("--reproducible", buildOptions.reproducible,
                  "Store paths below the description's folder and the working folder relative to them, with "
                  "backslashes, so the package is the same from any folder (also when SOURCE_DATE_EPOCH is set)");
  build->add_flag("--json", buildOptions.json, "Print what was packed as JSON: files, sizes and the package's SHA-256");
  Console buildConsole;
  buildConsole.Add(build);

  std::string package;
  CLI::App* list = app.add_subcommand("list", "Print the project inside a package.");
  list->add_option("PACKAGE", package, "The package to read")->required();
  list->add_flag("--json", json, "Print it as a complete project description (JSON), build outputs included");

  CLI::App* verify = app.add_subcommand("verify", "Check every packed file of a package against its index.");
  verify->add_option("PACKAGE", package, "The package to check")->required();
  bool verifyJson = false;
  verify->add_flag("--json", verifyJson, "Print every file's result as JSON");
  Console verifyConsole;
  verifyConsole.Add(verify);

  ExtractOptions extractOptions;
  CLI::App* extract = app.add_subcommand("extract", "Unpack file groups of a package the way the setup does.");
  extract->add_option("PACKAGE", extractOptions.package, "The package to unpack")->required();
  extract->add_option("--dest", extractOptions.destination, "The folder that stands for the destination folder")
      ->required();
  extract->add_option("--group", extractOptions.groups, "A file group to unpack (repeatable; default: all groups)")
      ->allow_extra_args(false);
  extract->add_option("--folder", extractOptions.folders,
                      "Where a system folder goes, as ID=PATH with ID a folder number (37) or name "
                      "([SystemFolder]); files below unmapped system folders are skipped (repeatable)")
      ->allow_extra_args(false);
  extract->add_flag("--later-groups-replace", extractOptions.laterGroupsReplace,
                    "Let a later group's file replace one an earlier group wrote to the same place, and report it "
                    "(default: the later one is refused)");
  Console extractConsole;
  extractConsole.Add(extract);

  CLI::App* newCommand = app.add_subcommand("new", "Write the default project of the template as a project description.");
  newCommand->add_option("PROJECT.json", project, "The description file to write")->required();
  newCommand->add_flag("-f,--force", force, "Replace the file if it exists");

  // Debugging helpers: they show what a description turns into.
  CLI::App* describe = app.add_subcommand("describe", "Load a project description and print what it holds.");
  describe->group("Debugging");
  describe->add_option("PROJECT.json", project, "The description to load")->required();
  describe->add_flag("--json", json, "Print the loaded project as complete JSON, with folders filled in");
  addDefines(describe);

  CLI::App* index = app.add_subcommand("index", "Write the project index (archive bytes) of a project description.");
  index->group("Debugging");
  index->add_option("PROJECT.json", project, "The description to load")->required();
  index->add_option("-o,--output", output, "The index file to write")->required();
  addDefines(index);

  for (CLI::App* command : app.get_subcommands([](CLI::App*) { return true; }))
    command->set_version_flag("--version", version, "Print the version of zorpack, of its zlib and the build id");

  // Set last: subcommands made after it would inherit it.
  app.footer("Run \"zorpack COMMAND --help\" for the options of a command.");

  // CLI11 would call an unknown command a missing one.
  bool known = false;
  for (const CLI::App* command : app.get_subcommands([](CLI::App*) { return true; }))
    known = known || (!args.empty() && command->get_name() == args[0]);
  if (!args.empty() && !args[0].empty() && args[0][0] != '-' && !known) {
    err << "zorpack: unknown command \"" << args[0] << "\" (build, list, verify, extract, new, describe, index)\n"
        << "Run with --help for more information.\n";
    return kExitUsage;
  }

  std::vector<const char*> argv;
  argv.push_back("zorpack");
  for (const std::string& a : args) argv.push_back(a.c_str());
  try {
    app.parse(static_cast<int>(argv.size()), argv.data());
  } catch (const CLI::ParseError& e) {
    int code = app.exit(e, out, err);
    return code == 0 ? kExitOk : kExitUsage;
  }

  zor::DescriptionVariables variables;
  for (const std::string& definition : defines) zor::DefineVariable(definition, &variables);
  try {
    if (build->parsed()) {
      buildOptions.variables = variables;
      buildOptions.console = buildConsole.Options(terminal);
      // Builds that are to be reproduced say so this way.
      const char* epoch = std::getenv("SOURCE_DATE_EPOCH");
      if (epoch && *epoch) buildOptions.reproducible = true;
      return BuildPackage(buildOptions, out, err);
    }
    if (list->parsed()) return ListPackage(package, json, out, err);
    if (verify->parsed()) return VerifyPackage(package, verifyJson, verifyConsole.Options(terminal), out, err);
    if (extract->parsed()) {
      extractOptions.console = extractConsole.Options(terminal);
      return ExtractPackage(extractOptions, out, err);
    }
    if (newCommand->parsed()) return NewProject(project, force, out, err);
    if (describe->parsed()) return DescribeProject(project, json, variables, out, err);
    if (index->parsed()) return WriteIndex(project, output, variables, out, err);
  } catch (const std::exception& e) {
    // Nothing should get here; if it does, say so rather than abort.
    err << "zorpack: " << e.what() << "\n";
    return kExitBadInput;
  }
  return kExitUsage;
}

}  // namespace zorpack
