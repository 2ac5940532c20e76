#ifndef APP_MAIN_KIT_PAINT_BRIDGE_H_
#define APP_MAIN_KIT_PAINT_BRIDGE_H_

// KitPaintBridge: puts a kit window's control tree on the screen. The window
// kit lays out and paints its tree into any DC (CPaintManagerUI::Paint) but
// does not answer WM_PAINT itself, and its invalidation only marks the tree;
// this filter, added to the window's paint manager, paints the tree into the
// DC of BeginPaint and turns a pending mark into an invalidation of the
// window, so that the window shows its layout under the GTK backend. It goes
// once the kit paints its windows on its own.
//
// Threads: UI thread. Ownership: not owned by the paint manager; outlives
// the window it is added to (or is removed from it first).

#include "platform/duikit/duilib.h"

namespace app {

class KitPaintBridge : public DuiLib::IMessageFilterUI {
 public:
  explicit KitPaintBridge(DuiLib::CPaintManagerUI* pm) : pm_(pm) {}
  LRESULT MessageHandler(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& bHandled) override;

 private:
  DuiLib::CPaintManagerUI* pm_;  // Not owned.
};

}  // namespace app

#endif  // APP_MAIN_KIT_PAINT_BRIDGE_H_
