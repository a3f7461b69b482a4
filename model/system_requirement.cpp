#include "model/system_requirement.h"

#include "common/wstr.h"

namespace {

constexpr uint32_t kAnyBuild = 0xFFFFFFFF;

bool IsServer(const zor::OsVersion& version) { return version.productType != 1; }

}  // namespace

MachineFacts CurrentMachine() {
  zor::SystemFacts& facts = zor::Sys().facts();
  MachineFacts machine;
  zor::OsVersion version;
  if (facts.RealVersion(&version) || facts.GetVersionInfo(false, &version)) machine.version = version;
  machine.architecture = facts.NativeArchitecture();
  return machine;
}

bool InRange(const SystemRange& range, const zor::OsVersion& version) {
  // The Windows 95 family shares version numbers with nothing a range
  // names, and is no NT system of any edition.
  if (version.platformId != 2) return false;
  const SystemVersion v{version.major, version.minor, version.build};
  if (v < range.lowest || range.highest < v) return false;
  switch (range.edition) {
    case SystemEdition::kWorkstation: return !IsServer(version);
    case SystemEdition::kServer: return IsServer(version);
    case SystemEdition::kAny: break;
  }
  return true;
}

uint32_t ArchitectureBitOf(zor::CpuArchitecture architecture) {
  switch (architecture) {
    case zor::CpuArchitecture::kX86: return kArchX86;
    case zor::CpuArchitecture::kX64: return kArchX64;
    case zor::CpuArchitecture::kArm64: return kArchArm64;
    case zor::CpuArchitecture::kUnknown: break;
  }
  return 0;
}

// An architecture the system would not name is none the product accepts
// when it names some.
bool ArchitectureAccepted(uint32_t architectures, zor::CpuArchitecture architecture) {
  return architectures == 0 || (architectures & ArchitectureBitOf(architecture)) != 0;
}

const std::vector<NamedRelease>& NamedReleases() {
  static const std::vector<NamedRelease> releases = {
      {"Windows Vista", {6, 0, 6000}, {6, 0, kAnyBuild}, SystemEdition::kWorkstation},
      {"Windows 7", {6, 1, 7600}, {6, 1, kAnyBuild}, SystemEdition::kWorkstation},
      {"Windows 8", {6, 2, 9200}, {6, 2, kAnyBuild}, SystemEdition::kWorkstation},
      {"Windows 8.1", {6, 3, 9600}, {6, 3, kAnyBuild}, SystemEdition::kWorkstation},
      {"Windows 10", {10, 0, 10240}, {10, 0, 21999}, SystemEdition::kWorkstation},
      {"Windows 11", {10, 0, 22000}, kHighestSystem, SystemEdition::kWorkstation},
      {"Windows Server 2008", {6, 0, 6001}, {6, 0, kAnyBuild}, SystemEdition::kServer},
      {"Windows Server 2008 R2", {6, 1, 7600}, {6, 1, kAnyBuild}, SystemEdition::kServer},
      {"Windows Server 2012", {6, 2, 9200}, {6, 2, kAnyBuild}, SystemEdition::kServer},
      {"Windows Server 2012 R2", {6, 3, 9600}, {6, 3, kAnyBuild}, SystemEdition::kServer},
      {"Windows Server 2016", {10, 0, 14393}, {10, 0, 17762}, SystemEdition::kServer},
      {"Windows Server 2019", {10, 0, 17763}, {10, 0, 20347}, SystemEdition::kServer},
      {"Windows Server 2022", {10, 0, 20348}, {10, 0, 26099}, SystemEdition::kServer},
      {"Windows Server 2025", {10, 0, 26100}, kHighestSystem, SystemEdition::kServer},
  };
  return releases;
}

const NamedRelease* FindRelease(std::string_view name) {
  for (const NamedRelease& release : NamedReleases())
    if (zor::EqualsNoCase(zor::FromUtf8(release.name), zor::FromUtf8(name)))
      return &release;
  return nullptr;
}

std::string VersionText(const SystemVersion& version) {
  return std::to_string(version.major) + "." + std::to_string(version.minor) + "." + std::to_string(version.build);
}

std::string ArchitectureNames(uint32_t architectures) {
  std::string out;
  for (auto [bit, name] : {std::pair<uint32_t, const char*>{kArchX86, "x86"}, {kArchX64, "x64"}, {kArchArm64, "ARM64"}})
    if (architectures & bit) out += (out.empty() ? "" : ", ") + std::string(name);
  return out;
}

std::wstring DescribeMachine(const MachineFacts& machine) {
  std::string text = "Windows";
  std::string details;
  if (machine.version) {
    const zor::OsVersion& v = *machine.version;
    for (const NamedRelease& release : NamedReleases()) {
      SystemRange range{release.first, release.last, release.edition};
      if (InRange(range, v)) text = release.name;
    }
    details = VersionText({v.major, v.minor, v.build}) + (IsServer(v) ? ", server" : ", workstation");
  }
  const std::string architecture = ArchitectureNames(ArchitectureBitOf(machine.architecture));
  if (!architecture.empty()) details += (details.empty() ? "" : ", ") + architecture;
  if (!details.empty()) text += " (" + details + ")";
  return zor::FromUtf8(text);
}
