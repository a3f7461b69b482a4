// The generic engine's run: what ZorSetup.exe does once it has its command
// line, portable so every path through it (install, upgrade, repair,
// uninstall, rollback) is tested natively against the test host. The
// Windows program gathers its arguments and its own file's path and writes
// the log lines to /LOG=; unless the run is silent, the wizard
// (zorsetup/wizard/) drives the same run through ZorRunUi.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace zor {

class EnginePackage;
class InstallJournal;

// Exit codes of the generic engine.
enum ZorExit : int {
  kZorDone = 0,
  kZorCouldNotStart = 1,
  kZorCancelledBeforeChange = 2,
  kZorFailedRolledBack = 4,
  kZorCancelledRolledBack = 5,
  kZorRestartNeeded = 3010
};

struct ZorSwitches {
  bool silent = false, help = false, noRestart = false, uninstall = false, allowDowngrade = false;
  std::optional<std::wstring> folder;   // /D= (last on the line, may hold spaces)
  std::optional<std::wstring> logFile;  // /LOG=
  std::optional<int> language;          // /LANG=
};

// `args` are the command line's arguments after the program's name, each
// as the system split them. /D= takes the rest of the line, so a folder
// with spaces split into several arguments is joined back with one blank
// between the pieces; a program that has the raw tail of its command line
// may pass "/D=<tail>" as the last argument instead, which keeps runs of
// blanks as they were typed.
// nullopt with `error` set for an unknown switch or a malformed one.
std::optional<ZorSwitches> ParseZorSwitches(const std::vector<std::wstring>& args, std::wstring* error);

// The text /? shows: every switch and every exit code.
std::wstring ZorUsageText();

// Where the run reports: every action as a line (the program writes them to /LOG= as UTF-8), and the
// questions/messages a user would see (silent: never asked; otherwise the wizard's pages, or a message
// box where no page shows them).
class ZorRunUi {
 public:
  virtual ~ZorRunUi() = default;
  virtual void Log(const std::wstring& line) = 0;
  virtual void Progress(uint64_t /*done*/, uint64_t /*total*/) {}
  virtual bool Cancelled() { return false; }
  // A file of the product is in its place (the wizard counts them).
  virtual void FilePlaced() {}
  virtual void Message(const std::wstring& text) = 0;  // an error or outcome for the user
  virtual bool Ask(const std::wstring& question) = 0;  // yes/no; silent runs answer no
  // /LOG=: the run has judged the file the switch names, before any change
  // of its own (product_identity.h). `usable`: it is none of the product's
  // files; the program, which holds the log's lines back until then,
  // writes them and every later one there. Not usable: the lines are
  // dropped and the file is never touched. False when the file cannot be
  // written: the run stops there, nothing changed. A run that ends before
  // it can judge (the package cannot be read, the plan cannot be made) does
  // not call this; the program writes its lines as it ends.
  virtual bool LogFileChecked(bool usable) {
    (void)usable;
    return true;
  }
};

struct ZorRunRequest {
  ZorSwitches switches;
  std::wstring packagePath;  // the running program's own file (install) — holds the package
  std::wstring enginePath;   // the same file
  // Uninstall: `enginePath` is the uninstaller's place in the install folder,
  // whose uninstall log lies beside it and which the run leaves for the
  // program to remove, even when the program runs from a copy elsewhere.
  // Uninstall: receives the folders the installation made that hold
  // nothing but the running uninstaller (deepest first). The program
  // removes them after its own file, as it ends.
  std::vector<std::wstring>* leftForUninstaller = nullptr;
  // What the wizard's registration page was given ([UserName],
  // [Organisation]); a silent run leaves them empty.
  std::wstring userName = {}, organisation = {};
  // The wizard asked before it started the run: the removal asks no more.
  bool confirmed = false;
  // Uninstall: the product's journal, open already, when the program had
  // to change the machine before the run (moving the uninstaller aside);
  // the removal goes on in it, and it finished any unfinished run first.
  InstallJournal* journal = nullptr;
  // The program holds the product's run exclusion already
  // (product_exclusion.h): it took it before it moved the uninstaller
  // aside, and the run does not take it again.
  bool exclusive = false;
  // Uninstall: the program's own last step once the removal is over (done,
  // or done at the restart), given the removal's exit code; returns the
  // code the run reports. It takes the uninstaller and the folders left
  // for it. The run takes this step before it reports, so what the user is
  // told (the wizard's finish page) includes it: an uninstaller that stays
  // in its folder goes at the restart, and the page offers that restart.
  std::function<int(int exitCode, ZorRunUi& ui)> afterRemoval = {};
  // Install: the package the caller opened already (not owned; it outlives
  // the run), so the whole process reads one handle of it: the wizard's
  // pages and its run. Null: the run opens `packagePath` itself.
  EnginePackage* package = nullptr;
};

// Installs (upgrade/repair/downgrade decided from what is installed) or uninstalls (switches.uninstall,
// run from the uninstaller in the install folder); returns a ZorExit code.
int RunZorSetup(const ZorRunRequest& request, ZorRunUi& ui);

}  // namespace zor
