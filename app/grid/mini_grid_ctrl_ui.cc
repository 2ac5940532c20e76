#include "app/grid/mini_grid_ctrl_ui.h"

#include "platform/duikit/paint_manager_ui.h"
#include "platform/duikit/render_engine.h"

CMiniGridCtrlUI::CMiniGridCtrlUI()
    : GridHostUI(std::make_unique<MiniGridCtrl>(), L"CMiniGridCtrlUI", L"MiniGridCtrl") {}

CMiniGridCtrlUI::~CMiniGridCtrlUI() = default;

DuiLib::CControlUI* CMiniGridCtrlUI::Create() {
  return new CMiniGridCtrlUI;
}

void CMiniGridCtrlUI::DoInit() {
  if (inited_)
    return;
  if (m_pManager) {
    grid_->Create(0, 0, 0, 0, m_pManager->GetPaintWindow(), 1);
    grid_->row_number_width = 0;
    grid_->interaction_flags |= GridCtrl::kColumnResize;
    RegisterShortcuts(
        {grid::kShortcutReturn, grid::kShortcutPageUp, grid::kShortcutPageDown, grid::kShortcutF10},
        {grid::kShortcutF10});
  }
  grid_->ascending_arrow = DuiLib::CRenderEngine::GetSkinImage(L"image\\util\\grid_arrow.png");
  grid_->descending_arrow = grid_->ascending_arrow;
  grid_->ascending_arrow_source = RECT{0, 0, 7, 9};
  grid_->descending_arrow_source = RECT{7, 0, 14, 9};
  BindGridEvents(false);
  grid_->SetVisible(IsVisible() ? 1 : 0);
  inited_ = true;
}

void CMiniGridCtrlUI::PaintGrid(HDC hdc, const RECT& visible) {
  grid_->SetClipRect(visible);
  mini_grid()->PaintBand(hdc);
}

void CMiniGridCtrlUI::DoEvent(DuiLib::TEventUI& event) {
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
          return;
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
      grid_->WndProc(WM_RBUTTONUP, event.wParam, point);
      break;
    case DuiLib::UIEVENT_DBLCLICK:
      grid_->WndProc(WM_LBUTTONDBLCLK, event.wParam, point);
      break;
    case DuiLib::UIEVENT_KILLFOCUS:
      grid_->CancelColumnResize();
      break;
    default:
      break;
  }
  CControlUI::DoEvent(event);
}

bool CMiniGridCtrlUI::OnShortCut(int id, bool keyUp, const shortcut_rel::ShortCutKey& key) {
  if (!ShortcutMayAct())
    return true;
  switch (id) {
    case grid::kShortcutReturn:
      if (!keyUp)
        return true;
      if (key.vk == VK_F5) {
        SendKeyToGrid(WM_KEYDOWN, VK_F5);
        return false;
      }
      if (key.vk == VK_RETURN)
        SendKeyToGrid(WM_KEYDOWN, VK_RETURN);
      return true;
    case grid::kShortcutF10:
      if (keyUp)
        SendKeyToGrid(WM_KEYDOWN, VK_F10);
      return true;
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
    default:
      return true;
  }
}
