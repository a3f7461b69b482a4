// Pictures from the package's bitmap tables: the chosen language's table,
// else the first; a damaged one or one that is no drawable bitmap gives the
// built-in picture, never a crash.
#include <functional>
#include <optional>

#include "engine/build.h"
#include "engine/paths.h"
#include "model/bitmap_table.h"
#include "tests/unit/zorsetup/wizard/bitmap_bytes.h"
#include "tests/unit/zorsetup/wizard/wizard_fixture.h"
#include "zorsetup/run/package.h"

namespace zor::test {
namespace {

TEST(WizardPictureCheck, DrawableBitmapsAndTheirFaults) {
  struct Case {
    const char* what;
    std::function<void(std::vector<uint8_t>&)> change;
    bool drawable;
  };
  const std::vector<Case> cases = {
      {"a whole bitmap", [](std::vector<uint8_t>&) {}, true},
      {"top-down rows", [](std::vector<uint8_t>& b) { Put32(b, 22, static_cast<uint32_t>(-6)); }, true},
      {"no BM", [](std::vector<uint8_t>& b) { b[0] = 'P'; }, false},
      {"only the file header", [](std::vector<uint8_t>& b) { b.resize(20); }, false},
      {"pixels cut short", [](std::vector<uint8_t>& b) { b.pop_back(); }, false},
      {"the core header of old", [](std::vector<uint8_t>& b) { Put32(b, 14, 12); }, false},
      {"a header longer than the file", [](std::vector<uint8_t>& b) { Put32(b, 14, 0xFFFFFFF0u); }, false},
      {"no width", [](std::vector<uint8_t>& b) { Put32(b, 18, 0); }, false},
      {"a negative width", [](std::vector<uint8_t>& b) { Put32(b, 18, static_cast<uint32_t>(-8)); }, false},
      {"the lowest height", [](std::vector<uint8_t>& b) { Put32(b, 22, 0x80000000u); }, false},
      {"wider than a screen (the pixels' size would wrap)", [](std::vector<uint8_t>& b) { Put32(b, 18, 0x40000000u); },
       false},
      {"two planes", [](std::vector<uint8_t>& b) { Put16(b, 26, 2); }, false},
      {"7 bits a pixel", [](std::vector<uint8_t>& b) { Put16(b, 28, 7); }, false},
      {"run-length compressed", [](std::vector<uint8_t>& b) { Put32(b, 30, 1); }, false},
      {"JPEG inside", [](std::vector<uint8_t>& b) { Put32(b, 30, 4); }, false},
      {"pixels said to start past the end", [](std::vector<uint8_t>& b) { Put32(b, 10, 0xFFFFFFFFu); }, false},
      {"pixels said to start inside the header", [](std::vector<uint8_t>& b) { Put32(b, 10, 20); }, false},
      {"an 8-bit palette larger than 256",
       [](std::vector<uint8_t>& b) {
         Put16(b, 28, 8);
         Put32(b, 46, 257);
       },
       false},
      {"an 8-bit palette that runs past the end",
       [](std::vector<uint8_t>& b) {
         Put16(b, 28, 8);
         Put32(b, 46, 200);
       },
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<uint8_t> b = Bitmap24(8, 6);
    c.change(b);
    std::string why;
    EXPECT_EQ(IsDrawableBitmap(b, &why), c.drawable) << why;
    if (!c.drawable) {
      EXPECT_FALSE(why.empty());
    }
  }
  std::string why;
  EXPECT_TRUE(IsDrawableBitmap(Bitmap24(kMaxPictureSide, 1), &why)) << why;
  EXPECT_FALSE(IsDrawableBitmap(Bitmap24(kMaxPictureSide + 1, 1), &why));
}

class WizardPicturesTest : public ::testing::Test, public WizardBench {
 protected:
  // Acme Sketch with bitmap tables: `tables` of (name, {(id, bytes)}); a
  // picture without bytes names a source that is not on the machine.
  void BuildSketch(
      const std::vector<std::pair<std::wstring, std::vector<std::pair<int, std::optional<std::string>>>>>& tables) {
    std::unique_ptr<CInstallProject> project = Project(Release());
    int n = 0;
    for (const auto& [name, pictures] : tables) {
      auto* table = new CBitmapTable;
      table->SetName(name);
      for (const auto& [id, bytes] : pictures) {
        std::wstring source = L"C:\\Build\\picture" + ToWString(n++) + L".bmp";
        if (bytes) host.AddFile(source, *bytes);
        auto* bitmap = new CIDBitmap;
        bitmap->SetId(id);
        bitmap->GetPicture().SetName(FileNameOf(source));
        bitmap->GetPicture().SetSourcePath(source);
        table->GetEntries().AddTail(bitmap);
      }
      project->AddBitmapTable(table);
    }
    project->AddComponent(Component({Step<CIntroDLgObject>(3), Step<CExtractDlgObject>(8)}));
    Build(*project);
  }
};

std::string Str(const std::vector<uint8_t>& b) { return std::string(b.begin(), b.end()); }

TEST_F(WizardPicturesTest, TheTestProductsPicturesComeFromItsPackage) {
  BuildNotely();
  WizardSession session;
  Open(session);
  for (auto [id, file] :
       {std::pair{WizardPicture::kSide, "pictures/side.bmp"}, std::pair{WizardPicture::kBanner, "pictures/banner.bmp"},
        std::pair{WizardPicture::kSplash, "pictures/splash.bmp"}}) {
    SCOPED_TRACE(file);
    std::vector<uint8_t> picture = session.Picture(id);
    EXPECT_EQ(Str(picture), RealFileBytes(NotelyPath(file)));
    std::string why;
    EXPECT_TRUE(IsDrawableBitmap(picture, &why)) << why;
  }
  session.ChooseLanguage(1031);
  EXPECT_FALSE(session.Picture(WizardPicture::kSide).empty()) << "German has no table of its own: the first one";
}

// The builder packs a bitmap table's pictures after the files, and a
// build that stores its paths mapped (zorpack --reproducible) maps the
// pictures' sources too, leaving the project as it was.
TEST_F(WizardPicturesTest, PicturesArePackedAndTheirSourcesStoredAsMapped) {
  std::unique_ptr<CInstallProject> project = Notely();
  CMyBuild builder;
  builder.SetProject(project.get());
  builder.SetStoredPathMap([](const std::wstring& path) {
    const std::wstring base = std::wstring(kNotelySource) + L"\\";
    return path.rfind(base, 0) == 0 ? path.substr(base.size()) : path;
  });
  ASSERT_EQ(builder.Build(kNotelyPackage, nullptr, nullptr), kResultOk);
  const CIDBitmap* side = project->GetBitmapTables().GetHead()->GetEntries().GetHead();
  EXPECT_EQ(side->GetPicture().GetSourcePath(), std::wstring(kNotelySource) + L"\\pictures/side.bmp");
  EnginePackage package;
  std::wstring problem;
  ASSERT_TRUE(package.Open(kNotelyPackage, &problem)) << ToUtf8(problem);
  const CIDBitmap* stored = package.Project().GetBitmapTables().GetHead()->GetEntries().GetHead();
  EXPECT_EQ(stored->GetPicture().GetSourcePath(), L"pictures/side.bmp");
  EXPECT_GT(stored->GetPicture().GetOffset(), 0);
  EXPECT_GT(stored->GetPicture().GetPackedSize(), 0);
}

TEST_F(WizardPicturesTest, TheChosenLanguagesTableElseTheFirst) {
  const std::string english = Str(Bitmap24(4, 4)), german = Str(Bitmap24(5, 5)), byId = Str(Bitmap24(6, 6));
  BuildSketch({{L"English Bitmap", {{3000, english}, {3001, english}}},
               {L"Germany pictures", {{3000, byId}}},  // "Germany" is not "German"
               {L"German Bitmap", {{3000, german}}}});
  WizardSession session;
  Open(session, {}, kPackage);
  EXPECT_EQ(Str(session.Picture(WizardPicture::kSide)), english);
  session.ChooseLanguage(0x0407);
  EXPECT_EQ(Str(session.Picture(WizardPicture::kSide)), german);
  EXPECT_TRUE(session.Picture(WizardPicture::kBanner).empty()) << "the language's table is used whole";
  EXPECT_TRUE(session.Picture(WizardPicture::kSplash).empty());
}

TEST_F(WizardPicturesTest, ATableNamedByTheLanguagesId) {
  const std::string first = Str(Bitmap24(4, 4)), byId = Str(Bitmap24(6, 6));
  BuildSketch({{L"Pictures", {{3000, first}}}, {L"1031", {{3000, byId}}}});
  WizardSession session;
  Open(session, {}, kPackage);
  session.ChooseLanguage(0x0407);
  EXPECT_EQ(Str(session.Picture(WizardPicture::kSide)), byId);
}

TEST_F(WizardPicturesTest, ADamagedOrForeignPictureGivesTheBuiltInOne) {
  std::string cut = Str(Bitmap24(8, 8));
  cut.resize(cut.size() - 10);
  BuildSketch({{L"English Bitmap", {{3000, cut}, {3001, "GIF89a not a bitmap"}, {3002, Str(Bitmap24(3, 3))}}}});
  WizardSession session;
  Open(session, {}, kPackage);
  EXPECT_TRUE(session.Picture(WizardPicture::kSide).empty());
  EXPECT_TRUE(session.Picture(WizardPicture::kBanner).empty());
  EXPECT_FALSE(session.Picture(WizardPicture::kSplash).empty());
  EXPECT_TRUE(Logged(L"picture 3000 of \"English Bitmap\" is shown as the built-in one: the bitmap's pixels run past"))
      << Joined(log);
  EXPECT_TRUE(Logged(L"picture 3001 of \"English Bitmap\" is shown as the built-in one: not a Windows bitmap"))
      << Joined(log);
}

TEST_F(WizardPicturesTest, ADamagedStreamGivesTheBuiltInOne) {
  BuildSketch({{L"English Bitmap", {{3000, Str(Bitmap24(40, 40))}}}});
  // The picture's stream is the last before the index: spoil its middle.
  std::string package = *host.FileBytes(kPackage);
  WizardSession good;
  Open(good, {}, kPackage);
  ASSERT_FALSE(good.Picture(WizardPicture::kSide).empty());
  EnginePackage reader;
  std::wstring problem;
  ASSERT_TRUE(reader.Open(kPackage, &problem));
  const CZipFileIndexObject& picture =
      reader.Project().GetBitmapTables().GetHead()->GetEntries().GetHead()->GetPicture();
  ASSERT_GT(picture.GetPackedSize(), 8);
  for (int i = 2; i < picture.GetPackedSize() - 2; ++i) package[picture.GetOffset() + i] ^= 0x5A;
  host.AddFile(L"C:\\Downloads\\Spoilt.exe", package);
  WizardSession session;
  Open(session, {}, L"C:\\Downloads\\Spoilt.exe");
  EXPECT_TRUE(session.Picture(WizardPicture::kSide).empty());
  EXPECT_TRUE(Logged(L"picture 3000")) << Joined(log);
}

// A package made elsewhere names a picture file of its own machine and
// carries no stream for it; the builder keeps such an entry the same way
// when the picture is not on the building machine.
TEST_F(WizardPicturesTest, APictureWithoutAStreamGivesTheBuiltInOne) {
  const std::string banner = Str(Bitmap24(3, 3));
  BuildSketch({{L"English Bitmap", {{3000, std::nullopt}, {3001, banner}}}});
  EnginePackage reader;
  std::wstring problem;
  ASSERT_TRUE(reader.Open(kPackage, &problem)) << ToUtf8(problem);
  const CBitmapTable& table = *reader.Project().GetBitmapTables().GetHead();
  EXPECT_EQ(table.FindBitmap(3000)->GetPicture().GetOffset(), -1);
  EXPECT_EQ(table.FindBitmap(3000)->GetPicture().GetPackedSize(), 0);
  EXPECT_EQ(table.FindBitmap(3000)->GetPicture().GetSourcePath(), L"C:\\Build\\picture0.bmp");
  WizardSession session;
  Open(session, {}, kPackage);
  EXPECT_TRUE(session.Picture(WizardPicture::kSide).empty());
  EXPECT_EQ(Str(session.Picture(WizardPicture::kBanner)), banner);
  EXPECT_TRUE(Logged(L"picture 3000 of \"English Bitmap\" is not in the package")) << Joined(log);
}

TEST_F(WizardPicturesTest, NoTableNoPicture) {
  BuildSketch({});
  WizardSession session;
  Open(session, {}, kPackage);
  EXPECT_TRUE(session.Picture(WizardPicture::kSide).empty());
  EXPECT_TRUE(log.empty()) << Joined(log);
}

}  // namespace
}  // namespace zor::test
