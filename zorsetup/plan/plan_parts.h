// The pieces ComputeInstallPlan is made of, each filling its part of the
// plan. Internal to the plan.
#pragma once

#include <string>

#include "zorsetup/plan/placeholders.h"
#include "zorsetup/plan/plan.h"

namespace zor {

struct PlanContext {
  // The model's accessors of the information records are not const; the
  // plan only reads through them.
  CInstallProject& project;
  const PlanOptions& options;
  PlanResult& result;
  Placeholders placeholders;

  InstallPlan& plan() { return result.plan; }
  void Problem(std::string where, std::string message) {
    result.problems.push_back({std::move(where), std::move(message)});
  }
  // `text` expanded, or nullopt after naming the problem at `where`.
  std::optional<std::wstring> Expand(const std::wstring& text, const std::string& where);
  // A system folder's path for this engine, or nullopt after naming the
  // problem at `where`.
  std::optional<std::wstring> SystemFolder(int folderId, const std::wstring& keyword, const std::string& where);
};

// "C:\..." or "\\server\share...": a path that means one place whatever
// the working folder (a URL or a bare name does not).
bool IsFullPath(const std::wstring& path);

// Adds `path` to the plan's folders unless it is there already (two groups
// often share a folder).
void AddPlannedFolder(InstallPlan& plan, const std::wstring& path, const std::wstring& origin);

void PlanFiles(PlanContext& context);
void PlanRegistry(PlanContext& context);
void PlanEnvironment(PlanContext& context);
// The key `root`\`key` is where Windows keeps the machine's or the user's
// environment variables.
bool IsEnvironmentKey(uint32_t root, const std::wstring& key);
void PlanShortcuts(PlanContext& context);
void PlanSteps(PlanContext& context);
void PlanUninstallEntry(PlanContext& context);

}  // namespace zor
