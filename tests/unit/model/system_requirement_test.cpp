// The operating-system selector on machines from Windows 98 to Windows 11
// and Server 2022: its old codes, the releases by version and build, and
// the processor architecture.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/os_code.h"
#include "model/selectors.h"
#include "platform/testhost/test_host.h"

namespace {

using zor::CpuArchitecture;

struct Machine {
  const char* name;
  uint32_t platform, major, minor, build;
  uint8_t productType;  // 1 workstation, 3 server
  CpuArchitecture architecture;
};

// Windows 8.1 and later tell a program without a compatibility manifest
// that they are 6.2; only the real version tells them apart.
void Play(zor::TestHost& host, const Machine& m) {
  zor::OsVersion real;
  real.platformId = m.platform;
  real.major = m.major;
  real.minor = m.minor;
  real.build = m.build;
  real.productType = m.productType;
  zor::OsVersion reported = real;
  if (m.platform == 2 && (m.major > 6 || (m.major == 6 && m.minor > 2))) {
    reported.major = 6;
    reported.minor = 2;
    reported.build = 9200;
  }
  host.versionEx = reported;
  host.versionBasic = reported;
  host.realVersion = real;
  host.nativeArchitecture = m.architecture;
}

const Machine kWin98{"Windows 98", 1, 4, 10, 2222, 1, CpuArchitecture::kX86};
const Machine kXp{"Windows XP x86", 2, 5, 1, 2600, 1, CpuArchitecture::kX86};
const Machine kServer2003{"Server 2003", 2, 5, 2, 3790, 3, CpuArchitecture::kX86};
const Machine kWin7{"Windows 7 SP1 x64", 2, 6, 1, 7601, 1, CpuArchitecture::kX64};
const Machine kServer2008R2{"Server 2008 R2", 2, 6, 1, 7601, 3, CpuArchitecture::kX64};
const Machine kWin81{"Windows 8.1 x86", 2, 6, 3, 9600, 1, CpuArchitecture::kX86};
const Machine kWin10Old{"Windows 10 1607 x64", 2, 10, 0, 14393, 1, CpuArchitecture::kX64};
const Machine kWin10{"Windows 10 22H2 x64", 2, 10, 0, 19045, 1, CpuArchitecture::kX64};
const Machine kWin10Arm{"Windows 10 22H2 ARM64", 2, 10, 0, 19045, 1, CpuArchitecture::kArm64};
const Machine kWin11{"Windows 11 23H2 x64", 2, 10, 0, 22631, 1, CpuArchitecture::kX64};
const Machine kServer2019{"Server 2019", 2, 10, 0, 17763, 3, CpuArchitecture::kX64};
const Machine kServer2022{"Server 2022", 2, 10, 0, 20348, 3, CpuArchitecture::kX64};
const Machine kMachines[] = {kWin98,    kXp,       kServer2003, kWin7,       kServer2008R2, kWin81,
                             kWin10Old, kWin10,    kWin10Arm,   kWin11,      kServer2019,   kServer2022};

struct Condition {
  const char* name;
  std::vector<uint32_t> codes;
  SystemRequirement requirement;
  std::vector<const char*> accepted;  // machine names
};

const NamedRelease& Release(const char* name) {
  const NamedRelease* release = FindRelease(name);
  EXPECT_NE(release, nullptr) << name;
  return *release;
}

// Built by a function rather than nested braces in the table, which
// mingw's optimiser takes for reads of an unset vector.
SystemRequirement Req(std::vector<SystemRange> ranges, uint32_t architectures = 0) {
  SystemRequirement r;
  r.ranges = std::move(ranges);
  r.architectures = architectures;
  return r;
}

SystemRange Between(const char* from, const char* to) {
  return {Release(from).first, Release(to).last, Release(from).edition};
}

}  // namespace

TEST(SystemSelector, MachinesByConditions) {
  const Condition conditions[] = {
      {"no code, no release: nothing, as always", {}, Req({}), {}},
      {"old codes: XP and 2000", {kOsCodeWinXp, kOsCodeWin2000}, Req({}), {"Windows XP x86"}},
      {"old code 98 and Server 2003", {kOsCodeWin98, kOsCodeWin2003}, Req({}), {"Windows 98", "Server 2003"}},
      {"Windows 10 and later, workstation",
       {},
       Req({{Release("Windows 10").first, kHighestSystem, SystemEdition::kWorkstation}}),
       {"Windows 10 1607 x64", "Windows 10 22H2 x64", "Windows 10 22H2 ARM64", "Windows 11 23H2 x64"}},
      {"Windows 10 alone", {}, Req({Between("Windows 10", "Windows 10")}),
       {"Windows 10 1607 x64", "Windows 10 22H2 x64", "Windows 10 22H2 ARM64"}},
      {"Windows 10 from build 17763 on", {}, Req({{{10, 0, 17763}, kHighestSystem, SystemEdition::kAny}}),
       {"Windows 10 22H2 x64", "Windows 10 22H2 ARM64", "Windows 11 23H2 x64", "Server 2019", "Server 2022"}},
      {"Windows 7 to 8.1", {}, Req({Between("Windows 7", "Windows 8.1")}),
       {"Windows 7 SP1 x64", "Windows 8.1 x86"}},
      {"Server 2016 to 2019", {}, Req({Between("Windows Server 2016", "Windows Server 2019")}), {"Server 2019"}},
      {"x64 and ARM64 only, any version", {}, Req({}, kArchX64 | kArchArm64),
       {"Windows 7 SP1 x64", "Server 2008 R2", "Windows 10 1607 x64", "Windows 10 22H2 x64", "Windows 10 22H2 ARM64",
        "Windows 11 23H2 x64", "Server 2019", "Server 2022"}},
      {"Windows 11 on ARM64", {}, Req({Between("Windows 11", "Windows 11")}, kArchArm64), {}},
      {"old code XP or Windows 10 and later, x86 only",
       {kOsCodeWinXp},
       Req({{Release("Windows 10").first, kHighestSystem, SystemEdition::kAny}}, kArchX86),
       {"Windows XP x86"}},
  };
  for (const Condition& c : conditions) {
    COSSelect os;
    for (uint32_t code : c.codes) os.AddCode(code);
    os.SetRequirement(c.requirement);
    for (const Machine& m : kMachines) {
      SCOPED_TRACE(std::string(c.name) + " on " + m.name);
      zor::TestHost host;
      zor::ScopedSystem scope(&host);
      Play(host, m);
      bool expected = false;
      for (const char* name : c.accepted) expected = expected || std::string(name) == m.name;
      EXPECT_EQ(os.Passes(), expected);
    }
  }
}

TEST(SystemSelector, DescribesTheRunningMachine) {
  struct Case {
    Machine machine;
    const wchar_t* text;
  };
  const Case cases[] = {
      {kWin11, L"Windows 11 (10.0.22631, workstation, x64)"},
      {kServer2019, L"Windows Server 2019 (10.0.17763, server, x64)"},
      {kWin10Arm, L"Windows 10 (10.0.19045, workstation, ARM64)"},
      {kXp, L"Windows (5.1.2600, workstation, x86)"},
  };
  for (const Case& c : cases) {
    zor::TestHost host;
    zor::ScopedSystem scope(&host);
    Play(host, c.machine);
    EXPECT_EQ(DescribeMachine(CurrentMachine()), c.text);
  }
}
