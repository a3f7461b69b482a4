// Environment variables a product adds to or sets: a folder put at the
// front or the end of a ';'-list variable (PATH), or a plain variable set
// to a text, for the machine or for the user.
//
// Kept apart from the records: the project stores them after its records
// in a sized section (install_project.h), only when there are any, so a
// project without them stores the bytes it stored before, and an engine
// that knows nothing of them steps over the section.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct EnvironmentChange {
  enum class Action : uint32_t {
    kSet = 0,  // the variable holds `value` while the product is installed
    kAdd = 1,  // `value` is one entry of the variable's ';'-list
  };
  Action action = Action::kSet;
  std::wstring name;
  std::wstring value;  // may hold the engine's placeholders ("[InstallFolder]bin")
  bool front = false;  // kAdd: at the front of the list, else at its end
  bool user = false;   // the user's variables (HKCU\Environment), else the machine's
  bool operator==(const EnvironmentChange& o) const {
    return action == o.action && name == o.name && value == o.value && front == o.front && user == o.user;
  }
};

// The section's bytes, and back. Loading throws CArchiveException for bytes
// that do not read whole as a list of changes: a damaged section would
// change the machine's variables in ways nobody described.
std::vector<uint8_t> StoreEnvironment(const std::vector<EnvironmentChange>& changes);
std::vector<EnvironmentChange> LoadEnvironment(const std::vector<uint8_t>& bytes);
