// CMonitorStockDBObject: the multi-stock monitor's list of monitored
// Shanghai and Shenzhen stocks, kept in "monitorstockinfo.dat" (SQLite,
// table "monitorstockinfo": market, code) in the signed-in user's folder
// beside the watchlist's files, and mirrored in memory with the newest
// additions first (a reload gives the table's order). Every operation opens
// the file, works and closes it; changes run in one transaction each, and
// their rollback journal stays beside the file between them.
//
// Codes are checked against the market's keyboard-search code list before
// they are stored (the checker is the market store's unless a test binds
// another). A file that is not a database (or a damaged one) is moved aside
// to "monitorstockinfo.dat.corrupt" with one error line, and a fresh store
// takes its place.
//
// UI thread only; the instance lives to the end of the process.
#ifndef APP_PANELS_TOOLS_MONITOR_STOCK_STORE_H_
#define APP_PANELS_TOOLS_MONITOR_STOCK_STORE_H_

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct MonitorStockItem {
  int16_t market = 0;
  std::wstring code;
  bool operator==(const MonitorStockItem&) const = default;
};

class CMonitorStockDBObject {
 public:
  // Results of AddMonitorStock and DeleteMonitorStock.
  enum Result { kDone = 0, kAlready = 1, kFailed = 2, kUnknownCode = 3 };
  // Whether (market, GBK code) is in that market's keyboard-search list.
  using CodeCheck = std::function<bool(int16_t market, const std::string& gbk_code)>;

  static CMonitorStockDBObject* GetInstance();

  // Tests: a code list of their own; null: the market store's.
  void SetCodeCheckForTesting(CodeCheck check) { check_ = std::move(check); }

  // The user's folder (the watchlist's, created with its parents) and the
  // file path in it; false keeps the paths held before.
  bool InitUserDir(const std::wstring& user);
  // Creates the file and the table when absent; a file that is no
  // database is moved aside first.
  bool InitMonitorStockDB();
  // Replaces the in-memory list by the table's rows.
  void LoadMonitorStocks();
  // The listed stocks still in their code list; their number.
  int GetValidMonitorStocks(std::vector<MonitorStockItem>* out) const;
  bool IsMonitorStock(int16_t market, const std::wstring& code) const;
  int AddMonitorStock(int16_t market, const std::wstring& code);
  int DeleteMonitorStock(int16_t market, const std::wstring& code);

  const std::wstring& user_dir() const { return user_dir_; }
  const std::wstring& db_path() const { return db_path_; }
  const std::vector<MonitorStockItem>& stocks() const { return stocks_; }

  // Whether (market, code) is in the market's code list.
  bool InCodeList(int16_t market, const std::wstring& code) const;

 private:
  // Moves a damaged file aside (error line); true when it did.
  bool MoveAside(int code, const char* message);

  CodeCheck check_;
  std::wstring user_dir_;
  std::wstring db_path_;
  std::vector<MonitorStockItem> stocks_;
};

#endif  // APP_PANELS_TOOLS_MONITOR_STOCK_STORE_H_
