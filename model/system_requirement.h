// What an operating-system selector asks of the machine beyond its codes:
// Windows releases by version and build number (a lowest and a highest),
// workstation or server, and the processor architecture Windows runs on.
// The old codes end at Windows Server 2003; these describe Windows 7 and
// everything after it, and a 64-bit-only or ARM64-aware product.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/system.h"

// major.minor.build, compared in that order.
struct SystemVersion {
  uint32_t major = 0, minor = 0, build = 0;
  friend bool operator<(const SystemVersion& a, const SystemVersion& b) {
    if (a.major != b.major) return a.major < b.major;
    if (a.minor != b.minor) return a.minor < b.minor;
    return a.build < b.build;
  }
  friend bool operator==(const SystemVersion& a, const SystemVersion& b) {
    return a.major == b.major && a.minor == b.minor && a.build == b.build;
  }
};

constexpr SystemVersion kLowestSystem{0, 0, 0};
constexpr SystemVersion kHighestSystem{0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF};

enum class SystemEdition : uint32_t { kAny = 0, kWorkstation = 1, kServer = 2 };

// Every system from `lowest` to `highest`, both included, of the edition.
struct SystemRange {
  SystemVersion lowest = kLowestSystem;
  SystemVersion highest = kHighestSystem;
  SystemEdition edition = SystemEdition::kAny;
  friend bool operator==(const SystemRange& a, const SystemRange& b) {
    return a.lowest == b.lowest && a.highest == b.highest && a.edition == b.edition;
  }
};

// Architectures as a set of bits; none set accepts every one.
enum ArchitectureBit : uint32_t { kArchX86 = 1, kArchX64 = 2, kArchArm64 = 4, kArchAll = 7 };

struct SystemRequirement {
  std::vector<SystemRange> ranges;
  uint32_t architectures = 0;
  // The entry of the run's language's string table that says why the
  // machine is refused; 0: the selector's own message.
  int32_t messageId = 0;
  bool Empty() const { return ranges.empty() && architectures == 0 && messageId == 0; }
  friend bool operator==(const SystemRequirement& a, const SystemRequirement& b) {
    return a.ranges == b.ranges && a.architectures == b.architectures && a.messageId == b.messageId;
  }
};

// The machine as the requirement sees it. `version` is empty when the
// system would not say.
struct MachineFacts {
  std::optional<zor::OsVersion> version;
  zor::CpuArchitecture architecture = zor::CpuArchitecture::kUnknown;
};
MachineFacts CurrentMachine();

bool InRange(const SystemRange& range, const zor::OsVersion& version);
uint32_t ArchitectureBitOf(zor::CpuArchitecture architecture);
bool ArchitectureAccepted(uint32_t architectures, zor::CpuArchitecture architecture);

// A Windows release by its name ("Windows 10", "Windows Server 2019"): the
// first build of it, and the last before the next release of its edition
// (kHighestSystem's build for the newest).
struct NamedRelease {
  const char* name;
  SystemVersion first;
  SystemVersion last;
  SystemEdition edition;
};
const std::vector<NamedRelease>& NamedReleases();
const NamedRelease* FindRelease(std::string_view name);

// "Windows 10 (10.0.19045, workstation, x64)": the running system for a
// person, as far as the facts go.
std::wstring DescribeMachine(const MachineFacts& machine);
// "10.0.19041"
std::string VersionText(const SystemVersion& version);
// "x86", "x64", "ARM64", joined by ", "; empty for none.
std::string ArchitectureNames(uint32_t architectures);
