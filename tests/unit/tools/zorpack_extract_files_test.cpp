// zorpack extract on the real file system, against what a hostile folder can
// hold: symbolic links on a file's way out of the destination or a mapped
// folder, a FIFO or a folder where a file goes, the package itself at a
// file's place, and names this system cannot keep apart. What must hold:
// nothing is written outside its place, nothing in the way is written
// over, each file left out is named with its cause, and the rest arrives.
#ifndef _WIN32
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "common/wstr.h"
#include "tests/unit/engine/engine_fixtures.h"
#include "tools/zorpack/cli.h"

namespace {

namespace fs = std::filesystem;

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

std::string Read(const fs::path& path) { return zortest::ReadAll(path.wstring()); }
void Write(const fs::path& path, const std::string& bytes) { zortest::WriteAll(path.wstring(), bytes); }

int Zorpack(const std::vector<std::string>& args, std::string* said, std::string* printed = nullptr) {
  std::ostringstream out, err;
  int code = zorpack::Run(args, out, err);
  *said = err.str();
  if (printed) *printed = out.str();
  return code;
}

// A package whose destination holds a.txt and sub/b.txt, and whose system
// folder 37 holds drivers/s.sys.
class ExtractOnDisk : public ::testing::Test {
 protected:
  void SetUp() override {
    Write(root / "engine.exe", "MZ engine");
    Write(root / "a.txt", "file a");
    Write(root / "b.txt", "file b");
    Write(root / "s.sys", "file s");
    Write(root / "p.json", R"({"product": {"engine": "engine.exe"}, "fileGroups": [{"name": "G",
        "tree": {"kind": "folder", "name": "Root", "children": [
          {"kind": "folder", "name": "App", "destination": true, "children": [
            {"kind": "file", "source": "a.txt"},
            {"kind": "folder", "name": "sub", "children": [{"kind": "file", "source": "b.txt"}]}]},
          {"kind": "predefined", "systemFolder": "[SystemFolder]", "children": [
            {"kind": "folder", "name": "drivers", "children": [{"kind": "file", "source": "s.sys"}]}]}]}}]})");
    std::string said;
    ASSERT_EQ(Zorpack({"build", (root / "p.json").string(), "-o", package.string()}, &said), 0) << said;
    fs::create_directories(root / "outside");
    Write(root / "outside" / "b.txt", "not to be touched");
    Write(root / "outside" / "s.sys", "not to be touched");
  }

  zortest::ScratchDir dir;
  const fs::path root = dir.Fs();
  const fs::path package = root / "pkg.exe";
};

}  // namespace

TEST_F(ExtractOnDisk, ALinkOnAFilesWayIsNotFollowedAndTheRestArrives) {
  const std::string pkg = "zorpack: " + package.string() + ": group \"G\": ";
  const std::string link = " is a symbolic link, junction or other reparse point, which extraction does not follow";
  const struct {
    const char* what;
    std::function<void()> plant;  // makes what is in the way, in dest/ or sys/
    int code;
    std::vector<std::string> said;   // lines the error stream must hold
    std::vector<fs::path> arrived;   // files that must hold what the package packs
  } cases[] = {
      {"a link to a folder outside the destination",
       [&] { fs::create_directory_symlink(root / "outside", root / "dest" / "sub"); }, 1,
       {pkg + "Root\\App\\sub: a link in the way: " + (root / "dest" / "sub").string() + link + "; not extracted\n",
        pkg + "Root\\App\\sub\\b.txt: it lies below Root\\App\\sub, which was not extracted; not extracted\n",
        "2 entries could not be extracted\n"},
       {root / "dest" / "a.txt", root / "sys" / "drivers" / "s.sys"}},
      {"a link to a folder inside the destination",
       [&] {
         fs::create_directories(root / "dest" / "other");
         fs::create_directory_symlink("other", root / "dest" / "sub");
       },
       1, {"Root\\App\\sub: a link in the way: "}, {root / "dest" / "a.txt"}},
      {"a link that leads nowhere yet",
       [&] { fs::create_directory_symlink(root / "outside" / "later", root / "dest" / "sub"); }, 1,
       {"Root\\App\\sub: a link in the way: "}, {root / "dest" / "a.txt"}},
      {"a link to a file where a folder goes",
       [&] { fs::create_symlink(root / "outside" / "b.txt", root / "dest" / "sub"); }, 1,
       {"Root\\App\\sub: a link in the way: "}, {root / "dest" / "a.txt"}},
      {"a link below a mapped system folder",
       [&] { fs::create_directory_symlink(root / "outside", root / "sys" / "drivers"); }, 1,
       {pkg + "Root\\[SystemFolder]\\drivers: a link in the way: " + (root / "sys" / "drivers").string() + link},
       {root / "dest" / "a.txt", root / "dest" / "sub" / "b.txt"}},
      {"the destination itself may be a link: it is the user's own choice",
       [&] {
         fs::remove(root / "dest");
         fs::create_directories(root / "real");
         fs::create_directory_symlink(root / "real", root / "dest");
       },
       0, {}, {root / "real" / "a.txt", root / "real" / "sub" / "b.txt", root / "sys" / "drivers" / "s.sys"}},
      {"a FIFO where a file goes", [&] { ASSERT_EQ(::mkfifo((root / "dest" / "a.txt").c_str(), 0644), 0); }, 1,
       {pkg + "Root\\App\\a.txt: " + (root / "dest" / "a.txt").string() +
        " is a FIFO (named pipe); it is not written over; not extracted\n"},
       {root / "dest" / "sub" / "b.txt"}},
      {"a folder where a file goes", [&] { fs::create_directories(root / "dest" / "a.txt"); }, 1,
       {pkg + "Root\\App\\a.txt: " + (root / "dest" / "a.txt").string() + " is a folder; it is not written over"},
       {root / "dest" / "sub" / "b.txt"}},
  };
  const std::map<std::string, std::string> packed = {{"a.txt", "file a"}, {"b.txt", "file b"}, {"s.sys", "file s"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    for (const char* folder : {"dest", "sys", "real"}) fs::remove_all(root / folder);
    fs::create_directories(root / "dest");
    fs::create_directories(root / "sys");
    c.plant();
    std::string said;
    EXPECT_EQ(Zorpack({"extract", package.string(), "--dest", (root / "dest").string(), "--folder",
                       "37=" + (root / "sys").string()},
                      &said),
              c.code);
    for (const std::string& line : c.said) EXPECT_TRUE(Contains(said, line)) << said;
    for (const fs::path& file : c.arrived) EXPECT_EQ(Read(file), packed.at(file.filename().string())) << file;
    // Whatever lies outside stays as it was, and nothing partial is left.
    EXPECT_EQ(Read(root / "outside" / "b.txt"), "not to be touched");
    EXPECT_EQ(Read(root / "outside" / "s.sys"), "not to be touched");
    EXPECT_FALSE(fs::exists(root / "outside" / "later"));
    EXPECT_EQ(std::distance(fs::directory_iterator(root / "outside"), fs::directory_iterator()), 2);
    for (const fs::directory_entry& e : fs::recursive_directory_iterator(root))
      EXPECT_NE(e.path().extension(), ".tmp") << e.path();
  }
}

TEST_F(ExtractOnDisk, TheMissingPackageIsNamedWithTheSystemsReason) {
  std::string said;
  EXPECT_EQ(Zorpack({"extract", (root / "none.exe").string(), "--dest", (root / "dest").string()}, &said), 1);
  EXPECT_EQ(said, "zorpack: " + (root / "none.exe").string() + " cannot be opened: no such file\n");
  EXPECT_EQ(Zorpack({"list", root.string()}, &said), 1);
  EXPECT_EQ(said, "zorpack: " + root.string() + " is a folder, not a package file\n");
  EXPECT_FALSE(fs::exists(root / "dest"));
}

TEST(ZorpackExtractFiles, ThePackageItReadsIsNeverWrittenOver) {
  zortest::ScratchDir dir;
  const fs::path root = dir.Fs();
  Write(root / "engine.exe", "MZ engine");
  fs::create_directories(root / "src");
  Write(root / "src" / "pkg.exe", "a file named like the package");
  Write(root / "src" / "other.txt", "another file");
  Write(root / "p.json", R"({"product": {"engine": "engine.exe"}, "fileGroups": [{"name": "G",
      "tree": {"kind": "folder", "name": "App", "destination": true, "fromFolder": "src"}}]})");
  std::string said;
  ASSERT_EQ(Zorpack({"build", (root / "p.json").string(), "-o", (root / "pkg.exe").string()}, &said), 0) << said;
  const std::string before = Read(root / "pkg.exe");
  fs::create_hard_link(root / "pkg.exe", root / "same.exe");
  // By its own name in the destination, and through another name of the
  // same file.
  for (const char* name : {"pkg.exe", "same.exe"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(Zorpack({"extract", (root / name).string(), "--dest", root.string()}, &said), 1);
    EXPECT_TRUE(Contains(said, "App\\pkg.exe: " + (root / "pkg.exe").string() +
                                   " is the package being extracted; it is not written over: extract elsewhere; not "
                                   "extracted\n"))
        << said;
    EXPECT_EQ(Read(root / "pkg.exe"), before);
    EXPECT_EQ(Read(root / "other.txt"), "another file");
    fs::remove(root / "other.txt");
  }
}

TEST(ZorpackExtractFiles, NamesThatAreNoValidUnicodeNeverMeetInOneFile) {
  zortest::ScratchDir dir;
  const fs::path root = dir.Fs();
  Write(root / "engine.exe", "MZ engine");
  Write(root / "one.txt", "the first");
  Write(root / "two.txt", "the second");
  // Two names Windows keeps apart (f and a lone low surrogate each); this
  // system writes both as one name.
  Write(root / "p.json", R"({"product": {"engine": "engine.exe"}, "fileGroups": [{"name": "G",
      "tree": {"kind": "folder", "name": "App", "destination": true, "children": [
        {"kind": "file", "source": "one.txt", "name": {"utf16": [102, 56320]}},
        {"kind": "file", "source": "two.txt", "name": {"utf16": [102, 56321]}}]}}]})");
  std::string said, printed;
  ASSERT_EQ(Zorpack({"build", (root / "p.json").string(), "-o", (root / "pkg.exe").string()}, &said), 0) << said;
  EXPECT_EQ(Zorpack({"extract", (root / "pkg.exe").string(), "--dest", (root / "d").string()}, &said, &printed), 1);
  EXPECT_TRUE(Contains(said, "App\\f\\uDC01: " + (root / "d").string() + "/f\\uDC01 is the file App\\f\\uDC00 went "
                             "to: this system cannot keep the two names apart; refused; not extracted\n"))
      << said;
  // Read by its bytes: the name is UTF-8 that the C locale cannot widen.
  std::ifstream in((root / "d").string() + "/f\xEF\xBF\xBD", std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "the first");
  EXPECT_TRUE(Contains(printed, "Extracted 1 file (9 bytes) from 1 group")) << printed;
}

TEST(ZorpackExtractFiles, LaterGroupsReplaceCountsOnlyWhatHappened) {
  zortest::ScratchDir dir;
  const fs::path root = dir.Fs();
  Write(root / "engine.exe", "MZ engine");
  Write(root / "first.txt", "first group");
  Write(root / "second.txt", "the second group's");
  Write(root / "p.json", R"({"product": {"engine": "engine.exe"}, "fileGroups": [
      {"name": "A", "tree": {"kind": "folder", "name": "App", "destination": true, "children": [
        {"kind": "file", "source": "first.txt", "name": "x.txt"}]}},
      {"name": "B", "tree": {"kind": "folder", "name": "App", "destination": true, "children": [
        {"kind": "file", "source": "second.txt", "name": "X.TXT"}]}}]})");
  std::string said, printed;
  ASSERT_EQ(Zorpack({"build", (root / "p.json").string(), "-o", (root / "pkg.exe").string()}, &said), 0) << said;
  const std::vector<std::string> extract = {"extract", (root / "pkg.exe").string(), "--dest", (root / "d").string(),
                                            "--later-groups-replace"};
  EXPECT_EQ(Zorpack(extract, &said, &printed), 0) << said;
  // Under the name the first group wrote, as Windows would find it.
  EXPECT_EQ(said, "zorpack: warning: group \"B\": App\\X.TXT: replaced " + (root / "d" / "x.txt").string() +
                      ", which group \"A\" wrote\n");
  EXPECT_EQ(Read(root / "d" / "x.txt"), "the second group's");
  EXPECT_FALSE(fs::exists(root / "d" / "X.TXT"));
  // One file in place, holding the second group's bytes.
  EXPECT_EQ(printed, "Extracted 1 file (18 bytes) from 2 groups into " + (root / "d").string() + "\n");

  // A replacement that fails is no replacement: the second group's stream
  // is damaged, so the first group's file stays and nothing says otherwise.
  fs::remove_all(root / "d");
  ASSERT_EQ(Zorpack({"build", (root / "p.json").string(), "-o", (root / "pkg.exe").string(), "--json"}, &said,
                    &printed),
            0);
  const size_t at = printed.find("\"offset\"", printed.find("second.txt"));
  ASSERT_NE(at, std::string::npos) << printed;
  const size_t offset = std::stoul(printed.substr(printed.find(':', at) + 1));
  std::string bytes = Read(root / "pkg.exe");
  bytes[offset + 4] = static_cast<char>(bytes[offset + 4] ^ 0x55);
  Write(root / "pkg.exe", bytes);
  EXPECT_EQ(Zorpack(extract, &said, &printed), 1);
  EXPECT_FALSE(Contains(said, "replaced")) << said;
  EXPECT_TRUE(Contains(said, "group \"B\": App\\X.TXT: ")) << said;
  EXPECT_TRUE(Contains(said, "; not extracted\n")) << said;
  EXPECT_EQ(Read(root / "d" / "x.txt"), "first group");
  EXPECT_TRUE(Contains(printed, "Extracted 1 file (11 bytes) from 2 groups")) << printed;
}
#endif
