/*
 * Shows the pages of the main window and keeps the tag strip in step with them. A request picks or
 * builds a page, selects it in its tab layout, adds or activates its tag and finally switches the
 * outer area through ShowTagArea. Tags carry this object as their handler, so a click on a tag
 * comes back through OnTagActivate and takes the same path again. Pages are built on first use and
 * then reused, and last_detail_kind_ tells the next detail request which page to hide. The layouts
 * must be set before a page can be shown.
 */
#include "app/main/panel/main_panel_controller.h"

#include "app/main/panel/hs_list_page.h"
#include "app/main/panel/indicator_setup.h"
#include "app/main/panel/web_rules.h"

#include "app/panels/decision/market_celue_panel.h"
#include "app/panels/detail/detail_fs_chart.h"
#include "app/panels/detail/single_stock_entry_flags.h"
#include "app/panels/detail/single_stock_panel.h"
#include "app/panels/holders/holder_containers.h"
#include "app/panels/market/market_global_panels.h"
#include "app/panels/market/market_hushen_panels.h"
#include "app/panels/market/market_rmbk_panel.h"
#include "app/panels/private_funds/market_private_equity_debate_panel.h"
#include "app/panels/tools/stock_pick_visual_panel.h"
#include "app/panels/web/shareholders_monitor_panel.h"
#include "app/store/cptdb_engine.h"
#include "datacenter/stock_category.h"
#include "platform/sysapi/encoding.h"

#include "base/app_loops.h"
#include "base/log.h"
#include "base/message_loop.h"
#include "base/miscutil_text.h"
#include "base/not_available.h"
#include "datacenter/market_store_iface.h"

namespace mainpanel {
namespace {

// The page's title by detail kind.
const wchar_t* DetailTitle(int kind) {
  // The default branch serves kind 3, and it also means that an unexpected kind is titled as an
  // index and not refused; ShowDetail checks the range 1 to 3 before it gets here.
  switch (kind) {
    case 1:
      return L"个股详情";
    case 2:
      return L"板块详情";
    default:
      return L"指数详情";
  }
}

}  // namespace

// ---- DetailPlaceholderPanel ----

DetailPlaceholderPanel::DetailPlaceholderPanel(DuiLib::CPaintManagerUI* pm, int kind)
    : PanelBase(pm, L"single_detail_panel"), kind_(kind) {}

// The label's name in this inline layout must stay the one Show looks up; with another name Show
// finds no label and the page stays empty.
bool DetailPlaceholderPanel::Create(DuiLib::CContainerUI* parent) {
  return CreateFromXml(parent,
                       L"<Window><VerticalLayout bkcolor=\"#FF1C1D21\"><Label name=\"detail_text\" "
                       L"textcolor=\"#FFBCBFC4\" align=\"center\"/></VerticalLayout></Window>",
                       nullptr);
}

// The security is recorded before the label is looked for, so shown() is right even without a
// label. ShownDetail reads that record and takes an empty code to mean that the page shows nothing
// yet.
void DetailPlaceholderPanel::Show(int market, const std::wstring& code, const std::wstring& name) {
  shown_ = ShownSecurity{market, code, name};
  if (auto* label = FindSubControl(L"detail_text")) {
    label->SetText((L"「" + std::wstring(DetailTitle(kind_)) + L"」：此处将显示 " + name + L"（" +
                    code + L"）的详情")
                       .c_str());
  }
}

// The name must not be null, because a std::wstring is built from it before the comparison.
LPVOID DetailPlaceholderPanel::GetInterface(LPCTSTR name) {
  // Not a SingleDetailPanelBase: the detail container must not step from
  // it as if it were one.
  if (std::wstring(name) == L"detail_placeholder_panel")
    return this;
  return PanelBase::GetInterface(name);
}

// ---- MainPanelController ----

MainPanelController::MainPanelController(navigatetab::TextLookup lookup)
    : lookup_(std::move(lookup)), items_(lookup_) {
  // The parameter has been moved from by now, so the body works with the member. Without a lookup
  // the resource key itself becomes the home title, which keeps the title from being empty.
  navigatetab::FillTitleTable(lookup_);
  tags_.set_home_title(lookup_ ? lookup_(L"IDR_TEXT_BIZ_MAIN_MARKET_HOMEPAGE")
                               : L"IDR_TEXT_BIZ_MAIN_MARKET_HOMEPAGE");
}

// Cuts the ties that would otherwise lead back to a destroyed controller: the strip, the
// single-stock pages' command handler, whose lambda holds this, and the process-wide receiver.
MainPanelController::~MainPanelController() {
  tags_.AttachStrip(nullptr);
  if (page_commands_)
    single_detail::SingleStockAnalysis::SetCommonCommandHandler(nullptr);
  // The process-wide receiver is cleared only while it is still the one made here; if another
  // owner has registered its own since then, that one stays in place.
  if (common_receiver_ && CommonPageReceiver() == common_receiver_.get())
    SetCommonPageReceiver(nullptr);
}

// The three layouts are kept as plain pointers and not owned here. Until they are set, ShowPanel,
// ShowDetail and ShowWebTagPanel return false and ShowTagArea does nothing.
void MainPanelController::SetLayouts(DuiLib::CTabLayoutUI* area,
                                     DuiLib::CTabLayoutUI* market_tab,
                                     DuiLib::CTabLayoutUI* detail_tab) {
  area_ = area;
  market_tab_ = market_tab;
  detail_tab_ = detail_tab;
}

void MainPanelController::SetTagStrip(pagetag::TagStrip* strip) {
  tags_.AttachStrip(strip);
}

// Finds the page of the type or makes it, selects it, then adds its tag and brings the market area
// forward. False means that no page could be shown, and then no tag is added either. The url
// counts only for a web page that is made in this call.
bool MainPanelController::ShowPanel(uint16_t type,
                                    DuiLib::CNotifyPump* pump,
                                    uint16_t item_index,
                                    const std::wstring* url,
                                    bool web) {
  // Set before the page is shown because ShowTagArea(0), at the end of this method, puts this type
  // into the usage record.
  current_type_ = type;
  // A null pump keeps the one given last, so callers without a pump, such as a tag activation,
  // still build pages with a usable one.
  if (pump)
    pump_ = pump;
  if (!market_tab_)
    return false;
  DuiLib::CControlUI* panel = factory_.FindPanel(type);
  if (!panel) {
    if (web) {
      // A web tag's page on a service address: the strategy panel with no
      // page id of its own, the main panel's commands chained.
      auto* celue = new decision::MarketCeluePanel(market_tab_->GetManager());
      // Create can fail before or after the panel has joined the layout. A joined panel has to
      // leave through Remove, where the layout destroys it; one that never joined is still owned
      // here and is deleted. Doing both would free it twice.
      if (!celue->Create(market_tab_, pump_)) {
        if (market_tab_->GetItemIndex(celue) >= 0)
          market_tab_->Remove(celue);
        else
          delete celue;
        return false;
      }
      celue->SetJsHandler(MainPanelWebCommands());
      if (url)
        celue->LoadAddress(miscutil::AppendDateParam(*url));
      // The page is registered only after it was created successfully, so FindPanel does not
      // return a half-built page on the next request.
      factory_.RegisterPanel(type, celue);
    } else if (!factory_.CreatePanel(type, market_tab_, pump_)) {
      return false;
    }
    panel = factory_.FindPanel(type);
  }
  market_tab_->SelectItem(panel);
  AddNavigationTag(type, item_index);
  ShowTagArea(0);
  return true;
}

int HsQuoteListType(int item_index) {
  // The navigation items (HsList) are the quote-list types 0-6 in the same
  // order; 中小板 is listed with the Shenzhen main board. Anything else: 8.
  return item_index >= 0 && item_index < kHsListCount ? item_index : 8;
}

bool MainPanelController::ShowHsList(int index, DuiLib::CNotifyPump* pump) {
  return ShowList(3, index, pump);
}

bool MainPanelController::ShowBlockList(int index, DuiLib::CNotifyPump* pump) {
  return ShowList(34, index, pump);
}

// Shows the page, then asks it through GetInterface which kind of list page it is and passes the
// index on in that page's own terms. The result is true once the page is shown, even when the page
// answers to none of the interfaces.
bool MainPanelController::ShowList(uint16_t type, int index, DuiLib::CNotifyPump* pump) {
  fw::log::LogInfo(L"[navigatetab_pagetag] 切换导航，type[%u].", type);
  if (!ShowPanel(type, pump, static_cast<uint16_t>(index)))
    return false;
  // The list page shows the chosen list (its tag carries the same title).
  DuiLib::CControlUI* panel = factory_.FindPanel(type);
  // GetInterface returns an untyped pointer, so the cast must name exactly the type that the
  // string stands for; a mismatch would compile and then call through the wrong object layout.
  if (auto* hs = panel ? static_cast<IMarketHushenPanelHandler*>(
                             panel->GetInterface(L"IMarketHushenPanelHandler"))
                       : nullptr) {
    hs->ShowQuoteList(HsQuoteListType(index));
    return true;
  }
  // The hot-block page shows the kind of the chosen list.
  if (auto* blocks = panel ? static_cast<MarketHushenHangqingRMBKPanel*>(
                                 panel->GetInterface(L"MarketHushenHangqingRMBKPanel"))
                           : nullptr) {
    blocks->SwitchBlock(index);
    return true;
  }
  navigatetab::ItemInfo item;
  auto* placeholder =
      panel ? static_cast<PlaceholderPanel*>(panel->GetInterface(L"PlaceholderPanel")) : nullptr;
  if (placeholder && items_.GetItemInfo(type, index, &item))
    placeholder->ShowItem(item.title);
  return true;
}

// The title comes from the navigation item when the type has one at this index, otherwise from the
// title table by page type, and stays empty when neither knows it. Setting the handler to this is
// what brings later clicks on the tag to OnTagActivate.
bool MainPanelController::AddNavigationTag(uint16_t type, uint16_t item_index) {
  pagetag::PageTagInfo info;
  info.kind = pagetag::kMarket;
  info.market_type = type;
  info.sub_type = item_index;
  info.handler = this;
  navigatetab::ItemInfo item;
  std::wstring title;
  if (items_.GetItemInfo(type, item_index, &item)) {
    info.title = item.title;
  } else if (navigatetab::GetTitle(type, &title)) {
    info.title = title;
  }
  return tags_.AddOrActivate(info);
}

// Only the tag follows a change of the second-level navigation; the page has already switched
// itself. A type whose page was never made gets no tag, since there would be nothing behind it.
void MainPanelController::OnItemEvent(uint16_t type, int item_index) {
  fw::log::LogInfo(L"[navigatetab_pagetag] 二级导航切换，type[%u], index[%d].", type, item_index);
  if (!factory_.FindPanel(type))
    return;
  AddNavigationTag(type, static_cast<uint16_t>(item_index));
}

// Selects the outer area: 0 for market pages, 1 for web pages, 2 for the detail kinds; another
// kind leaves the selection alone. It then reports the switch to usage_switch_, so a page must
// have set current_type_ before it calls this with 0.
void MainPanelController::ShowTagArea(int page_kind) {
  if (!area_ || !market_tab_)
    return;
  if (page_kind == 0)
    area_->SelectItem(0);
  else if (page_kind == 4)
    area_->SelectItem(1);
  else if (pagetag::IsDetailKind(static_cast<uint16_t>(page_kind)))
    area_->SelectItem(2);
  // The usage record; the kind is part of it, since the home page (2, 1)
  // and the stock tab (1, 1) share their page id.
  std::pair<int, int> record{0, 0};
  // Market pages are recorded as 2 with the page type, details as 1 with the kind. Page type 3,
  // for example, gives (2, 3), while a web page keeps (0, 0).
  if (page_kind == 0)
    record = {2, current_type_};
  else if (pagetag::IsDetailKind(static_cast<uint16_t>(page_kind)))
    record = {1, page_kind};
  // Showing the same page twice in a row is reported once. usage_reported_ lets the very first
  // record through whatever value usage_record_ starts with.
  if (usage_reported_ && record == usage_record_)
    return;
  usage_reported_ = true;
  usage_record_ = record;
  if (usage_switch_)
    usage_switch_(record.first, record.second);
}

// Shows a detail page of kind 1 (stock), 2 (block) or 3 (index), building it on the first request
// for that kind. The order matters: the security to bind is settled first, then the page is bound,
// filled, given its entry and indicators and selected, and its tag comes last, so that page and
// tag name the same security.
bool MainPanelController::ShowDetail(int kind,
                                     int market,
                                     const std::wstring& code,
                                     const std::wstring& name,
                                     const global::ZBConfigs& indicators,
                                     int entry_id) {
  if (kind < 1 || kind > 3 || !detail_tab_)
    return false;
  // With the real single-stock page in use, this path keeps the enter id the page already holds,
  // or 0 before the page exists, and does not pass on the one given here.
  if (kind == 1 && single_stock_pages_)
    return ShowSingleStockPage(market, code, name, single_page_ ? single_page_->enter_id() : 0, 18,
                               indicators);
  // The single-stock page is not in details_, so HideLastDetail cannot find it; it has to be
  // hidden here when a block or index page takes over.
  if (single_page_ && last_detail_kind_ == 1)
    single_page_->SetVisible(false);
  DetailPlaceholderPanel* panel = nullptr;
  auto it = details_.find(kind);
  // Remembered because a new page and a reused one differ later on: a new page gets the default
  // indicators and always binds the requested security.
  const bool fresh = it == details_.end();
  if (!fresh) {
    panel = it->second;
  } else {
    // The tag limit is checked before anything is built, so a refusal leaves no panel to undo.
    if (RefuseNewTag())
      return false;
    panel = detail_maker_ ? detail_maker_(kind, detail_tab_->GetManager()) : nullptr;
    if (!panel) {
      // Nothing stands in for a page that is not there: no tag, no page.
      fw::NotAvailable("the detail pages not installed");
      fw::log::LogInfo(L"[MainPanelController] no detail page of kind[%d] is installed.", kind);
      return false;
    }
    if (!panel->Create(detail_tab_)) {
      // A half-built detail panel is never bound or shown.
      if (detail_tab_->GetItemIndex(panel) >= 0)
        detail_tab_->Remove(panel);
      else
        delete panel;
      fw::log::LogError(L"[MainPanelController] failed to create detail panel kind[%d], code[%s].",
                        kind, code.c_str());
      return false;
    }
    // Reached only when a kind's page is made for the first time; later requests find it here and
    // skip the owner call and the option handler.
    details_[kind] = panel;
    if (owner_)
      owner_->OnNavigateTabActive(0);
    SetOptionHandlerOf(kind, panel);
  }
  int bound_market = market;
  std::wstring bound_code = code;
  std::wstring bound_name = name;
  // From here on only the bound values count. When the page keeps its own security, the requested
  // code, name and market must not reach the page, the indicators or the tag.
  if (std::optional<ShownSecurity> own = KeptSecurity(kind, fresh, code, name, indicators)) {
    bound_market = own->market;
    bound_code = own->code;
    bound_name = own->name;
  }
  BindDetailPanel(kind, panel, bound_market, bound_code, entry_id);
  panel->Show(bound_market, bound_code, bound_name);
  // Entry id 0 stands for a request without an entry record, so there are no flags to run.
  if (entry_id != 0)
    RunDetailEntryFlags(kind, entry_id);
  ApplyDetailIndicators(kind, fresh, bound_market, bound_code, indicators);
  detail_tab_->SelectItem(panel);
  pagetag::PageTagInfo info;
  info.kind = static_cast<uint16_t>(kind == 1   ? pagetag::kStock
                                    : kind == 2 ? pagetag::kBlock
                                                : pagetag::kIndex);
  info.market = bound_market;
  // The tag holds at most kMaxCode characters of the code, while the page was bound with the full
  // one.
  info.code = bound_code.substr(0, pagetag::PageTagInfo::kMaxCode);
  info.title = bound_name;
  info.handler = this;
  tags_.AddOrActivate(info);
  ShowTagArea(info.kind);
  // Changed only at the end, because HideLastDetail, called through BindDetailPanel above, still
  // needs the kind that was shown before.
  last_detail_kind_ = kind;
  return true;
}

// Tells which security a kind's page shows, or nothing. For kind 1 the single-stock page takes
// precedence: when it exists but is not bound, the answer is nothing, and details_ is not
// consulted.
std::optional<ShownSecurity> MainPanelController::ShownDetail(int kind) const {
  if (kind == 1 && single_page_) {
    if (!single_page_->IsBound())
      return std::nullopt;
    return ShownSecurity{single_page_->setcode(), single_page_->code(), single_page_->name()};
  }
  auto it = details_.find(kind);
  if (it == details_.end() || it->second->shown().code.empty())
    return std::nullopt;
  return it->second->shown();
}

// Brings back the page of a clicked tag. Market tags go through the owner when there is one, so
// that its navigation controls follow; without an owner the page is shown directly. Detail tags
// repeat ShowDetail with the tag's title as the name and without indicators or an entry.
void MainPanelController::OnTagActivate(const pagetag::PageTagInfo& info) {
  if (info.kind == pagetag::kWeb) {
    OnWebTagActive(info.web_type, info.url, info.extra);
    return;
  }
  if (info.kind == pagetag::kMarket) {
    // 卡位 has no navigation control for the owner to click: its page is
    // shown here first.
    if (info.market_type == 69)
      ShowPanel(info.market_type, pump_, info.sub_type);
    if (owner_) {
      owner_->OnNavigateTabActive(info.market_type);
    } else {
      ShowPanel(info.market_type, pump_, info.sub_type);
    }
    return;
  }
  if (pagetag::IsDetailKind(info.kind)) {
    int kind = info.kind == pagetag::kStock ? 1 : info.kind == pagetag::kBlock ? 2 : 3;
    ShowDetail(kind, info.market, info.code, info.title);
  }
}

// Detail pages are only hidden and stay built for the next request, whereas a web page is
// destroyed. Market tags need nothing, because selecting another page already covers theirs.
void MainPanelController::OnTagDeactivate(const pagetag::PageTagInfo& info) {
  // A web tag leaves the strip only when it is closed: its page goes too.
  if (info.kind == pagetag::kWeb) {
    OnWebTagRemoved(info.web_type);
    return;
  }
  if (!pagetag::IsDetailKind(info.kind))
    return;
  int kind = info.kind == pagetag::kStock ? 1 : info.kind == pagetag::kBlock ? 2 : 3;
  if (kind == 1 && single_page_) {
    single_page_->SetVisible(false);
    return;
  }
  auto it = details_.find(kind);
  if (it != details_.end())
    it->second->SetVisible(false);
}

// True tells the caller to stop. With kMaxTags - 1 tags open one more is allowed, with kMaxTags
// the user gets the tip and the request ends. Without a strip there is nothing to count and
// nothing is refused.
bool MainPanelController::RefuseNewTag() {
  pagetag::TagStrip* strip = tags_.strip();
  if (!strip || strip->Count() < kMaxTags)
    return false;
  if (warning_box_)
    warning_box_(lookup_ ? lookup_(L"IDR_TEXT_PAGETAG_NUM_MAX_TIPS")
                         : L"IDR_TEXT_PAGETAG_NUM_MAX_TIPS");
  return true;
}

// ---- Web tags ----

DuiLib::CTabLayoutUI* MainPanelController::WebArea() const {
  // The web layout is looked up by name on each call and not cached, so callers must handle null:
  // there may be no area yet, no manager, or no such control in the skin.
  if (!area_ || !area_->GetManager())
    return nullptr;
  DuiLib::CControlUI* c = area_->GetManager()->FindSubControlByName(area_, L"yunying_tablayout");
  return c ? static_cast<DuiLib::CTabLayoutUI*>(c->GetInterface(L"TabLayout")) : nullptr;
}

WebLayoutPanel* MainPanelController::FindWebPanel(uint16_t web_type) const {
  auto it = web_panels_.find(web_type);
  return it == web_panels_.end() ? nullptr : it->second;
}

// The reload value travels in the tag's extra field and returns to OnWebTagActive when the tag is
// clicked. The address is cut to kMaxUrl for the tag; that does no harm to the page, since
// OnWebTagActive selects the existing panel and does not load from the tag's address.
void MainPanelController::AddWebTag(uint16_t web_type,
                                    int16_t reload,
                                    const std::wstring& url,
                                    const std::wstring& title) {
  pagetag::PageTagInfo tag;
  tag.kind = pagetag::kWeb;
  tag.web_type = web_type;
  tag.extra = reload;
  tag.url = url.substr(0, pagetag::PageTagInfo::kMaxUrl);
  tag.title = title;
  tag.handler = this;
  tags_.AddOrActivate(tag);
}

// Keeps one panel per web type: a second request for the type reuses the panel and loads the
// address only if it differs. With show false the call is just logged. When the panel cannot be
// created, the tag is still added and true is returned.
bool MainPanelController::ShowWebTagPanel(global::MainWeblayoutType /*main_type*/,
                                          global::WebLayoutType web_type,
                                          const std::wstring& title,
                                          const std::wstring& url,
                                          DuiLib::CNotifyPump* pump,
                                          bool show) {
  fw::log::LogInfo(L"MainPanelController::ShowWebTagPanel|title:%s, url:%s", title.c_str(),
                   RedactForLog(url).c_str());
  if (!show)
    return false;
  DuiLib::CTabLayoutUI* web_area = WebArea();
  if (!web_area)
    return false;
  WebLayoutPanel* panel = FindWebPanel(web_type);
  if (!panel) {
    if (RefuseNewTag())
      return false;
    auto* made = new WebLayoutPanel(web_area->GetManager());
    // The page and its address are asked for when a command arrives, not now, since the panel may
    // have loaded another address by then.
    made->SetCommandHandler(
        PageCommandReceiver([made] { return std::make_pair(made->page(), made->url()); }));
    if (made->Create(web_area, pump)) {
      made->LoadWebLayout(url, web_type);
      // Pages of type 7 keep the title they were opened with.
      if (web_type != 7)
        made->SetTitleHandler(this);
      web_panels_[web_type] = made;
      panel = made;
    } else {
      // Not entered: the tag still opens over an empty web area.
      if (web_area->GetItemIndex(made) >= 0)
        web_area->Remove(made);
      else
        delete made;
      fw::log::LogError(L"[MainPanelController] failed to create the web panel of type[%u].",
                        web_type);
    }
    if (owner_)
      owner_->OnNavigateTabActive(0);
  }
  if (panel) {
    if (panel->url() != url)
      panel->LoadWebLayout(url, web_type);
    panel->set_reload_on_show(true);
    web_area->SelectItem(panel);
  }
  // Except for type 7, a title the tag already has wins over the caller's. If the open tag reads A
  // and the request says B, the loop finds the tag's record and A is kept, so a title set through
  // OnWebTitleChanged is not overwritten by the next request.
  std::wstring shown_title = title;
  if (web_type != 7) {
    for (const pagetag::PageTagInfo& r : tags_.records()) {
      if (r.kind == pagetag::kWeb && r.web_type == web_type && !r.title.empty()) {
        shown_title = r.title;
        break;
      }
    }
  }
  AddWebTag(web_type, 1, url, shown_title);
  ShowTagArea(pagetag::kWeb);
  return true;
}

// Type 5 reloads whenever its tag is activated, other types only when the tag's extra field is not
// 0. The owner is told type 0, as on the first opening of a web page.
void MainPanelController::OnWebTagActive(uint16_t web_type, const std::wstring& url, int reload) {
  DuiLib::CTabLayoutUI* web_area = WebArea();
  if (!web_area)
    return;
  if (WebLayoutPanel* panel = FindWebPanel(web_type)) {
    panel->set_reload_on_show(web_type == 5 || reload != 0);
    web_area->SelectItem(panel);
  }
  ShowTagArea(pagetag::kWeb);
  if (owner_)
    owner_->OnNavigateTabActive(0);
  AddWebTag(web_type, 0, url, L"");
}

void MainPanelController::OnWebTagRemoved(uint16_t web_type) {
  DuiLib::CTabLayoutUI* web_area = WebArea();
  auto it = web_panels_.find(web_type);
  if (!web_area || it == web_panels_.end())
    return;
  WebLayoutPanel* panel = it->second;
  // The entry goes first, because Remove destroys the panel and web_panels_ must not be left
  // holding a dead pointer.
  web_panels_.erase(it);
  web_area->Remove(panel);  // the layout destroys it
}

// Called by panels that were given this object as title handler, which ShowWebTagPanel does for
// the types other than 7. The tag of the type is updated with the title the page reports.
void MainPanelController::OnWebTitleChanged(uint16_t web_type,
                                            const std::wstring& url,
                                            const std::wstring& title) {
  AddWebTag(web_type, 0, url, title);
}

// ---- Page commands ----

void MainPanelController::SetPageCommandActions(IPageCommandActions* actions,
                                                std::vector<std::wstring> domains) {
  // Taken down from the outside in: first the process-wide pointer to the receiver, then the
  // receiver, then the command handler it points to. Replacing the handler first would leave the
  // receiver with a dangling pointer. Null actions stop after this and leave no handler installed.
  if (common_receiver_ && CommonPageReceiver() == common_receiver_.get())
    SetCommonPageReceiver(nullptr);
  common_receiver_.reset();
  page_commands_ =
      actions ? std::make_unique<PageCommandHandler>(actions, std::move(domains)) : nullptr;
  // The web panels' commands: the main panel's own to its handler, the rest
  // to the common base.
  if (page_commands_) {
    common_receiver_ = std::make_unique<MainPageCommandReceiver>(page_commands_.get());
    SetCommonPageReceiver(common_receiver_.get());
  }
  // The single-stock page's web panes pass the commands they do not answer
  // themselves on to the same receiver.
  single_detail::SingleStockAnalysis::SetCommonCommandHandler(
      actions ? single_detail::SingleStockAnalysis::CommonCommandHandler(
                    [this](const std::string& name, const std::string& json, const std::wstring&) {
                      // These panes supply neither a page nor an address, so the command is
                      // dispatched with null and an empty string. The true result reports it as
                      // taken, whatever the receiver does with it.
                      OnjsCallback(PageCommand{name, std::string(), json}, nullptr, L"");
                      return true;
                    })
              : nullptr);
}

void MainPanelController::OnjsCallback(const PageCommand& command,
                                       webview::IWebPage* page,
                                       const std::wstring& page_url) {
  if (common_receiver_)
    common_receiver_->Dispatch(command, page, page_url);
  else
    fw::log::LogInfo(L"[MainPanelController] page command dropped: no page-command handler.");
}

// The returned function holds this controller's pointer, so it must not be called after the
// controller is gone. page_of runs once per command and gives the page and address of that moment.
std::function<void(const PageCommand&)> MainPanelController::PageCommandReceiver(
    std::function<std::pair<webview::IWebPage*, std::wstring>()> page_of) {
  return [this, page_of = std::move(page_of)](const PageCommand& command) {
    auto [page, url] = page_of();
    OnjsCallback(command, page, url);
  };
}

// ---- The block and index pages' entries ----

int MainPanelController::RunDetailEntryFlags(int kind, int entry_id) {
  // Acts on at most one entry flag and returns its number, or 0. For an index entry with flags {1,
  // 0, 1} the first flag wins: it is cleared so that it works only once, and the result is 1. The
  // same flags on a block entry skip the first and give 3, with nothing cleared.
  auto* layout = detail_tab_ ? static_cast<CSingleDetailTabLayoutUI*>(
                                   detail_tab_->GetInterface(L"SingleDetailTabLayout"))
                             : nullptr;
  uint8_t flags[3] = {0, 0, 0};
  if (!layout || (kind != 2 && kind != 3) || !layout->GetDetailEnterFlags(entry_id, flags))
    return 0;
  int opened = 0;
  if (kind == 3 && flags[0]) {
    layout->ClearDetailEnterFlag(entry_id);
    opened = 1;
  } else if (flags[2]) {
    opened = 3;
  }
  if (opened != 0) {
    last_detail_entry_ = {kind, opened};
    fw::NotAvailable("the index and block detail pages");
    fw::log::LogInfo(L"[MainPanelController] %s page entry[%d]: entry %d.",
                     kind == 2 ? L"block" : L"index", entry_id, opened);
  }
  return opened;
}

// ---- The single-stock page ----

int MainPanelController::AddDetailEnter(std::shared_ptr<SingleDetailPanelEnterInfo> entry) {
  auto* layout = detail_tab_ ? static_cast<CSingleDetailTabLayoutUI*>(
                                   detail_tab_->GetInterface(L"SingleDetailTabLayout"))
                             : nullptr;
  // Without a layout the result is 0, the id that ShowDetail treats as no entry.
  return layout ? layout->AddEnter(std::move(entry)) : 0;
}

// Shows the one single-stock page, building it on first use. Unlike ShowDetail it changes nothing
// until the market and code have passed as a Shanghai or Shenzhen single stock; otherwise the user
// gets a tip and the call fails.
bool MainPanelController::ShowSingleStockPage(int market,
                                              const std::wstring& code,
                                              const std::wstring& name,
                                              int entry_id,
                                              int option,
                                              const global::ZBConfigs& indicators) {
  if (!stockcategory::IsShangHaiAndShenZhen_SingleStock(static_cast<int16_t>(market), code)) {
    if (warning_box_)
      warning_box_(L"系统正在加载行情数据，请稍后再试");
    return false;
  }
  if (!detail_tab_)
    return false;
  std::wstring shown_name = name;
  bool fresh_single_page = false;
  data_center::KeySearchStockInfo info;
  // The data engine is keyed by GBK text, so the code is converted on the way in and the name on
  // the way out. A name found there replaces the caller's; an unknown code or an empty name keeps
  // the one given.
  if (data_center::CPTDBEngine::GetInstance()->GetMarketCodeInfo(static_cast<int16_t>(market),
                                                                 sysapi::WideToGbk(code), &info) &&
      !info.name.empty())
    shown_name = sysapi::GbkToWide(info.name);
  if (!single_page_) {
    if (RefuseNewTag())
      return false;
    auto* page = new SingleStockPanel(detail_tab_->GetManager());
    page->set_holder(static_cast<single_detail_interface::ISingleDetailHolder*>(
        detail_tab_->GetInterface(L"single_detail_holder")));
    if (!page->CreateContent(detail_tab_)) {
      if (detail_tab_->GetItemIndex(page) >= 0)
        detail_tab_->Remove(page);
      else
        delete page;
      fw::log::LogError(L"[MainPanelController] failed to create detail panel kind[1], code[%s].",
                        code.c_str());
      return false;
    }
    // These two indicators are added once, while the page is new, so they are not added again each
    // time another stock is shown.
    page->indicators().Add(L"MA");
    page->indicators().Add(L"VOL");
    single_page_ = page;
    fresh_single_page = true;
    if (owner_)
      owner_->OnNavigateTabActive(0);
  }
  // A reused page handed settings for another stock may stay on its own.
  std::wstring bound_code = code;
  // When the page keeps its own stock, all three values are replaced together; changing only some
  // would bind a code to the wrong market or title the tag with another stock's name.
  if (std::optional<ShownSecurity> own =
          KeptSecurity(1, fresh_single_page, code, shown_name, indicators)) {
    market = own->market;
    bound_code = own->code;
    shown_name = own->name;
  }
  // Bind, then hide the page of the kind shown before and show this one.
  single_page_->BindDetail(market, bound_code, entry_id);
  ApplyDetailIndicators(1, fresh_single_page, market, bound_code, indicators);
  HideLastDetail(1, single_page_);
  single_page_->SetVisible(true);
  detail_tab_->SelectItem(single_page_);
  // kNoViewKind leaves the page in its present view. The entry flags below run after this, so a
  // view they open is not undone by the option.
  if (option != SingleStockPanel::kNoViewKind)
    single_page_->SelectViewKind(static_cast<int16_t>(option));
  // The entry's one-shot flags: the company page, the trade details or the
  // time-sharing view.
  single_detail::RunSingleStockEntryFlags(detail_tab_, entry_id, single_page_);
  pagetag::PageTagInfo tag;
  tag.kind = pagetag::kStock;
  tag.market = market;
  tag.code = bound_code.substr(0, pagetag::PageTagInfo::kMaxCode);
  tag.title = shown_name;
  tag.handler = this;
  tags_.AddOrActivate(tag);
  ShowTagArea(tag.kind);
  last_detail_kind_ = 1;
  return true;
}

// ---- Page requests of the main panel ----

namespace {

// The outcome of a detail request (scripted runs wait for it).
bool LogDetailSwitch(const wchar_t* kind,
                     int market,
                     const std::wstring& code,
                     int entry_id,
                     bool shown) {
  // Returns the shown value unchanged, which lets callers wrap their result in one return
  // statement and log failure as well as success.
  fw::log::LogInfoForce(L"[MainPanel] detail switch %s market[%d] code[%s] entry[%d] %s", kind,
                        market, code.c_str(), entry_id, shown ? L"shown" : L"failed");
  return shown;
}

}  // namespace

// Builds the default lookup. The market store alone decides whether a security exists and of which
// type it is; the engine only adds the name. A listed security can therefore come back with an
// empty name, and callers must be ready for that. A negative market, an empty code or an absent
// store gives no result.
SecurityLookup MarketStoreLookup() {
  return [](int market, const std::wstring& code) -> std::optional<ListedSecurity> {
    data_center::IMarketStore* store = data_center::MarketStore();
    if (market < 0 || code.empty() || !store)
      return std::nullopt;
    const std::string narrow = miscutil::WideToAnsi(code.c_str());
    data_center::MarketCodeInfo info;
    if (!store->GetMarketCodeInfo(static_cast<int16_t>(market), narrow, &info))
      return std::nullopt;
    ListedSecurity listed;
    listed.type = info.securityType;
    data_center::KeySearchStockInfo entry;
    if (data_center::CPTDBEngine* engine = data_center::CPTDBEngine::GetInstance();
        engine && engine->GetMarketCodeInfo(static_cast<int16_t>(market), narrow, &entry))
      listed.name = miscutil::AnsiToWide(entry.name.c_str());
    return listed;
  };
}

// An injected lookup replaces the store entirely: when it finds nothing, the store is not asked as
// well.
std::optional<ListedSecurity> MainPanelController::Listed(int market,
                                                          const std::wstring& code) const {
  return securities_ ? securities_(market, code) : MarketStoreLookup()(market, code);
}

std::wstring MainPanelController::StoreName(int market, const std::wstring& code) const {
  std::optional<ListedSecurity> listed = Listed(market, code);
  return listed ? listed->name : std::wstring();
}

// Opens a stock only if the lookup lists it as a single-stock type; an unknown code and a listed
// index both end in the loading tip and a logged failure.
bool MainPanelController::ShowSingleStock(int market,
                                          const std::wstring& code,
                                          const std::wstring& name,
                                          int entry_id,
                                          DuiLib::CNotifyPump* pump,
                                          int option,
                                          const global::ZBConfigs& indicators) {
  // Bit 0x8000 marks a market that is negative as a 16-bit value: -1 widened to int has it set,
  // and so does 32768, which would turn negative in the later cast to int16_t. Such markets are
  // refused without a lookup, while market 1 passes.
  std::optional<ListedSecurity> listed =
      (market & 0x8000) || code.empty() ? std::nullopt : Listed(market, code);
  if (!listed || !stockcategory::IsSingleStockType(listed->type)) {
    if (warning_box_)
      warning_box_(kLoadingTip);
    return LogDetailSwitch(L"stock", market, code, entry_id, false);
  }
  if (pump)
    pump_ = pump;
  // The store's name always replaces the given one.
  const std::wstring& shown = listed->name.empty() ? name : listed->name;
  return LogDetailSwitch(
      L"stock", market, code, entry_id,
      single_stock_pages_ ? ShowSingleStockPage(market, code, shown, entry_id, option, indicators)
                          : ShowDetail(1, market, code, shown, indicators));
}

bool MainPanelController::ShowBlockStock(int market,
                                         const std::wstring& code,
                                         const std::wstring& name,
                                         int entry_id,
                                         DuiLib::CNotifyPump* pump,
                                         const global::ZBConfigs& indicators) {
  return ShowNamedDetail(2, market, code, name, entry_id, pump, indicators);
}

bool MainPanelController::ShowIndexStock(int market,
                                         const std::wstring& code,
                                         const std::wstring& name,
                                         int entry_id,
                                         DuiLib::CNotifyPump* pump,
                                         const global::ZBConfigs& indicators) {
  return ShowNamedDetail(3, market, code, name, entry_id, pump, indicators);
}

// Common part of the block and index requests. The given name is used when there is one and the
// store is asked only for an empty name, the reverse of the order in ShowSingleStock.
bool MainPanelController::ShowNamedDetail(int kind,
                                          int market,
                                          const std::wstring& code,
                                          const std::wstring& name,
                                          int entry_id,
                                          DuiLib::CNotifyPump* pump,
                                          const global::ZBConfigs& indicators) {
  if (pump)
    pump_ = pump;
  return LogDetailSwitch(
      kind == 2 ? L"block" : L"index", market, code, entry_id,
      ShowDetail(kind, market, code, name.empty() ? StoreName(market, code) : name, indicators,
                 entry_id));
}

// Takes over the task in either case: it goes to the message loop, or it is run and deleted here,
// so the caller must not touch it afterwards. Without a running UI loop the work is done before
// this returns, which means callers cannot count on it being deferred.
bool MainPanelController::PostOrRun(async_task::CancelableTask* task) {
  async_task::MessageLoop* loop = async_task::MessageLoop::current();
  if (data_center::AppLoops::HasUiLoop() && data_center::AppLoops::OnUiThread() && loop) {
    loop->PostTask(task);
    return true;
  }
  // No UI loop runs: now, the controller being alive.
  task->Run();
  delete task;
  return true;
}

bool MainPanelController::PostShowSingleStock(int market,
                                              const std::wstring& code,
                                              const std::wstring& name,
                                              int entry_id,
                                              DuiLib::CNotifyPump* pump,
                                              int option,
                                              const global::ZBConfigs& indicators) {
  PostOrRun(tasks_.NewRunnableMethod(&MainPanelController::ShowSingleStock, market, code, name,
                                     entry_id, pump, option, indicators));
  // True means that the request was taken; whether the page could be shown appears only in the log
  // once the task has run.
  return true;
}

bool MainPanelController::PostShowBlockStock(int /*market*/,
                                             const std::wstring& code,
                                             const std::wstring& name,
                                             int entry_id,
                                             DuiLib::CNotifyPump* pump,
                                             const global::ZBConfigs& indicators) {
  // The caller's market is not used: block requests posted this way go out with market 8.
  PostOrRun(tasks_.NewRunnableMethod(&MainPanelController::ShowBlockStock, 8, code, name, entry_id,
                                     pump, indicators));
  return true;
}

// Lets the listed type choose the page. A single stock opens the stock page in either case; an
// index opens the index page only with indices true, and otherwise nothing happens. A handler set
// on this controller takes precedence over the process-wide one.
void MainPanelController::OpenByType(int market,
                                     const std::wstring& code,
                                     const std::wstring& name,
                                     int entry_id,
                                     bool indices) {
  std::optional<ListedSecurity> listed = Listed(market, code);
  global::IPageTagHandler* handler = page_handler_ ? page_handler_ : global::MainPanelPageHandler();
  if (!listed || !handler)
    return;
  if (stockcategory::IsSingleStockType(listed->type))
    handler->ShowSingleStock(static_cast<int16_t>(market), code, name, entry_id, 0, 18, {});
  else if (indices && stockcategory::IsIndexType(listed->type))
    handler->ShowIndexStock(static_cast<int16_t>(market), code, name, entry_id, 0, 18, {});
}

void MainPanelController::OpenSingleStockByType(int market,
                                                const std::wstring& code,
                                                const std::wstring& name,
                                                int entry_id) {
  OpenByType(market, code, name, entry_id, false);
}

void MainPanelController::OpenStockByType(int market,
                                          const std::wstring& code,
                                          const std::wstring& name,
                                          int entry_id) {
  OpenByType(market, code, name, entry_id, true);
}

// The narrower of the two posted requests: it ends in OpenByType without indices, so an index code
// opens nothing here, while OpenSecurity below opens its index page.
void MainPanelController::OpenStock(int market,
                                    const std::wstring& code,
                                    const std::wstring& name,
                                    int entry_id) {
  PostOrRun(tasks_.NewRunnableMethod(&MainPanelController::OpenSingleStockByType, market, code,
                                     name, entry_id));
}

void MainPanelController::OpenSecurity(int market,
                                       const std::wstring& code,
                                       const std::wstring& name,
                                       int entry_id) {
  PostOrRun(tasks_.NewRunnableMethod(&MainPanelController::OpenStockByType, market, code, name,
                                     entry_id));
}

void MainPanelController::BindDetailPanel(int kind,
                                          DetailPlaceholderPanel* panel,
                                          int /*market*/,
                                          const std::wstring& /*code*/,
                                          int entry_id) {
  if (!panel)
    return;
  // Hiding comes before showing, and both rely on last_detail_kind_ still naming the previous
  // kind. The market and code are not used in binding; the caller's Show passes them to the page.
  details_[kind] = panel;
  panel->BindEntry(entry_id);
  HideLastDetail(kind, panel);
  panel->SetVisible(true);
}

// Hides the page of the previous kind when the kind changes. Going from kind 2 to 3 hides
// details_[2]; going from 3 to 3 does nothing. The value -1 means that no detail page has been
// shown, and keep protects the page about to appear.
void MainPanelController::HideLastDetail(int kind, const DuiLib::CControlUI* keep) {
  if (last_detail_kind_ == -1 || last_detail_kind_ == kind)
    return;
  auto prev = details_.find(last_detail_kind_);
  if (prev != details_.end() && prev->second != keep)
    prev->second->SetVisible(false);
}

DetailPlaceholderPanel* MainPanelController::DetailPanel(int kind) const {
  auto it = details_.find(kind);
  return it == details_.end() ? nullptr : it->second;
}

// The visible detail page gets the first chance, so that it can step back within itself; the visit
// history is used only when it declines. Other pages go straight to the previous tag.
void MainPanelController::GoBack() {
  if (tags_.IsCurrentDetail()) {
    DetailPlaceholderPanel* shown = nullptr;
    for (const auto& [kind, panel] : details_) {
      if (panel->IsVisible()) {
        shown = panel;
        break;
      }
    }
    if (!shown || shown->HandleBack())
      return;
  }
  tags_.ActivatePrevious();
}

void MainPanelController::SendPageUp(HWND hwnd) {
  ::PostMessage(hwnd, WM_KEYDOWN, VK_PRIOR, 0);
  ::PostMessage(hwnd, WM_KEYUP, VK_PRIOR, 0);
}

void MainPanelController::SendPageDown(HWND hwnd) {
  ::PostMessage(hwnd, WM_KEYDOWN, VK_NEXT, 0);
  ::PostMessage(hwnd, WM_KEYUP, VK_NEXT, 0);
}

void MainPanelController::ForwardDpiChange(int kind, int dpi) {
  // A kind whose page has not been made yet is skipped; forwarding a change does not create it.
  if (DetailPlaceholderPanel* panel = DetailPanel(kind))
    panel->OnDpiChange(dpi);
}

// ---- Page shortcuts ----

bool MainPanelController::ShowPageAndTell(uint16_t type,
                                          uint16_t item,
                                          DuiLib::CNotifyPump* pump,
                                          const wchar_t* iface,
                                          const std::function<void(void*)>& tell) {
  // Shows the page, then hands tell the page's interface pointer as void*. The name in iface and
  // the cast inside tell must therefore belong to the same type. The result speaks of the page
  // only: it is true even when the page lacks the interface and was not told.
  if (!ShowPanel(type, pump, item))
    return false;
  if (!iface)
    return true;
  DuiLib::CControlUI* panel = factory_.FindPanel(type);
  void* handler = panel && tell ? panel->GetInterface(iface) : nullptr;
  if (handler)
    tell(handler);
  else
    fw::log::LogInfo(L"[MainPanelController] page %u is no %s: it is not told.", type, iface);
  return true;
}

bool MainPanelController::ShowWatchlistPage(DuiLib::CNotifyPump* pump) {
  return ShowPanel(2, pump);
}

bool MainPanelController::ShowMarketSubPage(int sub_page, DuiLib::CNotifyPump* pump) {
  // Stops a request that arrives while the same one is still being carried out, for instance when
  // showing the page triggers a navigation event that asks for it again; the inner call returns
  // false. The flag is a plain static shared by all controllers, so it relies on calls coming from
  // the UI thread.
  static bool running = false;
  if (running)
    return false;
  running = true;
  const bool shown = ShowPageAndTell(
      3, static_cast<uint16_t>(sub_page), pump, L"IMarketHushenPanelHandler", [&](void* h) {
        static_cast<IMarketHushenPanelHandler*>(h)->ShowQuoteList(HsQuoteListType(sub_page));
      });
  running = false;
  return shown;
}

bool MainPanelController::ShowGlobalSubPage(int, DuiLib::CNotifyPump* pump) {
  // The sub page is not used and nothing is passed as tell, so this only brings up page 14.
  // ShowGlobalFundList opens the same page and also chooses the list.
  return ShowPageAndTell(14, 0, pump, L"IMarketGlobalPanelHandler", nullptr);
}

bool MainPanelController::ShowGlobalFundList(int fund_block, DuiLib::CNotifyPump* pump) {
  return ShowPageAndTell(14, 0, pump, L"IMarketGlobalPanelHandler", [&](void* h) {
    static_cast<IMarketGlobalPanelHandler*>(h)->ShowJijinList(fund_block);
  });
}

bool MainPanelController::ShowHotBlockSubPage(int sub_page, DuiLib::CNotifyPump* pump) {
  // This flag is separate from the one in ShowMarketSubPage, so a request for one page does not
  // block a request for the other.
  static bool running = false;
  if (running)
    return false;
  running = true;
  const bool shown = ShowPageAndTell(34, static_cast<uint16_t>(sub_page), pump,
                                     L"IMarketHotBlockPanelHandler", nullptr);
  running = false;
  return shown;
}

bool MainPanelController::ShowMainForcePage(DuiLib::CNotifyPump* pump) {
  return ShowPanel(13, pump);
}

bool MainPanelController::ShowVisualPickPage(const std::vector<std::wstring>& codes,
                                             const std::wstring& text,
                                             DuiLib::CNotifyPump* pump) {
  // Capturing by reference is fine here because ShowPageAndTell calls the function before it
  // returns and does not keep it.
  return ShowPageAndTell(65, 0, pump, L"MarketHuShenStockPickVisualPanel", [&](void* h) {
    static_cast<MarketHuShenStockPickVisualPanel*>(h)->ImportStocks(codes, text);
  });
}

bool MainPanelController::ShowShareholderMonitorPage(DuiLib::CNotifyPump* pump) {
  // The page shows its follow list.
  return ShowPageAndTell(
      53, 0, pump, L"IMarketHushenShareholdersMonitoringPanelHandler", [](void* h) {
        static_cast<IMarketHushenShareholdersMonitoringPanelHandler*>(h)->ShowAttention();
      });
}

bool MainPanelController::ShowExecsPage(DuiLib::CNotifyPump* pump) {
  // The followed executive trades.
  return ShowPageAndTell(60, 0, pump, L"IMarketHushenExecPanelHandler", [](void* h) {
    static_cast<holders::IMarketHushenExecPanelHandler*>(h)->SelectPanelOption(4);
  });
}

bool MainPanelController::ShowSmHeroPage(int value, DuiLib::CNotifyPump* pump) {
  // 私募论剑 shows 我的关注 (made when missing) on its new followed funds.
  return ShowPageAndTell(56, 0, pump, L"IMarketHushenSmHeroListPanelHandler", [value](void* h) {
    static_cast<IMarketHushenSmHeroListPanelHandler*>(h)->ShowNewFollowedFunds(value);
  });
}

bool MainPanelController::ShowForeignPage(DuiLib::CNotifyPump* pump) {
  // The followed foreign institutions.
  return ShowPageAndTell(71, 0, pump, L"IMarketHushenForeignPanelHandler", [](void* h) {
    static_cast<holders::IMarketHushenForeignPanelHandler*>(h)->SelectPanelOption(2);
  });
}

// ---- Indicator setup of the detail pages ----

void MainPanelController::ApplyDetailIndicators(int kind,
                                                bool fresh,
                                                int market,
                                                const std::wstring& code,
                                                const global::ZBConfigs& indicators) {
  // A reused page without new settings keeps its charts as they are. A new page goes on even with
  // empty settings, because it still needs the default indicators.
  if (!fresh && indicators.empty())
    return;
  kline::CKLineChartPanelUI* kline = nullptr;
  fsline::CFSLineChartPanelUI* time_sharing = nullptr;
  SingleStockPanel* page = kind == 1 && single_stock_pages_ ? single_page_ : nullptr;
  if (page) {
    // The page's own K-line chart and the time-sharing chart of its
    // time-sharing views.
    kline = page->kline();
    time_sharing = page->fs_chart();
  } else if (DetailPlaceholderPanel* shown = DetailPanel(kind)) {
    kline = shown->kline_chart();
    time_sharing = shown->time_sharing_chart();
  }
  ChartIndicatorTargets targets(kline, time_sharing, market, code);
  // Only the single-stock page has an indicator set that tracks the trend lines, so the flags are
  // passed to it as well as to the charts. The sink is set before any settings are applied, or the
  // page would miss them.
  if (page)
    targets.SetTrendSink([page](bool one, bool two, bool three) {
      page->indicators().SetTrendLineFlags(one, two, three);
    });
  // The user's indicator lists are numbered from 0 and the detail kinds from 1: stock 1 becomes 0,
  // block 2 becomes 1 and index 3 becomes 2.
  const int list_kind = kind - 1;
  fw::log::LogInfo(
      L"[MainPanelController] indicator setup kind[%d] new[%d] settings[%d] kline[%d] fs[%d].",
      kind, fresh ? 1 : 0, static_cast<int>(indicators.size()), kline ? 1 : 0,
      time_sharing ? 1 : 0);
  if (fresh)
    ApplyDefaultIndicators(&targets, indicators, list_kind, UserIndicatorLists(list_kind));
  else
    ApplyIndicatorSettings(&targets, indicators, kind == 3);
}

// Decides whether a reused page stays on its own security when it is handed settings meant for
// another. It needs settings with flag 0 and a shown security that differs in both code and name.
// A page on 600000 asked for 000001 under another name stays on 600000; if either the code or the
// name matches, the result is empty and the requested security is bound.
std::optional<ShownSecurity> MainPanelController::KeptSecurity(
    int kind,
    bool fresh,
    const std::wstring& code,
    const std::wstring& name,
    const global::ZBConfigs& indicators) const {
  if (fresh || indicators.empty() || indicators.flag != 0)
    return std::nullopt;
  std::optional<ShownSecurity> own = ShownDetail(kind);
  if (!own || own->code == code || own->name == name)
    return std::nullopt;
  // An index page has to meet one more condition, which depends on the settings themselves;
  // failing it, the page moves to the requested security.
  if (kind == 3 && !IndexPageKeepsItsStock(own->code, own->name, indicators))
    return std::nullopt;
  fw::log::LogInfo(
      L"[MainPanelController] detail kind[%d] keeps its stock code[%s] for the settings of "
      L"code[%s].",
      kind, own->code.c_str(), code.c_str());
  return own;
}

// ---- Option changes of the detail pages ----

void MainPanelController::SetOptionHandlerOf(int kind, DetailPlaceholderPanel* panel) {
  // Each kind reports option changes through its own interface of this controller, and the
  // handler's result goes back to the panel. The lambdas hold this, so the panel must not report
  // changes after the controller is gone. The last branch serves kind 3.
  if (kind == 1)
    panel->SetOptionChangedHandler([this](int option) {
      return static_cast<ISingleStockPanelOptionChangedHandler*>(this)
          ->OnSingleStockPanelOptionChanged(option);
    });
  else if (kind == 2)
    panel->SetOptionChangedHandler([this](int option) {
      return static_cast<IBlockStockPanelOptionChangedHandler*>(this)
          ->OnBlockStockPanelOptionChanged(option);
    });
  else
    panel->SetOptionChangedHandler([this](int option) {
      return static_cast<IIndexStockPanelOptionChangedHandler*>(this)
          ->OnIndexStockPanelOptionChanged(option);
    });
}

}  // namespace mainpanel
