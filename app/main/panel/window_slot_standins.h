// The main panel's window slots whose windows belong to modules not built
// yet: the price-alert window, the level-2 window and the market-trend web
// pop-up (the common web pop-ups' registry stands in at app/browser). Each stand-in keeps its owner
// window, makes no window, and says "not available" in the log when it is
// made and whenever it is asked to show something; it never fakes a shown
// window. The later modules replace these classes under the same names.
//
// Threads: UI thread only. Ownership: the main panel owns each for its life.
#ifndef APP_MAIN_PANEL_WINDOW_SLOT_STANDINS_H_
#define APP_MAIN_PANEL_WINDOW_SLOT_STANDINS_H_

#include <cstdint>
#include <string>

#include "platform/winc/winc.h"

namespace mainpanel {

class WindowSlotStandIn {
 public:
  WindowSlotStandIn(HWND owner, const wchar_t* name);
  virtual ~WindowSlotStandIn() = default;
  HWND owner() const { return owner_; }
  const wchar_t* name() const { return name_; }
  // No window exists: logs "not available" and answers false.
  bool Show();

 private:
  HWND owner_;
  const wchar_t* name_;
};

// The price-alert window.
class MarketMineWarningFrame : public WindowSlotStandIn {
 public:
  explicit MarketMineWarningFrame(HWND owner)
      : WindowSlotStandIn(owner, L"MarketMineWarningFrame") {}
};

// The level-2 window.
class SuperHandicapStockFrame : public WindowSlotStandIn {
 public:
  explicit SuperHandicapStockFrame(HWND owner)
      : WindowSlotStandIn(owner, L"SuperHandicapStockFrame") {}
};

// The market-trend web pop-up.
class MarketTrendPopWebFrame : public WindowSlotStandIn {
 public:
  explicit MarketTrendPopWebFrame(HWND owner)
      : WindowSlotStandIn(owner, L"MarketTrendPopWebFrame") {}
};

}  // namespace mainpanel

#endif  // APP_MAIN_PANEL_WINDOW_SLOT_STANDINS_H_
