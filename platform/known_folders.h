// The system's own folders: special folders by id, the system folder and
// the Windows folder. A tool that must not touch the real ones (unpacking
// for inspection, printing a plan) replaces this concept alone.
#pragma once

#include <string>

namespace zor {

// Special folder ids (the Win32 CSIDL_* numbers) the setup asks for.
enum SpecialFolder : int {
  kCsidlPrograms = 0x02,
  kCsidlPersonal = 0x05,
  kCsidlStartMenu = 0x0B,
  kCsidlDesktopDirectory = 0x10,
  kCsidlFonts = 0x14,
  kCsidlCommonStartMenu = 0x16,
  kCsidlCommonPrograms = 0x17,
  kCsidlCommonDesktop = 0x19,
  kCsidlAppData = 0x1A,
  kCsidlLocalAppData = 0x1C,
  kCsidlCommonAppData = 0x23,
  kCsidlProgramFiles = 0x26,
  kCsidlProfile = 0x28,
  kCsidlProgramFilesX86 = 0x2A,
  kCsidlProgramFilesCommon = 0x2B,
  kCsidlProgramFilesCommonX86 = 0x2C,
  kCsidlCommonDocuments = 0x2E,
};

class KnownFolders {
 public:
  virtual ~KnownFolders() = default;

  // SHGetSpecialFolderPath without creating the folder; empty on failure.
  virtual std::wstring SpecialFolderPath(int csidl) = 0;
  // GetSystemDirectoryW and GetWindowsDirectoryW: no trailing separator;
  // empty when unknown (the default).
  virtual std::wstring SystemFolder();
  virtual std::wstring WindowsFolder();
};

}  // namespace zor
