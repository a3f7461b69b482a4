// The uninstall log: what an installation created and what it replaced,
// kept in the install folder so the uninstaller removes exactly that and
// gives back the registry values the installation changed.
//
// It is UTF-8 text, one record a line, fields separated by tabs, so a
// person can read it and a damaged one is found out line by line:
//
//   ZorSetup uninstall log 2
//   product  <company>  <product>  <version>
//   product-id <id>                    the product's id, when it has one (version 3)
//   place    <path>                    a folder the installation puts things in
//   place-key <root>  <key>            a registry key it writes values in
//   folder   <path>                    a folder the installation made
//   file     <path>  <digest>          a file it put where there was none
//   replaced-file  <path>  <digest>  <kept>   a file it put in place of another,
//                                      which is kept at <kept> (empty: not kept)
//   link     <path>                    a shortcut (a replaced one: replaced-link <path> <kept>)
//   key      <root>  <key>             a registry key it made
//   value    <root>  <key>  <name>     a value it wrote where there was none
//   replaced-value <root> <key> <name> <type> <hex>   the value it replaced
//   removed-value  <root> <key> <name> <type> <hex>   a value it removed
//   env-entry <root> <key> <name> <entry> <flags>   an entry it added to a ';'-list variable
//                                      (flags: "f" at the front, "n" the list was new)
//   env-set  <root> <key> <name> <text> <flags> <type> <hex>   a variable it set to <text>; what
//                                      it held before ("n": nothing)
//   library  <path>  <digest>          a library it registered: unregistered at
//                                      the uninstall, before its file goes, when
//                                      it is still the content placed
//   uninstall-program <path> <digest> <arguments> <success codes> <restart codes> <hidden>
//                                      a program to run at the uninstall, before
//                                      anything is removed: its digest as placed
//                                      ("-" for one of the system folder's), the
//                                      codes as decimal numbers joined by ","
//                                      ("-" for none), hidden "1" or "0"
//   end      <number of records>       so a log cut short is found out
//
// A file's digest is the SHA-256 of the content the installation placed,
// in lowercase hexadecimal, or "-" where it is not known (the log itself).
// An upgrade or repair compares it with the file as it is now, so a file
// the user has changed since is kept rather than replaced or taken away.
// Version 1 logs, written before digests and kept copies, still read:
// their files have no digest and their replaced files nothing kept to
// give back, and are handled as they always were.
//
// Fields are escaped as text_fields.h says, so every name Windows allows
// comes back as it was.
// A product with an id (product_id.h) writes it on the line after the
// product line, and its log is of version 3 for it; a product without
// one writes version 2, as the engines before ids did, so their
// logs stay as they were. An engine before ids reads no version 3 log.
// The places bound what the records may reach: a record outside them is
// none of the installation's, so the log was not written by it. Logs of
// version 1 have no places and still read (an upgrade or a removal of an
// installation made before them must work); their reader bounds them by
// what it knows of the installation instead.
// Records are in the order of the installation; undoing goes backwards.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "model/step_command.h"
#include "zorsetup/journal/install_journal.h"

namespace zor {

struct UninstallRecord {
  enum class Kind {
    kFolder,
    kFile,
    kReplacedFile,
    kLink,
    kReplacedLink,
    kKey,
    kValue,
    kReplacedValue,
    kRemovedValue,
    kListEntry,  // an entry of an environment list: `text`, `front`, `made`
    kVariable,   // a variable set to `text`; `type` and `data` what it held (`made`: nothing)
    kLibrary,
    kUninstallProgram,
  };
  Kind kind = Kind::kFile;
  std::wstring path;  // files, links and folders
  uint32_t root = 0;  // registry records
  std::wstring key;
  std::wstring name;
  uint32_t type = 0;  // replaced and removed values: the old value
  std::vector<uint8_t> data;
  std::string digest;  // files: the placed content's SHA-256 in hexadecimal; empty when not known
  // Replaced files and links: where what was there before is kept, to be
  // given back (empty: nothing is kept).
  std::wstring kept;
  // Environment variables: the product's entry or text, where the entry
  // went, and whether the product made the value.
  std::wstring text;
  bool front = false;
  bool made = false;
  // Uninstall programs: the arguments (resolved), the codes and whether it
  // runs hidden; its `file` is `path`.
  StepCommand command;
  bool operator==(const UninstallRecord& o) const {
    return kind == o.kind && path == o.path && root == o.root && key == o.key && name == o.name && type == o.type &&
           data == o.data && digest == o.digest && kept == o.kept && text == o.text && front == o.front &&
           made == o.made && command == o.command;
  }
};

// The version WriteUninstallLog writes for a product without an id, and
// the one for a product with one; ReadUninstallLog reads both and 1.
constexpr int kUninstallLogVersion = 2;
constexpr int kUninstallLogVersionWithId = 3;

struct RegistryPlace {
  uint32_t root = 0;
  std::wstring key;
  bool operator==(const RegistryPlace& o) const { return root == o.root && key == o.key; }
};

struct UninstallPlaces {
  std::vector<std::wstring> folders;  // full paths
  std::vector<RegistryPlace> keys;
};

struct UninstallLog {
  int format = kUninstallLogVersion;  // as read; written as the product's id asks (above)
  std::wstring company;
  std::wstring product;
  std::wstring version;
  std::wstring productId;  // empty: the product has none
  UninstallPlaces places;  // none in a log of version 1
  std::vector<UninstallRecord> records;
};

// The records of a committed installation's changes. Files an upgrade took
// away are no longer the product's, and temporaries never outlive their
// change, so neither is recorded.
std::vector<UninstallRecord> UninstallRecordsOf(const std::vector<JournalChange>& changes);

std::string WriteUninstallLog(const UninstallLog& log);
// False, with `problem` naming the line and what is wrong with it, for a
// log that is not one, was written by a newer engine, or is damaged.
bool ReadUninstallLog(std::string_view text, UninstallLog* log, std::string* problem);

}  // namespace zor
