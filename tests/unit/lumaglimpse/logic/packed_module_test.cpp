#include "lumaglimpse/logic/packed_module.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "common/wstr.h"
#include "platform/system.h"
#include "lumaglimpse/logic/payloads.h"
#include "tests/unit/lumaglimpse/logic/packed_fixture.h"

namespace {

using zor_test::AddOp;
using zor_test::CopyOp;
using zor_test::Le32;
using zor_test::PackedEntry;

// Pictures shared by every module, and the texts that differ.
std::string Base() {
  std::string s = "MZ header, base texts;";
  for (int i = 0; i < 5000; ++i) s += static_cast<char>(i * 7 % 251);
  return s;
}
const uint32_t kBaseId = 135;

struct Store {
  std::map<uint32_t, std::string> entries;
  zor::PackedEntryReader Reader() {
    return [this](uint32_t id, std::string* out) {
      auto it = entries.find(id);
      if (it == entries.end()) return false;
      *out = it->second;
      return true;
    };
  }
};

TEST(PackedModule, AModuleExpandsWholeOrFromItsBase) {
  const std::string base = Base();
  // Another language: new texts up front, the shared part copied in two
  // pieces around a changed byte, and a tail of its own.
  const std::string other = "MZ header, other texts!" + base.substr(22, 1000) + "x" + base.substr(1023) + "end";
  const std::string ops = AddOp("MZ header, other texts!") + CopyOp(22, 1000) + AddOp("x") +
                          CopyOp(1023, base.size() - 1023) + AddOp("end");
  Store store;
  store.entries[kBaseId] = PackedEntry(base);
  struct Case {
    const char* what;
    std::string entry;
    std::string module;
  };
  const Case cases[] = {
      {"the base, whole", PackedEntry(base), base},
      {"another module against the base", PackedEntry(other, kBaseId, ops), other},
      {"an empty module", PackedEntry(""), ""},
      {"a module of additions only", PackedEntry("abc", kBaseId, AddOp("abc")), "abc"},
  };
  for (const Case& c : cases) {
    std::string module = "old";
    EXPECT_TRUE(zor::ExpandPackedModule(c.entry, store.Reader(), &module)) << c.what;
    EXPECT_EQ(module, c.module) << c.what;
  }
}

TEST(PackedModule, AnEntryThatDoesNotExpandOrCheckGivesNothing) {
  const std::string base = Base();
  const std::string other = "other" + base.substr(5);
  const std::string ops = AddOp("other") + CopyOp(5, base.size() - 5);
  const std::string good = PackedEntry(other, kBaseId, ops);
  auto flipped = [](std::string s, size_t at) {
    s[at] = static_cast<char>(s[at] ^ 0x40);
    return s;
  };
  // The header with one field replaced.
  auto withField = [](std::string s, size_t at, uint32_t v) { return s.replace(at, 4, Le32(v)); };
  struct Case {
    const char* what;
    std::string entry;
    std::string baseEntry;  // under kBaseId; empty: none
  };
  const Case cases[] = {
      {"the module's bytes as they are, not packed", base, PackedEntry(base)},
      {"empty", "", PackedEntry(base)},
      {"header cut short", good.substr(0, 19), PackedEntry(base)},
      {"stream cut short", good.substr(0, good.size() - 6), PackedEntry(base)},
      {"a byte of the stream changed", flipped(good, 30), PackedEntry(base)},
      {"the stream's checksum changed", flipped(good, good.size() - 1), PackedEntry(base)},
      {"stream size recorded too small", withField(good, 16, static_cast<uint32_t>(ops.size() - 1)),
       PackedEntry(base)},
      {"stream size recorded too large", withField(good, 16, static_cast<uint32_t>(ops.size() + 1)),
       PackedEntry(base)},
      {"module size recorded wrong", withField(good, 4, static_cast<uint32_t>(other.size() + 1)), PackedEntry(base)},
      {"a size no module has", withField(good, 4, 0xFFFFFFF0u), PackedEntry(base)},
      {"CRC-32 wrong", withField(good, 8, zor_test::Crc(other) ^ 1), PackedEntry(base)},
      {"no base under that id", good, ""},
      {"the base damaged", good, flipped(PackedEntry(base), 40)},
      {"the base has a base itself", good, PackedEntry(base, kBaseId, AddOp(base))},
      {"the base is the module itself", PackedEntry("x", kBaseId, AddOp("x")), PackedEntry("x", kBaseId, AddOp("x"))},
      {"a copy beyond the base", PackedEntry(other, kBaseId, AddOp("other") + CopyOp(5, base.size())),
       PackedEntry(base)},
      {"a copy far beyond the base", PackedEntry(other, kBaseId, AddOp("other") + CopyOp(0xFFFFFFFFu, 2)),
       PackedEntry(base)},
      {"more operations than the module", PackedEntry(other, kBaseId, ops + AddOp("!")), PackedEntry(base)},
      {"fewer operations than the module", PackedEntry(other, kBaseId, AddOp("other")), PackedEntry(base)},
      {"an addition cut short", PackedEntry("abc", kBaseId, std::string(1, '\0') + zor_test::Leb128(4) + "abc"),
       PackedEntry(base)},
      {"a number without end", PackedEntry("abc", kBaseId, std::string("\1\xff\xff\xff\xff\xff\x01", 7)),
       PackedEntry(base)},
      {"an unknown operation", PackedEntry("abc", kBaseId, "\x02" + AddOp("abc")), PackedEntry(base)},
  };
  for (const Case& c : cases) {
    Store store;
    if (!c.baseEntry.empty()) store.entries[kBaseId] = c.baseEntry;
    std::string module = "old";
    EXPECT_FALSE(zor::ExpandPackedModule(c.entry, store.Reader(), &module)) << c.what;
    EXPECT_EQ(module, "") << c.what;
  }
  // Without a way to reach the base, a module stored against one cannot be
  // made.
  std::string module;
  EXPECT_FALSE(zor::ExpandPackedModule(good, nullptr, &module));
}

#if defined(_WIN32) && defined(ZOR_SETUP_PROGRAM) && defined(ZOR_LANGUAGE_MODULE_DIR)
// What the build packed into the program, expanded here by the code the
// program runs, gives back every module the linker made, byte for byte.
TEST(PackedModule, EveryModuleOfTheProgramExpandsToTheBuiltModule) {
  zor::Modules& modules = zor::Sys().modules();
  zor::Modules::Module program = modules.LoadModule(zor::FromUtf8(ZOR_SETUP_PROGRAM));
  ASSERT_NE(program, 0u);
  auto reader = [&](uint32_t id, std::string* out) {
    return modules.ReadResource(program, zor::kLanguageModuleType, id, out);
  };
  size_t packed = 0, expanded = 0;
  for (const zor::PayloadFile& f : zor::kLanguageModules) {
    std::string entry, module;
    ASSERT_TRUE(reader(f.resourceId, &entry)) << f.resourceId;
    EXPECT_TRUE(zor::ExpandPackedModule(entry, reader, &module)) << f.resourceId;
    std::ifstream file(std::string(ZOR_LANGUAGE_MODULE_DIR) + "/" + zor::ToUtf8(f.fileName), std::ios::binary);
    std::stringstream built;
    built << file.rdbuf();
    EXPECT_FALSE(built.str().empty()) << f.resourceId;
    EXPECT_TRUE(module == built.str()) << f.resourceId;
    packed += entry.size();
    expanded += module.size();
  }
  // The point of packing: all 22 take a small part of what they expand to.
  EXPECT_LT(packed, expanded / 10);
  modules.UnloadModule(program);
}
#endif

}  // namespace
