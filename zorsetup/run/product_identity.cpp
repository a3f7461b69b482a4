#include "zorsetup/run/product_identity.h"

#include "common/wstr.h"
#include "engine/paths.h"
#include "platform/absolute_path.h"
#include "platform/system.h"
#include "zorsetup/journal/journal_file.h"
#include "zorsetup/journal/state_folder.h"
#include "zorsetup/plan/product_id.h"
#include "zorsetup/run/log_file.h"
#include "zorsetup/run/log_trust.h"

namespace zor {

namespace {

std::wstring Shown(const std::wstring& path) { return Sys().paths().ShownPath(path); }

// "Acme Tools (in C:\Program Files\Acme Tools, product id {...})".
std::wstring Described(const InstalledProduct& entry, const std::wstring& fallbackName) {
  std::wstring text = L"\"" + (entry.displayName.empty() ? fallbackName : entry.displayName) + L"\"";
  std::wstring facts;
  if (!entry.folder.empty()) facts = L"installed in " + Shown(entry.folder);
  if (entry.productId) facts += (facts.empty() ? L"" : L", ") + std::wstring(L"product id ") + *entry.productId;
  return facts.empty() ? text : text + L" (" + facts + L")";
}

const wchar_t kNothingChanged[] = L" Nothing was changed.";

}  // namespace

std::optional<std::wstring> OtherProductsEntry(const std::wstring& productId, const std::wstring& entryName,
                                               const InstalledProduct& entry, const std::function<bool()>& logChecks) {
  std::wstring why;
  if (entry.productId && !productId.empty()) {
    if (SameProductId(*entry.productId, productId)) return std::nullopt;
    why = L"its product id is " + *entry.productId + L", this product's " + productId;
  } else if (entry.productId) {
    why = L"it keeps the product id " + *entry.productId + L", and this setup's product has none to match it";
  } else if (productId.empty() || logChecks()) {
    return std::nullopt;
  } else {
    why = L"it keeps no product id, and no uninstall log of this product vouches for it";
  }
  return L"The list of installed programs holds another product under the name this setup uses, \"" + entryName +
         L"\": " + Described(entry, entryName) + L". It is not this setup's product (" + why +
         L"), so this setup leaves it alone." + kNothingChanged;
}

std::optional<std::wstring> OtherProductsFolder(const InstallPlan& plan, const std::wstring& folder, bool vouched) {
  const std::wstring logPath = WithSeparator(folder) + kUninstallLogName;
  if (!Sys().files().FileExists(logPath)) return std::nullopt;
  UninstallLog log;
  std::wstring problem;
  // A file of that name that is no log this engine reads says nothing of
  // whose it is: the installation puts its own in its place and keeps that
  // one aside, to give it back when the product goes, as any file it finds.
  if (!LoadUninstallLog(logPath, &log, &problem)) return std::nullopt;
  const std::wstring ours = UninstallEntryName(plan.company, plan.productName);
  const bool sameName = NameKey(UninstallEntryName(log.company, log.product)) == NameKey(ours);
  const bool sameId = log.productId.empty() || plan.productId.empty() || SameProductId(log.productId, plan.productId);
  // This product's own log, where its entry (checked already) names the
  // folder or none does.
  if (sameName && (sameId || vouched)) return std::nullopt;
  InstalledProduct described;
  if (std::optional<InstalledProduct> entry =
          ReadUninstallEntry(kHkeyLocalMachine, UninstallEntryKey(log.company, log.product)))
    described = *entry;
  if (described.folder.empty()) described.folder = folder;
  if (!described.productId && !log.productId.empty()) described.productId = log.productId;
  return L"The folder " + Shown(folder) + L" holds another product: " + Described(described, log.product) +
         L". Installing there would mix the two products' files, and removing one would remove the other's. Choose "
         L"another folder." +
         kNothingChanged;
}

std::optional<std::wstring> LogFileRefusal(const std::wstring& logFile, const std::wstring& product,
                                           const std::vector<std::wstring>& productFiles) {
  const std::wstring key = NameKey(AbsoluteOrAsGiven(logFile));
  for (const std::wstring& file : productFiles) {
    if (NameKey(file) != key) continue;
    return L"The log file " + logFile + L" given with /LOG= is " + Shown(file) + L", a file of " + product +
           L": the log would be written into it, or it would be removed under the log. Give a file of its own." +
           kNothingChanged;
  }
  return std::nullopt;
}

bool CheckLogFile(const ZorSwitches& switches, const std::wstring& product, const std::wstring& entryName,
                  std::vector<std::wstring> productFiles, ZorRunUi& ui) {
  if (!switches.logFile) return ui.LogFileChecked(true);
  // The journal is written ahead of every change: lines of the log in it
  // would make it unreadable to the run that finishes a killed one.
  const std::wstring state = ProductStateFolder(entryName);
  if (!state.empty()) productFiles.push_back(WithSeparator(state) + kJournalFileName);
  if (std::optional<std::wstring> refused = LogFileRefusal(*switches.logFile, product, productFiles)) {
    ui.LogFileChecked(false);
    ui.Log(*refused);
    ui.Message(*refused);
    return false;
  }
  return ui.LogFileChecked(true);
}

std::vector<std::wstring> PlannedProductFiles(const InstallPlan& plan) {
  std::vector<std::wstring> files;
  for (const PlannedFile& f : plan.files) files.push_back(f.target);
  for (const PlannedShortcut& s : plan.shortcuts) files.push_back(s.link);
  files.push_back(plan.uninstall.uninstaller);
  files.push_back(WithSeparator(plan.installFolder) + kUninstallLogName);
  files.push_back(WithSeparator(plan.installFolder) + kUninstallerWordsName);
  return files;
}

std::vector<std::wstring> LoggedProductFiles(const UninstallLog& log, const std::wstring& logPath) {
  using K = UninstallRecord::Kind;
  std::vector<std::wstring> files{logPath};
  for (const UninstallRecord& r : log.records)
    if (r.kind == K::kFile || r.kind == K::kReplacedFile || r.kind == K::kLink || r.kind == K::kReplacedLink)
      files.push_back(r.path);
  return files;
}

std::optional<std::wstring> OtherProductsEntryOf(const InstallPlan& plan, const InstalledProduct& entry, ZorRunUi& ui) {
  const std::wstring entryName = UninstallEntryName(plan.company, plan.productName);
  // Asked only for an entry without an id while this product has one: the
  // entry's log must be this product's, as the installation wrote it.
  auto logChecks = [&] {
    if (entry.folder.empty()) return false;
    CheckedLog checked;
    std::wstring problem;
    const LogCheck check = LoadCheckedLog(WithSeparator(entry.folder) + kUninstallLogName, plan.uninstall.key,
                                          entry.folder, &checked, &problem);
    if (check != LogCheck::kUsable) {
      ui.Log(L"the entry's uninstall log does not vouch for it: " + problem);
      return false;
    }
    const UninstallLog& log = checked.log;
    return NameKey(UninstallEntryName(log.company, log.product)) == NameKey(entryName) &&
           (log.productId.empty() || SameProductId(log.productId, plan.productId));
  };
  return OtherProductsEntry(plan.productId, entryName, entry, logChecks);
}

}  // namespace zor
