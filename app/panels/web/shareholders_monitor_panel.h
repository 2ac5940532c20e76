// 沪深股东监控 (page 53): the web service's shareholder-monitoring page in
// the 沪深 page's embedded browser, for the signed-in user. The page's
// "open.web" commands go to the main panel's common receiver; the main
// panel asks the page to show its follow list through ShowAttention, which
// runs the page's "attention()" now or once the page has loaded.
//
// UI thread only. The market tab owns the panel; the panel's controls own
// the browser control.
#ifndef APP_PANELS_WEB_SHAREHOLDERS_MONITOR_PANEL_H_
#define APP_PANELS_WEB_SHAREHOLDERS_MONITOR_PANEL_H_

#include <cstdint>
#include <string>

#include "app/duilib_base/panel_base.h"
#include "platform/webview/cef_web_ui.h"

namespace mainpanel {

class IMarketHushenShareholdersMonitoringPanelHandler {
 public:
  virtual ~IMarketHushenShareholdersMonitoringPanelHandler() = default;
  // Runs "attention()" in the page; true when it waits for the page.
  virtual bool ShowAttention() = 0;
};

// The page address of |user_id|: "IDR_URL_SHAREHOLDERS_MONITORING" with
// "USERID" and the date parameter.
std::wstring ShareholdersMonitoringAddress(int64_t user_id);

class MarketHuShenShareholdersMonitoringPanel
    : public duilib_base::PanelBase,
      public IMarketHushenShareholdersMonitoringPanelHandler {
 public:
  explicit MarketHuShenShareholdersMonitoringPanel(DuiLib::CPaintManagerUI* pm);
  ~MarketHuShenShareholdersMonitoringPanel() override;

  bool Create(DuiLib::CContainerUI* parent, DuiLib::CNotifyPump* pump);
  LPVOID GetInterface(LPCTSTR name) override;
  void LoadPage();
  bool ShowAttention() override;

  CCefWebUI* web() const { return web_; }
  bool loaded() const { return loaded_; }
  bool attention_waiting() const { return attentionWaiting_; }

 private:
  static void OnLoadError(const std::wstring& url, WebPageState* state, void* user);
  static void OnLoadStart(const std::wstring& url, WebPageState* state, void* user);
  static void OnLoadEnd(const std::wstring& url, WebPageState* state, void* user);
  void RunAttention();

  CCefWebUI* web_ = nullptr;  // Owned by the panel's controls.
  cefrel::JsCallbackFunction receiver_;
  bool registered_ = false;
  bool loaded_ = false;
  bool attentionWaiting_ = false;
};

}  // namespace mainpanel

#endif  // APP_PANELS_WEB_SHAREHOLDERS_MONITOR_PANEL_H_
