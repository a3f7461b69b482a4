// What zorpack build and index refuse on the real file system, and how it
// says so: outputs that are no regular file, outputs reaching an input or a
// packed folder through links, descriptions and engines no reader or system
// would take, and the leftovers a stopped run must not keep. Each row names
// the fault it catches; the file at stake must be as it was afterwards.
#ifndef _WIN32
#include <fcntl.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "common/wstr.h"
#include "platform/interrupt_cleanup.h"
#include "platform/interrupt_slots.h"
#include "tests/unit/engine/engine_fixtures.h"
#include "tools/zorpack/cli.h"

namespace {

namespace fs = std::filesystem;

// A process id no system hands out (above Linux's largest pid_max): the
// writer of a leftover that is surely gone.
constexpr const char* kGonePid = "2147483000";

const char kProject[] = R"({"product": {"engine": "engine.exe"}, "fileGroups": [{"name": "G",
    "tree": {"kind": "folder", "name": "App", "destination": true, "fromFolder": "src",
             "children": [{"kind": "file", "source": "a.bin"}]}}]})";

// A description packing `src` (with a sub-folder) and `a.bin`, an engine,
// and a temporary folder of the test's own.
void WriteProject(const fs::path& root) {
  zortest::WriteAll((root / "engine.exe").wstring(), "MZ engine");
  zortest::WriteAll((root / "p.json").wstring(), kProject);
  zortest::WriteAll((root / "a.bin").wstring(), zortest::SampleBytes(1000, 1));
  fs::create_directories(root / "src" / "sub");
  fs::create_directories(root / "tmp");
}

// Every file or folder whose name ends in ".tmp" or starts with "ZorBuild"
// below `root`, but for those `planted` by the test itself.
std::vector<std::string> Leftovers(const fs::path& root, const std::vector<std::string>& planted = {}) {
  std::vector<std::string> found;
  for (const fs::directory_entry& e : fs::recursive_directory_iterator(root)) {
    const std::string name = e.path().filename().string();
    if ((e.path().extension() == ".tmp" || name.rfind("ZorBuild", 0) == 0) &&
        std::find(planted.begin(), planted.end(), name) == planted.end())
      found.push_back(name);
  }
  return found;
}

// The exit status of `command` run by bash in `folder` with TMPDIR at
// `root`/tmp; its error stream goes to `said`.
int Shell(const fs::path& root, const fs::path& folder, const std::string& command, std::string* said) {
  const std::string log = (root / "said.txt").string();
  const std::string line = "cd '" + folder.string() + "' && export TMPDIR='" + (root / "tmp").string() + "' && { " +
                           command + "; } 2>'" + log + "'";
  const std::string bash = "bash -c \"" + line + "\"";
  int status = std::system(bash.c_str());
  *said = zortest::ReadAll(fs::path(log).wstring());
  fs::remove(log);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string Zorpack() { return ZOR_ZORPACK_PROGRAM; }

// Replaces every "@" at the start of an argument with the scratch folder.
std::vector<std::string> Rooted(const std::vector<std::string>& args, const fs::path& root) {
  std::vector<std::string> out;
  for (const std::string& a : args) out.push_back(!a.empty() && a[0] == '@' ? (root / a.substr(1)).string() : a);
  return out;
}

bool IsKind(const fs::path& path, mode_t kind) {
  struct stat st;
  return ::lstat(path.c_str(), &st) == 0 && (st.st_mode & S_IFMT) == kind;
}

// Makes a listening-free socket file at `path` (bound, then closed: the
// name stays).
void MakeSocket(const fs::path& path) {
  int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_GE(fd, 0);
  sockaddr_un address = {};
  address.sun_family = AF_UNIX;
  ASSERT_LT(path.string().size(), sizeof address.sun_path);
  std::strcpy(address.sun_path, path.c_str());
  ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  ::close(fd);
}

std::string Nested(size_t levels) { return std::string(levels, '[') + std::string(levels, ']'); }

struct Refusal {
  const char* what;
  std::function<void(const fs::path&)> prepare;  // after WriteProject; may be empty
  std::vector<std::string> args;                 // "@x" is x in the scratch folder
  int exit;
  std::string said;                              // found in what it wrote to standard error
  std::function<bool(const fs::path&)> kept;     // what must hold afterwards; may be empty
  enum { kAny, kRootOnly, kNotRoot } who = kAny;
};

}  // namespace

TEST(ZorpackRefusals, EachFaultIsNamedAndNothingIsHarmed) {
  const bool root = ::geteuid() == 0;
  const std::string self = fs::read_symlink("/proc/self/exe").string();
  const std::vector<Refusal> rows = {
      // Outputs that are no regular file: refused before any work, named.
      {"output is a FIFO", [](const fs::path& r) { ::mkfifo((r / "fifo").c_str(), 0644); },
       {"build", "@p.json", "-o", "@fifo"}, 1, "fifo is a pipe (FIFO), not a file; a package is written only as a regular file",
       [](const fs::path& r) { return IsKind(r / "fifo", S_IFIFO); }},
      {"output is a character device made in the test's folder",
       [](const fs::path& r) { ::mknod((r / "node").c_str(), S_IFCHR | 0666, makedev(1, 3)); },
       {"build", "@p.json", "-o", "@node"}, 1, "node is a device, not a file",
       [](const fs::path& r) { return IsKind(r / "node", S_IFCHR); }, Refusal::kRootOnly},
      {"output is a socket", [](const fs::path& r) { MakeSocket(r / "sock"); }, {"build", "@p.json", "-o", "@sock"}, 1,
       "sock is a socket, not a file", [](const fs::path& r) { return IsKind(r / "sock", S_IFSOCK); }},
      {"index over its own description", {}, {"index", "@p.json", "-o", "@p.json"}, 1,
       "p.json is the project description; the package would replace it",
       [](const fs::path& r) { return zortest::ReadAll((r / "p.json").wstring()) == kProject; }},
      {"index over a source through a symbolic link",
       [](const fs::path& r) { fs::create_symlink(r / "a.bin", r / "soft.bin"); }, {"index", "@p.json", "-o", "@soft.bin"},
       1, "soft.bin is the source of file group \"G\": App\\a.bin",
       [](const fs::path& r) { return zortest::ReadAll((r / "a.bin").wstring()) == zortest::SampleBytes(1000, 1); }},
      {"index into a FIFO", [](const fs::path& r) { ::mkfifo((r / "fifo").c_str(), 0644); },
       {"index", "@p.json", "-o", "@fifo"}, 1, "fifo is a pipe (FIFO), not a file",
       [](const fs::path& r) { return IsKind(r / "fifo", S_IFIFO); }},
      // Identity through links.
      {"output through a link into a sub-folder of a packed folder",
       [](const fs::path& r) { fs::create_directory_symlink(r / "src" / "sub", r / "sublink"); },
       {"build", "@p.json", "-o", "@sublink/new.exe"}, 1, "lies inside a folder the description packs from",
       [](const fs::path& r) { return !fs::exists(r / "src" / "sub" / "new.exe"); }},
      {"log and output one file through a folder link",
       [](const fs::path& r) {
         fs::create_directories(r / "out");
         fs::create_directory_symlink(r / "out", r / "outlink");
       },
       {"build", "@p.json", "-o", "@out/x.log", "--log", "@outlink/x.log"}, 1, "x.log is the build log",
       [](const fs::path& r) { return !fs::exists(r / "out" / "x.log"); }},
      {"output is this running program", {}, {"build", "@p.json", "-o", self}, 1,
       "is this running zorpack program (text file busy)", {}},
      // Descriptions no reader would take, or that are no file.
      {"a zero byte after the document",
       [](const fs::path& r) { zortest::WriteAll((r / "p.json").wstring(), std::string(kProject) + '\0' + "junk"); },
       {"build", "@p.json", "-o", "@x.exe"}, 1, "a zero byte at offset", {}},
      {"nested 100,000 levels", [](const fs::path& r) { zortest::WriteAll((r / "p.json").wstring(), Nested(100000)); },
       {"build", "@p.json", "-o", "@x.exe"}, 1, "nested deeper than 4096 levels", {}},
      {"a UTF-16 description",
       [](const fs::path& r) {
         std::string utf16 = "\xFF\xFE";
         for (char c : std::string(kProject)) utf16 += std::string{c, '\0'};
         zortest::WriteAll((r / "p.json").wstring(), utf16);
       },
       {"build", "@p.json", "-o", "@x.exe"}, 1, "the file is UTF-16 text; a description must be UTF-8", {}},
      {"a variable inside another's name",
       [](const fs::path& r) {
         zortest::WriteAll((r / "p.json").wstring(), R"({"product": {"engine": "engine.exe", "name": "${A${B}}"}})");
       },
       {"build", "@p.json", "-o", "@x.exe", "-D", "A=1", "-D", "B=2"}, 1, "variables do not nest", {}},
      {"a name of 300 characters",
       [](const fs::path& r) {
         zortest::WriteAll((r / "p.json").wstring(),
                           R"({"product": {"engine": "engine.exe"}, "fileGroups": [{"name": "G", "tree": {"kind": "folder",
                               "name": "App", "destination": true, "children": [{"kind": "file", "source": "a.bin",
                               "name": ")" + std::string(300, 'n') + R"("}]}}]})");
       },
       {"build", "@p.json", "-o", "@x.exe"}, 1, "is 300 UTF-16 units long, longer than the 255 Windows allows",
       [](const fs::path& r) { return !fs::exists(r / "x.exe"); }},
      {"the description is a FIFO", [](const fs::path& r) { ::mkfifo((r / "fifo.json").c_str(), 0644); },
       {"build", "@fifo.json", "-o", "@x.exe"}, 1, "fifo.json is a pipe (FIFO), not a file; a description is a JSON file",
       {}},
      {"the description is a folder", {}, {"build", "@src", "-o", "@x.exe"}, 1, "src is a folder, not a file", {}},
      {"a source name that is not UTF-8",
       [](const fs::path& r) { std::ofstream((r / "src").string() + "/bad\xFF.txt") << "x"; },
       {"build", "@p.json", "-o", "@x.exe"}, 1, "is not valid UTF-8", {}},
      {"exclude patterns that can never match are named",
       [](const fs::path& r) {
         zortest::WriteAll((r / "p.json").wstring(), R"({"product": {"engine": "engine.exe"}, "fileGroups": [{"name": "G",
             "tree": {"kind": "folder", "name": "App", "destination": true, "fromFolder": "src",
                      "exclude": ["sub/", "./a", "../x", "a//b"]}}]})");
       },
       {"build", "@p.json", "-o", "@x.exe"}, 0,
       "warning: @p.json: fileGroups[0].tree.exclude[1]: the pattern \"./a\" can never match", {}},
      // Engines.
      {"the engine is a device", {}, {"build", "@p.json", "-o", "@x.exe", "--engine", "/dev/zero"}, 1,
       "/dev/zero is a device, not a file", {}},
      {"the engine is a folder", {}, {"build", "@p.json", "-o", "@x.exe", "--engine", "@src"}, 1,
       "src is a folder, not a file", {}},
      {"an empty engine is built with a warning",
       [](const fs::path& r) { zortest::WriteAll((r / "engine.exe").wstring(), ""); },
       {"build", "@p.json", "-o", "@x.exe"}, 0, "warning: the engine executable", [](const fs::path& r) {
         return fs::exists(r / "x.exe");
       }},
      {"an engine that is no program is built with a warning",
       [](const fs::path& r) { zortest::WriteAll((r / "engine.exe").wstring(), "{}"); },
       {"build", "@p.json", "-o", "@x.exe"}, 0, "is no Windows program (it does not begin with \"MZ\")",
       [](const fs::path& r) { return fs::exists(r / "x.exe"); }},
      // Outputs that may not be written, with the real reason.
      {"a read-only output in a writable folder",
       [](const fs::path& r) {
         zortest::WriteAll((r / "old.exe").wstring(), "old");
         fs::permissions(r / "old.exe", fs::perms::owner_read);
       },
       {"build", "@p.json", "-o", "@old.exe"}, 1, "the file is read-only",
       [](const fs::path& r) { return zortest::ReadAll((r / "old.exe").wstring()) == "old"; }, Refusal::kNotRoot},
  };
  for (const Refusal& row : rows) {
    SCOPED_TRACE(row.what);
    if ((row.who == Refusal::kRootOnly && !root) || (row.who == Refusal::kNotRoot && root)) {
      std::printf("skipped row \"%s\": it needs to run %s root\n", row.what,
                  row.who == Refusal::kRootOnly ? "as" : "not as");
      continue;
    }
    zortest::ScratchDir dir;
    const fs::path r = dir.Fs();
    WriteProject(r);
    if (row.prepare) row.prepare(r);
    std::ostringstream out, err;
    EXPECT_EQ(zorpack::Run(Rooted(row.args, r), out, err), row.exit) << err.str();
    std::string said = row.said;
    for (size_t at = said.find('@'); at != std::string::npos; at = said.find('@', at + 1))
      said.replace(at, 1, (r / "").string());
    EXPECT_NE(err.str().find(said), std::string::npos) << err.str();
    if (row.kept) {
      EXPECT_TRUE(row.kept(r));
    }
    EXPECT_EQ(Leftovers(r), std::vector<std::string>());
  }
}

TEST(ZorpackRefusals, AnUnusableTemporaryFolderFailsBeforeAnyCompression) {
  zortest::ScratchDir dir;
  const fs::path r = dir.Fs();
  WriteProject(r);
  std::string said;
  // -v prints a line per packed file: none may come before the refusal.
  EXPECT_EQ(Shell(r, r, "TMPDIR=/nonexistent " + Zorpack() + " build p.json -o x.exe -v >out.txt", &said), 1);
  EXPECT_NE(said.find("the temporary folder /nonexistent/ (from TMPDIR or TEMP) cannot be used: the folder "
                      "/nonexistent does not exist"),
            std::string::npos)
      << said;
  EXPECT_EQ(zortest::ReadAll((r / "out.txt").wstring()).find("packed"), std::string::npos);
  EXPECT_FALSE(fs::exists(r / "x.exe"));
}

TEST(ZorpackRefusals, AnIndexOverWhatReadersAcceptIsRefusedBeforePacking) {
  zortest::ScratchDir dir;
  const fs::path r = dir.Fs();
  WriteProject(r);
  // 40 stored sources of a million UTF-16 units each: some 80 MB of index.
  for (int i = 0; i < 40; ++i) zortest::WriteAll((r / "src" / ("f" + std::to_string(i))).wstring(), "x");
  const std::string map = r.string() + "=" + std::string(1000000, 'p');
  std::ostringstream out, err;
  EXPECT_EQ(zorpack::Run({"build", (r / "p.json").string(), "-o", (r / "x.exe").string(), "--path-prefix-map", map},
                         out, err),
            1);
  EXPECT_NE(err.str().find("the project index would hold"), std::string::npos) << err.str().substr(0, 300);
  EXPECT_NE(err.str().find("more than the 67108864 any reader accepts"), std::string::npos);
  EXPECT_FALSE(fs::exists(r / "x.exe"));
}

TEST(ZorpackRefusals, AnOutputBeyondALinksParentGoesWhereTheSystemPutsIt) {
  zortest::ScratchDir dir;
  const fs::path r = dir.Fs();
  WriteProject(r);
  fs::create_directories(r / "deep" / "inner");
  fs::create_directory_symlink(r / "deep" / "inner", r / "lnk");
  std::ostringstream out, err;
  ASSERT_EQ(zorpack::Run({"build", (r / "p.json").string(), "-o", (r / "lnk/../x.exe").string()}, out, err), 0)
      << err.str();
  // The kernel takes ".." of the link's target: deep/, not the scratch folder.
  EXPECT_TRUE(fs::exists(r / "deep" / "x.exe"));
  EXPECT_FALSE(fs::exists(r / "x.exe"));
}

TEST(ZorpackRefusals, AMappedFolderThatIsALinkToTheDestinationIsTheDestination) {
  zortest::ScratchDir dir;
  const fs::path r = dir.Fs();
  WriteProject(r);
  // One name in the destination and in the system folder: mapped through a
  // link to the destination, both are one file.
  zortest::WriteAll((r / "p.json").wstring(), R"({"product": {"engine": "engine.exe"}, "fileGroups": [
      {"name": "A", "tree": {"kind": "folder", "name": "App", "destination": true,
                             "children": [{"kind": "file", "source": "a.bin", "name": "x.txt"}]}},
      {"name": "B", "tree": {"kind": "predefined", "systemFolder": "[SystemFolder]",
                             "children": [{"kind": "file", "source": "engine.exe", "name": "x.txt"}]}}]})");
  std::ostringstream out, err;
  ASSERT_EQ(zorpack::Run({"build", (r / "p.json").string(), "-o", (r / "x.exe").string()}, out, err), 0) << err.str();
  fs::create_directories(r / "dest");
  fs::create_directory_symlink(r / "dest", r / "L");
  std::ostringstream out2, err2;
  EXPECT_EQ(zorpack::Run({"extract", (r / "x.exe").string(), "--dest", (r / "dest").string(), "--folder",
                          "37=" + (r / "L").string(), "-q"},
                         out2, err2),
            1);
  EXPECT_NE(err2.str().find("x.txt"), std::string::npos) << err2.str();
  // The first group's file stays: the second did not silently replace it.
  EXPECT_EQ(zortest::ReadAll((r / "dest" / "x.txt").wstring()), zortest::SampleBytes(1000, 1));
}

TEST(ZorpackRefusals, ReproducibleBuildsAreTheSameFromAnyWorkingFolder) {
  zortest::ScratchDir dir;
  const fs::path r = dir.Fs();
  WriteProject(r);
  fs::create_directories(r / "src" / "sub");
  zortest::WriteAll((r / "src" / "sub" / "readme.txt").wstring(), "read me");
  std::vector<std::string> packages;
  for (const fs::path& from : {r, r / "src" / "sub", fs::path("/")}) {
    SCOPED_TRACE(from.string());
    std::string said;
    const std::string output = (r / ("from" + std::to_string(packages.size()) + ".exe")).string();
    ASSERT_EQ(Shell(r, from, Zorpack() + " build " + (r / "p.json").string() + " -o " + output + " --reproducible -q",
                    &said),
              0)
        << said;
    packages.push_back(zortest::ReadAll(fs::path(output).wstring()));
  }
  EXPECT_EQ(packages[1], packages[0]);
  EXPECT_EQ(packages[2], packages[0]);
  // The stored source is relative to the description's folder, wherever the
  // build ran (from src/sub it once was stored as "readme.txt").
  std::ostringstream listed, err;
  ASSERT_EQ(zorpack::Run({"list", (r / "from1.exe").string(), "--json"}, listed, err), 0) << err.str();
  EXPECT_NE(listed.str().find("\"src\\\\sub\\\\readme.txt\""), std::string::npos) << listed.str();
}

TEST(ZorpackRefusals, AClosedPipeIsAnOrdinaryFailureWithNothingLeft) {
  zortest::ScratchDir dir;
  const fs::path r = dir.Fs();
  WriteProject(r);
  // Far more -v lines than a pipe holds, so the writer meets the closed end.
  for (int i = 0; i < 3000; ++i) zortest::WriteAll((r / "src" / ("f" + std::to_string(i) + ".txt")).wstring(), "x");
  zortest::WriteAll((r / "out.exe").wstring(), "the old package");
  std::string said;
  const int status = Shell(r, r, Zorpack() + " build p.json -o out.exe -v | head -2 >/dev/null; exit \\${PIPESTATUS[0]}",
                           &said);
  EXPECT_EQ(status, 1) << said;
  EXPECT_NE(said.find("broken pipe"), std::string::npos) << said;
  EXPECT_EQ(zortest::ReadAll((r / "out.exe").wstring()), "the old package");
  EXPECT_EQ(Leftovers(r), std::vector<std::string>());
}

TEST(ZorpackRefusals, LeftoversOfStoppedRunsAreSweptAndThoseOfRunningOnesKept) {
  zortest::ScratchDir dir;
  const fs::path r = dir.Fs();
  WriteProject(r);
  const std::string gone = kGonePid;
  const std::string running = std::to_string(::getpid());
  const std::vector<std::string> kept = {"~zp" + running + "-1.tmp", "Zsp" + running + "-1.tmp", "~zp1A2B.tmp"};
  zortest::WriteAll((r / ("~zp" + gone + "-1.tmp")).wstring(), "half a package");
  zortest::WriteAll((r / kept[0]).wstring(), "a running build's");
  zortest::WriteAll((r / kept[2]).wstring(), "named by no process: never ours to judge");
  zortest::WriteAll((r / "tmp" / ("Zsp" + gone + "-2.tmp")).wstring(), "spilled");
  zortest::WriteAll((r / "tmp" / kept[1]).wstring(), "a running build's");
  fs::create_directories(r / "tmp" / ("ZorBuild." + gone + ".1"));
  zortest::WriteAll((r / "tmp" / ("ZorBuild." + gone + ".1") / "Zor1234.tmp").wstring(), "index");
  std::string said;
  ASSERT_EQ(Shell(r, r, Zorpack() + " build p.json -o out.exe -q", &said), 0) << said;
  EXPECT_NE(said.find("removed 1 temporary file (~zp*.tmp) that stopped runs left in " + r.string()),
            std::string::npos)
      << said;
  EXPECT_NE(said.find("removed 1 temporary file (Zsp*.tmp)"), std::string::npos) << said;
  EXPECT_NE(said.find("removed 1 temporary folder (ZorBuild.*)"), std::string::npos) << said;
  EXPECT_EQ(Leftovers(r, kept), std::vector<std::string>());
  for (const std::string& name : {kept[0], kept[2]}) EXPECT_TRUE(fs::exists(r / name)) << name;
  EXPECT_TRUE(fs::exists(r / "tmp" / kept[1]));

  // Extraction's partial files beside the files it places, the same way.
  fs::create_directories(r / "dest");
  zortest::WriteAll((r / "dest" / ("~zr" + gone + "-3.tmp")).wstring(), "half a file");
  ASSERT_EQ(Shell(r, r, Zorpack() + " extract out.exe --dest dest -q", &said), 0) << said;
  EXPECT_NE(said.find("removed 1 temporary file (~zr*.tmp)"), std::string::npos) << said;
  EXPECT_FALSE(fs::exists(r / "dest" / ("~zr" + gone + "-3.tmp")));
  EXPECT_TRUE(fs::exists(r / "dest" / "a.bin"));
}

TEST(ZorpackRefusals, AnInterruptRemovesANamedFolderAfterTheFilesInIt) {
  zortest::ScratchDir dir;
  const fs::path folder = dir.Fs() / "ZorBuild.1";
  // In a child: an interrupt takes the named entries for good.
  pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    fs::create_directories(folder);
    zortest::WriteAll((folder / "Zor1234.tmp").wstring(), "index");
    // The folder named first, as the build names it: the file in it must
    // still go first.
    zor::RemovedOnInterrupt folderName(folder.wstring());
    zor::RemovedOnInterrupt fileName((folder / "Zor1234.tmp").wstring());
    zor::interrupt::RemoveNamedTemporaries();
    ::_exit(0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_FALSE(fs::exists(folder));
}
#endif
