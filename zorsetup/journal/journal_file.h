// The journal file: the undo journal written ahead to disk, so the next run
// can finish or undo a run that was killed part-way.
//
// It lies in the product's state folder (state_folder.h) and is a run of
// records, each written and flushed before the change it describes is
// made (several at once, with one flush, for changes reserved ahead: their
// records may then stand for changes never made, whose undoing finds
// nothing to do):
//
//   <length: 4 bytes, little-endian> <CRC-32 of the payload: 4 bytes> <payload>
//
// The payload is a UTF-8 line without its line break: tab-separated fields
// escaped as text_fields.h says, the first naming the record. A record
// torn by the kill (cut short, or holding bytes the checksum does not
// match) and everything after it are left unread: since every record is
// written before its change, what was not written whole was never done.
//
//   zorsetup-journal 2 <product>                 the first record: the version and the entry's name
//                                                (version 1, without the env records, still reads)
//   folder   <path>                              a folder about to be made
//   unfolder <path>                              an empty folder about to be removed
//   temp     <path>                              a file about to be written beside its place (older runs)
//   place    <path> <temp> <kept> <flags>        <temp> about to be written, then to go to <path>, what
//                                                was there to <kept>
//   remove   <path> <kept> <flags> <digest>      a file about to go aside to <kept>; the digest of a
//                                                file moved for someone else, which alone comes back
//   restore  <path> <kept>                       a kept copy about to go back to <path>
//   key      <root> <key>                        a registry key about to be made
//   register <path>, unregister <path>           a library about to be registered (unregistered)
//   program  <path>                              a program about to be started
//   set      <root> <key> <name> <replaced> <type> <hex>   a value about to be written (the old one)
//   unset    <root> <key> <name> <type> <hex>    a value about to be removed (its data)
//   envadd   <root> <key> <name> <entry> <flags> <type>  an entry about to be added to a list (flags:
//                                                "f" at its front, "r" the list was there before)
//   envdel   <root> <key> <name> <entry> <flags> <type>  an entry about to be taken out of it ("r": the
//                                                list stays, else it goes with it)
//   envset   <root> <key> <name> <replaced> <type> <hex> <newtype> <newhex>   a variable about to be set
//   then-folder <path>, then-key <root> <key>, then-file <path>
//                                                what a run that commits still removes once committed
//   commit                                       the point of no return: the run is finished forward
//
// Flags: "l" the file is a shortcut, "k" the kept copy stays once
// committed (what was at a target before the product placed its file).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "zorsetup/journal/install_journal.h"

namespace zor {

// The journal's name in the state folder.
constexpr wchar_t kJournalFileName[] = L"Run.journal";

struct JournalContents {
  bool header = false;        // the first record was whole and of this version
  bool otherVersion = false;  // the first record names a version this engine does not know
  std::wstring product;
  std::vector<JournalChange> changes;  // in the order they were made
  std::vector<JournalNote> notes;
  bool committed = false;
  // Where reading stopped and why, when it stopped before the end.
  size_t readBytes = 0;
  std::string problem;
};

std::string JournalHeaderRecord(const std::wstring& product);
std::string JournalChangeRecord(const JournalChange& change);
std::string JournalNoteRecord(const JournalNote& note);
std::string JournalCommitRecord();

// Never fails on any input: reads the whole, sound records from the start
// and says where and why it stopped.
JournalContents ReadJournal(std::string_view bytes);

}  // namespace zor
