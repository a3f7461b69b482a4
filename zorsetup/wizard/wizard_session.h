// The generic engine's wizard as the pages see it: everything a page shows
// or decides, computed from the package's own project, portable so every
// path is tested natively. The Windows pages (zorsetup/wizard/win32) only
// draw what this says and hand back what the user chose.
//
// One session per run of the program: Open reads the package and the
// machine, the pages ask and choose, Run carries out the installation (or
// the maintenance action) through the same run the silent engine uses.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "zorsetup/plan/wizard_texts.h"
#include "zorsetup/run/run.h"
#include "zorsetup/wizard/wizard_pictures.h"

namespace zor {

// One page per enabled dialog step of the flow, in the flow's order.
enum class WizardPage {
  kLanguage,  // first when the project has more than one language,
              // or where a language selector step stands
  kSplash,    // a picture, two seconds or a click
  kIntroduction,
  kInformation,        // a text of the package, read-only
  kLicense,            // Next only after "I accept"; Print
  kRegistrationLong,   // user name and organisation
  kRegistrationShort,  // user name only
  kFolder,             // folder field, Browse, space needed and free
  kProgress,           // files and bytes, Cancel (asks) then rollback
  kFinish,             // "Start <product>", "View the read-me"
  kFinishRestart,      // only when the run needs a restart
  kMaintenance,        // the product is installed: repair / upgrade / remove, or "older: Close"
};

struct WizardLanguage {
  int id = 0;
  std::wstring name;   // the project's name for it
  std::wstring shown;  // as the language page lists it: its own name ("Français"), else `name`
};

struct FolderFacts {
  std::wstring folder;                // as the field shows it
  uint64_t bytesNeeded = 0;           // the files that install for the chosen language
  std::optional<uint64_t> bytesFree;  // on the folder's drive; nullopt when unknown
  std::optional<std::wstring>
      refusal;  // the folder rule's message (or too little room), in the chosen language's words
  // The folder page's two lines, in the chosen language's words
  // ("Space required: 12.5 MB", "Space available: 3.2 GB").
  std::wstring neededLine, freeLine;
};

struct MaintenanceChoice {
  std::wstring installedVersion, packageVersion;
  std::wstring installedFolder;
  bool canRepair = false;     // same version
  bool canUpgrade = false;    // this package is newer
  bool canDowngrade = false;  // older, and /ALLOWDOWNGRADE was given
  bool canRemove = true;
  bool olderPackage = false;  // refused: says so and offers only Close (unless /ALLOWDOWNGRADE)
};

enum class MaintenanceAction { kRepair, kUpgrade, kDowngrade, kRemove };

// Bytes as the pages show sizes, in tenths rounded up: "0.3 KB", "12.5 MB",
// "3.0 GB", with the language's separator and its four words for the units
// (`units`: "KB MB GB TB", "Ko Mo Go To").
std::wstring ShownSize(uint64_t bytes, const std::wstring& decimalSeparator, const std::wstring& units);

// Extra placeholders of a page's text ("[SpaceNeeded]" and its value).
using WizardTextArgs = std::vector<std::pair<std::wstring, std::wstring>>;

class WizardSession {
 public:
  WizardSession();
  ~WizardSession();
  WizardSession(const WizardSession&) = delete;
  WizardSession& operator=(const WizardSession&) = delete;

  // Where the session writes what it decided (a text that fell back to
  // English, a damaged picture...): the program's /LOG= lines.
  void SetLog(std::function<void(const std::wstring&)> log);

  // Opens the package behind request.packagePath (switches: /LANG=, /D=,
  // /ALLOWDOWNGRADE...). False with a sentence for the user in `problem`.
  bool Open(const ZorRunRequest& request, std::wstring* problem);

  // The installed uninstaller's session, which has no package: the
  // product's name, version and company come from the uninstall log beside
  // request.enginePath, the language, the registration and the texts from
  // the words the installation kept there. Without them (an installation
  // by an older engine, a damaged file) the texts are the built-in English
  // ones, and the log says why.
  void OpenUninstaller(const ZorRunRequest& request);

  const std::vector<WizardLanguage>& Languages() const;
  int Language() const;
  void ChooseLanguage(int id);  // texts, pictures, licence, pages and groups follow

  // The pages to show in order for the current choices. A selector that
  // refuses ends the flow where it stands: Refusal() then holds its
  // message and nothing is installed. The flow always has one progress
  // page and ends with a finish page (kFinishRestart once a run needs a
  // restart).
  std::vector<WizardPage> Pages() const;
  std::optional<std::wstring> Refusal() const;

  std::wstring Title() const;              // the product's
  // The product's identity on this machine in no language (its uninstall
  // entry's key), by which two copies of its setup know each other.
  std::wstring ProductKey() const;
  std::wstring Text(WizardText id) const;  // placeholders resolved
  std::wstring Text(WizardText id, const WizardTextArgs& args) const;
  std::vector<uint8_t> Picture(WizardPicture id) const;  // a BMP file's bytes; empty: use the built-in one
  std::wstring Size(uint64_t bytes) const;               // "12.5 MB", in the chosen language's way
  std::wstring InformationText() const;                  // empty when the project has none
  std::wstring LicenseText() const;                      // of the chosen language

  void SetRegistration(const std::wstring& userName, const std::wstring& organisation);
  FolderFacts Folder() const;
  FolderFacts SetFolder(const std::wstring& folder);  // re-checks the rule and the space

  std::optional<MaintenanceChoice> Maintenance() const;  // nullopt: not installed

  // Runs the installation (fresh, or the maintenance action) with the
  // choices made, reporting through `ui` (Progress, Cancelled between
  // changes, Log). Called from a worker thread by the pages; while it
  // runs, the pages may ask for texts and pictures they have asked for
  // before, and nothing else. A ZorExit code.
  int Run(ZorRunUi& ui, std::optional<MaintenanceAction> action = std::nullopt);
  // For the progress page's "[Done] of [Total] files" while Run works (safe
  // from another thread): the files the run placed so far, and the files
  // of the plan (a removal places none: its page shows the bar alone).
  uint64_t FilesDone() const;
  uint64_t FilesTotal() const;

  // After Run: what the finish page offers.
  std::optional<std::wstring> StartTarget() const;  // the program a shortcut of the plan starts
  bool HasReadMe() const;                           // an information text to view
  std::optional<std::wstring> ReadMeFile() const;   // the installed file "View the read-me" opens
  bool RestartNeeded() const;

  // What the session knows; defined inside the wizard's own files.
  struct State;

 private:
  std::unique_ptr<State> s_;
};

}  // namespace zor
