#include "platform/sysapi/registry.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <cwctype>
#include <map>

#include "platform/sysapi/diagnostics.h"
#include "platform/sysapi/encoding.h"
#include "platform/sysapi/files.h"
#include "platform/sysapi/paths.h"

namespace sysapi {
namespace internal {

struct RegEntry {
  std::wstring name;
  RegValue value;
};

struct RegKey {
  std::wstring name;
  std::map<std::wstring, RegEntry> values;                   // By folded name.
  std::map<std::wstring, std::unique_ptr<RegKey>> children;  // By folded name.
};

}  // namespace internal

namespace {

using internal::RegEntry;
using internal::RegKey;

constexpr char kFileHeader[] = "VSKAREG1";

// Keys nest at most this deep (as in the Windows registry). The tree is written, copied and
// destroyed recursively, so a deeper path, in a call or in the file, is refused.
constexpr size_t kMaxKeyDepth = 512;

std::wstring Fold(std::wstring_view s) {
  std::wstring out(s);
  for (wchar_t& c : out) {
    if (c >= L'A' && c <= L'Z')
      c = c - L'A' + L'a';
  }
  return out;
}

std::vector<std::wstring> SplitKeyPath(std::wstring_view path) {
  std::vector<std::wstring> parts;
  std::wstring cur;
  for (wchar_t c : path) {
    if (c == L'\\' || c == L'/') {
      if (!cur.empty())
        parts.push_back(std::move(cur));
      cur.clear();
    } else {
      cur.push_back(c);
    }
  }
  if (!cur.empty())
    parts.push_back(std::move(cur));
  return parts;
}

RegKey* FindKey(RegKey& root, std::wstring_view path, bool create) {
  std::vector<std::wstring> parts = SplitKeyPath(path);
  if (parts.empty() || parts.size() > kMaxKeyDepth)
    return nullptr;
  RegKey* key = &root;
  for (const std::wstring& part : parts) {
    auto it = key->children.find(Fold(part));
    if (it == key->children.end()) {
      if (!create)
        return nullptr;
      auto child = std::make_unique<RegKey>();
      child->name = part;
      it = key->children.emplace(Fold(part), std::move(child)).first;
    }
    key = it->second.get();
  }
  return key;
}

// --- Text form of the store -------------------------------------------------
// VSKAREG1
// [<key path, components joined by "\">]
// <type>:<name>=<data>
// Names, paths and string data are UTF-8 with "%XX" escapes for bytes that
// would break the line structure. Multi-strings are items each followed by
// ","; binary data is hex; DWORDs are decimal.

bool NeedsEscape(unsigned char c) {
  return c < 0x20 || c == '%' || c == '=' || c == '[' || c == ']' || c == ',' || c == '\\' ||
         c == ':' || c == 0x7f;
}

std::string Escape(std::wstring_view text) {
  std::string utf8 = WideToUtf8(text);
  std::string out;
  out.reserve(utf8.size());
  static const char kHex[] = "0123456789ABCDEF";
  for (unsigned char c : utf8) {
    if (NeedsEscape(c)) {
      out.push_back('%');
      out.push_back(kHex[c >> 4]);
      out.push_back(kHex[c & 15]);
    } else {
      out.push_back(static_cast<char>(c));
    }
  }
  return out;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9')
    return c - '0';
  if (c >= 'A' && c <= 'F')
    return c - 'A' + 10;
  if (c >= 'a' && c <= 'f')
    return c - 'a' + 10;
  return -1;
}

bool Unescape(std::string_view text, std::wstring* out) {
  std::string bytes;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%') {
      if (i + 2 >= text.size())
        return false;
      int hi = HexDigit(text[i + 1]);
      int lo = HexDigit(text[i + 2]);
      if (hi < 0 || lo < 0)
        return false;
      bytes.push_back(static_cast<char>(hi * 16 + lo));
      i += 2;
    } else {
      bytes.push_back(text[i]);
    }
  }
  *out = Utf8ToWide(bytes);
  return true;
}

void WriteKey(const RegKey& key, const std::string& path, std::string* out) {
  if (!path.empty() && (!key.values.empty() || key.children.empty())) {
    out->append("[").append(path).append("]\n");
    for (const auto& [folded, entry] : key.values) {
      const RegValue& v = entry.value;
      std::string name = Escape(entry.name);
      switch (v.type) {
        case RegType::kString:
          out->append("sz:").append(name).append("=").append(Escape(v.string));
          break;
        case RegType::kMultiString:
          out->append("multi_sz:").append(name).append("=");
          for (const std::wstring& s : v.strings)
            out->append(Escape(s)).append(",");
          break;
        case RegType::kDword:
          out->append("dword:").append(name).append("=").append(std::to_string(v.dword));
          break;
        case RegType::kBinary: {
          out->append("hex:").append(name).append("=");
          static const char kHex[] = "0123456789abcdef";
          for (unsigned char c : v.binary) {
            out->push_back(kHex[c >> 4]);
            out->push_back(kHex[c & 15]);
          }
          break;
        }
      }
      out->append("\n");
    }
  }
  for (const auto& [folded, child] : key.children) {
    std::string child_path = path.empty() ? Escape(child->name) : path + "\\" + Escape(child->name);
    WriteKey(*child, child_path, out);
  }
}

bool ParseValueLine(std::string_view line, RegKey* key) {
  size_t colon = line.find(':');
  size_t eq = line.find('=');
  if (colon == std::string_view::npos || eq == std::string_view::npos || eq < colon)
    return false;
  std::string_view type = line.substr(0, colon);
  std::wstring name;
  if (!Unescape(line.substr(colon + 1, eq - colon - 1), &name))
    return false;
  std::string_view data = line.substr(eq + 1);
  RegValue v;
  if (type == "sz") {
    v.type = RegType::kString;
    if (!Unescape(data, &v.string))
      return false;
  } else if (type == "multi_sz") {
    v.type = RegType::kMultiString;
    size_t start = 0;
    while (start < data.size()) {
      size_t comma = data.find(',', start);
      if (comma == std::string_view::npos)
        return false;
      std::wstring item;
      if (!Unescape(data.substr(start, comma - start), &item))
        return false;
      v.strings.push_back(std::move(item));
      start = comma + 1;
    }
  } else if (type == "dword") {
    v.type = RegType::kDword;
    if (data.empty() || data.size() > 10)
      return false;
    unsigned long long n = 0;
    for (char c : data) {
      if (c < '0' || c > '9')
        return false;
      n = n * 10 + static_cast<unsigned>(c - '0');
    }
    if (n > 0xffffffffULL)
      return false;
    v.dword = static_cast<DWORD>(n);
  } else if (type == "hex") {
    v.type = RegType::kBinary;
    if (data.size() % 2 != 0)
      return false;
    for (size_t i = 0; i < data.size(); i += 2) {
      int hi = HexDigit(data[i]);
      int lo = HexDigit(data[i + 1]);
      if (hi < 0 || lo < 0)
        return false;
      v.binary.push_back(static_cast<char>(hi * 16 + lo));
    }
  } else {
    return false;
  }
  key->values[Fold(name)] = RegEntry{name, std::move(v)};
  return true;
}

bool ParseStore(std::string_view text, RegKey* root) {
  size_t pos = 0;
  RegKey* current = nullptr;
  bool first = true;
  while (pos < text.size()) {
    size_t nl = text.find('\n', pos);
    std::string_view line =
        text.substr(pos, nl == std::string_view::npos ? std::string_view::npos : nl - pos);
    pos = nl == std::string_view::npos ? text.size() : nl + 1;
    if (first) {
      if (line != kFileHeader)
        return false;
      first = false;
      continue;
    }
    if (line.empty())
      continue;
    if (line.front() == '[') {
      if (line.back() != ']')
        return false;
      std::string_view path = line.substr(1, line.size() - 2);
      // Components are escaped, so splitting the raw text at "\" is exact.
      RegKey* key = root;
      size_t start = 0;
      size_t depth = 0;
      while (start <= path.size()) {
        if (++depth > kMaxKeyDepth)
          return false;
        size_t sep = path.find('\\', start);
        std::string_view part =
            path.substr(start, sep == std::string_view::npos ? sep : sep - start);
        std::wstring name;
        if (part.empty() || !Unescape(part, &name))
          return false;
        auto it = key->children.find(Fold(name));
        if (it == key->children.end()) {
          auto child = std::make_unique<RegKey>();
          child->name = name;
          it = key->children.emplace(Fold(name), std::move(child)).first;
        }
        key = it->second.get();
        if (sep == std::string_view::npos)
          break;
        start = sep + 1;
      }
      current = key;
      continue;
    }
    if (current == nullptr || !ParseValueLine(line, current))
      return false;
  }
  return !first || text.empty();
}

std::atomic<RegistryStore*> g_test_instance{nullptr};

}  // namespace

// --- RegValue ---------------------------------------------------------------

RegValue RegValue::String(std::wstring_view s) {
  RegValue v;
  v.type = RegType::kString;
  v.string = s;
  return v;
}

RegValue RegValue::MultiString(std::vector<std::wstring> list) {
  RegValue v;
  v.type = RegType::kMultiString;
  v.strings = std::move(list);
  return v;
}

RegValue RegValue::Dword(DWORD d) {
  RegValue v;
  v.type = RegType::kDword;
  v.dword = d;
  return v;
}

RegValue RegValue::Binary(std::string_view bytes) {
  RegValue v;
  v.type = RegType::kBinary;
  v.binary = bytes;
  return v;
}

bool RegValue::operator==(const RegValue& o) const {
  if (type != o.type)
    return false;
  switch (type) {
    case RegType::kString:
      return string == o.string;
    case RegType::kMultiString:
      return strings == o.strings;
    case RegType::kDword:
      return dword == o.dword;
    case RegType::kBinary:
      return binary == o.binary;
  }
  return false;
}

// --- RegistryStore ----------------------------------------------------------

bool RegistryStore::KeyExists(std::wstring_view key) {
  return Transact(false, [&](RegKey& root) { return FindKey(root, key, false) != nullptr; });
}

bool RegistryStore::CreateKey(std::wstring_view key) {
  if (SplitKeyPath(key).empty())
    return false;
  bool existed = KeyExists(key);
  if (existed)
    return true;
  return Transact(true, [&](RegKey& root) { return FindKey(root, key, true) != nullptr; });
}

bool RegistryStore::DeleteKey(std::wstring_view key) {
  std::vector<std::wstring> parts = SplitKeyPath(key);
  if (parts.empty() || parts.size() > kMaxKeyDepth)
    return false;
  return Transact(true, [&](RegKey& root) {
    RegKey* parent = &root;
    for (size_t i = 0; i + 1 < parts.size(); ++i) {
      auto it = parent->children.find(Fold(parts[i]));
      if (it == parent->children.end())
        return false;
      parent = it->second.get();
    }
    return parent->children.erase(Fold(parts.back())) > 0;
  });
}

bool RegistryStore::GetValue(std::wstring_view key, std::wstring_view name, RegValue* value) {
  return Transact(false, [&](RegKey& root) {
    RegKey* k = FindKey(root, key, false);
    if (k == nullptr)
      return false;
    auto it = k->values.find(Fold(name));
    if (it == k->values.end())
      return false;
    *value = it->second.value;
    return true;
  });
}

bool RegistryStore::SetValue(std::wstring_view key, std::wstring_view name, const RegValue& value) {
  return Transact(true, [&](RegKey& root) {
    RegKey* k = FindKey(root, key, true);
    if (k == nullptr)
      return false;
    std::wstring folded = Fold(name);
    auto it = k->values.find(folded);
    if (it != k->values.end())
      it->second.value = value;
    else
      k->values.emplace(folded, RegEntry{std::wstring(name), value});
    return true;
  });
}

bool RegistryStore::DeleteValue(std::wstring_view key, std::wstring_view name) {
  return Transact(true, [&](RegKey& root) {
    RegKey* k = FindKey(root, key, false);
    return k != nullptr && k->values.erase(Fold(name)) > 0;
  });
}

bool RegistryStore::EnumSubKeys(std::wstring_view key, std::vector<std::wstring>* names) {
  return Transact(false, [&](RegKey& root) {
    RegKey* k = FindKey(root, key, false);
    if (k == nullptr)
      return false;
    names->clear();
    for (const auto& [folded, child] : k->children)
      names->push_back(child->name);
    return true;
  });
}

bool RegistryStore::EnumValueNames(std::wstring_view key, std::vector<std::wstring>* names) {
  return Transact(false, [&](RegKey& root) {
    RegKey* k = FindKey(root, key, false);
    if (k == nullptr)
      return false;
    names->clear();
    for (const auto& [folded, entry] : k->values)
      names->push_back(entry.name);
    return true;
  });
}

bool RegistryStore::GetString(std::wstring_view key, std::wstring_view name, std::wstring* out) {
  RegValue v;
  if (!GetValue(key, name, &v) || v.type != RegType::kString)
    return false;
  *out = std::move(v.string);
  return true;
}

bool RegistryStore::GetMultiString(std::wstring_view key,
                                   std::wstring_view name,
                                   std::vector<std::wstring>* out) {
  RegValue v;
  if (!GetValue(key, name, &v) || v.type != RegType::kMultiString)
    return false;
  *out = std::move(v.strings);
  return true;
}

bool RegistryStore::GetDword(std::wstring_view key, std::wstring_view name, DWORD* out) {
  RegValue v;
  if (!GetValue(key, name, &v) || v.type != RegType::kDword)
    return false;
  *out = v.dword;
  return true;
}

bool RegistryStore::GetBinary(std::wstring_view key, std::wstring_view name, std::string* out) {
  RegValue v;
  if (!GetValue(key, name, &v) || v.type != RegType::kBinary)
    return false;
  *out = std::move(v.binary);
  return true;
}

bool RegistryStore::SetString(std::wstring_view key, std::wstring_view name, std::wstring_view v) {
  return SetValue(key, name, RegValue::String(v));
}

bool RegistryStore::SetMultiString(std::wstring_view key,
                                   std::wstring_view name,
                                   const std::vector<std::wstring>& v) {
  return SetValue(key, name, RegValue::MultiString(v));
}

bool RegistryStore::SetDword(std::wstring_view key, std::wstring_view name, DWORD v) {
  return SetValue(key, name, RegValue::Dword(v));
}

bool RegistryStore::SetBinary(std::wstring_view key,
                              std::wstring_view name,
                              std::string_view bytes) {
  return SetValue(key, name, RegValue::Binary(bytes));
}

RegistryStore* RegistryStore::GetInstance() {
  if (RegistryStore* test = g_test_instance.load())
    return test;
  // Before the program has named its data folder there is no place for the
  // file: values then live in memory rather than in the working directory.
  const std::string dir = UserDataDir();
  if (dir.empty()) {
    static MemoryRegistryStore* unplaced = new MemoryRegistryStore();
    return unplaced;
  }
  static FileRegistryStore* store = new FileRegistryStore(JoinPath(dir, "registry.dat"));
  return store;
}

void RegistryStore::SetInstanceForTesting(RegistryStore* store) {
  g_test_instance.store(store);
}

// --- MemoryRegistryStore ----------------------------------------------------

MemoryRegistryStore::MemoryRegistryStore() : root_(std::make_unique<RegKey>()) {}
MemoryRegistryStore::~MemoryRegistryStore() = default;

bool MemoryRegistryStore::Transact(bool write, const std::function<bool(RegKey& root)>& fn) {
  std::lock_guard<std::mutex> hold(lock_);
  if (!write)
    return fn(*root_);
  // Work on a copy so that a failing change leaves the tree as it was.
  std::string text;
  WriteKey(*root_, std::string(), &text);
  auto copy = std::make_unique<RegKey>();
  if (!ParseStore(std::string(kFileHeader) + "\n" + text, copy.get()))
    return false;
  if (!fn(*copy))
    return false;
  root_ = std::move(copy);
  return true;
}

// --- FileRegistryStore ------------------------------------------------------

FileRegistryStore::FileRegistryStore(std::string path) : path_(std::move(path)) {}
FileRegistryStore::~FileRegistryStore() = default;

bool FileRegistryStore::Load(RegKey* root) {
  std::string text;
  bool missing = false;
  if (!ReadFileToString(path_, &text, &missing))
    return missing;
  if (ParseStore(text, root))
    return true;
  // A file that does not parse would refuse every later call: it is kept aside for a look
  // and the store goes on with an empty tree.
  *root = RegKey();
  char stamp[32] = {};
  const std::time_t now = std::time(nullptr);
  struct tm parts;
  ::localtime_r(&now, &parts);
  std::strftime(stamp, sizeof(stamp), "%Y%m%d-%H%M%S", &parts);
  const std::string aside = path_ + ".corrupt-" + stamp;
  if (::rename(path_.c_str(), aside.c_str()) == 0) {
    ReportDiagnostic("registry: " + path_ + " does not parse; moved aside as " + aside +
                     ", starting empty");
    corrupt_aside_ = aside;
  } else if (errno != ENOENT) {
    ReportDiagnostic("registry: " + path_ + " does not parse and cannot be moved aside (" +
                     std::strerror(errno) + ")");
    return false;
  }
  return true;
}

bool FileRegistryStore::Save(const RegKey& root) const {
  std::string text = std::string(kFileHeader) + "\n";
  WriteKey(root, std::string(), &text);
  AtomicWriteOptions options;
  options.mode = 0600;
  if (fail_step_for_testing_ > 0) {
    options.fail_step = [step = 0, fail = fail_step_for_testing_](FileWriteStep) mutable {
      return ++step == fail;
    };
  }
  return WriteFileAtomically(path_, text, options);
}

bool FileRegistryStore::Transact(bool write, const std::function<bool(RegKey& root)>& fn) {
  std::lock_guard<std::mutex> hold(lock_);
  std::string folder = path_.substr(0, path_.rfind('/') + 1);
  if (write && !folder.empty()) {
    if (!CreateDirectories(folder))
      return false;
  }
  std::string lock_path = path_ + ".lock";
  int lock_fd = ::open(lock_path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (lock_fd < 0 && !write && errno == ENOENT) {
    // No folder yet, so no store yet: an empty tree.
    RegKey empty;
    return fn(empty);
  }
  if (lock_fd < 0)
    return false;
  while (::flock(lock_fd, write ? LOCK_EX : LOCK_SH) != 0) {
    if (errno != EINTR) {
      ::close(lock_fd);
      return false;
    }
  }
  RegKey root;
  bool ok = Load(&root) && fn(root);
  if (ok && write)
    ok = Save(root);
  ::flock(lock_fd, LOCK_UN);
  ::close(lock_fd);
  return ok;
}

}  // namespace sysapi
