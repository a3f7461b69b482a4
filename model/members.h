// Member lists: each record names its stored members once, in a static
// `Members(visitor)` function, and every reader and writer of records walks
// that list. The order of the list is the stored order; the key of each
// member is its name in project descriptions (tools/project_json_*). The
// member's type says most of how a description shows it (a text, an
// integer, a record of its own, a list of records or of DWORDs); its Form
// adds what the type cannot say.
//
//   v.Member(key, &R::m_x[, form])   one member
//   v.Inline(&R::m_part)             a record whose members a description
//                                    shows among the owner's own
//   v.DisplayOrder({keys...})        keys a description shows in another
//                                    order than they are stored, in that order
//
// Records whose stored form is conditional or folded (file and shortcut
// entries, registry values) keep a hand-written Serialize and description
// form.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <type_traits>
#include <vector>

#include "model/archive.h"

enum class Form {
  plain,
  path,    // a path on the building machine: relative ones are taken from the description's folder
  flag,    // an integer flag: true and false for 1 and 0
  always,  // shown also when it holds its default
};

// Stores or loads every listed member of `record` in list order.
template <class R>
class ArchiveMembers {
 public:
  ArchiveMembers(CArchive& ar, R& record) : m_ar(ar), m_record(record) {}

  template <class C, class M>
  void Member(const char*, M C::*member, Form = Form::plain) {
    Exchange(m_record.*member);
  }
  template <class C, class M>
  void Inline(M C::*member) {
    Exchange(m_record.*member);
  }
  void DisplayOrder(std::initializer_list<const char*>) {}

 private:
  template <class M>
  void Exchange(M& value) {
    if constexpr (std::is_arithmetic_v<M> || std::is_same_v<M, std::wstring>)
      m_ar.Exchange(value);
    else
      value.Serialize(m_ar);  // records, lists of records and CDwordList
  }

  CArchive& m_ar;
  R& m_record;
};

// A record's Serialize. The records' bases (CFileObject, CObject, and
// CStreamObject through the list itself) store nothing of their own.
template <class R>
void SerializeMembers(CArchive& ar, R& record) {
  ArchiveMembers<R> visitor(ar, record);
  R::Members(visitor);
}
