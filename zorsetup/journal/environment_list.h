// The entries of a ';'-list environment variable (PATH, PATHEXT, PSModulePath
// ...) as Windows reads them: an entry is the text between two ';', and two
// entries name one folder when they differ only in letter case or in a
// trailing backslash. A product adds one entry and takes exactly that one
// out again, leaving every other entry as it stands, however it is written.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace zor {

// The form in which entries are compared: two entries with the same key
// are one.
std::wstring ListEntryKey(const std::wstring& entry);

// Whether `a` and `b` name the same entry.
bool SameListEntry(const std::wstring& a, const std::wstring& b);

// Whether `list` holds an entry that is `entry`.
bool ListHasEntry(const std::wstring& list, const std::wstring& entry);

// `list` with `entry` added at its front or its end.
std::wstring ListWithEntry(const std::wstring& list, const std::wstring& entry, bool front);

// `list` without one entry that is `entry` (the first one for an entry added
// at the front, else the last one), the others exactly as they stand;
// nullopt when it holds none.
std::optional<std::wstring> ListWithoutEntry(const std::wstring& list, const std::wstring& entry, bool front);

// The text of a string value's data (up to its first zero), and a text as
// such data, with its terminating zero.
std::wstring TextOfValue(const std::vector<uint8_t>& data);
std::vector<uint8_t> ValueOfText(const std::wstring& text);

// The types a variable's value may have, which a change keeps.
bool IsTextValueType(uint32_t type);

}  // namespace zor
