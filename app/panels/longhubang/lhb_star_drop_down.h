// LhbStarDropDownFrame: the star drop-down list of the latest-on-list page
// with compound filter, under its option "star_type_option": 全部, 一星,
// 二星 and 三星及以上. Choosing item n gives the option the item's text,
// sends the option "itemselect" with n (synchronously, through the
// option's paint manager) and hides the window.
//
// UI thread only. The page creates it once and keeps it; the option is the
// page's and outlives the window.
#ifndef APP_PANELS_LONGHUBANG_LHB_STAR_DROP_DOWN_H_
#define APP_PANELS_LONGHUBANG_LHB_STAR_DROP_DOWN_H_

#include "app/duilib_base/frame_base.h"

namespace DuiLib {
class CListUI;
}

class LhbStarDropDownFrame : public duilib_base::FrameBase {
 public:
  static constexpr const wchar_t* kLayout =
      L"drop_down_layout\\lhb_zxsb_star_filter_drop_down_list.xml";

  // Makes the hidden window over |parent|; false when it cannot.
  bool CreateOver(HWND parent);
  // Shows the list top-most without activation at the bottom-left corner
  // of |option| (not owned), as wide as its fixed width and as high as the
  // list's items.
  void ShowUnder(DuiLib::CControlUI* option);
  void Hide();
  // Item |n| chosen (see the top); nothing for an item the list lacks.
  void Choose(int n);

  int item_count() const;
  // The sum of the items' fixed heights.
  int list_height() const;
  bool shown() const;

  void Notify(DuiLib::TNotifyUI& msg) override;

 protected:
  DuiLib::CDuiString GetSkinFile() override { return kLayout; }
  LPCTSTR GetWindowClassName() const override { return _T("LhbStarDropDown"); }
  void InitWindow() override;

 private:
  DuiLib::CListUI* list_ = nullptr;       // Owned by the layout.
  DuiLib::CControlUI* option_ = nullptr;  // The page's; not owned.
};

#endif  // APP_PANELS_LONGHUBANG_LHB_STAR_DROP_DOWN_H_
