// A test fixture with a folder of its own under the system's temporary
// folder. The name holds the process id and the test's name, since CTest runs
// every case as a process of its own and several at once (and several trees
// share the machine's temporary folder); the folder is emptied first in case
// a killed run left it, and removed after the test.
#pragma once

#ifdef _WIN32
#include <process.h>
#else
#include <unistd.h>
#endif

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <system_error>
#include <utility>

namespace zor_test {

inline int ProcessId() {
#ifdef _WIN32
  return _getpid();
#else
  return static_cast<int>(getpid());
#endif
}

class TempFolderTest : public ::testing::Test {
 protected:
  // `prefix` tells the suites' folders apart, "zor-host-" say.
  explicit TempFolderTest(std::string prefix) : prefix_(std::move(prefix)) {}

  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    dir_ = std::filesystem::temp_directory_path() / (prefix_ + std::to_string(ProcessId()) + "-" + info->name());
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override {
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }

  std::wstring PathOf(const std::string& name) const { return (dir_ / name).wstring(); }

  std::filesystem::path dir_;

 private:
  std::string prefix_;
};

}  // namespace zor_test
