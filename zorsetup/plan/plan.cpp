#include "zorsetup/plan/plan.h"

#include "common/wstr.h"
#include "engine/paths.h"
#include "model/install_project.h"
#include "platform/absolute_path.h"
#include "platform/system.h"
#include "zorsetup/plan/plan_parts.h"
#include "zorsetup/plan/product_id.h"
#include "zorsetup/plan/system_folders.h"

namespace zor {

std::optional<std::wstring> PlanContext::Expand(const std::wstring& text, const std::string& where) {
  std::string problem;
  std::optional<std::wstring> out = placeholders.Expand(text, &problem);
  if (!out) Problem(where, problem);
  return out;
}

std::optional<std::wstring> PlanContext::SystemFolder(int folderId, const std::wstring& keyword,
                                                      const std::string& where) {
  std::wstring path = ResolveSystemFolder(folderId, options.engine64);
  if (path.empty()) {
    Problem(where, "the system folder " + ToUtf8(keyword) + " (id " + std::to_string(folderId) +
                       ") has no path on this machine");
    return std::nullopt;
  }
  return path;
}

void AddPlannedFolder(InstallPlan& plan, const std::wstring& path, const std::wstring& origin) {
  std::wstring key = NameKey(path);
  for (const PlannedFolder& f : plan.folders)
    if (NameKey(f.path) == key) return;
  plan.folders.push_back({path, origin});
}

bool IsFullPath(const std::wstring& path) {
  auto separator = [](wchar_t c) { return c == L'\\' || c == L'/'; };
  if (path.size() >= 3 && HasDrive(path) && separator(path[2])) return true;
  return path.size() > 2 && separator(path[0]) && separator(path[1]);
}

namespace {

void SetProductFacts(PlanContext& c) {
  CInstallProject& project = c.project;
  const CInstallProductInfo& product = *project.GetProductInfo();
  InstallPlan& plan = c.plan();
  plan.productName = product.GetProductName();
  plan.productVersion = product.GetVersion();
  plan.company = product.GetCompany();
  plan.webSite = product.GetWebSite();
  plan.telephone = product.GetTelephone();
  plan.helpLink = product.GetProperty(L"helpLink");
  plan.updateLink = product.GetProperty(L"updateLink");
  plan.productId = product.GetProductId();
  if (!plan.productId.empty()) {
    std::string problem = ProductIdProblem(plan.productId);
    if (!problem.empty()) c.Problem("product.id", problem);
  }
  plan.engine64 = c.options.engine64;
  // A process writes the registry view of its own bitness; so does the
  // engine, and the plan says which one that is.
  plan.registryView64 = c.options.engine64;
  if (plan.productName.empty()) c.Problem("product.name", "the product has no name");

  int requested = c.options.language ? *c.options.language : Sys().facts().SystemDefaultLangId();
  plan.language = ChooseLanguage(project.GetProjectInfo()->GetLanguages(), requested);
}

void SetPlaceholders(PlanContext& c) {
  InstallPlan& plan = c.plan();
  c.placeholders.Set(L"[ProductName]", plan.productName);
  c.placeholders.Set(L"[ProductVersion]", plan.productVersion);
  c.placeholders.Set(L"[Company]", plan.company);
  c.placeholders.Set(L"[Language]", ToWString(plan.language.id));
  c.placeholders.Set(L"[UserName]", c.options.userName);
  c.placeholders.Set(L"[Organisation]", c.options.organisation);
  for (const std::wstring& keyword : SystemFolderKeywords()) {
    std::wstring path = ResolveSystemFolder(SystemFolderIdOf(keyword), c.options.engine64);
    c.placeholders.Set(keyword, path.empty() ? std::nullopt : std::optional<std::wstring>(path));
  }
}

// /D= as given, else the product's default folder with its placeholders
// resolved. [InstallFolder] is not known yet while the folder itself is
// being resolved, so it is no placeholder there.
void SetInstallFolder(PlanContext& c) {
  CInstallProject& project = c.project;
  std::wstring folder;
  std::string where = "product.defaultInstallFolder";
  if (c.options.folder) {
    folder = *c.options.folder;
    where = "/D=";
  } else {
    const std::wstring& given = project.GetProductInfo()->GetDefaultInstallFolder();
    if (given.empty()) {
      c.Problem(where, "the product has no default install folder");
      return;
    }
    std::optional<std::wstring> expanded = c.Expand(given, where);
    if (!expanded) return;
    folder = *expanded;
  }
  if (!IsFullPath(folder)) {
    c.Problem(where, "the install folder \"" + ToUtf8(folder) + "\" is not a full path (such as C:\\Program Files\\...)");
    return;
  }
  c.plan().installFolder = AbsolutePath(folder, folder);
  while (c.plan().installFolder.size() > 3 && c.plan().installFolder.back() == L'\\')
    c.plan().installFolder.pop_back();
  AddPlannedFolder(c.plan(), c.plan().installFolder, L"install folder");
}

}  // namespace

PlanResult ComputeInstallPlan(const CInstallProject& project, const PlanOptions& options) {
  PlanResult result;
  PlanContext context{const_cast<CInstallProject&>(project), options, result, {}};
  SetProductFacts(context);
  SetPlaceholders(context);
  SetInstallFolder(context);
  if (result.plan.installFolder.empty()) {
    // Nothing below can be placed without it; the problems say why.
    return result;
  }
  context.placeholders.Set(L"[InstallFolder]", result.plan.installFolder);
  result.plan.uninstall.uninstaller = WithSeparator(result.plan.installFolder) + kUninstallerName;
  PlanFiles(context);
  PlanRegistry(context);
  PlanEnvironment(context);
  PlanShortcuts(context);
  PlanSteps(context);
  PlanUninstallEntry(context);
  return result;
}

}  // namespace zor
