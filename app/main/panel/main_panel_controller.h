// MainPanelController: decides what fills the main window. It owns the
// panel factory's map, the three detail panels and the page-tag manager,
// switches the three content areas (feature panels, web pages, stock
// details) and keeps the page tags in step with what is shown.
//
// Detail panels are made by a maker (placeholders until the detail module
// lands); one that fails to build is taken out of the layout, logged and
// the switch returns false, so a half-built panel is never bound or shown.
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

#include "app/duilib_base/panel_base.h"
#include "app/main/panel/navigation_data.h"
#include "app/main/panel/page_tag.h"
#include "app/main/panel/panel_commands.h"
#include "app/main/panel/panel_factory.h"

namespace pagetag {
// The main panel's navigation bar follows the shown page.
class INavigateTabActiveHandler {
 public:
  virtual ~INavigateTabActiveHandler() = default;
  virtual void OnNavigateTabActive(int type) = 0;
  virtual void ClosePageOfType(int type) = 0;
};
}  // namespace pagetag

class SingleStockPanel;
struct SingleDetailPanelEnterInfo;

namespace mainpanel {

// The quote-list type of an item of the 沪深 page's navigation (8 for none).
int HsQuoteListType(int item_index);

// A placeholder detail panel: says which security it will show.
class DetailPlaceholderPanel : public duilib_base::PanelBase {
 public:
  DetailPlaceholderPanel(DuiLib::CPaintManagerUI* pm, int kind);
  virtual bool Create(DuiLib::CContainerUI* parent);
  virtual void Show(int market, const std::wstring& code, const std::wstring& name);
  int kind() const { return kind_; }
  const ShownSecurity& shown() const { return shown_; }
  LPVOID GetInterface(LPCTSTR name) override;

 private:
  int kind_;
  ShownSecurity shown_;
};

// Detail kinds: 1 single stock, 2 block, 3 index.
using DetailPanelMaker =
    std::function<DetailPlaceholderPanel*(int kind, DuiLib::CPaintManagerUI* pm)>;

class MainPanelController : public pagetag::ITagPageHandler {
 public:
  explicit MainPanelController(navigatetab::TextLookup lookup = navigatetab::DefaultTextLookup());
  ~MainPanelController() override;

  // The layouts of the main panel (area 0/1/2 tab, market tab, detail tab).
  void SetLayouts(DuiLib::CTabLayoutUI* area,
                  DuiLib::CTabLayoutUI* market_tab,
                  DuiLib::CTabLayoutUI* detail_tab);
  void SetTagStrip(pagetag::TagStrip* strip);
  void SetNavigationOwner(pagetag::INavigateTabActiveHandler* owner) { owner_ = owner; }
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
  bool ShowDetail(int kind, int market, const std::wstring& code, const std::wstring& name);
  void NavigateBack() { tags_.CloseCurrent(); }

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
                           int option = 18);
  SingleStockPanel* single_stock_page() const { return single_page_; }
  // Keeps an entry in the detail container under a new id (0 without one).
  int AddDetailEnter(std::shared_ptr<SingleDetailPanelEnterInfo> entry);

  // pagetag::ITagPageHandler
  void OnTagActivate(const pagetag::PageTagInfo& info) override;
  void OnTagDeactivate(const pagetag::PageTagInfo& info) override;

 private:
  void ShowArea(int page_kind);

  navigatetab::TextLookup lookup_;
  navigatetab::SecondLevelItems items_;
  PanelFactory factory_;
  DuiLib::CTabLayoutUI* area_ = nullptr;                 // not owned
  DuiLib::CTabLayoutUI* market_tab_ = nullptr;           // not owned
  DuiLib::CTabLayoutUI* detail_tab_ = nullptr;           // not owned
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
};

}  // namespace mainpanel

#endif  // APP_MAIN_PANEL_MAIN_PANEL_CONTROLLER_H_
