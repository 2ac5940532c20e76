// JpjlSearchRecordDbModel: the search history of the keyboard wizard and
// the other search windows. On disk it is the table `searchrecord` of the
// SQLite file "userinfo2.dat" (GetSearchRecordDbPath): one row per account,
// code and name that the user picked, with the epoch milliseconds of the
// last pick; texts are stored as GBK bytes. In memory it is a window's
// recent list: at most ten rows, the most recently pushed first.
//
// Every database operation opens its own connection, works and closes. The
// file keeps a write-ahead log beside it ("userinfo2.dat-wal"): a pick is
// appended to it without waiting for the disk, so a power cut may lose the
// newest picks but never leaves the file broken.
// A file that proves not to be a database (or to be corrupt) is replaced
// by an empty one with the table before a pick is stored; a file that is
// only busy, unreadable or full is left alone and the pick is not stored.
//
// UI thread only.
#ifndef APP_KEYBOARD_JPJL_SEARCH_RECORD_DB_MODEL_H_
#define APP_KEYBOARD_JPJL_SEARCH_RECORD_DB_MODEL_H_

#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "app/keyboard/key_search_types.h"
#include "app/keyboard/search_result_item.h"

class JpjlSearchRecordDbModel {
 public:
  static constexpr size_t kMaxRecent = 10;

  // Makes sure the history file and its table exist.
  JpjlSearchRecordDbModel();
  // The same over the file at |db_path| (tests, tools).
  explicit JpjlSearchRecordDbModel(std::wstring db_path);
  JpjlSearchRecordDbModel(const JpjlSearchRecordDbModel&) = delete;
  JpjlSearchRecordDbModel& operator=(const JpjlSearchRecordDbModel&) = delete;

  // Creates the file when absent and the table when missing; false when
  // either cannot be made.
  bool CreateSearchRecordTable();
  // Appends the signed-in account's rows, newest first, whose security is
  // still in its market's key-search list. A failure keeps what was read.
  void GetSearchRecords(std::vector<SearchResultItem>* list);
  // Stores a pick of the signed-in account: a new row, or a new time on the
  // row of the same account, code and name. False when nothing was stored.
  bool AddToSearchRecordDB(SearchResultItem item);
  // Moves |row| to the front of the recent list (a row of the same market
  // and code already there moves instead, keeping its texts); with |write|
  // the pick is stored first.
  void PushRecord(const SearchResultItem& row, bool write);
  // Empties the recent list.
  void ClearRecords() { records_.clear(); }
  const std::deque<SearchResultItem>& records() const { return records_; }
  const std::wstring& db_path() const { return db_path_; }

 private:
  std::wstring db_path_;
  std::deque<SearchResultItem> records_;
};

// Bumped by every store of a pick (and every rebuild of the file), so that
// readers can keep what they read until it changes. UI thread.
uint64_t SearchHistoryGeneration();

// Epoch milliseconds now; the history's timestamps. Tests may replace the
// clock (null restores it).
int64_t SearchHistoryNowMs();
void SetSearchHistoryClockForTest(std::function<int64_t()> clock);

// Appends to |list| at most |max_rows| of the newest rows of |account| in
// the history file at |db_path_gbk| whose (market, GBK code) |listed|
// accepts; rows read are not replaced by later ones. Nothing is logged; a
// failure keeps what was read.
void ReadSearchHistory(const std::string& db_path_gbk,
                       const std::wstring& account,
                       int max_rows,
                       const std::function<bool(int16_t, const std::string&)>& listed,
                       std::vector<SearchHistoryEntry>* list);

#endif  // APP_KEYBOARD_JPJL_SEARCH_RECORD_DB_MODEL_H_
