// CGridCtrlUI: the kit control that puts a GridCtrl into layouts (tag
// "CGridCtrlUI"). Panels fill it through SetDataModel, SelectRow and the
// tips and listen to its notify_grid_* notifications (grid_host_ui.h).
// It forwards the kit's input, placement and painting to the grid, routes
// the program's keyboard shortcuts to the focused grid and switches the
// model's data with the control's visibility, the main window's minimise
// and restore and the quote connection.
//
// Keys: Return, Page Up, Page Down, Insert, Delete and F5 come through the
// shortcut manager (ids 7, 16, 17, 11, 12, 10, 20), the other keys from
// the kit. A Return key-up acts only after a key-down seen by this
// control.
//
// UI thread only.
#ifndef APP_GRID_GRID_CTRL_UI_H_
#define APP_GRID_GRID_CTRL_UI_H_

#include "app/grid/grid_host_ui.h"

class CGridCtrlUI : public GridHostUI {
 public:
  CGridCtrlUI();
  ~CGridCtrlUI() override;

  void DoInit() override;
  void DoEvent(DuiLib::TEventUI& event) override;
  bool OnShortCut(int id, bool keyUp, const shortcut_rel::ShortCutKey& key) override;

  // The main window's state: minimised or hidden stops the model's data,
  // any other state restarts it when the control is visible.
  void OnMainFrameMiniMaxChanged(int state, HWND window);

  // The control factory's creator.
  static DuiLib::CControlUI* Create();
};

#endif  // APP_GRID_GRID_CTRL_UI_H_
