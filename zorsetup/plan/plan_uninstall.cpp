// The entry in the system's list of installed programs. It is keyed by
// company and product name, so two products of one company, or two
// companies' products of one name, never share an entry.
#include "common/wstr.h"
#include "engine/paths.h"
#include "platform/absolute_path.h"
#include "platform/system.h"
#include "zorsetup/plan/plan_parts.h"

namespace zor {

namespace {

constexpr wchar_t kUninstallKey[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\";

PlannedRegistryValue Text(const UninstallEntry& entry, const wchar_t* name, const std::wstring& text) {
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

}  // namespace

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

  entry.values.push_back(Text(entry, L"DisplayName", plan.productName));
  if (!plan.productVersion.empty()) entry.values.push_back(Text(entry, L"DisplayVersion", plan.productVersion));
  if (!plan.company.empty()) entry.values.push_back(Text(entry, L"Publisher", plan.company));
  entry.values.push_back(Text(entry, L"InstallLocation", plan.installFolder));
  entry.values.push_back(Text(entry, L"UninstallString", quoted + L" /UNINSTALL"));
  entry.values.push_back(Text(entry, L"QuietUninstallString", quoted + L" /UNINSTALL /S"));
  // EstimatedSize is known only once the files are unpacked: the project
  // records packed sizes alone. The engine adds it then.
  if (!plan.webSite.empty()) entry.values.push_back(Text(entry, L"URLInfoAbout", plan.webSite));
  if (!plan.telephone.empty()) entry.values.push_back(Text(entry, L"HelpTelephone", plan.telephone));
  entry.values.push_back(Text(entry, L"DisplayIcon", DisplayIcon(plan)));
  // Which product the entry is: a setup of another product of the same
  // name reads it and leaves the entry alone.
  if (!plan.productId.empty()) entry.values.push_back(Text(entry, kProductIdValueName, plan.productId));
}

}  // namespace zor
