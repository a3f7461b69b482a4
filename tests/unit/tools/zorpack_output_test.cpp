// What zorpack build and extract do to the files around them when something
// is wrong: an output that is an input, a folder that is missing, read-only
// or full, a source that fails part-way, names that collide. Whatever
// happens, no file that was there changes unless the command succeeded,
// and no temporary file stays behind; each failure names the file and the
// reason.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <sstream>

#include "common/wstr.h"
#include "engine/file_table.h"
#include "engine/result_codes.h"
#include "platform/testhost/test_host.h"
#include "tools/zorpack/cli.h"

namespace {

const char kDescription[] = R"({
  "product": {"name": "P", "engine": "engine.exe"},
  "fileGroups": [
    {"name": "Common", "tree": {"kind": "folder", "name": "App", "destination": true, "fromFolder": "dist",
                                "children": [{"kind": "file", "source": "readme.txt", "name": "ReadMe.txt"}]}},
    {"name": "English", "tree": {"kind": "folder", "name": "App", "destination": true,
                                 "children": [{"kind": "file", "source": "english.txt"}]}}]})";

const std::string kOld = "an old package that must survive";

class ZorpackOutput : public ::testing::Test {
 protected:
  void SetUp() override {
    host.AddDirectory(L"C:\\work");
    host.AddDirectory(L"C:\\work\\dist");
    host.AddDirectory(L"C:\\work\\ro");
    host.AddDirectory(host.tempFolder);
    host.AddFile(L"C:\\work\\engine.exe", "MZ" + std::string(2998, 'E'));
    host.AddFile(L"C:\\work\\readme.txt", "read me");
    host.AddFile(L"C:\\work\\english.txt", "english");
    host.AddFile(L"C:\\work\\dist\\app.exe", std::string(5000, 'a'));
    host.AddFile(L"C:\\work\\p.json", kDescription);
    host.AddFile(L"C:\\work\\out.exe", kOld);
    host.AddFile(L"C:\\work\\ro\\out.exe", kOld);
  }

  // A fresh machine as SetUp makes it, then changed by `setup`.
  void Fresh(const std::function<void(zor::TestHost&)>& setup) {
    host = zor::TestHost();
    SetUp();
    if (setup) setup(host);
  }

  int Run(std::vector<std::string> args) {
    out.str("");
    err.str("");
    return zorpack::Run(args, out, err);
  }

  std::map<std::wstring, std::string> Files() const {
    std::map<std::wstring, std::string> files;
    for (const std::wstring& path : host.FilePaths()) files[zor::AsciiLower(path)] = *host.FileBytes(path);
    return files;
  }

  // The paths whose bytes differ between two snapshots, or that only one has.
  static std::vector<std::string> Changed(const std::map<std::wstring, std::string>& a,
                                          const std::map<std::wstring, std::string>& b) {
    std::vector<std::string> changed;
    for (const auto& [path, bytes] : a)
      if (!b.count(path) || b.at(path) != bytes) changed.push_back(zor::ToUtf8(path));
    for (const auto& [path, bytes] : b)
      if (!a.count(path)) changed.push_back(zor::ToUtf8(path));
    return changed;
  }

  bool IsPackage(const std::wstring& path) {
    std::unique_ptr<zor::File> file =
        host.OpenFile(path, zor::FileAccess::kRead, zor::kShareRead, zor::FileCreate::kOpenExisting);
    zor::CFileTableEntry table[zor::kFileTableSlots];
    int32_t count = 0;
    return file && zor::ReadFileTable(*file, table, &count) == zor::kResultOk;
  }

  zor::TestHost host;
  zor::ScopedSystem scope{&host};
  std::ostringstream out;
  std::ostringstream err;
};

struct BuildCase {
  const char* what;
  std::function<void(zor::TestHost&)> setup;
  std::vector<std::string> args;  // after "build C:\work\p.json"
  int code;
  std::string said;  // everything on the error stream
};

}  // namespace

TEST_F(ZorpackOutput, ABuildChangesNoFileUnlessItSucceedsAndLeavesNoTemporary) {
  const std::string again = "; the package would replace it: write it elsewhere\n";
  const BuildCase cases[] = {
      {"the output is a source", nullptr, {"-o", "C:\\work\\readme.txt"}, 1,
       "zorpack: -o C:\\work\\readme.txt is the source of file group \"Common\": App\\ReadMe.txt" + again},
      {"a source spelled otherwise", nullptr, {"-o", "C:\\work\\dist\\..\\.\\README.TXT"}, 1,
       "zorpack: -o C:\\work\\dist\\..\\.\\README.TXT is the source of file group \"Common\": App\\ReadMe.txt" + again},
      {"the output is the engine", nullptr, {"-o", "C:\\work\\engine.exe"}, 1,
       "zorpack: -o C:\\work\\engine.exe is the engine executable" + again},
      {"the output is the description", nullptr, {"-o", "C:\\work\\p.json"}, 1,
       "zorpack: -o C:\\work\\p.json is the project description" + again},
      {"the output is the build log, not there yet", nullptr, {"-o", "C:\\work\\b.log", "--log", "C:\\work\\b.log"}, 1,
       "zorpack: -o C:\\work\\b.log is the build log" + again},
      {"the build log is a source", nullptr, {"-o", "C:\\work\\out.exe", "--log", "C:\\work\\dist\\app.exe"}, 1,
       "zorpack: --log C:\\work\\dist\\app.exe is the source of file group \"Common\": App\\app.exe; the build "
       "would write its log into it: write it elsewhere\n"},
      {"the output lies in a folder packed from", nullptr, {"-o", "C:\\work\\dist\\setup.exe"}, 1,
       "zorpack: -o C:\\work\\dist\\setup.exe lies inside a folder the description packs from (\"fromFolder\"): "
       "C:\\work\\dist; the next build would pack this package: write it elsewhere\n"},
      {"the output is a folder", nullptr, {"-o", "C:\\work\\ro"}, 1,
       "zorpack: -o C:\\work\\ro is a folder; name the package file inside it\n"},
      {"the output's folder is missing and may not be made", nullptr,
       {"-o", "C:\\work\\none\\deeper\\out.exe", "--no-create"}, 1,
       "zorpack: -o C:\\work\\none\\deeper\\out.exe: the folder C:\\work\\none does not exist; create it first\n"},
      {"a file where the output's folder should be", nullptr, {"-o", "C:\\work\\readme.txt\\out.exe"}, 1,
       "zorpack: -o C:\\work\\readme.txt\\out.exe: C:\\work\\readme.txt is a file, not a folder; move it away or "
       "choose another folder\n"},
      {"a read-only folder", [](zor::TestHost& h) { h.readOnlyFolders.insert(L"C:\\work\\ro"); },
       {"-o", "C:\\work\\ro\\out.exe"}, 1,
       "zorpack: building C:\\work\\ro\\out.exe failed: cannot write the package C:\\work\\ro\\out.exe: permission "
       "denied; choose a folder you may write to\nzorpack: the existing C:\\work\\ro\\out.exe is left as it was\n"},
      {"a read-only file in a writable folder", [](zor::TestHost& h) { h.readOnlyFiles.insert(L"C:\\work\\out.exe"); },
       {"-o", "C:\\work\\out.exe"}, 1,
       "zorpack: building C:\\work\\out.exe failed: cannot write the package C:\\work\\out.exe: the file is read-only "
       "(permission denied); make it writable or write elsewhere\nzorpack: the existing C:\\work\\out.exe is left as "
       "it was\n"},
      {"the disk fills up", [](zor::TestHost& h) { h.folderWriteFaults[L"C:\\work"] = 3100; },
       {"-o", "C:\\work\\out.exe", "--threads", "2"}, 1,
       "zorpack: building C:\\work\\out.exe failed: cannot write the package C:\\work\\out.exe: disk full; free space "
       "on that disk or write to another one\nzorpack: the existing C:\\work\\out.exe is left as it was\n"},
      {"the temporary folder fills up", [](zor::TestHost& h) { h.folderWriteFaults[h.tempFolder] = 10; },
       {"-o", "C:\\work\\out.exe"}, 1,
       "zorpack: building C:\\work\\out.exe failed: cannot write the project index into the temporary folder "
       "(C:\\Temp\\, from TMPDIR or TEMP): disk full; free space on that disk or write to another one\n"
       "zorpack: the existing C:\\work\\out.exe is left as it was\n"},
      {"a source fails part-way", [](zor::TestHost& h) { h.readFaults[L"C:\\work\\dist\\app.exe"] = 100; },
       {"-o", "C:\\work\\out.exe", "--log", "C:\\work\\b.log"}, 1,
       "zorpack: building C:\\work\\out.exe failed: cannot read the source file C:\\work\\dist\\app.exe: the device "
       "reported an I/O error\nzorpack: the existing C:\\work\\out.exe is left as it was (the build log "
       "C:\\work\\b.log has every step)\n"},
      {"two groups of one name",
       [](zor::TestHost& h) {
         std::string twice = kDescription;
         twice.replace(twice.find("\"English\""), 9, "\"Common\"");
         h.AddFile(L"C:\\work\\p.json", twice);
       },
       {"-o", "C:\\work\\out.exe"}, 1,
       "zorpack: C:\\work\\p.json: file group \"Common\": group 2 has the name of group 1; groups are found by name, "
       "so it would never be installed\n"},
      {"a build log that cannot be written is said once", nullptr,
       {"-o", "C:\\work\\out.exe", "--log", "Q:\\logs\\build.log"}, 0,
       "zorpack: warning: the build log Q:\\logs\\build.log cannot be written (there is no drive Q:); building "
       "without a log (--log FILE keeps one)\n"},
      {"a good build replaces the old package", nullptr, {"-o", "C:\\work\\out.exe"}, 0, ""},
  };
  for (const BuildCase& c : cases) {
    SCOPED_TRACE(c.what);
    Fresh(c.setup);
    const std::map<std::wstring, std::string> before = Files();
    std::vector<std::string> args = {"build", "C:\\work\\p.json"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    EXPECT_EQ(Run(args), c.code);
    EXPECT_EQ(err.str(), c.said);
    std::map<std::wstring, std::string> after = Files();
    after.erase(L"c:\\work\\b.log");
    if (c.code == 0) {
      EXPECT_TRUE(IsPackage(L"C:\\work\\out.exe"));
      EXPECT_NE(after[L"c:\\work\\out.exe"], kOld);
      after[L"c:\\work\\out.exe"] = kOld;
    }
    // Every file as it was, none added: no temporary beside the output or
    // in the temporary folder.
    EXPECT_EQ(Changed(before, after), std::vector<std::string>());
  }
}

TEST_F(ZorpackOutput, AMissingOutputFolderIsMadeAndGoesAgainWhenTheBuildFails) {
  EXPECT_EQ(Run({"build", "C:\\work\\p.json", "-o", "C:\\work\\new\\deeper\\out.exe", "-v"}), 0) << err.str();
  EXPECT_TRUE(IsPackage(L"C:\\work\\new\\deeper\\out.exe"));
  EXPECT_NE(out.str().find("Made the folder C:\\work\\new\nMade the folder C:\\work\\new\\deeper\n"),
            std::string::npos)
      << out.str();
  // Without -v the folder is made silently.
  EXPECT_EQ(Run({"build", "C:\\work\\p.json", "-o", "C:\\work\\quiet\\out.exe"}), 0) << err.str();
  EXPECT_EQ(out.str().find("Made the folder"), std::string::npos) << out.str();

  Fresh([](zor::TestHost& h) { h.readFaults[L"C:\\work\\dist\\app.exe"] = 100; });
  EXPECT_EQ(Run({"build", "C:\\work\\p.json", "-o", "C:\\work\\none\\deeper\\out.exe"}), 1);
  EXPECT_FALSE(host.DirectoryExists(L"C:\\work\\none\\deeper"));
  EXPECT_FALSE(host.DirectoryExists(L"C:\\work\\none"));
  EXPECT_TRUE(host.DirectoryExists(L"C:\\work"));
}

namespace {

// A package of the description above plus a system folder, built once.
class ZorpackExtract : public ZorpackOutput {
 protected:
  void SetUp() override {
    ZorpackOutput::SetUp();
    // English writes App\README.txt, which Common writes as App\ReadMe.txt.
    const char description[] = R"({
      "product": {"name": "P", "engine": "engine.exe"},
      "fileGroups": [
        {"name": "Common", "tree": {"kind": "folder", "name": "App", "destination": true, "fromFolder": "dist",
                                    "children": [{"kind": "file", "source": "readme.txt", "name": "ReadMe.txt"}]}},
        {"name": "English", "tree": {"kind": "folder", "name": "Root", "children": [
          {"kind": "folder", "name": "App", "destination": true,
           "children": [{"kind": "file", "source": "english.txt", "name": "README.txt"}]},
          {"kind": "predefined", "systemFolder": "[SystemFolder]",
           "children": [{"kind": "file", "source": "english.txt", "name": "sys.txt"}]}]}}]})";
    host.AddFile(L"C:\\work\\q.json", description);
    ASSERT_EQ(Run({"build", "C:\\work\\q.json", "-o", "C:\\work\\q.exe"}), 0) << err.str();
  }
};

struct ExtractCase {
  const char* what;
  std::function<void(zor::TestHost&)> setup;
  std::vector<std::string> args;  // after "extract C:\work\q.exe"
  int code;
  std::string said;
  std::map<std::wstring, std::string> written;  // files the command adds
};

}  // namespace

TEST_F(ZorpackExtract, AnExtractRefusesCollisionsAndNamesWhatItCannotWrite) {
  const std::string pkg = "zorpack: C:\\work\\q.exe: ";
  const std::string later = "group \"English\": Root\\App\\README.txt: group \"Common\" writes App\\ReadMe.txt there too; ";
  const std::map<std::wstring, std::string> common = {{L"c:\\d\\readme.txt", "read me"},
                                                      {L"c:\\d\\app.exe", std::string(5000, 'a')}};
  const ExtractCase cases[] = {
      {"a path two groups write", nullptr, {"--dest", "C:\\d"}, 1,
       pkg + later + "refused (--later-groups-replace lets the later group's file win); not extracted\n" +
           "zorpack: warning: group \"English\": 1 file below [SystemFolder] (folder 37) skipped: no path is mapped "
           "for it (--folder 37=PATH)\n" +
           pkg + "1 entry could not be extracted\n",
       common},
      {"a later group may replace when asked", nullptr, {"--dest", "C:\\d", "--later-groups-replace", "--group", "Common",
                                                         "--group", "English"}, 0,
       "zorpack: warning: group \"English\": 1 file below [SystemFolder] (folder 37) skipped: no path is mapped for it "
       "(--folder 37=PATH)\nzorpack: warning: group \"English\": Root\\App\\README.txt: replaced C:\\d\\README.txt, which "
       "group \"Common\" wrote\n",
       {{L"c:\\d\\readme.txt", "english"}, {L"c:\\d\\app.exe", std::string(5000, 'a')}}},
      {"a system folder the package does not name", nullptr, {"--dest", "C:\\d", "--folder", "36=C:\\win"}, 2,
       "zorpack: --folder \"36=C:\\win\": C:\\work\\q.exe places nothing in system folder 36 (the ones it names: 37 "
       "[SystemFolder])\n",
       {}},
      {"a name for a folder the package does not name", nullptr, {"--dest", "C:\\d", "--folder", "[FontsFolder]=C:\\f"}, 2,
       "zorpack: --folder \"[FontsFolder]=C:\\f\": C:\\work\\q.exe places nothing in system folder 20 (the ones it "
       "names: 37 [SystemFolder])\n",
       {}},
      {"the destination is a file", nullptr, {"--dest", "C:\\work\\readme.txt"}, 1,
       "zorpack: --dest C:\\work\\readme.txt is a file, not a folder\n", {}},
      {"a file in the way of the destination", nullptr, {"--dest", "C:\\work\\readme.txt\\d"}, 1,
       "zorpack: --dest C:\\work\\readme.txt\\d cannot be created: C:\\work\\readme.txt is a file, not a folder; move "
       "it away or choose another folder\n",
       {}},
      {"a read-only destination", [](zor::TestHost& h) { h.readOnlyFolders.insert(L"C:\\work\\ro"); },
       {"--dest", "C:\\work\\ro", "--group", "Common"}, 1,
       pkg + "group \"Common\": App\\ReadMe.txt: cannot write C:\\work\\ro\\ReadMe.txt: permission denied; choose a "
             "folder you may write to; not extracted\n" +
           pkg + "group \"Common\": App\\app.exe: cannot write C:\\work\\ro\\app.exe: permission denied; choose a "
                 "folder you may write to; not extracted\n" +
           pkg + "2 entries could not be extracted\n",
       {}},
      {"the disk fills up", [](zor::TestHost& h) {
         h.AddDirectory(L"C:\\d");
         h.folderWriteFaults[L"C:\\d"] = 1000;
       },
       {"--dest", "C:\\d", "--group", "Common"}, 1,
       pkg + "group \"Common\": App\\app.exe: cannot write C:\\d\\app.exe: disk full; free space on that disk or "
             "write to another one; not extracted\n" +
           pkg + "1 entry could not be extracted\n",
       {{L"c:\\d\\readme.txt", "read me"}}},
  };
  for (const ExtractCase& c : cases) {
    SCOPED_TRACE(c.what);
    Fresh(c.setup);
    std::map<std::wstring, std::string> expected = Files();
    for (const auto& [path, bytes] : c.written) expected[path] = bytes;
    std::vector<std::string> args = {"extract", "C:\\work\\q.exe"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    EXPECT_EQ(Run(args), c.code);
    EXPECT_EQ(err.str(), c.said);
    // Nothing partial, no temporary: exactly the whole files it reports.
    EXPECT_EQ(Changed(expected, Files()), std::vector<std::string>());
  }
}
