// The fields of the engine's text records in the install folder (the
// uninstall log, the uninstaller's words): UTF-8 lines whose fields are
// separated by tabs. A field's tab, line break, other control character
// and "%" are written as "%" and two hexadecimal digits, and a lone UTF-16
// surrogate as "%u" and four, so every name Windows allows and every text
// a project gives comes back as it was.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zor {

std::string EscapeField(const std::wstring& text);
// False for a "%" not followed by its hexadecimal digits.
bool UnescapeField(std::string_view field, std::wstring* out);
// The value of one hexadecimal digit, or -1.
int HexDigitValue(char c);
// Bytes as lower-case hexadecimal digits, two a byte, and back (false for
// an odd count or a character that is no digit).
std::string HexOfBytes(const std::vector<uint8_t>& data);
bool BytesOfHex(std::string_view hex, std::vector<uint8_t>* out);
// `line` split at its tabs (one field for a line without any).
std::vector<std::string_view> SplitFields(std::string_view line);

}  // namespace zor
