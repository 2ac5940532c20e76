// GridHostUI: what the two kit host controls of the grids share
// (CGridCtrlUI for GridCtrl, CMiniGridCtrlUI for MiniGridCtrl): the hosted
// grid, the notifications its events become, painting inside the visible
// part of the control, placement, the model's data switching with the
// quote connection, and the capture, focus and Esc messages a column resize
// needs.
//
// Notifications go to the owning panel through the paint manager,
// synchronously: "notify_grid_select" (row, column), "notify_grid_db_click"
// (row, 0), "notify_grid_right_click" (row, POINT* valid during the call),
// "notify_grid_vk_return", "_vk_f10", "_vk_f1", "_vk_f5", "_vk_insert",
// "_vk_delete" (current row, 0), "notify_grid_swap_row" (int* to the first
// moved row, valid during the call; target row, -2 = top),
// "notify_grid_click_tab" (button id, 0) and "notify_grid_scroll" (0, 0).
// Nothing is sent without a paint manager.
//
// A model's subscriptions run only while it is visible, its panel active
// and the quote connection up: the host tells the model of the connection
// (never of activity, which is the panel's to say).
//
// UI thread only. The host owns its grid (which owns its model).
#ifndef APP_GRID_GRID_HOST_UI_H_
#define APP_GRID_GRID_HOST_UI_H_

#include <memory>
#include <string>
#include <vector>

#include "app/grid/grid_ctrl.h"
#include "app/grid/grid_services.h"
#include "base/sigslot.h"
#include "datacenter/structs.h"
#include "platform/duikit/control_ui.h"

class GridHostUI : public DuiLib::CControlUI,
                   public shortcut_rel::IShortCutHandler,
                   public DuiLib::IMessageFilterUI,
                   public sigslot::has_slots<sigslot::multi_threaded_local> {
 public:
  ~GridHostUI() override;

  void SetPos(RECT rc, bool bNeedInvalidate = true) override;
  bool DoPaint(HDC hDC, const RECT& rcPaint, CControlUI* pStopControl) override;
  void SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) override;
  LRESULT MessageHandler(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& bHandled) override;

  // The grid owns |model| from then on; nothing for a null model.
  void SetDataModel(GridListDataModel* model, int lastFixedColumn);
  void SelectRow(int row);
  // As SelectRow, but notifies even when the row does not change.
  void SeleteRowFocus(int row);
  void SetPagerLabel(DuiLib::CControlUI* label);
  // The model drops its cache, the grid repaints, then the control.
  void Invalidate();
  std::shared_ptr<HQRowIndex> GetRowUserData(int row);
  void SetHqTips(const std::wstring& text);
  void SetEmptyTips(const std::wstring& text);
  void ClearSelectRows();
  int GetCurRow() const { return grid_ ? grid_->current_row : -1; }
  void SetCurRow(int row) {
    if (grid_)
      grid_->current_row = row;
  }
  // A button of the grid's bottom strip (owned by the grid): |width| wide,
  // the strip's height, clicks going to the grid (its model's button
  // notice and "notify_grid_click_tab"), taking part in radio-style
  // checking when |checkable|. The panel may set the button's colours and
  // images on the result; null before the grid exists.
  EvntButton* AddButton(int id, const std::wstring& caption, int width, bool checkable = true);
  GridCtrl* grid() const { return grid_.get(); }
  bool inited() const { return inited_; }
  // The visible part of the control: its rectangle cut by every visible
  // ancestor's.
  RECT VisibleRect() const;

  // Event handlers bound to the grid's lists; each sends its notification.
  void OnEventSelect(WPARAM row, LPARAM column);
  void OnEventDBClick(WPARAM row, LPARAM);
  void OnEventRightClick(WPARAM row, LPARAM point);
  void OnEventVKReturn(WPARAM row, LPARAM);
  void OnEventVKF10(WPARAM row, LPARAM);
  void OnEventVKF1(WPARAM row, LPARAM);
  void OnEventVKF5(WPARAM row, LPARAM);
  void OnEventVKInsert(WPARAM row, LPARAM);
  void OnEventVKDelete(WPARAM row, LPARAM);
  void OnEventSwapRow(WPARAM rows, LPARAM target);
  void OnEventClickTab(WPARAM id, LPARAM);
  void OnEventScroll(WPARAM, LPARAM);

  // "visibleseted" on the control's own notify event.
  bool OnNotifyThis(void* param);
  void OnNetStatusChangedCallback(const data_center::structs::NetStatus& status);

 protected:
  // |host_name| and |grid_name| lead the log lines ("CGridCtrlUI",
  // "GridCtrl").
  GridHostUI(std::unique_ptr<GridCtrl> grid, const wchar_t* host_name, const wchar_t* grid_name);

  // Appends the handlers to the grid's lists (the scroll listener too when
  // |scroll|).
  void BindGridEvents(bool scroll);
  // Registers for the shortcut ids, with the paint window for the ids of
  // |with_window|; unregistered again by the destructor.
  void RegisterShortcuts(const std::vector<int>& ids, const std::vector<int>& with_window);
  // Paints the grid into |hdc| inside |visible|.
  virtual void PaintGrid(HDC hdc, const RECT& visible);
  // True when a shortcut may act: grid, paint manager, focus, visibility.
  bool ShortcutMayAct();
  void SendKeyToGrid(UINT msg, UINT vk);
  LPARAM EventPoint(const DuiLib::TEventUI& event) const;
  // How the two hosts hand the kit's input to their grids.
  struct EventRouting {
    bool f5_to_grid;                   // F5 key-downs reach the grid.
    bool drop_synthesised_right_up;    // The program's own right clicks go nowhere.
    bool wheel_to_grid;                // Else the wheel is the kit's.
    bool focus_loss_clears_selection;  // Losing the focus empties the multi-selection.
  };
  // The kit's keys, mouse and focus for the grid, then the kit's own
  // handling where the event is not the grid's alone.
  void RouteEvent(DuiLib::TEventUI& event, const EventRouting& routing);
  // The common part of both hosts' DoInit: the grid made in the paint
  // window with its horizontal bar, |row_number_width| wide row numbers,
  // column resizing, the shortcut ids (those of |with_window| bound to the
  // paint window), both sort arrows from the sprite at |arrows|, the event
  // handlers (the scroll listener with |scroll|) and the visibility.
  void InitGrid(int row_number_width,
                const std::vector<int>& shortcuts,
                const std::vector<int>& with_window,
                const wchar_t* arrows,
                bool scroll);
  // The shortcuts both hosts treat alike: Insert and Delete on key-up (true),
  // Page Up and Page Down as key-down and key-up (false). False when |id|
  // is not one of them.
  bool CommonShortcut(int id, bool keyUp, bool* result);
  void Send(const wchar_t* type, WPARAM wParam, LPARAM lParam);

  std::unique_ptr<GridCtrl> grid_;
  bool inited_ = false;
  bool return_pending_ = false;
  bool connected_ = false;
  bool filter_added_ = false;
  std::vector<int> registered_shortcuts_;
  const wchar_t* host_name_;
  const wchar_t* grid_name_;
};

#endif  // APP_GRID_GRID_HOST_UI_H_
