// The common web pop-ups that pages open with the command "popup.webwnd",
// and the market-trend pop-up.
//
// CommonPopWebFrm: one page in a 970 x 670 window over the main window
// (the layout of the general web pop-up). Shown again for the same address
// it keeps its page; closed (its × or Escape) it loads the blank page and
// hides, ready for the next address. It minimises with the main window and
// comes back with it. CommonPopWebFrmRegistry keeps one pop-up per 16-bit
// type for the program's life: a second command of a shown type reuses its
// window where it is; a hidden one is centred again.
//
// MarketTrendPopWebFrame: the large market-trend pop-up (1338 x 722), which
// hides on its × and on Escape, passes other keys to the main window, and
// shows the shared market-trend tooltip while the mouse is over its tooltip
// control.
//
// Only http and https addresses and the blank page are loaded; any other
// address is refused and logged (with its secrets masked).
//
// Threads: UI thread only (the show-state signal and the page commands
// arrive there). Ownership: the main panel owns the registry and the
// market-trend pop-up; the registry owns its pop-ups.
#ifndef APP_BROWSER_COMMON_POP_WEB_FRM_REGISTRY_H_
#define APP_BROWSER_COMMON_POP_WEB_FRM_REGISTRY_H_

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "app/browser/js_dialog_handler_base.h"
#include "app/duilib_base/frame_base.h"
#include "base/sigslot.h"
#include "platform/webview/cef_web_ui.h"
#include "platform/winc/types.h"

class CommonPopWebFrm : public duilib_base::FrameBase,
                        public CJsDialogHandlerBase,
                        public sigslot::has_slots<sigslot::multi_threaded_local> {
 public:
  static constexpr int kWidth = 970;
  static constexpr int kHeight = 670;

  explicit CommonPopWebFrm(HWND owner);
  ~CommonPopWebFrm() override;

  void ShowWebPopWindow(const std::wstring& title, const std::wstring& url);
  void Reload(const std::wstring& title, const std::wstring& url);
  void CloseToBlank();
  void OnMainWndShowState(int state, HWND hwnd);

  CCefWebUI* web_view() const { return cefWeb; }
  webview::IWebPage* page() const { return cefWeb ? cefWeb->page() : nullptr; }
  const std::wstring& current_url() const { return currentUrl; }
  bool minimised_with_owner() const { return minimisedWithOwner; }
  HWND owner() const { return owner_; }
  DuiLib::CPaintManagerUI* paint_manager() { return &m_pm; }
  LPCTSTR GetWindowClassName() const override { return _T("CommonPopWebFrm"); }

  // Escape: both key messages are consumed; the release closes.
  LRESULT MessageHandler(UINT msg, WPARAM wparam, LPARAM lparam, bool& handled) override;

 protected:
  DuiLib::CDuiString GetSkinFile() override { return _T("global_web_pop_frame.xml"); }
  LRESULT OnSysCommand(UINT msg, WPARAM wparam, LPARAM lparam, BOOL& handled) override;
  void OnClick(DuiLib::TNotifyUI& msg) override;

 private:
  // Steps 1 and 2 of both showings: the title, and the address when new.
  void SetPage(const std::wstring& title, const std::wstring& url, const wchar_t* log_line);
  void ShowOnTop();

  HWND owner_ = nullptr;
  CCefWebUI* cefWeb = nullptr;                 // owned by the control tree
  DuiLib::CControlUI* title_label_ = nullptr;  // owned by the control tree
  std::wstring currentUrl;
  bool minimisedWithOwner = false;
  bool registered_ = false;
};

class CommonPopWebFrmRegistry {
 public:
  explicit CommonPopWebFrmRegistry(HWND owner) : owner_(owner) {}

  // Opens |url| under |title| in the pop-up of |type| (made on first use);
  // false when its window cannot be made.
  bool OpenPopWeb(const std::wstring& title, const std::wstring& url, uint16_t type);
  // The pop-up of |type|, or null.
  CommonPopWebFrm* Find(uint16_t type) const;
  size_t size() const { return frames_.size(); }
  HWND owner() const { return owner_; }

 private:
  HWND owner_ = nullptr;
  std::map<uint16_t, std::unique_ptr<CommonPopWebFrm>> frames_;
};

class MarketTrendPopWebFrame : public duilib_base::FrameBase,
                               public cefrel::IPreKeyEventHandler,
                               public sigslot::has_slots<sigslot::multi_threaded_local> {
 public:
  static constexpr int kWidth = 1338;
  static constexpr int kHeight = 722;

  explicit MarketTrendPopWebFrame(HWND owner);
  ~MarketTrendPopWebFrame() override;

  // Loads |url| (after the address rule, with the date parameter) and
  // shows the pop-up centred over its owner.
  void ShowTrendPop(const std::wstring& url);
  void HideTrendPop();
  void OnMainWndShowState(int state, HWND hwnd);
  // |pt| in client coordinates.
  void OnMouseMoveTooltip(POINT pt);
  // cefrel::IPreKeyEventHandler: Escape hides, characters go to the owner.
  void OnPreKeyEvent(PreKeyEventInfo* info, CCefWebUI* owner) override;

  CCefWebUI* web_view() const { return cefWeb; }
  webview::IWebPage* page() const { return cefWeb ? cefWeb->page() : nullptr; }
  bool minimised_with_owner() const { return minimisedWithOwner; }
  HWND owner() const { return owner_; }
  LPCTSTR GetWindowClassName() const override { return _T("MarketTrendPopWebFrame"); }
  DuiLib::CPaintManagerUI* paint_manager() { return &m_pm; }

  LRESULT MessageHandler(UINT msg, WPARAM wparam, LPARAM lparam, bool& handled) override;
  // The caption's clicks.
  LRESULT HandleCustomMessage(UINT msg, WPARAM wparam, LPARAM lparam, BOOL& handled) override;

 protected:
  DuiLib::CDuiString GetSkinFile() override {
    return _T("frame_layout/market_trend_frame/market_trend_web_pop_frame.xml");
  }
  void OnClick(DuiLib::TNotifyUI& msg) override;

 private:
  HWND owner_ = nullptr;
  CCefWebUI* cefWeb = nullptr;                         // owned by the control tree
  DuiLib::CControlUI* market_trend_tooltip = nullptr;  // owned by the control tree
  bool minimisedWithOwner = false;
};

#endif  // APP_BROWSER_COMMON_POP_WEB_FRM_REGISTRY_H_
