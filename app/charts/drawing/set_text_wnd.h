// SetTextWnd: the modal text window of the text tool
// ("draw_layout\SetText.xml"): the edit "text_edit" holds the note's text;
// "ok_btn" takes it, "cancel_btn" and "close_btn" drop it. The edit takes
// at most CDrawText::kMaxTextChars characters. It lives only for its modal
// run.
//
// UI thread only.
#ifndef APP_CHARTS_DRAWING_SET_TEXT_WND_H_
#define APP_CHARTS_DRAWING_SET_TEXT_WND_H_

#include <string>

#include "platform/duikit/window_impl_base.h"

class SetTextWnd : public DuiLib::WindowImplBase {
 public:
  static constexpr int kWidth = 402;
  static constexpr int kHeight = 218;

  SetTextWnd();
  ~SetTextWnd() override;

  // Shows the window titled "文字工具" over |parent| with text() in the
  // edit, focused, and runs it modally. Returns the result: 1 OK (text()
  // then holds the entered text), 0 cancelled.
  int EditText(HWND parent);

  const std::wstring& text() const { return text_; }
  void set_text(const std::wstring& text) { text_ = text; }
  int result() const { return result_; }
  // The window whose modal run is under way (null when none), so that the
  // window's owner can reach it, as the tests do.
  static SetTextWnd* Running();

 protected:
  DuiLib::CDuiString GetSkinFile() override { return _T("draw_layout\\SetText.xml"); }
  LPCTSTR GetWindowClassName() const override { return _T("settext"); }
  void InitWindow() override;
  void OnClick(DuiLib::TNotifyUI& msg) override;

 private:
  std::wstring text_;
  int result_ = 0;
};

#endif  // APP_CHARTS_DRAWING_SET_TEXT_WND_H_
