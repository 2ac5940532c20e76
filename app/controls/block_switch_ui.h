// The block switch controls of the sector panels:
// - CBlockSwitchOptionUI ("BlockSwitchOption"): a tab-like option showing
//   the chosen block's name, with a triangle area on its right that opens
//   the pop-up (BlockSwitchMenu) of every block of its category
//   ("big_block_type" 0 industry, 1 concept, 2 region, 3 the fourth
//   category). Choosing a block renames and (re)selects the option; the
//   panel hears "selectchanged" with wParam = the chosen code (GBK,
//   zero-terminated) and lParam = 1 before the option's own selection
//   notification. Clicking the option before any block is chosen opens the
//   pop-up and leaves the option unselected.
// - CBlockSwitchListUI ("BlockSwitchList"): the pop-up's list, which leaves
//   the mouse wheel to the pop-up.
// - CBlockSwitchButtonUI ("BlockSwitchButton"): a block button of the
//   pop-up.
//
// UI thread only. Owned by their parent containers; the option owns its
// pop-up.
#ifndef APP_CONTROLS_BLOCK_SWITCH_UI_H_
#define APP_CONTROLS_BLOCK_SWITCH_UI_H_

#include <string>

#include "app/controls/block_switch_menu.h"
#include "base/sigslot.h"
#include "platform/duikit/duilib.h"

class CBlockSwitchOptionUI : public DuiLib::COptionUI, public sigslot::has_slots<> {
 public:
  CBlockSwitchOptionUI();
  ~CBlockSwitchOptionUI() override;

  // "BlockSwitchOptionUI"; interfaces "BlockSwitchOptionUI", "Button",
  // "Label" and "Control".
  LPCTSTR GetClass() const override;
  LPVOID GetInterface(LPCTSTR pstrName) override;

  void SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) override;
  void DoEvent(DuiLib::TEventUI& event) override;
  bool DoPaint(HDC hDC, const RECT& rcPaint, DuiLib::CControlUI* pStopControl) override;
  void Selected(bool bSelected, bool bTriggerEvent = true) override;

  // Opens the pop-up above the option (creating it the first time).
  void ShowBlockMenu();
  // The pop-up's selection (GBK code and name).
  void OnBlockItemSelected(const std::string& code, const std::string& name);

  const std::string& block_code() const { return block_code_; }
  const std::string& block_name() const { return block_name_; }
  bool menu_created() const { return menu_created_; }
  int big_block_type() const { return big_block_type_; }
  BlockSwitchMenu* menu() { return &menu_; }
  bool triangle_hot() const { return triangle_hot_; }

 private:
  bool BlockChosen() const { return !block_code_.empty(); }
  RECT TriangleRect() const;
  RECT TextBgRect() const;

  DuiLib::CDuiString triangle_normal_, triangle_hot_image_, triangle_pushed_, triangle_selected_;
  SIZE triangle_size_{0, 0};
  DuiLib::CDuiString textbg_normal_, textbg_hot_, textbg_pushed_, textbg_selected_;
  SIZE textbg_size_{0, 0};
  bool triangle_hot_ = false;
  bool triangle_pressed_ = false;
  int big_block_type_ = 0;
  BlockSwitchMenu menu_;
  bool menu_created_ = false;
  std::string block_code_;
  std::string block_name_;
};

class CBlockSwitchListUI : public DuiLib::CListUI {
 public:
  LPCTSTR GetClass() const override;
  // "BlockSwitchListUI", then the list's names.
  LPVOID GetInterface(LPCTSTR pstrName) override;
  // Drops the mouse wheel.
  void DoEvent(DuiLib::TEventUI& event) override;
};

class CBlockSwitchButtonUI : public DuiLib::CButtonUI {
 public:
  LPCTSTR GetClass() const override;
  // "BlockSwitchButtonUI", "Button", "Label" and "Control".
  LPVOID GetInterface(LPCTSTR pstrName) override;
  DWORD pushed_bk_color() const { return m_dwPushedBkColor; }
};

#endif  // APP_CONTROLS_BLOCK_SWITCH_UI_H_
