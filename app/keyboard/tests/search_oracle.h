// A plain build of the keyboard search, written step by step as the ranked
// search is defined, with nothing precomputed: posting lists of search ids
// per UTF-16 code unit with their counts, last ids and the one-entry
// lookup cache; every candidate looked up in the info source and matched
// in full; the whole hit list sorted stably and the history promotions
// made by moving records. Tests compare KeyBoardSearchMgr with it field by
// field.
#ifndef APP_KEYBOARD_TESTS_SEARCH_ORACLE_H_
#define APP_KEYBOARD_TESTS_SEARCH_ORACLE_H_

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "app/keyboard/key_board_search_mgr.h"
#include "app/keyboard/key_search_types.h"

class PyNameMgr;

namespace keyboard_test {

class OracleSearch {
 public:
  using Listed = std::function<bool(int16_t market, const std::string& gbk_code)>;

  // Not owned; both outlive the oracle.
  OracleSearch(PyNameMgr* names,
               KeyBoardSearchMgr::ISearchMarketInfoHandler* source,
               Listed listed);
  ~OracleSearch();

  void BeginBuild();
  void AddSearchIndexItem(int market, int position, const data_center::KeySearchStockInfo& info);
  void EndBuild();
  void SetCacheEnabled(bool on) { cache_on_ = on; }

  bool Search(const std::wstring& query,
              std::vector<KeySearchHit>* results,
              const std::wstring& db_path,
              const std::wstring& account);

  // With memo on, a search whose query, history file, account and cache
  // key were seen before gives the result it gave then and leaves the
  // cache as it left it then: a search depends on nothing else while the
  // index and the history file stay as they are.
  void SetMemoEnabled(bool on) { memo_on_ = on; }
  size_t memo_hits() const { return memo_hits_; }

 private:
  struct Index;
  void Insert(const std::u16string& text, int id);
  void IndexName(const std::wstring& name, int id);
  std::vector<int> Lookup(const std::u16string& query);
  bool MatchName(const std::wstring& name,
                 const std::u16string& query,
                 bool former,
                 const KeySearchHit& hit,
                 std::vector<KeySearchHit>* results);
  void SearchShortcuts(const std::u16string& query, std::vector<KeySearchHit>* results);

  PyNameMgr* names_;
  KeyBoardSearchMgr::ISearchMarketInfoHandler* source_;
  Listed listed_;
  std::unique_ptr<Index> index_;
  bool building_ = false;
  bool cache_on_ = true;
  std::map<std::wstring, KeySearchHit> shortcuts_;

  struct MemoValue {
    bool ok = false;
    std::vector<KeySearchHit> results;
    std::u16string cache_key;
    std::vector<int> cache_list;
  };
  bool memo_on_ = false;
  size_t memo_hits_ = 0;
  std::map<std::tuple<std::wstring, std::wstring, std::wstring, std::u16string>, MemoValue> memo_;
};

}  // namespace keyboard_test

#endif  // APP_KEYBOARD_TESTS_SEARCH_ORACLE_H_
