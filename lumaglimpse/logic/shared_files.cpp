#include "lumaglimpse/logic/shared_files.h"

#include <optional>

#include "common/wstr.h"
#include "platform/system.h"
#include "lumaglimpse/logic/install_actions.h"
#include "lumaglimpse/logic/product_key_list.h"

namespace zor {

const wchar_t kSharedDllsKey[] = L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\SharedDLLs";
const wchar_t kSharedFilesValue[] = L"SharedFiles";

namespace {

std::optional<uint32_t> ReadCount(Registry& registry, const std::wstring& path) {
  RegistryKey key;
  if (key.Open(registry, kHkeyLocalMachine, kSharedDllsKey) != kErrSuccess) return std::nullopt;
  uint32_t type = 0;
  std::vector<uint8_t> data;
  if (registry.RegQueryValue(key.get(), path, &type, &data) != kErrSuccess || type != kRegDword || data.size() != 4)
    return std::nullopt;
  return static_cast<uint32_t>(data[0]) | static_cast<uint32_t>(data[1]) << 8 | static_cast<uint32_t>(data[2]) << 16 |
         static_cast<uint32_t>(data[3]) << 24;
}

bool WriteCount(Registry& registry, const std::wstring& path, uint32_t count) {
  RegistryKey key;
  if (key.Create(registry, kHkeyLocalMachine, kSharedDllsKey) != kErrSuccess) return false;
  const uint8_t data[4] = {static_cast<uint8_t>(count), static_cast<uint8_t>(count >> 8),
                           static_cast<uint8_t>(count >> 16), static_cast<uint8_t>(count >> 24)};
  return registry.RegSetValue(key.get(), path, kRegDword, data, 4) == kErrSuccess;
}

}  // namespace

std::vector<std::wstring> CountedSharedFiles() { return ReadProductList(kSharedFilesValue); }

std::optional<uint32_t> ReleaseSharedFile(const std::wstring& path) {
  Registry& registry = Sys().registry();
  std::vector<std::wstring> counted = CountedSharedFiles();
  auto it = counted.begin();
  while (it != counted.end() && !EqualsNoCase(*it, path)) ++it;
  if (it == counted.end()) return std::nullopt;
  counted.erase(it);
  WriteProductList(kSharedFilesValue, counted);
  std::optional<uint32_t> uses = ReadCount(registry, path);
  uint32_t left = uses && *uses > 1 ? *uses - 1 : 0;
  if (left > 0) {
    WriteCount(registry, path, left);
  } else {
    RegistryKey key;
    if (key.Open(registry, kHkeyLocalMachine, kSharedDllsKey) == kErrSuccess) registry.RegDeleteValue(key.get(), path);
  }
  return left;
}

bool DeploySharedFile(const std::wstring& from, const std::wstring& to) {
  FileSystem& files = Sys().files();
  Modules& modules = Sys().modules();
  UserMessages& messages = Sys().messages();
  Registry& registry = Sys().registry();
  const bool existed = files.FileExists(to);
  // Counted once for the product, however often it is repaired: the list
  // in the product key says whether this installation counted it already.
  std::vector<std::wstring> counted = CountedSharedFiles();
  if (!ListHolds(counted, to)) {
    std::optional<uint32_t> count = ReadCount(registry, to);
    // A file found without a count has an owner who did not count it.
    uint32_t uses = count ? *count : existed ? 1 : 0;
    if (WriteCount(registry, to, uses + 1)) {
      counted.push_back(to);
      WriteProductList(kSharedFilesValue, counted);
    }
  }
  if (existed) {
    std::optional<uint64_t> ours = modules.FileVersion(from);
    std::optional<uint64_t> theirs = modules.FileVersion(to);
    if (!ours || !theirs || *theirs >= *ours) {
      messages.DebugOutput(L"Kept the copy of the same or a newer version (or of no version) at " + to);
      return true;
    }
  }
  return files.CopyFileTo(from, to, false);
}

}  // namespace zor
