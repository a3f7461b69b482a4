// The builder storing files of identical content once: which files are the
// same, the streams a build then shares and what it reports, the same bytes
// whatever the threads, the reader giving every entry its file (checking a
// shared stream once), and a source that changes after it was compared
// failing the build.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <set>

#include "engine/build.h"
#include "engine/extract.h"
#include "engine/same_content.h"
#include "tests/unit/engine/package_fixture.h"

using zortest::CallbackLog;
using zortest::CountingZip;
using zortest::FileNode;
using zortest::FindNode;
using zortest::FolderNode;
using zortest::Group;
using zortest::ItemOf;
using zortest::PackageBench;

namespace {

const std::wstring kPackage = L"C:\\Out\\package.exe";
const std::wstring kDest = L"C:\\Dest\\";

TEST(SameContent, FilesAreTheSameOnlyWhenEveryByteIs) {
  PackageBench bench;
  const std::string app = bench.sources[L"app.exe"];
  std::string lookalike = app;
  lookalike[lookalike.size() / 2] ^= 1;
  const struct {
    const wchar_t* name;
    std::string bytes;  // "<none>": no such file
    size_t first;       // the index of the first file of its bytes
  } files[] = {
      {L"a", app, 0},
      {L"b", app, 0},
      {L"lookalike", lookalike, 2},  // the size and all but one byte
      {L"c", app, 0},
      {L"missing", "<none>", 4},
      {L"empty", "", 5},
      {L"empty too", "", 5},
      {L"changes while read", app, 7},  // rewritten with the same bytes
      {L"lookalike too", lookalike, 2},
  };
  std::vector<std::wstring> paths;
  for (const auto& f : files) {
    paths.push_back(std::wstring(L"C:\\Same\\") + f.name);
    if (f.bytes != "<none>") bench.host.AddFile(paths.back(), f.bytes);
  }
  bench.host.changesOnRead[L"C:\\Same\\changes while read"] = {1000, app};
  const zor::SameContent same = zor::FindSameContent(paths);
  ASSERT_EQ(same.first.size(), paths.size());
  for (size_t i = 0; i < paths.size(); ++i) EXPECT_EQ(same.first[i], files[i].first) << zor::ToUtf8(paths[i]);
  EXPECT_EQ(same.stamps[0].size, static_cast<int64_t>(app.size()));
  EXPECT_EQ(same.stamps[4].size, -1) << "a file that cannot be opened has no stamp";
}

// The bench's product and a group "Copies" below the destination: app.exe's
// bytes under another name, an empty file like help.chm, and a file of
// core.dll's size whose bytes differ in the middle.
class BuildSharing : public ::testing::Test {
 protected:
  void SetUp() override {
    bench.FillProject(project);
    std::string lookalike = bench.sources[L"core.dll"];
    lookalike[lookalike.size() / 2] ^= 1;
    bench.AddSource(L"app-copy.exe", bench.sources[L"app.exe"]);
    bench.AddSource(L"empty.txt", "");
    bench.AddSource(L"lookalike.dll", lookalike);
    project.AddFileGroup(Group(L"Copies", FolderNode(L"Copies",
                                                     {FileNode(L"app-copy.exe", bench.Src(L"app-copy.exe")),
                                                      FileNode(L"empty.txt", bench.Src(L"empty.txt")),
                                                      FileNode(L"lookalike.dll", bench.Src(L"lookalike.dll"))},
                                                     true)));
  }

  CZipFileIndexObject& Item(const std::wstring& group, const std::wstring& name) {
    return *ItemOf(FindNode(project.FindFileGroup(group)->GetTree().GetRoot(), name));
  }
  std::pair<int32_t, int32_t> Stream(const std::wstring& group, const std::wstring& name) {
    return {Item(group, name).GetOffset(), Item(group, name).GetPackedSize()};
  }

  PackageBench bench;
  CInstallProject project;
};

TEST_F(BuildSharing, IdenticalFilesShareOneStreamWhateverTheThreads) {
  std::vector<std::string> packages;
  for (int threads : {0, 2}) {
    SCOPED_TRACE(threads);
    zor::CMyBuild builder;
    builder.SetCompressionThreads(threads);
    builder.SetProject(&project);
    builder.SetShareIdenticalFiles(true);
    CallbackLog calls;
    ASSERT_EQ(builder.Build(kPackage, &CallbackLog::Record, &calls), zor::kResultOk);
    packages.push_back(bench.Bytes(kPackage));

    EXPECT_EQ(Stream(L"Copies", L"app-copy.exe"), Stream(L"English", L"app.exe"));
    EXPECT_EQ(Stream(L"Copies", L"empty.txt"), Stream(L"English", L"help.chm"));
    EXPECT_NE(Stream(L"Copies", L"lookalike.dll").first, Stream(L"English", L"core.dll").first);
    const zor::BuildSharing& sharing = builder.GetSharing();
    EXPECT_EQ(sharing.files, 4);
    EXPECT_EQ(sharing.streams, 2);
    EXPECT_EQ(sharing.bytesSaved, Item(L"English", L"app.exe").GetPackedSize() + Item(L"English", L"help.chm").GetPackedSize());

    // A copy is reported as any file is: begun, all done, ended.
    auto begun = std::find_if(calls.calls.begin(), calls.calls.end(), [&](const CallbackLog::Call& c) {
      return c.code == zor::kProgressFileBegin && c.text == bench.Src(L"app-copy.exe");
    });
    ASSERT_GE(std::distance(begun, calls.calls.end()), 3);
    EXPECT_EQ(begun[1].code, zor::kProgressFileStep);
    EXPECT_EQ(begun[1].number, 100);
    EXPECT_EQ(begun[2].code, zor::kProgressFileEnd);
    const std::string log = bench.Bytes(L"C:\\Out\\build.log");
    EXPECT_NE(log.find(zortest::LogLines({L"Build:" + bench.Src(L"app-copy.exe"),
                                          L"Same content as " + bench.Src(L"app.exe") + L": its stream is shared"})),
              std::string::npos);
  }
  EXPECT_TRUE(packages[0] == packages[1]);

  // Off by default: every file has its stream.
  zor::CMyBuild plain;
  plain.SetProject(&project);
  ASSERT_EQ(plain.Build(kPackage, nullptr, nullptr), zor::kResultOk);
  EXPECT_NE(Stream(L"Copies", L"app-copy.exe").first, Stream(L"English", L"app.exe").first);
  EXPECT_EQ(plain.GetSharing().files, 0);
  EXPECT_GT(bench.Bytes(kPackage).size(), packages[0].size());
}

// What a collector of the extractor's outcomes saw: each file's size.
struct Sizes : zor::CExtractObserver {
  void OnOutcome(const zor::ExtractOutcome& o) override {
    if (!o.IsFolder()) placed[o.item->GetName()] = o.Arrived() ? static_cast<int64_t>(o.size) : -1;
  }
  std::map<std::wstring, int64_t> placed;
};

TEST_F(BuildSharing, TheReaderGivesEveryEntryOfASharedStreamItsFileAndChecksTheStreamOnce) {
  zor::CMyBuild builder;
  builder.SetProject(&project);
  builder.SetShareIdenticalFiles(true);
  ASSERT_EQ(builder.Build(kPackage, nullptr, nullptr), zor::kResultOk);

  zor::CMyExtract reader;
  ASSERT_EQ(reader.Open(kPackage), zor::kResultOk);
  ASSERT_EQ(reader.ExtractAll(kDest, nullptr, nullptr), zor::kResultOk);
  for (const wchar_t* name : {L"app.exe", L"app-copy.exe", L"help.chm", L"empty.txt", L"core.dll", L"lookalike.dll"})
    EXPECT_EQ(bench.Bytes(kDest + name), bench.sources[name]) << zor::ToUtf8(name);

  // Checking alone expands each stream once, and tells every entry its size.
  ASSERT_EQ(reader.Open(kPackage), zor::kResultOk);
  auto* zip = new CountingZip;
  reader.SetZip(zip);
  reader.SetCheckOnly(true);
  Sizes sizes;
  reader.SetObserver(&sizes);
  ASSERT_EQ(reader.ExtractAll(kDest, nullptr, nullptr), zor::kResultOk);
  const std::map<std::wstring, std::wstring> groupOf = {
      {L"common.dat", L"Common"}, {L"app-copy.exe", L"Copies"}, {L"empty.txt", L"Copies"}, {L"lookalike.dll", L"Copies"}};
  std::set<int32_t> streams;
  for (const auto& [name, bytes] : bench.sources) {
    EXPECT_EQ(sizes.placed[name], static_cast<int64_t>(bytes.size())) << zor::ToUtf8(name);
    auto group = groupOf.find(name);
    streams.insert(Item(group == groupOf.end() ? L"English" : group->second, name).GetOffset());
  }
  EXPECT_EQ(sizes.placed.size(), bench.sources.size());
  EXPECT_EQ(streams.size(), bench.sources.size() - 2);
  EXPECT_EQ(zip->streams, static_cast<int>(streams.size()));
}

// Another program at the sources between the comparison and the packing:
// a copy would be installed with bytes it no longer has, so the build fails
// naming the file, and the earlier package stays.
TEST_F(BuildSharing, ASourceChangedAfterItWasComparedFailsTheBuild) {
  const std::wstring app = bench.Src(L"app.exe");
  const std::wstring copy = bench.Src(L"app-copy.exe");
  const struct {
    const char* what;
    std::wstring when;  // at the beginning of this source's packing
    std::function<void(zor::TestHost&)> change;
    zor::BuildFault::Kind fault;
    std::wstring path;
  } cases[] = {
      {"the copy written again", app, [&](zor::TestHost& h) { h.AddFile(copy, *h.FileBytes(copy)); },
       zor::BuildFault::kChanged, copy},
      {"the copy removed", app, [&](zor::TestHost& h) { h.DeleteFile(copy); }, zor::BuildFault::kSource, copy},
      {"the first written again once packed", bench.Src(L"core.dll"),
       [&](zor::TestHost& h) { h.AddFile(app, *h.FileBytes(app) + "more"); }, zor::BuildFault::kChanged, app},
  };
  for (int threads : {0, 2})
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.what) + (threads ? " on workers" : " file by file"));
      bench.AddSource(L"app-copy.exe", bench.sources[L"app.exe"]);
      bench.AddSource(L"app.exe", bench.sources[L"app.exe"]);
      bench.host.AddFile(kPackage, "a package of an earlier build");
      struct Watch {
        const std::wstring& when;
        std::function<void()> change;
        static void Callback(int32_t code, void* data, void* self) {
          auto* w = static_cast<Watch*>(self);
          if (code == zor::kProgressFileBegin && w->change && w->when == static_cast<const wchar_t*>(data)) {
            w->change();
            w->change = nullptr;
          }
        }
      } watch{c.when, [&] { c.change(bench.host); }};
      zor::CMyBuild builder;
      builder.SetCompressionThreads(threads);
      builder.SetProject(&project);
      builder.SetShareIdenticalFiles(true);
      EXPECT_EQ(builder.Build(kPackage, &Watch::Callback, &watch), zor::kResultSourceFailed);
      EXPECT_FALSE(watch.change) << "the change never came";
      EXPECT_EQ(builder.GetFault().kind, c.fault);
      EXPECT_EQ(builder.GetFault().path, c.path);
      EXPECT_EQ(bench.Bytes(kPackage), "a package of an earlier build");
    }
}

}  // namespace
