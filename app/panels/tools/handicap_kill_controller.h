// MarketHuShenToolHandicapKillController: the quote controller of the
// multi-stock monitor (盘口杀). It holds the panel's stock list: the user's
// monitored stocks (CMonitorStockDBObject), optionally followed by the
// Shanghai and Shenzhen stocks of the default watchlist group; adds and
// removes monitored stocks; re-reads the store of the signed-in user (the
// guest's own folder for a guest) at each sign-in and tells the panel; and
// keeps the Shanghai and Shenzhen A-share simple-quote lists registered
// while the panel is shown, again after the quote connection comes back.
//
// UI thread only: the data center, the watchlist centre and the login
// state signal emit there. The panel owns the controller.
#ifndef APP_PANELS_TOOLS_HANDICAP_KILL_CONTROLLER_H_
#define APP_PANELS_TOOLS_HANDICAP_KILL_CONTROLLER_H_

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "app/panels/tools/monitor_stock_store.h"
#include "base/sigslot.h"
#include "datacenter/structs.h"

class IHqToolHandicapKillHanlder {
 public:
  virtual ~IHqToolHandicapKillHanlder() = default;
  // The list to show; |flag| 1: rebuild the checked set from the marks.
  virtual void OnMonitorStocksChanged(const std::vector<MonitorStockItem>& stocks, int flag) = 0;
};

class MarketHuShenToolHandicapKillController
    : public sigslot::has_slots<sigslot::multi_threaded_local> {
 public:
  MarketHuShenToolHandicapKillController();
  ~MarketHuShenToolHandicapKillController() override;

  void set_handler(IHqToolHandicapKillHanlder* handler) { handler_ = handler; }
  void set_include_watchlist(bool on) { include_watchlist_ = on; }
  bool include_watchlist() const { return include_watchlist_; }

  // The panel is shown: registers the lists when connected.
  virtual void StartRequest();
  // The panel is hidden: cancels them.
  virtual void StopRequest();

  void AddStock(int16_t market, const std::wstring& code);
  void DeleteStock(int16_t market, const std::wstring& code);
  bool IsStockMonitored(int16_t market, const std::wstring& code) const;
  void NotifyHandler(int flag);
  std::vector<MonitorStockItem> BuildStockList() const;

  // Slots.
  void OnUserLoginStatusChanged(int status);
  void OnZxgStockAdded(int& a, int& b, int& c);
  void OnNetStatusChanged(const data_center::structs::NetStatus& status);
  void OnType2StockSimpleHQInfoCallback(const data_center::structs::RegType2StockSimple_ans& ans,
                                        const data_center::structs::RegType2StockSimple_req& req,
                                        const data_center::structs::ResultMsg& msg);

  bool registered() const { return registered_; }
  const std::wstring& user_name() const { return user_name_; }
  const std::vector<MonitorStockItem>& monitored() const { return monitored_; }
  const std::vector<MonitorStockItem>& watchlist() const { return watchlist_; }

  // The signed-in name whose folder holds the store: the account, or the
  // watchlist's guest name for a guest or an unnamed sign-in.
  static std::wstring SignedInName(int status);

 private:
  void LoadStore();
  void LoadWatchlistStocks();
  void RegisterQuoteLists();
  void CancelQuoteLists(bool send);

  IHqToolHandicapKillHanlder* handler_ = nullptr;  // Not owned.
  std::map<int, bool> kinds_;
  std::wstring user_name_;
  std::vector<MonitorStockItem> monitored_;
  std::vector<MonitorStockItem> watchlist_;
  bool include_watchlist_ = false;
  bool registered_ = false;
  // Between StartRequest and StopRequest (the panel is shown).
  bool shown_ = false;
};

#endif  // APP_PANELS_TOOLS_HANDICAP_KILL_CONTROLLER_H_
