// Gridkit::CGridCtrlUI and the defaults of Gridkit::GridListDataModel.
#include <cstdio>

#include "grid_dll/grid_widget.h"
#include "grid_dll/gridkit.h"
#include "platform/duikit/paint_manager_ui.h"

namespace Gridkit {

// ---- GridListDataModel --------------------------------------------------------

GridListDataModel::GridListDataModel() = default;
// Virtual, so the widget's delete through a base pointer also runs the host's derived destructor.
GridListDataModel::~GridListDataModel() = default;
std::shared_ptr<void> GridListDataModel::GetRowUserData(int) {
  return nullptr;
}
void GridListDataModel::SetSortColumn(int, bool) {}
void GridListDataModel::SortRows(int, bool, int*) {}
void GridListDataModel::OnRowSelected(int, int) {}
void GridListDataModel::OnRowDoubleClick(int, int) {}
void GridListDataModel::OnRowReturn(int) {}
void GridListDataModel::OnRowF10(int) {}
void GridListDataModel::OnRowRightClick(int, int, int, int) {}
void GridListDataModel::SwapRows(int, int) {}
void GridListDataModel::OnButtonClick(int) {}
void GridListDataModel::SetVisible(bool) {}
void GridListDataModel::SetPainting(bool) {}
bool GridListDataModel::DrawCellLeave(int, int, HDC, WPARAM, RECT*, POINT*, POINT*) {
  return false;
}
void GridListDataModel::ClearCache() {}
void GridListDataModel::NotifyViews(int a, int b) {
  // A listener may be added while the list is called.
  for (size_t i = 0; i < views.size(); ++i) {
    // The index and the fresh size() keep the loop valid when Invoke appends to the vector and its
    // storage moves; an iterator would not survive that. Null entries are skipped.
    if (views[i] != nullptr)
      views[i]->Invoke(static_cast<WPARAM>(a), static_cast<LPARAM>(b));
  }
}

// ---- CGridCtrlUI --------------------------------------------------------------

CGridCtrlUI::CGridCtrlUI() : grid_(new gridkit_widget::GridCtrl) {
  // Row and column drags.
  grid_->interaction_flags = ::GridCtrl::kRowSwap | ::GridCtrl::kColumnSwap;
}

CGridCtrlUI::~CGridCtrlUI() {
  // The widget takes the model and its handler lists along, so pointers obtained from GetDataModel
  // or widget() dangle from here on.
  delete grid_;  // With its model.
  grid_ = nullptr;
}

DuiLib::CControlUI* CGridCtrlUI::CreateControl() {
  return new CGridCtrlUI;
}

void CGridCtrlUI::SetDataModel(GridListDataModel* model) {
  if (grid_ == nullptr || model == nullptr)
    return;
  grid_->setDataModel(model, true);
}

GridListDataModel* CGridCtrlUI::GetDataModel() {
  return grid_ != nullptr ? grid_->host_model() : nullptr;
}

// With 40 rows, SelectRow(400, -1) leaves no current row: GetCurRow then gives -1.
void CGridCtrlUI::SelectRow(int row, int column) {
  if (grid_ != nullptr)
    grid_->SelectRow(row, column, false);
}

void CGridCtrlUI::SeleteRowFocus(int row, int column) {
  if (grid_ != nullptr)
    grid_->SelectRow(row, column, true);
}

// Written straight into the widget's field, so 77 is kept even without a model. A later SelectRow
// of the same valid row finds it current already and sends nothing; SeleteRowFocus does send.
void CGridCtrlUI::SetCurRow(int row) {
  if (grid_ != nullptr)
    grid_->current_row = row;
}

// -1 stands both for no current row and for no widget.
int CGridCtrlUI::GetCurRow() {
  return grid_ != nullptr ? grid_->current_row : -1;
}

std::shared_ptr<void> CGridCtrlUI::GetRowUserData(int row) {
  if (grid_ == nullptr || grid_->host_model() == nullptr)
    return nullptr;
  return grid_->host_model()->GetRowUserData(row);
}

void CGridCtrlUI::Invalidate() {
  if (grid_ != nullptr && grid_->host_model() != nullptr) {
    // The cache goes first, so that the repaint asks the model for fresh data.
    grid_->host_model()->ClearCache();
    grid_->Invalidate();
  }
  // Outside the condition: the control repaints even while it has no model.
  CControlUI::Invalidate();
}

void CGridCtrlUI::ResetColumnOrdering() {
  if (grid_ != nullptr)
    grid_->ResetSort();
}

void CGridCtrlUI::SetDefaultSort(int displayPosition, bool flag) {
  if (grid_ == nullptr)
    return;
  // A display position, not a model column id; the two differ once columns have been dragged. The
  // rows keep their order until something sorts, such as the model's NotifyViews, which sorts
  // again by this column.
  grid_->sort_column = displayPosition;
  grid_->sort_ascending = flag ? 1 : 0;
}

int CGridCtrlUI::AddButton(const std::wstring& text, int selectable, int width) {
  return grid_ != nullptr ? grid_->AddButton(text, selectable, width) : -1;
}

// Changes its own bit alone, so column dragging and resizing stay as they were. Both drags are on
// from the constructor.
void CGridCtrlUI::EnableSwapRow(bool enable) {
  if (grid_ == nullptr)
    return;
  if (enable)
    grid_->interaction_flags |= ::GridCtrl::kRowSwap;
  else
    grid_->interaction_flags &= ~::GridCtrl::kRowSwap;
}

void CGridCtrlUI::EnableSwapColumn(bool enable) {
  if (grid_ == nullptr)
    return;
  if (enable)
    grid_->interaction_flags |= ::GridCtrl::kColumnSwap;
  else
    grid_->interaction_flags &= ~::GridCtrl::kColumnSwap;
}

void CGridCtrlUI::EnableShowRecoverButton(bool enable) {
  if (grid_ != nullptr)
    grid_->show_recover_button = enable ? 1 : 0;
}

// Stores the text without a repaint, so it shows at the next paint. The tip costs one body row: at
// a height of 700, (700 - 28 - 8) / 28 gives 23 rows, with a tip 22.
void CGridCtrlUI::SetHqTips(std::wstring text) {
  if (grid_ != nullptr)
    grid_->tips_text = std::move(text);
}

void CGridCtrlUI::RemoveRow(int) {}

void CGridCtrlUI::OnMainFrameMiniMaxChanged(int&) {}

// Goes round the key filter of DoEvent and does not reach the base class; the widget's result is
// dropped.
void CGridCtrlUI::ProcessMsg(UINT message, WPARAM wParam, LPARAM lParam) {
  if (grid_ != nullptr)
    grid_->WndProc(message, wParam, lParam);
}

void CGridCtrlUI::SetPos(RECT rc, bool bNeedInvalidate) {
  // The base goes first because it stores the rectangle in m_rcItem, which the widget is then
  // given.
  CControlUI::SetPos(rc, bNeedInvalidate);
  if (grid_ != nullptr)
    grid_->SetRect(&m_rcItem);
}

void CGridCtrlUI::DoInit() {
  // A second pass would register the handlers again, and the host would get each notification
  // twice.
  if (initialised)
    return;
  if (grid_ != nullptr && m_pManager != nullptr) {
    // Create needs the manager's window, so the control must already belong to one at its first
    // DoInit. The size is zero here and arrives through SetPos.
    grid_->Create(0, 0, 0, 0, m_pManager->GetPaintWindow(), 1);
    // Must follow Create, which sets the width to 40. With 60, the header of display position 2
    // starts at 60 + 2 * 80 = 220 for columns 80 wide.
    grid_->row_number_width = 60;
    // Or-ed in, so the row and column drag bits already set are kept.
    grid_->interaction_flags |= ::GridCtrl::kColumnResize;
  }
  if (grid_ != nullptr) {
    // Nothing unregisters these handlers: the lists belong to the widget, which the destructor
    // deletes.
    AddHandler(grid_->return_handlers, &CGridCtrlUI::OnEventVKReturn, this);
    AddHandler(grid_->dbclick_handlers, &CGridCtrlUI::OnEventDBClick, this);
    AddHandler(grid_->f1_handlers, &CGridCtrlUI::OnEventVKF1, this);
    AddHandler(grid_->f10_handlers, &CGridCtrlUI::OnEventVKF10, this);
    AddHandler(grid_->right_click_handlers, &CGridCtrlUI::OnEventRightClick, this);
    AddHandler(grid_->select_handlers, &CGridCtrlUI::OnEventSelect, this);
    AddHandler(grid_->click_tab_handlers, &CGridCtrlUI::OnEventClickTab, this);
    AddHandler(grid_->swap_row_handlers, &CGridCtrlUI::OnEventSwapRow, this);
    AddHandler(grid_->insert_handlers, &CGridCtrlUI::OnEventVKInsert, this);
    AddHandler(grid_->delete_handlers, &CGridCtrlUI::OnEventVKDelete, this);
  }
  OnNotify += DuiLib::MakeDelegate(this, &CGridCtrlUI::OnNotifyThis);
  // Hands over the starting state; later changes arrive through OnNotifyThis.
  if (grid_ != nullptr)
    grid_->SetVisible(IsVisible() ? 1 : 0);
  initialised = true;
}

void CGridCtrlUI::DoEvent(DuiLib::TEventUI& event) {
  if (grid_ == nullptr) {
    CControlUI::DoEvent(event);
    return;
  }
  // Packs the point as mouse messages carry it, x in the low 16 bits and y in the high: (140, 57)
  // becomes 0x0039008C.
  const LPARAM point = MAKELPARAM(event.ptMouse.x, event.ptMouse.y);
  switch (event.Type) {
    case DuiLib::UIEVENT_KEYDOWN:
      switch (event.wParam) {
        case VK_RETURN:
        case VK_PRIOR:
        case VK_NEXT:
        case VK_INSERT:
        case VK_DELETE:
          // Page Up, Page Down, Insert and Delete reach the widget on release instead, in the
          // key-up case below. Return has no such case and gets there through ProcessMsg alone.
          return;  // Dropped: neither the widget nor the base.
        default:
          grid_->WndProc(WM_KEYDOWN, event.wParam, event.lParam);
          break;
      }
      break;
    case DuiLib::UIEVENT_KEYUP:
      switch (event.wParam) {
        case VK_PRIOR:
        case VK_NEXT:
        case VK_UP:
        case VK_DOWN:
        case VK_INSERT:
        case VK_DELETE:
          grid_->WndProc(WM_KEYUP, event.wParam, event.lParam);
          break;
        default:
          break;
      }
      break;
    case DuiLib::UIEVENT_MOUSEMOVE:
    // The widget gets no separate leave message: a leave is passed on as a move to the event's
    // point.
    case DuiLib::UIEVENT_MOUSELEAVE:
      grid_->WndProc(WM_MOUSEMOVE, event.wParam, point);
      break;
    case DuiLib::UIEVENT_BUTTONDOWN:
      grid_->WndProc(WM_LBUTTONDOWN, event.wParam, point);
      break;
    case DuiLib::UIEVENT_BUTTONUP:
      grid_->WndProc(WM_LBUTTONUP, event.wParam, point);
      break;
    case DuiLib::UIEVENT_RBUTTONDOWN:
      grid_->WndProc(WM_RBUTTONDOWN, event.wParam, point);
      break;
    case DuiLib::UIEVENT_RBUTTONUP:
      grid_->WndProc(WM_RBUTTONUP, event.wParam, point);
      break;
    case DuiLib::UIEVENT_DBLCLICK:
      grid_->WndProc(WM_LBUTTONDBLCLK, event.wParam, point);
      break;
    case DuiLib::UIEVENT_SCROLLWHEEL:
      grid_->WndProc(WM_MOUSEWHEEL, event.wParam, event.lParam);
      break;
    default:
      break;
  }
  // Runs after the widget, and so after any host handler the event set off.
  CControlUI::DoEvent(event);
}

void CGridCtrlUI::SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) {
  CControlUI::SetAttribute(pstrName, pstrValue);
}

bool CGridCtrlUI::DoPaint(HDC hDC, const RECT& rcPaint, CControlUI* pStopControl) {
  // The base paints first, so the widget's cells end up on top of it.
  CControlUI::DoPaint(hDC, rcPaint, pStopControl);
  if (grid_ != nullptr) {
    RECT visible{};
    // Without an overlap the widget is not painted. An item of 0 to 700 high and a paint area of
    // 600 to 800 give a clip of 600 to 700.
    if (::IntersectRect(&visible, &m_rcItem, &rcPaint)) {
      grid_->SetClipRect(visible);
      grid_->PaintToDC(hDC);
    }
  }
  return true;
}

// The last argument false makes the call synchronous: the host's handler runs before the widget's
// call returns. The right-click POINT* relies on that, and a handler must not delete the control,
// which DoEvent goes on using.
void CGridCtrlUI::Send(const wchar_t* type, WPARAM wParam, LPARAM lParam) {
  if (m_pManager != nullptr)
    m_pManager->SendNotify(this, type, wParam, lParam, false);
}

void CGridCtrlUI::OnEventVKReturn(WPARAM wParam, LPARAM) {
  Send(L"notify_grid_vk_return", wParam, 0);
}
void CGridCtrlUI::OnEventDBClick(WPARAM wParam, LPARAM) {
  Send(L"notify_grid_db_click", wParam, 0);
}
void CGridCtrlUI::OnEventVKF1(WPARAM wParam, LPARAM) {
  Send(L"notify_grid_vk_f1", wParam, 0);
}
void CGridCtrlUI::OnEventVKF10(WPARAM wParam, LPARAM) {
  Send(L"notify_grid_vk_f10", wParam, 0);
}
void CGridCtrlUI::OnEventRightClick(WPARAM wParam, LPARAM lParam) {
  Send(L"notify_grid_right_click", wParam, lParam);
}
void CGridCtrlUI::OnEventSelect(WPARAM wParam, LPARAM lParam) {
  Send(L"notify_grid_select", wParam, lParam);
}
void CGridCtrlUI::OnEventClickTab(WPARAM wParam, LPARAM) {
  Send(L"notify_grid_click_tab", wParam, 0);
}
// A row 3 dropped on the header arrives as (3, -2), so the host must read lParam as signed.
void CGridCtrlUI::OnEventSwapRow(WPARAM wParam, LPARAM lParam) {
  Send(L"notify_grid_swap_row", wParam, lParam);
}
// Hosts compare this exact text, so its spelling is part of the interface.
void CGridCtrlUI::OnEventVKInsert(WPARAM wParam, LPARAM) {
  Send(L"notify_grid_vk_inset", wParam, 0);
}
void CGridCtrlUI::OnEventVKDelete(WPARAM wParam, LPARAM) {
  Send(L"notify_grid_vk_delete", wParam, 0);
}

bool CGridCtrlUI::OnNotifyThis(void* param) {
  auto* msg = static_cast<DuiLib::TNotifyUI*>(param);
  // True also for notices that are not handled here, so that the event source goes on to its other
  // delegates.
  if (msg == nullptr || grid_ == nullptr || msg->sType != DUI_MSGTYPE_VISIBLESETED)
    return true;
  // Each show selects row 0, unforced: from row 5 it moves back and notifies, while with row 0
  // already current the host hears nothing.
  if (IsVisible()) {
    if (selectFirstRowOnShow)
      grid_->SelectRow(0, -1, false);
    grid_->SetVisible(1);
  } else {
    grid_->SetVisible(0);
  }
  return true;
}

// ---- ClassTest ----------------------------------------------------------------

ClassTest::ClassTest() = default;
ClassTest::~ClassTest() = default;
// The class has no data, so there is nothing to copy and self-assignment is harmless.
ClassTest& ClassTest::operator=(const ClassTest&) {
  return *this;
}
void ClassTest::Test() {
  // Goes to stderr; the line break comes first and none follows the text.
  std::fputs("\nGridkit::ClassTest::Test", stderr);
}

}  // namespace Gridkit
