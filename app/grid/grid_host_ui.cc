/*
 * Connects a window-less GridCtrl to the DuiLib control tree in both directions. Kit events,
 * shortcuts and filtered window messages are turned into window messages for the grid's WndProc;
 * the grid's handler lists call back into the OnEvent methods, which send notifications through
 * the paint manager. InitGrid must run before input is useful, since it creates the grid,
 * registers shortcuts and binds the handlers. The connection state is kept here as well, so that a
 * model attached later starts with the current one.
 */
#include "app/grid/grid_host_ui.h"

#include <algorithm>

#include "base/log.h"
#include "datacenter/data_center_signals.h"
#include "datacenter/hq_connection.h"
#include "platform/duikit/paint_manager_ui.h"
#include "platform/duikit/render_engine.h"

GridHostUI::GridHostUI(std::unique_ptr<GridCtrl> grid,
                       const wchar_t* host_name,
                       const wchar_t* grid_name)
    : grid_(std::move(grid)), host_name_(host_name), grid_name_(grid_name) {
  // The current state is read here because the callback below reports only later changes; without
  // it a model set before the first change would get no real state.
  connected_ = data_center::net::HqConnection::GetInstance()->connected();
  data_center::DataCenterSignals::GetInstance()->netStatus.connect(
      this, &GridHostUI::OnNetStatusChangedCallback);
}

// Every outside source that holds this object is detached first: shortcuts, message filter,
// signals. The grid goes last but explicitly, while the host's other members still exist, because
// its handlers and invalidate_hook hold a raw pointer to this.
GridHostUI::~GridHostUI() {
  for (int id : registered_shortcuts_)
    grid::GridShellServices().UnRegisterShortcutHandler(id, this);
  if (filter_added_ && m_pManager)
    m_pManager->RemoveMessageFilter(this);
  disconnect_all();
  grid_.reset();
}

// Needs a live grid_. The handlers store this unowned, which works because the host owns the grid
// and destroys it in its own destructor.
void GridHostUI::BindGridEvents(bool scroll) {
  GridCtrl* g = grid_.get();
  AddHandler(g->return_handlers, &GridHostUI::OnEventVKReturn, this);
  AddHandler(g->dbclick_handlers, &GridHostUI::OnEventDBClick, this);
  AddHandler(g->f1_handlers, &GridHostUI::OnEventVKF1, this);
  AddHandler(g->f10_handlers, &GridHostUI::OnEventVKF10, this);
  AddHandler(g->right_click_handlers, &GridHostUI::OnEventRightClick, this);
  AddHandler(g->select_handlers, &GridHostUI::OnEventSelect, this);
  AddHandler(g->click_tab_handlers, &GridHostUI::OnEventClickTab, this);
  AddHandler(g->swap_row_handlers, &GridHostUI::OnEventSwapRow, this);
  AddHandler(g->insert_handlers, &GridHostUI::OnEventVKInsert, this);
  AddHandler(g->delete_handlers, &GridHostUI::OnEventVKDelete, this);
  AddHandler(g->f5_handlers, &GridHostUI::OnEventVKF5, this);
  if (scroll)
    AddHandler(g->scroll_listeners, &GridHostUI::OnEventScroll, this);
  OnNotify += DuiLib::MakeDelegate(this, &GridHostUI::OnNotifyThis);
  // The grid's own repaint requests go through this control's window.
  g->invalidate_hook = [this](const RECT& area) {
    if (m_pManager) {
      RECT r = area;
      m_pManager->Invalidate(r);
    }
  };
  // The flag keeps the result of AddMessageFilter, so the filter is not added twice and the
  // destructor removes it only if it was really added.
  if (m_pManager && !filter_added_)
    filter_added_ = m_pManager->AddMessageFilter(this);
}

void GridHostUI::RegisterShortcuts(const std::vector<int>& ids,
                                   const std::vector<int>& with_window) {
  // Ids also found in with_window are tied to the paint window, the rest get null. With ids {A, B}
  // and with_window {B}, A is registered with null and B with the window. An id present only in
  // with_window is not registered at all.
  HWND window = m_pManager ? m_pManager->GetPaintWindow() : nullptr;
  for (int id : ids) {
    const bool windowed =
        std::find(with_window.begin(), with_window.end(), id) != with_window.end();
    grid::GridShellServices().RegisterShortcutHandler(id, this, windowed ? window : nullptr);
    registered_shortcuts_.push_back(id);
  }
}

// The last argument asks for synchronous delivery, so listeners run inside the grid's own event
// handling, before its handler returns. Without a manager the event is dropped.
void GridHostUI::Send(const wchar_t* type, WPARAM wParam, LPARAM lParam) {
  if (m_pManager)
    m_pManager->SendNotify(this, type, wParam, lParam, false);
}

void GridHostUI::OnEventSelect(WPARAM row, LPARAM column) {
  Send(L"notify_grid_select", row, column);
}
void GridHostUI::OnEventDBClick(WPARAM row, LPARAM) {
  Send(L"notify_grid_db_click", row, 0);
}
void GridHostUI::OnEventRightClick(WPARAM row, LPARAM point) {
  Send(L"notify_grid_right_click", row, point);
}
void GridHostUI::OnEventVKReturn(WPARAM row, LPARAM) {
  Send(L"notify_grid_vk_return", row, 0);
}
void GridHostUI::OnEventVKF10(WPARAM row, LPARAM) {
  Send(L"notify_grid_vk_f10", row, 0);
}
void GridHostUI::OnEventVKF1(WPARAM row, LPARAM) {
  Send(L"notify_grid_vk_f1", row, 0);
}
void GridHostUI::OnEventVKF5(WPARAM row, LPARAM) {
  Send(L"notify_grid_vk_f5", row, 0);
}
void GridHostUI::OnEventVKInsert(WPARAM row, LPARAM) {
  Send(L"notify_grid_vk_insert", row, 0);
}
void GridHostUI::OnEventVKDelete(WPARAM row, LPARAM) {
  Send(L"notify_grid_vk_delete", row, 0);
}
void GridHostUI::OnEventSwapRow(WPARAM rows, LPARAM target) {
  Send(L"notify_grid_swap_row", rows, target);
}
void GridHostUI::OnEventClickTab(WPARAM id, LPARAM) {
  Send(L"notify_grid_click_tab", id, 0);
}
void GridHostUI::OnEventScroll(WPARAM, LPARAM) {
  Send(L"notify_grid_scroll", 0, 0);
}

bool GridHostUI::OnNotifyThis(void* param) {
  auto* msg = static_cast<DuiLib::TNotifyUI*>(param);
  if (msg && msg->sType == DUI_MSGTYPE_VISIBLESETED && grid_) {
    grid_->SetVisible(IsVisible() ? 1 : 0);
    fw::log::LogDebug(L"%s %I64X OnVisible:%d", host_name_,
                      static_cast<uint64_t>(reinterpret_cast<uintptr_t>(this)),
                      IsVisible() ? 1 : 0);
  }
  // Returning true lets the remaining OnNotify delegates run; false would end the chain.
  return true;
}

void GridHostUI::OnNetStatusChangedCallback(const data_center::structs::NetStatus& status) {
  fw::log::LogInfo(L"%s::OnNetStatusChangedCallback|Enter, eNetStatusCode:%d", host_name_,
                   status.state);
  if (!grid_)
    return;
  // Only the two settled states count. Any other state, such as one in between, returns early and
  // leaves connected_ and the model as they were.
  bool up;
  if (status.state == data_center::structs::NET_STATE_CONNECTED)
    up = true;
  else if (status.state == data_center::structs::NET_STATE_DISCONNECTED)
    up = false;
  else
    return;
  fw::log::LogInfo(L"%s::OnGridActive|Enter, bActive:%d", grid_name_, up ? 1 : 0);
  connected_ = up;
  // The connection is the model's third condition; the panel's own
  // activity flag is left alone, so a reconnect restarts nothing the panel
  // stopped.
  if (GridListDataModel* model = grid_->model())
    model->OnConnectionChanged(up);
}

void GridHostUI::SetDataModel(GridListDataModel* model, int lastFixedColumn) {
  if (!model || !grid_)
    return;
  // The model learns the connection state before the grid takes it, so one attached while offline
  // does not start out as if connected. A null model is ignored, so this call cannot detach the
  // current one.
  model->OnConnectionChanged(connected_);
  grid_->setDataModel(model, true, lastFixedColumn);
}

void GridHostUI::SelectRow(int row) {
  if (grid_)
    grid_->SelectRow(row, -1, false);
}

void GridHostUI::SeleteRowFocus(int row) {
  if (grid_)
    grid_->SelectRow(row, -1, true);
}

// The returned pointer is borrowed: strip_buttons owns the button, so callers must not delete it.
// It is created with zero size and carries only preferred sizes; layout_dirty requests the layout
// that places it. The height is copied from strip_height now, so a later change to that field does
// not reach this button. Clicks go to the grid's OnButtonClick, not to a method of this host.
EvntButton* GridHostUI::AddButton(int id, const std::wstring& caption, int width, bool checkable) {
  if (!grid_)
    return nullptr;
  auto button = std::make_unique<EvntButton>();
  button->Create(grid_->host_window, 0, 0, 0, 0, "");
  button->owner = grid_.get();
  button->id = id;
  button->SetText(caption.c_str());
  button->checkable = checkable ? 1 : 0;
  button->preferred_width = width;
  button->preferred_height = grid_->strip_height;
  AddHandler(button->click_handlers, &GridCtrl::OnButtonClick, grid_.get());
  EvntButton* raw = button.get();
  grid_->strip_buttons.push_back(std::move(button));
  grid_->layout_dirty = 1;
  grid_->Invalidate();
  return raw;
}

void GridHostUI::SetPagerLabel(DuiLib::CControlUI* label) {
  if (grid_ && label)
    grid_->pager_label = label;
}

// The cache is cleared before the repaint so that the grid draws fresh values. The grid's own
// requests go through invalidate_hook straight to the paint manager and so keep the cache, which
// makes them the cheaper path.
void GridHostUI::Invalidate() {
  if (grid_ && grid_->model()) {
    grid_->model()->ClearCache();
    grid_->Invalidate();
  }
  CControlUI::Invalidate();
}

std::shared_ptr<HQRowIndex> GridHostUI::GetRowUserData(int row) {
  if (!grid_ || !grid_->model())
    return nullptr;
  return grid_->model()->GetRowUserData(row);
}

void GridHostUI::SetHqTips(const std::wstring& text) {
  if (grid_)
    grid_->tips_text = text;
}

void GridHostUI::SetEmptyTips(const std::wstring& text) {
  if (grid_)
    grid_->empty_text = text;
}

void GridHostUI::ClearSelectRows() {
  if (grid_)
    grid_->multi_selection.clear();
}

// Clips the control's rectangle by each visible ancestor in turn, stopping at the first hidden
// one. For example, an item of (0,0,200,100) in a parent of (0,0,150,80) gives (0,0,150,80). If an
// ancestor does not overlap, the result is an empty rectangle.
RECT GridHostUI::VisibleRect() const {
  RECT visible = m_rcItem;
  for (CControlUI* p = GetParent(); p && p->IsVisible(); p = p->GetParent()) {
    RECT cut;
    if (!::IntersectRect(&cut, &visible, &p->GetPos())) {
      visible = RECT{0, 0, 0, 0};
      break;
    }
    visible = cut;
  }
  return visible;
}

// Does not check grid_; DoPaint does so before calling. The clip must be set before painting, as
// it limits what PaintToDC draws.
void GridHostUI::PaintGrid(HDC hdc, const RECT& visible) {
  grid_->SetClipRect(visible);
  grid_->PaintToDC(hdc);
}

bool GridHostUI::DoPaint(HDC hDC, const RECT& rcPaint, CControlUI* pStopControl) {
  CControlUI::DoPaint(hDC, rcPaint, pStopControl);
  if (grid_) {
    // Only the part being painted is copied from the grid's picture: a quote
    // tick invalidates just the bands of its rows.
    RECT area = VisibleRect();
    RECT cut;
    if (::IntersectRect(&cut, &area, &rcPaint))
      area = cut;
    // Damage is cleared before the paint, so whatever gets marked during it is not wiped
    // afterwards.
    grid_->ClearDamage();
    PaintGrid(hDC, area);
  }
  return true;
}

void GridHostUI::SetPos(RECT rc, bool bNeedInvalidate) {
  // The base call comes first because it stores the new rectangle in m_rcItem, which is then
  // handed to the grid.
  CControlUI::SetPos(rc, bNeedInvalidate);
  if (grid_)
    grid_->SetRect(&m_rcItem);
}

void GridHostUI::SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) {
  CControlUI::SetAttribute(pstrName, pstrValue);
}

LRESULT GridHostUI::MessageHandler(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& bHandled) {
  // A column resize ends when the window loses the capture or the focus,
  // or on Esc; the grid sees those window messages here.
  bHandled = false;
  // The filter sees messages of the whole window, so nothing is forwarded unless a column resize
  // is running. Only Esc can be reported as handled, and only when the grid returns non-zero;
  // capture and focus changes are passed on so that the kit still sees them.
  if (grid_ && grid_->mode == GridCtrl::kModeResize &&
      (uMsg == WM_CAPTURECHANGED || uMsg == WM_KILLFOCUS ||
       (uMsg == WM_KEYDOWN && wParam == VK_ESCAPE)))
    bHandled = grid_->WndProc(uMsg, wParam, lParam) != 0 && uMsg == WM_KEYDOWN;
  return 0;
}

// Guards every shortcut, since the manager may call a handler whose control is unfocused or
// hidden. SendKeyToGrid has no null check of its own and relies on this test having passed.
bool GridHostUI::ShortcutMayAct() {
  if (!grid_ || !m_pManager)
    return false;
  HWND window = m_pManager->GetPaintWindow();
  return IsFocused() && IsVisible() && window && IsWindowVisible(window);
}

void GridHostUI::SendKeyToGrid(UINT msg, UINT vk) {
  grid_->WndProc(msg, vk, 0);
}

LPARAM GridHostUI::EventPoint(const DuiLib::TEventUI& event) const {
  // The point stays in the paint window's coordinates, matching the rectangle given in SetPos, so
  // no offset is subtracted. Each coordinate is cut to 16 bits: x 10 and y 20 pack to 0x0014000A.
  return MAKELPARAM(event.ptMouse.x, event.ptMouse.y);
}

// Events that break out of the switch also reach CControlUI::DoEvent, which the mouse buttons and
// focus changes need for the kit's own state. Those that return, such as keys, are finished here.
void GridHostUI::RouteEvent(DuiLib::TEventUI& event, const EventRouting& routing) {
  if (!grid_) {
    CControlUI::DoEvent(event);
    return;
  }
  const LPARAM point = EventPoint(event);
  switch (event.Type) {
    case DuiLib::UIEVENT_KEYDOWN:
      switch (event.wParam) {
        case VK_RETURN:
        case VK_PRIOR:
        case VK_NEXT:
        case VK_INSERT:
        case VK_DELETE:
          return;  // These come through the shortcut manager.
        case VK_F5:
          if (!routing.f5_to_grid)
            return;
          [[fallthrough]];
        default:
          grid_->WndProc(WM_KEYDOWN, event.wParam, event.lParam);
          return;
      }
    case DuiLib::UIEVENT_KEYUP:
      // Page Up and Page Down releases are left out because CommonShortcut delivers them to the
      // grid.
      if (event.wParam == VK_UP || event.wParam == VK_DOWN || event.wParam == VK_INSERT ||
          event.wParam == VK_DELETE)
        grid_->WndProc(WM_KEYUP, event.wParam, event.lParam);
      return;
    case DuiLib::UIEVENT_MOUSEMOVE:
    // Leaving is passed on as a move too, so the grid can update its hover state from the last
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
      // Returning here keeps the synthesised release from the base control as well as from the
      // grid.
      if (routing.drop_synthesised_right_up &&
          event.dwExtraInfo == DuiLib::kSynthesizedClickExtraInfo)
        return;
      grid_->WndProc(WM_RBUTTONUP, event.wParam, point);
      break;
    case DuiLib::UIEVENT_DBLCLICK:
      grid_->WndProc(WM_LBUTTONDBLCLK, event.wParam, point);
      break;
    case DuiLib::UIEVENT_SCROLLWHEEL:
      if (routing.wheel_to_grid) {
        // The wheel keeps the event's own lParam instead of the packed point, and the return stops
        // the base control from handling the same turn.
        grid_->WndProc(WM_MOUSEWHEEL, event.wParam, event.lParam);
        return;
      }
      break;
    case DuiLib::UIEVENT_KILLFOCUS:
      if (routing.focus_loss_clears_selection) {
        fw::log::LogInfo("GridCtrl::DealOnKillFocus|Clear Mul select rows");
        grid_->multi_selection.clear();
      }
      // The resize is cancelled whatever the routing says, as an unfocused control should not go
      // on dragging a column.
      grid_->CancelColumnResize();
      break;
    default:
      break;
  }
  CControlUI::DoEvent(event);
}

void GridHostUI::InitGrid(int row_number_width,
                          const std::vector<int>& shortcuts,
                          const std::vector<int>& with_window,
                          const wchar_t* arrows,
                          bool scroll) {
  // Creation and shortcut registration need the paint window, hence the manager check. Create
  // comes before the grid's width and flags are set.
  if (m_pManager) {
    grid_->Create(0, 0, 0, 0, m_pManager->GetPaintWindow(), 1);
    grid_->row_number_width = row_number_width;
    grid_->interaction_flags |= GridCtrl::kColumnResize;
    RegisterShortcuts(shortcuts, with_window);
  }
  grid_->ascending_arrow = DuiLib::CRenderEngine::GetSkinImage(arrows);
  grid_->descending_arrow = grid_->ascending_arrow;
  // One image holds both arrows side by side: columns 0 to 6 are the ascending one and 7 to 13 the
  // descending one, both 9 pixels high.
  grid_->ascending_arrow_source = RECT{0, 0, 7, 9};
  grid_->descending_arrow_source = RECT{7, 0, 14, 9};
  BindGridEvents(scroll);
  // Visibility is pushed once here because the handler that follows later changes was bound only
  // just above.
  grid_->SetVisible(IsVisible() ? 1 : 0);
  inited_ = true;
}

// Returns whether the id was known. For an unknown id *result is not written, so the caller must
// set a default first.
bool GridHostUI::CommonShortcut(int id, bool keyUp, bool* result) {
  switch (id) {
    case grid::kShortcutInsert:
    case grid::kShortcutDelete:
      // Insert and Delete act once, on release, but as a key-down message; the press is consumed
      // without effect.
      if (keyUp)
        SendKeyToGrid(WM_KEYDOWN, id == grid::kShortcutInsert ? VK_INSERT : VK_DELETE);
      *result = true;
      return true;
    case grid::kShortcutPageUp:
    case grid::kShortcutPageDown:
      // Unlike Insert and Delete, the page keys pass both press and release to the grid, and
      // *result is false for both.
      SendKeyToGrid(keyUp ? WM_KEYUP : WM_KEYDOWN,
                    id == grid::kShortcutPageUp ? VK_PRIOR : VK_NEXT);
      *result = false;
      return true;
    default:
      return false;
  }
}
