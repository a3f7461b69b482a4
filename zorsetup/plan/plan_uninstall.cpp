// The entry in the system's list of installed programs. It is keyed by
// company and product name, so two products of one company, or two
// companies' products of one name, never share an entry.
#include <optional>
#include <utility>

#include "common/wstr.h"
#include "engine/paths.h"
#include "platform/absolute_path.h"
#include "platform/system.h"
#include "zorsetup/plan/plan_parts.h"

namespace zor {

namespace {

constexpr wchar_t kUninstallKey[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\";

// The product's own icon where a shortcut shows one: the icon (or target)
// of the first shortcut to a file in the install folder; else the
// uninstaller's, which is the engine's.
std::wstring DisplayIcon(const InstallPlan& plan) {
  for (const PlannedShortcut& s : plan.shortcuts) {
    // A web link or a program found on the search path is no file of ours.
    if (!IsFullPath(s.target) || !IsWithinFolder(plan.installFolder, AbsolutePath(s.target, s.target))) continue;
    if (!s.iconPath.empty()) return s.iconPath + L"," + ToWString(s.iconIndex);
    return s.target;
  }
  return plan.uninstall.uninstaller;
}

// The first two numbers of a version such as "2.10.3", which the list of
// installed programs and package managers read as numbers; none for a
// version that does not start with them.
std::optional<std::pair<uint32_t, uint32_t>> MajorMinor(const std::wstring& version) {
  uint32_t parts[2] = {0, 0};
  size_t at = 0;
  for (int i = 0; i < 2; ++i) {
    size_t start = at;
    uint64_t n = 0;
    while (at < version.size() && version[at] >= L'0' && version[at] <= L'9' && at - start < 9)
      n = n * 10 + static_cast<uint64_t>(version[at++] - L'0');
    if (at == start) return std::nullopt;
    parts[i] = static_cast<uint32_t>(n);
    if (i == 0) {
      if (at == version.size()) break;
      if (version[at] != L'.') return std::nullopt;
      ++at;
    }
  }
  return std::make_pair(parts[0], parts[1]);
}

}  // namespace

PlannedRegistryValue EntryText(const UninstallEntry& entry, const wchar_t* name, const std::wstring& text) {
  PlannedRegistryValue v;
  v.where = "uninstall entry";
  v.root = entry.root;
  v.key = entry.key;
  v.name = name;
  v.type = kRegSz;
  std::string bytes;
  AppendUtf16Le(bytes, text);
  bytes.append(2, '\0');
  v.data.assign(bytes.begin(), bytes.end());
  return v;
}

PlannedRegistryValue EntryDword(const UninstallEntry& entry, const wchar_t* name, uint32_t value) {
  PlannedRegistryValue v = EntryText(entry, name, L"");
  v.type = kRegDword;
  v.data = {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8), static_cast<uint8_t>(value >> 16),
            static_cast<uint8_t>(value >> 24)};
  return v;
}

std::wstring UninstallEntryName(const std::wstring& company, const std::wstring& product) {
  return company.empty() ? product : company + L" " + product;
}

std::wstring UninstallEntryKey(const std::wstring& company, const std::wstring& product) {
  return kUninstallKey + UninstallEntryName(company, product);
}

void PlanUninstallEntry(PlanContext& c) {
  InstallPlan& plan = c.plan();
  UninstallEntry& entry = plan.uninstall;
  if (plan.company.find(L'\\') != std::wstring::npos)
    c.Problem("product.company", "a company name with \"\\\" would make the uninstall entry a key below another");
  if (plan.productName.find(L'\\') != std::wstring::npos)
    c.Problem("product.name", "a product name with \"\\\" would make the uninstall entry a key below another");
  entry.root = kHkeyLocalMachine;
  entry.key = UninstallEntryKey(plan.company, plan.productName);
  std::wstring quoted = L"\"" + entry.uninstaller + L"\"";

  entry.values.push_back(EntryText(entry, L"DisplayName", plan.productName));
  if (!plan.productVersion.empty()) entry.values.push_back(EntryText(entry, L"DisplayVersion", plan.productVersion));
  if (auto numbers = MajorMinor(plan.productVersion)) {
    entry.values.push_back(EntryDword(entry, L"VersionMajor", numbers->first));
    entry.values.push_back(EntryDword(entry, L"VersionMinor", numbers->second));
  }
  if (!plan.company.empty()) entry.values.push_back(EntryText(entry, L"Publisher", plan.company));
  entry.values.push_back(EntryText(entry, L"InstallLocation", plan.installFolder));
  entry.values.push_back(EntryText(entry, L"UninstallString", quoted + L" /UNINSTALL"));
  entry.values.push_back(EntryText(entry, L"QuietUninstallString", quoted + L" /UNINSTALL /S"));
  // The installed uninstaller carries no package, so it can neither repair
  // nor change what is installed: the list of installed programs offers
  // "Uninstall" alone, and the package itself repairs.
  entry.values.push_back(EntryDword(entry, L"NoModify", 1));
  entry.values.push_back(EntryDword(entry, L"NoRepair", 1));
  // EstimatedSize is known only once the files are unpacked (the project
  // records packed sizes alone), InstallDate only on the day of the run:
  // the engine adds both then.
  if (!plan.webSite.empty()) entry.values.push_back(EntryText(entry, L"URLInfoAbout", plan.webSite));
  if (!plan.telephone.empty()) entry.values.push_back(EntryText(entry, L"HelpTelephone", plan.telephone));
  if (!plan.helpLink.empty()) entry.values.push_back(EntryText(entry, L"HelpLink", plan.helpLink));
  if (!plan.updateLink.empty()) entry.values.push_back(EntryText(entry, L"URLUpdateInfo", plan.updateLink));
  entry.values.push_back(EntryText(entry, L"DisplayIcon", DisplayIcon(plan)));
  // Which product the entry is: a setup of another product of the same
  // name reads it and leaves the entry alone.
  if (!plan.productId.empty()) entry.values.push_back(EntryText(entry, kProductIdValueName, plan.productId));
}

}  // namespace zor
