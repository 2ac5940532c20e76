// Layouts that page or wrap their items:
// - CHScrollLayoutUI: a horizontal layout that shows only as many of its
//   children as fit and appends a pager region with previous and next
//   buttons (skin "control_layout\scroll_layout_adjust_region.xml");
// - CSelfadaptTileLayoutUI: texts as tiles that flow left to right and wrap
//   into rows, each as wide as its text, with a remove badge at its
//   top-right corner; a badge click posts "icon_btn_click" with the tile's
//   key. The tiles are rebuilt on every SetPos, so the key the notification
//   points to is the layout's own copy, kept for the layout's lifetime.
//
// UI thread only; owned by their parent container.
#ifndef APP_CONTROLS_TILE_LAYOUTS_UI_H_
#define APP_CONTROLS_TILE_LAYOUTS_UI_H_

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/duikit/button_ui.h"
#include "platform/duikit/horizontal_layout_ui.h"
#include "platform/duikit/vertical_layout_ui.h"

namespace DuiLib {

constexpr wchar_t kIconBtnClick[] = L"icon_btn_click";

class CHScrollLayoutUI : public CHorizontalLayoutUI {
 public:
  LPCTSTR GetClass() const override;
  LPVOID GetInterface(LPCTSTR pstrName) override;
  void DoInit() override;
  void SetPos(RECT rc, bool bNeedInvalidate = true) override;
  bool OnPagerNotify(void* param);

  void SetTopOffset(int offset) { top_offset_ = offset; }
  int GetFirstVisible() const { return first_visible_; }
  CControlUI* GetRegion() const { return region_; }
  CControlUI* GetPrevButton() const { return prev_; }
  CControlUI* GetNextButton() const { return next_; }

 private:
  int OwnerCount() const;
  CControlUI* region_ = nullptr;
  int first_visible_ = 0;
  int region_width_ = 0;
  int top_offset_ = 0;
  CControlUI* prev_ = nullptr;
  CControlUI* next_ = nullptr;
};

class CSelfadaptTileLayoutUI : public CVerticalLayoutUI {
 public:
  using Item = std::pair<std::wstring, std::wstring>;  // Key, text.

  LPCTSTR GetClass() const override;
  LPVOID GetInterface(LPCTSTR pstrName) override;
  void SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) override;
  void SetPos(RECT rc, bool bNeedInvalidate = true) override;

  void SetItems(std::vector<Item> items);
  void AddOrRemoveItem(const std::wstring& key, const std::wstring& text, bool add);
  const std::vector<Item>& GetItems() const { return items_; }

  bool single_row = false;

 private:
  void Rebuild(int width);
  CHorizontalLayoutUI* NewRow();
  int TextWidth(const std::wstring& text);
  bool OnIconNotify(void* param);

  std::vector<Item> items_;
  int row_top_padding_ = 0;
  int item_height_ = 0;
  int text_padding_ = 0;
  int item_right_padding_ = 0;
  int item_font_ = -1;
  int icon_width_ = 0;
  int icon_height_ = 0;
  int border_to_padding_ = 0;
  DWORD item_text_color_ = 0;
  DWORD item_bk_color_ = 0;
  CDuiString icon_normal_;
  CDuiString icon_pushed_;
  SIZE item_round_{0, 0};
  // Every key a badge click has posted: the notification's wParam points
  // into this set, which outlives any rebuild of the tiles.
  std::set<std::wstring> posted_keys_;
};

}  // namespace DuiLib

#endif  // APP_CONTROLS_TILE_LAYOUTS_UI_H_
