#include "zorsetup/journal/environment_list.h"

#include "common/wstr.h"
#include "engine/paths.h"
#include "platform/registry.h"

namespace zor {

namespace {

std::vector<std::wstring> Entries(const std::wstring& list) {
  std::vector<std::wstring> entries;
  size_t start = 0;
  for (;;) {
    size_t semi = list.find(L';', start);
    entries.push_back(list.substr(start, semi == std::wstring::npos ? std::wstring::npos : semi - start));
    if (semi == std::wstring::npos) return entries;
    start = semi + 1;
  }
}

std::wstring Joined(const std::vector<std::wstring>& entries) {
  std::wstring list;
  for (size_t i = 0; i < entries.size(); ++i) list += (i ? L";" : L"") + entries[i];
  return list;
}

}  // namespace

// A folder with or without its trailing backslash is the same folder, and
// Windows ignores letter case.
std::wstring ListEntryKey(const std::wstring& entry) {
  std::wstring trimmed = entry;
  while (trimmed.size() > 1 && (trimmed.back() == L'\\' || trimmed.back() == L'/')) trimmed.pop_back();
  return NameKey(trimmed);
}

bool SameListEntry(const std::wstring& a, const std::wstring& b) {
  return !a.empty() && !b.empty() && ListEntryKey(a) == ListEntryKey(b);
}

bool ListHasEntry(const std::wstring& list, const std::wstring& entry) {
  for (const std::wstring& e : Entries(list))
    if (SameListEntry(e, entry)) return true;
  return false;
}

std::wstring ListWithEntry(const std::wstring& list, const std::wstring& entry, bool front) {
  if (list.empty()) return entry;
  if (front) return entry + L";" + list;
  return list.back() == L';' ? list + entry : list + L";" + entry;
}

std::optional<std::wstring> ListWithoutEntry(const std::wstring& list, const std::wstring& entry, bool front) {
  std::vector<std::wstring> entries = Entries(list);
  for (size_t n = 0; n < entries.size(); ++n) {
    size_t i = front ? n : entries.size() - 1 - n;
    if (!SameListEntry(entries[i], entry)) continue;
    entries.erase(entries.begin() + static_cast<std::ptrdiff_t>(i));
    return Joined(entries);
  }
  return std::nullopt;
}

std::wstring TextOfValue(const std::vector<uint8_t>& data) {
  std::wstring text = FromUtf16Le(data.data(), data.size() / 2);
  size_t end = text.find(L'\0');
  return end == std::wstring::npos ? text : text.substr(0, end);
}

std::vector<uint8_t> ValueOfText(const std::wstring& text) {
  std::string bytes;
  AppendUtf16Le(bytes, text);
  bytes.append(2, '\0');
  return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

bool IsTextValueType(uint32_t type) { return type == kRegSz || type == kRegExpandSz; }

}  // namespace zor
