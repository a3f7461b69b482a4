// Files of identical content stored once: which builds share streams, that
// every command reads a shared stream as the file of each entry that uses
// it, and that the packages that keep one stream per file stay the bytes
// they always were.
#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <functional>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "common/wstr.h"
#include "engine/extract.h"
#include "engine/file_table.h"
#include "model/bitmap_table.h"
#include "tests/unit/engine/package_fixture.h"
#include "tests/unit/tools/zorpack_fixture.h"
#include "tools/json_input.h"
#include "tools/project_json.h"

using namespace zortest;

namespace {

// twin.dll has two copies (one under another name in the English group) and
// a lookalike of its size that differs in its last byte; other.dll is alone;
// the picture has the bytes of note.txt.
const char kDescription[] = R"({
  "product": {"name": "Twins", "company": "Acme", "version": "1.0",
              "defaultInstallFolder": "[ProgramFile]\\Acme\\Twins"},
  "project": {"languages": [1033]},
  "bitmapTables": [{"name": "English Bitmap",
                    "bitmaps": [{"id": 8001, "picture": {"kind": "file", "source": "banner.bmp"}}]}],
  "fileGroups": [
    {"name": "Common", "tree": {"kind": "folder", "name": "App", "destination": true, "children": [
      {"kind": "file", "source": "twin.dll"},
      {"kind": "folder", "name": "x86", "children": [{"kind": "file", "source": "copy\\twin.dll"}]},
      {"kind": "file", "source": "other.dll"},
      {"kind": "file", "source": "lookalike.dll"},
      {"kind": "file", "source": "note.txt"}]}},
    {"name": "English", "tree": {"kind": "folder", "name": "App", "destination": true, "children": [
      {"kind": "file", "source": "en\\twin.dll", "name": "twin-en.dll"}]}}]})";

const char kPackage[] = "C:\\work\\out.exe";
const char kGeneric[] = "C:\\work\\generic.exe";
const char kLuma[] = "C:\\work\\luma.exe";
const char kOther[] = "C:\\work\\other.exe";

// How the files and the picture are named in reports and listings.
const std::string kTwin = "App\\twin.dll";
const std::string kCopy = "App\\x86\\twin.dll";
const std::string kEnglishTwin = "App\\twin-en.dll";

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

std::string Twin() {
  std::string bytes;
  for (int i = 0; i < 20000; ++i) bytes += static_cast<char>('a' + (i * 7 + i / 13) % 26);
  return bytes;
}

// Bytes no compressor can shorten: deflate stores them as they are.
std::string Noise(size_t size, uint32_t seed) {
  std::mt19937 rng(seed);
  std::string bytes(size, '\0');
  for (char& c : bytes) c = static_cast<char>(rng() & 0xFF);
  return bytes;
}

class ZorpackDedupe : public ZorpackFixture {
 protected:
  void SetUp() override {
    host.AddDirectory(host.tempFolder);
    for (const wchar_t* folder : {L"C:\\work", L"C:\\work\\copy", L"C:\\work\\en"}) host.AddDirectory(folder);
    host.AddFile(L"C:\\work\\p.json", kDescription);
    host.AddFile(L"C:\\work\\twin.dll", Twin());
    host.AddFile(L"C:\\work\\copy\\twin.dll", Twin());
    host.AddFile(L"C:\\work\\en\\twin.dll", Twin());
    host.AddFile(L"C:\\work\\lookalike.dll", Twin().substr(0, Twin().size() - 1) + "!");
    host.AddFile(L"C:\\work\\other.dll", std::string(5000, 'o'));
    host.AddFile(L"C:\\work\\note.txt", "BM picture or note");
    host.AddFile(L"C:\\work\\banner.bmp", "BM picture or note");
    host.AddFile(L"C:\\work\\generic.exe", EngineNamed(u"ZorSetup"));
    host.AddFile(L"C:\\work\\luma.exe", EngineNamed(u"LumaglimpseSetup"));
    host.AddFile(L"C:\\work\\other.exe", EngineNamed(u"SomethingElse"));
  }

  // Builds with the engine and options; the exit code.
  int Build(const char* engine, std::vector<std::string> more = {}) {
    std::vector<std::string> args = {"build", "C:\\work\\p.json", "-o", kPackage, "--reproducible", "--engine",
                                     engine};
    args.insert(args.end(), more.begin(), more.end());
    return Run(args);
  }
  zor::Json BuildReport(const char* engine, std::vector<std::string> more = {}) {
    more.push_back("--json");
    EXPECT_EQ(Build(engine, more), 0) << err.str();
    return zor::ParseDescription(out.str());
  }

  std::string Package() { return host.FileBytes(L"C:\\work\\out.exe").value_or(""); }

  // The build report's entry of a group's file by its path, or of the picture.
  static const zor::Json& Entry(const zor::Json& report, const std::string& path) {
    if (path == "picture") return report["pictures"][0];
    for (const zor::Json& f : report["files"])
      if (f["path"] == path) return f;
    ADD_FAILURE() << "no " << path << " in " << report.dump();
    return report;
  }
  static std::pair<int, int> Stream(const zor::Json& report, const std::string& path) {
    const zor::Json& e = Entry(report, path);
    return {e["offset"].get<int>(), e["packedSize"].get<int>()};
  }

  // The built package with a new index: the built project after `edit`.
  void Repack(const std::function<void(CInstallProject&)>& edit) {
    const std::string package = Package();
    zor::CMyExtract reader;
    ASSERT_EQ(reader.Open(L"C:\\work\\out.exe"), zor::kResultOk);
    const int32_t indexOffset = reader.GetEntry(0).m_nOffset;
    CInstallProject& project = *reader.GetProject();
    edit(project);
    const std::string index = Serialized(project);
    zor::CFileTableEntry entry;
    entry.m_strName = L"Zor7.tmp";
    entry.m_nOffset = indexOffset;
    const std::string stream = Zlib(index);
    entry.m_nPackedSize = static_cast<int32_t>(stream.size());
    entry.m_nExpandedSize = static_cast<int32_t>(index.size());
    std::string table;
    ASSERT_TRUE(zor::EncodeFileTable(&entry, 1, &table));
    host.AddFile(L"C:\\work\\out.exe", package.substr(0, static_cast<size_t>(indexOffset)) + stream + table);
  }
};

}  // namespace

TEST_F(ZorpackDedupe, TheGenericEngineSharesStreamsByDefaultAndEveryEngineOnRequest) {
  const struct {
    const char* what;
    const char* engine;
    std::vector<std::string> options;
    bool shares;
  } cases[] = {
      {"generic engine", kGeneric, {}, true},
      {"generic engine, --no-dedupe", kGeneric, {"--no-dedupe"}, false},
      {"Lumaglimpse setup", kLuma, {}, false},
      {"Lumaglimpse setup, --dedupe", kLuma, {"--dedupe"}, true},
      {"an engine zorpack does not know", kOther, {}, false},
      {"an engine zorpack does not know, --dedupe", kOther, {"--dedupe"}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const zor::Json report = BuildReport(c.engine, c.options);
    const auto twin = Stream(report, kTwin);
    const auto note = Stream(report, "App\\note.txt");
    // The lookalike and other.dll have streams of their own either way.
    std::set<int> offsets;
    for (const std::string& path : {kTwin, std::string("App\\lookalike.dll"), std::string("App\\other.dll"),
                                    std::string("App\\note.txt")})
      EXPECT_TRUE(offsets.insert(Stream(report, path).first).second) << path;
    if (c.shares) {
      EXPECT_EQ(Stream(report, kCopy), twin);
      EXPECT_EQ(Stream(report, kEnglishTwin), twin);
      EXPECT_EQ(Stream(report, "picture"), note);
      EXPECT_EQ(report["sharedStreams"], 2);
      EXPECT_EQ(report["filesSharingStreams"], 5);
      EXPECT_EQ(report["bytesSaved"], 2 * twin.second + note.second);
    } else {
      for (const std::string& path : {kCopy, kEnglishTwin, std::string("picture")})
        EXPECT_TRUE(offsets.insert(Stream(report, path).first).second) << path;
      EXPECT_EQ(report["sharedStreams"], 0);
      EXPECT_EQ(report["filesSharingStreams"], 0);
      EXPECT_EQ(report["bytesSaved"], 0);
    }
    // The text report says what was saved, and only then.
    ASSERT_EQ(Build(c.engine, c.options), 0) << err.str();
    const std::string saved = "5 files share 2 streams; " + report["bytesSaved"].dump() + " bytes saved\n";
    EXPECT_EQ(out.str(), "Built C:\\work\\out.exe with 6 packed files and 1 picture\n" +
                             (c.shares ? saved : std::string()));
  }
}

TEST_F(ZorpackDedupe, VerboseBuildNamesTheStreamACopyTakes) {
  ASSERT_EQ(Build(kGeneric, {"-v"}), 0) << err.str();
  EXPECT_TRUE(Contains(out.str(), "packed group \"Common\": " + kCopy + " (20000 bytes) as the stream of group "
                                  "\"Common\": " + kTwin + ", whose content it has\n"))
      << out.str();
  EXPECT_TRUE(Contains(out.str(), "packed bitmap table \"English Bitmap\": picture 8001 (18 bytes) as the stream of "
                                  "group \"Common\": App\\note.txt, whose content it has\n"))
      << out.str();
}

// Builds that keep a stream for every file have the bytes they had before
// files could share streams. The digests belong to this zlib: another
// version may compress the same files into other, equally good, bytes.
TEST_F(ZorpackDedupe, PackagesWithAStreamForEveryFileKeepTheirBytes) {
  if (std::string(zlibVersion()) != "1.2.13") GTEST_SKIP() << "the digests were taken with zlib 1.2.13";
  EXPECT_EQ(BuildReport(kLuma)["sha256"], "481cc98d7c036423d3239e0cf79a5355d315348c21db126e682b7cd6ef659c2e");
  EXPECT_EQ(BuildReport(kGeneric, {"--no-dedupe"})["sha256"],
            "05f24689dc73362e85e46196b61a839c7836af914f2393366d36a0006eda6d85");
}

TEST_F(ZorpackDedupe, ASharedBuildIsTheSameBytesWhateverTheThreads) {
  ASSERT_EQ(Build(kGeneric, {"--threads", "1"}), 0) << err.str();
  const std::string first = Package();
  for (const char* threads : {"1", "3", "8"}) {
    SCOPED_TRACE(threads);
    ASSERT_EQ(Build(kGeneric, {"--threads", threads}), 0) << err.str();
    EXPECT_TRUE(Package() == first);
  }
  ASSERT_EQ(Build(kGeneric, {"--no-dedupe"}), 0) << err.str();
  EXPECT_GT(Package().size(), first.size()) << "a stream for every file takes more room";
}

TEST_F(ZorpackDedupe, VerifyChecksASharedStreamOnceAndSaysWhoSharesIt) {
  ASSERT_EQ(Build(kGeneric), 0) << err.str();
  ASSERT_EQ(Run({"verify", "-v", kPackage}), 0) << out.str() << err.str();
  for (const std::string& file :
       {"group \"Common\": " + kTwin, "group \"Common\": " + kCopy, "group \"English\": " + kEnglishTwin})
    EXPECT_TRUE(Contains(out.str(), file + ": good, 20000 bytes from ")) << file;
  EXPECT_TRUE(Contains(out.str(), " packed, its stream shared by 3 entries\n")) << out.str();
  EXPECT_TRUE(Contains(out.str(), "bitmap table \"English Bitmap\": picture 8001: good, 18 bytes from ")) << out.str();
  EXPECT_TRUE(Contains(out.str(), "; 5 entries share 2 streams; 0 damaged\n")) << out.str();

  ASSERT_EQ(Run({"verify", "--json", kPackage}), 0) << err.str();
  const zor::Json report = zor::ParseDescription(out.str());
  EXPECT_EQ(report["sharedStreams"], 2);
  EXPECT_EQ(report["filesSharingStreams"], 5);
  std::map<std::string, int> sharedBy;
  for (const zor::Json& f : report["files"])
    sharedBy[f.contains("path") ? f["path"].get<std::string>() : "picture"] = f.value("sharedBy", 1);
  EXPECT_EQ(sharedBy, (std::map<std::string, int>{{kTwin, 3},
                                                  {kCopy, 3},
                                                  {kEnglishTwin, 3},
                                                  {"App\\other.dll", 1},
                                                  {"App\\lookalike.dll", 1},
                                                  {"App\\note.txt", 2},
                                                  {"picture", 2}}));
}

TEST_F(ZorpackDedupe, ADamagedSharedStreamIsNamedForEveryEntryThatUsesIt) {
  const zor::Json built = BuildReport(kGeneric);
  const auto twin = Stream(built, kTwin);
  std::string bytes = Package();
  bytes[static_cast<size_t>(twin.first + twin.second / 2)] ^= 0x55;
  host.AddFile(L"C:\\work\\out.exe", bytes);

  EXPECT_EQ(Run({"verify", kPackage}), 1);
  for (const std::string& file :
       {"group \"Common\": " + kTwin, "group \"Common\": " + kCopy, "group \"English\": " + kEnglishTwin}) {
    const size_t at = out.str().find(file + ": its stream is damaged (");
    ASSERT_NE(at, std::string::npos) << file << "\n" << out.str();
    const std::string line = out.str().substr(at, out.str().find('\n', at) - at);
    const std::string shared = ") (a stream 3 entries share)";
    EXPECT_EQ(line.substr(line.size() - std::min(line.size(), shared.size())), shared) << line;
  }
  EXPECT_TRUE(Contains(out.str(), "; 3 damaged\n")) << out.str();
  EXPECT_EQ(err.str(), "zorpack: C:\\work\\out.exe: 3 damaged files\n");

  // Extraction leaves every one of them out, and places the others.
  EXPECT_EQ(Run({"extract", kPackage, "--dest", "C:\\Dest"}), 1);
  for (const wchar_t* name : {L"twin.dll", L"x86\\twin.dll", L"twin-en.dll"})
    EXPECT_FALSE(host.HasFile(std::wstring(L"C:\\Dest\\") + name)) << zor::ToUtf8(name);
  EXPECT_EQ(host.FileBytes(L"C:\\Dest\\lookalike.dll"), Twin().substr(0, Twin().size() - 1) + "!");
}

TEST_F(ZorpackDedupe, ListShowsTheEntriesThatShareAStream) {
  const zor::Json built = BuildReport(kGeneric);
  const auto twin = Stream(built, kTwin);
  ASSERT_EQ(Run({"list", kPackage}), 0) << err.str();
  const std::string place = "  [offset " + std::to_string(twin.first) + ", packed " + std::to_string(twin.second) +
                            ", shared by 3 entries]\n";
  EXPECT_TRUE(Contains(out.str(), "    twin.dll" + place)) << out.str();
  EXPECT_TRUE(Contains(out.str(), "      twin.dll" + place)) << out.str();
  EXPECT_TRUE(Contains(out.str(), "    twin-en.dll" + place)) << out.str();
  EXPECT_TRUE(Contains(out.str(), "picture 8001  banner.bmp  [offset " + Entry(built, "picture")["offset"].dump() +
                                      ", packed " + Entry(built, "picture")["packedSize"].dump() +
                                      ", shared by 2 entries]\n"))
      << out.str();
  EXPECT_TRUE(Contains(out.str(), "lookalike.dll  [offset " + Entry(built, "App\\lookalike.dll")["offset"].dump() +
                                      ", packed " + Entry(built, "App\\lookalike.dll")["packedSize"].dump() + "]\n"))
      << out.str();

  ASSERT_EQ(Run({"list", "--json", kPackage}), 0) << err.str();
  const zor::Json listed = zor::ParseDescription(out.str());
  const zor::Json& common = listed["fileGroups"][0]["tree"]["children"];
  EXPECT_EQ(common[0]["sharedBy"], 3);                 // twin.dll
  EXPECT_EQ(common[1]["children"][0]["sharedBy"], 3);  // x86\twin.dll
  EXPECT_FALSE(common[2].contains("sharedBy"));        // other.dll
  EXPECT_FALSE(common[3].contains("sharedBy"));        // lookalike.dll
  EXPECT_EQ(common[4]["sharedBy"], 2);                 // note.txt
  EXPECT_EQ(listed["fileGroups"][1]["tree"]["children"][0]["sharedBy"], 3);
  EXPECT_EQ(listed["bitmapTables"][0]["bitmaps"][0]["picture"]["sharedBy"], 2);
  // A listing reads back as a description: what the builder wrote is passed over.
  CInstallProject project;
  EXPECT_NO_THROW(zor::ProjectFromJson(listed, L"C:\\work", &project));
}

TEST_F(ZorpackDedupe, ExtractGivesEveryEntryOfASharedStreamItsBytes) {
  for (const char* engine : {kGeneric, kLuma}) {
    SCOPED_TRACE(engine);
    ASSERT_EQ(Build(engine, {"--dedupe"}), 0) << err.str();
    const std::wstring dest = std::wstring(L"C:\\Dest") + (engine == kLuma ? L"Luma" : L"Generic");
    ASSERT_EQ(Run({"extract", kPackage, "--dest", zor::ToUtf8(dest)}), 0) << err.str();
    for (const wchar_t* name : {L"\\twin.dll", L"\\x86\\twin.dll", L"\\twin-en.dll"})
      EXPECT_EQ(host.FileBytes(dest + name), Twin()) << zor::ToUtf8(name);
    EXPECT_EQ(host.FileBytes(dest + L"\\lookalike.dll"), Twin().substr(0, Twin().size() - 1) + "!");
    EXPECT_EQ(host.FileBytes(dest + L"\\note.txt"), "BM picture or note");
  }
}

TEST_F(ZorpackDedupe, ThePlanInstallsEveryEntryOfASharedStream) {
  ASSERT_EQ(Build(kGeneric), 0) << err.str();
  ASSERT_EQ(Run({"plan", kPackage, "--json"}), 0) << err.str() << out.str();
  const zor::Json plan = zor::ParseDescription(out.str());
  std::vector<std::string> targets;
  for (const zor::Json& f : plan["files"]) targets.push_back(f["target"].get<std::string>());
  // The fixture's engine is a 64-bit program: the plan is the 64-bit engine's.
  const std::string folder = "C:\\Program Files\\Acme\\Twins\\";
  for (const char* name : {"twin.dll", "x86\\twin.dll", "twin-en.dll"})
    EXPECT_NE(std::find(targets.begin(), targets.end(), folder + name), targets.end()) << name << "\n" << out.str();
  EXPECT_EQ(targets.size(), 6u);
}

// A stream that starts inside another is no stream the builder makes,
// whether or not the bytes there expand: a tampered or damaged index.
TEST_F(ZorpackDedupe, AStreamStartingInsideAnotherIsStillRefused) {
  // A carrier whose stored bytes hold a whole zlib stream of their own.
  const std::string inner = Zlib("the bytes of another file, hidden in the carrier");
  host.AddFile(L"C:\\work\\carrier.bin", Noise(3000, 1) + inner + Noise(3000, 2));
  host.AddFile(L"C:\\work\\p.json", R"({
    "product": {"name": "Twins", "version": "1.0", "defaultInstallFolder": "[ProgramFile]\\Twins"},
    "bitmapTables": [{"name": "Art", "bitmaps": [{"id": 8001, "picture": {"kind": "file", "source": "banner.bmp"}}]}],
    "fileGroups": [{"name": "Common", "tree": {"kind": "folder", "name": "App", "destination": true, "children": [
      {"kind": "file", "source": "carrier.bin"}, {"kind": "file", "source": "other.dll"}]}}]})");
  ASSERT_EQ(Build(kGeneric), 0) << err.str();
  const size_t hidden = Package().find(inner);
  ASSERT_NE(hidden, std::string::npos) << "the carrier is stored as it is";
  const std::string carrier = "its stream overlaps that of group \"Common\": App\\carrier.bin\n";
  const struct {
    const char* what;
    std::function<CZipFileIndexObject&(CInstallProject&)> entry;
    std::string label;
  } cases[] = {
      {"a file",
       [](CInstallProject& p) -> CZipFileIndexObject& {
         return *ItemOf(FindNode(p.FindFileGroup(L"Common")->GetTree().GetRoot(), L"other.dll"));
       },
       "group \"Common\": App\\other.dll: "},
      {"a picture",
       [](CInstallProject& p) -> CZipFileIndexObject& {
         return p.GetBitmapTables().GetHead()->GetEntries().GetHead()->GetPicture();
       },
       "bitmap table \"Art\": picture 8001: "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_EQ(Build(kGeneric), 0) << err.str();
    Repack([&](CInstallProject& p) {
      c.entry(p).SetOffset(static_cast<int32_t>(hidden));
      c.entry(p).SetPackedSize(static_cast<int32_t>(inner.size()));
    });
    EXPECT_EQ(Run({"verify", kPackage}), 1);
    EXPECT_TRUE(Contains(out.str(), c.label + carrier)) << out.str();
    EXPECT_TRUE(Contains(out.str(), "; 1 damaged\n")) << out.str();
    EXPECT_FALSE(Contains(out.str(), "share")) << out.str();
  }
}
