#include "app/grid/grid_ctrl_ui.h"

#include "base/log.h"
#include "platform/duikit/paint_manager_ui.h"
#include "platform/duikit/render_engine.h"

CGridCtrlUI::CGridCtrlUI() : GridHostUI(std::make_unique<GridCtrl>(), L"CGridCtrlUI", L"GridCtrl") {
  grid::GridShellServices().MainWindowState().connect(this,
                                                      &CGridCtrlUI::OnMainFrameMiniMaxChanged);
  grid_->interaction_flags |= GridCtrl::kColumnSwap | GridCtrl::kMultiSelect;
}

CGridCtrlUI::~CGridCtrlUI() = default;

DuiLib::CControlUI* CGridCtrlUI::Create() {
  return new CGridCtrlUI;
}

void CGridCtrlUI::DoInit() {
  if (inited_)
    return;
  if (m_pManager) {
    grid_->Create(0, 0, 0, 0, m_pManager->GetPaintWindow(), 1);
    grid_->row_number_width = 60;
    grid_->interaction_flags |= GridCtrl::kColumnResize;
    RegisterShortcuts({grid::kShortcutReturn, grid::kShortcutPageUp, grid::kShortcutPageDown,
                       grid::kShortcutF10, grid::kShortcutSelectAll},
                      {grid::kShortcutSelectAll});
  }
  grid_->ascending_arrow = DuiLib::CRenderEngine::GetSkinImage(L"common\\grid_arrow.png");
  grid_->descending_arrow = grid_->ascending_arrow;
  grid_->ascending_arrow_source = RECT{0, 0, 7, 9};
  grid_->descending_arrow_source = RECT{7, 0, 14, 9};
  BindGridEvents(true);
  grid_->SetVisible(IsVisible() ? 1 : 0);
  inited_ = true;
  grid_->host_manager = m_pManager;
}

void CGridCtrlUI::DoEvent(DuiLib::TEventUI& event) {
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
        case VK_F5:
          return;  // These come through the shortcut manager.
        default:
          grid_->WndProc(WM_KEYDOWN, event.wParam, event.lParam);
          return;
      }
    case DuiLib::UIEVENT_KEYUP:
      if (event.wParam == VK_UP || event.wParam == VK_DOWN || event.wParam == VK_INSERT ||
          event.wParam == VK_DELETE)
        grid_->WndProc(WM_KEYUP, event.wParam, event.lParam);
      return;
    case DuiLib::UIEVENT_MOUSEMOVE:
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
      // A right click the program synthesised itself goes nowhere.
      if (event.dwExtraInfo == DuiLib::kSynthesizedClickExtraInfo)
        return;
      grid_->WndProc(WM_RBUTTONUP, event.wParam, point);
      break;
    case DuiLib::UIEVENT_DBLCLICK:
      grid_->WndProc(WM_LBUTTONDBLCLK, event.wParam, point);
      break;
    case DuiLib::UIEVENT_SCROLLWHEEL:
      grid_->WndProc(WM_MOUSEWHEEL, event.wParam, event.lParam);
      return;
    case DuiLib::UIEVENT_KILLFOCUS:
      fw::log::LogInfo("GridCtrl::DealOnKillFocus|Clear Mul select rows");
      grid_->multi_selection.clear();
      grid_->CancelColumnResize();
      break;
    default:
      break;
  }
  CControlUI::DoEvent(event);
}

bool CGridCtrlUI::OnShortCut(int id, bool keyUp, const shortcut_rel::ShortCutKey& key) {
  if (!ShortcutMayAct())
    return true;
  switch (id) {
    case grid::kShortcutReturn:
      if (!keyUp) {
        if (key.vk == VK_RETURN)
          return_pending_ = true;
        return true;
      }
      if (key.vk == VK_RETURN && return_pending_)
        SendKeyToGrid(WM_KEYDOWN, VK_RETURN);
      if (key.vk == VK_F5) {
        SendKeyToGrid(WM_KEYDOWN, VK_F5);
        return false;
      }
      return_pending_ = false;
      return true;
    case grid::kShortcutF10:
      if (keyUp)
        SendKeyToGrid(WM_KEYDOWN, VK_F10);
      return false;
    case grid::kShortcutInsert:
      if (keyUp)
        SendKeyToGrid(WM_KEYDOWN, VK_INSERT);
      return true;
    case grid::kShortcutDelete:
      if (keyUp)
        SendKeyToGrid(WM_KEYDOWN, VK_DELETE);
      return true;
    case grid::kShortcutPageUp:
    case grid::kShortcutPageDown:
      SendKeyToGrid(keyUp ? WM_KEYUP : WM_KEYDOWN,
                    id == grid::kShortcutPageUp ? VK_PRIOR : VK_NEXT);
      return false;
    case grid::kShortcutSelectAll:
      if (!keyUp)
        SendKeyToGrid(WM_KEYDOWN, 'A');
      return true;
    default:
      return true;
  }
}

void CGridCtrlUI::OnMainFrameMiniMaxChanged(int state, HWND window) {
  if (!m_pManager || m_pManager->GetPaintWindow() != window || !grid_ || !grid_->model())
    return;
  if (state == 0 || state == 3)
    grid_->model()->SetVisible(false);
  else
    grid_->model()->SetVisible(IsVisible());
}
