// Keeps a page over a kit control: the page lies on the control's rectangle
// in the control's window, moves and resizes with it, shows while the control
// is visible and hides when it is not (or is destroyed). A web panel makes
// one beside its page: PageOnControl follow(page, placeholder_control).
//
// Threads: UI thread only. Ownership: neither the page nor the control is
// owned; both outlive this object, or the control's destruction ends the
// following.
#ifndef PLATFORM_WEBVIEW_PAGE_ON_CONTROL_H_
#define PLATFORM_WEBVIEW_PAGE_ON_CONTROL_H_

#include "platform/duikit/control_ui.h"
#include "platform/duikit/ui_defs.h"
#include "platform/webview/web_page.h"

namespace webview {

class PageOnControl : public DuiLib::IMessageFilterUI {
 public:
  PageOnControl(IWebPage* page, DuiLib::CControlUI* control);
  ~PageOnControl() override;
  PageOnControl(const PageOnControl&) = delete;
  PageOnControl& operator=(const PageOnControl&) = delete;

  // Places the page as the control stands now.
  void Update();

  LRESULT MessageHandler(UINT msg, WPARAM wparam, LPARAM lparam, bool& handled) override;

 private:
  bool OnControlLaidOut(void* control);
  bool OnControlGone(void* control);
  void Detach();

  IWebPage* page_;
  DuiLib::CControlUI* control_;
  DuiLib::CPaintManagerUI* manager_ = nullptr;
};

}  // namespace webview

#endif  // PLATFORM_WEBVIEW_PAGE_ON_CONTROL_H_
