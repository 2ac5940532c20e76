/*
 * Hosts a MiniGridCtrl as a kit control: the constructor hands the grid to GridHostUI, DoInit sets
 * it up once, and painting, events and shortcuts are then passed on to it. The Return and F10
 * shortcuts act on key release and reach the grid as key-down messages.
 */
#include "app/grid/mini_grid_ctrl_ui.h"

#include "platform/duikit/paint_manager_ui.h"

CMiniGridCtrlUI::CMiniGridCtrlUI()
    : GridHostUI(std::make_unique<MiniGridCtrl>(), L"CMiniGridCtrlUI", L"MiniGridCtrl") {}

CMiniGridCtrlUI::~CMiniGridCtrlUI() = default;

DuiLib::CControlUI* CMiniGridCtrlUI::Create() {
  return new CMiniGridCtrlUI;
}

void CMiniGridCtrlUI::DoInit() {
  if (inited_)
    return;
  InitGrid(
      0,
      {grid::kShortcutReturn, grid::kShortcutPageUp, grid::kShortcutPageDown, grid::kShortcutF10},
      {grid::kShortcutF10}, L"image\\util\\grid_arrow.png", /*scroll=*/false);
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
      // F5 can arrive under the same id as Return, so the key code tells them apart. F5 is
      // reported as used (false), while Return goes to the grid and is still handed on.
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
    default: {
      bool result = true;
      CommonShortcut(id, keyUp, &result);
      return result;
    }
  }
}
