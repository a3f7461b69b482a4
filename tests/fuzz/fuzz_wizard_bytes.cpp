// Bytes a package gives the generic engine's wizard: a picture of a bitmap
// table and a licence or information text. Both come from whoever made the
// package, so neither may crash the pages.
//
// The first byte chooses: even, the bytes are a picture; odd, a text. A
// picture the check lets through must have its pixel rows inside the bytes
// (the pages hand them to the system as they are); a decoded text must have
// Windows line ends only.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/testhost/test_host.h"
#include "zorsetup/wizard/package_text.h"
#include "zorsetup/wizard/wizard_pictures.h"

namespace {

uint32_t U32(const std::vector<uint8_t>& b, size_t at) {
  return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<uint32_t>(b[at + 3]) << 24;
}

void CheckPicture(const std::vector<uint8_t>& bytes) {
  std::string why;
  if (!zor::IsDrawableBitmap(bytes, &why)) {
    if (why.empty()) std::abort();
    return;
  }
  const int32_t width = static_cast<int32_t>(U32(bytes, 18));
  const int32_t height = static_cast<int32_t>(U32(bytes, 22));
  const uint32_t bits = bytes[28] | bytes[29] << 8;
  const uint64_t rows = height < 0 ? -static_cast<int64_t>(height) : height;
  const uint64_t stride = (static_cast<uint64_t>(width) * bits + 31) / 32 * 4;
  const uint64_t pixelsAt = U32(bytes, 10);
  if (width <= 0 || width > zor::kMaxPictureSide || rows == 0 || rows > zor::kMaxPictureSide) std::abort();
  if (pixelsAt + stride * rows > bytes.size()) std::abort();
  // Touch the last pixel byte as the system would.
  volatile uint8_t last = bytes[pixelsAt + stride * rows - 1];
  (void)last;
}

void CheckText(const std::string& bytes) {
  static zor::TestHost host;
  static zor::ScopedSystem scope(&host);
  const std::wstring text = zor::DecodePackageText(bytes);
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == L'\0') std::abort();
    if (text[i] == L'\n' && (i == 0 || text[i - 1] != L'\r')) std::abort();
    if (text[i] == L'\r' && (i + 1 == text.size() || text[i + 1] != L'\n')) std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0 || size > zor::kMaxPictureBytes) return 0;
  if (data[0] % 2 == 0)
    CheckPicture(std::vector<uint8_t>(data + 1, data + size));
  else
    CheckText(std::string(reinterpret_cast<const char*>(data + 1), size - 1));
  return 0;
}
