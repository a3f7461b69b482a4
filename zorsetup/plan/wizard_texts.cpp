#include "zorsetup/plan/wizard_texts.h"

#include <algorithm>
#include <optional>

#include "engine/paths.h"
#include "platform/absolute_path.h"
#include "zorsetup/plan/placeholders.h"
#include "zorsetup/plan/plan.h"
#include "zorsetup/plan/plan_parts.h"

namespace zor {

const std::vector<WizardTextEntry>& WizardTextTable() {
  using T = WizardText;
  static const std::vector<WizardTextEntry> table = {
      {T::kTitle, L"[ProductName] Setup"},
      {T::kBack, L"< &Back"},
      {T::kNext, L"&Next >"},
      {T::kInstall, L"&Install"},
      {T::kCancel, L"Cancel"},
      {T::kFinish, L"&Finish"},
      {T::kClose, L"&Close"},
      {T::kBrowse, L"B&rowse..."},
      {T::kPrint, L"&Print"},
      {T::kCancelQuestion, L"Do you want to leave the [ProductName] setup? Nothing has been installed yet."},
      {T::kYes, L"&Yes"},
      {T::kNo, L"&No"},
      {T::kOk, L"OK"},
      {T::kDecimalSeparator, L"."},
      {T::kSizeUnits, L"KB MB GB TB"},

      {T::kLanguageHeading, L"Choose the setup language"},
      {T::kLanguageBody, L"Choose the language in which [ProductName] is installed and this setup speaks to you."},

      {T::kIntroductionHeading, L"Welcome to the [ProductName] Setup"},
      {T::kIntroductionBody,
       L"This wizard installs [ProductName] [ProductVersion] by [Company] on your computer.\n\n"
       L"Click Next to continue, or Cancel to leave the setup."},

      {T::kInformationHeading, L"Information"},
      {T::kInformationBody, L"Please read the following information before you continue."},
      {T::kInformationFile, L""},

      {T::kLicenseHeading, L"License agreement"},
      {T::kLicenseBody, L"Please read the following license agreement carefully."},
      {T::kLicenseAccept, L"I &accept the terms of the license agreement"},
      {T::kLicenseDecline, L"I &do not accept the terms of the license agreement"},
      {T::kLicensePrintFailed, L"The license agreement could not be printed."},
      {T::kLicenseFile, L""},

      {T::kRegistrationHeading, L"Customer information"},
      {T::kRegistrationBodyLong, L"Please enter your name and the name of your organisation."},
      {T::kRegistrationBodyShort, L"Please enter your name."},
      {T::kRegistrationUserName, L"&User name:"},
      {T::kRegistrationOrganisation, L"&Organisation:"},
      {T::kRegistrationNameMissing, L"Please enter your user name."},

      {T::kFolderHeading, L"Choose the install folder"},
      {T::kFolderBody,
       L"Setup installs [ProductName] in the following folder. To install it in another folder, click Browse "
       L"and choose one."},
      {T::kFolderLabel, L"Install &folder:"},
      {T::kFolderSpaceNeeded, L"Space required: [SpaceNeeded]"},
      {T::kFolderSpaceFree, L"Space available: [SpaceFree]"},
      {T::kFolderSpaceFreeUnknown, L"Space available: unknown"},
      {T::kFolderNoSpace,
       L"The drive of \"[Folder]\" has [SpaceFree] free; [ProductName] needs [SpaceNeeded]. Choose another "
       L"folder or make room on the drive."},
      {T::kFolderBrowseTitle, L"Choose the folder to install [ProductName] in:"},
      {T::kFolderNotFullPath,
       L"The install folder \"[Folder]\" is not a full path; give one that starts with a drive (C:\\...) or a "
       L"share (\\\\server\\share\\...)."},
      {T::kFolderBadName,
       L"The install folder \"[Folder]\" holds the name \"[Detail]\", which Windows would change or refuse."},
      {T::kFolderDriveRoot,
       L"The install folder \"[Folder]\" is the root of a drive or share; [ProductName] needs a folder of its own."},
      {T::kFolderTooLong, L"The install folder \"[Folder]\" is too long for the files that go in it."},
      {T::kFolderSystemFolder,
       L"The install folder \"[Folder]\" is the system's folder [Detail] or lies in it; [ProductName] needs a "
       L"folder of its own."},
      {T::kFolderHoldsSystemFolder,
       L"The install folder \"[Folder]\" holds the system's folder [Detail]; [ProductName] needs a folder of its own."},
      {T::kFolderUnusable, L"The install folder \"[Folder]\" cannot be used."},

      {T::kProgressHeadingInstall, L"Installing [ProductName]"},
      {T::kProgressHeadingRepair, L"Repairing [ProductName]"},
      {T::kProgressHeadingUpgrade, L"Upgrading [ProductName]"},
      {T::kProgressHeadingRemove, L"Removing [ProductName]"},
      {T::kProgressBody, L"Please wait while Setup works. This may take a few minutes."},
      {T::kProgressFiles, L"[Done] of [Total] files"},
      {T::kProgressBytes, L"[Done] of [Total]"},
      {T::kProgressCancelQuestion, L"Do you want to cancel? Everything Setup has changed so far will be undone."},
      {T::kProgressRollingBack, L"Undoing the changes..."},

      {T::kFinishHeading, L"[ProductName] is installed"},
      {T::kFinishBody,
       L"Setup has installed [ProductName] [ProductVersion] on your computer. Click Finish to close Setup."},
      {T::kFinishStart, L"&Start [ProductName]"},
      {T::kFinishReadMe, L"&View the read-me"},
      {T::kFinishRemovedHeading, L"[ProductName] is removed"},
      {T::kFinishRemovedBody, L"Setup has removed [ProductName] from your computer. Click Finish to close Setup."},
      {T::kFinishCancelledHeading, L"Setup was cancelled"},
      {T::kFinishCancelledBody, L"Your computer is as it was before: every change Setup had made has been undone."},
      {T::kFinishFailedHeading, L"Setup did not complete"},
      {T::kFinishFailedBody,
       L"Setup could not finish, and every change it had made has been undone. The details are in the log."},

      {T::kRestartHeading, L"Restart your computer"},
      {T::kRestartBody,
       L"Windows must be restarted to complete the work on [ProductName]. Some files were in use and are "
       L"handled when Windows restarts."},
      {T::kRestartNow, L"&Yes, restart the computer now"},
      {T::kRestartLater, L"&No, I will restart the computer later"},

      {T::kMaintenanceHeading, L"[ProductName] is installed"},
      {T::kMaintenanceBody,
       L"[ProductName] [InstalledVersion] is installed on this computer. Choose what Setup should do."},
      {T::kMaintenanceRepair, L"&Repair: install [ProductName] [ProductVersion] again, as it was"},
      {T::kMaintenanceUpgrade, L"&Upgrade to version [ProductVersion]"},
      {T::kMaintenanceRemove, L"R&emove [ProductName] from this computer"},
      {T::kMaintenanceOlder,
       L"A newer version of [ProductName] ([InstalledVersion]) is installed; this setup holds version "
       L"[ProductVersion] and cannot replace it."},
      {T::kMaintenanceDowngrade, L"&Downgrade to version [ProductVersion]"},
      {T::kMaintenanceRemoveQuestion, L"Do you want to remove [ProductName] and all of its parts from this computer?"},
      {T::kMaintenanceRemoveHeading, L"Remove [ProductName]?"},

      {T::kSelectorRefusedCaption, L"[ProductName] Setup"},
      {T::kPackageUnreadable, L"Setup cannot read its package."},
  };
  return table;
}

const wchar_t* BuiltInWizardText(WizardText id) {
  const std::vector<WizardTextEntry>& table = WizardTextTable();
  auto it = std::lower_bound(table.begin(), table.end(), id,
                             [](const WizardTextEntry& e, WizardText wanted) { return e.id < wanted; });
  return it != table.end() && it->id == id ? it->english : L"";
}

const std::vector<std::wstring>& WizardTextKeywords() {
  static const std::vector<std::wstring> keywords = {
      L"[ProductName]", L"[ProductVersion]", L"[Company]",     L"[UserName]",   L"[Organisation]", L"[InstallFolder]",
      L"[Language]",    L"[InstalledVersion]", L"[Folder]",    L"[Detail]",     L"[SpaceNeeded]",  L"[SpaceFree]",
      L"[Done]",        L"[Total]"};
  return keywords;
}

const std::vector<WizardText>& UninstallerTexts() {
  using T = WizardText;
  static const std::vector<WizardText> texts = {
      // The frame and its message boxes (Back shows, locked, while the run works).
      T::kTitle, T::kBack, T::kNext, T::kCancel, T::kFinish, T::kClose, T::kYes, T::kNo, T::kOk, T::kDecimalSeparator,
      T::kSizeUnits,
      // The question, the progress and every outcome of a removal.
      T::kMaintenanceRemoveHeading, T::kMaintenanceRemoveQuestion, T::kProgressHeadingRemove, T::kProgressBody,
      T::kProgressBytes, T::kProgressCancelQuestion, T::kProgressRollingBack, T::kFinishRemovedHeading,
      T::kFinishRemovedBody, T::kFinishCancelledHeading, T::kFinishCancelledBody, T::kFinishFailedHeading,
      T::kFinishFailedBody, T::kRestartHeading, T::kRestartBody, T::kRestartNow, T::kRestartLater};
  return texts;
}

const PlannedFile* FileNamedByText(const InstallPlan& plan, const std::wstring& text, std::wstring* path,
                                   std::string* problem) {
  path->clear();
  Placeholders folder;
  folder.Set(L"[InstallFolder]", plan.installFolder);
  std::optional<std::wstring> expanded = folder.Expand(text, problem);
  if (!expanded) return nullptr;
  *path = IsFullPath(*expanded) ? *expanded : WithSeparator(plan.installFolder) + *expanded;
  for (const PlannedFile& file : plan.files)
    if (NameKey(file.target) == NameKey(*path)) return &file;
  return nullptr;
}

}  // namespace zor
