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
  SetSortArrows(L"image\\util\\grid_arrow.png");
  BindGridEvents(false);
  grid_->SetVisible(IsVisible() ? 1 : 0);
  inited_ = true;
}

void CMiniGridCtrlUI::PaintGrid(HDC hdc, const RECT& visible) {
  grid_->SetClipRect(visible);
  mini_grid()->PaintBand(hdc);
}

void CMiniGridCtrlUI::DoEvent(DuiLib::TEventUI& event) {
  RouteEvent(event, EventRouting{/*f5_to_grid=*/true, /*drop_synthesised_right_up=*/false,
                                 /*wheel_to_grid=*/false, /*focus_loss_clears_selection=*/false});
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
