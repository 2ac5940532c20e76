/*
 * Adapts the shared grid host to a plain GridCtrl. DoInit builds the grid once and names the
 * shortcuts it wants. After that, kit events go through RouteEvent, while shortcut callbacks
 * arrive in OnShortCut and become key messages for the grid. The main window's state signal,
 * connected in the constructor, switches the model's data separately from both.
 */
#include "app/grid/grid_ctrl_ui.h"

#include "base/log.h"
#include "platform/duikit/paint_manager_ui.h"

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
  // Only select-all is registered together with the paint window; the other four ids are
  // registered with a null window.
  InitGrid(60,
           {grid::kShortcutReturn, grid::kShortcutPageUp, grid::kShortcutPageDown,
            grid::kShortcutF10, grid::kShortcutSelectAll},
           {grid::kShortcutSelectAll}, L"common\\grid_arrow.png", /*scroll=*/true);
  grid_->host_manager = m_pManager;
}

void CGridCtrlUI::DoEvent(DuiLib::TEventUI& event) {
  RouteEvent(event, EventRouting{/*f5_to_grid=*/false, /*drop_synthesised_right_up=*/true,
                                 /*wheel_to_grid=*/true, /*focus_loss_clears_selection=*/true});
}

bool CGridCtrlUI::OnShortCut(int id, bool keyUp, const shortcut_rel::ShortCutKey& key) {
  // Passing this check also proves grid_ and m_pManager non-null, which the code below
  // dereferences unchecked.
  if (!ShortcutMayAct())
    return true;
  switch (id) {
    case grid::kShortcutReturn:
      if (!keyUp) {
        // Only a press while the grid's window is the active one: the
        // press that a window of its own (the keyboard wizard) took, which
        // closes that window, leaves its release to this one.
        if (key.vk == VK_RETURN)
          return_pending_ = ::GetActiveWindow() == m_pManager->GetPaintWindow();
        return true;
      }
      if (key.vk == VK_RETURN && return_pending_)
        SendKeyToGrid(WM_KEYDOWN, VK_RETURN);
      // F5 arrives under the same id as Return, so key.vk tells them apart. It acts on release and
      // needs no earlier press.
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
    case grid::kShortcutSelectAll:
      if (!keyUp)
        SendKeyToGrid(WM_KEYDOWN, 'A');
      return true;
    default: {
      bool result = true;
      CommonShortcut(id, keyUp, &result);
      return result;
    }
  }
}

void CGridCtrlUI::OnMainFrameMiniMaxChanged(int state, HWND window) {
  if (!m_pManager || m_pManager->GetPaintWindow() != window || !grid_ || !grid_->model())
    return;
  // A restore passes IsVisible() rather than true, so a control on a hidden page stays stopped.
  if (state == 0 || state == 3)
    grid_->model()->SetVisible(false);
  else
    grid_->model()->SetVisible(IsVisible());
}
