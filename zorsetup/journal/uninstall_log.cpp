#include "zorsetup/journal/uninstall_log.h"

#include "platform/system.h"
#include "zorsetup/journal/text_fields.h"

namespace zor {

namespace {

constexpr char kHeader[] = "ZorSetup uninstall log ";
// Version 2 added the files' digests; version 1 logs of installations made
// before still read, so those can be upgraded and removed.
constexpr int kVersion = 2;
constexpr int kFirstVersionRead = 1;
constexpr char kNoDigest[] = "-";
constexpr size_t kDigestDigits = 64;

struct KindName {
  UninstallRecord::Kind kind;
  const char* name;
  size_t fields;  // after the kind, not counting the digest
  bool digest;    // a file's digest follows, from version 2 on
};
const KindName kKinds[] = {
    {UninstallRecord::Kind::kFolder, "folder", 1, false},
    {UninstallRecord::Kind::kFile, "file", 1, true},
    {UninstallRecord::Kind::kReplacedFile, "replaced-file", 1, true},
    {UninstallRecord::Kind::kLink, "link", 1, false},
    {UninstallRecord::Kind::kReplacedLink, "replaced-link", 1, false},
    {UninstallRecord::Kind::kKey, "key", 2, false},
    {UninstallRecord::Kind::kValue, "value", 3, false},
    {UninstallRecord::Kind::kReplacedValue, "replaced-value", 5, false},
    {UninstallRecord::Kind::kRemovedValue, "removed-value", 5, false},
};

bool IsDigest(std::string_view field) {
  if (field.size() != kDigestDigits) return false;
  for (char c : field)
    if (HexDigitValue(c) < 0 || (c >= 'A' && c <= 'F')) return false;
  return true;
}

const KindName& NameOf(UninstallRecord::Kind kind) {
  for (const KindName& k : kKinds)
    if (k.kind == kind) return k;
  return kKinds[0];
}

struct Root {
  uint32_t root;
  const char* name;
};
const Root kRoots[] = {{kHkeyLocalMachine, "HKLM"},
                       {kHkeyCurrentUser, "HKCU"},
                       {kHkeyClassesRoot, "HKCR"},
                       {kHkeyUsers, "HKU"}};

const char kHex[] = "0123456789abcdef";

std::string HexOf(const std::vector<uint8_t>& data) {
  std::string out;
  for (uint8_t b : data) {
    out += kHex[b >> 4];
    out += kHex[b & 0xF];
  }
  return out;
}

bool BytesOf(std::string_view hex, std::vector<uint8_t>* out) {
  if (hex.size() % 2) return false;
  out->clear();
  for (size_t i = 0; i < hex.size(); i += 2) {
    int high = HexDigitValue(hex[i]), low = HexDigitValue(hex[i + 1]);
    if (high < 0 || low < 0) return false;
    out->push_back(static_cast<uint8_t>(high << 4 | low));
  }
  return true;
}

}  // namespace

std::vector<UninstallRecord> UninstallRecordsOf(const std::vector<JournalChange>& changes) {
  using K = UninstallRecord::Kind;
  std::vector<UninstallRecord> records;
  for (const JournalChange& c : changes) {
    UninstallRecord r;
    switch (c.kind) {
      case JournalChange::Kind::kFolderCreated:
        r.kind = K::kFolder;
        break;
      case JournalChange::Kind::kFilePlaced:
        r.kind = c.link ? (c.replaced ? K::kReplacedLink : K::kLink) : (c.replaced ? K::kReplacedFile : K::kFile);
        break;
      case JournalChange::Kind::kRegistryKeyCreated:
        r.kind = K::kKey;
        break;
      case JournalChange::Kind::kRegistryValueSet:
        r.kind = c.replaced ? K::kReplacedValue : K::kValue;
        break;
      case JournalChange::Kind::kRegistryValueRemoved:
        r.kind = K::kRemovedValue;
        break;
      case JournalChange::Kind::kFileRemoved:
      case JournalChange::Kind::kFolderRemoved:
      case JournalChange::Kind::kTemporary:
        continue;
    }
    r.path = c.path;
    r.root = c.root;
    r.key = c.key;
    r.name = c.valueName;
    if (r.kind == K::kReplacedValue || r.kind == K::kRemovedValue) {
      r.type = c.oldType;
      r.data = c.oldData;
    }
    records.push_back(std::move(r));
  }
  return records;
}

std::string WriteUninstallLog(const UninstallLog& log) {
  std::string out = kHeader + std::to_string(kVersion) + "\n";
  out +=
      "product\t" + EscapeField(log.company) + "\t" + EscapeField(log.product) + "\t" + EscapeField(log.version) + "\n";
  for (const UninstallRecord& r : log.records) {
    const KindName& kind = NameOf(r.kind);
    out += kind.name;
    if (kind.fields == 1) {
      out += "\t" + EscapeField(r.path);
      if (kind.digest) out += "\t" + (IsDigest(r.digest) ? r.digest : std::string(kNoDigest));
    } else {
      std::string root = "?";
      for (const Root& k : kRoots)
        if (k.root == r.root) root = k.name;
      out += "\t" + root + "\t" + EscapeField(r.key);
      if (kind.fields >= 3) out += "\t" + EscapeField(r.name);
      if (kind.fields == 5) out += "\t" + std::to_string(r.type) + "\t" + HexOf(r.data);
    }
    out += "\n";
  }
  // A log cut short at a line's end would otherwise read as a smaller
  // installation, and the uninstaller would leave the rest behind.
  out += "end\t" + std::to_string(log.records.size()) + "\n";
  return out;
}

bool ReadUninstallLog(std::string_view text, UninstallLog* log, std::string* problem) {
  *log = UninstallLog();
  size_t lineNumber = 0;
  auto fail = [&](const std::string& what) {
    *problem = "line " + std::to_string(lineNumber) + ": " + what;
    return false;
  };
  bool sawProduct = false;
  bool sawEnd = false;
  int version = kVersion;
  while (!text.empty()) {
    ++lineNumber;
    size_t end = text.find('\n');
    if (end == std::string_view::npos) return fail("the log ends in the middle of a line: it is cut short");
    std::string_view line = text.substr(0, end);
    text.remove_prefix(end + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);  // edited with a Windows editor
    if (lineNumber == 1) {
      if (line.substr(0, sizeof(kHeader) - 1) != kHeader) return fail("this is no uninstall log");
      std::string_view number = line.substr(sizeof(kHeader) - 1);
      version = 0;
      for (int v = kFirstVersionRead; v <= kVersion; ++v)
        if (number == std::to_string(v)) version = v;
      if (version == 0)
        return fail("the log is of version \"" + std::string(number) + "\"; this engine reads versions " +
                    std::to_string(kFirstVersionRead) + " to " + std::to_string(kVersion));
      continue;
    }
    std::vector<std::string_view> fields = SplitFields(line);
    if (!sawProduct) {
      if (fields.size() != 4 || fields[0] != "product") return fail("expected the product line");
      if (!UnescapeField(fields[1], &log->company) || !UnescapeField(fields[2], &log->product) ||
          !UnescapeField(fields[3], &log->version))
        return fail("a \"%\" not followed by hexadecimal digits");
      sawProduct = true;
      continue;
    }
    if (sawEnd) return fail("a line after the end line");
    if (fields[0] == "end") {
      if (fields.size() != 2 || fields[1] != std::to_string(log->records.size()))
        return fail("the end line does not count the " + std::to_string(log->records.size()) + " records before it");
      sawEnd = true;
      continue;
    }
    const KindName* kind = nullptr;
    for (const KindName& k : kKinds)
      if (fields[0] == k.name) kind = &k;
    if (!kind) return fail("unknown record \"" + std::string(fields[0]) + "\"");
    const bool digest = kind->digest && version >= 2;
    size_t wanted = kind->fields + (digest ? 1 : 0);
    if (fields.size() != wanted + 1)
      return fail("\"" + std::string(kind->name) + "\" takes " + std::to_string(wanted) + " fields, not " +
                  std::to_string(fields.size() - 1));
    UninstallRecord r;
    r.kind = kind->kind;
    if (kind->fields == 1) {
      if (!UnescapeField(fields[1], &r.path) || r.path.empty()) return fail("an empty or damaged path");
      if (digest) {
        if (fields[2] != kNoDigest && !IsDigest(fields[2]))
          return fail("the digest \"" + std::string(fields[2]) + "\" is neither \"-\" nor 64 hexadecimal digits");
        if (fields[2] != kNoDigest) r.digest = std::string(fields[2]);
      }
    } else {
      bool known = false;
      for (const Root& k : kRoots)
        if (fields[1] == k.name) {
          r.root = k.root;
          known = true;
        }
      if (!known) return fail("unknown registry root \"" + std::string(fields[1]) + "\"");
      if (!UnescapeField(fields[2], &r.key) || r.key.empty()) return fail("an empty or damaged registry key");
      if (kind->fields >= 3 && !UnescapeField(fields[3], &r.name)) return fail("a damaged value name");
      if (kind->fields == 5) {
        std::string_view type = fields[4];
        if (type.empty() || type.size() > 10 || type.find_first_not_of("0123456789") != std::string_view::npos ||
            std::stoull(std::string(type)) > 0xFFFFFFFFull)
          return fail("the value type \"" + std::string(type) + "\" is no number");
        r.type = static_cast<uint32_t>(std::stoull(std::string(type)));
        if (!BytesOf(fields[5], &r.data)) return fail("the old data is no even run of hexadecimal digits");
      }
    }
    log->records.push_back(std::move(r));
  }
  if (lineNumber == 0) return fail("the log is empty");
  if (!sawProduct) return fail("the log ends before its product line");
  if (!sawEnd) return fail("the log ends without its end line: it is cut short");
  return true;
}

}  // namespace zor
