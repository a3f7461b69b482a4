// The session's run: the user's choices handed to the engine's own run
// (the same code a silent installation goes through), and what the
// finish page offers afterwards.
#include "common/wstr.h"
#include "engine/paths.h"
#include "zorsetup/run/uninstaller_removal.h"
#include "zorsetup/wizard/wizard_state.h"

namespace zor {

namespace {

const wchar_t* ActionName(MaintenanceAction action) {
  switch (action) {
    case MaintenanceAction::kRepair:
      return L"repair";
    case MaintenanceAction::kUpgrade:
      return L"upgrade";
    case MaintenanceAction::kDowngrade:
      return L"downgrade";
    case MaintenanceAction::kRemove:
      return L"remove";
  }
  return L"?";
}

bool Offered(const MaintenanceChoice& choice, MaintenanceAction action) {
  switch (action) {
    case MaintenanceAction::kRepair:
      return choice.canRepair;
    case MaintenanceAction::kUpgrade:
      return choice.canUpgrade;
    case MaintenanceAction::kDowngrade:
      return choice.canDowngrade;
    case MaintenanceAction::kRemove:
      return choice.canRemove;
  }
  return false;
}

// Passes everything on to the pages' reporting and counts the files.
class CountingUi : public ZorRunUi {
 public:
  CountingUi(ZorRunUi& inner, std::atomic<uint64_t>& files) : inner_(inner), files_(files) {}
  void Log(const std::wstring& line) override { inner_.Log(line); }
  void Progress(uint64_t done, uint64_t total) override { inner_.Progress(done, total); }
  bool Cancelled() override { return inner_.Cancelled(); }
  void FilePlaced() override {
    ++files_;
    inner_.FilePlaced();
  }
  void Message(const std::wstring& text) override { inner_.Message(text); }
  bool Ask(const std::wstring& question) override { return inner_.Ask(question); }
  bool LogFileChecked(bool usable) override { return inner_.LogFileChecked(usable); }

 private:
  ZorRunUi& inner_;
  std::atomic<uint64_t>& files_;
};

}  // namespace

int WizardSession::Run(ZorRunUi& ui, std::optional<MaintenanceAction> action) {
  State& s = *s_;
  s.removed = false;
  if (!s.open) return *(s.exitCode = kZorCouldNotStart);
  if (std::optional<std::wstring> refused = Refusal()) {
    ui.Log(L"a requirement is not met: " + *refused);
    return *(s.exitCode = kZorCouldNotStart);
  }
  ZorRunRequest request = s.request;
  request.switches.language = s.language;
  request.userName = s.userName;
  request.organisation = s.organisation;
  std::vector<std::wstring> leftFolders;
  std::optional<MaintenanceChoice> choice = Maintenance();
  if (choice) {
    if (!action || !Offered(*choice, *action)) {
      ui.Log(action ? std::wstring(L"the action \"") + ActionName(*action) + L"\" is not offered here"
                    : std::wstring(L"the product is installed: the run needs a maintenance action"));
      return *(s.exitCode = kZorCouldNotStart);
    }
    ui.Log(std::wstring(L"maintenance: ") + ActionName(*action));
    // The run keeps an installed product where it is.
    request.switches.folder.reset();
    if (*action == MaintenanceAction::kRemove) {
      // The maintenance page asked already.
      request.switches.uninstall = true;
      request.confirmed = true;
      request.packagePath = request.enginePath = WithSeparator(choice->installedFolder) + kUninstallerName;
      request.leftForUninstaller = &leftFolders;
      // Run from the package, the session is the program that ends the
      // removal: the uninstaller and the folders left for it are its to
      // take, before the finish page tells the outcome.
      const std::wstring uninstaller = request.enginePath;
      request.afterRemoval = [&s, uninstaller, &leftFolders](int removal, ZorRunUi& log) {
        s.removed = true;
        return RemoveUninstaller(uninstaller, leftFolders, removal, log);
      };
    }
  } else {
    // The pages keep Next off while the folder is refused; a caller that
    // runs anyway gets the refusal, not an installation somewhere else.
    if (std::optional<std::wstring> refused = Folder().refusal) {
      ui.Log(*refused);
      return *(s.exitCode = kZorCouldNotStart);
    }
    request.switches.folder = s.plan.installFolder;
  }
  s.filesDone = 0;
  CountingUi counting(ui, s.filesDone);
  s.exitCode = RunZorSetup(request, counting);
  return *s.exitCode;
}

std::optional<std::wstring> WizardSession::StartTarget() const {
  const State& s = *s_;
  if (s.removed) return std::nullopt;
  for (const PlannedShortcut& shortcut : s.plan.shortcuts) {
    const std::wstring key = NameKey(shortcut.target);
    const std::wstring lower = AsciiLower(shortcut.target);
    if (lower.size() < 4 || lower.compare(lower.size() - 4, 4, L".exe") != 0) continue;
    for (const PlannedFile& file : s.plan.files)
      if (NameKey(file.target) == key) return shortcut.target;
  }
  return std::nullopt;
}

bool WizardSession::HasReadMe() const { return !s_->removed && ReadMeFile().has_value(); }

std::optional<std::wstring> WizardSession::ReadMeFile() const {
  if (s_->removed) return std::nullopt;
  const PlannedFile* file = s_->NamedFile(WizardText::kInformationFile);
  if (!file) return std::nullopt;
  return file->target;
}

uint64_t WizardSession::FilesDone() const { return s_->filesDone; }
uint64_t WizardSession::FilesTotal() const { return s_->plan.files.size(); }

bool WizardSession::RestartNeeded() const { return s_->exitCode == kZorRestartNeeded; }

}  // namespace zor
