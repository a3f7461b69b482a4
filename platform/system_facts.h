// What the running system is: its version, language and code page, whether
// this process runs under WOW64 with its file-system redirection, and what
// it calls an error.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace zor {

struct OsVersion {
  uint32_t major = 0;
  uint32_t minor = 0;
  uint32_t build = 0;
  uint32_t platformId = 2;  // 1: Windows 95 family, 2: NT family
  uint16_t servicePackMajor = 0;
  uint16_t servicePackMinor = 0;
  uint8_t productType = 1;  // 1: workstation
};

// The processor architecture Windows itself runs on, whatever this process
// is (a 32-bit process on x64 Windows, an x64 one emulated on ARM64).
enum class CpuArchitecture { kUnknown, kX86, kX64, kArm64 };

class SystemFacts {
 public:
  virtual ~SystemFacts() = default;

  // The version as GetVersionEx reports it; `extended` asks for the
  // OSVERSIONINFOEX form. False when the call fails.
  virtual bool GetVersionInfo(bool extended, OsVersion* out) = 0;
  // The version the system really is. GetVersionEx tells a program without
  // a compatibility manifest that Windows 8.1 and later are 6.2; a test of
  // Windows 10 or 11 build numbers needs the truth (RtlGetVersion). The
  // default is GetVersionInfo's extended form.
  virtual bool RealVersion(OsVersion* out);
  // The default: x64 on 64-bit Windows, else x86.
  virtual CpuArchitecture NativeArchitecture();
  virtual uint16_t SystemDefaultLangId() = 0;
  // 8-bit text in the system's ANSI code page.
  virtual std::wstring AnsiToWide(std::string_view text) = 0;
  // WideCharToMultiByte to the ANSI code page of `text` plus its
  // terminating zero into a buffer of `maxBytes`; false (and `out` untouched)
  // when it does not fit. `out` receives the bytes without the zero. The
  // default maps to Windows-1252 and writes '?' for other characters.
  virtual bool WideToAnsi(std::wstring_view text, size_t maxBytes, std::string* out);

  // True when this is a 32-bit process on 64-bit Windows (IsWow64Process,
  // false where the system lacks it).
  virtual bool IsWow64();
  // True on 64-bit Windows, whether this process runs under WOW64 or is a
  // 64-bit process itself.
  virtual bool Is64BitWindows();
  // Wow64DisableWow64FsRedirection: false when the system lacks it or there
  // is nothing to disable. `cookie` receives the value to hand back to
  // RevertFsRedirection.
  virtual bool DisableFsRedirection(uintptr_t* cookie);
  virtual bool RevertFsRedirection(uintptr_t cookie);

  // The system's message text for error `code` in the default language,
  // usually ending with its own line end; empty when it has none (the
  // default).
  virtual std::wstring ErrorText(long code);

  // Today's date on the user's clock (GetLocalTime): the year, the month
  // 1-12 and the day 1-31. False when the system cannot say (the default).
  virtual bool Today(int* year, int* month, int* day);
};

}  // namespace zor
