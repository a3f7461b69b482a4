// The numbers of every text the generic engine's wizard shows, and the
// built-in English text of each. A project gives its own words for a
// language in that language's string table, an entry per number; a number
// the table lacks shows the built-in text. The numbers are grouped by page
// (a hundred each) and are part of every project that uses them: never
// renumber one, only add. docs/zorsetup-wizard.md lists them all.
//
// They stand below the wizard because an installation, silent or not,
// keeps the texts its uninstaller's pages show in the language it was
// installed in: the uninstaller carries no package to read them from.
#pragma once

#include <string>
#include <vector>

namespace zor {

enum class WizardText : int {
  // The frame: title and buttons every page shares.
  kTitle = 1000,  // "[ProductName] Setup"
  kBack = 1001,
  kNext = 1002,
  kInstall = 1003,
  kCancel = 1004,
  kFinish = 1005,
  kClose = 1006,
  kBrowse = 1007,
  kPrint = 1008,
  kCancelQuestion = 1009,  // Cancel, Escape or the close box before the progress page
  kYes = 1010,
  kNo = 1011,
  kOk = 1012,
  kDecimalSeparator = 1013,  // in sizes: "12.5 MB"
  kSizeUnits = 1014,         // "KB MB GB TB": four words, blanks between

  // Language page.
  kLanguageHeading = 1100,
  kLanguageBody = 1101,

  // Introduction page.
  kIntroductionHeading = 1200,
  kIntroductionBody = 1201,

  // Information page.
  kInformationHeading = 1300,
  kInformationBody = 1301,
  // Not shown: the file of the package that holds the information text
  // (see the docs); the finish page's "View the read-me" opens it.
  kInformationFile = 1390,

  // Licence page.
  kLicenseHeading = 1400,
  kLicenseBody = 1401,
  kLicenseAccept = 1402,
  kLicenseDecline = 1403,
  kLicensePrintFailed = 1404,
  // Not shown: the file of the package that holds the licence text.
  kLicenseFile = 1490,

  // Registration pages (long: name and organisation; short: name only).
  kRegistrationHeading = 1500,
  kRegistrationBodyLong = 1501,
  kRegistrationBodyShort = 1502,
  kRegistrationUserName = 1503,
  kRegistrationOrganisation = 1504,
  kRegistrationNameMissing = 1505,

  // Folder page, with [SpaceNeeded], [SpaceFree], [Folder] and [Detail].
  kFolderHeading = 1600,
  kFolderBody = 1601,
  kFolderLabel = 1602,
  kFolderSpaceNeeded = 1603,
  kFolderSpaceFree = 1604,
  kFolderSpaceFreeUnknown = 1605,
  kFolderNoSpace = 1606,
  kFolderBrowseTitle = 1607,
  kFolderNotFullPath = 1610,
  kFolderBadName = 1611,
  kFolderDriveRoot = 1612,
  kFolderTooLong = 1613,
  kFolderSystemFolder = 1614,
  kFolderHoldsSystemFolder = 1615,
  kFolderUnusable = 1616,

  // Progress page.
  kProgressHeadingInstall = 1700,
  kProgressHeadingRepair = 1701,
  kProgressHeadingUpgrade = 1702,
  kProgressHeadingRemove = 1703,
  kProgressBody = 1704,
  kProgressFiles = 1705,  // "[Done] of [Total] files"
  kProgressBytes = 1706,  // "[Done] of [Total]" in KB/MB/GB
  kProgressCancelQuestion = 1707,
  kProgressRollingBack = 1708,

  // Finish page.
  kFinishHeading = 1800,
  kFinishBody = 1801,
  kFinishStart = 1802,
  kFinishReadMe = 1803,
  kFinishRemovedHeading = 1804,
  kFinishRemovedBody = 1805,
  kFinishCancelledHeading = 1806,
  kFinishCancelledBody = 1807,
  kFinishFailedHeading = 1808,
  kFinishFailedBody = 1809,

  // Finish page when Windows must restart.
  kRestartHeading = 1900,
  kRestartBody = 1901,
  kRestartNow = 1902,
  kRestartLater = 1903,

  // Maintenance page ([InstalledVersion] is the installed product's).
  kMaintenanceHeading = 2000,
  kMaintenanceBody = 2001,
  kMaintenanceRepair = 2002,
  kMaintenanceUpgrade = 2003,
  kMaintenanceRemove = 2004,
  kMaintenanceOlder = 2005,
  kMaintenanceDowngrade = 2006,
  kMaintenanceRemoveQuestion = 2007,
  // The uninstaller's page, which asks the question above before it removes.
  kMaintenanceRemoveHeading = 2008,

  // Messages of the flow.
  kSelectorRefusedCaption = 2100,
  kPackageUnreadable = 2101,
};

struct WizardTextEntry {
  WizardText id;
  const wchar_t* english;
};

// Every id with its built-in English text, in the order of the ids.
const std::vector<WizardTextEntry>& WizardTextTable();

// The built-in English text of `id`; empty for a number that is no text.
const wchar_t* BuiltInWizardText(WizardText id);

// Every placeholder a wizard text may hold: the product's and the run's
// ("[ProductName]", "[InstallFolder]" ...) and the pages' own ("[Folder]",
// "[Done]" ..., empty where a page does not give them). Any other "[...]"
// in a text is a mistake: the wizard shows that text in English instead.
const std::vector<std::wstring>& WizardTextKeywords();

// The texts the uninstaller's own pages and message boxes show: the
// frame, its question, the progress, every finish page of a removal and
// the restart page. An installation keeps the chosen language's entries of
// these, and only these, beside the uninstall log.
const std::vector<WizardText>& UninstallerTexts();

struct InstallPlan;
struct PlannedFile;

// The planned file a text such as kLicenseFile names: a path in the
// install folder ("Licence.txt") or a full one
// ("[InstallFolder]\doc\Licence.txt"), the only placeholder [InstallFolder]. Null when it names
// no file the plan installs, with `path` (the target it names, when it
// resolves) and `problem` (a placeholder it does not know) saying why. The
// wizard reads its licence and information texts this way, and the build
// checks that every language's names a file its groups install.
const PlannedFile* FileNamedByText(const InstallPlan& plan, const std::wstring& text, std::wstring* path,
                                   std::string* problem);

}  // namespace zor
