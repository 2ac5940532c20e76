// The log lines that tell the program's stages where a page's grid is on
// the screen and how many rows it shows, written only when either changed.
#ifndef APP_PANELS_MARKET_INTERNAL_GRID_PLACE_LOG_H_
#define APP_PANELS_MARKET_INTERNAL_GRID_PLACE_LOG_H_

#include <string>

#include "platform/winc/winc.h"

class GridCtrl;

namespace market_panels {

class GridPlaceLog {
 public:
  // Logs "[<who>] grid screen rect[l,t,r,b]." and "[<who>] grid shows [n]
  // rows." for |grid| in |window| when they differ from the last ones.
  // Nothing for a grid without a model.
  void Log(const wchar_t* who, GridCtrl* grid, HWND window);

 private:
  std::wstring rect_;
  int rows_ = -1;
};

}  // namespace market_panels

#endif  // APP_PANELS_MARKET_INTERNAL_GRID_PLACE_LOG_H_
