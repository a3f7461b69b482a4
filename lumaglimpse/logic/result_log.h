// The result log: a narrow text file to which a run appends its outcome for
// unattended callers, as a "[ResponseResult]" line and a "ResultCode" line.
// Callers parse these two lines as they are; anything else the setup has to
// say (why a run was refused, why the log asked for could not be used) is a
// comment line of its own (";" first), which readers of such files skip.
#pragma once

#include <string>

namespace zor {

extern const wchar_t kDefaultResultLog[];    // "C:\Lumaglimpse.log"
// The lines, bytes in the ANSI code page.
extern const char kResultHeader[];           // "[ResponseResult]"
extern const char kResultSilentSuccess[];    // "ResultCode=0"
extern const char kResultDialogSuccess[];    // "ResultCode = 0"
extern const char kResultPackageDamaged[];   // "ResultCode = -1": any failure

// Appends `text` and CR LF to the file at `path`, creating it when absent.
// The file is opened without sharing, so two setups writing at once never
// mix their lines; one that finds the file open by another waits for it
// (a few seconds at most). False when the file cannot be opened or
// written; `error` then receives the system's error number.
bool WriteResultLine(const std::wstring& path, const std::string& text, long* error = nullptr);

// Appends the outcome to the log at `path`: `note` as a comment line when
// it is not empty (why the run was refused, say), then the header line and
// `codeLine`, all through one opening of the file. A log that cannot be
// written there (an empty path: "-f2" named none) gets the outcome in the
// default log instead, after a comment line that names the path and why.
void WriteResult(const std::wstring& path, const char* codeLine, const std::string& note = std::string());

}  // namespace zor
