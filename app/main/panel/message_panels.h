// The two feature panels that only host a web page: the message centre
// (MarketMsgCenterPanel, panel type 37) and the live broadcast
// (MarketZhiBoPanel, type 36). Each registers its page commands with its
// page control and loads its address, with the token only for an address on
// the service domains. The message-centre panel also observes the message
// centre: a change of the unread state posts message 1130 to the window
// while the panel is visible, and the page's unread count goes back to the
// message centre.
//
// Threads: UI thread only. Ownership: the market tab owns the panels; each
// removes itself from the message centre when it is destroyed.
#ifndef APP_MAIN_PANEL_MESSAGE_PANELS_H_
#define APP_MAIN_PANEL_MESSAGE_PANELS_H_

#include <functional>
#include <memory>
#include <string>

#include "app/duilib_base/panel_base.h"
#include "app/main/panel/page_commands.h"
#include "app/main/services/msg_center.h"
#include "platform/webview/cef_web_ui.h"
#include "platform/webview/web_page.h"

namespace mainpanel {

// The page address of |url_key| with the parameters of the panel.
std::wstring MessageCentreAddress();
std::wstring LiveAddress();

class MarketMsgCenterPanel : public duilib_base::PanelBase,
                             public IPushMsgData,
                             public IPushMsgUI,
                             public IUserChanged {
 public:
  static constexpr UINT kUnreadMessage = WM_USER + 106;  // 1130

  explicit MarketMsgCenterPanel(DuiLib::CPaintManagerUI* pm);
  ~MarketMsgCenterPanel() override;
  bool Create(DuiLib::CContainerUI* parent, DuiLib::CNotifyPump* pump);
  LPVOID GetInterface(LPCTSTR name) override;

  // A command of the page; commands other than the unread count go to the
  // additional handler when one is set.
  void OnjsCallback(const PageCommand& command, CCefWebUI* owner = nullptr);
  void SetAdditionalHandler(std::function<void(const PageCommand&)> handler) {
    additional_ = std::move(handler);
  }

  // IPushMsgData, IPushMsgUI, IUserChanged
  void OnPushMsgData(const std::wstring& text) override;
  void OnPushMsgUI(bool show, const std::wstring& text) override;
  void OnUserChanged() override {}

  CCefWebUI* web() const { return web_; }
  webview::IWebPage* page() const { return web_ ? web_->page() : nullptr; }

 private:
  CCefWebUI* web_ = nullptr;  // owned by the panel's controls
  cefrel::JsCallbackFunction receiver_{[this](const cefrel::JsonInfo& c, CCefWebUI* owner) {
    OnjsCallback(PageCommand{c.name, c.second, c.json}, owner);
  }};
  bool handlers_registered_ = false;
  std::function<void(const PageCommand&)> additional_;
};

class MarketZhiBoPanel : public duilib_base::PanelBase {
 public:
  explicit MarketZhiBoPanel(DuiLib::CPaintManagerUI* pm);
  ~MarketZhiBoPanel() override;
  bool Create(DuiLib::CContainerUI* parent, DuiLib::CNotifyPump* pump);
  LPVOID GetInterface(LPCTSTR name) override;
  CCefWebUI* web() const { return web_; }
  webview::IWebPage* page() const { return web_ ? web_->page() : nullptr; }

 private:
  CCefWebUI* web_ = nullptr;  // owned by the panel's controls
  CommonReceiverForwarder receiver_;
  bool handlers_registered_ = false;
};

}  // namespace mainpanel

#endif  // APP_MAIN_PANEL_MESSAGE_PANELS_H_
