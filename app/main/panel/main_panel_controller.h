// MainPanelController: decides what fills the main window. It owns the
// panel factory's map, the three detail panels and the page-tag manager,
// switches the three content areas (feature panels, web pages, stock
// details) and keeps the page tags in step with what is shown.
//
// Detail panels are made by the maker its owner installs; a kind it makes
// no page for is not available, and one that fails to build is taken out
// of the layout, logged and the switch returns false, so a half-built panel
// is never bound or shown.
//
// Threads: UI thread only. Ownership: the layouts own every panel; the
// controller's maps only point at them. The layouts and the navigation
// owner are not owned and outlive the controller's use of them.
#ifndef APP_MAIN_PANEL_MAIN_PANEL_CONTROLLER_H_
#define APP_MAIN_PANEL_MAIN_PANEL_CONTROLLER_H_

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "app/duilib_base/page_tag_handler.h"
#include "app/duilib_base/panel_base.h"
#include "app/main/panel/navigation_data.h"
#include "app/main/panel/page_commands.h"
#include "app/main/panel/page_tag.h"
#include "app/main/panel/panel_commands.h"
#include "app/main/panel/panel_factory.h"
#include "app/panels/web/web_layout_panel.h"
#include "base/task.h"

namespace pagetag {
// The main panel's navigation bar follows the shown page.
class INavigateTabActiveHandler {
 public:
  virtual ~INavigateTabActiveHandler() = default;
  virtual void OnNavigateTabActive(int type) = 0;
  virtual void ClosePageOfType(int type) = 0;
};

// The owner of the web tags: a web tag became active again (its web layout
// type, address and reload flag) or was removed.
class IWeblayoutTagActiveHandler {
 public:
  virtual ~IWeblayoutTagActiveHandler() = default;
  virtual void OnWebTagActive(uint16_t web_type, const std::wstring& url, int reload) = 0;
  virtual void OnWebTagRemoved(uint16_t web_type) = 0;
};
}  // namespace pagetag

class SingleStockPanel;
struct SingleDetailPanelEnterInfo;
namespace kline {
class CKLineChartPanelUI;
}
namespace fsline {
class CFSLineChartPanelUI;
}

// A detail page's option control chose another option; the owner hears of
// it (one interface per detail kind).
class ISingleStockPanelOptionChangedHandler {
 public:
  virtual ~ISingleStockPanelOptionChangedHandler() = default;
  virtual bool OnSingleStockPanelOptionChanged(int option) = 0;
};
class IBlockStockPanelOptionChangedHandler {
 public:
  virtual ~IBlockStockPanelOptionChangedHandler() = default;
  virtual bool OnBlockStockPanelOptionChanged(int option) = 0;
};
class IIndexStockPanelOptionChangedHandler {
 public:
  virtual ~IIndexStockPanelOptionChangedHandler() = default;
  virtual bool OnIndexStockPanelOptionChanged(int option) = 0;
};

namespace mainpanel {

// The quote-list type of an item of the 沪深 page's navigation (8 for none).
int HsQuoteListType(int item_index);

// A placeholder detail panel: says which security it will show.
class DetailPlaceholderPanel : public duilib_base::PanelBase {
 public:
  DetailPlaceholderPanel(DuiLib::CPaintManagerUI* pm, int kind);
  virtual bool Create(DuiLib::CContainerUI* parent);
  virtual void Show(int market, const std::wstring& code, const std::wstring& name);
  // The entry the next Show opens the security with (0: none).
  virtual void BindEntry(int entry_id) {}
  int kind() const { return kind_; }
  const ShownSecurity& shown() const { return shown_; }
  LPVOID GetInterface(LPCTSTR name) override;
  // The page's K-line and time-sharing charts, which the detail switch's
  // indicator setup acts on; null where the page has none (the
  // placeholder has neither).
  virtual kline::CKLineChartPanelUI* kline_chart() const { return nullptr; }
  virtual fsline::CFSLineChartPanelUI* time_sharing_chart() const { return nullptr; }

  // The page's own back step (true when it took the Esc); the placeholder
  // has none.
  virtual bool HandleBack() { return false; }
  // The main window's display scale changed (DPI, 96 = 100 %).
  virtual void OnDpiChange(int dpi) { dpi_ = dpi; }
  int dpi() const { return dpi_; }

  // The owner's option-changed handler of the page's kind; the page tells
  // it when its option control chooses another option (false: no owner).
  void SetOptionChangedHandler(std::function<bool(int option)> handler) {
    option_changed_ = std::move(handler);
  }
  bool NotifyOptionChanged(int option) { return option_changed_ && option_changed_(option); }

 private:
  int kind_;
  int dpi_ = 96;
  ShownSecurity shown_;
  std::function<bool(int)> option_changed_;
};

// A security as the market store lists it: security type and name.
struct ListedSecurity {
  int16_t type = 0;
  std::wstring name;
};
// Looks a security up in the market store (nullopt: not listed).
using SecurityLookup =
    std::function<std::optional<ListedSecurity>(int market, const std::wstring& code)>;
// The process's market store (type from the store, name from the code table).
SecurityLookup MarketStoreLookup();

// Makes the detail page of a kind (1 single stock, 2 block, 3 index); null
// when no page of that kind is installed.
using DetailPanelMaker =
    std::function<DetailPlaceholderPanel*(int kind, DuiLib::CPaintManagerUI* pm)>;

class MainPanelController : public pagetag::ITagPageHandler,
                            public pagetag::IWeblayoutTagActiveHandler,
                            public IWebTitleChangedHandler,
                            public ISingleStockPanelOptionChangedHandler,
                            public IBlockStockPanelOptionChangedHandler,
                            public IIndexStockPanelOptionChangedHandler {
 public:
  explicit MainPanelController(navigatetab::TextLookup lookup = navigatetab::DefaultTextLookup());
  ~MainPanelController() override;

  // The layouts of the main panel (area 0/1/2 tab, market tab, detail tab).
  void SetLayouts(DuiLib::CTabLayoutUI* area,
                  DuiLib::CTabLayoutUI* market_tab,
                  DuiLib::CTabLayoutUI* detail_tab);
  void SetTagStrip(pagetag::TagStrip* strip);
  void SetNavigationOwner(pagetag::INavigateTabActiveHandler* owner) { owner_ = owner; }
  // The detail pages' maker (none by default: no detail page is installed).
  void SetDetailPanelMaker(DetailPanelMaker maker) { detail_maker_ = std::move(maker); }
  // Shows a warning box (title key, body); the default logs it.
  void SetWarningBox(std::function<void(const std::wstring&)> box) {
    warning_box_ = std::move(box);
  }

  bool ShowPanel(uint16_t type,
                 DuiLib::CNotifyPump* pump,
                 uint16_t item_index = 0,
                 const std::wstring* url = nullptr,
                 bool web = false);
  bool SwitchNavigateTab(uint16_t type,
                         DuiLib::CNotifyPump* pump,
                         uint16_t sub,
                         const std::wstring* url,
                         bool web) {
    return ShowPanel(type, pump, sub, url, web);
  }
  // The list pages (type 3 and 34) with list |index|; the change of the
  // shown navigation type is logged like every other.
  bool ShowHsList(int index, DuiLib::CNotifyPump* pump);
  bool ShowBlockList(int index, DuiLib::CNotifyPump* pump);
  bool ShowList(uint16_t type, int index, DuiLib::CNotifyPump* pump);
  bool AddNavigationTag(uint16_t type, uint16_t item_index);
  void OnItemEvent(uint16_t type, int item_index);
  // Detail pages: kind 1 single stock, 2 block, 3 index.
  // |indicators|: the settings the detail switch hands over (a new page
  // takes the user's default lists first). False, with the not-available
  // line in the log, for a kind whose page is not installed.
  bool ShowDetail(int kind,
                  int market,
                  const std::wstring& code,
                  const std::wstring& name,
                  const global::ZBConfigs& indicators = {},
                  int entry_id = 0);
  void NavigateBack() { tags_.CloseCurrent(); }

  // The block and index pages' entry flags of |entry_id| after the bind:
  // the block page opens its third entry on the third flag; the index page
  // clears the first flag and opens its first entry, or opens its third on
  // the third flag. Returns the entry opened (1 or 3), 0 for none. The pages
  // that open these entries are not built: the step says so in the log.
  int RunDetailEntryFlags(int kind, int entry_id);
  // The last entry step: (kind, entry opened); (0, 0) before any.
  std::pair<int, int> last_detail_entry() const { return last_detail_entry_; }

  // ---- Page requests of the main panel ----
  // The detail switches: the single stock is refused with the loading
  // message when the store does not list it as a single stock, and takes
  // its name from the store; block and index fill an empty name from it.
  // |option| 18 is none; |indicators| name to setting.
  bool ShowSingleStock(int market,
                       const std::wstring& code,
                       const std::wstring& name,
                       int entry_id,
                       DuiLib::CNotifyPump* pump,
                       int option = 18,
                       const global::ZBConfigs& indicators = {});
  bool ShowBlockStock(int market,
                      const std::wstring& code,
                      const std::wstring& name,
                      int entry_id,
                      DuiLib::CNotifyPump* pump,
                      const global::ZBConfigs& indicators = {});
  bool ShowIndexStock(int market,
                      const std::wstring& code,
                      const std::wstring& name,
                      int entry_id,
                      DuiLib::CNotifyPump* pump,
                      const global::ZBConfigs& indicators = {});
  // Later on the UI loop when it runs (dropped when the controller goes
  // first), else at once. The block always goes with market 8. True.
  bool PostShowSingleStock(int market,
                           const std::wstring& code,
                           const std::wstring& name,
                           int entry_id,
                           DuiLib::CNotifyPump* pump,
                           int option = 18,
                           const global::ZBConfigs& indicators = {});
  bool PostShowBlockStock(int market,
                          const std::wstring& code,
                          const std::wstring& name,
                          int entry_id,
                          DuiLib::CNotifyPump* pump,
                          const global::ZBConfigs& indicators = {});
  // By the store's security type, through the page handler: single-stock
  // types to its single-stock switch; OpenStockByType also indices (1, 6)
  // to its index switch. Other types: nothing.
  void OpenSingleStockByType(int market,
                             const std::wstring& code,
                             const std::wstring& name,
                             int entry_id);
  void OpenStockByType(int market,
                       const std::wstring& code,
                       const std::wstring& name,
                       int entry_id);
  // Posted forms of the two: OpenStock opens only stocks, OpenSecurity
  // stocks and indices.
  void OpenStock(int market, const std::wstring& code, const std::wstring& name, int entry_id);
  void OpenSecurity(int market, const std::wstring& code, const std::wstring& name, int entry_id);
  // Enters |panel| as the detail page of |kind|, hides the page of the last
  // kind shown (when it is another) and shows |panel|.
  void BindDetailPanel(int kind,
                       DetailPlaceholderPanel* panel,
                       int market,
                       const std::wstring& code,
                       int entry_id);
  // The back step: a shown detail page may take it; otherwise the previous
  // page of the visit history comes back.
  void GoBack();
  // Page Up / Page Down to |hwnd| (key down, then key up).
  static void SendPageUp(HWND hwnd);
  static void SendPageDown(HWND hwnd);
  // Hands the new DPI to the detail page of |kind| (1, 2, 3), if any.
  void ForwardDpiChange(int kind, int dpi);
  // The detail page of |kind|, or null.
  DetailPlaceholderPanel* DetailPanel(int kind) const;
  void SetSecurityLookup(SecurityLookup lookup) { securities_ = std::move(lookup); }
  // The handler the open-by-type calls go to; null: the process-wide one.
  void SetPageHandler(global::IPageTagHandler* handler) { page_handler_ = handler; }
  // ---- Page shortcuts: the page of the type, then its own handler ----
  bool ShowWatchlistPage(DuiLib::CNotifyPump* pump);
  // Ignored while an earlier call is still running (one flag for all
  // controllers).
  bool ShowMarketSubPage(int sub_page, DuiLib::CNotifyPump* pump);
  bool ShowGlobalSubPage(int sub_page, DuiLib::CNotifyPump* pump);
  // The global page on the funds list of |fund_block| (0 沪深, 1 上证, 2 深证).
  bool ShowGlobalFundList(int fund_block, DuiLib::CNotifyPump* pump);
  // Ignored while an earlier call is still running, as above.
  bool ShowHotBlockSubPage(int sub_page, DuiLib::CNotifyPump* pump);
  bool ShowMainForcePage(DuiLib::CNotifyPump* pump);
  bool ShowVisualPickPage(const std::vector<std::wstring>& codes,
                          const std::wstring& strategy,
                          DuiLib::CNotifyPump* pump);
  bool ShowShareholderMonitorPage(DuiLib::CNotifyPump* pump);
  bool ShowExecsPage(DuiLib::CNotifyPump* pump);
  bool ShowSmHeroPage(int value, DuiLib::CNotifyPump* pump);
  bool ShowForeignPage(DuiLib::CNotifyPump* pump);

  // The body of the loading refusal.
  static constexpr const wchar_t* kLoadingTip = L"系统正在加载行情数据，请稍后再试";

  // The security the detail page of |kind| shows, if any.
  std::optional<ShownSecurity> ShownDetail(int kind) const;

  PanelFactory& factory() { return factory_; }
  pagetag::GlobalPageTabMgr& tags() { return tags_; }
  uint16_t current_panel_type() const { return current_type_; }
  int last_detail_kind() const { return last_detail_kind_; }
  DuiLib::CNotifyPump* pump() const { return pump_; }

  static constexpr int kMaxTags = 30;

  // ---- The single-stock page (detail kind 1) ----
  // With the pages on, detail kind 1 is the single-stock page (made on first
  // use in the detail layout, "MA" and "VOL" on its chart) instead of the
  // maker's panel.
  void SetSingleStockPages(bool on) { single_stock_pages_ = on; }
  // Shows the stock in the single-stock page, bound with the entry
  // |entry_id|; |option| selects a view kind (18: none). False, after a
  // warning box, for a code that is not a Shanghai or Shenzhen stock.
  bool ShowSingleStockPage(int market,
                           const std::wstring& code,
                           const std::wstring& name,
                           int entry_id,
                           int option = 18,
                           const global::ZBConfigs& indicators = {});
  SingleStockPanel* single_stock_page() const { return single_page_; }
  // Keeps an entry in the detail container under a new id (0 without one).
  int AddDetailEnter(std::shared_ptr<SingleDetailPanelEnterInfo> entry);

  // pagetag::ITagPageHandler
  void OnTagActivate(const pagetag::PageTagInfo& info) override;
  void OnTagDeactivate(const pagetag::PageTagInfo& info) override;

  // ---- Web tags: one web page per web layout type in "yunying_tablayout" ----
  // Opens (or reuses) the web panel of |web_type| with |url| and adds or
  // activates its page tag; |main_type| is not read. False when |show| is
  // false, the web area is missing or a new page would pass 30 tags (the
  // warning box says so). Type 7 keeps the given title; other types keep
  // the title their tag already has.
  bool ShowWebTagPanel(global::MainWeblayoutType main_type,
                       global::WebLayoutType web_type,
                       const std::wstring& title,
                       const std::wstring& url,
                       DuiLib::CNotifyPump* pump,
                       bool show);
  bool HasWebPanel(uint16_t web_type) const { return web_panels_.count(web_type) != 0; }
  WebLayoutPanel* FindWebPanel(uint16_t web_type) const;
  const std::unordered_map<uint16_t, WebLayoutPanel*>& web_panels() const { return web_panels_; }
  // pagetag::IWeblayoutTagActiveHandler
  void OnWebTagActive(uint16_t web_type, const std::wstring& url, int reload) override;
  void OnWebTagRemoved(uint16_t web_type) override;
  // IWebTitleChangedHandler: the tag of |web_type| takes |title|.
  void OnWebTitleChanged(uint16_t web_type,
                         const std::wstring& url,
                         const std::wstring& title) override;

  // ---- Page commands of the hosted pages ----
  // What the commands ask of the main panel (not owned; null: commands are
  // dropped) and the service domains their SQL and tokens are held to.
  void SetPageCommandActions(IPageCommandActions* actions, std::vector<std::wstring> domains);
  // |page| (may be null) showing |page_url| sent |command|.
  void OnjsCallback(const PageCommand& command,
                    webview::IWebPage* page,
                    const std::wstring& page_url);
  // The handler a panel hosting |page_of| passes its page commands to.
  std::function<void(const PageCommand&)> PageCommandReceiver(
      std::function<std::pair<webview::IWebPage*, std::wstring>()> page_of);
  PageCommandHandler* page_commands() const { return page_commands_.get(); }
  // The common receiver the web panels' commands reach (null until the
  // actions are set).
  MainPageCommandReceiver* common_receiver() const { return common_receiver_.get(); }

 private:
  // True, after the warning box, when the strip holds 30 tags or more.
  bool RefuseNewTag();
  // The web area "yunying_tablayout", or null.
  DuiLib::CTabLayoutUI* WebArea() const;
  // Adds or activates the web tag of |web_type|.
  void AddWebTag(uint16_t web_type,
                 int16_t reload,
                 const std::wstring& url,
                 const std::wstring& title);
  std::unordered_map<uint16_t, WebLayoutPanel*> web_panels_ =
      std::unordered_map<uint16_t, WebLayoutPanel*>(8);  // owned by the web area
  std::unique_ptr<PageCommandHandler> page_commands_;
  std::unique_ptr<MainPageCommandReceiver> common_receiver_;

  void ShowTagArea(int page_kind);

  // ---- Option changes of the detail pages ----
 public:
  // The detail pages' option changes are accepted and change nothing.
  bool OnSingleStockPanelOptionChanged(int) override { return true; }
  bool OnBlockStockPanelOptionChanged(int) override { return true; }
  bool OnIndexStockPanelOptionChanged(int) override { return true; }
  // Gives a new detail page the option-changed handler of its kind.
  void SetOptionHandlerOf(int kind, DetailPlaceholderPanel* panel);

  // ---- Usage records ----
  // Receives the usage record of each shown page when it differs from the
  // last one: (2, panel type) for a feature page, (1, kind) for a stock,
  // block or index tab, (0, 0) for a web tag.
  using UsageSwitch = std::function<void(int kind, int page_id)>;
  void SetUsageSwitch(UsageSwitch fn) { usage_switch_ = std::move(fn); }
  std::pair<int, int> usage_record() const { return usage_record_; }

 private:
  UsageSwitch usage_switch_;
  std::pair<int, int> usage_record_{0, 0};
  bool usage_reported_ = false;

  navigatetab::TextLookup lookup_;
  navigatetab::SecondLevelItems items_;
  PanelFactory factory_;
  DuiLib::CTabLayoutUI* area_ = nullptr;        // not owned
  DuiLib::CTabLayoutUI* market_tab_ = nullptr;  // not owned
  DuiLib::CTabLayoutUI* detail_tab_ = nullptr;  // not owned
  std::pair<int, int> last_detail_entry_{0, 0};
  pagetag::INavigateTabActiveHandler* owner_ = nullptr;  // not owned
  DuiLib::CNotifyPump* pump_ = nullptr;                  // not owned
  DetailPanelMaker detail_maker_;
  std::function<void(const std::wstring&)> warning_box_;
  std::map<int, DetailPlaceholderPanel*> details_;  // owned by detail_tab_
  int last_detail_kind_ = -1;
  uint16_t current_type_ = 0;
  pagetag::GlobalPageTabMgr tags_;

  // The single-stock page.
  bool single_stock_pages_ = false;
  SingleStockPanel* single_page_ = nullptr;  // owned by detail_tab_

  // ---- Page requests ----
  bool PostOrRun(async_task::CancelableTask* task);
  // ShowPanel(type, item), then |tell| with the shown panel's interface
  // |iface|; a page without it (a page not built yet shows its placeholder)
  // is not told, and the log says so.
  bool ShowPageAndTell(uint16_t type,
                       uint16_t item,
                       DuiLib::CNotifyPump* pump,
                       const wchar_t* iface,
                       const std::function<void(void*)>& tell);
  // The security as the lookup (the market store without one) lists it.
  std::optional<ListedSecurity> Listed(int market, const std::wstring& code) const;
  std::wstring StoreName(int market, const std::wstring& code) const;
  // The open-by-type calls: single-stock types, with |indices| also 1 and 6.
  void OpenByType(int market,
                  const std::wstring& code,
                  const std::wstring& name,
                  int entry_id,
                  bool indices);
  // Hides the detail page of the kind shown last when that is not |kind|
  // (and not |keep|).
  void HideLastDetail(int kind, const DuiLib::CControlUI* keep);
  // Block (2) or index (3): an empty name comes from the store.
  bool ShowNamedDetail(int kind,
                       int market,
                       const std::wstring& code,
                       const std::wstring& name,
                       int entry_id,
                       DuiLib::CNotifyPump* pump,
                       const global::ZBConfigs& indicators = {});
  // The indicator setup of a detail page just shown: a new page (|fresh|)
  // takes the user's default lists of its kind and then |indicators|, a
  // reused one |indicators| alone.
  void ApplyDetailIndicators(int kind,
                             bool fresh,
                             int market,
                             const std::wstring& code,
                             const global::ZBConfigs& indicators);
  // The security a reused detail page of |kind| keeps (step 6 of the
  // detail switch): settings with entries and a clear flag byte, for a
  // security whose code and name both differ from the page's own; an index
  // page only under IndexPageKeepsItsStock. None: the page moves to the
  // requested security.
  std::optional<ShownSecurity> KeptSecurity(int kind,
                                            bool fresh,
                                            const std::wstring& code,
                                            const std::wstring& name,
                                            const global::ZBConfigs& indicators) const;
  SecurityLookup securities_;
  global::IPageTagHandler* page_handler_ = nullptr;  // not owned
  // Last: its tasks are revoked before the rest goes.
  async_task::ScopedRunnableMethodFactory<MainPanelController> tasks_{this};
};

}  // namespace mainpanel

#endif  // APP_MAIN_PANEL_MAIN_PANEL_CONTROLLER_H_
