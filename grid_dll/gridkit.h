// The grid control library gridkit (lib/libgridkit.so): the kit control
// Gridkit::CGridCtrlUI for other hosts, on the program's own grid widget
// (app/grid) in an older build's look and behaviour. A host links against
// the library, registers CGridCtrlUI::CreateControl with its control
// factory (or adds the control itself), and gives the control a model
// derived from Gridkit::GridListDataModel, which paints every cell.
//
// The library shares the host's window kit: the host links the kit and
// the platform layers, the library links the grid classes into itself and
// exports only the names of this header (lib/gridkit.map).
//
// Notifications go to the host through the control's paint manager,
// synchronously, the control as sender: "notify_grid_select" (row, column
// id, -1 when none), "notify_grid_db_click" (row, 0),
// "notify_grid_right_click" (row, POINT* valid during the call),
// "notify_grid_vk_return", "notify_grid_vk_f1", "notify_grid_vk_f10",
// "notify_grid_vk_inset", "notify_grid_vk_delete" (current row, 0),
// "notify_grid_swap_row" (source row, target row, -2 for the header row)
// and "notify_grid_click_tab" (button id, 0). Nothing is sent without a
// paint manager.
//
// Unlike the program's own grid control this one registers no keyboard
// shortcuts, follows no connection status, keeps no multi-row selection
// and loads no sort-arrow image.
//
// UI thread only (the thread of the host window); the library starts no
// thread.
#ifndef GRID_DLL_GRIDKIT_H_
#define GRID_DLL_GRIDKIT_H_

#include <memory>
#include <string>
#include <vector>

#include "app/grid/grid_handler.h"
#include "platform/duikit/control_ui.h"
#include "platform/gfx/gdi.h"

namespace Gdiplus {
class Image;
}

namespace gridkit_widget {
class GridCtrl;  // The widget (grid_widget.h), inside the library.
}

namespace Gridkit {

// The data source the host implements. Row and column indexes are the
// model's own (a column id); the widget keeps its display order. The
// widget owns the model once it is given one and deletes it when a new
// model replaces it or the widget goes.
class GridListDataModel {
 public:
  GridListDataModel();
  virtual ~GridListDataModel();
  GridListDataModel(const GridListDataModel&) = delete;
  GridListDataModel& operator=(const GridListDataModel&) = delete;

  virtual int GetColumnCount() = 0;
  virtual int GetRowCount() = 0;
  virtual int GetColumnWidth(int column) = 0;
  // Empty by default.
  virtual std::shared_ptr<void> GetRowUserData(int row);
  // Paints one cell: |row| -1 is the header row, |column| -1 the
  // row-number column. |highlight| marks the current row, |hoverRow| the
  // row under the mouse; |sortMark| is -1 (direction flag set) or 1 (clear)
  // for the cells of the sort column (the row-number cells while no sort
  // column is set), 0 for the others. |sortImage| is always null and
  // |imageRect| empty: the library loads no image.
  virtual void DrawCell(int row,
                        int column,
                        HDC hdc,
                        RECT* cell,
                        bool highlight,
                        int unused,
                        bool hoverRow,
                        int sortMark,
                        Gdiplus::Image* sortImage,
                        RECT* imageRect) = 0;
  // The notices below do nothing by default.
  virtual void SetSortColumn(int column, bool ascending);
  // Sorts by |column| (-1: back to the model's own order); |currentRow|
  // may be rewritten to follow its record.
  virtual void SortRows(int column, bool ascending, int* currentRow);
  virtual void OnRowSelected(int row, int column);
  virtual void OnRowDoubleClick(int row, int unused);
  virtual void OnRowReturn(int row);
  virtual void OnRowF10(int row);
  virtual void OnRowRightClick(int row, int displayPosition, int x, int y);
  // A row dragged onto |target| (-2: onto the header row, the top).
  virtual void SwapRows(int source, int target);
  virtual void OnButtonClick(int buttonId);
  virtual void SetVisible(bool visible);
  virtual void SetPainting(bool painting);
  // The mouse left the body cell it was over: the model may paint the
  // cell into |hdc| (an off-screen copy of the widget); true copies the
  // cell to the screen.
  virtual bool DrawCellLeave(int row,
                             int column,
                             HDC hdc,
                             WPARAM keys,
                             RECT* cell,
                             POINT* cursor,
                             POINT* relative);
  virtual void ClearCache();
  // Calls every listener in order with (a, b): the data changed.
  void NotifyViews(int a, int b);

  std::vector<IHandler*> views;  // Listeners; not owned.
};

class CGridCtrlUI : public DuiLib::CControlUI {
 public:
  CGridCtrlUI();
  ~CGridCtrlUI() override;
  // A copy would share the widget; controls are not copied.
  CGridCtrlUI(const CGridCtrlUI&) = delete;
  CGridCtrlUI& operator=(const CGridCtrlUI&) = delete;

  // The control factory's creator.
  static DuiLib::CControlUI* CreateControl();

  // Model and selection. The widget owns |model| (a null model is
  // ignored); the model before is deleted.
  void SetDataModel(GridListDataModel* model);
  GridListDataModel* GetDataModel();
  // Makes |row| current and notifies, unless it already is.
  void SelectRow(int row, int column);
  // As SelectRow, also when the row already is current.
  void SeleteRowFocus(int row, int column);
  // Stores the current row: no notice, no range test, no repaint.
  void SetCurRow(int row);
  int GetCurRow();
  std::shared_ptr<void> GetRowUserData(int row);
  // The model drops its cache, the widget repaints, then the control.
  void Invalidate();
  // Back to no sort column (the model's own order) and row 0.
  void ResetColumnOrdering();
  // The sort column (a display position) and direction flag, without a sort.
  void SetDefaultSort(int displayPosition, bool flag);

  // Buttons, options, tips. A button of the bottom bar, |width| -1 for the
  // default 80; returns its id (1, 2, ...), -1 without a widget.
  int AddButton(const std::wstring& text, int selectable, int width);
  void EnableSwapRow(bool enable);
  void EnableSwapColumn(bool enable);
  // The "恢复" button shows while a sort column is set.
  void EnableShowRecoverButton(bool enable);
  void SetHqTips(std::wstring text);
  void RemoveRow(int row);
  void OnMainFrameMiniMaxChanged(int& state);
  // A window message straight to the widget (what DoEvent does not pass,
  // such as VK_RETURN).
  void ProcessMsg(UINT message, WPARAM wParam, LPARAM lParam);

  gridkit_widget::GridCtrl* widget() const { return grid_; }

  void SetPos(RECT rc, bool bNeedInvalidate = true) override;
  void DoInit() override;
  void DoEvent(DuiLib::TEventUI& event) override;
  void SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) override;
  bool DoPaint(HDC hDC, const RECT& rcPaint, CControlUI* pStopControl) override;

  // Event relays: each sends its notification.
  void OnEventVKReturn(WPARAM wParam, LPARAM lParam);
  void OnEventDBClick(WPARAM wParam, LPARAM lParam);
  void OnEventVKF1(WPARAM wParam, LPARAM lParam);
  void OnEventVKF10(WPARAM wParam, LPARAM lParam);
  void OnEventRightClick(WPARAM wParam, LPARAM lParam);
  void OnEventSelect(WPARAM wParam, LPARAM lParam);
  void OnEventClickTab(WPARAM wParam, LPARAM lParam);
  void OnEventSwapRow(WPARAM wParam, LPARAM lParam);
  void OnEventVKInsert(WPARAM wParam, LPARAM lParam);
  void OnEventVKDelete(WPARAM wParam, LPARAM lParam);
  // "visibleseted" on the control's own notify event; always true.
  bool OnNotifyThis(void* param);

 private:
  void Send(const wchar_t* type, WPARAM wParam, LPARAM lParam);

  gridkit_widget::GridCtrl* grid_;  // Owned.
  bool initialised = false;
  bool selectFirstRowOnShow = true;
};

}  // namespace Gridkit

// The library's test class.
namespace Gridkit {
class ClassTest {
 public:
  ClassTest();
  ~ClassTest();
  ClassTest& operator=(const ClassTest& other);
  // Writes a line break and "Gridkit::ClassTest::Test" to the debugger
  // output.
  void Test();
};
}  // namespace Gridkit

#endif  // GRID_DLL_GRIDKIT_H_
