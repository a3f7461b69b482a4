// What the program says to a person or a debugger: message boxes, timed ones
// for runs nobody may watch, debugger output, and lines for a log window.
#pragma once

#include <cstdint>
#include <string>

#include "platform/window_handle.h"

namespace zor {

// Message box styles and results (the Win32 MB_* and ID* numbers).
enum MessageBoxFlags : uint32_t {
  kMbOk = 0x0,
  kMbOkCancel = 0x1,
  kMbYesNo = 0x4,
  kMbIconError = 0x10,
  kMbIconQuestion = 0x20,
  kMbIconWarning = 0x30,
  kMbIconInformation = 0x40,
};
enum MessageBoxResult : int { kIdOk = 1, kIdCancel = 2, kIdYes = 6, kIdNo = 7 };

class UserMessages {
 public:
  virtual ~UserMessages() = default;

  virtual int MessageBox(const std::wstring& text, const std::wstring& caption, uint32_t flags) = 0;
  // A message box without owner that closes by itself after `timeoutMs` as
  // if its default button were pressed, for runs nobody may be watching
  // (silent mode): they must end even when no one clicks. The default shows
  // MessageBox and does not close it.
  virtual int TimedMessageBox(const std::wstring& text, const std::wstring& caption, uint32_t flags,
                              uint32_t timeoutMs);
  virtual void DebugOutput(const std::wstring& text) = 0;
  // Sends `message` to `window` synchronously with `text` (`bytes` / 2
  // UTF-16 units, valid only during the call) in the first parameter and
  // `bytes` in the second: how a program that shows the log receives its
  // lines. The default has no windows and sends nothing.
  virtual void SendText(WindowHandle window, uint32_t message, const char16_t* text, uint32_t bytes);
  // Tells every top-level window that the environment variables changed
  // (WM_SETTINGCHANGE with "Environment"), so Explorer and the programs it
  // starts from then on read the new ones. Waits at most `timeoutMs` for
  // each window and skips a hung one, so no window can hold setup up.
  // False when it could not be sent; the default has no windows.
  virtual bool BroadcastEnvironmentChange(uint32_t timeoutMs);
};

}  // namespace zor
