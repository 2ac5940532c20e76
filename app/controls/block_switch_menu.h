// BlockSwitchMenu: the block switch's pop-up ("IDR_BLOCK_SWITCH_MENU_XML"):
// one row per pinyin initial of the model's dictionary, in key order, with
// the letter on the left and a tile of block buttons on the right
// ("panel_layout\block_switch_menu_list_item.xml" and
// "panel_layout\block_switch_menu_tile_item.xml"). A click on a block marks
// its button, hides the pop-up and tells the listeners of
// SelectionSignal the block's (code, name) in GBK; a click on the block
// chosen last only hides it. The pop-up hides when it loses the focus; the
// mouse wheel scrolls its list by the wheel's delta in pixels.
//
// UI thread only. Embedded in its option, which creates its window on the
// first opening; the window goes with the object.
#ifndef APP_CONTROLS_BLOCK_SWITCH_MENU_H_
#define APP_CONTROLS_BLOCK_SWITCH_MENU_H_

#include <string>

#include "app/controls/block_switch_model.h"
#include "base/sigslot.h"
#include "platform/duikit/duilib.h"

class CBlockSwitchButtonUI;

class BlockSwitchMenu : public DuiLib::WindowImplBase {
 public:
  using SelectionSignal = sigslot::signal2<const std::string&, const std::string&>;

  BlockSwitchMenu();
  ~BlockSwitchMenu() override;

  BlockSwitchModel& model() { return model_; }
  SelectionSignal& selection_signal() { return selection_; }

  // Sizes from the option's attributes, unscaled.
  void set_frame_size(SIZE size) { frame_size_ = size; }
  SIZE frame_size() const { return frame_size_; }
  void set_item_size(SIZE size) { item_size_ = size; }
  void set_button_size(SIZE size) { button_size_ = size; }
  // At least 1.
  void set_columns(int columns) { columns_ = columns > 0 ? columns : 1; }
  int columns() const { return columns_; }

  // The block chosen last (GBK; empty when none).
  const std::string& code() const { return code_; }
  const std::string& name() const { return name_; }
  DuiLib::CListUI* block_list() const { return block_list_; }

  // "click" of a block button.
  bool OnTileClick(void* param);

 protected:
  DuiLib::CDuiString GetSkinFile() override { return _T("IDR_BLOCK_SWITCH_MENU_XML"); }
  LPCTSTR GetWindowClassName() const override { return _T("BlockSwitchMenu"); }
  void InitWindow() override;
  LRESULT OnKillFocus(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) override;
  LRESULT HandleCustomMessage(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) override;

 private:
  void BuildList();

  DuiLib::CListUI* block_list_ = nullptr;  // Owned by the window's tree.
  BlockSwitchModel model_;
  CBlockSwitchButtonUI* last_clicked_ = nullptr;  // Owned by the window's tree.
  DWORD normal_bk_color_ = 0;
  DWORD pushed_bk_color_ = 0;
  std::string code_;
  std::string name_;
  SIZE frame_size_{0, 0};
  SIZE item_size_{0, 0};
  SIZE button_size_{0, 0};
  int columns_ = 1;
  SelectionSignal selection_;
};

#endif  // APP_CONTROLS_BLOCK_SWITCH_MENU_H_
