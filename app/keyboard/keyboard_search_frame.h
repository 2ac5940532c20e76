// KeyboardSearchFrame: the keyboard wizard, the small topmost pop-up of the
// main window in which the user types a code, a name or a pinyin
// abbreviation and opens the security, index, block or hot-code function
// picked. It holds the edit "jpjl_search" and, below it, the result window.
//
// The main window creates it once (Create), shows it (ShowAt) when the user
// starts typing and posts the typed characters to it (PostChar). Only the
// hide sequence (Hide: WM_SHOWWINDOW 0 with lParam 999, then a
// SetWindowPos hide with all four coordinates 999) hides it; any other hide
// request is turned away, and WM_CLOSE never closes it.
//
// UI thread only. The main window owns it; it owns the result window and
// its history store.
#ifndef APP_KEYBOARD_KEYBOARD_SEARCH_FRAME_H_
#define APP_KEYBOARD_KEYBOARD_SEARCH_FRAME_H_

#include <cstdint>
#include <memory>
#include <string>

#include "app/duilib_base/frame_base.h"
#include "app/duilib_base/frame_services.h"
#include "app/keyboard/jpjl_search_record_db_model.h"
#include "app/keyboard/keybord_edit_ui.h"
#include "app/keyboard/search_result_frame.h"
#include "base/sigslot.h"

class KeyboardSearchFrame : public duilib_base::FrameBase,
                            public IKeyboardSearchResultHandler,
                            public IKeyboardSearchWindow,
                            public sigslot::has_slots<sigslot::multi_threaded_local> {
 public:
  static constexpr int kWidth = 312;
  static constexpr int kHeight = 315;
  static constexpr int kRightInset = 59;
  static constexpr int kEditAreaHeight = 57;
  static constexpr int kHideMarker = 999;
  static constexpr int kPanelOption = 18;

  KeyboardSearchFrame();
  ~KeyboardSearchFrame() override;

  // Creates the hidden pop-up owned by |owner|, 312 x 315 at
  // (owner right - 371, owner bottom - 315).
  bool Create(HWND owner);

  // IKeyboardSearchWindow
  bool IsVisible() const override;
  void ShowAt(const RECT& rc) override;
  void Hide() override;
  void PostChar(WPARAM ch) override;
  void SetDpiScale(int scale) override;

  // Places the result window below the edit area.
  void LayoutResultFrame();

  // IKeyboardSearchResultHandler
  void OnItemSelected(int16_t market, const std::wstring& code, const std::wstring& name) override;

  void OnUserLoginStatusChanged(int state);

  // The wizard as it shows, result window included, in a new 32-bit
  // bitmap (caller deletes); null without a window.
  HBITMAP RenderToBitmap();

  SearchResultFrame* result_frame() const { return result_frame_.get(); }
  CKeybordEditUI* edit() const { return edit_; }

 protected:
  LPCTSTR GetWindowClassName() const override { return _T("keyboard_search"); }
  UINT GetClassStyle() const override { return CS_DBLCLKS | CS_SAVEBITS; }
  DuiLib::CDuiString GetSkinFile() override { return _T("IDR_KEYBOARD_SEARCH_LAYOUT_XML"); }
  void InitWindow() override;
  void Notify(DuiLib::TNotifyUI& msg) override;
  DuiLib::CControlUI* CreateControl(LPCTSTR class_name) override;
  LRESULT OnClose(UINT msg, WPARAM wparam, LPARAM lparam, BOOL& handled) override;
  LRESULT OnKillFocus(UINT msg, WPARAM wparam, LPARAM lparam, BOOL& handled) override;
  LRESULT HandleCustomMessage(UINT msg, WPARAM wparam, LPARAM lparam, BOOL& handled) override;

 private:
  void OnKillFocusNotify(DuiLib::TNotifyUI& msg);
  void OnJPJLSearchReturnNotify();
  void SelectRow(int step);
  void LoadStoredPicks();
  // Opens the security of a row (not a hot code); |log_prefix| names the
  // path in the log lines. True when it was opened.
  bool OpenSecurity(const char* path,
                    int16_t market,
                    const std::wstring& code,
                    const std::wstring& name,
                    int entry_id);
  bool OnEditEvent(void* param);
  void AppendChar(wchar_t ch);
  // Enter, Esc and Backspace forwarded by the main window; false for other
  // control characters.
  bool ForwardedControlChar(wchar_t ch);
  int Scaled(int v) const;
  // The window backend draws no child windows and gives them no mouse
  // input: the wizard paints the result window into its own paint and hands
  // it the mouse messages over its area.
  bool PaintWithResultFrame();
  bool ForwardMouseToResultFrame(UINT msg, WPARAM wparam, LPARAM lparam);
  void RepaintResults();
  bool mouse_in_results_ = false;

  std::unique_ptr<JpjlSearchRecordDbModel> history_;
  std::unique_ptr<SearchResultFrame> result_frame_;
  CKeybordEditUI* edit_ = nullptr;  // Owned by the layout.
  bool result_frame_created_ = false;
};

#endif  // APP_KEYBOARD_KEYBOARD_SEARCH_FRAME_H_
