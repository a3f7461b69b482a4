#include "zorsetup/program/program.h"

#include <string>
#include <vector>

#include "common/wstr.h"
#include "platform/system.h"
#include "zorsetup/plan/plan.h"
#include "zorsetup/program/program_arguments.h"
#include "zorsetup/program/program_log.h"
#include "zorsetup/program/uninstaller_move.h"
#include "zorsetup/run/log_file.h"
#include "zorsetup/run/run.h"
#include "zorsetup/run/uninstall_from_package.h"

namespace zor {

namespace {

const wchar_t kCaption[] = L"Setup";

// The run's reporting: lines to the log, messages and questions in message
// boxes unless the run is silent (a silent run never waits for anyone).
class ProgramUi : public ZorRunUi {
 public:
  ProgramUi(ZorLogFile& log, const ZorSwitches& switches)
      : log_(log), path_(switches.logFile), silent_(switches.silent) {}
  void Log(const std::wstring& line) override { log_.Write(line); }
  void Message(const std::wstring& text) override {
    if (!silent_) Sys().messages().MessageBox(text, kCaption, kMbOk | kMbIconInformation);
  }
  bool Ask(const std::wstring& question) override {
    if (silent_) return false;
    return Sys().messages().MessageBox(question, kCaption, kMbYesNo | kMbIconQuestion) == kIdYes;
  }
  bool LogFileChecked(bool usable) override {
    if (!path_ || log_.IsOpen()) return true;
    if (!usable) {
      log_.Refuse();
      return true;
    }
    return OpenLog();
  }
  // Opens the log the run never judged (it stopped before it could), as
  // the program ends; false when it cannot be written.
  bool OpenUnjudgedLog() { return !path_ || log_.IsOpen() || log_.Refused() || OpenLog(); }

 private:
  bool OpenLog() {
    std::wstring problem;
    if (log_.Open(*path_, &problem)) return true;
    if (!silent_) Sys().messages().MessageBox(problem, kCaption, kMbOk | kMbIconError);
    return false;
  }

  ZorLogFile& log_;
  const std::optional<std::wstring> path_;
  bool silent_;
};

bool StartsWithNoCase(const std::wstring& text, std::wstring_view prefix) {
  return text.size() >= prefix.size() && EqualsNoCase(std::wstring_view(text).substr(0, prefix.size()), prefix);
}

// The log and the silence of a command line the switches cannot be read
// from, so its error still reaches the log the caller named and never
// waits for a click in an unattended run.
ZorSwitches WhatCanBeRead(const std::vector<std::wstring>& args) {
  ZorSwitches found;
  for (const std::wstring& a : args) {
    if (StartsWithNoCase(a, L"/LOG=") || StartsWithNoCase(a, L"-LOG=")) found.logFile = a.substr(5);
    if (a == L"/S" || a == L"/s" || a == L"-S" || a == L"-s") found.silent = true;
  }
  return found;
}

// The uninstaller opened from the install folder without its switch (a
// double click in Explorer) means to uninstall: it carries no package to
// install from.
bool StartedAsUninstaller(const std::wstring& ownPath) {
  const std::wstring folder = FolderOf(ownPath);
  return !folder.empty() && EqualsNoCase(std::wstring_view(ownPath).substr(folder.size()), kUninstallerName) &&
         Sys().files().FileExists(folder + kUninstallLogName);
}

}  // namespace

int RunZorProgram(std::wstring_view commandLine, const ZorWizard& wizard) {
  UserMessages& messages = Sys().messages();
  const std::vector<std::wstring> args = ZorProgramArguments(commandLine);
  std::wstring error;
  const std::optional<ZorSwitches> parsed = ParseZorSwitches(args, &error);
  const ZorSwitches switches = parsed ? *parsed : WhatCanBeRead(args);

  ZorLogFile log;
  if (switches.logFile) {
    std::wstring problem;
    if (!ZorLogFile::Writable(*switches.logFile, &problem)) {
      // The caller asked for a record of what is done; running without it
      // would leave them nothing to check, so nothing is done.
      if (!switches.silent) messages.MessageBox(problem, kCaption, kMbOk | kMbIconError);
      return kZorCouldNotStart;
    }
  }
  log.Write(L"ZorSetup " + std::wstring(commandLine));
  ProgramUi ui(log, switches);

  int exitCode = kZorDone;
  if (!parsed) {
    log.Write(error);
    ui.Message(error + L"\n\n" + ZorUsageText());
    exitCode = kZorCouldNotStart;
  } else if (switches.help) {
    // Asked for in so many words, so shown even with /S.
    messages.MessageBox(ZorUsageText(), kCaption, kMbOk | kMbIconInformation);
  } else {
    // Registry values go where a program of the engine's own bitness reads
    // them: the 32-bit engine on 64-bit Windows writes the 32-bit view.
    Sys().registry().SetRegistryView(sizeof(void*) == 8 ? RegView::k64Bit : RegView::k32Bit);
    ZorRunRequest request;
    request.switches = switches;
    request.packagePath = Sys().modules().ModulePath();
    if (!switches.uninstall && StartedAsUninstaller(request.packagePath)) {
      log.Write(L"started as the uninstaller: uninstalling");
      request.switches.uninstall = true;
    }
    request.enginePath = request.packagePath;
    // The wizard asks its questions in its own window; a silent run (and a
    // program without a wizard) never shows one.
    const ZorRunFunction run = wizard && !switches.silent ? wizard : ZorRunFunction(RunZorSetup);
    if (request.switches.uninstall && CarriesPackage(request.packagePath)) {
      // The setup package is no uninstaller: the installed one removes the
      // product, and this file stays where it is.
      exitCode = UninstallFromPackage(request, ui);
    } else {
      exitCode = RunUninstallerOrSetup(request, ui, run);
    }
  }
  log.Write(L"Exit code " + ToWString(exitCode));
  // The caller asked for a record; a run that ended without one reports
  // failure, as one that found the log unwritable at the start does.
  if (!ui.OpenUnjudgedLog() && exitCode == kZorDone) return kZorCouldNotStart;
  return exitCode;
}

}  // namespace zor
