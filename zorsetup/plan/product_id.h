// A product's id: what tells it from every other product, whatever its
// name. Two vendors may both ship a "Tools" by "Acme"; their ids differ, so
// neither's setup ever takes the other's installation for its own.
//
// An id is one of two forms, both compared letter case aside:
// - a GUID in braces, {0F8E3C1A-5B7D-4E2F-9A6C-3D1B8E7F2A40}, which
//   `zorpack new` writes into a new description;
// - a reverse-domain name, com.example.sketch: two or more labels of ASCII
//   letters, digits, "-" and "_", joined by dots, for a vendor who names
//   products by a domain it owns.
// At most kMaxProductIdLength characters. A product without an id is known
// by its company and product name, as before ids.
#pragma once

#include <string>
#include <string_view>

namespace zor {

constexpr size_t kMaxProductIdLength = 128;

// Empty when `id` is a product id as above; else why it is none.
std::string ProductIdProblem(std::wstring_view id);

// Whether two ids name one product (letter case aside).
bool SameProductId(std::wstring_view a, std::wstring_view b);

}  // namespace zor
