// ConfirmDeleteWnd: the modal "delete all drawings?" window of the drawing
// tool bar ("draw_layout\ConfirmDelete.xml"): "ok_btn" confirms,
// "cancel_btn" and "close_btn" decline. It lives only for its modal run.
//
// UI thread only.
#ifndef APP_CHARTS_DRAWING_CONFIRM_DELETE_WND_H_
#define APP_CHARTS_DRAWING_CONFIRM_DELETE_WND_H_

#include "platform/duikit/window_impl_base.h"

class ConfirmDeleteWnd : public DuiLib::WindowImplBase {
 public:
  static constexpr int kWidth = 388;
  static constexpr int kHeight = 180;

  ConfirmDeleteWnd();
  ~ConfirmDeleteWnd() override;

  // Shows the window titled "画线工具确认" over |parent| modally; true when
  // the user confirmed.
  static bool Confirm(HWND parent);

  int result() const { return result_; }
  // The window whose modal run is under way (null when none), so that the
  // window's owner can reach it, as the tests do.
  static ConfirmDeleteWnd* Running();

 protected:
  DuiLib::CDuiString GetSkinFile() override { return _T("draw_layout\\ConfirmDelete.xml"); }
  LPCTSTR GetWindowClassName() const override { return _T("ConfirmDelete"); }
  void OnClick(DuiLib::TNotifyUI& msg) override;

 private:
  int result_ = 0;
};

#endif  // APP_CHARTS_DRAWING_CONFIRM_DELETE_WND_H_
