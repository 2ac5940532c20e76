// The status bar's index tickers: the six indexes it follows, the ticker
// texts (DuiLib rich-text markup), the page sizes of the index buttons and
// the roller that moves the pages up one after another.
//
// The roller runs on two timers of its host (the ticker container): timer 0
// every 3,000 ms starts timer 1, which every 120 ms moves the current page
// 6 pixels up and the next page up from the bottom by the same amount;
// when the next move would reach the container's height, timer 1 stops and
// the next page becomes the current one. A 30-pixel container rolls in
// five ticks (four moves, then the swap).
//
// Threads: UI thread only.
#ifndef APP_MAIN_SERVICES_STATUS_BAR_H_
#define APP_MAIN_SERVICES_STATUS_BAR_H_

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace statusbar {

constexpr int kZhishuTypeCount = 6;

struct ZhishuInfo {
  int16_t market;
  const wchar_t* code;
  const wchar_t* name_key;  // Text resource of the name.
};

// Type (0 to 5) → market, code, name key; false (logged) for other types.
bool GetZhishuInfo(int type, ZhishuInfo* info);

// One index's quote; amount in yuan.
struct ZhishuQuote {
  double price = 0;
  double change = 0;
  double change_percent = 0;
  double amount = 0;
};

// The ticker text of |name|: dashes for every value without a quote.
std::wstring TickerText(const std::wstring& name, const std::optional<ZhishuQuote>& quote);
// A trading state change from 2 to 3 turns the price dashes of |text|
// into "0.00  0.00%"; other changes keep it.
std::wstring ApplyTradingState(const std::wstring& text, int old_state, int new_state);
// "%.2f" with the unit of 10^12, 10^8 or 10^4 (万亿, 亿, 万).
std::wstring FormatAmountText(double amount);

// Buttons per page: 3 + 2 at 100 %, 2 + 2 + 1 at any other scale.
std::vector<int> PageSizes(int dpi_percent);

class IRollerHost {
 public:
  virtual ~IRollerHost() = default;
  virtual void StartTimer(int id, int interval_ms) = 0;
  virtual void StopTimer(int id) = 0;
  // Places page |page| |top| pixels below the container's top (negative:
  // above it) and shows or hides it.
  virtual void PlacePage(int page, int top, bool visible) = 0;
};

class ZhishuRoller {
 public:
  static constexpr int kSwitchTimer = 0;
  static constexpr int kMoveTimer = 1;
  static constexpr int kSwitchIntervalMs = 3000;
  static constexpr int kMoveIntervalMs = 120;
  static constexpr int kStep = 6;

  // |host| is not owned and outlives the roller.
  explicit ZhishuRoller(IRollerHost* host) : host_(host) {}

  // New pages (after a build): the first is current, the second next.
  void SetPages(int page_count, int height);
  // Enables or disables rolling; nothing happens when the value is unchanged.
  void SwitchAnimation(bool enable);
  void OnTimer(int id);
  // Places the pages for the current offset and hides the others.
  void OnSize(int height);

  int current_page() const { return current_; }
  int next_page() const { return next_; }
  int offset() const { return offset_; }
  bool rolling() const { return active_; }

 private:
  void Place();

  IRollerHost* host_;  // not owned
  int pages_ = 0;
  int height_ = 0;
  int current_ = 0;
  int next_ = 1;
  int offset_ = 0;
  bool enabled_ = false;
  bool active_ = false;
};

}  // namespace statusbar

#endif  // APP_MAIN_SERVICES_STATUS_BAR_H_
