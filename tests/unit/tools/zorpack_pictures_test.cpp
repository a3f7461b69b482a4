// The pictures of a project's bitmap tables in zorpack: the builder packs
// them after the groups' files, so build's report counts them and verify
// expands every one, as a setup's pages will when they show it.
#include <gtest/gtest.h>

#include <functional>
#include <sstream>

#include "common/wstr.h"
#include "engine/extract.h"
#include "engine/file_table.h"
#include "model/bitmap_table.h"
#include "tests/unit/engine/package_fixture.h"
#include "tests/unit/tools/zorpack_fixture.h"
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
      {"its stream is the file's",
       [&] {
         Repack([&](CInstallProject& p) {
           CZipFileIndexObject* app = static_cast<CZipFileIndexObject*>(
               p.FindFileGroup(L"Common")->GetTree().GetRoot()->GetChild(0)->GetData());
           PictureIn(p, 0, 1).SetOffset(app->GetOffset());
           PictureIn(p, 0, 1).SetPackedSize(app->GetPackedSize());
         });
       },
       sideLabel + "its stream overlaps that of group \"Common\": App\\app.exe\n"},
      {"no stream", [&] { Repack([](CInstallProject& p) { PictureIn(p, 1, 0).SetOffset(-1); }); },
       lastLabel + "it has no packed stream\n"},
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

TEST_F(ZorpackPictures, BuildRefusesAPictureItCannotPack) {
  host.AddDirectory(L"C:\\work\\art\\old");
  const struct {
    const char* source;
    std::string expected;
  } cases[] = {
      {"art/gone.bmp",
       "zorpack: C:\\work\\p.json: bitmap table \"Art\": picture 7: its source C:\\work\\art/gone.bmp "
       "does not exist or is no regular file\n"},
      {"art/old",
       "zorpack: C:\\work\\p.json: bitmap table \"Art\": picture 7: its source C:\\work\\art/old is a "
       "folder, not a file\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.source);
    host.AddFile(L"C:\\work\\p.json", std::string(R"({"product": {"name": "Acme", "engine": "engine.exe"},
      "bitmapTables": [{"name": "Art", "bitmaps": [{"id": 7, "picture": {"kind": "file", "source": ")") +
                                          c.source + "\"}}]}]}");
    EXPECT_EQ(Run({"build", "C:\\work\\p.json", "-o", kPackage}), 1);
    EXPECT_EQ(err.str(), c.expected);
    EXPECT_FALSE(host.HasFile(kPackagePath));
  }
}
