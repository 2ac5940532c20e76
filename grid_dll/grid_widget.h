// The library's grid widget: the program's GridCtrl (app/grid) in the
// older build's defaults and behaviour, reaching its host's model
// (Gridkit::GridListDataModel) through a bridge that the widget owns.
//
// What differs from the program's grid: this build's colours (background
// 0x26211E, header 0x2A2625, current row 0x373332, row under the mouse
// 0x302D2C, other rows 0x211D1C, header lines 0x171717, as 0xBBGGRR), a
// row-number column 40 wide from Create, no empty-grid text, columns 0
// and 1 fixed once a model with more than one column is attached, the
// cells painted by the model's DrawCell with this build's arguments (no
// sort image), the recover button "恢复" clearing the sort (ResetSort), a
// row drop telling the model and the handlers the source and target rows,
// and no multi-row selection.
//
// UI thread only.
#ifndef GRID_DLL_GRID_WIDGET_H_
#define GRID_DLL_GRID_WIDGET_H_

#include <memory>

#include "app/grid/grid_ctrl.h"
#include "grid_dll/gridkit.h"

namespace gridkit_widget {

class GridCtrl : public ::GridCtrl {
 public:
  static constexpr COLORREF kBackColor = 0x26211E;
  static constexpr COLORREF kHeaderColor = 0x2A2625;
  static constexpr COLORREF kCurrentRowColor = 0x373332;
  static constexpr COLORREF kHoverRowColor = 0x302D2C;
  static constexpr COLORREF kRowColor = 0x211D1C;
  static constexpr COLORREF kHeaderLineColor = 0x171717;
  static constexpr int kDefaultButtonWidth = 80;
  static constexpr int kButtonHeight = 20;
  static constexpr int kMaxResizedWidth = 500;

  GridCtrl();
  ~GridCtrl() override;

  // The row-number column becomes 40 wide first.
  int Create(int x, int y, int width, int height, HWND host, int withHorizontalBar) override;
  // The one background colour.
  void SetBackColor(COLORREF color);
  // Owns |model| from then on (the one before is deleted); with
  // |setUpColumns| the columns come from the model.
  void setDataModel(Gridkit::GridListDataModel* model, bool setUpColumns);
  Gridkit::GridListDataModel* host_model() const { return host_model_; }
  bool DrawCell(HDC hdc, int row, int displayColumn, RECT* cell, bool forceSelected) override;
  void OnButtonClick(WPARAM id, LPARAM lParam) override;
  void EndRowDrag(int x, int y) override;
  // Return, F1, F5 and F10 act only while the mouse cursor is over the
  // widget; the other keys as in the program's grid.
  int WndProc(UINT msg, WPARAM wParam, LPARAM lParam) override;
  // A column resize ends at 50 to 500 pixels.
  int OnLButtonUp(int keys, int x, int y) override;
  // A column of |width| at |position| (a display position); a negative
  // position or one past the end is ignored.
  void InsertColumn(int position, int width);
  // The recover button: no sort column, direction flag set, the model's
  // own order, row 0 selected.
  void ResetSort();
  // The model's rows |source| and |target| swapped (-2: to the top), the
  // row-swap handlers told, a repaint.
  void SwapRows(int source, int target);
  // A button of the bottom bar (see CGridCtrlUI::AddButton).
  int AddButton(const std::wstring& text, int selectable, int width);

  bool recover_enabled = false;  // EnableShowRecoverButton.

 private:
  Gridkit::GridListDataModel* host_model_ = nullptr;  // Owned by the bridge.
  int button_counter_ = 0;
};

}  // namespace gridkit_widget

#endif  // GRID_DLL_GRID_WIDGET_H_
