// PyNameMgr: the pinyin spellings of security names. GetPyName gives the
// initials spellings (中国平安 → ZGPA), GetFullPyName the full-pinyin ones
// (zhongguopingan); a character with several readings gives every spelling,
// in the order of its table, at most kMaxSpellings per name. Two
// per-character tables are filled lazily from the program's pinyin
// resources (105 initials, 107 full pinyin) on the first cache miss; every
// result is memoised per name for the life of the instance.
// GetNoSpaceName gives the space-free half-width form of a name.
//
// Threads: any thread. Load, Save, GetPyName and GetFullPyName serialise on
// one lock, GetNoSpaceName on a second; MakeHalfWidth takes none.
// Ownership: the instance of GetInstance lives to the end of the process.
#ifndef APP_KEYBOARD_PY_NAME_MGR_H_
#define APP_KEYBOARD_PY_NAME_MGR_H_

#include <array>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

class PyNameMgr {
 public:
  // The most spellings one name yields: a name of many multi-reading
  // characters would otherwise multiply them without bound.
  static constexpr size_t kMaxSpellings = 256;

  static PyNameMgr* GetInstance();

  // Reads the two cache files into the caches (entries of a file replace
  // those in memory); a file that cannot be opened is skipped.
  virtual void Load() = 0;
  // Writes both caches to their files in key order.
  virtual void Save() = 0;
  // The spellings of |text| (may be null) separated by single blanks; with
  // |drop_prefix| a leading XR, XD, DR or N is dropped first.
  virtual std::wstring GetPyName(const wchar_t* text, bool drop_prefix) = 0;
  virtual std::wstring GetFullPyName(const wchar_t* text, bool drop_prefix) = 0;
  // The space-free half-width form of |name|: the cached form, else (with
  // |compute|) the computed one, cached when it differs from |name|, or
  // |name|'s own text when it does not. Null without |compute| and without
  // a cache entry. The pointer stays valid while |name| and the instance do.
  virtual const wchar_t* GetNoSpaceName(const std::wstring& name, bool compute) = 0;
  // Converts |text| to half-width characters in place; 1 on success, 0
  // (text unchanged) on failure.
  virtual int MakeHalfWidth(std::wstring* text) = 0;
  virtual ~PyNameMgr() = default;
};

class PyNameMgrImpl : public PyNameMgr {
 public:
  static constexpr int kInitialsResource = 105;
  static constexpr int kFullPinyinResource = 107;
  static constexpr char32_t kFirstChar = 0x4E00;
  // The last character that spells; U+9FA5 is in the tables but skipped.
  static constexpr char32_t kLastChar = 0x9FA4;
  static constexpr size_t kTableSize = 21000;
  static constexpr size_t kMaxReadings = 5;

  // The bytes of a resource by id; empty when it is missing.
  using ResourceLoader = std::function<std::string_view(int id)>;

  // The program's resources and cache files in |cache_dir| + "data/"
  // (ends in a separator; empty: the per-user data folder).
  PyNameMgrImpl();
  PyNameMgrImpl(ResourceLoader resources, std::wstring cache_dir);
  // Saves both caches.
  ~PyNameMgrImpl() override;

  void Load() override;
  void Save() override;
  std::wstring GetPyName(const wchar_t* text, bool drop_prefix) override;
  std::wstring GetFullPyName(const wchar_t* text, bool drop_prefix) override;
  const wchar_t* GetNoSpaceName(const std::wstring& name, bool compute) override;
  int MakeHalfWidth(std::wstring* text) override;

  // The ordered spellings of |text| (at most kMaxSpellings), from the
  // tables as filled so far.
  std::vector<std::wstring> BuildInitialsCombos(std::wstring_view text) const;
  std::vector<std::wstring> BuildFullPinyinCombos(std::wstring_view text) const;
  // Fills a table from its resource text (UTF-16LE with a byte-order mark).
  void LoadInitialsTable(std::string_view resource);
  void LoadFullPinyinTable(std::string_view resource);

  bool initials_loaded() const { return initials_loaded_; }
  bool full_loaded() const { return full_loaded_; }
  size_t initials_cache_size() const;
  size_t no_space_cache_size() const;

 private:
  struct InitialsEntry {
    int8_t count = 0;
    std::array<char, 4> letters{};
  };
  using Cache = std::unordered_map<std::wstring, std::wstring>;

  std::wstring Spell(const wchar_t* text, bool drop_prefix, bool full);
  void EnsureTable(bool full);
  std::string CachePath(const char* file) const;

  ResourceLoader resources_;
  std::wstring cache_dir_;

  mutable std::mutex lock_;  // Guards the tables, their flags and both spelling caches.
  Cache initials_cache_;
  Cache full_cache_;
  // Entry k is the character U+4E00 + k.
  using InitialsTable = std::vector<InitialsEntry>;
  using FullPinyinTable = std::vector<std::array<std::wstring, kMaxReadings>>;
  InitialsTable initials_table_;
  FullPinyinTable full_table_;
  bool initials_loaded_ = false;
  bool full_loaded_ = false;

  mutable std::mutex no_space_lock_;  // Guards no_space_cache_.
  Cache no_space_cache_;
};

#endif  // APP_KEYBOARD_PY_NAME_MGR_H_
