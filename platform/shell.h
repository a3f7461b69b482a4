// The Windows shell: shell links, starting a program or document the way
// the shell starts it, and the shell's file operations (with its own
// progress window and confirmations).
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/window_handle.h"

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

// The shell's file-operation codes.
enum ShellFileOpCode : uint32_t { kShellMove = 1, kShellCopy = 2, kShellDelete = 3, kShellRename = 4 };

// The shell's file-operation record. `from` and `to` are lists of
// zero-terminated paths ended by one more zero, as the shell requires.
struct ShellFileOpRecord {
  WindowHandle owner = 0;
  uint32_t operation = 0;
  const wchar_t* from = nullptr;  // null while the list is empty
  const wchar_t* to = nullptr;
  uint16_t flags = 0;
  int32_t anyOperationsAborted = 0;
  void* nameMappings = nullptr;
  const wchar_t* progressTitle = nullptr;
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
  // SHFileOperationW on `record`: the shell's result, 0 for success; sets
  // `anyOperationsAborted` and `nameMappings` as the shell reports them.
  // The default has no shell: 50, "not supported".
  virtual int FileOperation(ShellFileOpRecord& record);
};

}  // namespace zor
