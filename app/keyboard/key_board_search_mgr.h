// KeyBoardSearchMgr: the process-wide searcher behind the keyboard wizard
// and every search edit. It keeps a character index over the securities of
// the markets 0, 1, 3 and 8 (their codes, names, former names and the
// pinyin spellings of those names) and turns typed text into at most 20
// ranked hits that mix securities with six function shortcuts, moving
// securities the user picked before towards the front.
//
// The market store rebuilds the index after every load of its code lists
// (BeginBuild, AddSearchEntry per entry, EndBuild). Texts are indexed and
// matched in UTF-16 code units, so a character beyond U+FFFF is two units
// and never reaches past the 65,536 posting lists.
//
// The build works out, once per security, everything a search compares:
// the code, the name and former names as stored and normalised, and their
// spellings. Securities get dense numbers in build order, so the posting
// lists are sorted and intersections are merges; the candidates are then
// visited in the order of the search ids where more than one character
// selected them, or in build order where one did, exactly as a plain index
// of search ids would give them. Only the hits that can reach the first 20
// become records.
//
// Threads: UI thread only (the index build, searches and the shortcut
// entries take no lock). Ownership: GetInstance creates the instance;
// DestroyInstance (the market store's shutdown) deletes it.
#ifndef APP_KEYBOARD_KEY_BOARD_SEARCH_MGR_H_
#define APP_KEYBOARD_KEY_BOARD_SEARCH_MGR_H_

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "app/keyboard/key_search_types.h"
#include "app/store/cptdb_engine.h"

class PyNameMgr;

namespace keyboard::internal {
class SearchEngine;
}

class IMarketSearcher {
 public:
  virtual ~IMarketSearcher() = default;
  // |results| is empty on entry; true when it holds at least one hit.
  virtual bool Search(const std::wstring& query,
                      std::vector<KeySearchHit>* results,
                      const std::wstring& db_path,
                      const std::wstring& account) = 0;
};

class IBuildSearchIndexHandler {
 public:
  virtual ~IBuildSearchIndexHandler() = default;
  virtual void AddSearchIndexItem(int market,
                                  int position,
                                  const data_center::KeySearchStockInfo& info) = 0;
};

class KeyBoardSearchMgr : public IMarketSearcher,
                          public IBuildSearchIndexHandler,
                          public data_center::ISearchIndexHandler {
 public:
  // Where a search finds the security of a search id.
  class ISearchMarketInfoHandler {
   public:
    virtual ~ISearchMarketInfoHandler() = default;
    // The entry at |position| of |market|'s key-search list, or null. The
    // pointer stays valid until the next index build.
    virtual const data_center::KeySearchStockInfo* GetMarketInfo(int16_t market, int position) = 0;
  };

  static constexpr size_t kMaxHits = 20;
  static constexpr size_t kMaxPromoted = 3;
  static constexpr int kMaxHistoryRows = 20;

  static KeyBoardSearchMgr* GetInstance();
  // Deletes the instance with its shortcut entries; a later GetInstance
  // makes a fresh one.
  static void DestroyInstance();

  // |names| is not owned and outlives the manager; null means
  // PyNameMgr::GetInstance().
  explicit KeyBoardSearchMgr(PyNameMgr* names = nullptr);
  ~KeyBoardSearchMgr() override;
  KeyBoardSearchMgr(const KeyBoardSearchMgr&) = delete;
  KeyBoardSearchMgr& operator=(const KeyBoardSearchMgr&) = delete;

  // data_center::ISearchIndexHandler: the market store's build. The
  // manager keeps a copy of every entry as its info source.
  void BeginBuild() override;
  void AddSearchEntry(int16_t market,
                      int index,
                      const data_center::KeySearchStockInfo& entry) override;
  void EndBuild() override;

  // The build steps with another info source (not owned; outlives the
  // index): the source becomes the info source, the index is made or
  // emptied and the building flag set; each AddSearchIndexItem indexes one
  // security; EndIndexBuild clears the flag.
  void BeginIndexBuild(ISearchMarketInfoHandler* source);
  void EndIndexBuild();
  // Indexes one security while a build runs; ignored otherwise, and for a
  // negative market or position or a position beyond kMaxSearchPosition.
  void AddSearchIndexItem(int market,
                          int position,
                          const data_center::KeySearchStockInfo& info) override;

  bool Search(const std::wstring& query,
              std::vector<KeySearchHit>* results,
              const std::wstring& db_path,
              const std::wstring& account) override;

  // Appends to |list| the newest rows of |account| in the history database
  // at |db_path_gbk| (at most kMaxHistoryRows read) whose security the
  // index lists. Nothing is logged; a failure keeps the rows read so far.
  void LoadSearchHistory(std::vector<SearchHistoryEntry>* list,
                         const std::string& db_path_gbk,
                         const std::wstring& account);

  bool has_index() const;
  bool building() const { return building_; }
  uint32_t build_begin_tick() const { return build_begin_tick_; }
  ISearchMarketInfoHandler* info_source() const { return info_source_; }
  const std::map<std::wstring, KeySearchHit>& shortcuts() const { return shortcuts_; }
  size_t indexed_count() const;

  // Test switches: the one-entry lookup cache of the index, and the
  // history kept per (path, account) until the store writes (both on).
  void SetLookupCacheEnabled(bool on);
  void SetHistoryCacheEnabled(bool on) { history_cache_on_ = on; }
  // Bytes the index holds (postings and per-security data), for benchmarks.
  size_t IndexBytes() const;

 private:
  // The market store's entries of the running build, as the info source.
  class StoreSnapshot : public ISearchMarketInfoHandler {
   public:
    void Clear() { markets_.clear(); }
    void Put(int16_t market, int index, const data_center::KeySearchStockInfo& entry);
    const data_center::KeySearchStockInfo* GetMarketInfo(int16_t market, int position) override;

   private:
    std::map<int16_t, std::vector<data_center::KeySearchStockInfo>> markets_;
  };

  struct HistoryCache {
    bool valid = false;
    std::string path;
    std::wstring account;
    uint64_t generation = 0;
    uint64_t build_serial = 0;
    std::vector<SearchHistoryEntry> entries;
  };

  bool IsListed(int market, const std::string& gbk_code) const;
  // The history for a search: from the cache when it still holds.
  const std::vector<SearchHistoryEntry>& HistoryFor(const std::string& path_gbk,
                                                    const std::wstring& account);

  PyNameMgr* names_;                                         // Not owned.
  std::unique_ptr<keyboard::internal::SearchEngine> index_;  // Absent until the first build.
  bool building_ = false;
  ISearchMarketInfoHandler* info_source_ = nullptr;  // Not owned.
  uint32_t build_begin_tick_ = 0;
  std::map<std::wstring, KeySearchHit> shortcuts_;

  StoreSnapshot snapshot_;
  uint64_t build_serial_ = 0;
  std::unordered_set<std::string> listed_;  // "market:code" of every indexed security.
  bool lookup_cache_on_ = true;
  bool history_cache_on_ = true;
  HistoryCache history_;
};

#endif  // APP_KEYBOARD_KEY_BOARD_SEARCH_MGR_H_
