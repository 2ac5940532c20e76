// CMiniGridCtrlUI: the kit control of the compact grid (tag
// "CMiniGridCtrlUI"). It sends the notifications of CGridCtrlUI except
// "notify_grid_scroll", paints only the part of the grid its scrolling
// container shows, lets the mouse wheel go to the kit (the container
// scrolls) and does not follow the main window's minimise and restore.
//
// UI thread only.
#ifndef APP_GRID_MINI_GRID_CTRL_UI_H_
#define APP_GRID_MINI_GRID_CTRL_UI_H_

#include "app/grid/grid_host_ui.h"
#include "app/grid/mini_grid_ctrl.h"

class CMiniGridCtrlUI : public GridHostUI {
 public:
  CMiniGridCtrlUI();
  ~CMiniGridCtrlUI() override;

  void DoInit() override;
  void DoEvent(DuiLib::TEventUI& event) override;
  bool OnShortCut(int id, bool keyUp, const shortcut_rel::ShortCutKey& key) override;
  MiniGridCtrl* mini_grid() const { return static_cast<MiniGridCtrl*>(grid_.get()); }

  // The control factory's creator.
  static DuiLib::CControlUI* Create();

 protected:
  void PaintGrid(HDC hdc, const RECT& visible) override;
};

#endif  // APP_GRID_MINI_GRID_CTRL_UI_H_
