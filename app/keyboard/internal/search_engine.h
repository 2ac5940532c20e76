// The keyboard search's index and ranking (the work of KeyBoardSearchMgr).
//
// SearchCharIndex: one posting list per UTF-16 code unit of the securities'
// dense numbers (build order), so every list is sorted and holds each
// security once; a one-entry lookup cache keyed by three code units.
// Lookup gives the candidates in the order a plain index of search ids
// gives them: build order when one code unit selected them, ascending
// signed search id when two or three did or the cache answered.
//
// SearchEngine: the per-security texts a search compares, worked out once
// at build time, and the search itself. A search evaluates each candidate
// into a small record without allocating, keeps the first 20 in rank order
// (ties in candidate order) and the hits whose names are in the history,
// and makes KeySearchHit records of only what it returns.
//
// Not thread-safe; the owner's thread only.
#ifndef APP_KEYBOARD_INTERNAL_SEARCH_ENGINE_H_
#define APP_KEYBOARD_INTERNAL_SEARCH_ENGINE_H_

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "app/keyboard/key_search_types.h"
#include "datacenter/market_store_records.h"

class PyNameMgr;

namespace keyboard::internal {

class SearchCharIndex {
 public:
  SearchCharIndex();
  // Adds |dense| to the list of every code unit of |text| (0 excepted).
  // REQUIRES: |dense| is not below any number added before.
  void Insert(std::u16string_view text, uint32_t dense);
  // The same for the code units of ToU16(text), without its blanks when
  // |skip_blanks|.
  void InsertWide(std::wstring_view text, uint32_t dense, bool skip_blanks);
  // Empties every list and the cache key.
  void Clear();
  // Called once the build is done: the search ids of the dense numbers.
  void SetSearchIds(const std::vector<int32_t>& ids);
  // The candidates of |query| in the order described above.
  void Lookup(std::u16string_view query, std::vector<uint32_t>* out);
  void SetCacheEnabled(bool on) { cache_on_ = on; }
  size_t Bytes() const;

 private:
  void ToIdOrder(std::vector<uint32_t>* dense);

  std::vector<std::vector<uint32_t>> lists_;  // 65,536 lists.
  std::u16string cache_key_;
  std::vector<uint32_t> cache_list_;  // In search-id order.
  bool cache_on_ = true;
  std::vector<uint32_t> rank_of_dense_;  // Position in ascending search-id order.
  std::vector<uint32_t> dense_of_rank_;
  std::vector<uint64_t> bits_;  // Scratch: one bit per rank.
  std::vector<uint32_t> scratch_;
};

class SearchEngine {
 public:
  static constexpr size_t kMaxHits = 20;
  static constexpr size_t kMaxPromoted = 3;

  using HistoryFn = std::function<const std::vector<SearchHistoryEntry>&()>;

  explicit SearchEngine(PyNameMgr* names);
  ~SearchEngine();

  void Clear();
  // Indexes one security (the next dense number).
  void Add(int32_t search_id, const data_center::KeySearchStockInfo& info);
  // Ends a build.
  void Finish();
  void SetShortcuts(const std::map<std::wstring, KeySearchHit>& shortcuts);
  void SetLookupCacheEnabled(bool on) { index_.SetCacheEnabled(on); }

  // Steps 2 to 9 of a search: |history| is called only when there is room
  // for promotion. True when |results| holds a hit.
  bool Search(const std::wstring& query,
              const HistoryFn& history,
              std::vector<KeySearchHit>* results);

  size_t size() const { return entries_.size(); }
  size_t Bytes() const;

 private:
  // A text a search compares: a slice of |pool_| each.
  struct Slice {
    uint32_t offset = 0;
    uint32_t length = 0;
  };
  struct MatchText {
    Slice stored;
    Slice normalised;             // Empty when the name has none.
    uint32_t first_initials = 0;  // Into spellings_.
    uint16_t initials_count = 0;
    uint16_t full_count = 0;  // Right after the initials.
    int32_t name_id = -1;
  };
  struct Entry {
    int32_t search_id = 0;
    int8_t category = 0;
    bool code_digits = false;
    Slice code;
    uint32_t first_text = 0;  // Into texts_: the current name, then the former names.
    uint16_t former_count = 0;
  };
  // One hit while ranking.
  struct Light {
    uint64_t key;
    uint32_t source;  // Entry number, or kShortcutBase + shortcut number.
    int32_t position;
    int32_t name_id;
    uint16_t text;  // 0 current name or title, k former name k - 1.
    int8_t kind;
    int8_t category;
    bool exact;
    bool former;
    bool from_history;
    uint8_t place;  // kRest, kFront or kMoved, while a search ranks.
  };
  static constexpr uint8_t kRest = 0;
  static constexpr uint8_t kFront = 1;
  static constexpr uint8_t kMoved = 2;
  static constexpr uint32_t kShortcutBase = 0x80000000u;
  // Ends each spelling word in the pool (no query holds it).
  static constexpr char16_t kWordEnd = u'\0';

  // A name's initials and (upper-case) full spellings, as PyNameMgr gives
  // them.
  struct Spelling {
    std::wstring initials;
    std::wstring full;
  };

  Slice Put(std::u16string_view text);
  Slice PutWide(std::wstring_view text);
  // A slice of spellings_ for each blank-separated word of |text|.
  void PutWords(std::wstring_view text);
  Spelling SpellingOf(const std::wstring& name);
  std::u16string_view View(Slice s) const {
    return std::u16string_view(pool_).substr(s.offset, s.length);
  }
  int32_t NameId(const std::u16string& name);
  // The texts of MatchName for |name| (a name of GBK origin or a title);
  // |name_spelling|, when given, is the spelling of |name| itself.
  MatchText MakeMatchText(const std::wstring& name, const Spelling* name_spelling = nullptr);
  // Inserts what IndexName indexes for |name|; returns the spelling of it.
  Spelling IndexName(const std::wstring& name, uint32_t dense);
  // Tests |t| against the query as MatchName does; fills kind, exact and
  // position of |light|.
  bool MatchLight(const MatchText& t, std::u16string_view q, bool former, Light* light) const;
  uint64_t KeyOf(const Light& l, uint32_t seq) const;
  void Materialise(const Light& l, KeySearchHit* hit) const;
  // Moves hits of history names behind the |front| hits (moved_, in order).
  void Promote(const std::vector<SearchHistoryEntry>& rows,
               size_t keep,
               size_t limit,
               size_t front);

  PyNameMgr* names_;  // Not owned.
  SearchCharIndex index_;
  std::u16string pool_;
  std::vector<Slice> spellings_;
  std::vector<MatchText> texts_;
  std::vector<Entry> entries_;
  std::vector<int32_t> ids_;
  std::unordered_map<std::u16string, int32_t> name_ids_;
  std::vector<std::u16string> names_by_id_;

  struct Shortcut {
    std::wstring code_w;
    std::u16string code;
    MatchText title;
    KeySearchHit entry;
  };
  std::vector<Shortcut> shortcuts_;
  std::map<std::wstring, KeySearchHit> shortcut_entries_;

  // Per-search scratch, kept to avoid allocating.
  bool digits_ = false;
  std::u16string query_;
  std::vector<uint32_t> candidates_;
  std::vector<Light> lights_;
  std::vector<uint32_t> top_;
  std::vector<uint32_t> order_;
  std::vector<uint32_t> movable_;
  std::vector<uint32_t> moved_;
  std::vector<uint32_t> name_mark_;  // Per name id: the search serial that wants it.
  uint32_t serial_ = 0;
};

}  // namespace keyboard::internal

#endif  // APP_KEYBOARD_INTERNAL_SEARCH_ENGINE_H_
