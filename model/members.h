// Member lists: each record names its stored members once, in a static
// `Members(visitor)` function, and every reader and writer of records walks
// that list. The order of the list is the stored order; the key of each
// member is its name in project descriptions (tools/project_json_*), and the
// kind of call says how a description shows it:
//
//   Text     a text                      Path    a path on the building machine
//   Number   an integer                  Flag    an integer flag (true/false for 1/0)
//   Record   a record of its own         List    a list of records or of DWORDs
//   Inline   a record whose members are shown among the owner's own
//
// `DisplayOrder` names the keys whose order in a description differs from
// the stored order. Records whose stored form is conditional or folded (file
// and shortcut entries, registry values) keep a hand-written Serialize and
// description form.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <type_traits>
#include <vector>

#include "model/archive.h"

// Whether a description leaves a member out when it holds its default.
enum class Shown { whenSet, always };

// Stores or loads every listed member of `record` in list order.
template <class R>
class ArchiveMembers {
 public:
  ArchiveMembers(CArchive& ar, R& record) : m_ar(ar), m_record(record) {}

  template <class C, class M>
  void Text(const char*, M C::*member, Shown = Shown::whenSet) { Exchange(m_record.*member); }
  template <class C, class M>
  void Path(const char*, M C::*member, Shown = Shown::whenSet) { Exchange(m_record.*member); }
  template <class C, class M>
  void Number(const char*, M C::*member, Shown = Shown::whenSet) { Exchange(m_record.*member); }
  template <class C, class M>
  void Flag(const char*, M C::*member, Shown = Shown::whenSet) { Exchange(m_record.*member); }
  template <class C, class M>
  void Record(const char*, M C::*member, Shown = Shown::whenSet) { Exchange(m_record.*member); }
  template <class C, class M>
  void List(const char*, M C::*member, Shown = Shown::whenSet) { Exchange(m_record.*member); }
  template <class C, class M>
  void Inline(M C::*member) { Exchange(m_record.*member); }
  void DisplayOrder(std::initializer_list<const char*>) {}

 private:
  template <class M>
  void Exchange(M& value) {
    if constexpr (std::is_arithmetic_v<M> || std::is_same_v<M, std::wstring> ||
                  std::is_same_v<M, std::vector<uint32_t>>)
      m_ar.Exchange(value);
    else
      value.Serialize(m_ar);  // records and lists of records
  }

  CArchive& m_ar;
  R& m_record;
};

template <class R>
void SerializeMembers(CArchive& ar, R& record) {
  ArchiveMembers<R> visitor(ar, record);
  R::Members(visitor);
}
