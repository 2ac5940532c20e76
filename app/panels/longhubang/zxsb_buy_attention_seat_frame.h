// ZxsbBuyAttentionSeatFrame: the tool-tip-like drop-down of a row's further
// followed seats among the buyers, under the row's option. It hides itself
// when it loses the keyboard focus and then unselects the option unless
// the pointer is over it.
//
// UI thread only. The page creates it once and keeps it; the owner option
// is the page's row cell and outlives a showing.
#ifndef APP_PANELS_LONGHUBANG_ZXSB_BUY_ATTENTION_SEAT_FRAME_H_
#define APP_PANELS_LONGHUBANG_ZXSB_BUY_ATTENTION_SEAT_FRAME_H_

#include <string>
#include <vector>

#include "app/duilib_base/frame_base.h"

class ZxsbBuyAttentionSeatFrame : public duilib_base::FrameBase {
 public:
  static constexpr const wchar_t* kLayout =
      L"panel_layout\\market_hushenpanel\\market_hushen_longhubang_panel\\"
      L"lhb_zxsb_buy_attention_seat_frame.xml";
  static constexpr int kWidth = 305;

  // The label height of a name |width| pixels wide: 20 per started 285.
  static int LabelHeight(int width);

  // Fills the window with the names of |names| (joined by ",") and shows
  // it at (x, y) without activating it; |owner| is not owned.
  void ShowSeats(int x, int y, const std::wstring& names, DuiLib::CControlUI* owner);
  int window_height() const { return height_; }

 protected:
  DuiLib::CDuiString GetSkinFile() override { return kLayout; }
  LPCTSTR GetWindowClassName() const override { return _T("ZxsbBuyAttentionSeat"); }
  LRESULT HandleCustomMessage(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) override;

 private:
  DuiLib::CControlUI* owner_ = nullptr;  // The page's; not owned.
  int height_ = 0;
};

#endif  // APP_PANELS_LONGHUBANG_ZXSB_BUY_ATTENTION_SEAT_FRAME_H_
