// The table behind RemovedOnInterrupt, shared by the portable half that
// fills it and the platform half that empties it from a signal handler.
#pragma once

#include <atomic>
#include <string>

namespace zor::interrupt {

#ifdef _WIN32
using NativeChar = wchar_t;
#else
using NativeChar = char;
#endif

// The path as the system's own calls take it.
std::basic_string<NativeChar> NativePathOf(const std::wstring& path);
// Removes one file, or an empty folder; must be safe inside a signal
// handler. False when nothing was removed.
bool RemoveNative(const NativeChar* path);

// Removes every file still named. Safe inside a signal handler and on any
// thread: a slot is claimed with one atomic exchange, so a file is removed
// at most once and never while its name is being written.
void RemoveNamedTemporaries();

// Makes the platform's interrupts call RemoveNamedTemporaries; called once.
// See RemoveTemporariesOnInterrupt for the broken pipe's message and exit.
void InstallInterruptHandlers(const char* brokenPipeMessage, int brokenPipeExit);

}  // namespace zor::interrupt
