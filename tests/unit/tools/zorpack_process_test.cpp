// zorpack on the real file system and as a real process: outputs that reach
// an input through a link, builds stopped by a signal half-way, and files
// that hit the process's size limit. What must hold every time: the file
// that was at the output is byte for byte what it was, and no temporary
// file is left anywhere.
#ifndef _WIN32
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <thread>

#include "common/wstr.h"
#include "tests/unit/engine/engine_fixtures.h"
#include "tools/zorpack/cli.h"

namespace {

namespace fs = std::filesystem;

const char kOld[] = "the old package, which must survive";

// A description packing `src` (a folder) and `a.bin`, with an engine.
void WriteProject(const zortest::ScratchDir& dir) {
  zortest::WriteAll(dir.Path(L"engine.exe"), "MZ engine");
  zortest::WriteAll(dir.Path(L"p.json"), R"({"product": {"engine": "engine.exe"}, "fileGroups": [{"name": "G",
      "tree": {"kind": "folder", "name": "App", "destination": true, "fromFolder": "src",
               "children": [{"kind": "file", "source": "a.bin"}]}}]})");
  zortest::WriteAll(dir.Path(L"a.bin"), zortest::SampleBytes(1000, 1));
  fs::create_directories(dir.Fs() / "src");
  fs::create_directories(dir.Fs() / "tmp");
}

// Bytes that do not compress, from a fixed seed.
std::string Noise(size_t size, uint64_t seed) {
  std::string bytes(size, '\0');
  uint64_t x = 0x9E3779B97F4A7C15ull * (seed + 1);
  for (char& b : bytes) {
    x ^= x << 13, x ^= x >> 7, x ^= x << 17;
    b = static_cast<char>(x);
  }
  return bytes;
}

// Every temporary the tool or the engine names: "~zp" beside the output,
// "~zr" beside an extracted file, "Zor" and "Zsp" in the temporary folder.
std::vector<std::string> Temporaries(const fs::path& root) {
  std::vector<std::string> found;
  for (const fs::directory_entry& e : fs::recursive_directory_iterator(root))
    if (e.path().extension() == ".tmp") found.push_back(e.path().filename().string());
  return found;
}

// The exit status of `command` run by the shell in `dir`, with TMPDIR inside
// it; what it said on its error stream goes to `said`.
int Shell(const zortest::ScratchDir& dir, const std::string& command, std::string* said) {
  const std::string log = (dir.Fs() / "said.txt").string();
  const std::string line = "cd '" + dir.Fs().string() + "' && TMPDIR='" + (dir.Fs() / "tmp").string() + "' " +
                           command + " >/dev/null 2>'" + log + "'";
  int status = std::system(line.c_str());
  *said = zortest::ReadAll(fs::path(log).wstring());
  fs::remove(log);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string Zorpack() { return ZOR_ZORPACK_PROGRAM; }

}  // namespace

TEST(ZorpackFiles, AnOutputThatReachesAnInputByAnotherNameIsRefused) {
  zortest::ScratchDir dir;
  WriteProject(dir);
  const fs::path root = dir.Fs();
  fs::create_directory_symlink(root / "src", root / "srclink");
  fs::create_symlink(root / "a.bin", root / "soft.bin");
  fs::create_hard_link(root / "a.bin", root / "hard.bin");
  fs::create_hard_link(root / "engine.exe", root / "engine-copy.exe");
  const std::string again = "; the package would replace it: write it elsewhere\n";
  const std::string source = " is the source of file group \"G\": App\\a.bin" + again;
  const std::string inside = " lies inside a folder the description packs from (\"fromFolder\"): " +
                             (root / "src").string() + "; the next build would pack this package: write it elsewhere\n";
  const struct {
    std::string output;  // relative to the scratch folder
    std::string said;    // after "zorpack: -o <output>"
  } cases[] = {
      {"soft.bin", source},
      {"hard.bin", source},
      {"src/../a.bin", source},
      {"./engine-copy.exe", " is the engine executable" + again},
      {"srclink/new.exe", inside},
  };
  const std::string before = zortest::ReadAll((root / "a.bin").wstring());
  for (const auto& c : cases) {
    SCOPED_TRACE(c.output);
    const std::string output = (root / c.output).string();
    std::ostringstream out, err;
    EXPECT_EQ(zorpack::Run({"build", (root / "p.json").string(), "-o", output}, out, err), 1);
    EXPECT_EQ(err.str(), "zorpack: -o " + output + c.said);
    EXPECT_EQ(zortest::ReadAll((root / "a.bin").wstring()), before);
    EXPECT_EQ(Temporaries(root), std::vector<std::string>());
  }
}

TEST(ZorpackProcess, ABuildStoppedBySignalLeavesTheOldPackageAndNoTemporary) {
  zortest::ScratchDir dir;
  WriteProject(dir);
  const fs::path root = dir.Fs();
  // 48 MB that hardly compress: a build of some seconds on one thread.
  for (int i = 0; i < 4; ++i)
    zortest::WriteAll((root / "src" / ("f" + std::to_string(i) + ".bin")).wstring(), Noise(12 << 20, i));
  const fs::path output = root / "out.exe";
  for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
    SCOPED_TRACE(strsignal(signal));
    zortest::WriteAll(output.wstring(), kOld);
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      ::setenv("TMPDIR", (root / "tmp").c_str(), 1);
      int null = ::open("/dev/null", O_WRONLY);
      ::dup2(null, 1);
      ::dup2(null, 2);
      for (int s : {SIGINT, SIGTERM, SIGHUP}) ::signal(s, SIG_DFL);
      ::execl(Zorpack().c_str(), "zorpack", "build", (root / "p.json").c_str(), "-o", output.c_str(), "--threads", "1",
              static_cast<char*>(nullptr));
      ::_exit(127);
    }
    // Half-way: the package beside the output has grown past a few MB.
    bool midway = false;
    for (int tries = 0; tries < 6000 && !midway; ++tries) {
      for (const fs::directory_entry& e : fs::directory_iterator(root))
        if (e.path().extension() == ".tmp" && e.is_regular_file() && e.file_size() > (4u << 20)) midway = true;
      if (!midway) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_TRUE(midway) << "the build never got half-way";
    ASSERT_EQ(::kill(pid, signal), 0);
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    // Ended by the signal itself, as a shell or a CI runner expects.
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << status;
    EXPECT_EQ(zortest::ReadAll(output.wstring()), kOld);
    EXPECT_EQ(Temporaries(root), std::vector<std::string>());
  }
}

TEST(ZorpackProcess, AFileSizeLimitIsReportedAsAFullDiskAndLeavesNothingPartial) {
  zortest::ScratchDir dir;
  WriteProject(dir);
  const fs::path root = dir.Fs();
  zortest::WriteAll((root / "src" / "big.bin").wstring(), Noise(2 << 20, 7));
  // Every shell counts the limit in blocks of 512 or 1024 bytes: 600 is
  // under a megabyte either way, and well above the tool's own files.
  const std::string limited = "ulimit -f 600 && exec " + Zorpack() + " ";
  std::string said;
  const std::string full = "disk full (the file size limit of this process is reached); raise the limit (ulimit -f) "
                           "or write to another disk";

  zortest::WriteAll((root / "out.exe").wstring(), kOld);
  EXPECT_EQ(Shell(dir, limited + "build p.json -o out.exe", &said), 1);
  EXPECT_EQ(said, "zorpack: building out.exe failed: cannot write the package " + (root / "out.exe").string() + ": " +
                      full + "\nzorpack: the existing out.exe is left as it was\n");
  EXPECT_EQ(zortest::ReadAll((root / "out.exe").wstring()), kOld);
  EXPECT_EQ(Temporaries(root), std::vector<std::string>());

  ASSERT_EQ(Shell(dir, Zorpack() + " build p.json -o out.exe", &said), 0) << said;
  EXPECT_EQ(Shell(dir, limited + "extract out.exe --dest x", &said), 1);
  // The path as this system writes it, with slashes throughout.
  EXPECT_EQ(said, "zorpack: out.exe: group \"G\": App\\big.bin: cannot write " + (root / "x" / "big.bin").string() +
                      ": " + full + "; not extracted\nzorpack: out.exe: 1 entry could not be extracted\n");
  EXPECT_FALSE(fs::exists(root / "x" / "big.bin"));
  EXPECT_EQ(zortest::ReadAll((root / "x" / "a.bin").wstring()), zortest::ReadAll((root / "a.bin").wstring()));
  EXPECT_EQ(Temporaries(root), std::vector<std::string>());
}
#endif
