// SHA-256 against the standard test vectors (FIPS 180-4 examples and the
// NIST byte-oriented vectors), fed whole and in uneven pieces so every path
// through the block buffer is taken.
#include <gtest/gtest.h>

#include <string>

#include "common/sha256.h"

namespace {

TEST(Sha256, StandardVectorsWholeAndInPieces) {
  const struct {
    std::string message;
    const char* digest;
  } cases[] = {
      {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
      {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
      {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
       "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
      {"abcdefghbcdefghicdefghijdefghijkefghijklfghijklmghijklmnhijklmnoijklmnopjklmnopqklmnopqrlmnopqrsmnopqrst"
       "nopqrstu",
       "cf5b16a778af8380036ce59e7b0492370b249b11e8f07a51afac45037afee9d1"},
      {std::string(1000000, 'a'), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
      // 55, 56 and 64 bytes: the padding's length field just fits, needs a
      // block of its own, or follows a full block.
      {std::string(55, 'a'), "9f4390f8d30c2dd92ec9f095b65e2b9ae9b0a925a5258e241c9f1e910f734318"},
      {std::string(56, 'a'), "b35439a4ac6f0948b6d6f9e3c6af0f5f590ce20f1bde7090ef7970686ec6738a"},
      {std::string(64, 'a'), "ffe054fe7ae0cb6dc65c3af9b61d5209f439851db43d0ba5997337df154668eb"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message.size());
    EXPECT_EQ(zor::Sha256Hex(c.message), c.digest);
    for (size_t piece : {1u, 7u, 63u, 65u}) {
      zor::Sha256 h;
      for (size_t at = 0; at < c.message.size(); at += piece) h.Update(std::string_view(c.message).substr(at, piece));
      EXPECT_EQ(zor::HexDigest(h.Finish()), c.digest) << "pieces of " << piece;
    }
  }
}

}  // namespace
