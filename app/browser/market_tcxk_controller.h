// CMarketTcxkController: the live quote of the theme that is current on the
// theme star chart. It follows exactly one security of the block market (8)
// and changes it whenever the chart's current theme changes: the old
// registration is cancelled before the new one goes out, so at most one is
// active. Matching snapshots go to the panel through ITcxkHandle. A
// disconnected status forgets the registration (the server dropped it); a
// connected status registers again while the panel is visible.
//
// UI thread only (the data center's signals are emitted there). The panel
// owns the controller; the listener is not owned.
#ifndef APP_BROWSER_MARKET_TCXK_CONTROLLER_H_
#define APP_BROWSER_MARKET_TCXK_CONTROLLER_H_

#include <cstdint>
#include <functional>
#include <string>

#include "base/sigslot.h"
#include "datacenter/stock_hq_record.h"
#include "datacenter/structs.h"

class ITcxkHandle {
 public:
  virtual ~ITcxkHandle() = default;
  virtual void OnThemeQuote(const data_center::StockHqRecord& record) = 0;
  virtual bool IsPanelVisible() = 0;
};

class CMarketTcxkController : public sigslot::has_slots<sigslot::multi_threaded_local> {
 public:
  // The quote side the controller talks to: the connection state and the
  // registration call (the data center's by default).
  struct QuoteSide {
    std::function<bool()> connected;
    std::function<bool(const data_center::structs::RegStockHq_req&, int32_t*)> reg_stock_hq;
  };
  static constexpr int32_t kThemeQuoteType = 12;
  static constexpr int16_t kThemeMarket = 8;

  CMarketTcxkController();
  ~CMarketTcxkController() override;

  // Follows |code_gbk| (market 8); nothing when it is followed already.
  void SetTheme(const std::string& code_gbk);
  virtual void Start();
  virtual void Stop();

  void set_listener(ITcxkHandle* listener) { listener_ = listener; }
  void set_quote_side(QuoteSide side) { side_ = std::move(side); }
  bool registered() const { return registered_; }
  const std::string& code() const { return code_; }
  int16_t market() const { return market_; }

  void OnRegStockHqAnswer(const data_center::structs::RegStockHq_ans& ans,
                          const data_center::structs::RegStockHq_req& req,
                          const data_center::structs::ResultMsg& result);
  void OnNetStatusChangedCallback(const data_center::structs::NetStatus& status);

 private:
  void RegisterQuote();
  void CancelQuote();
  data_center::structs::RegStockHq_req Request(int32_t operation) const;

  int16_t market_ = 0;
  std::string code_;
  ITcxkHandle* listener_ = nullptr;  // Not owned.
  int32_t request_id_ = 0;
  bool registered_ = false;
  QuoteSide side_;
};

#endif  // APP_BROWSER_MARKET_TCXK_CONTROLLER_H_
