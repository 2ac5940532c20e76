// MarketBlockTrendController: the quote side of the block trend page. While
// the page is visible it keeps the quote server pushing the three
// whole-market lists (Shanghai A, Shenzhen A, all blocks), so that the
// market store's cached quotes stay current, and registers the live quotes
// of the five style indices; it tells the page through
// IHqBlockTrendHanlder when market data changed and when index quotes
// arrived. A connected status starts it again (a reconnection: the server
// then knows none of the old registrations); a disconnected status forgets
// that anything was registered, so the next start registers anew.
//
// UI thread only (the data center's signals are emitted there). The page
// owns the controller; the handler is not owned.
#ifndef APP_PANELS_SECTOR_TOOLS_BLOCK_TREND_CONTROLLER_H_
#define APP_PANELS_SECTOR_TOOLS_BLOCK_TREND_CONTROLLER_H_

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "base/sigslot.h"
#include "datacenter/stock_hq_record.h"
#include "datacenter/structs.h"

class IHqBlockTrendHanlder {
 public:
  virtual ~IHqBlockTrendHanlder() = default;
  virtual void OnMarketDataChanged() = 0;
  virtual void OnIndexQuotes(const std::vector<data_center::StockHqRecord>& records) = 0;
};

class MarketBlockTrendController : public sigslot::has_slots<sigslot::multi_threaded_local> {
 public:
  struct IndexKey {
    int16_t market;
    std::string code;
  };

  MarketBlockTrendController();
  ~MarketBlockTrendController() override;

  virtual void Start();
  virtual void Stop();

  void set_handler(IHqBlockTrendHanlder* handler) { handler_ = handler; }
  bool lists_subscribed() const { return lists_subscribed_; }
  bool index_registered() const { return index_registered_; }
  const std::vector<IndexKey>& index_list() const { return index_list_; }

  void OnNetStatusCallback(const data_center::structs::NetStatus& status);
  void OnType2StockSimpleHQInfoCallback(const data_center::structs::RegType2StockSimple_ans& ans,
                                        const data_center::structs::RegType2StockSimple_req& req,
                                        const data_center::structs::ResultMsg& result);
  void OnStockHqCallback(const data_center::structs::RegStockHq_ans& ans,
                         const data_center::structs::RegStockHq_req& req,
                         const data_center::structs::ResultMsg& result);

 private:
  void InitIndexList();
  void RegisterMarketLists();
  void RegisterIndexQuotes();
  data_center::structs::RegStockHq_req IndexRequest(int32_t operation) const;

  IHqBlockTrendHanlder* handler_ = nullptr;  // Not owned.
  std::map<int, int> market_lists_;
  std::vector<IndexKey> index_list_;
  bool lists_subscribed_ = false;
  bool index_registered_ = false;
};

namespace sector_tools {

// The whole-market list request of the sector pages: market 0, |kind|, the
// list parameters 15 and 0, |operation| (1 register, 2 cancel).
data_center::structs::RegType2StockSimple_req MarketListRequest(int kind, int32_t operation);

}  // namespace sector_tools

#endif  // APP_PANELS_SECTOR_TOOLS_BLOCK_TREND_CONTROLLER_H_
