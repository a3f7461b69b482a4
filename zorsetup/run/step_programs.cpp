#include "zorsetup/run/step_programs.h"

#include "common/wstr.h"
#include "engine/paths.h"
#include "engine/system_error.h"
#include "platform/system.h"
#include "zorsetup/journal/file_digest.h"
#include "zorsetup/plan/system_folders.h"

namespace zor {

bool InSystemFolder(const std::wstring& path) {
  for (bool engine64 : {false, true}) {
    const std::wstring folder = ResolveSystemFolder(SystemFolderIdOf(L"[SystemFolder]"), engine64);
    if (!folder.empty() && IsWithinFolder(folder, path) && NameKey(folder) != NameKey(path)) return true;
  }
  return false;
}

std::wstring UnsafeFileProblem(const std::wstring& path, const std::string& placedDigest) {
  const std::wstring shown = Sys().paths().ShownPath(path);
  if (placedDigest.empty())
    return InSystemFolder(path) ? std::wstring()
                                : shown + L" is no file this setup installed nor one of the system folder";
  if (!Sys().files().FileExists(path)) return shown + L" is not there";
  if (FileDigest(path) != placedDigest)
    return shown + L" is not the file this setup installed there (its content changed since)";
  return std::wstring();
}

ProgramOutcome RunProgramStep(InstallJournal& journal, const std::wstring& step, const StepCommand& command,
                              const std::wstring& commandLine, const std::wstring& folder,
                              const std::string& placedDigest, ZorRunUi& ui) {
  ProgramOutcome out;
  const std::wstring shown = Sys().paths().ShownPath(command.file);
  const std::wstring named = L"the program step \"" + step + L"\"";
  // Setup runs elevated: a file someone else could have put there since
  // is never started with its rights.
  std::wstring unsafe = UnsafeFileProblem(command.file, placedDigest);
  if (!unsafe.empty()) {
    out.failure = named + L" did not run " + shown + L": " + unsafe;
    return out;
  }
  long e = kErrSuccess;
  if (!journal.NoteProgram(command.file, &e)) {
    out.failure = named + L" did not run " + shown + L": could not write the journal: " + SystemErrorText(e);
    return out;
  }
  ui.Log(L"running " + named + L": " + commandLine + L" (in " + Sys().paths().ShownPath(folder) + L")");
  StartOptions options;
  options.workingFolder = folder;
  options.hidden = command.hidden;
  uint32_t code = 0;
  if (!Sys().process().RunAndWait(command.file, commandLine, &code, &e, options)) {
    out.failure = named + L" could not start " + shown + L": " + SystemErrorText(e);
    return out;
  }
  ui.Log(L"the program " + shown + L" ended with exit code " + ToWString(static_cast<long long>(code)));
  if (!command.Succeeded(code)) {
    out.failure = named + L" failed: " + shown + L" ended with exit code " + ToWString(static_cast<long long>(code));
    return out;
  }
  out.ok = true;
  out.restart = command.AsksRestart(code);
  if (out.restart)
    ui.Log(L"exit code " + ToWString(static_cast<long long>(code)) + L" of " + shown + L" asks for a restart");
  return out;
}

}  // namespace zor
