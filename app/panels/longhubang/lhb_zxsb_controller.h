// MarketLongHuBangZxsbCompoundFilterController: the quote side of the
// latest-on-list page with compound filter. While started it keeps the
// quote server pushing the simple quotes of the Shanghai and Shenzhen
// A-share lists, so that the market store's snapshots of the listed stocks
// stay current, and tells the page after each push. The page starts it
// only while it is visible, the main window is shown and the quote
// connection is up, and stops it otherwise; a disconnect forgets the
// registration (the server dropped it), a reconnect registers again, and
// the destructor cancels a running registration.
//
// UI thread only. The page owns the controller; the handler is not owned.
#ifndef APP_PANELS_LONGHUBANG_LHB_ZXSB_CONTROLLER_H_
#define APP_PANELS_LONGHUBANG_LHB_ZXSB_CONTROLLER_H_

#include <functional>
#include <map>

#include "base/sigslot.h"
#include "datacenter/structs.h"

class IHqZxsbCompoundFilterHandlder {
 public:
  virtual ~IHqZxsbCompoundFilterHandlder() = default;
  virtual void OnMarketQuotes() = 0;
};

class MarketLongHuBangZxsbCompoundFilterController
    : public sigslot::has_slots<sigslot::multi_threaded_local> {
 public:
  // Sends one registration request (tests record them).
  using Sender = std::function<bool(const data_center::structs::RegType2StockSimple_req&)>;
  using Connected = std::function<bool()>;

  MarketLongHuBangZxsbCompoundFilterController();
  ~MarketLongHuBangZxsbCompoundFilterController() override;

  void Start();
  virtual void StartIfConnected();
  virtual void Stop();

  void set_handler(IHqZxsbCompoundFilterHandlder* handler) { handler_ = handler; }
  // The page's wish: while false a reconnect registers nothing.
  void set_wanted(bool wanted) { wanted_ = wanted; }
  bool started() const { return started_; }
  void set_sender(Sender sender) { sender_ = std::move(sender); }
  void set_connected(Connected connected) { connected_ = std::move(connected); }

  void OnNetStatus(const data_center::structs::NetStatus& status);
  void OnType2StockSimpleHQInfoCallback(const data_center::structs::RegType2StockSimple_ans& ans,
                                        const data_center::structs::RegType2StockSimple_req& req,
                                        const data_center::structs::ResultMsg& result);

 private:
  void Send(int list, int32_t action);

  IHqZxsbCompoundFilterHandlder* handler_ = nullptr;  // Not owned.
  std::map<int, bool> lists_;
  bool started_ = false;
  bool wanted_ = false;
  Sender sender_;
  Connected connected_;
};

#endif  // APP_PANELS_LONGHUBANG_LHB_ZXSB_CONTROLLER_H_
