// The licence and information texts a project gives its wizard: files of
// its package, read before anything is installed, in whatever encoding the
// product's writer saved them.
#pragma once

#include <cstddef>
#include <string>

namespace zor {

// A text larger than this is no licence a page shows; the package that
// claims one is refused the page rather than the memory.
constexpr size_t kMaxPackageTextBytes = 1u << 20;

// `bytes` as text: UTF-16 LE after its byte-order mark, UTF-8 with or
// without its mark, else the system's ANSI code page (what Notepad wrote
// before it wrote UTF-8). Line ends become "\r\n", as an edit control shows
// them.
std::wstring DecodePackageText(const std::string& bytes);

}  // namespace zor
