// The public-fund report page of a K-line chart's public-fund mark: the
// page of the report date and stock in an embedded web view, in a modal
// window ("K线标记-公募变动"). Its page's "click.id" commands get the
// common handling; "close_btn" closes the window with the result 2.
//
// UI thread only. The opener owns the frame for one modal run; the frame
// removes its page receiver before it goes.
#ifndef APP_BROWSER_PUBLIC_OFFERING_FRAME_H_
#define APP_BROWSER_PUBLIC_OFFERING_FRAME_H_

#include <string>

#include "app/browser/account_frames.h"

class PublicOfferingFrame : public WebFrameBase {
 public:
  static constexpr const wchar_t* kLayout =
      L"panel_layout/market_hushenpanel/market_hushen_tool_panel/public_frame.xml";

  // Makes the window (the layout's size) owned by |owner|.
  explicit PublicOfferingFrame(HWND owner);

  // Centres the window over its owner, loads the page of |reportDate|
  // (yyyy-mm-dd) and |code| when the layout has its web view, and runs
  // modally (also without one).
  UINT Show(const std::wstring& reportDate, const std::wstring& code);
  // The address Show loads (without its date parameter).
  static std::wstring PageUrl(const std::wstring& reportDate, const std::wstring& code);
  bool js_registered() const { return m_bJsRegistered; }
  // Show without the modal run (for its callers' tests).
  void Prepare(const std::wstring& reportDate, const std::wstring& code);

  LPCTSTR GetWindowClassName() const override { return _T("PublicOfferingFrame"); }

 protected:
  void OnClick(DuiLib::TNotifyUI& msg) override;

 private:
  bool m_bJsRegistered = false;
};

#endif  // APP_BROWSER_PUBLIC_OFFERING_FRAME_H_
