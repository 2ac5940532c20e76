// global::IPageTagHandler: the main panel's page operations that windows
// without a main-window handle (the keyboard wizard) call to open a
// security's detail page or a list page, and the detail-entry record of an
// open from the wizard (SingleDetailPanelJPJLEnter).
//
// MainPanelPageHandler is the process-wide pointer to the main panel's
// handler: set when the main panel is built, null before and after.
//
// The shared page-command handler serves the commands a hosted page may
// send that the frame or panel showing it leaves to the common handling
// (open_browser, open.web, open.stock, user.info, ...): the shell sets it
// at start, before the first window, so that the login window's pages have
// it too.
//
// UI thread only.
#ifndef APP_MAIN_FRAME_PAGE_TAG_HANDLER_H_
#define APP_MAIN_FRAME_PAGE_TAG_HANDLER_H_

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/winc/types.h"

// The record that tells the detail views how they were entered.
struct SingleDetailPanelEnterInfo {
  virtual ~SingleDetailPanelEnterInfo() = default;
  int kind = 0;
  uint8_t flags[3] = {0, 0, 0};
};

// Entered from the keyboard wizard: kind 1; the third flag byte is
// fromHotCode (the hot codes "03" and "04" reached by Enter).
struct SingleDetailPanelJPJLEnter : SingleDetailPanelEnterInfo {
  SingleDetailPanelJPJLEnter() { kind = 1; }
  static std::shared_ptr<SingleDetailPanelJPJLEnter> Create() {
    return std::make_shared<SingleDetailPanelJPJLEnter>();
  }
  void setFromHotCode(bool on) { flags[2] = on ? 1 : 0; }
  bool fromHotCode() const { return flags[2] != 0; }
};

class PopWebFrame;
class MarketMineWarningFrame;
class CommonPopWebFrmRegistry;

namespace webview {
class IWebPage;
}

namespace global {

// The web layout type of a web page tag, and the main panel's (unread).
using WebLayoutType = uint16_t;
using MainWeblayoutType = uint16_t;
// Indicator settings of a detail open: indicator name (in name order) to
// its 16-bit setting, the show flag in the low byte and the keep flag in
// the high byte (257: show and keep); size() is the number of entries.
// |flag| is the set's flag byte: while it is clear, a reused detail page
// handed settings for a security other than its own (code and name both
// differ) stays on its own security and only takes the settings; set, the
// page moves to the requested security.
struct ZBConfigs : std::map<std::wstring, uint16_t> {
  using std::map<std::wstring, uint16_t>::map;
  uint8_t flag = 0;
};

class IPageTagHandler {
 public:
  virtual ~IPageTagHandler() = default;
  virtual bool ShowSingleStock(int16_t market,
                               const std::wstring& code,
                               const std::wstring& name,
                               int entry_id,
                               int reserved,
                               int source,
                               const ZBConfigs& indicators) = 0;
  virtual bool ShowBlockStock(const std::wstring& code,
                              const std::wstring& name,
                              int entry_id,
                              int reserved,
                              int source,
                              const ZBConfigs& indicators) = 0;
  virtual bool ShowIndexStock(int16_t market,
                              const std::wstring& code,
                              const std::wstring& name,
                              int entry_id,
                              int reserved,
                              int source,
                              const ZBConfigs& indicators) = 0;
  virtual void ShowZixuanPanel() = 0;
  virtual void ShowAgrdPanel(int list_kind) = 0;
  virtual void ShowGlobalListPanel(int list_kind) = 0;
  // Keeps |entry| under a new id (one process-wide counter) for the detail
  // views and returns the id; 0 when there is no detail container.
  virtual int UpdateShowSingleDetailEnterInfo(
      std::shared_ptr<SingleDetailPanelEnterInfo> entry) = 0;

  // A stock's detail page entered with F10 or F1: the entry |entry_id|
  // names carries the key's flag; the single-stock page opens as for
  // ShowSingleStock.
  virtual bool ShowStockInfof10(int16_t market,
                                const std::wstring& name,
                                const std::wstring& code,
                                int entry_id) {
    return ShowSingleStock(market, code, name, entry_id, 0, 18, {});
  }
  virtual bool ShowStockInfof1(int16_t market,
                               const std::wstring& name,
                               const std::wstring& code,
                               int entry_id) {
    return ShowSingleStock(market, code, name, entry_id, 0, 18, {});
  }

  // ---- Further page requests (a handler without them does nothing) ----
  // A security by its listed type: OpenSecurity opens stocks and indices,
  // OpenStock only stocks.
  virtual void OpenSecurity(int16_t, const std::wstring&, const std::wstring&, int) {}
  virtual void OpenStock(int16_t, const std::wstring&, const std::wstring&, int) {}
  // The key openings of a list row (F1, F10), posted: ShowStockDeferred
  // opens a stock's single-stock page, ShowStockOrIndexDeferred also an
  // index's page; other securities open nothing.
  virtual void ShowStockDeferred(int16_t market,
                                 const std::wstring& code,
                                 const std::wstring& name,
                                 int entry_id) {
    OpenStock(market, code, name, entry_id);
  }
  virtual void ShowStockOrIndexDeferred(int16_t market,
                                        const std::wstring& code,
                                        const std::wstring& name,
                                        int entry_id) {
    OpenSecurity(market, code, name, entry_id);
  }
  virtual void ShowBlockPanel(int) {}
  virtual void ShowOptionalStockPanel() {}
  // The monitor pages the pushed alerts' "more" buttons open, and the
  // community page of a chat room.
  virtual void ShowShareholdersMonitoringPanel() {}
  virtual void ShowExecutivesMonitorPanel() {}
  virtual void ShowForeignCapitalMonitorPanel() {}
  virtual void ShowPrivatePlacementMonitorPanel(int /*org_type*/) {}
  virtual void ShowSheQuPanel(int /*room_id*/) {}
  virtual void CloseAllPageTags() {}
  // A web page in a page tag of web layout |web_type| (|main_type| is not
  // read); false when it could not be opened.
  virtual bool ShowWebTagPanel(MainWeblayoutType /*main_type*/,
                               WebLayoutType /*web_type*/,
                               const std::wstring& /*title*/,
                               const std::wstring& /*url*/) {
    return false;
  }
  virtual void ActivatePageTag(int) {}
  // From a mini window: the main window comes forward first.
  virtual bool ShowSingleStockForMiniFrame(int16_t, const std::wstring&, const std::wstring&, int) {
    return false;
  }
  virtual bool ShowBlockStockForMiniFrame(const std::wstring&, const std::wstring&, int) {
    return false;
  }
  virtual bool ShowIndexStockForMiniFrame(int16_t, const std::wstring&, const std::wstring&, int) {
    return false;
  }

  // The main panel's web pop-up, made on the first request over the main
  // window (null without a window).
  virtual PopWebFrame* GetPopWebFrame() { return nullptr; }
  // The main panel's price-alert window, made on the first request with
  // |flag| 0 over the main window (null without a window).
  virtual MarketMineWarningFrame* GetMineWarningFrame(int flag) {
    (void)flag;
    return nullptr;
  }
  // The main window's registry of common web pop-ups; with |flag| 0 it is
  // made on first use (null without a window).
  virtual CommonPopWebFrmRegistry* GetCommonPopWebFrmRegistry(int flag) {
    (void)flag;
    return nullptr;
  }

  // The stock-watching window's steps: hide it (and put the main panel's
  // toggle back to "off"), and show a page of the navigation by its type.
  virtual void HideStockWatching() {}
  virtual void NavigateToPageType(int /*page_type*/) {}
  // Shows the visual picking page and hands it |codes| (security ids as
  // decimal texts) and |text|.
  virtual void ShowStockPickVisualPanel(const std::vector<std::wstring>& /*codes*/,
                                        const std::wstring& /*text*/) {}
  // The industrial-chain map's report page (89) with a report, and its
  // detail page (90) with a chain.
  virtual void ShowCYZTReportPanel(const std::wstring& /*article_id*/) {}
  virtual void ShowCYZTDetailPanel(int /*chain_id*/) {}
};

// The main panel's handler, null while there is none.
IPageTagHandler* MainPanelPageHandler();
void SetMainPanelPageHandler(IPageTagHandler* handler);

// The handler of the main panel shown in window |hwnd|; null for a window
// without one. A null handler removes the window's entry.
IPageTagHandler* PageTagHandlerOfWindow(HWND hwnd);
void SetPageTagHandlerOfWindow(HWND hwnd, IPageTagHandler* handler);

// A page command handed on: its name and JSON text (UTF-8), the page that
// sent it (may be null) and the address that page shows.
using SharedPageCommandHandler = std::function<void(const std::string& name,
                                                    const std::string& json,
                                                    webview::IWebPage* page,
                                                    const std::wstring& page_url)>;
// Sets (or, empty, removes) the shared page-command handler.
void SetSharedPageCommandHandler(SharedPageCommandHandler handler);
// Hands a command to it; false (logged) while none is set.
bool HandleSharedPageCommand(const std::string& name,
                             const std::string& json,
                             webview::IWebPage* page,
                             const std::wstring& page_url);

}  // namespace global

#endif  // APP_MAIN_FRAME_PAGE_TAG_HANDLER_H_
