// The pictures of the generic engine's wizard, by their number in the
// project's bitmap tables, and the check a picture read from a package must
// pass before a page draws it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace zor {

enum class WizardPicture : int {
  kSide = 3000,    // the left side of the outer pages (language, introduction, finish): 164 x 314
  kBanner = 3001,  // the right of the inner pages' header: 55 x 55
  kSplash = 3002,  // the splash page, shown as it is: up to 640 x 480
};

// The pictures' limits: a picture larger than a screen is no wizard's
// picture, and a package that claims one would make the pages allocate
// what the bytes claim.
constexpr int kMaxPictureSide = 2048;
constexpr size_t kMaxPictureBytes = 8u << 20;

// True when `bytes` are a whole Windows bitmap file a page can draw:
// the file and info headers, 1, 4, 8, 16, 24 or 32 bits a pixel,
// uncompressed (or bit fields), its sides within kMaxPictureSide, and its
// palette and pixels inside the bytes. Otherwise false with the reason.
bool IsDrawableBitmap(const std::vector<uint8_t>& bytes, std::string* why);

}  // namespace zor
