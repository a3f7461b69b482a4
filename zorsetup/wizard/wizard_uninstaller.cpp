// The session of the installed uninstaller: the product and its words as
// the installation left them beside it.
#include "common/wstr.h"
#include "platform/path_names.h"
#include "platform/system.h"
#include "zorsetup/run/log_file.h"
#include "zorsetup/wizard/wizard_state.h"

namespace zor {

void WizardSession::OpenUninstaller(const ZorRunRequest& request) {
  State& s = *s_;
  s.request = request;
  const std::wstring within = FolderOf(request.enginePath);
  const std::wstring logPath = within + kUninstallLogName;
  const std::wstring wordsPath = within + kUninstallerWordsName;
  // [InstallFolder], as the installation wrote it: without its separator.
  const std::wstring folder = within.size() > 3 ? within.substr(0, within.size() - 1) : within;
  std::wstring problem;
  UninstallLog installed;
  if (LoadUninstallLog(logPath, &installed, &problem)) {
    s.plan.company = installed.company;
    s.plan.productName = installed.product;
    s.plan.productVersion = installed.version;
    s.plan.productId = installed.productId;
    InstalledProduct product;
    product.version = installed.version;
    product.folder = folder;
    product.displayName = installed.product;
    if (!installed.productId.empty()) product.productId = installed.productId;
    s.installed = product;
  }
  // A log that cannot be read is the run's to report: it then removes
  // nothing, and the pages say so in the words below.
  s.plan.installFolder = folder;
  UninstallerWords words;
  if (!LoadUninstallerWords(wordsPath, &words, &problem)) {
    s.Log(L"the uninstaller speaks English: its texts " + Sys().paths().ShownPath(wordsPath) + L" cannot be read (" +
          problem + L")");
    return;
  }
  s.language = words.language;
  s.userName = words.userName;
  s.organisation = words.organisation;
  s.keptTexts = std::move(words.texts);
  s.Log(L"the uninstaller speaks language " + ToWString(s.language) + L" (" + ToWString(s.keptTexts->size()) +
        L" texts of the installation)");
}

}  // namespace zor
