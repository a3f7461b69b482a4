#include "zorsetup/plan/product_id.h"

#include "common/wstr.h"

namespace zor {

namespace {

bool IsHex(wchar_t c) { return (c >= L'0' && c <= L'9') || (c >= L'a' && c <= L'f') || (c >= L'A' && c <= L'F'); }

bool IsGuid(std::wstring_view id) {
  // {8-4-4-4-12}
  if (id.size() != 38 || id.front() != L'{' || id.back() != L'}') return false;
  for (size_t i = 1; i < 37; ++i) {
    const bool dash = i == 9 || i == 14 || i == 19 || i == 24;
    if (dash ? id[i] != L'-' : !IsHex(id[i])) return false;
  }
  return true;
}

bool IsLabelCharacter(wchar_t c) {
  return (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z') || (c >= L'0' && c <= L'9') || c == L'-' || c == L'_';
}

bool IsReverseDomainName(std::wstring_view id) {
  size_t labels = 0, length = 0;
  for (wchar_t c : id) {
    if (c == L'.') {
      if (length == 0) return false;
      ++labels;
      length = 0;
    } else if (IsLabelCharacter(c)) {
      ++length;
    } else {
      return false;
    }
  }
  return length != 0 && labels >= 1;
}

}  // namespace

std::string ProductIdProblem(std::wstring_view id) {
  if (id.empty()) return "the product id is empty";
  if (id.size() > kMaxProductIdLength)
    return "the product id is longer than " + std::to_string(kMaxProductIdLength) + " characters";
  if (id.front() == L'{') {
    if (IsGuid(id)) return std::string();
    return "the product id \"" + ToUtf8(std::wstring(id)) +
           "\" is no GUID in braces such as {0F8E3C1A-5B7D-4E2F-9A6C-3D1B8E7F2A40}";
  }
  if (IsReverseDomainName(id)) return std::string();
  return "the product id \"" + ToUtf8(std::wstring(id)) +
         "\" is neither a GUID in braces nor a reverse-domain name such as com.example.sketch (letters, digits, "
         "\"-\" and \"_\" in two or more parts joined by dots)";
}

bool SameProductId(std::wstring_view a, std::wstring_view b) { return EqualsNoCase(a, b); }

}  // namespace zor
