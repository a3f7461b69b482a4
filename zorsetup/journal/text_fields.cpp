#include "zorsetup/journal/text_fields.h"

#include <cstdint>

#include "common/wstr.h"

namespace zor {

namespace {

const char kHex[] = "0123456789abcdef";

bool IsHighSurrogate(uint32_t u) { return u >= 0xD800 && u <= 0xDBFF; }
bool IsLowSurrogate(uint32_t u) { return u >= 0xDC00 && u <= 0xDFFF; }

}  // namespace

std::string EscapeField(const std::wstring& text) {
  std::string out;
  std::wstring plain;
  auto flush = [&] {
    out += ToUtf8(plain);
    plain.clear();
  };
  for (size_t i = 0; i < text.size(); ++i) {
    uint32_t u = static_cast<uint32_t>(text[i]);
    if (u < 0x20 || u == 0x7F || u == '%') {
      flush();
      out += '%';
      out += kHex[u >> 4];
      out += kHex[u & 0xF];
    } else if (IsHighSurrogate(u) && i + 1 < text.size() && IsLowSurrogate(static_cast<uint32_t>(text[i + 1]))) {
      // A pair (UTF-16 wide strings) is one character, which UTF-8 holds.
      plain += text[i];
      plain += text[++i];
    } else if (IsHighSurrogate(u) || IsLowSurrogate(u)) {
      // A lone surrogate has no UTF-8 form.
      flush();
      out += "%u";
      for (int shift = 12; shift >= 0; shift -= 4) out += kHex[(u >> shift) & 0xF];
    } else {
      plain += text[i];
    }
  }
  flush();
  return out;
}

int HexDigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool UnescapeField(std::string_view field, std::wstring* out) {
  out->clear();
  std::string plain;
  auto flush = [&] {
    *out += FromUtf8(plain);
    plain.clear();
  };
  for (size_t i = 0; i < field.size(); ++i) {
    if (field[i] != '%') {
      plain += field[i];
      continue;
    }
    flush();
    size_t digits = (i + 1 < field.size() && field[i + 1] == 'u') ? 4 : 2;
    size_t start = i + 1 + (digits == 4 ? 1 : 0);
    if (start + digits > field.size()) return false;
    uint32_t value = 0;
    for (size_t d = 0; d < digits; ++d) {
      int h = HexDigitValue(field[start + d]);
      if (h < 0) return false;
      value = value << 4 | static_cast<uint32_t>(h);
    }
    *out += static_cast<wchar_t>(value);
    i = start + digits - 1;
  }
  flush();
  return true;
}

std::vector<std::string_view> SplitFields(std::string_view line) {
  std::vector<std::string_view> fields;
  size_t start = 0;
  for (size_t i = 0; i <= line.size(); ++i)
    if (i == line.size() || line[i] == '\t') {
      fields.push_back(line.substr(start, i - start));
      start = i + 1;
    }
  return fields;
}

std::string HexOfBytes(const std::vector<uint8_t>& data) {
  std::string out;
  for (uint8_t b : data) {
    out += kHex[b >> 4];
    out += kHex[b & 0xF];
  }
  return out;
}

bool BytesOfHex(std::string_view hex, std::vector<uint8_t>* out) {
  if (hex.size() % 2) return false;
  out->clear();
  for (size_t i = 0; i < hex.size(); i += 2) {
    int high = HexDigitValue(hex[i]), low = HexDigitValue(hex[i + 1]);
    if (high < 0 || low < 0) return false;
    out->push_back(static_cast<uint8_t>(high << 4 | low));
  }
  return true;
}

}  // namespace zor
