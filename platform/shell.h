// The Windows shell: shell links and starting a program or document the way
// the shell starts it.
#pragma once

#include <optional>
#include <string>

namespace zor {

// Window show commands (the Win32 SW_* numbers).
enum ShowCommand : int { kSwHide = 0, kSwShowNormal = 1, kSwShow = 5 };

// One shell link as the shell link object stores it. Absent fields are not
// set on the object at all, which is not the same as setting them empty.
struct ShellLink {
  std::wstring target;
  std::wstring linkPath;
  std::optional<std::wstring> arguments;
  std::optional<std::wstring> workingFolder;
  std::optional<std::wstring> description;
  // The icon the link shows: a file and the index of an icon in it; absent,
  // the target's own.
  std::optional<std::wstring> iconPath;
  int iconIndex = 0;
};

class Shell {
 public:
  virtual ~Shell() = default;

  // Writes `link` through the shell link object (COM initialised and
  // released around the call). False when the link was not saved.
  virtual bool CreateShellLink(const ShellLink& link);
  // ShellExecuteW with no owner window; true when the system reports the
  // program started. `folder` empty means no working folder.
  virtual bool StartProgram(const std::wstring& verb, const std::wstring& file, const std::wstring& parameters,
                            const std::wstring& folder, int show);
};

}  // namespace zor
