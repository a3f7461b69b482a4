// The digest of a file's content, which tells whether a file is still the
// one a run knew: one the product placed and the user may have edited, or
// one a run moved aside and must bring back only unchanged.
#pragma once

#include <optional>
#include <string>

namespace zor {

// The lowercase hexadecimal SHA-256 of the file at `path`, or nullopt when
// it cannot be read whole.
std::optional<std::string> FileDigest(const std::wstring& path);

}  // namespace zor
