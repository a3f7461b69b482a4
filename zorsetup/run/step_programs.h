// Carrying out program and library steps: each runs with the setup's
// administrator rights, so each is checked again at the moment it runs,
// started by its full path in the install folder, and written ahead to
// the journal. What a program changes is its own and is not undone; a
// library's registration is (the journal unregisters it on a rollback).
#pragma once

#include <string>

#include "model/step_command.h"
#include "zorsetup/journal/install_journal.h"
#include "zorsetup/run/run.h"

namespace zor {

// Whether `path` lies in the system folder (either bitness's), which only
// administrators may change: a program there may be run without having
// been placed by the run.
bool InSystemFolder(const std::wstring& path);

// Why the file at `path` must not be run or loaded now, or empty when it
// may: it must have the digest `placedDigest` (the content the run, or
// the installation, placed there), or, without one, lie in the system
// folder.
std::wstring UnsafeFileProblem(const std::wstring& path, const std::string& placedDigest);

struct ProgramOutcome {
  bool ok = false;
  bool restart = false;  // it ended with one of its restart codes
  std::wstring failure;  // names the step, the program and its exit code
};

// Runs the program `command.file` (resolved) with `commandLine`, its
// working folder `folder`, through the journal; `step` names the step for
// people. Every line goes to the run's log: the command line and the exit
// code.
ProgramOutcome RunProgramStep(InstallJournal& journal, const std::wstring& step, const StepCommand& command,
                              const std::wstring& commandLine, const std::wstring& folder,
                              const std::string& placedDigest, ZorRunUi& ui);

}  // namespace zor
