// Language module entries as the program carries them, made here on their
// own (zlib directly, not the code under test), so a test can pack a module
// whole, against a base, or damaged in any way it likes.
#pragma once

#include <zlib.h>

#include <cstdint>
#include <stdexcept>
#include <string>

namespace zor_test {

inline std::string Le32(uint32_t v) {
  return {static_cast<char>(v & 0xFF), static_cast<char>(v >> 8 & 0xFF), static_cast<char>(v >> 16 & 0xFF),
          static_cast<char>(v >> 24 & 0xFF)};
}

inline std::string Leb128(uint64_t v) {
  std::string out;
  do {
    auto b = static_cast<uint8_t>(v & 0x7F);
    v >>= 7;
    out += static_cast<char>(b | (v ? 0x80 : 0));
  } while (v);
  return out;
}

// The two operations of a module stored against a base.
inline std::string AddOp(const std::string& bytes) { return std::string(1, '\0') + Leb128(bytes.size()) + bytes; }
inline std::string CopyOp(uint64_t offset, uint64_t n) { return std::string(1, '\1') + Leb128(offset) + Leb128(n); }

inline std::string Deflate(const std::string& s) {
  uLongf size = compressBound(static_cast<uLong>(s.size()));
  std::string out(size, '\0');
  if (compress2(reinterpret_cast<Bytef*>(&out[0]), &size, reinterpret_cast<const Bytef*>(s.data()),
                static_cast<uLong>(s.size()), 9) != Z_OK)
    throw std::runtime_error("compress2");
  out.resize(size);
  return out;
}

inline uint32_t Crc(const std::string& s) {
  return static_cast<uint32_t>(crc32(0L, reinterpret_cast<const Bytef*>(s.data()), static_cast<uInt>(s.size())));
}

// "ZLM1", size, CRC-32, base id, stream size, zlib stream: `module` whole
// (base 0) or, with a base, the operations `ops` that make it from the base.
inline std::string PackedEntry(const std::string& module, uint32_t baseId = 0, const std::string& ops = {}) {
  const std::string& stream = baseId ? ops : module;
  return "ZLM1" + Le32(static_cast<uint32_t>(module.size())) + Le32(Crc(module)) + Le32(baseId) +
         Le32(static_cast<uint32_t>(stream.size())) + Deflate(stream);
}

}  // namespace zor_test
