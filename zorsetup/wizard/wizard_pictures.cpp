#include "zorsetup/wizard/wizard_pictures.h"

#include <climits>

namespace zor {

namespace {

uint32_t U16(const std::vector<uint8_t>& b, size_t at) { return b[at] | b[at + 1] << 8; }
uint32_t U32(const std::vector<uint8_t>& b, size_t at) {
  return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<uint32_t>(b[at + 3]) << 24;
}

bool No(std::string* why, const char* text) {
  *why = text;
  return false;
}

}  // namespace

bool IsDrawableBitmap(const std::vector<uint8_t>& bytes, std::string* why) {
  constexpr size_t kFileHeader = 14, kInfoHeader = 40;
  if (bytes.size() > kMaxPictureBytes) return No(why, "larger than a wizard picture may be");
  if (bytes.size() < kFileHeader + kInfoHeader || bytes[0] != 'B' || bytes[1] != 'M')
    return No(why, "not a Windows bitmap file");
  const uint32_t pixelsAt = U32(bytes, 10);
  const uint32_t headerSize = U32(bytes, 14);
  // The info header and its later versions (V4: 108, V5: 124) share the
  // first 40 bytes; the older core header does not, and no tool writes it.
  if (headerSize < kInfoHeader || headerSize > bytes.size() - kFileHeader)
    return No(why, "the bitmap's header is not one the pages read");
  const int32_t width = static_cast<int32_t>(U32(bytes, 18));
  const int32_t height = static_cast<int32_t>(U32(bytes, 22));
  const uint32_t planes = U16(bytes, 26), bits = U16(bytes, 28), compression = U32(bytes, 30);
  const uint32_t colorsUsed = U32(bytes, 46);
  if (planes != 1) return No(why, "the bitmap has more than one plane");
  if (width <= 0 || height == 0 || height == INT_MIN) return No(why, "the bitmap has no pixels");
  const int64_t rows = height < 0 ? -static_cast<int64_t>(height) : height;
  if (width > kMaxPictureSide || rows > kMaxPictureSide) return No(why, "the bitmap is larger than a screen");
  if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32)
    return No(why, "the bitmap's bits per pixel are not 1, 4, 8, 16, 24 or 32");
  constexpr uint32_t kRgb = 0, kBitFields = 3;
  if (compression != kRgb && !(compression == kBitFields && (bits == 16 || bits == 32)))
    return No(why, "the bitmap is compressed");
  uint64_t tableEnd = kFileHeader + headerSize;
  if (compression == kBitFields && headerSize == kInfoHeader) tableEnd += 12;  // three masks follow
  if (bits <= 8) {
    const uint64_t colors = colorsUsed == 0 ? (1u << bits) : colorsUsed;
    if (colors > (1u << bits)) return No(why, "the bitmap's palette is larger than its bits allow");
    tableEnd += colors * 4;
  }
  if (tableEnd > bytes.size()) return No(why, "the bitmap's palette runs past its end");
  if (pixelsAt < tableEnd) return No(why, "the bitmap's pixels overlap its header or palette");
  const uint64_t stride = ((static_cast<uint64_t>(width) * bits + 31) / 32) * 4;
  if (pixelsAt > bytes.size() || stride * static_cast<uint64_t>(rows) > bytes.size() - pixelsAt)
    return No(why, "the bitmap's pixels run past its end");
  return true;
}

}  // namespace zor
