// SHA-256 (FIPS 180-4), for the digests the tools print and for names that
// follow from content. Small and dependency-free, since the Windows builds
// have no crypto library to link.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace zor {

class Sha256 {
 public:
  using Digest = std::array<uint8_t, 32>;

  Sha256();
  void Update(const void* data, size_t size);
  void Update(std::string_view bytes) { Update(bytes.data(), bytes.size()); }
  // The digest of everything given so far; the object is spent afterwards.
  Digest Finish();

 private:
  void Block(const uint8_t* block);

  uint32_t m_state[8];
  uint8_t m_buffer[64];
  size_t m_buffered = 0;
  uint64_t m_length = 0;  // bytes given
};

// Lowercase hexadecimal, two digits a byte.
std::string HexDigest(const Sha256::Digest& digest);
inline std::string Sha256Hex(std::string_view bytes) {
  Sha256 h;
  h.Update(bytes);
  return HexDigest(h.Finish());
}

}  // namespace zor
