#include "zorsetup/journal/journal_file.h"

#include "engine/zip.h"
#include "zorsetup/journal/text_fields.h"

namespace zor {

namespace {

constexpr char kMagic[] = "zorsetup-journal";
// Version 2 added the environment records; an engine that knows only
// version 1 would stop at one and leave the changes after it undone, so it
// leaves a version 2 journal alone instead. Version 1 journals still read.
constexpr char kVersion[] = "2";
constexpr char kVersionRead[] = "1";
// No record of ours comes near this (a registry value's data is the
// largest); a length beyond it is damage, not a record to wait for.
constexpr uint32_t kLongestRecord = 16u << 20;

using K = JournalChange::Kind;

std::string Number(uint64_t n) { return std::to_string(n); }

std::string Framed(const std::vector<std::string>& fields) {
  std::string payload;
  for (size_t i = 0; i < fields.size(); ++i) payload += (i ? "\t" : "") + fields[i];
  uint32_t length = static_cast<uint32_t>(payload.size());
  uint32_t crc = Crc32(payload.data(), payload.size());
  std::string out;
  for (uint32_t word : {length, crc})
    for (int shift = 0; shift < 32; shift += 8) out += static_cast<char>((word >> shift) & 0xFF);
  return out + payload;
}

std::string Flags(const JournalChange& c) { return std::string(c.link ? "l" : "") + (c.keep ? "k" : ""); }

uint32_t Word(std::string_view bytes, size_t at) {
  uint32_t word = 0;
  for (int i = 3; i >= 0; --i) word = word << 8 | static_cast<uint8_t>(bytes[at + static_cast<size_t>(i)]);
  return word;
}

// One payload's fields, read with the checks every record needs.
class Fields {
 public:
  explicit Fields(std::string_view payload) : fields_(SplitFields(payload)) {}
  size_t size() const { return fields_.size(); }
  std::string_view word(size_t i) const { return fields_[i]; }
  bool Text(size_t i, std::wstring* out) const { return UnescapeField(fields_[i], out); }
  bool Path(size_t i, std::wstring* out) const { return Text(i, out) && !out->empty(); }
  bool Number32(size_t i, uint32_t* out) const {
    std::string_view f = fields_[i];
    if (f.empty() || f.size() > 10 || f.find_first_not_of("0123456789") != std::string_view::npos) return false;
    uint64_t n = 0;
    for (char c : f) n = n * 10 + static_cast<uint64_t>(c - '0');
    if (n > 0xFFFFFFFFull) return false;
    *out = static_cast<uint32_t>(n);
    return true;
  }
  bool Flags(size_t i, JournalChange* c) const {
    for (char f : fields_[i]) {
      if (f == 'l')
        c->link = true;
      else if (f == 'k')
        c->keep = true;
      else
        return false;
    }
    return true;
  }

 private:
  std::vector<std::string_view> fields_;
};

// A change record's payload into `c`; false when it is none or is damaged.
bool ReadChange(const Fields& f, JournalChange* c) {
  std::string_view kind = f.word(0);
  size_t n = f.size();
  if ((kind == "folder" || kind == "unfolder" || kind == "temp") && n == 2) {
    c->kind = kind == "folder" ? K::kFolderCreated : kind == "unfolder" ? K::kFolderRemoved : K::kTemporary;
    return f.Path(1, &c->path);
  }
  if (kind == "place" && n == 5) {
    c->kind = K::kFilePlaced;
    if (!f.Path(1, &c->path) || !f.Path(2, &c->temp) || !f.Text(3, &c->keptAside) || !f.Flags(4, c)) return false;
    c->replaced = !c->keptAside.empty();
    return true;
  }
  if (kind == "remove" && n == 5) {
    c->kind = K::kFileRemoved;
    c->replaced = true;
    std::string_view digest = f.word(4);
    if (!digest.empty() &&
        (digest.size() != 64 || digest.find_first_not_of("0123456789abcdef") != std::string_view::npos))
      return false;
    c->digest = std::string(digest);
    return f.Path(1, &c->path) && f.Path(2, &c->keptAside) && f.Flags(3, c);
  }
  if ((kind == "register" || kind == "unregister" || kind == "program") && n == 2) {
    c->kind = kind == "register"     ? K::kLibraryRegistered
              : kind == "unregister" ? K::kLibraryUnregistered
                                     : K::kProgramRun;
    return f.Path(1, &c->path);
  }
  if (kind == "restore" && n == 3) {
    c->kind = K::kFileRestored;
    return f.Path(1, &c->path) && f.Path(2, &c->keptAside);
  }
  if (kind == "key" && n == 3) {
    c->kind = K::kRegistryKeyCreated;
    return f.Number32(1, &c->root) && f.Path(2, &c->key);
  }
  if ((kind == "envadd" || kind == "envdel") && n == 7) {
    c->kind = kind == "envadd" ? K::kListEntryAdded : K::kListEntryRemoved;
    for (char flag : f.word(5)) {
      if (flag == 'f')
        c->front = true;
      else if (flag == 'r')
        c->replaced = true;
      else
        return false;
    }
    return f.Number32(1, &c->root) && f.Path(2, &c->key) && f.Text(3, &c->valueName) && f.Path(4, &c->entry) &&
           f.Number32(6, &c->oldType);
  }
  if (kind == "envset" && n == 9) {
    c->kind = K::kVariableSet;
    if (f.word(4) != "0" && f.word(4) != "1") return false;
    c->replaced = f.word(4) == "1";
    return f.Number32(1, &c->root) && f.Path(2, &c->key) && f.Text(3, &c->valueName) && f.Number32(5, &c->oldType) &&
           BytesOfHex(f.word(6), &c->oldData) && f.Number32(7, &c->newType) && BytesOfHex(f.word(8), &c->newData);
  }
  bool set = kind == "set" && n == 7, unset = kind == "unset" && n == 6;
  if (!set && !unset) return false;
  c->kind = set ? K::kRegistryValueSet : K::kRegistryValueRemoved;
  size_t at = 4;
  if (set) {
    if (f.word(at) != "0" && f.word(at) != "1") return false;
    c->replaced = f.word(at++) == "1";
  } else {
    c->replaced = true;
  }
  return f.Number32(1, &c->root) && f.Path(2, &c->key) && f.Text(3, &c->valueName) && f.Number32(at, &c->oldType) &&
         BytesOfHex(f.word(at + 1), &c->oldData);
}

bool ReadNote(const Fields& f, JournalNote* note) {
  std::string_view kind = f.word(0);
  if ((kind == "then-folder" || kind == "then-file") && f.size() == 2) {
    note->kind = kind == "then-folder" ? JournalNote::Kind::kRemoveFolder : JournalNote::Kind::kDeleteFile;
    return f.Path(1, &note->path);
  }
  note->kind = JournalNote::Kind::kRemoveKey;
  return kind == "then-key" && f.size() == 3 && f.Number32(1, &note->root) && f.Path(2, &note->key);
}

}  // namespace

std::string JournalHeaderRecord(const std::wstring& product) {
  return Framed({kMagic, kVersion, EscapeField(product)});
}

std::string JournalChangeRecord(const JournalChange& c) {
  switch (c.kind) {
    case K::kFolderCreated:
      return Framed({"folder", EscapeField(c.path)});
    case K::kFolderRemoved:
      return Framed({"unfolder", EscapeField(c.path)});
    case K::kTemporary:
      return Framed({"temp", EscapeField(c.path)});
    case K::kFilePlaced:
      return Framed({"place", EscapeField(c.path), EscapeField(c.temp), EscapeField(c.keptAside), Flags(c)});
    case K::kFileRemoved:
      return Framed({"remove", EscapeField(c.path), EscapeField(c.keptAside), Flags(c), c.digest});
    case K::kFileRestored:
      return Framed({"restore", EscapeField(c.path), EscapeField(c.keptAside)});
    case K::kRegistryKeyCreated:
      return Framed({"key", Number(c.root), EscapeField(c.key)});
    case K::kLibraryRegistered:
      return Framed({"register", EscapeField(c.path)});
    case K::kLibraryUnregistered:
      return Framed({"unregister", EscapeField(c.path)});
    case K::kProgramRun:
      return Framed({"program", EscapeField(c.path)});
    case K::kRegistryValueSet:
      return Framed({"set", Number(c.root), EscapeField(c.key), EscapeField(c.valueName), c.replaced ? "1" : "0",
                     Number(c.oldType), HexOfBytes(c.oldData)});
    case K::kRegistryValueRemoved:
      return Framed({"unset", Number(c.root), EscapeField(c.key), EscapeField(c.valueName), Number(c.oldType),
                     HexOfBytes(c.oldData)});
    case K::kListEntryAdded:
    case K::kListEntryRemoved:
      return Framed({c.kind == K::kListEntryAdded ? "envadd" : "envdel", Number(c.root), EscapeField(c.key),
                     EscapeField(c.valueName), EscapeField(c.entry),
                     std::string(c.front ? "f" : "") + (c.replaced ? "r" : ""), Number(c.oldType)});
    case K::kVariableSet:
      return Framed({"envset", Number(c.root), EscapeField(c.key), EscapeField(c.valueName), c.replaced ? "1" : "0",
                     Number(c.oldType), HexOfBytes(c.oldData), Number(c.newType), HexOfBytes(c.newData)});
  }
  return std::string();
}

std::string JournalNoteRecord(const JournalNote& note) {
  switch (note.kind) {
    case JournalNote::Kind::kRemoveFolder:
      return Framed({"then-folder", EscapeField(note.path)});
    case JournalNote::Kind::kDeleteFile:
      return Framed({"then-file", EscapeField(note.path)});
    case JournalNote::Kind::kRemoveKey:
      return Framed({"then-key", Number(note.root), EscapeField(note.key)});
  }
  return std::string();
}

std::string JournalCommitRecord() { return Framed({"commit"}); }

JournalContents ReadJournal(std::string_view bytes) {
  JournalContents out;
  size_t at = 0;
  auto stop = [&](const std::string& why) {
    out.readBytes = at;
    out.problem = "byte " + std::to_string(at) + ": " + why;
    return out;
  };
  while (at < bytes.size()) {
    if (bytes.size() - at < 8) return stop("a record cut short");
    uint32_t length = Word(bytes, at), crc = Word(bytes, at + 4);
    if (length > kLongestRecord) return stop("a record longer than any the engine writes");
    if (bytes.size() - at - 8 < length) return stop("a record cut short");
    std::string_view payload = bytes.substr(at + 8, length);
    if (Crc32(payload.data(), payload.size()) != crc) return stop("a record its checksum does not match");
    Fields f(payload);
    if (!out.header) {
      if (f.size() != 3 || f.word(0) != kMagic) return stop("no journal of this engine");
      if (f.word(1) != kVersion && f.word(1) != kVersionRead) {
        out.otherVersion = true;
        return stop("a journal of version \"" + std::string(f.word(1)) + "\"");
      }
      if (!f.Text(2, &out.product)) return stop("a damaged product name");
      out.header = true;
    } else if (out.committed) {
      return stop("a record after the commit");
    } else if (f.word(0) == "commit" && f.size() == 1) {
      out.committed = true;
    } else if (f.word(0).rfind("then-", 0) == 0) {
      JournalNote note;
      if (!ReadNote(f, &note)) return stop("a damaged record \"" + std::string(f.word(0)) + "\"");
      out.notes.push_back(std::move(note));
    } else {
      JournalChange change;
      if (!ReadChange(f, &change)) return stop("an unknown or damaged record \"" + std::string(f.word(0)) + "\"");
      out.changes.push_back(std::move(change));
    }
    at += 8 + length;
  }
  out.readBytes = at;
  return out;
}

}  // namespace zor
