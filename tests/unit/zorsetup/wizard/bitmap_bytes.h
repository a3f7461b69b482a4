// Windows bitmap files made in memory, for the tests of what the wizard
// draws and of what the package tool says it will draw.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace zor::test {

inline void Put32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
}
inline void Put16(std::vector<uint8_t>& b, size_t at, uint16_t v) {
  b[at] = static_cast<uint8_t>(v);
  b[at + 1] = static_cast<uint8_t>(v >> 8);
}

// A whole 24-bit bitmap of `width` x `height`, each pixel `bgr`.
inline std::vector<uint8_t> Bitmap24(int width, int height) {
  const uint32_t stride = (static_cast<uint32_t>(width) * 3 + 3) / 4 * 4;
  std::vector<uint8_t> b(54 + stride * static_cast<uint32_t>(height < 0 ? -height : height), 0x7F);
  b[0] = 'B';
  b[1] = 'M';
  Put32(b, 2, static_cast<uint32_t>(b.size()));
  Put32(b, 6, 0);
  Put32(b, 10, 54);
  Put32(b, 14, 40);
  Put32(b, 18, static_cast<uint32_t>(width));
  Put32(b, 22, static_cast<uint32_t>(height));
  Put16(b, 26, 1);
  Put16(b, 28, 24);
  Put32(b, 30, 0);
  Put32(b, 34, 0);
  Put32(b, 46, 0);
  return b;
}

}  // namespace zor::test
