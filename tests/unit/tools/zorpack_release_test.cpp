// zorpack in a release pipeline: packages that are the same bytes from any
// folder and on every rebuild, the versions, the JSON reports of build and
// verify, and how much the long commands say (-q, -v, progress).
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdlib>
#include <sstream>

#include "common/sha256.h"
#include "common/wstr.h"
#include "engine/build.h"
#include "engine/extract.h"
#include "platform/testhost/test_host.h"
#include "tools/json_input.h"
#include "tools/zorpack/cli.h"
#include "tools/zorpack/path_prefix_map.h"
#include "tools/zorpack/version.h"

namespace {

const char kDescription[] = R"({
  "product": {"name": "Acme", "version": "${VERSION}", "engine": "engine.exe"},
  "project": {"buildLog": "build.log"},
  "fileGroups": [{"name": "Common", "tree": {"kind": "folder", "name": "App", "destination": true, "fromFolder": "dist",
                  "exclude": ["**/*.pdb"], "children": [{"kind": "file", "source": "readme.txt"}]}}]})";

void SetEpoch(const char* value) {
#ifndef _WIN32
  if (value) setenv("SOURCE_DATE_EPOCH", value, 1);
  else unsetenv("SOURCE_DATE_EPOCH");
#else
  _putenv_s("SOURCE_DATE_EPOCH", value ? value : "");
#endif
}

class ZorpackRelease : public ::testing::Test {
 protected:
  void SetUp() override {
    host.AddDirectory(host.tempFolder);
    for (const std::wstring& root : {kFirst, kSecond}) MakeTree(root);
  }
  void TearDown() override { SetEpoch(nullptr); }

  // One product's sources, the same bytes wherever they are.
  void MakeTree(const std::wstring& root) {
    host.AddDirectory(root);
    host.AddDirectory(root + L"\\dist");
    host.AddFile(root + L"\\p.json", kDescription);
    host.AddFile(root + L"\\engine.exe", "MZ" + std::string(4094, 'E'));
    host.AddFile(root + L"\\readme.txt", "read me");
    host.AddFile(root + L"\\dist\\app.exe", std::string(70000, 'a') + "end");
    host.AddFile(root + L"\\dist\\app.pdb", "symbols");
  }

  int Run(std::vector<std::string> args, bool terminal = false) {
    out.str("");
    err.str("");
    return zorpack::Run(args, out, err, terminal);
  }

  // Builds `root`'s description from `root` as working folder; the bytes.
  std::string Build(const std::wstring& root, std::vector<std::string> extra) {
    host.currentFolder = root;
    std::vector<std::string> args = {"build", "p.json", "-o", zor::ToUtf8(root) + "\\out.exe", "-D", "VERSION=1.2.3"};
    args.insert(args.end(), extra.begin(), extra.end());
    EXPECT_EQ(Run(args), 0) << err.str();
    return host.FileBytes(root + L"\\out.exe").value_or("<none>");
  }

  // The index entry of the package built in kFirst.
  zor::CFileTableEntry IndexEntry() {
    zor::CMyExtract reader;
    EXPECT_EQ(reader.Open(kFirst + L"\\out.exe"), zor::kResultOk);
    return reader.GetEntry(0);
  }

  const std::wstring kFirst = L"C:\\home\\me\\acme";
  const std::wstring kSecond = L"D:\\ci\\job7\\checkout";
  zor::TestHost host;
  zor::ScopedSystem scope{&host};
  std::ostringstream out;
  std::ostringstream err;
};

}  // namespace

TEST_F(ZorpackRelease, TheSameTreeGivesTheSameBytesFromAnotherFolderWhenItsPathsAreMapped) {
  const struct {
    const char* how;
    std::vector<std::string> first, second;
    const char* epoch;
    bool same;
  } cases[] = {
      // Full paths are stored as they are: the folder shows in the bytes.
      {"no map", {}, {}, nullptr, false},
      {"prefix maps", {"--path-prefix-map", "C:\\home\\me\\acme=SRC"}, {"--path-prefix-map", "D:\\ci\\job7\\checkout=SRC"},
       nullptr, true},
      // The last matching map wins.
      {"later maps win", {"--path-prefix-map", "C:\\=X", "--path-prefix-map", "C:\\home\\me\\acme=SRC"},
       {"--path-prefix-map", "D:\\ci\\job7\\checkout=SRC"}, nullptr, true},
      {"--reproducible", {"--reproducible"}, {"--reproducible"}, nullptr, true},
      {"SOURCE_DATE_EPOCH", {}, {}, "1700000000", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.how);
    SetEpoch(c.epoch);
    const std::string first = Build(kFirst, c.first);
    const std::string second = Build(kSecond, c.second);
    EXPECT_EQ(first == second, c.same) << first.size() << " and " << second.size() << " bytes";
    // And a rebuild in the same place is the same, byte for byte.
    EXPECT_TRUE(Build(kFirst, c.first) == first);
  }
}

TEST_F(ZorpackRelease, MappedAndReproduciblePathsAreWhatThePackageStores) {
  const struct {
    std::vector<std::string> options;
    const char* engine;
    const char* app;
    const char* log;
  } cases[] = {
      {{}, "C:\\home\\me\\acme\\engine.exe", "C:\\home\\me\\acme\\dist\\app.exe", "C:\\home\\me\\acme\\build.log"},
      {{"--path-prefix-map", "C:\\home\\me=/src"}, "/src\\acme\\engine.exe", "/src\\acme\\dist\\app.exe",
       "/src\\acme\\build.log"},
      // Relative to the description's folder, backslashes throughout.
      {{"--reproducible", "--path-prefix-map", "C:\\home\\me\\acme\\dist=/d"}, "engine.exe", "\\d\\app.exe",
       "build.log"},
  };
  for (const auto& c : cases) {
    Build(kFirst, c.options);
    ASSERT_EQ(Run({"list", "--json", "C:\\home\\me\\acme\\out.exe"}), 0) << err.str();
    zor::Json listed = zor::ParseDescription(out.str());
    EXPECT_EQ(listed["product"]["engine"], c.engine);
    EXPECT_EQ(listed["project"]["buildLog"], c.log);
    EXPECT_EQ(listed["fileGroups"][0]["tree"]["children"][1]["source"], c.app) << out.str();
    EXPECT_EQ(listed["product"]["version"], "1.2.3");
  }
  // The build log is still written where it is, and the sources read there.
  EXPECT_TRUE(host.HasFile(L"C:\\home\\me\\acme\\build.log"));
  EXPECT_FALSE(host.HasFile(L"/src\\acme\\build.log"));
}

TEST_F(ZorpackRelease, TheIndexEntryIsNamedAfterTheIndexAndWrittenInAFolderOfTheBuildsOwn) {
  const std::string package = Build(kFirst, {"--reproducible"});
  const zor::CFileTableEntry entry = IndexEntry();
  std::string index(static_cast<size_t>(entry.m_nExpandedSize), '\0');
  uLongf length = static_cast<uLongf>(index.size());
  ASSERT_EQ(uncompress(reinterpret_cast<Bytef*>(&index[0]), &length,
                       reinterpret_cast<const Bytef*>(package.data() + entry.m_nOffset),
                       static_cast<uLong>(entry.m_nPackedSize)),
            Z_OK);
  EXPECT_EQ(entry.m_strName, zor::IndexEntryName(index));
  EXPECT_EQ(entry.m_strName.size(), 11u);  // "Zor" + four hexadecimal digits + ".tmp"
  // Another index, another name.
  Build(kFirst, {"--reproducible", "-D", "VERSION=1.2.4"});
  EXPECT_NE(IndexEntry().m_strName, entry.m_strName);

  // A folder is taken that nobody has made yet (named after this process,
  // 1 on the test host), and nothing is left in the temporary folder
  // afterwards.
  host.AddDirectory(host.tempFolder + L"ZorBuild.1.1");
  host.AddFile(host.tempFolder + L"ZorBuild.1.2", "a file of that name");
  host.directoryRequests.clear();
  Build(kFirst, {});
  EXPECT_NE(std::find(host.directoryRequests.begin(), host.directoryRequests.end(), host.tempFolder + L"ZorBuild.1.3"),
            host.directoryRequests.end());
  for (const std::wstring& path : host.FilePaths())
    EXPECT_TRUE(path == host.tempFolder + L"ZorBuild.1.2" || path.find(L"Zor") == std::wstring::npos) << zor::ToUtf8(path);
  EXPECT_FALSE(host.DirectoryExists(host.tempFolder + L"ZorBuild.1.3"));
}

TEST(PathPrefixMap, RewritesByTheLastMatchingPrefix) {
  zorpack::PathPrefixMap map;
  EXPECT_EQ(map.Add("/build/a=A"), "");
  EXPECT_EQ(map.Add("/build=B"), "");
  EXPECT_EQ(map.Add("/x==y"), "");  // split at the first '='
  EXPECT_EQ(map.Add("/nothing"), "expected OLD=NEW, not \"/nothing\"");
  EXPECT_EQ(map.Add("=new"), "the prefix to replace is empty in \"=new\"");
  map.AddRelativeFolder(L"/work/desc");
  map.AddRelativeFolder(L"/work");
  const struct {
    const wchar_t* path;
    const wchar_t* stored;
  } cases[] = {
      {L"/build/a/f.exe", L"B/a/f.exe"},  // both match; the later wins
      {L"/buildings/f", L"Bings/f"},      // a plain prefix, as compilers have it
      {L"/x/f", L"=y/f"},
      {L"/work/desc/files/f", L"files/f"},  // the longer folder
      {L"/work/other/f", L"other/f"},
      {L"/workshop/f", L"/workshop/f"},  // folders match whole components
      {L"/elsewhere/f", L"/elsewhere/f"},
  };
  for (const auto& c : cases) EXPECT_EQ(zor::ToUtf8(map.Apply(c.path)), zor::ToUtf8(c.stored));
  map.SetBackslashes(true);
  EXPECT_EQ(zor::ToUtf8(map.Apply(L"/work/desc/files/f")), "files\\f");
}

TEST_F(ZorpackRelease, VersionOnTheToolAndEveryCommand) {
  const std::string expected = "zorpack 1.0.0\nzlib " + std::string(zlibVersion()) + "\nbuild ";
  for (std::vector<std::string> args : std::vector<std::vector<std::string>>{
           {"--version"}, {"build", "--version"}, {"list", "--version"}, {"verify", "--version"},
           {"extract", "--version"}, {"new", "--version"}, {"describe", "--version"}, {"index", "--version"}}) {
    EXPECT_EQ(Run(args), 0) << args[0];
    EXPECT_EQ(out.str().rfind(expected, 0), 0u) << out.str();
    EXPECT_GT(out.str().size(), expected.size() + 2) << "a build id";
    EXPECT_EQ(out.str(), zorpack::VersionText() + "\n");
  }
}

TEST_F(ZorpackRelease, BuildJsonNamesWhatWasPackedAndThePackagesDigest) {
  host.currentFolder = kFirst;
  ASSERT_EQ(Run({"build", "p.json", "-o", "C:\\home\\me\\acme\\out.exe", "-D", "VERSION=1", "--json", "-v"}), 0)
      << err.str();
  const std::string package = host.FileBytes(kFirst + L"\\out.exe").value();
  zor::Json report = zor::ParseDescription(out.str());  // the report alone: -v lines go to standard error
  EXPECT_EQ(report["package"], "C:\\home\\me\\acme\\out.exe");
  EXPECT_EQ(report["size"], package.size());
  EXPECT_EQ(report["sha256"], zor::Sha256Hex(package));
  EXPECT_EQ(report["engine"], "C:\\home\\me\\acme\\engine.exe");
  ASSERT_EQ(report["files"].size(), 2u);  // the .pdb is excluded
  const zor::Json& app = report["files"][1];
  EXPECT_EQ(app["group"], "Common");
  EXPECT_EQ(app["path"], "App\\app.exe");
  EXPECT_EQ(app["source"], "C:\\home\\me\\acme\\dist\\app.exe");
  EXPECT_EQ(app["size"], 70003);
  EXPECT_GT(app["packedSize"].get<int>(), 0);
  EXPECT_LT(app["packedSize"].get<int>(), 70003);
  EXPECT_EQ(report["filesSize"], 70010);
  EXPECT_EQ(report["filesPackedSize"], report["files"][0]["packedSize"].get<int>() + app["packedSize"].get<int>());
  EXPECT_EQ(report["index"]["offset"], app["offset"].get<int>() + app["packedSize"].get<int>());
  EXPECT_NE(err.str().find("packed group \"Common\": App\\app.exe (70003 bytes, "), std::string::npos) << err.str();
}

TEST_F(ZorpackRelease, QuietVerboseAndProgressSayWhatTheyShould) {
  host.currentFolder = kFirst;
  const std::string package = "C:\\home\\me\\acme\\out.exe";
  ASSERT_EQ(Run({"build", "p.json", "-o", package, "-D", "VERSION=1"}), 0);
  const struct {
    std::vector<std::string> args;
    bool terminal;
    const char* inOut;  // what standard output holds, or "" for nothing
    bool progress;      // a progress line was drawn (and wiped) on standard error
  } cases[] = {
      {{"build", "p.json", "-o", package, "-D", "VERSION=1"}, false, "Built C:\\home\\me\\acme\\out.exe with 2 packed files\n", false},
      {{"build", "p.json", "-o", package, "-D", "VERSION=1", "-q"}, true, "", false},
      {{"build", "p.json", "-o", package, "-D", "VERSION=1"}, true, "Built C:\\home\\me\\acme\\out.exe with 2 packed files\n", true},
      {{"build", "p.json", "-o", package, "-D", "VERSION=1", "-v"}, false,
       "log: --------------------------------------Build C:\\home\\me\\acme\\out.exe Start-----",
       false},
      {{"build", "p.json", "-o", package, "-D", "VERSION=1", "-v"}, false, "packed group \"Common\": App\\readme.txt (7 bytes, ",
       false},
      {{"verify", package}, true, "Checked 2 files in 1 group: 70010 bytes from ", true},
      {{"verify", package, "-q"}, false, "", false},
      {{"verify", package, "-v"}, false, "group \"Common\": App\\app.exe: good, 70003 bytes from ", false},
      {{"extract", package, "--dest", "x"}, true, "Extracted 2 files (70010 bytes) from 1 group into x\n", true},
      {{"extract", package, "--dest", "y", "-v"}, false, "extracted C:\\home\\me\\acme\\y\\app.exe\n", false},
      {{"extract", package, "--dest", "z", "-q"}, true, "", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args[0] + " " + c.args.back() + (c.terminal ? " on a terminal" : ""));
    ASSERT_EQ(Run(c.args, c.terminal), 0) << err.str();
    if (*c.inOut) {
      EXPECT_NE(out.str().find(c.inOut), std::string::npos) << out.str();
    } else {
      EXPECT_EQ(out.str(), "");
    }
    if (c.progress) {
      EXPECT_EQ(err.str().rfind("\r", 0), 0u) << err.str();
      EXPECT_EQ(err.str().back(), '\r');
      EXPECT_EQ(err.str().find('\n'), std::string::npos);
    } else {
      EXPECT_EQ(err.str(), "");
    }
  }
  EXPECT_EQ(Run({"build", "p.json", "-o", package, "-q", "-v"}), 2);
}
