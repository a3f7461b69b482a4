#include "zorsetup/journal/log_places.h"

#include "common/name_case.h"
#include "common/wstr.h"
#include "engine/paths.h"

namespace zor {

namespace {

using K = UninstallRecord::Kind;

bool IsPathRecord(K kind) {
  return kind == K::kFolder || kind == K::kFile || kind == K::kReplacedFile || kind == K::kLink ||
         kind == K::kReplacedLink || kind == K::kLibrary || kind == K::kUninstallProgram;
}

// The components of a registry key: split at backslashes, letter case
// folded as the registry folds it. Empty for a key with an empty
// component ("a\\b", "\a", "a\"), which names no key the engine writes.
std::vector<std::wstring> KeyParts(const std::wstring& key) {
  std::vector<std::wstring> parts;
  size_t start = 0;
  for (;;) {
    size_t end = key.find(L'\\', start);
    std::wstring part = key.substr(start, end == std::wstring::npos ? std::wstring::npos : end - start);
    if (part.empty()) return {};
    parts.push_back(UpcaseName(part));
    if (end == std::wstring::npos) return parts;
    start = end + 1;
  }
}

// Whether the key `inner` is `outer` or lies below it.
bool KeyWithin(const std::vector<std::wstring>& outer, const std::vector<std::wstring>& inner) {
  if (outer.empty() || inner.size() < outer.size()) return false;
  for (size_t i = 0; i < outer.size(); ++i)
    if (outer[i] != inner[i]) return false;
  return true;
}

const wchar_t* RootText(uint32_t root) {
  return root == kHkeyLocalMachine  ? L"HKLM"
         : root == kHkeyCurrentUser ? L"HKCU"
         : root == kHkeyClassesRoot ? L"HKCR"
         : root == kHkeyUsers       ? L"HKU"
                                    : L"?";
}

}  // namespace

std::string RecordPathProblem(const std::wstring& path) {
  size_t rootParts = 0;
  if (path.size() >= 3 && HasDrive(path) && path[2] == L'\\') {
    rootParts = 1;
  } else if (path.size() > 2 && path[0] == L'\\' && path[1] == L'\\') {
    // "\\?\" and "\\.\" fail the name test of their "?" and "." below.
    rootParts = 2;
  } else {
    return "is not a full path";
  }
  if (path.find(L'/') != std::wstring::npos) return "holds a \"/\", which the engine never writes";
  std::vector<std::wstring> parts = PathComponents(path);
  if (parts.size() <= rootParts) return "is the root of a drive or share";
  // Rebuilt from its components, a normal path is itself: an empty
  // component or a separator at the end shows as a difference.
  std::wstring rebuilt = rootParts == 1 ? parts[0] : L"\\\\" + parts[0] + L"\\" + parts[1];
  for (size_t i = rootParts; i < parts.size(); ++i) rebuilt += L"\\" + parts[i];
  if (rebuilt != path) return "has an empty component or ends in a separator";
  for (size_t i = rootParts == 1 ? 1 : 0; i < parts.size(); ++i) {
    std::string problem = NameProblem(parts[i]);
    if (!problem.empty()) return "has the component \"" + ToUtf8(parts[i]) + "\", which " + problem;
  }
  return std::string();
}

std::wstring RecordText(const UninstallRecord& r) {
  switch (r.kind) {
    case K::kFolder:
      return L"folder " + r.path;
    case K::kFile:
    case K::kReplacedFile:
      return L"file " + r.path;
    case K::kLink:
    case K::kReplacedLink:
      return L"shortcut " + r.path;
    case K::kLibrary:
      return L"library " + r.path;
    case K::kUninstallProgram:
      return L"uninstall program " + r.path;
    case K::kKey:
      return L"registry key " + std::wstring(RootText(r.root)) + L"\\" + r.key;
    case K::kValue:
    case K::kReplacedValue:
    case K::kRemovedValue:
      break;
    case K::kListEntry:
      return L"entry " + r.text + L" of the environment variable " + std::wstring(RootText(r.root)) + L"\\" + r.key +
             L" \"" + r.name + L"\"";
    case K::kVariable:
      return L"environment variable " + std::wstring(RootText(r.root)) + L"\\" + r.key + L" \"" + r.name + L"\"";
  }
  return L"registry value " + std::wstring(RootText(r.root)) + L"\\" + r.key + L" \"" + r.name + L"\"";
}

std::string OutsidePlaces(const UninstallRecord& r, const UninstallPlaces& places) {
  if (IsPathRecord(r.kind)) {
    std::string problem = RecordPathProblem(r.path);
    if (!problem.empty()) return "its path " + problem;
    for (const std::wstring& folder : places.folders) {
      if (RecordPathProblem(folder).empty() && IsWithinFolder(folder, r.path)) {
        // A place holds files; the place itself is a folder.
        if (r.kind == K::kFolder || NameKey(r.path) != NameKey(folder)) return std::string();
      }
      if (r.kind == K::kFolder && IsWithinFolder(r.path, folder)) return std::string();
    }
    return "it lies outside the folders the installation puts things in";
  }
  std::vector<std::wstring> key = KeyParts(r.key);
  if (key.empty()) return "its registry key has an empty component";
  for (const RegistryPlace& place : places.keys) {
    if (place.root != r.root) continue;
    std::vector<std::wstring> placeKey = KeyParts(place.key);
    if (KeyWithin(placeKey, key)) return std::string();
    if (r.kind == K::kKey && KeyWithin(key, placeKey)) return std::string();
  }
  return "it lies outside the registry keys the installation writes";
}

void AddFolderPlace(UninstallPlaces* places, std::wstring folder) {
  while (folder.size() > 3 && IsSeparator(folder.back())) folder.pop_back();
  for (const std::wstring& known : places->folders)
    if (IsWithinFolder(known, folder) && IsWithinFolder(folder, known)) return;
  places->folders.push_back(folder);
}

void AddKeyPlace(UninstallPlaces* places, uint32_t root, const std::wstring& key) {
  for (const RegistryPlace& known : places->keys)
    if (known.root == root && KeyParts(known.key) == KeyParts(key)) return;
  places->keys.push_back({root, key});
}

}  // namespace zor
