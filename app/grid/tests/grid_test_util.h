// Test helpers of the grid framework: the skin package opened once, a
// shown headless host window, a model that writes down every notice the
// grid gives it, a recorder of the grid's events, and a paint into a
// recording DC.
#ifndef APP_GRID_TESTS_GRID_TEST_UTIL_H_
#define APP_GRID_TESTS_GRID_TEST_UTIL_H_

#include <functional>
#include <string>
#include <vector>

#include "app/grid/grid_ctrl.h"
#include "app/grid/grid_list_data_model.h"
#include "app/grid/grid_services.h"
#include "platform/duikit/window_impl_base.h"
#include "platform/gfx/recording_dc.h"

namespace grid_test {

// Opens the built skin package and its text bundles (once per process).
bool LoadSkin();
// Runs the calling thread's queued messages.
void Pump();

// A shown top-level window of the headless backend.
class HostWindow {
 public:
  HostWindow(int width, int height);
  ~HostWindow();
  HostWindow(const HostWindow&) = delete;
  HostWindow& operator=(const HostWindow&) = delete;
  HWND hwnd() const { return hwnd_; }

 private:
  HWND hwnd_ = nullptr;
};

// A model of |rows| x |columns| whose cells read "r<row>c<column>" and
// which logs each notice as "Name(arg,arg)".
class LogModel : public GridListDataModel {
 public:
  LogModel(int rows, int columns, int width = 80);

  int GetColumnCount() override { return columns_; }
  int GetRowCount() override { return static_cast<int>(rows_.size()); }
  int GetColumnWidth(int column) override;
  int GetColumnHeader(int column,
                      std::wstring* title,
                      COLORREF* textColor,
                      COLORREF* backColor,
                      UINT* format) override;
  int GetRowHeader(int row,
                   bool selected,
                   std::wstring* text,
                   COLORREF* textColor,
                   COLORREF* backColor,
                   UINT* format) override;
  int GetCellData(int row,
                  int column,
                  bool selected,
                  std::wstring* text,
                  COLORREF* textColor,
                  COLORREF* tint,
                  UINT* format,
                  bool* markup) override;
  int SetSortColumn(int column, bool ascending) override;
  int SortRows(int column, bool order, int* currentRow, std::vector<int>* multi) override;
  bool IsKeepSelectionOnSort() override { return keep_selection; }
  void OnRowSelected(int row, int column) override;
  void OnRowDoubleClicked(int row, int unused) override;
  void OnKeyReturn(int row) override;
  void OnKeyF10(int row) override;
  void OnKeyF5(int row) override;
  void OnRightClick(int row, int column, int x, int y) override;
  void MoveRows(std::vector<int> rows, int target) override;
  void MoveColumn(int from, int to) override;
  void OnButtonClicked(int id) override;
  void SetVisible(bool v) override;
  void OnActive(bool a) override;
  void OnConnectionChanged(bool c) override;
  bool OnCellLeave(int row, int column, HDC hdc, int keys, RECT* cell, POINT*, POINT*) override;
  void OnScrolled() override;
  void OnPageChanged(int sort, int top, int rows) override;
  void OnCellClicked(int row, int column) override;
  bool IsCellSelectable(int row, int column) override;
  bool OnCellClickPopup(int row, int column, int x, int y) override;
  bool OnSortColumnChanged(int column) override;

  // The log since the last call; empties it.
  std::vector<std::string> Take();

  std::vector<std::string> log;
  bool keep_selection = false;
  bool log_scrolls = true;
  std::function<bool(int row, int column)> selectable;
  // Rows keep a label so moves can be followed ("r<original index>").
  std::vector<int> rows_;

 private:
  int columns_;
  int width_;
};

// Writes the grid's events down as "select(row,column)", "dbclick(row)",
// "swap([rows],target)" ...
class EventLog {
 public:
  explicit EventLog(GridCtrl* grid);
  std::vector<std::string> Take();
  std::vector<std::string> lines;

  void Select(WPARAM w, LPARAM l);
  void DbClick(WPARAM w, LPARAM);
  void RightClick(WPARAM w, LPARAM l);
  void Return(WPARAM w, LPARAM);
  void F10(WPARAM w, LPARAM);
  void F1(WPARAM w, LPARAM);
  void F5(WPARAM w, LPARAM);
  void Swap(WPARAM w, LPARAM l);
  void ClickTab(WPARAM w, LPARAM);
  void Insert(WPARAM w, LPARAM);
  void Delete(WPARAM w, LPARAM);
  void Scroll(WPARAM, LPARAM);

 private:
  GridCtrl* grid_;
};

// Shell services that record the shortcut registrations ("register 7",
// "register 20 window", "unregister 7") and serve a main-window state
// signal the test emits.
class TestShell : public grid::IGridShellServices {
 public:
  void RegisterShortcutHandler(int id, shortcut_rel::IShortCutHandler*, HWND window) override;
  void UnRegisterShortcutHandler(int id, shortcut_rel::IShortCutHandler*) override;
  int IsInZxg(int16_t, const std::wstring&, int) override { return 0; }
  grid::MainWindowStateSignal& MainWindowState() override { return state; }
  grid::MainWindowStateSignal state;
  std::vector<std::string> log;
};

// A kit window over the test layout with both grid hosts (the hosts'
// creators registered with the control factory first); writes the grid
// notifications down as "select(row,column)", "right_click(row,x)" ...
class GridsWindow : public DuiLib::WindowImplBase {
 public:
  GridsWindow();
  void Notify(DuiLib::TNotifyUI& msg) override;
  DuiLib::CPaintManagerUI& pm() { return m_pm; }
  std::vector<std::string> Take();
  std::vector<std::string> log;

 protected:
  DuiLib::CDuiString GetSkinFile() override { return L"IDR_TEST_GRIDS_XML"; }
  LPCTSTR GetWindowClassName() const override { return L"GridsTestWindow"; }
};

// Paints |widget| (a grid) through PaintToDC into a recording DC of the
// host's size and returns the DC (caller deletes it with DeleteDC).
HDC PaintIntoRecordingDc(CMFBase* widget, int width, int height);
// The pixel colour (COLORREF) of a DC.
COLORREF PixelAt(HDC dc, int x, int y);

}  // namespace grid_test

#endif  // APP_GRID_TESTS_GRID_TEST_UTIL_H_
