// What a wizard session knows, shared by the files that make up the
// session. Internal to the wizard.
#pragma once

#include <atomic>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "zorsetup/plan/plan.h"
#include "zorsetup/run/package.h"
#include "zorsetup/run/upgrade.h"
#include "zorsetup/wizard/wizard_session.h"

class CStringTable;

namespace zor {

struct WizardSession::State {
  ZorRunRequest request;
  std::function<void(const std::wstring&)> log;
  EnginePackage package;
  bool open = false;

  std::vector<WizardLanguage> languages;
  int language = 0;
  std::optional<std::wstring> folderChoice;  // Browse or the field; else /D= or the default
  // The folder asked for when it is no full path: the plan is the default
  // folder's, and the folder page shows this one with the rule's refusal.
  std::optional<std::wstring> unusableFolder;
  std::wstring userName, organisation;

  InstallPlan plan;
  std::vector<PlanProblem> problems;  // of the last plan; empty when it can be carried out
  std::optional<InstalledProduct> installed;

  // Expanded sizes of the package's streams, by offset: a language change
  // adds a group's files, and each stream is counted once.
  std::map<int64_t, uint64_t> expandedSizes;
  // Texts and pictures of the package by language and number: the pages
  // ask for them at every turn, and each is read (and judged) once.
  std::map<std::pair<int, int>, std::wstring> packageTexts;
  std::map<std::pair<int, int>, std::vector<uint8_t>> pictures;
  // The uninstaller's: the entries the installation kept for its pages,
  // which take the string table's place.
  std::optional<std::map<int, std::wstring>> keptTexts;

  std::atomic<uint64_t> filesDone{0};  // by Run, read by the pages
  std::optional<int> exitCode;         // of Run
  bool removed = false;                // Run removed the product

  void Log(const std::wstring& line) const {
    if (log) log(line);
  }
  // The plan for the current choices (language, folder, registration);
  // the installed product's folder when it is installed.
  void MakePlan();
  // The project's string table for the chosen language, if it has one.
  const CStringTable* StringTable() const;
  // The chosen language's own entry for `id`, unexpanded.
  std::optional<std::wstring> TableText(int id) const;
  // A stream of the package into memory, at most `limit` bytes; nullopt
  // (and a log line naming `what`) when it cannot be read whole.
  std::optional<std::string> Read(const CZipFileIndexObject& item, size_t limit, const std::wstring& what);
  // The picture `id` of the chosen language's bitmap table, checked; empty
  // for the built-in one.
  std::vector<uint8_t> ReadPicture(WizardPicture id);
  // The file of the plan the chosen language's entry `id` names, if any.
  const PlannedFile* NamedFile(WizardText id) const;
};

// The bytes free on the drive that holds `folder` (or would hold it: the
// folder need not exist yet); nullopt when the system cannot tell.
std::optional<uint64_t> DriveFreeBytes(const std::wstring& folder);

}  // namespace zor
