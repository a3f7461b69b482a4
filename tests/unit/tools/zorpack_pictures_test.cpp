// The pictures of a project's bitmap tables in zorpack: the builder packs
// them after the groups' files, so build's report counts them and verify
// expands every one, as a setup's pages will when they show it.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <sstream>

#include "common/wstr.h"
#include "engine/extract.h"
#include "engine/file_table.h"
#include "model/bitmap_table.h"
#include "tests/unit/engine/package_fixture.h"
#include "tests/unit/tools/zorpack_fixture.h"
#include "tests/unit/zorsetup/wizard/bitmap_bytes.h"
#include "tools/json_input.h"

namespace {

using zortest::SampleBytes;

const char kDescription[] = R"({
  "product": {"name": "Acme", "version": "1.0", "engine": "engine.exe"},
  "fileGroups": [{"name": "Common", "tree": {"kind": "folder", "name": "App", "destination": true,
                  "children": [{"kind": "file", "source": "app.exe"}]}}],
  "bitmapTables": [
    {"name": "English Bitmap", "bitmaps": [
      {"id": 8001, "picture": {"kind": "file", "source": "art/banner.bmp"}},
      {"id": 8002, "picture": {"kind": "file", "source": "art/side.bmp"}}]},
    {"name": "German Bitmap", "bitmaps": [
      {"id": 8001, "picture": {"kind": "file", "source": "art/banner-de.bmp"}}]}]})";

const char kPackage[] = "C:\\work\\out.exe";
const std::wstring kPackagePath = L"C:\\work\\out.exe";
const size_t kEngineSize = 3000;

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

class ZorpackPictures : public zortest::ZorpackFixture {
 protected:
  void SetUp() override {
    host.AddDirectory(host.tempFolder);
    host.AddDirectory(L"C:\\work");
    host.AddDirectory(L"C:\\work\\art");
    host.AddFile(L"C:\\work\\engine.exe", "MZ" + std::string(kEngineSize - 2, 'E'));
    host.AddFile(L"C:\\work\\app.exe", std::string(5000, 'a'));
    // Pictures that hardly compress, so their streams are long enough to
    // damage in the middle.
    host.AddFile(L"C:\\work\\art\\banner.bmp", SampleBytes(9000, 11));
    host.AddFile(L"C:\\work\\art\\side.bmp", SampleBytes(4000, 12));
    host.AddFile(L"C:\\work\\art\\banner-de.bmp", SampleBytes(7000, 13));
    host.AddFile(L"C:\\work\\p.json", kDescription);
  }

  // Builds the description; the build's --json report.
  zor::Json Build() {
    EXPECT_EQ(Run({"build", "C:\\work\\p.json", "-o", kPackage, "--json"}), 0) << err.str();
    package = host.FileBytes(kPackagePath).value_or("");
    return zor::ParseDescription(out.str());
  }

  // The picture of table `table` (from 0), entry `entry`, as the package's
  // index records it.
  CZipFileIndexObject Picture(size_t table, size_t entry) {
    zor::CMyExtract reader;
    EXPECT_EQ(reader.Open(kPackagePath), zor::kResultOk);
    const CBitmapTable* t = reader.GetProject()->GetBitmapTables().GetAt(table);
    return t->GetEntries().GetAt(entry)->GetPicture();
  }

  // The built package with its packed streams (less `cut` bytes at their
  // end) and a new index made from its project after `edit`.
  void Repack(const std::function<void(CInstallProject&)>& edit, size_t cut = 0) {
    host.AddFile(kPackagePath, package);
    zor::CMyExtract reader;
    ASSERT_EQ(reader.Open(kPackagePath), zor::kResultOk);
    const int32_t indexOffset = reader.GetEntry(0).m_nOffset;
    CInstallProject& project = *reader.GetProject();
    edit(project);
    const std::string index = zortest::Serialized(project);
    const std::string body = package.substr(0, static_cast<size_t>(indexOffset) - cut);
    const std::string stream = zortest::Zlib(index);
    zor::CFileTableEntry entry;
    entry.m_strName = L"Zor7.tmp";
    entry.m_nOffset = static_cast<int32_t>(body.size());
    entry.m_nPackedSize = static_cast<int32_t>(stream.size());
    entry.m_nExpandedSize = static_cast<int32_t>(index.size());
    std::string table;
    ASSERT_TRUE(zor::EncodeFileTable(&entry, 1, &table));
    host.AddFile(kPackagePath, body + stream + table);
  }

  // The packed project index of a package and its entry's name.
  std::string IndexStream(const std::wstring& path) {
    zor::CMyExtract reader;
    if (reader.Open(path) != zor::kResultOk) return std::string();
    const zor::CFileTableEntry& index = reader.GetEntry(0);
    const std::string bytes = host.FileBytes(path).value_or("");
    return zor::ToUtf8(index.m_strName) + ":" +
           bytes.substr(static_cast<size_t>(index.m_nOffset), static_cast<size_t>(index.m_nPackedSize));
  }

  static CZipFileIndexObject& PictureIn(CInstallProject& project, size_t table, size_t entry) {
    return project.GetBitmapTables().GetAt(table)->GetEntries().GetAt(entry)->GetPicture();
  }

  std::string package;
};

}  // namespace

TEST_F(ZorpackPictures, BuildReportCountsThePicturesApartFromTheFiles) {
  zor::Json report = Build();
  // The files are the groups' files, as they always were.
  ASSERT_EQ(report["files"].size(), 1u);
  EXPECT_EQ(report["files"][0]["path"], "App\\app.exe");
  EXPECT_EQ(report["filesSize"], 5000);
  EXPECT_EQ(report["filesPackedSize"], report["files"][0]["packedSize"]);

  const struct {
    const char* table;
    int id;
    const char* source;
    int size;
  } expected[] = {{"English Bitmap", 8001, "C:\\work\\art/banner.bmp", 9000},
                  {"English Bitmap", 8002, "C:\\work\\art/side.bmp", 4000},
                  {"German Bitmap", 8001, "C:\\work\\art/banner-de.bmp", 7000}};
  ASSERT_EQ(report["pictures"].size(), 3u) << report.dump(2);
  int64_t packed = 0;
  int64_t next = report["files"][0]["offset"].get<int64_t>() + report["files"][0]["packedSize"].get<int64_t>();
  for (size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    const zor::Json& p = report["pictures"][i];
    EXPECT_EQ(p["bitmapTable"], expected[i].table);
    EXPECT_EQ(p["picture"], expected[i].id);
    EXPECT_EQ(p["source"], expected[i].source);
    EXPECT_EQ(p["size"], expected[i].size);
    // Back to back behind the files, in the order of the tables.
    EXPECT_EQ(p["offset"], next);
    next += p["packedSize"].get<int64_t>();
    packed += p["packedSize"].get<int64_t>();
  }
  EXPECT_EQ(report["picturesSize"], 9000 + 4000 + 7000);
  EXPECT_EQ(report["picturesPackedSize"], packed);
  // Engine, files and pictures are every byte in front of the index.
  EXPECT_EQ(report["index"]["offset"],
            static_cast<int64_t>(kEngineSize) + report["filesPackedSize"].get<int64_t>() + packed);

  ASSERT_EQ(Run({"build", "C:\\work\\p.json", "-o", kPackage}), 0) << err.str();
  EXPECT_EQ(out.str(), "Built C:\\work\\out.exe with 1 packed file and 3 pictures\n");
  ASSERT_EQ(Run({"build", "C:\\work\\p.json", "-o", kPackage, "-v"}), 0) << err.str();
  EXPECT_TRUE(Contains(out.str(), "packed group \"Common\": App\\app.exe (5000 bytes, ")) << out.str();
  EXPECT_TRUE(Contains(out.str(), "packed bitmap table \"English Bitmap\": picture 8002 (4000 bytes, " +
                                      std::to_string(report["pictures"][1]["packedSize"].get<int>()) + " packed)\n"))
      << out.str();
}

TEST_F(ZorpackPictures, VerifyExpandsEveryPictureOfAGoodPackage) {
  zor::Json built = Build();
  ASSERT_EQ(Run({"verify", kPackage}), 0) << err.str();
  EXPECT_EQ(out.str(), "Checked 1 file in 1 group: 5000 bytes from " + built["filesPackedSize"].dump() +
                           " packed bytes; 3 pictures in 2 bitmap tables: 20000 bytes from " +
                           built["picturesPackedSize"].dump() + " packed bytes; 0 damaged\n");
  EXPECT_EQ(err.str(), "");

  ASSERT_EQ(Run({"verify", "--json", kPackage}), 0) << err.str();
  zor::Json report = zor::ParseDescription(out.str());
  // The old members keep counting the groups' files alone.
  EXPECT_EQ(report["checked"], 1);
  EXPECT_EQ(report["size"], 5000);
  EXPECT_EQ(report["pictures"], 3);
  EXPECT_EQ(report["bitmapTables"], 2);
  EXPECT_EQ(report["picturesSize"], 20000);
  EXPECT_EQ(report["picturesPackedSize"], built["picturesPackedSize"]);
  EXPECT_EQ(report["damaged"], 0);
  ASSERT_EQ(report["files"].size(), 4u);
  const zor::Json& side = report["files"][2];
  EXPECT_EQ(side["bitmapTable"], "English Bitmap");
  EXPECT_EQ(side["picture"], 8002);
  EXPECT_EQ(side["tableNumber"], 1);
  EXPECT_EQ(side["entryNumber"], 2);
  EXPECT_EQ(side["ok"], true);
  EXPECT_EQ(side["size"], 4000);
  EXPECT_EQ(side["packedSize"], built["pictures"][1]["packedSize"]);
}

TEST_F(ZorpackPictures, VerifyNamesADamagedPictureAndFailsThePackage) {
  Build();
  const CZipFileIndexObject side = Picture(0, 1);
  const CZipFileIndexObject last = Picture(1, 0);
  int32_t indexOffset = last.GetOffset() + last.GetPackedSize();
  const std::string sideLabel = "bitmap table \"English Bitmap\": picture 8002: ";
  const std::string lastLabel = "bitmap table \"German Bitmap\": picture 8001: ";
  const struct {
    const char* what;
    std::function<void()> damage;
    std::string expected;  // the one line about the damaged picture
  } cases[] = {
      {"a byte flipped in its stream",
       [&] {
         std::string bytes = package;
         bytes[static_cast<size_t>(side.GetOffset() + side.GetPackedSize() / 2)] ^= 0x55;
         host.AddFile(kPackagePath, bytes);
       },
       sideLabel + "its stream is damaged ("},
      {"the index records a shorter stream",
       [&] { Repack([&](CInstallProject& p) { PictureIn(p, 0, 1).SetPackedSize(side.GetPackedSize() - 1); }); },
       sideLabel + "its stream is " + std::to_string(side.GetPackedSize()) + " bytes long, but the index records " +
           std::to_string(side.GetPackedSize() - 1) + "\n"},
      // The last picture is the last stream before the index: cutting the
      // packed streams short cuts it, and it must not be read on into the
      // index.
      {"its stream cut short", [&] { Repack([](CInstallProject&) {}, 10); },
       lastLabel + "its stream does not end before offset " + std::to_string(indexOffset - 10)},
      {"a stream inside the index",
       [&] { Repack([&](CInstallProject& p) { PictureIn(p, 0, 1).SetOffset(indexOffset + 2); }); },
       sideLabel + "its stream would start at offset " + std::to_string(indexOffset + 2) +
           ", outside the packed files"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    c.damage();
    EXPECT_EQ(Run({"verify", kPackage}), 1);
    EXPECT_TRUE(Contains(out.str(), c.expected)) << out.str();
    EXPECT_TRUE(Contains(out.str(), "; 3 pictures in 2 bitmap tables: ")) << out.str();
    EXPECT_TRUE(Contains(out.str(), "; 1 damaged\n")) << out.str();
    EXPECT_EQ(err.str(), "zorpack: C:\\work\\out.exe: 1 damaged file\n");

    EXPECT_EQ(Run({"verify", "--json", kPackage}), 1);
    zor::Json report = zor::ParseDescription(out.str());
    EXPECT_EQ(report["damaged"], 1);
    size_t bad = 0;
    for (const zor::Json& f : report["files"])
      if (f["ok"] == false) {
        ++bad;
        EXPECT_TRUE(f.contains("bitmapTable")) << f.dump();
        EXPECT_TRUE(Contains(c.expected, f["problem"].get<std::string>().substr(0, 20))) << f.dump();
      }
    EXPECT_EQ(bad, 1u);
  }
}

// A picture whose entry records a file's very stream is what the builder
// makes of a picture with the file's bytes: checked as a picture, shared.
TEST_F(ZorpackPictures, APictureOnAFilesWholeStreamIsNoDamage) {
  Build();
  Repack([&](CInstallProject& p) {
    CZipFileIndexObject* app =
        static_cast<CZipFileIndexObject*>(p.FindFileGroup(L"Common")->GetTree().GetRoot()->GetChild(0)->GetData());
    PictureIn(p, 0, 1).SetOffset(app->GetOffset());
    PictureIn(p, 0, 1).SetPackedSize(app->GetPackedSize());
  });
  EXPECT_EQ(Run({"verify", "-v", kPackage}), 0) << out.str() << err.str();
  EXPECT_TRUE(Contains(out.str(), "bitmap table \"English Bitmap\": picture 8002: good, 5000 bytes from ")) << out.str();
  EXPECT_TRUE(Contains(out.str(), "; 2 entries share 1 stream; 0 damaged\n")) << out.str();
}

TEST_F(ZorpackPictures, RepeatedPicturesAreToldApartByTheirPlace) {
  host.AddFile(L"C:\\work\\p.json", R"({
    "product": {"name": "Acme", "version": "1.0", "engine": "engine.exe"},
    "bitmapTables": [{"name": "Art", "bitmaps": [
      {"id": 1, "picture": {"kind": "file", "source": "art/side.bmp"}},
      {"id": 1, "picture": {"kind": "file", "source": "art/banner.bmp"}},
      {"id": 2}]}]})");
  Build();
  const CZipFileIndexObject second = Picture(0, 1);
  std::string bytes = package;
  bytes[static_cast<size_t>(second.GetOffset() + second.GetPackedSize() / 2)] ^= 0x55;
  host.AddFile(kPackagePath, bytes);
  EXPECT_EQ(Run({"verify", kPackage}), 1);
  // The entry without a picture had nothing to pack and is no picture.
  EXPECT_TRUE(Contains(out.str(), "bitmap table \"Art\": picture 1 (entry 2 of table 1): its stream is damaged ("))
      << out.str();
  EXPECT_TRUE(Contains(out.str(),
                       "Checked 0 files in 0 groups: 0 bytes from 0 packed bytes; 2 pictures in 1 bitmap "
                       "table: "))
      << out.str();
}

TEST_F(ZorpackPictures, BuildKeepsAPictureWhoseSourceIsAbsentAndRefusesOneItCannotPack) {
  host.AddDirectory(L"C:\\work\\art\\old");
  const std::string label = "bitmap table \"Art\": picture 7: its source C:\\work\\art/";
  const struct {
    const char* source;
    bool required;  // the description marks the picture "required"
    bool strict;
    int exit;
    std::string expected;
  } cases[] = {
      {"art/gone.bmp", false, false, 0,
       "zorpack: warning: C:\\work\\p.json: " + label +
           "gone.bmp does not exist; it is kept without a stream and the setup shows its built-in picture "
           "(--strict makes this an error)\n"},
      {"art/gone.bmp", false, true, 1,
       "zorpack: C:\\work\\p.json: " + label + "gone.bmp does not exist or is no regular file\n"},
      {"art/gone.bmp", true, false, 1,
       "zorpack: C:\\work\\p.json: " + label +
           "gone.bmp does not exist or is no regular file (the description marks it \"required\")\n"},
      {"art/old", false, false, 1, "zorpack: C:\\work\\p.json: " + label + "old is a folder, not a file\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.source) + (c.required ? " required" : "") + (c.strict ? " --strict" : ""));
    host.DeleteFile(kPackagePath);
    host.AddFile(L"C:\\work\\p.json", std::string(R"({"product": {"name": "Acme", "engine": "engine.exe"},
      "bitmapTables": [{"name": "Art", "bitmaps": [{"id": 7, "picture": {"kind": "file", "source": ")") +
                                          c.source + "\"" + (c.required ? ", \"required\": true" : "") + "}}]}]}");
    std::vector<std::string> args = {"build", "C:\\work\\p.json", "-o", kPackage};
    if (c.strict) args.push_back("--strict");
    EXPECT_EQ(Run(args), c.exit);
    EXPECT_EQ(err.str(), c.expected);
    ASSERT_EQ(host.HasFile(kPackagePath), c.exit == 0);
    if (c.exit != 0) continue;
    // The entry stays as described, without a stream.
    const CZipFileIndexObject kept = Picture(0, 0);
    EXPECT_EQ(kept.GetSourcePath(), L"C:\\work\\art/gone.bmp");
    EXPECT_EQ(kept.GetOffset(), -1);
    EXPECT_EQ(kept.GetPackedSize(), 0);
  }
}

// A picture entry in each state a package may hold it: packed, packed
// with its stream damaged, and not packed (a package made elsewhere names
// the picture files of its own machine, and so does its listing). Every
// command says what it is, and the listing builds the same index again.
TEST_F(ZorpackPictures, APictureThatIsPackedDamagedOrNotPackedThroughEveryCommand) {
  // A side picture the wizard draws, with pixels that hardly compress.
  std::vector<uint8_t> side = zor::test::Bitmap24(40, 40);
  const std::string noise = SampleBytes(side.size() - 54, 21);
  std::copy(noise.begin(), noise.end(), side.begin() + 54);
  host.AddFile(L"C:\\work\\art\\side.bmp", std::string(side.begin(), side.end()));
  host.AddDirectory(L"C:\\out");
  const std::string label = "bitmap table \"English Bitmap\": picture 3000: ";
  enum State { kPacked, kDamaged, kNotPacked };
  const struct {
    State state;
    const char* source;  // as the description gives it
    int verifyExit;
    std::string verifyLine;  // the line about the picture; empty: none
    std::string listed;      // the end of its line in `list`
    std::string planned;     // what `plan` says of the side picture
  } cases[] = {
      {kPacked, "art/side.bmp", 0, "", "  [offset ", "the package's, " + std::to_string(side.size()) + " bytes"},
      {kDamaged, "art/side.bmp", 1, label + "its stream is damaged (", "  [offset ",
       "built-in: its stream is damaged ("},
      {kNotPacked, "C:\\\\Setup\\\\Default\\\\side.bmp", 0,
       label + "not packed (its source C:\\Setup\\Default\\side.bmp); the setup shows its built-in picture\n",
       "C:\\Setup\\Default\\side.bmp  [not packed]\n", "built-in: not packed (its source C:\\Setup\\Default\\side.bmp)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.state);
    host.AddFile(L"C:\\work\\p.json", std::string(R"({
      "product": {"name": "Acme", "version": "1.0", "engine": "engine.exe",
                  "defaultInstallFolder": "[ProgramFile]\\Acme"},
      "fileGroups": [{"name": "Common", "tree": {"kind": "folder", "name": "App", "destination": true,
                      "children": [{"kind": "file", "source": "app.exe"}]}}],
      "bitmapTables": [{"name": "English Bitmap", "bitmaps": [
        {"id": 3000, "picture": {"kind": "file", "source": ")") + c.source + "\"}}]}]}");
    Build();
    const CZipFileIndexObject built = Picture(0, 0);
    EXPECT_EQ(built.GetOffset() >= 0, c.state != kNotPacked);
    if (c.state == kDamaged) {
      package[static_cast<size_t>(built.GetOffset() + built.GetPackedSize() / 2)] ^= 0x55;
      host.AddFile(kPackagePath, package);
    }

    EXPECT_EQ(Run({"verify", kPackage}), c.verifyExit) << out.str();
    if (c.verifyLine.empty()) EXPECT_FALSE(Contains(out.str(), label)) << out.str();
    else EXPECT_TRUE(Contains(out.str(), c.verifyLine)) << out.str();
    EXPECT_TRUE(Contains(out.str(), c.state == kNotPacked ? "; 0 pictures in 1 bitmap table: 0 bytes from 0 packed "
                                                            "bytes; 1 picture not packed; 0 damaged\n"
                                                          : "; 1 picture in 1 bitmap table: "))
        << out.str();
    ASSERT_EQ(Run({"verify", "--json", kPackage}), c.verifyExit);
    zor::Json report = zor::ParseDescription(out.str());
    EXPECT_EQ(report["notPacked"], c.state == kNotPacked ? 1 : 0);
    EXPECT_EQ(report["pictures"], c.state == kNotPacked ? 0 : 1);
    const zor::Json& picture = report["files"][1];
    EXPECT_EQ(picture["picture"], 3000);
    EXPECT_EQ(picture["packed"], c.state != kNotPacked);
    EXPECT_EQ(picture["ok"], c.state != kDamaged) << picture.dump();
    // --strict asks for every picture: only the one not packed changes.
    EXPECT_EQ(Run({"verify", "--strict", kPackage}), c.state == kPacked ? 0 : 1);
    if (c.state == kNotPacked) {
      EXPECT_TRUE(Contains(out.str(), label + "it is not packed, and --strict asks for every picture\n")) << out.str();
      EXPECT_TRUE(Contains(out.str(), "; 1 picture not packed; 1 damaged\n")) << out.str();
    }

    ASSERT_EQ(Run({"list", kPackage}), 0) << err.str();
    EXPECT_TRUE(Contains(out.str(), "  picture 3000  " + std::string(c.state == kNotPacked ? "" : "C:\\work\\art/side.bmp") +
                                        c.listed))
        << out.str();

    // The pictures are no part of any group: the files come out alike.
    host.DeleteFile(L"C:\\out\\app.exe");
    EXPECT_EQ(Run({"extract", kPackage, "--dest", "C:\\out"}), 0) << err.str();
    EXPECT_TRUE(host.FileBytes(L"C:\\out\\app.exe") == std::string(5000, 'a'));

    ASSERT_EQ(Run({"plan", "--json", kPackage}), 0) << err.str() << out.str();
    zor::Json plan = zor::ParseDescription(out.str());
    ASSERT_EQ(plan["pictures"].size(), 3u) << plan["pictures"].dump();
    EXPECT_EQ(plan["pictures"][0]["picture"], 3000);
    EXPECT_EQ(plan["pictures"][0]["shown"], c.state == kPacked ? "package" : "built-in");
    EXPECT_EQ(plan["pictures"][1]["reason"], "the table has no picture 3001");
    ASSERT_EQ(Run({"plan", kPackage}), 0);
    EXPECT_TRUE(Contains(out.str(), "Pictures of the wizard (bitmap table \"English Bitmap\"):\n  3000 side: " +
                                        c.planned))
        << out.str();

    // The listing rebuilds the project index byte for byte: what was
    // packed is packed again, what was not stays without a stream.
    ASSERT_EQ(Run({"list", "--json", kPackage}), 0);
    host.AddFile(L"C:\\work\\listed.json", out.str());
    ASSERT_EQ(Run({"build", "C:\\work\\listed.json", "-o", "C:\\work\\again.exe"}), 0) << err.str();
    EXPECT_EQ(Contains(err.str(), "is kept without a stream"), c.state == kNotPacked) << err.str();
    EXPECT_EQ(IndexStream(L"C:\\work\\again.exe"), IndexStream(kPackagePath));
    EXPECT_FALSE(IndexStream(kPackagePath).empty());
  }
}
