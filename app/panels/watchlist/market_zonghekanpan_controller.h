// MarketZonghekanpanController: the data side of the comprehensive board
// (全景). It subscribes the two market-breadth pseudo-securities (888002
// counts, 888201 the rise/fall distribution) and the board's current stock,
// asks for the three rankings (sector blocks, Shanghai, Shenzhen) at most
// every 3 s while the Shanghai composite's snapshots come in after 09:25,
// keeps the ticks other parts of the program asked for the current stock,
// and hands every answer it accepts to the board through two handler
// interfaces. It owns no window and draws nothing.
//
// The ranking throttle reads a steady clock, so a wall clock set back
// never stops the rankings; a lost quote connection clears the current
// stock's subscription mark, so the reconnect subscribes it again.
//
// UI thread only: the data center's signals are emitted there.
#ifndef APP_PANELS_WATCHLIST_MARKET_ZONGHEKANPAN_CONTROLLER_H_
#define APP_PANELS_WATCHLIST_MARKET_ZONGHEKANPAN_CONTROLLER_H_

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "app/panels/watchlist/zixuangu_data_model.h"
#include "base/sigslot.h"
#include "datacenter/structs.h"

// What the board shows of the market.
class IHqZhkpHanlder {
 public:
  virtual ~IHqZhkpHanlder() = default;
  virtual void OnRiseFallCountQuote(const data_center::StockHqRecord& quote) = 0;
  virtual void OnRiseFallDistributionQuote(const data_center::StockHqRecord& quote) = 0;
  virtual void OnBlockRank(const std::vector<data_center::structs::ZhRankItem>& items) = 0;
  virtual void OnShanghaiRank(const std::vector<data_center::structs::ZhRankItem>& items) = 0;
  virtual void OnShenzhenRank(const std::vector<data_center::structs::ZhRankItem>& items) = 0;
  virtual void OnIndexQuote(const data_center::StockHqRecord& quote) = 0;
};

class MarketZonghekanpanController : public sigslot::has_slots<sigslot::multi_threaded_local> {
 public:
  // The data center's requests and the steady clock in seconds (tests
  // replace them; the program's go to the quote connection).
  struct Requests {
    std::function<bool()> connected;
    std::function<bool(const data_center::structs::RegStockHq_req&)> reg_stock_hq;
    std::function<bool(const data_center::structs::GetZhRank_req&)> get_zh_rank;
    std::function<int64_t()> now_seconds;
  };
  static Requests ProgramRequests();

  MarketZonghekanpanController();
  explicit MarketZonghekanpanController(Requests requests);
  ~MarketZonghekanpanController() override;

  void SetHandlers(IZxgPanelHanlder* zxg, IHqZhkpHanlder* zhkp) {
    zxg_ = zxg;
    zhkp_ = zhkp;
  }
  void SelectStock(int market, const std::wstring& code, const std::wstring& name);
  virtual void Start(bool resume);
  virtual void Stop();

  // ---- Signal slots ----
  void OnNetStatus(const data_center::structs::NetStatus& status);
  void OnRegStockHq(const data_center::structs::RegStockHq_ans& ans,
                    const data_center::structs::RegStockHq_req& req,
                    const data_center::structs::ResultMsg& msg);
  void OnGetTickData(const data_center::structs::GetTickData_ans& ans,
                     const data_center::structs::GetTickData_req& req,
                     const data_center::structs::ResultMsg& msg);
  void OnGetZhRank(const data_center::structs::GetZhRank_ans& ans,
                   const data_center::structs::GetZhRank_req& req,
                   const data_center::structs::ResultMsg& msg);

  // ---- State (tests) ----
  int market() const { return market_; }
  const std::string& code() const { return code_; }
  bool registered() const { return registered_; }
  size_t tick_count() const { return ticks_.size(); }
  // The process-wide time of the last ranking batch (steady seconds).
  static void ResetRankingClock();

 private:
  data_center::structs::RegStockHq_req StockRequest(int32_t action) const;
  void RegisterCurrentStock();
  void UnregisterCurrentStock();
  void ClearTicks() { ticks_.clear(); }
  void RequestRankings(const data_center::StockHqRecord& index);
  void SubscribeBreadth(int32_t action);

  Requests requests_;
  int market_ = -1;
  std::string code_;
  std::wstring name_;
  bool registered_ = false;
  std::map<int64_t, data_center::structs::TickRecord> ticks_;
  IZxgPanelHanlder* zxg_ = nullptr;
  IHqZhkpHanlder* zhkp_ = nullptr;
};

#endif  // APP_PANELS_WATCHLIST_MARKET_ZONGHEKANPAN_CONTROLLER_H_
