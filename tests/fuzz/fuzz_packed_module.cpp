// Arbitrary bytes as a packed language module and its base: expanding must
// end without reading outside the entries, looping or allocating without
// bound, and whatever it gives back must be of the size and CRC-32 the entry
// records. The input is the module's entry, then (after the first "ZLM1"
// past its start, if any) the base's.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/zip.h"
#include "lumaglimpse/logic/packed_module.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string input(reinterpret_cast<const char*>(data), size);
  size_t split = input.find("ZLM1", 1);
  const std::string entry = input.substr(0, split);
  const std::string base = split == std::string::npos ? std::string() : input.substr(split);
  auto reader = [&](uint32_t, std::string* out) {
    if (base.empty()) return false;
    *out = base;
    return true;
  };
  std::string module;
  if (zor::ExpandPackedModule(entry, reader, &module)) {
    auto field = [&](size_t at) {
      return static_cast<uint32_t>(static_cast<uint8_t>(entry[at])) |
             static_cast<uint32_t>(static_cast<uint8_t>(entry[at + 1])) << 8 |
             static_cast<uint32_t>(static_cast<uint8_t>(entry[at + 2])) << 16 |
             static_cast<uint32_t>(static_cast<uint8_t>(entry[at + 3])) << 24;
    };
    if (module.size() != field(4) || zor::Crc32(module.data(), module.size()) != field(8)) __builtin_trap();
  } else if (!module.empty()) {
    __builtin_trap();
  }
  return 0;
}
