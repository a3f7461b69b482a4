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

// Checks the number of --threads, naming the range it takes.
CLI::Validator ThreadCount() {
  const std::string threadRange = "1 to " + std::to_string(kMaxBuildThreads);
  return CLI::Validator(
      [threadRange](std::string& value) -> std::string {
        int n = 0;
        const char* end = value.data() + value.size();
        auto parsed = std::from_chars(value.data(), end, n);
        if (parsed.ec == std::errc() && parsed.ptr == end && n >= 1 && n <= kMaxBuildThreads) return std::string();
        return "expected a number of threads from " + threadRange + ", not \"" + value + "\"";
      },
      "");
}

// The commands and their options; the parser keeps pointers into the
// object, so it stays where it is made.
class CommandLine {
 public:
  CommandLine()
      : m_app("Builds and inspects setup packages from project descriptions (readable JSON files).", "zorpack") {
    m_app.require_subcommand(1, 1);
    m_app.set_version_flag("--version", m_version, "Print the version of zorpack, of its zlib and the build id");
    AddBuild();
    AddInspecting();
    AddExtract();
    AddPlan();
    AddWriting();
    for (CLI::App* command : m_app.get_subcommands([](CLI::App*) { return true; }))
      command->set_version_flag("--version", m_version, "Print the version of zorpack, of its zlib and the build id");
    // Set last: subcommands made after it would inherit it.
    m_app.footer("Run \"zorpack COMMAND --help\" for the options of a command.");
  }
  CommandLine(const CommandLine&) = delete;
  CommandLine& operator=(const CommandLine&) = delete;

  int Run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err, bool terminal) {
    if (RejectUnknown(args, err)) return kExitUsage;
    std::vector<const char*> argv;
    argv.push_back("zorpack");
    for (const std::string& a : args) argv.push_back(a.c_str());
    try {
      m_app.parse(static_cast<int>(argv.size()), argv.data());
    } catch (const CLI::ParseError& e) {
      int code = m_app.exit(e, out, err);
      return code == 0 ? kExitOk : kExitUsage;
    }
    try {
      return Dispatch(out, err, terminal);
    } catch (const std::exception& e) {
      // Nothing should get here; if it does, say so rather than abort.
      err << "zorpack: " << e.what() << "\n";
      return kExitBadInput;
    }
  }

 private:
  void AddBuild();
  void AddDefines(CLI::App* command);
  void AddInspecting();
  void AddExtract();
  void AddPlan();
  void AddWriting();
  bool RejectUnknown(const std::vector<std::string>& args, std::ostream& err);
  int Dispatch(std::ostream& out, std::ostream& err, bool terminal);

  const std::string m_version = VersionText();
  CLI::App m_app;
  std::string m_project;
  std::string m_output;
  std::string m_package;
  bool m_force = false;
  bool m_json = false;
  bool m_verifyJson = false;
  bool m_verifyStrict = false;
  // Taken in the order given, so a later definition replaces an earlier one.
  std::vector<std::string> m_defines;
  PathPrefixMap m_checkMaps;  // only checks the form; the command builds its own
  BuildOptions m_buildOptions;
  ExtractOptions m_extractOptions;
  PlanCommandOptions m_planOptions;
  CLI::App* m_plan = nullptr;
  Console m_buildConsole;
  Console m_verifyConsole;
  Console m_extractConsole;
  CLI::App* m_build = nullptr;
  CLI::App* m_list = nullptr;
  CLI::App* m_verify = nullptr;
  CLI::App* m_extract = nullptr;
  CLI::App* m_new = nullptr;
  std::string m_template = kGenericTemplate;
  CLI::App* m_describe = nullptr;
  CLI::App* m_index = nullptr;
};

void CommandLine::AddBuild() {
  CLI::App* build = m_build = m_app.add_subcommand("build", "Build a package from a project description.");
  build->add_option("PROJECT.json", m_buildOptions.project, "The description to build")->required();
  build->add_option("-o,--output", m_buildOptions.output,
                    "The package to write; its folder is made when missing (named on -v)")
      ->required();
  build->add_flag("--no-create", m_buildOptions.noCreate, "Fail instead of making a missing output folder");
  build->add_flag("--strict", m_buildOptions.strict,
                  "Fail where the engine would pass over part of the description (a table it does not carry out, "
                  "a group it never reads) instead of warning");
  build->add_option("--engine", m_buildOptions.engine,
                    "The engine: \"generic\" (the generic engine, 32-bit; the default when the description names "
                    "none), \"generic64\", or an executable instead of the description's product.engine. The generic "
                    "engine is looked for beside zorpack (ZorSetup.exe, ZorSetup64.exe), then in the clone's "
                    "build/win32 and build/win64 trees");
  build->add_option("--log", m_buildOptions.log, "Where the build log goes, instead of the project's build log path");
  const std::string threadRange = "1 to " + std::to_string(kMaxBuildThreads);
  build
      ->add_option("--threads", m_buildOptions.threads,
                   "Threads that compress, " + threadRange + " (default: one per processor); every number packs the "
                   "same bytes")
      ->check(ThreadCount())
      ->type_name("N");
  AddDefines(build);
  build
      ->add_option("--path-prefix-map", m_buildOptions.pathPrefixMaps,
                   "Store paths that start with OLD with NEW in its place: the sources, the engine and the build "
                   "log (repeatable; the last match wins)")
      ->type_name("OLD=NEW")
      ->allow_extra_args(false)
      ->check(TakenBy([this](const std::string& value) { return m_checkMaps.Add(value); }));
  build->add_flag("--reproducible", m_buildOptions.reproducible,
                  "Store paths below the description's folder relative to it, with backslashes, so the package is "
                  "the same from any working folder (also when SOURCE_DATE_EPOCH is set)");
  BuildOptions& o = m_buildOptions;
  CLI::Option* dedupe = build->add_flag_callback(
      "--dedupe", [&o] { o.dedupe = true; },
      "Store files of identical content once, every entry pointing at the one stream (the default for the generic "
      "engine; the Lumaglimpse setup reads such packages too)");
  build->add_flag_callback("--no-dedupe", [&o] { o.dedupe = false; }, "Give every file a stream of its own")
      ->excludes(dedupe);
  build->add_flag("--json", m_buildOptions.json,
                  "Print what was packed as JSON: files, pictures, sizes, the streams shared and the package's "
                  "SHA-256");
  m_buildConsole.Add(build);
}

void CommandLine::AddDefines(CLI::App* command) {
  command->add_option("-D", m_defines, "Define a variable: ${NAME} in any string of the description becomes VALUE (repeatable)")
      ->type_name("NAME=VALUE")
      ->allow_extra_args(false)
      ->check(TakenBy([](const std::string& value) {
        zor::DescriptionVariables scratch;
        return zor::DefineVariable(value, &scratch);
      }));
}

void CommandLine::AddInspecting() {
  m_list = m_app.add_subcommand("list", "Print the project inside a package.");
  m_list->add_option("PACKAGE", m_package, "The package to read")->required();
  m_list->add_flag("--json", m_json, "Print it as a complete project description (JSON), build outputs included");

  m_verify = m_app.add_subcommand("verify", "Check every packed file and picture of a package against its index.");
  m_verify->add_option("PACKAGE", m_package, "The package to check")->required();
  m_verify->add_flag("--json", m_verifyJson, "Print every file's and picture's result as JSON");
  m_verify->add_flag("--strict", m_verifyStrict,
                     "Count a picture entry without a packed stream as damage (by default it is \"not packed\": the "
                     "setup shows its built-in picture)");
  m_verifyConsole.Add(m_verify);
}

void CommandLine::AddExtract() {
  CLI::App* extract = m_extract =
      m_app.add_subcommand("extract", "Unpack file groups of a package the way the setup does.");
  ExtractOptions& options = m_extractOptions;
  extract->add_option("PACKAGE", options.package, "The package to unpack")->required();
  extract->add_option("--dest", options.destination, "The folder that stands for the destination folder")
      ->required();
  extract->add_option("--group", options.groups, "A file group to unpack (repeatable; default: all groups)")
      ->allow_extra_args(false);
  extract->add_option("--folder", options.folders,
                      "Where a system folder goes, as ID=PATH with ID a folder number (37) or name "
                      "([SystemFolder]); files below unmapped system folders are skipped (repeatable)")
      ->allow_extra_args(false);
  extract->add_flag("--later-groups-replace", options.laterGroupsReplace,
                    "Let a later group's file replace one an earlier group wrote to the same place, and report it "
                    "(default: the later one is refused)");
  m_extractConsole.Add(extract);
}

void CommandLine::AddPlan() {
  CLI::App* plan = m_plan = m_app.add_subcommand(
      "plan",
      "Print what the package's engine will install from it, and where (for the Lumaglimpse setup: its fixed steps).");
  PlanCommandOptions& o = m_planOptions;
  plan->add_option("PACKAGE", o.package, "The package")->required();
  plan->add_flag("--json", o.json, "Print the plan as one JSON document");
  plan->add_option("--lang", o.language, "The system language to plan for, a Windows language id (default 1033)");
  plan->add_option("--folder", o.folders,
                   "ID=PATH: a system folder (number or [Name]) and its path, instead of a default 64-bit "
                   "Windows's (repeatable)");
  CLI::Option* bits32 = plan->add_flag_callback(
      "--32", [&o] { o.engine64 = false; }, "Plan as the 32-bit engine would (default: as the package's engine)");
  plan->add_flag_callback(
          "--64", [&o] { o.engine64 = true; }, "Plan as the 64-bit engine would (default: as the package's engine)")
      ->excludes(bits32);
}

void CommandLine::AddWriting() {
  m_new = m_app.add_subcommand(
      "new", "Write a product for the generic engine that builds and installs as it is: the description and the "
             "files it packs (files/ beside it)");
  m_new->add_option("PROJECT.json", m_project, "The description file to write")->required();
  m_new->add_option("--template", m_template,
                    "generic (the default) or lumaglimpse: the default project of the Lumaglimpse setup's template")
      ->check(CLI::IsMember({kGenericTemplate, kLumaglimpseTemplate}));
  m_new->add_flag("-f,--force", m_force, "Replace the file if it exists");

  // Debugging helpers: they show what a description turns into.
  m_describe = m_app.add_subcommand("describe", "Load a project description and print what it holds.");
  m_describe->group("Debugging");
  m_describe->add_option("PROJECT.json", m_project, "The description to load")->required();
  m_describe->add_flag("--json", m_json, "Print the loaded project as complete JSON, with folders filled in");
  AddDefines(m_describe);

  m_index = m_app.add_subcommand("index", "Write the project index (archive bytes) of a project description.");
  m_index->group("Debugging");
  m_index->add_option("PROJECT.json", m_project, "The description to load")->required();
  m_index->add_option("-o,--output", m_output, "The index file to write")->required();
  AddDefines(m_index);
}

// CLI11 would call an unknown command a missing one.
bool CommandLine::RejectUnknown(const std::vector<std::string>& args, std::ostream& err) {
  bool known = false;
  for (const CLI::App* command : m_app.get_subcommands([](CLI::App*) { return true; }))
    known = known || (!args.empty() && command->get_name() == args[0]);
  if (args.empty() || args[0].empty() || args[0][0] == '-' || known) return false;
  err << "zorpack: unknown command \"" << args[0] << "\" (build, list, verify, extract, plan, new, describe, index)\n"
      << "Run with --help for more information.\n";
  return true;
}

int CommandLine::Dispatch(std::ostream& out, std::ostream& err, bool terminal) {
  zor::DescriptionVariables variables;
  for (const std::string& definition : m_defines) zor::DefineVariable(definition, &variables);
  if (m_build->parsed()) {
    m_buildOptions.variables = variables;
    m_buildOptions.console = m_buildConsole.Options(terminal);
    // Builds that are to be reproduced say so this way.
    const char* epoch = std::getenv("SOURCE_DATE_EPOCH");
    if (epoch && *epoch) m_buildOptions.reproducible = true;
    return BuildPackage(m_buildOptions, out, err);
  }
  if (m_list->parsed()) return ListPackage(m_package, m_json, out, err);
  if (m_verify->parsed())
    return VerifyPackage(m_package, m_verifyJson, m_verifyStrict, m_verifyConsole.Options(terminal), out, err);
  if (m_extract->parsed()) {
    m_extractOptions.console = m_extractConsole.Options(terminal);
    return ExtractPackage(m_extractOptions, out, err);
  }
  if (m_plan->parsed()) return PlanPackage(m_planOptions, out, err);
  if (m_new->parsed()) return NewProject(m_project, m_template, m_force, out, err);
  if (m_describe->parsed()) return DescribeProject(m_project, m_json, variables, out, err);
  if (m_index->parsed()) return WriteIndex(m_project, m_output, variables, out, err);
  return kExitUsage;
}

}  // namespace

int Run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err, bool terminal) {
  return CommandLine().Run(args, out, err, terminal);
}

}  // namespace zorpack
