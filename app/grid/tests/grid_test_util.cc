#include "app/grid/tests/grid_test_util.h"

#include <algorithm>

#include "app/grid/grid_ctrl_ui.h"
#include "app/grid/mini_grid_ctrl_ui.h"
#include "platform/duikit/control_factory.h"
#include "platform/duikit/paint_manager_ui.h"
#include "platform/duikit/resource_manager.h"
#include "platform/duikit/skin_package.h"
#include "platform/gfx/surface.h"
#include "platform/sysapi/files.h"
#include "platform/winc/winc.h"

namespace grid_test {

bool LoadSkin() {
  static const bool loaded =
      DuiLib::OpenSkinPackageFile(std::string(VSKA_BINARY_DIR) + "/bin/VSKARes.zip");
  return loaded;
}

void Pump() {
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (!DuiLib::CPaintManagerUI::TranslateMessage(&msg)) {
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
  }
}

namespace {
LRESULT PlainProc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
  return DefWindowProcW(hwnd, msg, wparam, lparam);
}
const wchar_t* HostClass() {
  static const bool registered = [] {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof(wc);
    wc.lpfnWndProc = PlainProc;
    wc.lpszClassName = L"GridTestHost";
    return RegisterClassExW(&wc) != 0;
  }();
  (void)registered;
  return L"GridTestHost";
}
}  // namespace

HostWindow::HostWindow(int width, int height) {
  hwnd_ = CreateWindowExW(0, HostClass(), L"grid", WS_POPUP | WS_VISIBLE, 0, 0, width, height,
                          nullptr, nullptr, nullptr, nullptr);
  ShowWindow(hwnd_, SW_SHOW);
}

HostWindow::~HostWindow() {
  if (hwnd_)
    DestroyWindow(hwnd_);
}

// ---- LogModel ---------------------------------------------------------------------

LogModel::LogModel(int rows, int columns, int width) : columns_(columns), width_(width) {
  for (int i = 0; i < rows; ++i)
    rows_.push_back(i);
}

namespace {
std::string Args(std::initializer_list<int> values) {
  std::string out;
  for (int v : values) {
    if (!out.empty())
      out += ',';
    out += std::to_string(v);
  }
  return out;
}
std::string List(const std::vector<int>& v) {
  std::string out = "[";
  for (size_t i = 0; i < v.size(); ++i)
    out += (i ? "," : "") + std::to_string(v[i]);
  return out + "]";
}
}  // namespace

int LogModel::GetColumnWidth(int column) {
  return column >= 0 && column < columns_ ? width_ : 0;
}

int LogModel::GetColumnHeader(int column,
                              std::wstring* title,
                              COLORREF* textColor,
                              COLORREF* backColor,
                              UINT* format) {
  *title = column < 0 ? L"#" : L"c" + std::to_wstring(column);
  *textColor = RGB(188, 191, 196);
  *backColor = RGB(37, 38, 42);
  *format = DT_SINGLELINE | DT_VCENTER | DT_CENTER;
  return 0;
}

int LogModel::GetRowHeader(int row,
                           bool,
                           std::wstring* text,
                           COLORREF* textColor,
                           COLORREF* backColor,
                           UINT* format) {
  *text = std::to_wstring(row + 1);
  *textColor = RGB(188, 191, 196);
  *backColor = 0;
  *format = DT_SINGLELINE | DT_VCENTER | DT_CENTER;
  return 0;
}

int LogModel::GetCellData(int row,
                          int column,
                          bool,
                          std::wstring* text,
                          COLORREF* textColor,
                          COLORREF* tint,
                          UINT* format,
                          bool* markup) {
  if (row < 0 || row >= GetRowCount())
    return -1;
  *text = L"r" + std::to_wstring(rows_[static_cast<size_t>(row)]) + L"c" + std::to_wstring(column);
  *textColor = RGB(230, 230, 230);
  *tint = 0;
  *format = DT_SINGLELINE | DT_VCENTER | DT_RIGHT;
  *markup = false;
  return 0;
}

int LogModel::SetSortColumn(int column, bool ascending) {
  log.push_back("SetSortColumn(" + Args({column, ascending ? 1 : 0}) + ")");
  return 0;
}

int LogModel::SortRows(int column, bool order, int* currentRow, std::vector<int>* multi) {
  log.push_back("SortRows(" + Args({column, order ? 1 : 0}) + ")");
  // By the original index, so a sort shows in the cells; the current row
  // and the selection follow their rows.
  std::vector<int> before = rows_;
  std::stable_sort(rows_.begin(), rows_.end(),
                   [order](int a, int b) { return order ? a < b : a > b; });
  auto where = [&](int old_index) {
    const int label = before[static_cast<size_t>(old_index)];
    return static_cast<int>(std::find(rows_.begin(), rows_.end(), label) - rows_.begin());
  };
  if (currentRow && *currentRow >= 0 && *currentRow < GetRowCount())
    *currentRow = where(*currentRow);
  if (multi) {
    for (int& r : *multi)
      if (r >= 0 && r < GetRowCount())
        r = where(r);
  }
  return 0;
}

void LogModel::OnRowSelected(int row, int column) {
  log.push_back("OnRowSelected(" + Args({row, column}) + ")");
}
void LogModel::OnRowDoubleClicked(int row, int u) {
  log.push_back("OnRowDoubleClicked(" + Args({row, u}) + ")");
}
void LogModel::OnKeyReturn(int row) {
  log.push_back("OnKeyReturn(" + Args({row}) + ")");
}
void LogModel::OnKeyF10(int row) {
  log.push_back("OnKeyF10(" + Args({row}) + ")");
}
void LogModel::OnKeyF5(int row) {
  log.push_back("OnKeyF5(" + Args({row}) + ")");
}
void LogModel::OnRightClick(int row, int column, int x, int y) {
  log.push_back("OnRightClick(" + Args({row, column, x, y}) + ")");
}
void LogModel::MoveRows(std::vector<int> rows, int target) {
  log.push_back("MoveRows(" + List(rows) + "," + std::to_string(target) + ")");
}
void LogModel::MoveColumn(int from, int to) {
  log.push_back("MoveColumn(" + Args({from, to}) + ")");
}
void LogModel::OnButtonClicked(int id) {
  log.push_back("OnButtonClicked(" + Args({id}) + ")");
}
void LogModel::SetVisible(bool v) {
  visible = v;
  log.push_back("SetVisible(" + Args({v ? 1 : 0}) + ")");
}
void LogModel::OnActive(bool a) {
  active = a;
  log.push_back("OnActive(" + Args({a ? 1 : 0}) + ")");
}
void LogModel::OnConnectionChanged(bool c) {
  connected = c;
  log.push_back("OnConnectionChanged(" + Args({c ? 1 : 0}) + ")");
}
bool LogModel::OnCellLeave(int row, int column, HDC, int, RECT*, POINT*, POINT*) {
  log.push_back("OnCellLeave(" + Args({row, column}) + ")");
  return false;
}
void LogModel::OnScrolled() {
  if (log_scrolls)
    log.push_back("OnScrolled()");
}
void LogModel::OnPageChanged(int sort, int top, int rows) {
  if (log_scrolls)
    log.push_back("OnPageChanged(" + Args({sort, top, rows}) + ")");
}
void LogModel::OnCellClicked(int row, int column) {
  log.push_back("OnCellClicked(" + Args({row, column}) + ")");
}
bool LogModel::IsCellSelectable(int row, int column) {
  return selectable ? selectable(row, column) : true;
}
bool LogModel::OnCellClickPopup(int row, int column, int x, int y) {
  log.push_back("OnCellClickPopup(" + Args({row, column, x, y}) + ")");
  return false;
}
bool LogModel::OnSortColumnChanged(int column) {
  log.push_back("OnSortColumnChanged(" + Args({column}) + ")");
  return true;
}

std::vector<std::string> LogModel::Take() {
  std::vector<std::string> out;
  out.swap(log);
  return out;
}

// ---- EventLog -------------------------------------------------------------------

EventLog::EventLog(GridCtrl* grid) : grid_(grid) {
  AddHandler(grid->select_handlers, &EventLog::Select, this);
  AddHandler(grid->dbclick_handlers, &EventLog::DbClick, this);
  AddHandler(grid->right_click_handlers, &EventLog::RightClick, this);
  AddHandler(grid->return_handlers, &EventLog::Return, this);
  AddHandler(grid->f10_handlers, &EventLog::F10, this);
  AddHandler(grid->f1_handlers, &EventLog::F1, this);
  AddHandler(grid->f5_handlers, &EventLog::F5, this);
  AddHandler(grid->swap_row_handlers, &EventLog::Swap, this);
  AddHandler(grid->click_tab_handlers, &EventLog::ClickTab, this);
  AddHandler(grid->insert_handlers, &EventLog::Insert, this);
  AddHandler(grid->delete_handlers, &EventLog::Delete, this);
  AddHandler(grid->scroll_listeners, &EventLog::Scroll, this);
}

std::vector<std::string> EventLog::Take() {
  std::vector<std::string> out;
  out.swap(lines);
  return out;
}

void EventLog::Select(WPARAM w, LPARAM l) {
  lines.push_back("select(" + Args({static_cast<int>(w), static_cast<int>(l)}) + ")");
}
void EventLog::DbClick(WPARAM w, LPARAM) {
  lines.push_back("dbclick(" + Args({static_cast<int>(w)}) + ")");
}
void EventLog::RightClick(WPARAM w, LPARAM l) {
  const POINT* p = reinterpret_cast<const POINT*>(l);
  lines.push_back("rightclick(" +
                  Args({static_cast<int>(w), static_cast<int>(p->x), static_cast<int>(p->y)}) +
                  ")");
}
void EventLog::Return(WPARAM w, LPARAM) {
  lines.push_back("return(" + Args({static_cast<int>(w)}) + ")");
}
void EventLog::F10(WPARAM w, LPARAM) {
  lines.push_back("f10(" + Args({static_cast<int>(w)}) + ")");
}
void EventLog::F1(WPARAM w, LPARAM) {
  lines.push_back("f1(" + Args({static_cast<int>(w)}) + ")");
}
void EventLog::F5(WPARAM w, LPARAM) {
  lines.push_back("f5(" + Args({static_cast<int>(w)}) + ")");
}
void EventLog::Swap(WPARAM w, LPARAM l) {
  const int* first = reinterpret_cast<const int*>(w);
  std::vector<int> rows(first, first + grid_->drag_rows.size());
  lines.push_back("swap(" + List(rows) + "," + std::to_string(static_cast<int>(l)) + ")");
}
void EventLog::ClickTab(WPARAM w, LPARAM) {
  lines.push_back("clicktab(" + Args({static_cast<int>(w)}) + ")");
}
void EventLog::Insert(WPARAM w, LPARAM) {
  lines.push_back("insert(" + Args({static_cast<int>(w)}) + ")");
}
void EventLog::Delete(WPARAM w, LPARAM) {
  lines.push_back("delete(" + Args({static_cast<int>(w)}) + ")");
}
void EventLog::Scroll(WPARAM, LPARAM) {
  lines.push_back("scroll");
}

void TestShell::RegisterShortcutHandler(int id, shortcut_rel::IShortCutHandler*, HWND window) {
  log.push_back("register " + std::to_string(id) + (window ? " window" : ""));
}

void TestShell::UnRegisterShortcutHandler(int id, shortcut_rel::IShortCutHandler*) {
  log.push_back("unregister " + std::to_string(id));
}

GridsWindow::GridsWindow() {
  DuiLib::CControlFactory::GetInstance()->RegistControl(L"CGridCtrlUI", &CGridCtrlUI::Create);
  DuiLib::CControlFactory::GetInstance()->RegistControl(L"CMiniGridCtrlUI",
                                                        &CMiniGridCtrlUI::Create);
}

void GridsWindow::Notify(DuiLib::TNotifyUI& msg) {
  const std::wstring type = msg.sType.str();
  if (type.rfind(L"notify_grid_", 0) == 0) {
    long long l = static_cast<long long>(msg.lParam);
    if (type == L"notify_grid_right_click")
      l = reinterpret_cast<const POINT*>(msg.lParam)->x;
    log.push_back(std::string(type.begin() + 12, type.end()) + "(" +
                  std::to_string(static_cast<long long>(msg.wParam)) + "," + std::to_string(l) +
                  ")");
  }
  WindowImplBase::Notify(msg);
}

std::vector<std::string> GridsWindow::Take() {
  std::vector<std::string> out;
  out.swap(log);
  return out;
}

HDC PaintIntoRecordingDc(CMFBase* widget, int width, int height) {
  HDC dc = gfx::CreateRecordingDc(width, height);
  widget->PaintToDC(dc);
  return dc;
}

COLORREF PixelAt(HDC dc, int x, int y) {
  return GetPixel(dc, x, y);
}

}  // namespace grid_test
