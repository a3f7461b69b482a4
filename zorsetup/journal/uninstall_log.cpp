#include "zorsetup/journal/uninstall_log.h"

#include "platform/system.h"
#include "zorsetup/journal/environment_list.h"
#include "zorsetup/journal/text_fields.h"

namespace zor {

namespace {

constexpr char kHeader[] = "ZorSetup uninstall log ";
constexpr char kPlace[] = "place";
constexpr char kPlaceKey[] = "place-key";
constexpr char kProductId[] = "product-id";
// Version 2 added the files' digests, where what a replaced file or link took
// the place of is kept, and the places; version 1 logs of installations made
// before still read, so those can be upgraded and removed.
// Version 3 is version 2 with the product's id after the product line.
constexpr int kVersion = kUninstallLogVersionWithId;
constexpr int kFirstVersionRead = 1;
constexpr char kNoDigest[] = "-";
constexpr size_t kDigestDigits = 64;

struct KindName {
  UninstallRecord::Kind kind;
  const char* name;
  size_t fields;  // after the kind, not counting the digest
  bool digest;    // a file's digest follows, from version 2 on
  bool kept;      // and then where what it replaced is kept, from version 2 on
};
const KindName kKinds[] = {
    {UninstallRecord::Kind::kFolder, "folder", 1, false, false},
    {UninstallRecord::Kind::kFile, "file", 1, true, false},
    {UninstallRecord::Kind::kReplacedFile, "replaced-file", 1, true, true},
    {UninstallRecord::Kind::kLink, "link", 1, false, false},
    {UninstallRecord::Kind::kReplacedLink, "replaced-link", 1, false, true},
    {UninstallRecord::Kind::kKey, "key", 2, false, false},
    {UninstallRecord::Kind::kValue, "value", 3, false, false},
    {UninstallRecord::Kind::kReplacedValue, "replaced-value", 5, false, false},
    {UninstallRecord::Kind::kRemovedValue, "removed-value", 5, false, false},
    // Fields of their own (EnvironmentFields).
    {UninstallRecord::Kind::kListEntry, "env-entry", 5, false, false},
    {UninstallRecord::Kind::kVariable, "env-set", 7, false, false},
    {UninstallRecord::Kind::kLibrary, "library", 1, true, false},
    // Its own fields: see WriteProgram.
    {UninstallRecord::Kind::kUninstallProgram, "uninstall-program", 6, false, false},
};

bool IsEnvironment(UninstallRecord::Kind kind) {
  return kind == UninstallRecord::Kind::kListEntry || kind == UninstallRecord::Kind::kVariable;
}

std::string EnvironmentFields(const UninstallRecord& r) {
  std::string out = "\t" + EscapeField(r.text) + "\t" +
                    (r.kind == UninstallRecord::Kind::kListEntry && r.front ? "f" : "") + (r.made ? "n" : "");
  if (r.kind == UninstallRecord::Kind::kVariable) out += "\t" + std::to_string(r.type) + "\t" + HexOfBytes(r.data);
  return out;
}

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
const Root kRoots[] = {
    {kHkeyLocalMachine, "HKLM"}, {kHkeyCurrentUser, "HKCU"}, {kHkeyClassesRoot, "HKCR"}, {kHkeyUsers, "HKU"}};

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

std::string CodesText(const std::vector<uint32_t>& codes) {
  if (codes.empty()) return "-";
  std::string out;
  for (uint32_t code : codes) out += (out.empty() ? "" : ",") + std::to_string(code);
  return out;
}

bool CodesOf(std::string_view text, std::vector<uint32_t>* codes) {
  codes->clear();
  if (text == "-") return true;
  for (;;) {
    size_t comma = text.find(',');
    std::string_view part = text.substr(0, comma);
    if (part.empty() || part.size() > 10 || part.find_first_not_of("0123456789") != std::string_view::npos)
      return false;
    const uint64_t n = std::stoull(std::string(part));
    if (n > 0xFFFFFFFFull) return false;
    codes->push_back(static_cast<uint32_t>(n));
    if (comma == std::string_view::npos) return true;
    text.remove_prefix(comma + 1);
  }
}

std::string WriteProgram(const UninstallRecord& r) {
  return "\t" + EscapeField(r.path) + "\t" + (IsDigest(r.digest) ? r.digest : std::string(kNoDigest)) + "\t" +
         EscapeField(r.command.arguments) + "\t" + CodesText(r.command.successCodes) + "\t" +
         CodesText(r.command.rebootCodes) + "\t" + (r.command.hidden ? "1" : "0");
}

// `fields` holds the record's kind and its six fields.
std::string ReadProgram(const std::vector<std::string_view>& fields, UninstallRecord* r) {
  if (!UnescapeField(fields[1], &r->path) || r->path.empty()) return "an empty or damaged path";
  if (fields[2] != kNoDigest && !IsDigest(fields[2])) return "a digest that is neither \"-\" nor 64 hexadecimal digits";
  if (fields[2] != kNoDigest) r->digest = std::string(fields[2]);
  if (!UnescapeField(fields[3], &r->command.arguments)) return "damaged arguments";
  if (!CodesOf(fields[4], &r->command.successCodes) || !CodesOf(fields[5], &r->command.rebootCodes))
    return "exit codes that are no list of numbers";
  if (fields[6] != "0" && fields[6] != "1") return "a hidden flag that is neither 0 nor 1";
  r->command.hidden = fields[6] == "1";
  r->command.when = StepTime::kUninstall;
  return std::string();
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
      case JournalChange::Kind::kListEntryAdded:
        r.kind = K::kListEntry;
        r.text = c.entry;
        r.front = c.front;
        r.made = !c.replaced;
        break;
      case JournalChange::Kind::kVariableSet:
        r.kind = K::kVariable;
        r.text = TextOfValue(c.newData);
        r.made = !c.replaced;
        r.type = c.oldType;
        r.data = c.oldData;
        break;
      case JournalChange::Kind::kListEntryRemoved:
      case JournalChange::Kind::kFileRemoved:
      case JournalChange::Kind::kFolderRemoved:
      case JournalChange::Kind::kFileRestored:
      case JournalChange::Kind::kTemporary:
      // The log names the steps from the plan, not from what this run did
      // with them (an upgrade runs only the new version's).
      case JournalChange::Kind::kLibraryRegistered:
      case JournalChange::Kind::kLibraryUnregistered:
      case JournalChange::Kind::kProgramRun:
        continue;
    }
    if (c.kind == JournalChange::Kind::kFilePlaced && c.keep) r.kept = c.keptAside;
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
  const bool withId = !log.productId.empty();
  std::string out = kHeader + std::to_string(withId ? kUninstallLogVersionWithId : kUninstallLogVersion) + "\n";
  out +=
      "product\t" + EscapeField(log.company) + "\t" + EscapeField(log.product) + "\t" + EscapeField(log.version) + "\n";
  if (withId) out += std::string(kProductId) + "\t" + EscapeField(log.productId) + "\n";
  for (const std::wstring& folder : log.places.folders) out += std::string(kPlace) + "\t" + EscapeField(folder) + "\n";
  for (const RegistryPlace& key : log.places.keys)
    out += std::string(kPlaceKey) + "\t" + RootName(key.root) + "\t" + EscapeField(key.key) + "\n";
  for (const UninstallRecord& r : log.records) {
    const KindName& kind = NameOf(r.kind);
    out += kind.name;
    if (r.kind == UninstallRecord::Kind::kUninstallProgram) {
      out += WriteProgram(r);
    } else if (kind.fields == 1) {
      out += "\t" + EscapeField(r.path);
      if (kind.digest) out += "\t" + (IsDigest(r.digest) ? r.digest : std::string(kNoDigest));
      if (kind.kept) out += "\t" + EscapeField(r.kept);
    } else {
      out += "\t" + RootName(r.root) + "\t" + EscapeField(r.key);
      if (kind.fields >= 3) out += "\t" + EscapeField(r.name);
      if (IsEnvironment(r.kind))
        out += EnvironmentFields(r);
      else if (kind.fields == 5)
        out += "\t" + std::to_string(r.type) + "\t" + HexOfBytes(r.data);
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
  bool sawProduct = false, sawId = false;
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
      log->format = version;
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
    if (version >= 3 && !sawId) {
      // Written right after the product line, and only there.
      if (fields.size() != 2 || fields[0] != kProductId) return fail("expected the product's id");
      if (!UnescapeField(fields[1], &log->productId) || log->productId.empty())
        return fail("an empty or damaged product id");
      sawId = true;
      continue;
    }
    if (sawEnd) return fail("a line after the end line");
    if (fields[0] == "end") {
      if (fields.size() != 2 || fields[1] != std::to_string(log->records.size()))
        return fail("the end line does not count the " + std::to_string(log->records.size()) + " records before it");
      sawEnd = true;
      continue;
    }
    if (version >= 2 && (fields[0] == kPlace || fields[0] == kPlaceKey)) {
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
    const bool digest = kind->digest && version >= 2, kept = kind->kept && version >= 2;
    size_t wanted = kind->fields + (digest ? 1 : 0) + (kept ? 1 : 0);
    if (fields.size() != wanted + 1)
      return fail("\"" + std::string(kind->name) + "\" takes " + std::to_string(wanted) + " fields, not " +
                  std::to_string(fields.size() - 1));
    UninstallRecord r;
    r.kind = kind->kind;
    if (r.kind == UninstallRecord::Kind::kUninstallProgram) {
      std::string wrong = ReadProgram(fields, &r);
      if (!wrong.empty()) return fail("an uninstall program with " + wrong);
    } else if (kind->fields == 1) {
      if (!UnescapeField(fields[1], &r.path) || r.path.empty()) return fail("an empty or damaged path");
      if (digest) {
        if (fields[2] != kNoDigest && !IsDigest(fields[2]))
          return fail("the digest \"" + std::string(fields[2]) + "\" is neither \"-\" nor 64 hexadecimal digits");
        if (fields[2] != kNoDigest) r.digest = std::string(fields[2]);
      }
      if (kept && !UnescapeField(fields[digest ? 3 : 2], &r.kept)) return fail("a damaged path of a kept copy");
    } else {
      if (!RootOf(fields[1], &r.root)) return fail("unknown registry root \"" + std::string(fields[1]) + "\"");
      if (!UnescapeField(fields[2], &r.key) || r.key.empty()) return fail("an empty or damaged registry key");
      if (kind->fields >= 3 && !UnescapeField(fields[3], &r.name)) return fail("a damaged value name");
      size_t typeAt = 4;
      if (IsEnvironment(r.kind)) {
        if (!UnescapeField(fields[4], &r.text) || r.text.empty()) return fail("an empty or damaged variable text");
        for (char flag : fields[5]) {
          if (flag == 'f' && r.kind == UninstallRecord::Kind::kListEntry)
            r.front = true;
          else if (flag == 'n')
            r.made = true;
          else
            return fail("unknown flags \"" + std::string(fields[5]) + "\"");
        }
        typeAt = 6;
      }
      if ((kind->fields == 5 && !IsEnvironment(r.kind)) || r.kind == UninstallRecord::Kind::kVariable) {
        std::string_view type = fields[typeAt];
        if (type.empty() || type.size() > 10 || type.find_first_not_of("0123456789") != std::string_view::npos ||
            std::stoull(std::string(type)) > 0xFFFFFFFFull)
          return fail("the value type \"" + std::string(type) + "\" is no number");
        r.type = static_cast<uint32_t>(std::stoull(std::string(type)));
        if (!BytesOfHex(fields[typeAt + 1], &r.data)) return fail("the old data is no even run of hexadecimal digits");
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
