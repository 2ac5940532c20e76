/*
 * Fills a pop-up window with one row of block buttons per dictionary key and reports the block
 * clicked. InitWindow builds the rows from the model as it stands at that moment, so the model
 * must be loaded before the window is created. OnTileClick keeps the chosen button, code and name,
 * and emits the pair after hiding the window. Text is GBK in the model and the signal, but wide in
 * the controls, which hold name and code between the two.
 */
#include "app/controls/block_switch_menu.h"

#include "app/controls/block_switch_ui.h"
#include "platform/sysapi/encoding.h"

namespace {

constexpr LPCTSTR kRowLayout = _T("panel_layout\\block_switch_menu_list_item.xml");
constexpr LPCTSTR kTileLayout = _T("panel_layout\\block_switch_menu_tile_item.xml");

}  // namespace

BlockSwitchMenu::BlockSwitchMenu() = default;

BlockSwitchMenu::~BlockSwitchMenu() {
  // The window is destroyed in the body, while the members its messages may reach still exist.
  if (::IsWindow(m_hWnd))
    ::DestroyWindow(m_hWnd);
}

void BlockSwitchMenu::InitWindow() {
  DuiLib::CControlUI* list = m_pm.FindControl(_T("block_list"));
  // The cast is made only on what the control itself returns for "List"; with no such control the
  // pop-up stays without rows.
  block_list_ = list ? static_cast<DuiLib::CListUI*>(list->GetInterface(_T("List"))) : nullptr;
  if (block_list_)
    BuildList();
}

void BlockSwitchMenu::BuildList() {
  // A scale that is not positive counts as 100, which also keeps the division below valid.
  const int scale = m_pm.GetScale() > 0 ? m_pm.GetScale() : 100;
  bool first_button = true;
  for (const auto& [key, blocks] : model_.dict()) {
    if (blocks.empty())
      continue;
    DuiLib::CDialogBuilder row_builder;
    DuiLib::CControlUI* row = row_builder.Create(kRowLayout, nullptr, nullptr, &m_pm);
    if (!row)
      continue;
    // The list owns the row once Add succeeds; after a failure it still belongs to this method and
    // must be deleted.
    if (!block_list_->Add(row)) {
      delete row;
      continue;
    }
    if (DuiLib::CControlUI* index = m_pm.FindSubControlByName(row, _T("dict_index")))
      index->SetText(key.c_str());
    DuiLib::CControlUI* tiles_control = m_pm.FindSubControlByName(row, _T("block_name_list"));
    auto* tiles =
        tiles_control
            ? static_cast<DuiLib::CTileLayoutUI*>(tiles_control->GetInterface(_T("TileLayout")))
            : nullptr;
    if (tiles)
      tiles->SetItemSize(item_size_);
    for (const BlockSwitchModel::Block& block : blocks) {
      if (!tiles)
        break;
      DuiLib::CDialogBuilder tile_builder;
      DuiLib::CControlUI* made = tile_builder.Create(kTileLayout, nullptr, nullptr, &m_pm);
      auto* button =
          made ? static_cast<CBlockSwitchButtonUI*>(made->GetInterface(_T("BlockSwitchButtonUI")))
               : nullptr;
      // A tile layout whose root is not a block button is thrown away, and the block gets no tile.
      if (!button) {
        delete made;
        continue;
      }
      tiles->Add(button);
      button->SetText(sysapi::GbkToWide(block.second).c_str());
      // The code travels as user data, from where OnTileClick reads it back; the visible text is
      // just the name.
      button->SetUserData(sysapi::GbkToWide(block.first).c_str());
      button->SetFixedHeight(button_size_.cy);
      button->SetFixedWidth(button_size_.cx);
      button->OnNotify += DuiLib::MakeDelegate(this, &BlockSwitchMenu::OnTileClick);
      // All tiles come from one layout, so the first one's colours serve for marking and unmarking
      // any of them.
      if (first_button) {
        normal_bk_color_ = button->GetBkColor();
        pushed_bk_color_ = button->pushed_bk_color();
        first_button = false;
      }
    }
    // One skin height per line of tiles; the sizes are kept unscaled.
    const int lines = (static_cast<int>(blocks.size()) + columns_ - 1) / columns_;
    // Takes the scale out again, rounded to the nearest: a height of 45 at 150 becomes 4575 / 150
    // = 30, and three lines make 90.
    const int skin_height = (row->GetFixedHeight() * 100 + scale / 2) / scale;
    row->SetFixedHeight(skin_height * lines);
  }
}

bool BlockSwitchMenu::OnTileClick(void* param) {
  auto* msg = static_cast<DuiLib::TNotifyUI*>(param);
  if (!msg || msg->sType != DUI_MSGTYPE_CLICK || !msg->pSender)
    return true;
  auto* button =
      static_cast<CBlockSwitchButtonUI*>(msg->pSender->GetInterface(_T("BlockSwitchButtonUI")));
  if (!button)
    return true;
  // The block is already the chosen one, so the listeners hear nothing.
  if (button == last_clicked_) {
    ShowWindow(false, false);
    return true;
  }
  // The old mark is removed first, so at most one button carries the pushed colour.
  if (last_clicked_)
    last_clicked_->SetBkColor(normal_bk_color_);
  button->SetBkColor(pushed_bk_color_);
  last_clicked_ = button;
  code_ = sysapi::WideToGbk(button->GetUserData().str());
  name_ = sysapi::WideToGbk(button->GetText().str());
  // Hidden before the signal, so listeners run with the pop-up already closed.
  ShowWindow(false, false);
  // Copies: a listener may rebuild what the pair refers to.
  const std::string code = code_;
  const std::string name = name_;
  selection_.emit(code, name);
  return true;
}

LRESULT BlockSwitchMenu::OnKillFocus(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) {
  ShowWindow(false, false);
  // Left unhandled so that the normal processing of the message still follows.
  bHandled = FALSE;
  return 0;
}

LRESULT BlockSwitchMenu::HandleCustomMessage(UINT uMsg,
                                             WPARAM wParam,
                                             LPARAM lParam,
                                             BOOL& bHandled) {
  if (uMsg == WM_MOUSEWHEEL && HIWORD(wParam) != 0) {
    if (block_list_) {
      SIZE pos = block_list_->GetScrollPos();
      // The cast restores the sign of the delta: 0xFF88 is -120 and moves the position down by
      // 120, where plain HIWORD would give 65416.
      pos.cy -= static_cast<short>(HIWORD(wParam));
      block_list_->SetScrollPos(pos);
    }
    bHandled = TRUE;
    return 0;
  }
  bHandled = FALSE;
  return 0;
}
