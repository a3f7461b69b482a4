// Why a change through the journal failed, in words for the log and the
// user. A symbolic link, junction or mount point the journal would not pass
// is named, since that is what a person can look at and remove; any other
// failure is the system's own text.
#pragma once

#include <string>

namespace zor {

// `error` as a journal's file operation on `path` returned it. For a link
// (kErrReparsePoint) the way to `path` is walked again to name it.
std::wstring ChangeReason(const std::wstring& path, long error);

// The link on the way to `path` or in its place; empty when there is none.
std::wstring LinkOnTheWay(const std::wstring& path);

// "<link> is a symbolic link, junction or mount point", the link as shown.
std::wstring LinkText(const std::wstring& link);

}  // namespace zor
