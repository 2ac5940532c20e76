// BlockCategoryMenuFrame: the non-activating drop-down menu of blocks
// grouped by category. Along its top run "all" and one tab per category
// with blocks; below, the blocks of every category (or of the chosen tab)
// are laid out as rows of buttons, each group headed by its category name.
// Clicking a block sends the owning panel "block_menu_notify_set_block"
// (sent synchronously through the menu's paint manager, the owner as
// sender, wParam a const std::wstring* of the block code valid during the
// call) and hides the menu.
//
// The width follows the number n of categories: 25 × n + 66 pixels, but
// 400 at least (below 334 for the tabs); the buttons per row are
// (width − 68) / 82. A group of k blocks is 27 × ceil(k / columns) high in
// rows of 20 with a padding of 7; the first row starts with the 48-pixel
// heading, the others with a 63-pixel spacer. The menu is 396 high.
//
// UI thread only. Created by its owner panel and destroyed with it; the
// window is made (hidden) in the constructor and goes with the frame.
#ifndef APP_BROWSER_BLOCK_CATEGORY_MENU_FRAME_H_
#define APP_BROWSER_BLOCK_CATEGORY_MENU_FRAME_H_

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "app/browser/internal/owner_press_watch.h"
#include "app/duilib_base/frame_base.h"

class BlockCategoryMenuFrame : public duilib_base::FrameBase {
 public:
  static constexpr const wchar_t* kLayout =
      L"frame_layout/block_category_menu_frame/block_category_menu_frame.xml";
  static constexpr const wchar_t* kTabLayout =
      L"frame_layout/block_category_menu_frame/block_category_menu_initial_item.xml";
  static constexpr const wchar_t* kBlockLayout =
      L"frame_layout/block_category_menu_frame/block_category_menu_block_item.xml";
  static constexpr const wchar_t* kChosenNotify = L"block_menu_notify_set_block";
  static constexpr int kHeight = 396;
  static constexpr int kMinWidth = 400;
  static constexpr int kTabWidth = 25;
  static constexpr int kRowHeight = 20;
  static constexpr int kRowPadding = 7;
  static constexpr int kHeadingWidth = 48;
  static constexpr int kHeadingPadding = 15;
  static constexpr int kButtonStep = 82;

  // (GBK code, GBK name) of one block.
  using Block = std::pair<std::string, std::string>;
  // The blocks by category name, ordered by the name.
  using Categories = std::map<std::wstring, std::vector<Block>>;

  // Makes the hidden menu over |parent|; |owner| receives the choices.
  BlockCategoryMenuFrame(HWND parent, DuiLib::CControlUI* owner);
  ~BlockCategoryMenuFrame() override;

  // Replaces the categories and derives the width and the columns.
  void SetCategories(const Categories& categories);
  // Selects "all", builds every group and shows the menu at (x, y) of the
  // screen, top-most, without activating it.
  void ShowAt(int x, int y);
  void Hide();

  int width() const { return width_; }
  int columns() const { return columns_; }
  const Categories& categories() const { return categories_; }
  DuiLib::CContainerUI* category_row() const { return category_row_; }
  DuiLib::CContainerUI* content() const { return content_; }

  // The width and the columns of |count| categories.
  static int WidthFor(size_t count);
  static int ColumnsFor(int width);

  void Notify(DuiLib::TNotifyUI& msg) override;

 protected:
  DuiLib::CDuiString GetSkinFile() override { return kLayout; }
  LPCTSTR GetWindowClassName() const override { return _T("BlockCategoryMenus"); }
  void InitWindow() override;
  LRESULT OnKillFocus(UINT msg, WPARAM wparam, LPARAM lparam, BOOL& handled) override;

 public:
  // A button press in the menu itself marks it, so that the owner's
  // filter, which sees it next, keeps the menu.
  LRESULT MessageHandler(UINT msg, WPARAM wparam, LPARAM lparam, bool& handled) override;

 private:
  void BuildAll();
  void AddGroup(const std::wstring& category, const std::vector<Block>& blocks);
  void OnBlockClick(DuiLib::TNotifyUI& msg);
  void OnSelectChanged(DuiLib::TNotifyUI& msg);

  HWND parent_;
  DuiLib::CControlUI* owner_;  // Not owned; outlives this.
  // Watches the owner's window: a press there outside the menu hides it.
  browser_internal::OwnerPressWatch owner_watch_{[this] { Hide(); }};
  DuiLib::CContainerUI* category_row_ = nullptr;  // "initial_hlayout"; owned by the layout.
  DuiLib::CContainerUI* content_ = nullptr;       // "block_content_vlayout"; owned by the layout.
  DuiLib::COptionUI* all_ = nullptr;              // "all"; owned by the layout.
  Categories categories_;
  int width_ = kMinWidth;
  int columns_ = (kMinWidth - 68) / kButtonStep;
};

#endif  // APP_BROWSER_BLOCK_CATEGORY_MENU_FRAME_H_
