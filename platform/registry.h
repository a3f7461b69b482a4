// Registry keys and values. Keys are opaque non-zero handles; every call
// uses the one registry view this process has chosen.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace zor {

// Root keys keep their Win32 handle values so they can be stored and compared
// as plain numbers.
enum RegRoot : uint32_t {
  kHkeyClassesRoot = 0x80000000u,
  kHkeyCurrentUser = 0x80000001u,
  kHkeyLocalMachine = 0x80000002u,
  kHkeyUsers = 0x80000003u,
};

// Which registry a process's keys are opened in on 64-bit Windows, where
// 32-bit programs see a view of their own (the Win32 KEY_WOW64_* choice).
enum class RegView {
  kShared32,  // the 32-bit programs' view in both builds: the Lumaglimpse
              // setup's 64-bit build finds what its 32-bit build wrote
  k32Bit,     // KEY_WOW64_32KEY
  k64Bit,     // KEY_WOW64_64KEY
};

// Registry value types (the Win32 REG_* numbers).
enum RegType : uint32_t {
  kRegNone = 0,
  kRegSz = 1,
  kRegExpandSz = 2,
  kRegBinary = 3,
  kRegDword = 4,
  kRegMultiSz = 7,
};

class Registry {
 public:
  virtual ~Registry() = default;

  using RegKey = uintptr_t;
  virtual long RegOpenKey(uint32_t root, const std::wstring& path, RegKey* key) = 0;
  virtual long RegCreateKey(uint32_t root, const std::wstring& path, RegKey* key) = 0;
  virtual long RegSetValue(RegKey key, const std::wstring& name, uint32_t type, const uint8_t* data,
                           uint32_t size) = 0;
  virtual long RegQueryValue(RegKey key, const std::wstring& name, uint32_t* type,
                             std::vector<uint8_t>* data) = 0;
  virtual long RegDeleteValue(RegKey key, const std::wstring& name) = 0;
  virtual long RegCloseKey(RegKey key) = 0;
  // RegDeleteKeyW: removes the key `path` below `root` with its values, in
  // the same registry view the calls above use; a key that still has keys
  // below it is refused. An installation that is undone removes the keys
  // it created. The default removes nothing (kErrInvalidFunction).
  virtual long RegDeleteKey(uint32_t root, const std::wstring& path);
  // RegQueryInfoKeyW: how many keys and values the open `key` holds right
  // below it. RegDeleteKey takes a key's values with it, so whoever removes
  // a key only it made asks first whether another program has put something
  // in it since. The default knows nothing (kErrInvalidFunction), and a
  // caller that cannot tell keeps the key.
  virtual long RegQueryKeyCounts(RegKey key, uint32_t* subKeys, uint32_t* values);
  // The view RegOpenKey, RegCreateKey and RegDeleteKey use from now on
  // (kShared32 until set). The generic engine writes the view of its own
  // bitness, as a product built for that bitness reads it. False when the
  // system has no such choice (the default, which keeps none).
  virtual bool SetRegistryView(RegView view);
};

// An open key that closes itself: the one way code above the seam holds a
// key, so no path out of a function leaves one open. Move-only; empty when
// the open or create failed (the error is the call's result).
class RegistryKey {
 public:
  RegistryKey() = default;
  ~RegistryKey() { Close(); }
  RegistryKey(RegistryKey&& o) noexcept : registry_(o.registry_), key_(o.key_) { o.key_ = 0; }
  RegistryKey& operator=(RegistryKey&& o) noexcept {
    if (this != &o) {
      Close();
      registry_ = o.registry_;
      key_ = o.key_;
      o.key_ = 0;
    }
    return *this;
  }
  RegistryKey(const RegistryKey&) = delete;
  RegistryKey& operator=(const RegistryKey&) = delete;

  // RegOpenKey and RegCreateKey of `registry`; the key this object held
  // before is closed first.
  long Open(Registry& registry, uint32_t root, const std::wstring& path) {
    Close();
    registry_ = &registry;
    long error = registry.RegOpenKey(root, path, &key_);
    if (error != 0) key_ = 0;
    return error;
  }
  long Create(Registry& registry, uint32_t root, const std::wstring& path) {
    Close();
    registry_ = &registry;
    long error = registry.RegCreateKey(root, path, &key_);
    if (error != 0) key_ = 0;
    return error;
  }
  Registry::RegKey get() const { return key_; }
  explicit operator bool() const { return key_ != 0; }

 private:
  void Close() {
    if (key_ && registry_) registry_->RegCloseKey(key_);
    key_ = 0;
  }
  Registry* registry_ = nullptr;
  Registry::RegKey key_ = 0;
};

}  // namespace zor
