// The handler interface of the shortcut manager: controls and windows that
// register for shortcut ids receive each firing of them here. The grids,
// the charts and the main window implement it.
//
// UI thread only.
#ifndef APP_GRID_SHORTCUT_HANDLER_H_
#define APP_GRID_SHORTCUT_HANDLER_H_

#include "platform/winc/types.h"

namespace shortcut_rel {

// The key that fired a shortcut.
struct ShortCutKey {
  UINT vk = 0;
  bool ctrl = false;
  bool shift = false;
  bool alt = false;
};

// Receives the shortcuts a control registered for. The result tells the
// manager whether it may hand the key on (true) or the key was used.
class IShortCutHandler {
 public:
  virtual ~IShortCutHandler() = default;
  virtual bool OnShortCut(int id, bool keyUp, const ShortCutKey& key) = 0;
};

}  // namespace shortcut_rel

#endif  // APP_GRID_SHORTCUT_HANDLER_H_
