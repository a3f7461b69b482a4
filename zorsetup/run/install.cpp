#include "zorsetup/run/install.h"

#include <algorithm>
#include <exception>
#include <map>
#include <set>

#include "common/wstr.h"
#include "engine/disk_writer.h"
#include "engine/paths.h"
#include "engine/system_error.h"
#include "model/install_project.h"
#include "model/string_table.h"
#include "platform/absolute_path.h"
#include "zorsetup/journal/install_journal.h"
#include "zorsetup/journal/uninstall_log.h"
#include "zorsetup/plan/plan.h"
#include "zorsetup/plan/product_id.h"
#include "zorsetup/plan/wizard_texts.h"
#include "zorsetup/run/change_reason.h"
#include "zorsetup/run/environment_notice.h"
#include "zorsetup/run/file_ownership.h"
#include "zorsetup/run/log_file.h"
#include "zorsetup/run/log_trust.h"
#include "zorsetup/run/package.h"
#include "zorsetup/run/product_exclusion.h"
#include "zorsetup/run/product_identity.h"
#include "zorsetup/run/requirements.h"
#include "zorsetup/run/roll_back.h"
#include "zorsetup/run/step_programs.h"
#include "zorsetup/run/unfinished_run.h"
#include "zorsetup/run/upgrade.h"

namespace zor {

namespace {

// Forwards to the journal's temporary file and stops taking bytes once the
// user cancels, so a large file's expansion ends at the next chunk rather
// than after the whole stream.
class CancellableFile : public File {
 public:
  CancellableFile(File& inner, ZorRunUi& ui) : inner_(inner), ui_(ui) {}
  int64_t Read(void* buffer, size_t size) override { return inner_.Read(buffer, size); }
  int64_t Write(const void* buffer, size_t size) override {
    if (ui_.Cancelled()) {
      cancelled = true;
      return -1;
    }
    return inner_.Write(buffer, size);
  }
  int64_t Seek(int64_t offset, SeekFrom from) override { return inner_.Seek(offset, from); }
  int64_t Size() override { return inner_.Size(); }
  bool Flush() override { return inner_.Flush(); }
  long LastError() const override { return inner_.LastError(); }

  bool cancelled = false;

 private:
  File& inner_;
  ZorRunUi& ui_;
};

// How many files' placements are written ahead to the journal at once.
constexpr size_t kFilesReservedAtOnce = 128;

// The day of the run as the list of installed programs reads it
// (YYYYMMDD), or "" on a system that cannot say.
std::wstring InstallDate() {
  int year = 0, month = 0, day = 0;
  if (!Sys().facts().Today(&year, &month, &day) || year < 1 || year > 9999) return L"";
  wchar_t text[16];
  std::swprintf(text, 16, L"%04d%02d%02d", year, month, day);
  return text;
}

const wchar_t* KindWord(InstallKind kind) {
  switch (kind) {
    case InstallKind::kFresh:
      return L"installing";
    case InstallKind::kUpgrade:
      return L"upgrading";
    case InstallKind::kRepair:
      return L"repairing";
    case InstallKind::kDowngrade:
      return L"downgrading";
  }
  return L"installing";
}

class Installation {
 public:
  Installation(const ZorRunRequest& request, ZorRunUi& ui)
      : request_(request),
        ui_(ui),
        package_(request.package ? *request.package : ownPackage_),
        language_(request.switches.language) {}
  int Run();

 private:
  // Everything before the first change; an exit code when the run ends here.
  std::optional<int> Prepare();
  // The entry of the product's name, when it is another product's.
  std::optional<int> RefuseOtherProductsEntry();
  bool MakePlan(const std::optional<std::wstring>& folder);
  void ReadOldLog();
  // The changes, each through the journal; false on a failure or a cancel
  // (`failure_` and `cancelled_` say which).
  bool Carry();
  bool Folders();
  bool Files();
  // The target a planned file goes to: its place, or beside it when the
  // installed version's file there was changed by the user.
  std::wstring TargetOf(const std::wstring& target);
  // Where the new version has a folder in place of the installed version's
  // file, or a file in place of its folder, that file or folder (with the
  // installed version's files in it) is taken away through the journal,
  // so a rollback gives it back. False when something there is not the
  // installed version's as it placed it: that is never taken.
  bool ClearForFolder(const std::wstring& folder);
  bool ClearForFile(const std::wstring& target);
  // The installed version's record of the file at `path`, if its log has one.
  const UninstallRecord* OldFile(const std::wstring& path) const;
  void ForgetOld(const std::wstring& path);
  bool Registry();
  bool Environment();
  bool Shortcuts();
  // The program and library steps, in step order, once everything they
  // may need is in place.
  bool Steps();
  bool RemoveLeftovers();
  bool Uninstaller();
  bool WriteWords();
  bool WriteLog();
  bool RegisterEntry();
  // Checks for a cancel between changes.
  bool Go();
  bool Fail(const std::wstring& text);
  void Advance(uint64_t amount);
  int RollBack();
  std::wstring EntryName() const { return UninstallEntryName(plan_.company, plan_.productName); }
  std::wstring Shown(const std::wstring& path) { return Sys().paths().ShownPath(path); }
  std::wstring LogPath() const { return WithSeparator(plan_.installFolder) + kUninstallLogName; }
  std::wstring WordsPath() const { return WithSeparator(plan_.installFolder) + kUninstallerWordsName; }
  bool PlaceText(const std::wstring& path, const std::string& text, long* error);
  // Places a file through the journal and keeps the digest of what it wrote.
  bool PlaceDigested(const std::wstring& target, const InstallJournal::Writer& write, long* error);

  const ZorRunRequest& request_;
  ZorRunUi& ui_;
  ProductExclusion exclusion_;  // held from the first look at the machine to the end of the run
  EnginePackage ownPackage_;
  EnginePackage& package_;  // the caller's, when it opened the package already
  InstallPlan plan_;
  InstallKind kind_ = InstallKind::kFresh;
  std::optional<InstalledProduct> installed_;
  // /LANG=, else the installed product's language once it is found.
  std::optional<int> language_;
  // The installed version's folder when its log is not followed.
  std::wstring unlistedFolder_;
  std::vector<UninstallRecord> oldRecords_;
  InstallJournal journal_;
  std::wstring stateFolder_;
  // Changes of the leftover removal, which the new log leaves out: what
  // the old version had is no longer the product's.
  size_t leftoversFrom_ = 0, leftoversTo_ = 0;
  // Digests of the files this run placed, by NameKey of their path.
  std::map<std::wstring, std::string> digests_;
  // The installed version's records of files the user changed, kept in
  // place; and the NameKeys of the new versions put beside them.
  std::vector<UninstallRecord> keptInPlace_;
  std::set<std::wstring> besides_;
  // Every file this run placed: the product's, the uninstaller, its words
  // and the log, as the list of installed programs counts the product.
  uint64_t installedBytes_ = 0;
  std::wstring logDigest_;  // of the log WriteLog wrote
  uint64_t done_ = 0, total_ = 0;
  bool cancelled_ = false;
  bool restart_ = false;  // a program step ended with one of its restart codes
  std::wstring failure_;
  // An environment variable was changed: running programs are told once
  // the run has committed.
  bool environmentChanged_ = false;
};

int Installation::Run() {
  if (std::optional<int> early = Prepare()) return *early;
  if (ui_.Cancelled()) {
    ui_.Log(L"cancelled before anything was changed");
    return kZorCancelledBeforeChange;
  }
  if (!OpenRunJournal(journal_, stateFolder_, EntryName(), ui_)) return kZorCouldNotStart;
  // The old version's files are the product's own: a copy of one that
  // this run replaces is not kept.
  std::set<std::wstring> products;
  for (const UninstallRecord& r : oldRecords_)
    if (r.kind == UninstallRecord::Kind::kFile || r.kind == UninstallRecord::Kind::kReplacedFile ||
        r.kind == UninstallRecord::Kind::kLink || r.kind == UninstallRecord::Kind::kReplacedLink)
      products.insert(NameKey(r.path));
  // Without a log to follow, the entry still vouches for its install
  // folder: what lies there is the installed version's.
  const std::wstring unlisted = unlistedFolder_.empty() ? std::wstring() : NameKey(WithSeparator(unlistedFolder_));
  journal_.SetProductFiles([products, unlisted](const std::wstring& path) {
    return products.count(NameKey(path)) != 0 || (!unlisted.empty() && NameKey(path).rfind(unlisted, 0) == 0);
  });
  ui_.Log(std::wstring(KindWord(kind_)) + L" " + plan_.productName + L" " + plan_.productVersion + L" in " +
          Shown(plan_.installFolder));
  bool carried = false;
  try {
    carried = Carry();
  } catch (const std::exception& e) {
    failure_ = L"the installation stopped: " + FromUtf8(e.what());
  }
  if (!carried) return RollBack();
  for (const std::wstring& line : journal_.Commit()) ui_.Log(line);
  journal_.Close();
  if (environmentChanged_) TellEnvironmentChanged(ui_);
  ui_.Progress(total_, total_);
  std::wstring done =
      plan_.productName + L" " + plan_.productVersion + L" is installed in " + Shown(plan_.installFolder) + L".";
  if (restart_) done += L" Windows must restart to finish the installation.";
  ui_.Log(done);
  ui_.Message(done);
  return restart_ ? kZorRestartNeeded : kZorDone;
}

std::optional<int> Installation::Prepare() {
  std::wstring problem;
  ui_.Log(L"package " + Shown(request_.packagePath));
  if (!package_.IsOpen() && !package_.Open(request_.packagePath, &problem)) {
    ui_.Log(problem);
    ui_.Message(problem);
    return kZorCouldNotStart;
  }
  // A language the package does not carry is refused by name: running in
  // another would install files and a licence nobody asked for.
  if (std::optional<std::wstring> refused = RequestedLanguageRefusal(
          package_.Project().GetProjectInfo()->GetLanguages(), request_.switches.language)) {
    ui_.Log(*refused);
    ui_.Message(*refused);
    return kZorCouldNotStart;
  }
  if (!MakePlan(request_.switches.folder)) return kZorCouldNotStart;
  // Before anything else on the machine is looked at: what another run of
  // the product is doing is no state of the machine's own either.
  if (!exclusion_.Hold(plan_.productId, EntryName(), plan_.productName, ui_)) return kZorCouldNotStart;
  // Before the machine is looked at: what a killed run left is no state
  // of the machine's own.
  bool unfinished = false;
  if (!FinishUnfinishedRun(EntryName(), ui_, &stateFolder_, &unfinished)) return kZorCouldNotStart;
  if (std::optional<FailedSelector> failed = FirstFailingSelector(plan_)) {
    ui_.Log(L"a requirement is not met (" + FromUtf8(failed->where) + L"): " + failed->message);
    ui_.Message(failed->message);
    return kZorCouldNotStart;
  }
  if (std::optional<int> refused = RefuseOtherProductsEntry()) return refused;
  installed_ = FindInstalled(plan_);
  kind_ = DecideKind(installed_, plan_.productVersion);
  if (installed_) {
    ui_.Log(L"found " + plan_.productName + L" " + installed_->version + L" installed in " + Shown(installed_->folder));
    if (kind_ == InstallKind::kDowngrade && !request_.switches.allowDowngrade) {
      std::wstring text = L"A newer version of " + plan_.productName + L" (" + installed_->version +
                          L") is installed; this setup holds version " + plan_.productVersion +
                          L". To install it anyway, start the setup with /ALLOWDOWNGRADE.";
      ui_.Log(text);
      ui_.Message(text);
      return kZorCouldNotStart;
    }
    // An upgrade or repair keeps the product where it is: its shortcuts,
    // the user's files and the registered entry all point there; and in the
    // language it speaks, unless /LANG= asks for another: its files, its
    // licence and its uninstaller's words stay those the user chose.
    bool replan = false;
    if (!request_.switches.language) {
      std::wstring why;
      if (std::optional<int> spoken = InstalledLanguage(*installed_, &why)) {
        ui_.Log(L"the installed product speaks language " + ToWString(*spoken) + L": kept");
        replan = *spoken != plan_.language.id;
        language_ = spoken;
      } else {
        ui_.Log(L"the installed product's language is not known (" + why + L"): the system's is used");
      }
    }
    if (NameKey(installed_->folder) != NameKey(plan_.installFolder)) {
      if (request_.switches.folder)
        ui_.Log(L"/D= is not used: the installed product's folder " + Shown(installed_->folder) + L" is kept");
      replan = true;
    }
    if (replan && !MakePlan(installed_->folder)) return kZorCouldNotStart;
    ReadOldLog();
  }
  if (std::optional<std::wstring> refused = InstallFolderProblem(plan_)) {
    ui_.Log(*refused);
    ui_.Message(*refused);
    return kZorCouldNotStart;
  }
  const bool vouched = installed_ && NameKey(installed_->folder) == NameKey(plan_.installFolder);
  if (std::optional<std::wstring> refused = OtherProductsFolder(plan_, plan_.installFolder, vouched)) {
    ui_.Log(*refused);
    ui_.Message(*refused);
    return kZorCouldNotStart;
  }
  // The installed version's files are the product's too: an upgrade takes
  // away those the new one lacks.
  std::vector<std::wstring> productFiles = PlannedProductFiles(plan_);
  UninstallLog old;
  old.records = oldRecords_;
  for (const std::wstring& file : LoggedProductFiles(old, LogPath())) productFiles.push_back(file);
  if (!CheckLogFile(request_.switches, plan_.productName, EntryName(), productFiles, ui_)) return kZorCouldNotStart;
  return std::nullopt;
}

std::optional<int> Installation::RefuseOtherProductsEntry() {
  std::optional<InstalledProduct> entry = ReadUninstallEntry(plan_.uninstall.root, plan_.uninstall.key);
  if (!entry) return std::nullopt;
  std::optional<std::wstring> refused = OtherProductsEntryOf(plan_, *entry, ui_);
  if (!refused) return std::nullopt;
  ui_.Log(*refused);
  ui_.Message(*refused);
  return kZorCouldNotStart;
}

bool Installation::MakePlan(const std::optional<std::wstring>& folder) {
  PlanOptions options;
  options.folder = folder;
  options.language = language_;
  options.userName = request_.userName;
  options.organisation = request_.organisation;
  PlanResult result = ComputeInstallPlan(package_.Project(), options);
  if (!result.ok()) {
    std::wstring text = L"This package cannot be installed on this computer:";
    for (const PlanProblem& p : result.problems) {
      ui_.Log(L"problem: " + FromUtf8(p.where) + L": " + FromUtf8(p.message));
      text += L"\n" + FromUtf8(p.where) + L": " + FromUtf8(p.message);
    }
    ui_.Message(text);
    return false;
  }
  plan_ = std::move(result.plan);
  return true;
}

void Installation::ReadOldLog() {
  std::wstring path = WithSeparator(installed_->folder) + kUninstallLogName;
  CheckedLog old;
  std::wstring problem;
  LogCheck check = LoadCheckedLog(path, plan_.uninstall.key, installed_->folder, &old, &problem);
  if (check == LogCheck::kUsable) {
    for (const std::wstring& note : old.notes) ui_.Log(note);
    oldRecords_ = std::move(old.log.records);
    return;
  }
  unlistedFolder_ = installed_->folder;
  // Nothing is lost without it: the new version is installed whole; only
  // what the old one had and the new one lacks stays on the machine.
  ui_.Log(L"the installed version's uninstall log " + Shown(path) +
          (check == LogCheck::kUnreadable ? L" cannot be read (" : L" is refused (") + problem +
          L"): files it installed that this version no longer has are left in place");
}

bool Installation::Go() {
  if (!ui_.Cancelled()) return true;
  cancelled_ = true;
  return false;
}

bool Installation::Fail(const std::wstring& text) {
  failure_ = text;
  return false;
}

void Installation::Advance(uint64_t amount) {
  done_ += amount;
  ui_.Progress(done_, total_);
}

bool Installation::Carry() {
  // Files weigh by their packed bytes, every other change by one (the six
  // beyond the plan: the uninstaller, its words, the log, EstimatedSize,
  // InstallDate and the log's digest).
  total_ = plan_.folders.size() + plan_.registry.size() + plan_.environment.size() + plan_.shortcuts.size() +
           plan_.uninstall.values.size() + 6;
  for (const PlannedFile& f : plan_.files) total_ += f.item ? static_cast<uint64_t>(f.item->GetPackedSize()) : 0;
  std::vector<UninstallRecord> leftovers = Leftovers(oldRecords_, plan_);
  total_ += leftovers.size();
  ui_.Progress(0, total_);
  for (const PlannedStep& s : plan_.steps) total_ += RunsSomething(s.kind) ? 1 : 0;
  // The variables before the steps: a program the product runs may look
  // for what they say.
  return Folders() && Files() && Registry() && Environment() && Shortcuts() && Steps() && RemoveLeftovers() &&
         Uninstaller() &&
         WriteWords() && WriteLog() && RegisterEntry();
}

bool Installation::Folders() {
  for (const PlannedFolder& folder : plan_.folders) {
    if (!Go()) return false;
    if (Sys().files().FileExists(folder.path) && !ClearForFolder(folder.path)) return false;
    long e = kErrSuccess;
    if (!journal_.CreateFolder(folder.path, &e))
      return Fail(L"could not create the folder " + Shown(folder.path) + L": " + ChangeReason(folder.path, e));
    ui_.Log(L"folder " + Shown(folder.path));
    Advance(1);
  }
  return true;
}

bool Installation::Files() {
  for (size_t i = 0; i < plan_.files.size(); ++i) {
    const PlannedFile& file = plan_.files[i];
    if (!Go()) return false;
    if (i % kFilesReservedAtOnce == 0) {
      // The next files' records go ahead together: the disk is waited for
      // once for them all rather than once for each.
      std::vector<std::wstring> next;
      for (size_t j = i; j < plan_.files.size() && j < i + kFilesReservedAtOnce; ++j)
        next.push_back(plan_.files[j].target);
      long e = kErrSuccess;
      if (!journal_.ReservePlacements(next, &e))
        return Fail(L"could not write the journal of the installation: " + SystemErrorText(e));
    }
    if (!file.item) return Fail(L"the package holds no entry for " + Shown(file.target));
    if (Sys().files().DirectoryExists(file.target) && !ClearForFile(file.target)) return false;
    const std::wstring target = TargetOf(file.target);
    ExpandFailure failure;
    bool stopped = false;
    auto progress = [](int64_t packedDone, void* user) {
      auto* self = static_cast<Installation*>(user);
      self->ui_.Progress(self->done_ + static_cast<uint64_t>(packedDone), self->total_);
    };
    long e = kErrSuccess;
    bool placed = PlaceDigested(
        target,
        [&](File& out, long* error) {
          CancellableFile guarded(out, ui_);
          if (package_.Expand(
                  *file.item, guarded, [&](int64_t done) { progress(done, this); }, &failure)) {
            return true;
          }
          stopped = guarded.cancelled;
          *error = failure.error;
          return false;
        },
        &e);
    if (!placed) {
      if (stopped) return cancelled_ = true, false;
      if (e == kErrReparsePoint)
        return Fail(L"could not write " + Shown(file.target) + L": " + ChangeReason(file.target, e));
      if (failure.fault == StreamFault::kNone && failure.error == kErrSuccess) failure.error = e;
      return Fail(ExpandFailureText(target, failure));
    }
    ui_.Log(L"file " + Shown(target));
    ui_.FilePlaced();
    Advance(static_cast<uint64_t>(file.item->GetPackedSize()));
  }
  return true;
}

std::wstring Installation::TargetOf(const std::wstring& target) {
  const UninstallRecord* old = OldFile(target);
  if (!old || !ChangedSincePlaced(*old)) return target;
  // Still the product's file, known by the digest it was placed with, so
  // the next repair finds it changed too and does not overwrite it.
  keptInPlace_.push_back(*old);
  std::wstring beside = BesideName(target);
  besides_.insert(NameKey(beside));
  ui_.Log(L"kept " + Shown(target) + L", which was changed since it was installed; the new version goes beside it as " +
          Shown(beside));
  return beside;
}

bool Installation::ClearForFolder(const std::wstring& folder) {
  const UninstallRecord* old = OldFile(folder);
  if (!old)
    return Fail(L"could not create the folder " + Shown(folder) +
                L": a file the installed version did not put there has its name");
  if (ChangedSincePlaced(*old))
    return Fail(L"could not create the folder " + Shown(folder) +
                L": the file of that name was changed since it was installed; move it elsewhere and run "
                L"the setup again");
  long e = kErrSuccess;
  if (!journal_.RemoveFile(folder, &e))
    return Fail(L"could not take away the file " + Shown(folder) + L" to make a folder there: " + SystemErrorText(e));
  ui_.Log(L"took away the file " + Shown(folder) + L": the new version has a folder there");
  ForgetOld(folder);
  return true;
}

bool Installation::ClearForFile(const std::wstring& target) {
  using K = UninstallRecord::Kind;
  std::vector<std::wstring> files, folders;
  for (const UninstallRecord& r : oldRecords_) {
    if (r.path.empty() || !IsWithinFolder(target, r.path)) continue;
    (r.kind == K::kFolder ? folders : files).push_back(r.path);
  }
  for (const std::wstring& path : files) {
    if (!Sys().files().FileExists(path)) continue;
    if (ChangedSincePlaced(*OldFile(path)))
      return Fail(L"could not put the file " + Shown(target) + L" in place of the folder of that name: " + Shown(path) +
                  L" in it was changed since it was installed; move it elsewhere and run the setup "
                  L"again");
    long e = kErrSuccess;
    // Their copies wait beside the folder, which must end empty.
    if (!journal_.RemoveFile(path, &e, FolderOf(target)))
      return Fail(L"could not take away " + Shown(path) + L" to put a file in place of its folder: " +
                  SystemErrorText(e));
    ForgetOld(path);
  }
  // Deepest first; the folder itself last, whether the installed version
  // made it or found it.
  std::sort(folders.begin(), folders.end(),
            [](const std::wstring& a, const std::wstring& b) { return a.size() > b.size(); });
  folders.push_back(target);
  for (const std::wstring& folder : folders) {
    if (!Sys().files().DirectoryExists(folder)) continue;
    long e = kErrSuccess;
    if (!journal_.RemoveEmptyFolder(folder, &e))
      return Fail(L"could not put the file " + Shown(target) + L" in place of the folder of that name: " +
                  Shown(folder) + L" holds what the installed version did not put there (" + SystemErrorText(e) + L")");
    ForgetOld(folder);
  }
  ui_.Log(L"took away the folder " + Shown(target) + L": the new version has a file there");
  return true;
}

const UninstallRecord* Installation::OldFile(const std::wstring& path) const {
  using K = UninstallRecord::Kind;
  const std::wstring key = NameKey(path);
  for (const UninstallRecord& r : oldRecords_)
    if ((r.kind == K::kFile || r.kind == K::kReplacedFile || r.kind == K::kLink || r.kind == K::kReplacedLink) &&
        NameKey(r.path) == key)
      return &r;
  return nullptr;
}

// What was taken away is no longer the installed version's: not a leftover
// to remove again, nor a folder to carry over into the new log.
void Installation::ForgetOld(const std::wstring& path) {
  const std::wstring key = NameKey(path);
  oldRecords_.erase(
      std::remove_if(oldRecords_.begin(), oldRecords_.end(),
                     [&key](const UninstallRecord& r) { return !r.path.empty() && NameKey(r.path) == key; }),
      oldRecords_.end());
}

bool Installation::Registry() {
  for (const PlannedRegistryValue& v : plan_.registry) {
    if (!Go()) return false;
    long e = kErrSuccess;
    bool ok = v.remove ? journal_.RemoveRegistryValue(v.root, v.key, v.name, &e)
                       : journal_.SetRegistryValue(v.root, v.key, v.name, v.type, v.data, &e);
    std::wstring what = v.key + L" \"" + v.name + L"\"";
    if (!ok)
      return Fail(
          std::wstring(v.remove ? L"could not remove the registry value " : L"could not write the registry value ") +
          what + L": " + SystemErrorText(e));
    ui_.Log((v.remove ? L"removed registry value " : L"registry value ") + what);
    Advance(1);
  }
  return true;
}

bool Installation::Environment() {
  for (const PlannedEnvironment& v : plan_.environment) {
    if (!Go()) return false;
    long e = kErrSuccess;
    bool changed = false;
    const std::wstring variable = EnvironmentVariableText(v.root, v.name);
    bool ok = v.add ? journal_.AddListEntry(v.root, v.key, v.name, v.value, v.front, &changed, &e)
                    : journal_.SetVariable(v.root, v.key, v.name, v.value, &changed, &e);
    if (!ok)
      return Fail(L"could not change the environment variable " + variable + L": " +
                  (e == kErrInvalidData ? std::wstring(L"it holds no text") : SystemErrorText(e)));
    environmentChanged_ = environmentChanged_ || changed;
    if (v.add)
      ui_.Log(changed
                  ? L"environment: added " + v.value + L" to the " + (v.front ? L"front" : L"end") + L" of " + variable
                  : L"environment: " + variable + L" holds " + v.value + L" already; left as it is");
    else
      ui_.Log(changed ? L"environment: set " + variable + L" to " + v.value
                      : L"environment: " + variable + L" is " + v.value + L" already");
    Advance(1);
  }
  return true;
}

bool Installation::Shortcuts() {
  for (const PlannedShortcut& s : plan_.shortcuts) {
    if (!Go()) return false;
    ShellLink link;
    link.linkPath = s.link;
    link.target = s.target;
    if (!s.arguments.empty()) link.arguments = s.arguments;
    if (!s.workingFolder.empty()) link.workingFolder = s.workingFolder;
    if (!s.iconPath.empty()) {
      link.iconPath = s.iconPath;
      link.iconIndex = s.iconIndex;
    }
    long e = kErrSuccess;
    if (!journal_.PlaceShortcut(link, &e))
      return Fail(L"could not create the shortcut " + Shown(s.link) + L": " + ChangeReason(s.link, e));
    ui_.Log(L"shortcut " + Shown(s.link) + L" -> " + s.target);
    Advance(1);
  }
  return true;
}

bool Installation::Steps() {
  for (const PlannedStep& s : plan_.steps) {
    if (!RunsSomething(s.kind)) continue;
    if (!Go()) return false;
    const std::wstring& file = s.command.file;
    auto placed = digests_.find(NameKey(file));
    const std::string digest = placed == digests_.end() ? std::string() : placed->second;
    if (s.kind == StepKind::kLibrary) {
      const std::wstring named = L"the library step \"" + s.name + L"\"";
      // A library is loaded into this elevated process: only the one this
      // run placed, as it placed it.
      std::wstring problem =
          digest.empty() ? Shown(file) + L" is no file this setup installed" : UnsafeFileProblem(file, digest);
      if (!problem.empty()) return Fail(named + L" did not register " + Shown(file) + L": " + problem);
      if (!journal_.RegisterLibrary(file, &problem))
        return Fail(named + L" could not register " + Shown(file) + L": " + problem);
      ui_.Log(L"registered the library " + Shown(file) + L" (" + named + L")");
    } else if (s.command.RunsAtInstall()) {
      ProgramOutcome outcome =
          RunProgramStep(journal_, s.name, s.command, s.commandLine, plan_.installFolder, digest, ui_);
      if (!outcome.ok) return Fail(outcome.failure);
      restart_ = restart_ || outcome.restart;
    }
    Advance(1);
  }
  return true;
}

bool Installation::RemoveLeftovers() {
  using K = UninstallRecord::Kind;
  leftoversFrom_ = journal_.Changes().size();
  for (const UninstallRecord& r : Leftovers(oldRecords_, plan_)) {
    if (!Go()) return false;
    long e = kErrSuccess;
    std::wstring what;
    bool ok = true;
    switch (r.kind) {
      case K::kFile:
      case K::kReplacedFile:
      case K::kLink:
      case K::kReplacedLink:
        what = Shown(r.path);
        // Put there by this run, beside a file the user changed.
        if (besides_.count(NameKey(r.path))) continue;
        if (ChangedSincePlaced(r)) {
          ui_.Log(L"kept " + what +
                  L", which was changed since it was installed; the new version no longer has it, "
                  L"so it is no longer the product's");
          Advance(1);
          continue;
        }
        // What was there before the product comes back in its place.
        if (!r.kept.empty() && Sys().files().FileExists(r.kept)) {
          ok = journal_.RestoreFile(r.path, r.kept, &e);
          what += L" (what was there before is back)";
        } else if (Sys().files().FileExists(r.path)) {
          // Already gone (the user removed it): nothing to take away.
          ok = journal_.RemoveFile(r.path, &e);
        }
        break;
      case K::kValue:
        what = L"the registry value " + r.key + L" \"" + r.name + L"\"";
        ok = journal_.RemoveRegistryValue(r.root, r.key, r.name, &e);
        break;
      case K::kReplacedValue:
      case K::kRemovedValue:
        // What the machine had before the old version changed it.
        what = L"the registry value " + r.key + L" \"" + r.name + L"\"";
        ok = journal_.SetRegistryValue(r.root, r.key, r.name, r.type, r.data, &e);
        break;
      case K::kListEntry:
        what = L"the entry " + r.text + L" of " + EnvironmentVariableText(r.root, r.name);
        ok = journal_.RemoveListEntry(r.root, r.key, r.name, r.text, r.front, r.made, &e);
        environmentChanged_ = true;
        break;
      case K::kVariable: {
        bool restored = false;
        what = EnvironmentVariableText(r.root, r.name);
        ok = journal_.RestoreVariable(r.root, r.key, r.name, r.text, !r.made, r.type, r.data, &restored, &e);
        if (ok && !restored) what += L" (changed since it was set: left as it is)";
        environmentChanged_ = environmentChanged_ || restored;
        break;
      }
      case K::kLibrary:
        // The new version no longer registers it; a file already gone has
        // nothing to ask.
        what = L"the registration of the library " + Shown(r.path);
        if (Sys().files().FileExists(r.path)) {
          std::wstring problem;
          if (!journal_.UnregisterLibrary(r.path, &problem))
            return Fail(L"could not unregister the library " + Shown(r.path) +
                        L", which the new version no longer has: " + problem);
        }
        break;
      case K::kUninstallProgram:
      case K::kFolder:
      case K::kKey:
        break;
    }
    if (!ok)
      return Fail(L"could not take away " + what + L", which the new version no longer has: " +
                  ChangeReason(r.path, e));
    ui_.Log(L"took away what the new version no longer has: " + what);
    Advance(1);
  }
  leftoversTo_ = journal_.Changes().size();
  return true;
}

bool Installation::Uninstaller() {
  if (!Go()) return false;
  long e = kErrSuccess;
  bool ok = PlaceDigested(
      plan_.uninstall.uninstaller, [&](File& out, long* error) { return package_.CopyEngine(out, error); }, &e);
  if (!ok)
    return Fail(L"could not write the uninstaller " + Shown(plan_.uninstall.uninstaller) + L": " +
                ChangeReason(plan_.uninstall.uninstaller, e));
  ui_.Log(L"uninstaller " + Shown(plan_.uninstall.uninstaller));
  Advance(1);
  return true;
}

bool Installation::PlaceDigested(const std::wstring& target, const InstallJournal::Writer& write, long* error) {
  std::string digest;
  int64_t size = 0;
  bool placed = journal_.PlaceFile(
      target,
      [&](File& out, long* e) {
        DigestingFile digesting(out);
        bool written = write(digesting, e);
        digest = digesting.Digest();
        size = std::max<int64_t>(digesting.Size(), 0);
        return written;
      },
      error);
  if (placed) {
    digests_[NameKey(target)] = digest;
    installedBytes_ += static_cast<uint64_t>(size);
  }
  return placed;
}

bool Installation::PlaceText(const std::wstring& path, const std::string& text, long* error) {
  return PlaceDigested(
      path,
      [&text](File& out, long* e) {
        if (out.Write(text.data(), text.size()) == static_cast<int64_t>(text.size())) return true;
        *e = out.LastError() == kErrSuccess ? kErrDiskFull : out.LastError();
        return false;
      },
      error);
}

// The uninstaller's pages in the language of this installation: the
// chosen language's own entries, unexpanded, for the texts they show.
bool Installation::WriteWords() {
  if (!Go()) return false;
  UninstallerWords words;
  words.language = plan_.language.id;
  words.userName = request_.userName;
  words.organisation = request_.organisation;
  if (const CStringTable* table = StringTableFor(package_.Project().GetStringTables(), plan_.language.id))
    for (WizardText id : UninstallerTexts())
      for (const CIDString* entry : table->GetEntries())
        if (entry && entry->GetId() == static_cast<int>(id)) words.texts.emplace(entry->GetId(), entry->GetText());
  long e = kErrSuccess;
  if (!PlaceText(WordsPath(), WriteUninstallerWords(words), &e))
    return Fail(L"could not write the uninstaller's texts " + Shown(WordsPath()) + L": " +
                ChangeReason(WordsPath(), e));
  ui_.Log(L"the uninstaller's texts (language " + ToWString(words.language) + L", " + ToWString(words.texts.size()) +
          L" of the project's) " + Shown(WordsPath()));
  Advance(1);
  return true;
}

bool Installation::WriteLog() {
  if (!Go()) return false;
  const std::vector<JournalChange>& all = journal_.Changes();
  std::vector<JournalChange> kept(all.begin(), all.begin() + static_cast<std::ptrdiff_t>(leftoversFrom_));
  kept.insert(kept.end(), all.begin() + static_cast<std::ptrdiff_t>(leftoversTo_), all.end());
  UninstallLog log;
  log.company = plan_.company;
  log.product = plan_.productName;
  log.version = plan_.productVersion;
  log.productId = plan_.productId;
  log.records = NewLogRecords(plan_, kept, oldRecords_, keptInPlace_);
  for (UninstallRecord& r : log.records) {
    auto digest = digests_.find(NameKey(r.path));
    if (!r.path.empty() && digest != digests_.end()) r.digest = digest->second;
  }
  log.places = NewLogPlaces(plan_, log.records);
  // After the places: a program of the system folder is run there, and
  // makes the system folder no place of the installation's.
  for (const PlannedStep& s : plan_.steps) {
    UninstallRecord r;
    r.path = s.command.file;
    auto digest = digests_.find(NameKey(r.path));
    if (digest != digests_.end()) r.digest = digest->second;
    if (s.kind == StepKind::kLibrary) {
      r.kind = UninstallRecord::Kind::kLibrary;
    } else if (s.kind == StepKind::kProgram && s.command.RunsAtUninstall()) {
      r.kind = UninstallRecord::Kind::kUninstallProgram;
      r.command = s.command;
      r.command.file.clear();
      r.command.when = StepTime::kUninstall;
    } else {
      continue;
    }
    log.records.push_back(std::move(r));
  }
  const std::string text = WriteUninstallLog(log);
  logDigest_ = LogDigest(text);
  long e = kErrSuccess;
  if (!PlaceText(LogPath(), text, &e))
    return Fail(L"could not write the uninstall log " + Shown(LogPath()) + L": " + ChangeReason(LogPath(), e));
  ui_.Log(L"uninstall log " + Shown(LogPath()));
  Advance(1);
  return true;
}

bool Installation::RegisterEntry() {
  std::vector<PlannedRegistryValue> values = plan_.uninstall.values;
  // In kilobytes, as the list of installed programs shows it.
  PlannedRegistryValue size =
      EntryDword(plan_.uninstall, kEstimatedSizeName,
                 static_cast<uint32_t>(std::min<uint64_t>((installedBytes_ + 1023) / 1024, 0xFFFFFFFFu)));
  values.push_back(size);
  values.push_back(EntryText(plan_.uninstall, kInstallDateName, InstallDate()));
  // Last, after the log it vouches for: see log_trust.h.
  values.push_back(EntryText(plan_.uninstall, kLogDigestName, logDigest_));
  for (const PlannedRegistryValue& v : values) {
    if (!Go()) return false;
    long e = kErrSuccess;
    if (!journal_.SetRegistryValue(v.root, v.key, v.name, v.type, v.data, &e))
      return Fail(L"could not register the product in the list of installed programs (" + v.name + L"): " +
                  SystemErrorText(e));
    Advance(1);
  }
  ui_.Log(L"registered in the list of installed programs: " + plan_.uninstall.key);
  return true;
}

int Installation::RollBack() {
  return RollBackAndReport(journal_, ui_, {cancelled_, failure_}, L"installation",
                           L"Everything it had changed has been undone.");
}

}  // namespace

int RunInstall(const ZorRunRequest& request, ZorRunUi& ui) {
  DiskWriter::SystemFolderCache folders;
  Installation installation(request, ui);
  return installation.Run();
}

}  // namespace zor
