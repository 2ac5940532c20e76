// WebLayoutPanel: one embedded web page of the main window's web area (a
// web tag), one panel per web layout type. It registers the page commands,
// hands each command to the creator's handler first, keeps the page title
// and reports its changes, turns the page's pop-up requests into web tags
// (stock-model pages get their own kinds and titles) and reloads the page
// when it is shown again (when asked to) or when the quote connection comes
// back. A freshly loaded address is not reloaded by the showing that
// follows it.
//
// The page shows in the panel's web view (CCefWebUI "web_layout_web"), which
// calls OnTitleChange and OnBeforePopup.
//
// Threads: UI thread only. Ownership: the web area owns the panel; the
// handlers are not owned and outlive it.
#ifndef APP_PANELS_WEB_WEB_LAYOUT_PANEL_H_
#define APP_PANELS_WEB_WEB_LAYOUT_PANEL_H_

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "app/duilib_base/panel_base.h"
#include "app/panels/web/page_command.h"
#include "base/sigslot.h"
#include "datacenter/structs.h"
#include "platform/webview/cef_web_ui.h"
#include "platform/webview/web_page.h"

namespace mainpanel {

class IWebTitleChangedHandler {
 public:
  virtual ~IWebTitleChangedHandler() = default;
  virtual void OnWebTitleChanged(uint16_t type,
                                 const std::wstring& url,
                                 const std::wstring& title) = 0;
};

class WebLayoutPanel : public duilib_base::PanelBase,
                       public sigslot::has_slots<sigslot::multi_threaded_local> {
 public:
  // Opens a web tab: (value 103, kind, title, URL); the default asks the
  // main window's page-tag handler.
  using WebTagOpener =
      std::function<void(int kind, const std::wstring& title, const std::wstring& url)>;

  // What the panel shows before the address while no page engine exists.
  static constexpr const wchar_t* kNoEngineText = L"网页引擎不可用，未能显示：";

  explicit WebLayoutPanel(DuiLib::CPaintManagerUI* pm);
  ~WebLayoutPanel() override;

  bool Create(DuiLib::CContainerUI* parent, DuiLib::CNotifyPump* pump = nullptr);
  LPVOID GetInterface(LPCTSTR name) override;
  // Loads |url| for |type|; no load without a page or for an empty
  // address. Without a page engine the panel shows kNoEngineText and the
  // address (its token redacted) and logs that the page is not shown.
  void LoadWebLayout(const std::wstring& url, uint16_t type);

  // The creator's command handler (called first) and title receiver.
  void SetCommandHandler(std::function<void(const PageCommand&)> handler) {
    command_handler_ = std::move(handler);
  }
  void SetTitleHandler(IWebTitleChangedHandler* handler) { title_handler_ = handler; }
  // Without an opener, pop-ups go to the main panel's page-tag handler.
  void SetWebTagOpener(WebTagOpener opener) { opener_ = std::move(opener); }
  void set_reload_on_show(bool on) { reload_on_show_ = on; }
  bool reload_on_show() const { return reload_on_show_; }

  // From the page engine.
  void OnjsCallback(const PageCommand& command);
  bool OnTitleChange(const std::wstring& title);
  // False when handled (the browser opens no window of its own).
  bool OnBeforePopup(const std::wstring& url, const webview::IWebPage* source);
  bool OnPanelVisible(void* param);
  void OnNetStatusChangedCallback(const data_center::structs::NetStatus& status);

  const std::wstring& url() const { return url_; }
  const std::wstring& title() const { return title_; }
  uint16_t type() const { return type_; }
  CCefWebUI* web() const { return web_; }
  webview::IWebPage* page() const { return web_ ? web_->page() : nullptr; }

 private:
  void Reload();

  // The web view's receivers: commands, titles and pop-ups.
  struct Receivers : cefrel::IOnjsDialogHandler,
                     cefrel::IOnTitleChangeHandler,
                     cefrel::IOnBeforePopup {
    explicit Receivers(WebLayoutPanel* panel) : panel_(panel) {}
    void OnjsCallback(const cefrel::JsonInfo& info, CCefWebUI*) override {
      panel_->OnjsCallback(PageCommand{info.name, info.second, info.json});
    }
    bool OnTitleChange(const std::wstring* title, CCefWebUI*) override {
      return panel_->OnTitleChange(*title);
    }
    bool OnBeforePopup(const std::wstring& url, CCefWebUI*) override {
      return panel_->OnBeforePopup(url, panel_->page());
    }
    WebLayoutPanel* panel_;
  };

  CCefWebUI* web_ = nullptr;  // owned by the panel's controls
  Receivers receivers_{this};
  uint16_t type_ = 0;
  std::wstring url_;
  std::wstring title_;
  bool registered_ = false;
  bool reload_on_show_ = false;
  bool skip_next_reload_ = false;
  std::function<void(const PageCommand&)> command_handler_;
  IWebTitleChangedHandler* title_handler_ = nullptr;  // not owned
  WebTagOpener opener_;
};

}  // namespace mainpanel

#endif  // APP_PANELS_WEB_WEB_LAYOUT_PANEL_H_
