// MarketBlockHeatMapController: the quote side of the block heat-map page.
// While the page is visible it keeps the quote server pushing the three
// whole-market lists (Shanghai A, Shenzhen A, all blocks), so that the
// market store's cached quotes stay current, and tells the page through
// IHqHeatMapHanlder after each push. A connected status starts it again; a
// disconnected status forgets the registration (the server dropped it with
// the connection), so the next start registers anew.
//
// UI thread only. The page owns the controller; the handler is not owned.
#ifndef APP_PANELS_SECTOR_TOOLS_HEATMAP_CONTROLLER_H_
#define APP_PANELS_SECTOR_TOOLS_HEATMAP_CONTROLLER_H_

#include <map>

#include "base/sigslot.h"
#include "datacenter/structs.h"

class IHqHeatMapHanlder {
 public:
  virtual ~IHqHeatMapHanlder() = default;
  virtual void OnMarketDataChanged() = 0;
};

class MarketBlockHeatMapController : public sigslot::has_slots<sigslot::multi_threaded_local> {
 public:
  MarketBlockHeatMapController();
  ~MarketBlockHeatMapController() override;

  virtual void Start();
  virtual void Stop();

  void set_handler(IHqHeatMapHanlder* handler) { handler_ = handler; }
  bool subscribed() const { return subscribed_; }

  void OnNetStatusCallback(const data_center::structs::NetStatus& status);
  void OnType2StockSimpleHQInfoCallback(const data_center::structs::RegType2StockSimple_ans& ans,
                                        const data_center::structs::RegType2StockSimple_req& req,
                                        const data_center::structs::ResultMsg& result);

 private:
  void RegisterMarketLists();

  IHqHeatMapHanlder* handler_ = nullptr;  // Not owned.
  std::map<int, bool> lists_;
  bool subscribed_ = false;
};

#endif  // APP_PANELS_SECTOR_TOOLS_HEATMAP_CONTROLLER_H_
