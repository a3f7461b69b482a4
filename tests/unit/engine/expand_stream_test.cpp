#include "engine/expand_stream.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "tests/unit/engine/engine_fixtures.h"

namespace {

using zor::StreamFault;

// Bytes zlib cannot shrink much, so the packed stream spans several reads
// of the zip's buffer and its progress is told more than once.
std::string Noise(size_t size) {
  std::string out(size, '\0');
  uint32_t x = 12345;
  for (char& c : out) {
    x = x * 1103515245u + 12345u;
    c = static_cast<char>(x >> 24);
  }
  return out;
}

const std::string kHead = "HEAD";
const std::string kTail = "bytes of the next stream";

struct ExpandCase {
  const char* name;
  // Changes the package (head, stream, tail) or the options before the run.
  void (*prepare)(std::string* package, int64_t* offset, zor::ExpandOptions* options, zortest::SinkFile* out);
  bool ok;
  StreamFault fault;
  bool detail;    // zlib's words are expected
  bool consumed;  // the stream's own length is expected, else -1
};

TEST(ExpandStreamTest, SaysWhetherTheStreamCameOutWholeAndWhyNot) {
  static const std::string data = Noise(120000);
  static const std::string stream = zortest::Zlib(data);
  static const int64_t size = static_cast<int64_t>(data.size());
  const ExpandCase cases[] = {
      {"whole, the next stream's bytes after it",
       [](std::string*, int64_t*, zor::ExpandOptions*, zortest::SinkFile*) {}, true, StreamFault::kNone, false, true},
      {"exactly as many bytes as allowed",
       [](std::string*, int64_t*, zor::ExpandOptions* o, zortest::SinkFile*) { o->maxBytes = size; }, true,
       StreamFault::kNone, false, true},
      {"no stream recorded", [](std::string*, int64_t* at, zor::ExpandOptions*, zortest::SinkFile*) { *at = -1; },
       false, StreamFault::kNoStream, false, false},
      {"past the package's end",
       [](std::string* p, int64_t* at, zor::ExpandOptions*, zortest::SinkFile*) {
         *at = static_cast<int64_t>(p->size()) + 1;
       },
       false, StreamFault::kUnreadable, false, false},
      {"header damaged",
       [](std::string* p, int64_t*, zor::ExpandOptions*, zortest::SinkFile*) { (*p)[kHead.size() + 1] ^= 1; }, false,
       StreamFault::kDamaged, true, true},
      {"package ends inside the stream",
       [](std::string* p, int64_t*, zor::ExpandOptions*, zortest::SinkFile*) {
         p->resize(kHead.size() + stream.size() / 2);
       },
       false, StreamFault::kCutShort, false, true},
      {"one byte more than allowed",
       [](std::string*, int64_t*, zor::ExpandOptions* o, zortest::SinkFile*) { o->maxBytes = size - 1; }, false,
       StreamFault::kTooLong, false, true},
      {"the output refuses its bytes",
       [](std::string*, int64_t*, zor::ExpandOptions*, zortest::SinkFile* out) { out->failAfter = 1000; }, false,
       StreamFault::kNone, false, true},
  };
  for (const ExpandCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::string package = kHead + stream + kTail;
    int64_t offset = static_cast<int64_t>(kHead.size());
    zor::ExpandOptions options;
    zortest::SinkFile out;
    c.prepare(&package, &offset, &options, &out);
    zor::MemoryReadFile in(package.data(), package.size());
    auto zip = std::make_unique<zor::CMyZip>();  // its buffers stay off the stack
    const zor::ExpandResult r =
        zor::ExpandStream(*zip, {in, offset, static_cast<int32_t>(stream.size())}, out, options);
    EXPECT_EQ(r.ok, c.ok);
    EXPECT_EQ(r.fault, c.fault);
    EXPECT_EQ(!r.detail.empty(), c.detail) << r.detail;
    if (c.consumed) {
      if (c.ok) {
        EXPECT_EQ(r.consumed, static_cast<int64_t>(stream.size()));
      } else {
        EXPECT_GT(r.consumed, 0);
      }
    } else {
      EXPECT_EQ(r.consumed, -1);
      EXPECT_TRUE(out.bytes.empty());
    }
    if (c.ok) {
      EXPECT_TRUE(out.bytes == data);
    }
  }
}

TEST(ExpandStreamTest, TellsTheShareReadAfterEachChunk) {
  const std::string data = Noise(120000);
  const std::string stream = zortest::Zlib(data);
  zor::MemoryReadFile in(stream.data(), stream.size());
  auto zip = std::make_unique<zor::CMyZip>();
  std::vector<int32_t> percents;
  zor::ExpandOptions options;
  options.progress = [&percents](int32_t percent) { percents.push_back(percent); };
  zortest::SinkFile out;
  const zor::ExpandResult r = zor::ExpandStream(*zip, {in, 0, static_cast<int32_t>(stream.size())}, out, options);
  ASSERT_TRUE(r.ok);
  ASSERT_GE(percents.size(), 2u);  // 120,000 packed bytes in reads of 40,960
  for (size_t i = 0; i < percents.size(); ++i) {
    EXPECT_GE(percents[i], i == 0 ? 1 : percents[i - 1]);
    EXPECT_LE(percents[i], 100);
  }
}

}  // namespace
