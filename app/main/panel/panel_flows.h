// Small state machines and parsers of the main panel: the simulated-trading
// button with its account request and retries, the matching of the
// service-menu and trading-day answers to the last request, the "online"
// usage event and the stock-watching button's user data.
//
// Threads: UI thread only.
#ifndef APP_MAIN_PANEL_PANEL_FLOWS_H_
#define APP_MAIN_PANEL_PANEL_FLOWS_H_

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/main/panel/service_answers.h"

namespace mainpanel {

// What the simulated-trading flow needs of the program.
class ISimTradeServices {
 public:
  virtual ~ISimTradeServices() = default;
  // The modal box on the main window (OK and Cancel, warning icon, no sub
  // title); 0 when confirmed with OK.
  virtual int AskOkCancel(const std::wstring& title, const std::wstring& body);
  virtual void Relaunch() = 0;  // restart without clearing caches
  virtual bool IsClientRunning() = 0;
  virtual void BringClientToFront() = 0;
  virtual void StartClient() = 0;  // "trade/HalcyxClient" of the installation
  // Connects the answer, asks the web API and arms the 3,000 ms fallback.
  virtual void RequestAccount() = 0;
  virtual std::wstring Text(const std::wstring& key) = 0;
};

class SimTradeFlow {
 public:
  explicit SimTradeFlow(ISimTradeServices* services) : s_(services) {}
  // The monichaogu_btn click by |account|.
  void OnClick(const std::wstring& account);
  // The account answer (or its time-out fallback).
  void OnAnswer(bool success, bool timed_out);
  bool busy() const { return busy_; }
  bool client_mode() const { return client_mode_; }

 private:
  ISimTradeServices* s_;  // not owned
  bool busy_ = false;
  bool client_mode_ = false;
};

// The id of the last request of one kind; answers with another id are
// someone else's.
class RequestSlot {
 public:
  void Sent(int64_t id) { id_ = id; }
  bool Matches(int64_t id) const { return id_ != 0 && id == id_; }
  int64_t id() const { return id_; }

 private:
  int64_t id_ = 0;
};

// The service menu to show for an answer, none for a stale, failed or empty one.
std::optional<ServiceMenu> OnPnwfAnswer(const RequestSlot& slot,
                                        int64_t id,
                                        bool success,
                                        const std::vector<PnwfEntry>& entries,
                                        const std::wstring& token,
                                        const std::vector<std::wstring>& domains);

// The trading days to store for an answer, none for a stale, failed or empty one.
std::optional<std::vector<int32_t>> OnTradeDatesAnswer(const RequestSlot& slot,
                                                       int64_t id,
                                                       bool success,
                                                       const std::vector<int32_t>& dates,
                                                       int32_t startup_date);

// The body of the periodic "online" usage event.
std::string OnlineEventText(const std::string& event_id, const std::string& local_time);

// The market and code of "market,code"; none unless there are exactly two
// parts and the market is a decimal number.
std::optional<std::pair<int, std::wstring>> ParseMarketCode(const std::wstring& user_data);

}  // namespace mainpanel

#endif  // APP_MAIN_PANEL_PANEL_FLOWS_H_
