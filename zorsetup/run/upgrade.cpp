#include "zorsetup/run/upgrade.h"

#include <algorithm>
#include <map>
#include <set>

#include "common/wstr.h"
#include "engine/paths.h"
#include "platform/absolute_path.h"
#include "platform/system.h"
#include "zorsetup/journal/environment_list.h"
#include "zorsetup/journal/log_places.h"
#include "zorsetup/run/log_file.h"

namespace zor {

namespace {

struct VersionPart {
  unsigned long long number = 0;
  std::wstring text;
};

VersionPart PartOf(std::wstring part) {
  while (!part.empty() && part.front() == L' ') part.erase(0, 1);
  while (!part.empty() && part.back() == L' ') part.pop_back();
  VersionPart p;
  size_t i = 0;
  // Twelve digits are more than any version has; more would overflow.
  for (; i < part.size() && i < 12 && part[i] >= L'0' && part[i] <= L'9'; ++i)
    p.number = p.number * 10 + (part[i] - L'0');
  p.text = AsciiLower(part.substr(i));
  return p;
}

std::vector<VersionPart> PartsOf(const std::wstring& version) {
  std::vector<VersionPart> parts;
  size_t start = 0;
  for (;;) {
    size_t dot = version.find(L'.', start);
    parts.push_back(PartOf(version.substr(start, dot == std::wstring::npos ? std::wstring::npos : dot - start)));
    if (dot == std::wstring::npos) break;
    start = dot + 1;
  }
  return parts;
}

// One thing a record stands for, as Windows tells names apart.
std::wstring Identity(const UninstallRecord& r) {
  using K = UninstallRecord::Kind;
  switch (r.kind) {
    case K::kFolder:
      return L"d:" + NameKey(r.path);
    case K::kFile:
    case K::kReplacedFile:
    case K::kLink:
    case K::kReplacedLink:
      return L"f:" + NameKey(r.path);
    case K::kLibrary:
      return L"l:" + NameKey(r.path);
    case K::kUninstallProgram:
      return L"p:" + NameKey(r.path) + L"\n" + r.command.arguments;
    case K::kKey:
      return L"k:" + ToWString(r.root) + L":" + NameKey(r.key);
    case K::kValue:
    case K::kReplacedValue:
    case K::kRemovedValue:
      break;
    case K::kListEntry:
      return L"e:" + ToWString(r.root) + L":" + NameKey(r.key) + L"\n" + AsciiLower(r.name) + L"\n" +
             ListEntryKey(r.text);
    case K::kVariable:
      return L"s:" + ToWString(r.root) + L":" + NameKey(r.key) + L"\n" + AsciiLower(r.name);
  }
  return L"v:" + ToWString(r.root) + L":" + NameKey(r.key) + L"\n" + NameKey(r.name);
}

std::wstring ValueIdentity(uint32_t root, const std::wstring& key, const std::wstring& name) {
  UninstallRecord r;
  r.kind = UninstallRecord::Kind::kValue;
  r.root = root;
  r.key = key;
  r.name = name;
  return Identity(r);
}

std::wstring FileIdentity(const std::wstring& path) {
  UninstallRecord r;
  r.kind = UninstallRecord::Kind::kFile;
  r.path = path;
  return Identity(r);
}

// The record an environment change of the plan leaves, as far as its
// identity goes.
std::wstring EnvironmentIdentity(const PlannedEnvironment& e) {
  UninstallRecord r;
  r.kind = e.add ? UninstallRecord::Kind::kListEntry : UninstallRecord::Kind::kVariable;
  r.root = e.root;
  r.key = e.key;
  r.name = e.name;
  r.text = e.value;
  return Identity(r);
}

bool IsEnvironment(UninstallRecord::Kind k) {
  return k == UninstallRecord::Kind::kListEntry || k == UninstallRecord::Kind::kVariable;
}

bool IsValue(UninstallRecord::Kind k) {
  return k == UninstallRecord::Kind::kValue || k == UninstallRecord::Kind::kReplacedValue ||
         k == UninstallRecord::Kind::kRemovedValue;
}

std::wstring WithoutTrailingSeparator(std::wstring path) {
  while (path.size() > 3 && (path.back() == L'\\' || path.back() == L'/')) path.pop_back();
  return path;
}

}  // namespace

std::optional<std::wstring> TextValue(Registry& registry, Registry::RegKey key, const wchar_t* name) {
  uint32_t type = 0;
  std::vector<uint8_t> data;
  if (registry.RegQueryValue(key, name, &type, &data) != kErrSuccess) return std::nullopt;
  if (type != kRegSz && type != kRegExpandSz) return std::nullopt;
  std::wstring text = FromUtf16Le(data.data(), data.size() / 2);
  size_t end = text.find(L'\0');
  return end == std::wstring::npos ? text : text.substr(0, end);
}

int CompareVersions(const std::wstring& a, const std::wstring& b) {
  std::vector<VersionPart> pa = PartsOf(a), pb = PartsOf(b);
  size_t n = std::max(pa.size(), pb.size());
  pa.resize(n);
  pb.resize(n);
  for (size_t i = 0; i < n; ++i) {
    if (pa[i].number != pb[i].number) return pa[i].number < pb[i].number ? -1 : 1;
    if (pa[i].text == pb[i].text) continue;
    if (pa[i].text.empty()) return 1;
    if (pb[i].text.empty()) return -1;
    return pa[i].text < pb[i].text ? -1 : 1;
  }
  return 0;
}

std::optional<InstalledProduct> ReadUninstallEntry(uint32_t root, const std::wstring& entryKey) {
  Registry& registry = Sys().registry();
  RegistryKey key;
  if (key.Open(registry, root, entryKey) != kErrSuccess) return std::nullopt;
  std::optional<std::wstring> version = TextValue(registry, key.get(), L"DisplayVersion");
  std::optional<std::wstring> folder = TextValue(registry, key.get(), L"InstallLocation");
  std::optional<std::wstring> name = TextValue(registry, key.get(), L"DisplayName");
  InstalledProduct entry;
  uint32_t type = 0;
  std::vector<uint8_t> data;
  // Kept in any other form, it still names some product: one that cannot
  // be read as text matches no id.
  if (registry.RegQueryValue(key.get(), kProductIdValueName, &type, &data) == kErrSuccess)
    entry.productId = TextValue(registry, key.get(), kProductIdValueName).value_or(L"?");
  if (!name && !folder && !entry.productId) return std::nullopt;
  entry.version = version.value_or(std::wstring());
  entry.folder = folder ? WithoutTrailingSeparator(*folder) : std::wstring();
  entry.displayName = name.value_or(std::wstring());
  return entry;
}

std::optional<InstalledProduct> FindInstalled(const InstallPlan& plan) {
  std::optional<InstalledProduct> entry = ReadUninstallEntry(plan.uninstall.root, plan.uninstall.key);
  // An entry without its folder is no installation this engine can
  // upgrade or repair: it made every entry it writes with both.
  if (!entry || entry->folder.empty()) return std::nullopt;
  return entry;
}

std::optional<int> InstalledLanguage(const InstalledProduct& installed, std::wstring* problem) {
  if (installed.folder.empty()) return std::nullopt;
  UninstallerWords words;
  if (!LoadUninstallerWords(WithSeparator(installed.folder) + kUninstallerWordsName, &words, problem))
    return std::nullopt;
  return words.language;
}

InstallKind DecideKind(const std::optional<InstalledProduct>& installed, const std::wstring& newVersion) {
  if (!installed) return InstallKind::kFresh;
  int order = CompareVersions(newVersion, installed->version);
  return order > 0 ? InstallKind::kUpgrade : order == 0 ? InstallKind::kRepair : InstallKind::kDowngrade;
}

std::vector<UninstallRecord> Leftovers(const std::vector<UninstallRecord>& old, const InstallPlan& plan) {
  std::set<std::wstring> kept;
  for (const PlannedFile& f : plan.files) kept.insert(FileIdentity(f.target));
  for (const PlannedShortcut& s : plan.shortcuts) kept.insert(FileIdentity(s.link));
  // Written by every run: never a leftover.
  kept.insert(FileIdentity(plan.uninstall.uninstaller));
  kept.insert(FileIdentity(WithSeparator(plan.installFolder) + kUninstallLogName));
  kept.insert(FileIdentity(WithSeparator(plan.installFolder) + kUninstallerWordsName));
  for (const PlannedRegistryValue& v : plan.registry) kept.insert(ValueIdentity(v.root, v.key, v.name));
  for (const PlannedRegistryValue& v : plan.uninstall.values) kept.insert(ValueIdentity(v.root, v.key, v.name));
  kept.insert(ValueIdentity(plan.uninstall.root, plan.uninstall.key, kEstimatedSizeName));
  kept.insert(ValueIdentity(plan.uninstall.root, plan.uninstall.key, kInstallDateName));
  kept.insert(ValueIdentity(plan.uninstall.root, plan.uninstall.key, kLogDigestName));
  for (const PlannedEnvironment& e : plan.environment) kept.insert(EnvironmentIdentity(e));
  // A library the new version registers too stays registered.
  for (const PlannedStep& s : plan.steps)
    if (s.kind == StepKind::kLibrary) {
      UninstallRecord library;
      library.kind = UninstallRecord::Kind::kLibrary;
      library.path = s.command.file;
      kept.insert(Identity(library));
    }
  std::vector<UninstallRecord> out;
  for (const UninstallRecord& r : old) {
    // The installed version's uninstall programs are for its uninstall,
    // which an upgrade is not; the new version's log names its own.
    if (r.kind == UninstallRecord::Kind::kFolder || r.kind == UninstallRecord::Kind::kKey ||
        r.kind == UninstallRecord::Kind::kUninstallProgram)
      continue;
    if (!kept.count(Identity(r))) out.push_back(r);
  }
  // A library the new version drops is unregistered while its file is
  // still there to be asked.
  std::stable_partition(out.begin(), out.end(),
                        [](const UninstallRecord& r) { return r.kind == UninstallRecord::Kind::kLibrary; });
  return out;
}

std::vector<UninstallRecord> CarryOver(const std::vector<UninstallRecord>& old,
                                       const std::vector<UninstallRecord>& fresh) {
  using K = UninstallRecord::Kind;
  std::map<std::wstring, const UninstallRecord*> before;
  for (const UninstallRecord& r : old) before[Identity(r)] = &r;
  std::set<std::wstring> now;
  for (const UninstallRecord& r : fresh) now.insert(Identity(r));

  std::vector<UninstallRecord> out;
  // An entry or variable the installed version set, which this run found
  // as it left it, is still the product's.
  for (const UninstallRecord& r : old)
    if ((r.kind == K::kFolder || r.kind == K::kKey || r.kind == K::kRemovedValue || IsEnvironment(r.kind)) &&
        !now.count(Identity(r)))
      out.push_back(r);
  for (UninstallRecord r : fresh) {
    auto it = before.find(Identity(r));
    const UninstallRecord* was = it == before.end() ? nullptr : it->second;
    if (was && r.kind == K::kReplacedFile && was->kind == K::kFile) r.kind = K::kFile;
    if (was && r.kind == K::kReplacedLink && was->kind == K::kLink) r.kind = K::kLink;
    // What was there before the product stays kept where the old version
    // kept it.
    if (was && (r.kind == K::kReplacedFile || r.kind == K::kReplacedLink) && was->kind == r.kind && r.kept.empty())
      r.kept = was->kept;
    // The value before the product is what the installed version found,
    // not its own that this run changed.
    if (was && IsEnvironment(r.kind) && was->kind == r.kind) {
      r.made = was->made;
      r.type = was->type;
      r.data = was->data;
    }
    if (was && IsValue(r.kind) && IsValue(was->kind)) {
      if (was->kind == K::kValue) {
        // The old version made the value: this run's replacing or removing
        // it took nothing of the machine's.
        if (r.kind == K::kRemovedValue) continue;
        r.kind = K::kValue;
        r.type = 0;
        r.data.clear();
      } else {
        // The machine's value from before the product is the old record's.
        UninstallRecord original = *was;
        original.kind = r.kind == K::kRemovedValue ? K::kRemovedValue : K::kReplacedValue;
        r = original;
      }
    }
    out.push_back(r);
  }
  return out;
}

std::vector<UninstallRecord> NewLogRecords(const InstallPlan& plan, const std::vector<JournalChange>& changes,
                                           const std::vector<UninstallRecord>& old,
                                           const std::vector<UninstallRecord>& keptInPlace) {
  using K = UninstallRecord::Kind;
  std::vector<UninstallRecord> fresh;
  UninstallRecord key;
  key.kind = K::kKey;
  key.root = plan.uninstall.root;
  key.key = plan.uninstall.key;
  fresh.push_back(key);
  std::vector<std::wstring> names;
  for (const PlannedRegistryValue& v : plan.uninstall.values) names.push_back(v.name);
  names.push_back(kEstimatedSizeName);
  names.push_back(kInstallDateName);
  names.push_back(kLogDigestName);
  for (const std::wstring& name : names) {
    UninstallRecord value = key;
    value.kind = K::kValue;
    value.name = name;
    fresh.push_back(value);
  }
  for (const UninstallRecord& r : UninstallRecordsOf(changes)) fresh.push_back(r);
  fresh.insert(fresh.end(), keptInPlace.begin(), keptInPlace.end());
  UninstallRecord self;
  self.kind = K::kFile;
  self.path = WithSeparator(plan.installFolder) + kUninstallLogName;
  fresh.push_back(self);
  // The installed version's environment changes this plan no longer has
  // were taken away (Leftovers): no longer the product's.
  std::set<std::wstring> planned;
  for (const PlannedEnvironment& e : plan.environment) planned.insert(EnvironmentIdentity(e));
  std::vector<UninstallRecord> stillOld;
  for (const UninstallRecord& r : old)
    if (!IsEnvironment(r.kind) || planned.count(Identity(r))) stillOld.push_back(r);
  std::vector<UninstallRecord> records = CarryOver(stillOld, fresh);
  // The uninstaller's words lead, so the removal takes them last: a
  // removal that stops part-way leaves the next try its words.
  const std::wstring words = FileIdentity(WithSeparator(plan.installFolder) + kUninstallerWordsName);
  std::stable_partition(records.begin(), records.end(), [&words](const UninstallRecord& r) {
    return (r.kind == K::kFile || r.kind == K::kReplacedFile) && FileIdentity(r.path) == words;
  });
  return records;
}

UninstallPlaces NewLogPlaces(const InstallPlan& plan, const std::vector<UninstallRecord>& records) {
  UninstallPlaces places;
  AddFolderPlace(&places, plan.installFolder);
  for (const PlannedShortcut& s : plan.shortcuts) AddFolderPlace(&places, FolderOf(s.link));
  for (const PlannedFile& f : plan.files)
    if (!IsWithinFolder(plan.installFolder, f.target)) AddFolderPlace(&places, FolderOf(f.target));
  for (const PlannedRegistryValue& v : plan.registry) AddKeyPlace(&places, v.root, v.key);
  for (const PlannedEnvironment& e : plan.environment) AddKeyPlace(&places, e.root, e.key);
  AddKeyPlace(&places, plan.uninstall.root, plan.uninstall.key);
  for (const UninstallRecord& r : records) {
    if (OutsidePlaces(r, places).empty()) continue;
    if (r.kind == UninstallRecord::Kind::kFolder)
      AddFolderPlace(&places, r.path);
    else if (r.path.empty())
      AddKeyPlace(&places, r.root, r.key);
    else
      AddFolderPlace(&places, FolderOf(r.path));
  }
  return places;
}

}  // namespace zor
