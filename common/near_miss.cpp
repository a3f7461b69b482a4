#include "common/near_miss.h"

#include <algorithm>
#include <cctype>

namespace zor {

size_t EditDistance(std::string_view a, std::string_view b) {
  std::vector<size_t> row(b.size() + 1);
  for (size_t j = 0; j <= b.size(); ++j) row[j] = j;
  for (size_t i = 1; i <= a.size(); ++i) {
    size_t diagonal = row[0];
    row[0] = i;
    for (size_t j = 1; j <= b.size(); ++j) {
      size_t up = row[j];
      bool same = std::tolower(static_cast<unsigned char>(a[i - 1])) == std::tolower(static_cast<unsigned char>(b[j - 1]));
      row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (same ? 0 : 1)});
      diagonal = up;
    }
  }
  return row[b.size()];
}

std::optional<size_t> NearMiss(std::string_view name, const std::vector<std::string>& candidates) {
  const size_t limit = name.size() > 6 ? 2 : name.size() > 2 ? 1 : 0;
  std::optional<size_t> best;
  size_t bestDistance = limit + 1;
  for (size_t i = 0; i < candidates.size(); ++i) {
    size_t d = EditDistance(name, candidates[i]);
    if (d < bestDistance) {
      bestDistance = d;
      best = i;
    }
  }
  return best;
}

}  // namespace zor
