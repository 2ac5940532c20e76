// OnlineServiceFrame: the top-level window 在线客服 with the service chat
// page. Made hidden at start-up; Open centres it on the main window's
// monitor, brings it forward and (re)loads the chat page; its close button
// and the system close only hide it, so the conversation stays. When the
// page reports an agent's message ("user.info" {"type":"kefu","msg":
// "kefuMsg"}) the window asks for attention every second until the user
// activates it; then it stops and tells the main window (message 1555,
// which hides the customer-service notice). Activation also reports no
// unread messages to the message centre (through the handler the main
// panel gives).
//
// Threads: UI thread only. Ownership: the main panel owns it.
#ifndef APP_BROWSER_ONLINE_SERVICE_FRAME_H_
#define APP_BROWSER_ONLINE_SERVICE_FRAME_H_

#include <functional>
#include <string>

#include "app/browser/js_dialog_handler_base.h"
#include "app/duilib_base/frame_base.h"
#include "platform/webview/cef_web_ui.h"

class OnlineServiceFrame : public duilib_base::FrameBase,
                           public cefrel::IOnBeforePopup,
                           public CJsDialogHandlerBase {
 public:
  static constexpr UINT kChatTimerId = 1000;
  static constexpr UINT kChatTimerMs = 1000;
  static constexpr UINT kServiceActiveMessage = 1555;

  explicit OnlineServiceFrame(HWND owner);
  ~OnlineServiceFrame() override;

  // Makes the hidden window (once); false when it cannot be made.
  bool CreateFrame();
  void Open();
  bool IsForeground() const;

  // What activation reports (the message centre's zero unread).
  void set_activation_handler(std::function<void()> handler) { on_activate_ = std::move(handler); }

  void OnjsCallback(const cefrel::JsonInfo& info, CCefWebUI* owner) override;
  bool OnBeforePopup(const std::wstring& url, CCefWebUI* owner) override;
  // A "timer" notification of the web view.
  bool OnChatTimer(void* param);

  CCefWebUI* web_view() const { return chat_web_; }
  webview::IWebPage* page() const { return chat_web_ ? chat_web_->page() : nullptr; }
  const std::wstring& page_url() const { return pageUrl; }
  bool handler_registered() const { return handlerRegistered; }
  bool flashing() const { return flashing_; }
  HWND owner() const { return owner_; }
  DuiLib::CPaintManagerUI* paint_manager() { return &m_pm; }
  LPCTSTR GetWindowClassName() const override { return _T("OnlineServiceFrame"); }

  // The close message hides the window.
  LRESULT OnClose(UINT msg, WPARAM wparam, LPARAM lparam, BOOL& handled) override;
  // Activation reports no unread messages.
  LRESULT HandleCustomMessage(UINT msg, WPARAM wparam, LPARAM lparam, BOOL& handled) override;

 protected:
  DuiLib::CDuiString GetSkinFile() override {
    return _T("frame_layout\\online_service_frame\\online_service_frame.xml");
  }
  void OnClick(DuiLib::TNotifyUI& msg) override;

 private:
  void InitChatWeb();

  HWND owner_ = nullptr;
  CCefWebUI* chat_web_ = nullptr;  // owned by the control tree
  std::wstring pageUrl;
  bool handlerRegistered = false;
  bool flashing_ = false;
  std::function<void()> on_activate_;
};

#endif  // APP_BROWSER_ONLINE_SERVICE_FRAME_H_
