// Where the setup's texts come from: the string table of the current
// resource source, which is the program itself until a language module takes
// over. The Windows build reads the loaded module; tests give a table.
#pragma once

#include <cstdint>
#include <string>

namespace zor {

class IStringSource {
 public:
  virtual ~IStringSource() = default;
  // String `id` of the current source; empty when the source has none.
  virtual std::wstring GetString(uint32_t id) = 0;
};

// String ids shared by the program and every language module.
enum SetupStringId : uint32_t {
  kIdsAbout = 101,
  kIdsCaption = 102,              // caption of every message box
  kIdsPackageDamaged = 104,
  kIdsUnsupportedSystem = 105,
  kIdsNeedAdministrator = 108,
  kIdsCreatingShortcuts = 109,
  kIdsCopyingFiles = 110,
  kIdsInstallingDrivers = 111,
  kIdsRegisteringUninstall = 112,
  kIdsRegisteringSoftware = 113,
  kIdsFilesNotUnpacked = 114,     // the installation could not put every file in place
  kIdsFinish = 116,
  kIdsQuickLaunchLink = 117,      // each link text begins with a backslash
  kIdsProgramLink = 118,
  kIdsHelpLink = 119,
  kIdsUninstallLink = 120,
  kIdsThanks = 121,
  kIdsInvalidFolder = 123,
  kIdsDesktopLink = 126,
  kIdsAccept = 127,
  kIdsDecline = 128,
  kIdsNext = 129,
  kIdsCancel = 130,
  kIdsUninstallerNotStarted = 160,  // the maintenance dialog found no uninstaller to start
  kIdsBrowseInstruction = 161,      // above the folder browser's tree
  // Why an install folder was refused, one per rule; "%s" is the folder
  // name or the system's folder.
  kIdsFolderNotQualified = 162,
  kIdsFolderBadName = 163,
  kIdsFolderRoot = 164,
  kIdsFolderTooLong = 165,
  kIdsFolderSystem = 166,
  kIdsFolderHoldsSystem = 167,
  kIdsFolderNotMade = 168,
  // A failed installation or repair, told as one.
  kIdsFinishNotInstalled = 190,     // the finish page's result line
  kIdsFinishNotRepaired = 191,
  kIdsRepairStepFailed = 192,       // the repair step list's last label
  kIdsFailedDiskFull = 193,         // the message before the finish page, by cause
  kIdsFailedAccessDenied = 194,
  kIdsFailedOther = 195,
  kIdsFailedFolderTooLong = 196,
  kIdsForeignFiles = 197,           // files of the product's names in the folder are not its own: before the names
  kIdsForeignFilesReplace = 198,    // after the names: replace them?
  kIdsRemovedWithoutUninstaller = 199,  // maintenance removed the installation itself: no uninstaller
  kIdsNotReached = 200,             // before the items it could not reach or remove
};

}  // namespace zor
