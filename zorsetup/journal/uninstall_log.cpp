#include "zorsetup/journal/uninstall_log.h"

#include "platform/system.h"
#include "zorsetup/journal/text_fields.h"

namespace zor {

namespace {

constexpr char kHeader[] = "ZorSetup uninstall log ";
constexpr char kPlace[] = "place";
constexpr char kPlaceKey[] = "place-key";

struct KindName {
  UninstallRecord::Kind kind;
  const char* name;
  size_t fields;  // after the kind
};
const KindName kKinds[] = {
    {UninstallRecord::Kind::kFolder, "folder", 1},
    {UninstallRecord::Kind::kFile, "file", 1},
    {UninstallRecord::Kind::kReplacedFile, "replaced-file", 1},
    {UninstallRecord::Kind::kLink, "link", 1},
    {UninstallRecord::Kind::kReplacedLink, "replaced-link", 1},
    {UninstallRecord::Kind::kKey, "key", 2},
    {UninstallRecord::Kind::kValue, "value", 3},
    {UninstallRecord::Kind::kReplacedValue, "replaced-value", 5},
    {UninstallRecord::Kind::kRemovedValue, "removed-value", 5},
};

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

std::string RootName(uint32_t root) {
  for (const Root& k : kRoots)
    if (k.root == root) return k.name;
  return "?";
}

bool RootOf(std::string_view name, uint32_t* root) {
  for (const Root& k : kRoots)
    if (name == k.name) return *root = k.root, true;
  return false;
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
  std::string out = kHeader + std::to_string(kUninstallLogVersion) + "\n";
  out +=
      "product\t" + EscapeField(log.company) + "\t" + EscapeField(log.product) + "\t" + EscapeField(log.version) + "\n";
  for (const std::wstring& folder : log.places.folders) out += std::string(kPlace) + "\t" + EscapeField(folder) + "\n";
  for (const RegistryPlace& key : log.places.keys)
    out += std::string(kPlaceKey) + "\t" + RootName(key.root) + "\t" + EscapeField(key.key) + "\n";
  for (const UninstallRecord& r : log.records) {
    const KindName& kind = NameOf(r.kind);
    out += kind.name;
    if (kind.fields == 1) {
      out += "\t" + EscapeField(r.path);
    } else {
      out += "\t" + RootName(r.root) + "\t" + EscapeField(r.key);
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
  while (!text.empty()) {
    ++lineNumber;
    size_t end = text.find('\n');
    if (end == std::string_view::npos) return fail("the log ends in the middle of a line: it is cut short");
    std::string_view line = text.substr(0, end);
    text.remove_prefix(end + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);  // edited with a Windows editor
    if (lineNumber == 1) {
      if (line.substr(0, sizeof(kHeader) - 1) != kHeader) return fail("this is no uninstall log");
      std::string_view version = line.substr(sizeof(kHeader) - 1);
      // Version 1 is the same log without its places.
      if (version == "1" || version == std::to_string(kUninstallLogVersion)) {
        log->format = version == "1" ? 1 : kUninstallLogVersion;
        continue;
      }
      return fail("the log is of version \"" + std::string(version) + "\"; this engine reads versions 1 to " +
                  std::to_string(kUninstallLogVersion));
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
    if (log->format >= 2 && (fields[0] == kPlace || fields[0] == kPlaceKey)) {
      // Before the records: a place that came after some of them would
      // bound records the writer did not know of when it named them.
      if (!log->records.empty()) return fail("a place after the records");
      if (fields[0] == kPlace) {
        std::wstring folder;
        if (fields.size() != 2 || !UnescapeField(fields[1], &folder) || folder.empty())
          return fail("a place takes one path");
        log->places.folders.push_back(std::move(folder));
      } else {
        RegistryPlace key;
        if (fields.size() != 3 || !RootOf(fields[1], &key.root) || !UnescapeField(fields[2], &key.key) ||
            key.key.empty())
          return fail("a registry place takes a known root and a key");
        log->places.keys.push_back(std::move(key));
      }
      continue;
    }
    const KindName* kind = nullptr;
    for (const KindName& k : kKinds)
      if (fields[0] == k.name) kind = &k;
    if (!kind) return fail("unknown record \"" + std::string(fields[0]) + "\"");
    size_t wanted = kind->fields == 1 ? 1 : kind->fields;
    if (fields.size() != wanted + 1)
      return fail("\"" + std::string(kind->name) + "\" takes " + std::to_string(wanted) + " fields, not " +
                  std::to_string(fields.size() - 1));
    UninstallRecord r;
    r.kind = kind->kind;
    if (kind->fields == 1) {
      if (!UnescapeField(fields[1], &r.path) || r.path.empty()) return fail("an empty or damaged path");
    } else {
      if (!RootOf(fields[1], &r.root)) return fail("unknown registry root \"" + std::string(fields[1]) + "\"");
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
