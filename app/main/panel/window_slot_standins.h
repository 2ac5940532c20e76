// The main panel's window slots whose windows belong to modules not built
// yet: the price-alert window. Each stand-in keeps its owner window and
// makes no window; asked to show something it names its window as not
// available, with the notice (the user asked for it), and answers false:
// it never fakes a shown window. The later modules replace these classes
// under the same names.
//
// Threads: UI thread only. Ownership: the main panel owns each for its life.
#ifndef APP_MAIN_PANEL_WINDOW_SLOT_STANDINS_H_
#define APP_MAIN_PANEL_WINDOW_SLOT_STANDINS_H_

#include "base/not_available.h"
#include "platform/winc/winc.h"

namespace mainpanel {

class WindowSlotStandIn {
 public:
  explicit WindowSlotStandIn(HWND owner) : owner_(owner) {}
  virtual ~WindowSlotStandIn() = default;
  HWND owner() const { return owner_; }
  // No window exists: names it as not available and answers false.
  bool Show() {
    NameMissingWindow();
    return false;
  }

 protected:
  virtual void NameMissingWindow() = 0;

 private:
  HWND owner_;
};

// The price-alert window.
class MarketMineWarningFrame : public WindowSlotStandIn {
 public:
  explicit MarketMineWarningFrame(HWND owner) : WindowSlotStandIn(owner) {}

 protected:
  void NameMissingWindow() override { fw::NotAvailableNotice("the price-alert window"); }
};

}  // namespace mainpanel

#endif  // APP_MAIN_PANEL_WINDOW_SLOT_STANDINS_H_
