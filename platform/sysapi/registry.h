// A registry store standing in for the Windows registry: a tree of keys, each
// holding named values of four types (string, multi-string, DWORD, binary).
//
// Key paths are texts such as "HKEY_CURRENT_USER\Software\VSKA-Control\42";
// both "\" and "/" separate components, empty components are ignored, and key
// and value names compare without regard to ASCII letter case (the stored
// spelling is kept for enumeration). The hive name is simply the first
// component.
//
// FileRegistryStore keeps the tree in one file (by default "registry.dat" in
// the per-user data folder), reads it for every call and replaces it
// atomically on every change (temporary file, fsync, rename) with mode 0600,
// under an flock on a side lock file so that several processes can share it.
// MemoryRegistryStore keeps the tree in memory, for tests.
//
// All methods are safe on any thread. Failed calls leave out-parameters
// unchanged.
#ifndef PLATFORM_SYSAPI_REGISTRY_H_
#define PLATFORM_SYSAPI_REGISTRY_H_

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "platform/sysapi/win_types.h"

namespace sysapi {

// Value types with their Windows numbers (REG_SZ, REG_BINARY, REG_DWORD,
// REG_MULTI_SZ).
enum class RegType : DWORD { kString = 1, kBinary = 3, kDword = 4, kMultiString = 7 };

struct RegValue {
  RegType type = RegType::kString;
  std::wstring string;                // kString
  std::vector<std::wstring> strings;  // kMultiString
  DWORD dword = 0;                    // kDword
  std::string binary;                 // kBinary

  static RegValue String(std::wstring_view s);
  static RegValue MultiString(std::vector<std::wstring> list);
  static RegValue Dword(DWORD v);
  static RegValue Binary(std::string_view bytes);
  bool operator==(const RegValue& other) const;
};

namespace internal {
struct RegKey;
}

class RegistryStore {
 public:
  virtual ~RegistryStore() = default;

  [[nodiscard]] bool KeyExists(std::wstring_view key);
  // Creates the key and its missing parents; true when it exists afterwards.
  [[nodiscard]] bool CreateKey(std::wstring_view key);
  // Deletes the key with all its subkeys and values; false when it is missing.
  [[nodiscard]] bool DeleteKey(std::wstring_view key);

  // False when the key or the value is missing.
  [[nodiscard]] bool GetValue(std::wstring_view key, std::wstring_view name, RegValue* value);
  // Creates the key when needed and replaces a value of the same name.
  [[nodiscard]] bool SetValue(std::wstring_view key, std::wstring_view name, const RegValue& value);
  [[nodiscard]] bool DeleteValue(std::wstring_view key, std::wstring_view name);

  // Names of the direct subkeys / values, in case-insensitive name order.
  [[nodiscard]] bool EnumSubKeys(std::wstring_view key, std::vector<std::wstring>* names);
  [[nodiscard]] bool EnumValueNames(std::wstring_view key, std::vector<std::wstring>* names);

  // Typed reads fail when the value has another type.
  [[nodiscard]] bool GetString(std::wstring_view key, std::wstring_view name, std::wstring* out);
  [[nodiscard]] bool GetMultiString(std::wstring_view key,
                                    std::wstring_view name,
                                    std::vector<std::wstring>* out);
  [[nodiscard]] bool GetDword(std::wstring_view key, std::wstring_view name, DWORD* out);
  [[nodiscard]] bool GetBinary(std::wstring_view key, std::wstring_view name, std::string* out);
  [[nodiscard]] bool SetString(std::wstring_view key, std::wstring_view name, std::wstring_view v);
  [[nodiscard]] bool SetMultiString(std::wstring_view key,
                                    std::wstring_view name,
                                    const std::vector<std::wstring>& v);
  [[nodiscard]] bool SetDword(std::wstring_view key, std::wstring_view name, DWORD v);
  [[nodiscard]] bool SetBinary(std::wstring_view key,
                               std::wstring_view name,
                               std::string_view bytes);

  // The process-wide store: a FileRegistryStore on "registry.dat" in the
  // per-user data folder as it is on the first call, unless a test has set
  // its own. Any thread.
  static RegistryStore* GetInstance();
  // Replaces the process-wide store (not owned; outlives its use); null
  // returns to the file store.
  static void SetInstanceForTesting(RegistryStore* store);

 protected:
  // Runs |fn| on the whole tree under the store's locks. With |write| the
  // tree is saved when |fn| returns true. Returns false when the tree could
  // not be loaded or saved, or when |fn| returns false.
  virtual bool Transact(bool write, const std::function<bool(internal::RegKey& root)>& fn) = 0;
};

class MemoryRegistryStore : public RegistryStore {
 public:
  MemoryRegistryStore();
  ~MemoryRegistryStore() override;

 protected:
  bool Transact(bool write, const std::function<bool(internal::RegKey& root)>& fn) override;

 private:
  std::mutex lock_;
  std::unique_ptr<internal::RegKey> root_;  // Guarded by lock_.
};

class FileRegistryStore : public RegistryStore {
 public:
  // |path| is the store file; its folder is created (mode 0700) on the first
  // write. A missing file reads as an empty tree.
  // A file that does not parse is renamed to "<path>.corrupt-<YYYYmmdd-HHMMSS>" (one line on
  // stderr and in the program's log says so, ReportDiagnostic) and the store goes on with an empty
  // tree. Key paths of more than 512 components are refused, in calls and in the file.
  explicit FileRegistryStore(std::string path);
  ~FileRegistryStore() override;

  const std::string& path() const { return path_; }
  // Where this store last moved a corrupt file; empty when it never did.
  std::string corrupt_aside() const {
    std::lock_guard<std::mutex> hold(lock_);
    return corrupt_aside_;
  }

  // Makes step |step| (1-based) of the next saves fail, counting the steps
  // open temporary file, write, fsync, rename; 0 turns it off. For the
  // count-based fault tests.
  void set_fail_step_for_testing(int step) { fail_step_for_testing_ = step; }

 protected:
  bool Transact(bool write, const std::function<bool(internal::RegKey& root)>& fn) override;

 private:
  bool Load(internal::RegKey* root);
  bool Save(const internal::RegKey& root) const;

  const std::string path_;
  mutable std::mutex lock_;    // Serialises this process's threads; flock serialises processes.
  std::string corrupt_aside_;  // Guarded by lock_.
  int fail_step_for_testing_ = 0;
};

}  // namespace sysapi

#endif  // PLATFORM_SYSAPI_REGISTRY_H_
