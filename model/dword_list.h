// CDwordList: an ordered list of DWORDs as records keep them (the
// operating-system codes of COSSelect, the language identifiers of
// CLangSelect). Stored as a count and then the values; loading appends, so a
// list that already held entries keeps them in front.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "model/archive.h"

class CDwordList {
 public:
  // Appends `value`; always 1.
  int Add(uint32_t value) {
    m_values.push_back(value);
    return 1;
  }
  // Removes the first entry equal to `value`; 0 when there is none.
  int Remove(uint32_t value) {
    auto it = std::find(m_values.begin(), m_values.end(), value);
    if (it == m_values.end()) return 0;
    m_values.erase(it);
    return 1;
  }
  void Clear() { m_values.clear(); }
  int GetCount() const { return static_cast<int>(m_values.size()); }
  bool Contains(uint32_t value) const { return std::find(m_values.begin(), m_values.end(), value) != m_values.end(); }
  const std::vector<uint32_t>& GetValues() const { return m_values; }

  void Serialize(CArchive& ar) { ar.Exchange(m_values); }

 private:
  std::vector<uint32_t> m_values;
};
