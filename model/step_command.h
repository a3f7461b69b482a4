// What a program step (CExeObject) or a library step (CDllObject) acts on:
// the file it runs or registers, and for a program its arguments, when it
// runs and which exit codes mean success or a restart. The step classes
// are bare markers whose records every reader knows, so the project keeps
// this apart from them, after its records (CInstallProject::Serialize).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// When a program step runs.
enum class StepTime : uint32_t { kInstall = 1, kUninstall = 2, kBoth = 3 };

struct StepCommand {
  // Placeholders unresolved, as the description wrote them
  // ("[InstallFolder]tools\setup-helper.exe").
  std::wstring file;
  std::wstring arguments;
  StepTime when = StepTime::kInstall;
  // Exit codes that mean the program did its work; empty stands for 0 alone.
  std::vector<uint32_t> successCodes;
  // Exit codes that mean it did, and Windows must restart to finish; each
  // counts as a success too.
  std::vector<uint32_t> rebootCodes;
  bool hidden = false;  // started without showing its window

  bool Empty() const {
    return file.empty() && arguments.empty() && when == StepTime::kInstall && successCodes.empty() &&
           rebootCodes.empty() && !hidden;
  }
  bool RunsAtInstall() const { return (static_cast<uint32_t>(when) & 1) != 0; }
  bool RunsAtUninstall() const { return (static_cast<uint32_t>(when) & 2) != 0; }
  bool Succeeded(uint32_t code) const;
  bool AsksRestart(uint32_t code) const;
  friend bool operator==(const StepCommand& a, const StepCommand& b) {
    return a.file == b.file && a.arguments == b.arguments && a.when == b.when && a.successCodes == b.successCodes &&
           a.rebootCodes == b.rebootCodes && a.hidden == b.hidden;
  }
};
