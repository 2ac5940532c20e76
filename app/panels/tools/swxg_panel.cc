/*
 * Combines the user's choices of date, pool, scope, sector, exclusions, resonance and concept into
 * one web query, and shows the stocks it picks beside a day chart. The date, sector and resonance
 * lists load through requests of their own; pending_ holds one id per kind of request, and Query
 * sends nothing until every needed choice exists. A reply is kept whole in all_stocks_, which
 * FilterStocks narrows by the typed three-day limit, both on new text and when the grid model
 * reports quotes. Row notices lead to the chart or to a pop-up with the stock's concept blocks,
 * from which a block can be opened.
 */
#include "app/panels/tools/swxg_panel.h"

#include <algorithm>
#include <ctime>
#include <cwchar>
#include <set>

#include "app/browser/edit_search_frame.h"
#include "app/charts/kline/kline_chart.h"
#include "app/controls/common_grid_ui.h"
#include "app/controls/date_time_ex_ui.h"
#include "app/controls/search_edit_ui.h"
#include "app/duilib_base/date_list_cache.h"
#include "app/grid/grid_ctrl.h"
#include "app/panels/tools/pick_charts.h"
#include "app/quote_access/quote_access.h"
#include "app/store/block_file_data.h"
#include "app/store/cptdb_engine.h"
#include "app/tool_base/tool_panel_common.h"
#include "app/tool_base/tool_services.h"
#include "app/webapi/data_wapi.h"
#include "app/webapi/signal_hubs.h"
#include "app/zxg/zxg_mgr_center.h"
#include "base/log.h"
#include "datacenter/stock_hq_record.h"
#include "platform/duikit/combo_ui.h"
#include "platform/duikit/list_ui.h"
#include "platform/duikit/markup_text.h"
#include "platform/duikit/option_ui.h"
#include "platform/sysapi/encoding.h"
#include "qnet/signed_in_user.h"

namespace {

constexpr const wchar_t* kPrefix = L"[MarketHuShenToolSWXGPanel]";
constexpr const wchar_t* kPoolGroup = L"group_swxg_pooltype";
// Index i is pool type i + 1, the number sent in the query. The captions below and the counts in
// OnStockPickRsp keep the same order.
constexpr const wchar_t* kPoolNames[3] = {L"op_dxc", L"op_zxc", L"op_qlc"};
constexpr const wchar_t* kPoolCaptions[3] = {L"短线池(%d)", L"中线池(%d)", L"全亮池(%d)"};
constexpr int kEntryHeight = 30;
// The block type that ConceptBlocksOf lets through.
constexpr int kConceptKind = 3;
// Block codes carry no market of their own; this number goes with them whenever a security id is
// made.
constexpr int kBlockMarket = 8;
constexpr double kNoValue = data_center::kNoValueDouble;

// The local date as one number whose digits read year, month, day, the form the trade dates have.
// tm_year counts from 1900 and tm_mon from 0, hence the two offsets.
int TodayValue() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return (local.tm_year + 1900) * 10000 + (local.tm_mon + 1) * 100 + local.tm_mday;
}

// The limit typed into the edit: its leading integer, 0 for a text that is
// no number.
int LimitOf(const std::wstring& text) {
  wchar_t* end = nullptr;
  // Parsing stops at the first character that is not part of the number: "12abc" gives 12 and "-5"
  // gives -5. For "abc" nothing is read and end stays at the start, which the next test turns into
  // 0.
  const long n = std::wcstol(text.c_str(), &end, 10);
  if (end == text.c_str())
    return 0;
  // Clamped while still a long, so the cast to int cannot change the value: "999999" becomes
  // 100000.
  return static_cast<int>(std::clamp<long>(n, -100000, 100000));
}

// The default quote_reader_. False means that the store or the stock's record is not there, and
// FilterStocks then leaves the stock out.
bool ReadStoreQuote(int16_t market, const std::string& code, data_center::StockHqRecord* out) {
  data_center::CPTDBEngine* store = data_center::CPTDBEngine::GetInstance();
  return store && store->GetCurrStockData(market, code, out);
}

// Gives an empty name for an unknown security; OpenSecurityFromTheme opens nothing in that case.
std::string NameOf(int16_t market, const std::string& code) {
  data_center::KeySearchStockInfo info;
  if (quote_access::QuoteAccess().GetMarketCodeInfo(market, code, &info))
    return info.name;
  return std::string();
}

}  // namespace

// The combos share one entry, itemselect, so choosing in one of them runs Query. DuiLib raises
// that notice for SelectItem in code too, which is how the lists filled by replies start a query.
DUI_BEGIN_MESSAGE_MAP(MarketHuShenToolSWXGPanel, duilib_base::PanelBase)
DUI_ON_MSGTYPE(L"itemselect", MarketHuShenToolSWXGPanel::OnQuery)
DUI_ON_MSGTYPE(L"selectchanged", MarketHuShenToolSWXGPanel::OnSelectChanged)
DUI_ON_MSGTYPE_CTRNAME(L"data_time_ex_notify_set_time",
                       L"select_datetime",
                       MarketHuShenToolSWXGPanel::OnDateSet)
DUI_ON_MSGTYPE(L"textchanged", MarketHuShenToolSWXGPanel::OnDayLimitChanged)
DUI_ON_MSGTYPE_CTRNAME(L"click", L"zxsb_search_btn", MarketHuShenToolSWXGPanel::OnQuery)
DUI_ON_MSGTYPE_CTRNAME(L"click", L"swxg_search_btn", MarketHuShenToolSWXGPanel::OnQuery)
DUI_ON_MSGTYPE_CTRNAME(L"click", L"reset_filter_btn", MarketHuShenToolSWXGPanel::OnResetFilter)
DUI_ON_MSGTYPE_CTRNAME(L"click", L"btn_upgrade_swxg", MarketHuShenToolSWXGPanel::OnOpenTriggerPage)
DUI_ON_MSGTYPE(L"visibleseted", MarketHuShenToolSWXGPanel::OnVisibleSet)
DUI_END_MESSAGE_MAP()

void MarketHuShenToolSWXGPanel::ThemeOpener::OnShowSingleStock(const std::wstring& theme_code,
                                                               std::vector<TcxkThemeBlock> blocks) {
  // Block codes are held in GBK here while the pop-up hands over wide text. The trip through the
  // security id yields the market and code in the form the detail page is given for its list as
  // well.
  const std::string code = sysapi::WideToGbk(theme_code);
  const data_center::MarketCode mc = data_center::MarketCodeFromSecurityId(
      data_center::SecurityIdFromMarketCode(code, kBlockMarket));
  panel_->OpenSecurityFromTheme(mc.market, mc.code, NameOf(mc.market, mc.code), blocks);
}

// The numbers in stock_scopes_ become combo tags and go into the query as the scope, so they must
// stay the values the server expects; the order is just that of display. quote_reader_ is a member
// so that another source of quotes can take the store's place.
MarketHuShenToolSWXGPanel::MarketHuShenToolSWXGPanel(DuiLib::CPaintManagerUI* pm)
    : PanelBase(pm, L"market_swxg_container"),
      stock_scopes_{{0, L"全部股票"},
                    {5, L"沪市主板"},
                    {6, L"深市主板"},
                    {8, L"创业板"},
                    {9, L"科创板"}},
      chart_indicators_{L"趋势长盈12", L"冰火量能", L"多空决策", L"四维共振"},
      theme_opener_(std::make_shared<ThemeOpener>(this)),
      quote_reader_(&ReadStoreQuote) {
  // The four handlers each compare the reply's id with their own entry of pending_, since the hub
  // also carries replies for others.
  data_wapi_signal::CommonSignals& hub = data_wapi_signal::GetCommonSignals();
  hub.sigGetFourDimensionsDateList.connect(this, &MarketHuShenToolSWXGPanel::OnDateListRsp);
  hub.sigGetBlockList.connect(this, &MarketHuShenToolSWXGPanel::OnBlockListRsp);
  hub.sigGetFourDimensionsLightDays.connect(this, &MarketHuShenToolSWXGPanel::OnLightDaysRsp);
  hub.sigGetFourDimensionsStockPick.connect(this, &MarketHuShenToolSWXGPanel::OnStockPickRsp);
}

MarketHuShenToolSWXGPanel::~MarketHuShenToolSWXGPanel() {
  // First of all, so that no reply can reach the panel while its members go.
  disconnect_all();
  // A posted theme hand-over that comes later finds no opener.
  theme_opener_.reset();
  if (theme_popup_) {
    // The window may already have been closed by the user, so the handle is tested. It is
    // destroyed before the object that serves it is released.
    if (HWND h = theme_popup_->GetHWND(); h && ::IsWindow(h))
      ::DestroyWindow(h);
    theme_popup_.reset();
  }
}

LPVOID MarketHuShenToolSWXGPanel::GetInterface(LPCTSTR name) {
  if (DuiLib::EqualNoCase(name, L"MarketHuShenToolSWXGPanel"))
    return this;
  return PanelBase::GetInterface(name);
}

// Lets the layout create the chart classes that the plain control factory does not know.
DuiLib::CControlUI* MarketHuShenToolSWXGPanel::CreateControl(LPCTSTR cls) {
  return pick_charts::CreateChartControl(cls);
}

bool MarketHuShenToolSWXGPanel::DoPaint(HDC hDC,
                                        const RECT& rcPaint,
                                        DuiLib::CControlUI* pStopControl) {
  const bool done = PanelBase::DoPaint(hDC, rcPaint, pStopControl);
  // Where the stages find the controls.
  tool_base::LogScreenRectsOnMove(this, L"grid_swxg", &logged_rect_, kPrefix,
                                  {L"op_dxc", L"op_zxc", L"op_qlc", L"edit_day_num", L"grid_swxg",
                                   L"combo_block", L"reset_filter_btn"});
  return done;
}

bool MarketHuShenToolSWXGPanel::Create(DuiLib::CContainerUI* parent, DuiLib::CNotifyPump* pump) {
  // InitControls both binds controls and sends the first requests, so it must not run on a layout
  // that failed to load.
  if (!CreateFromXml(parent, kLayout, pump)) {
    fw::log::LogError(L"MarketHuShenToolSWXGPanel::Create创建“四维追踪榜”窗格失败！！！");
    return false;
  }
  InitControls();
  return true;
}

// The order matters: the scope combo is filled and selected before the sector combo is bound, and
// the sector and resonance lists come later by reply, so no query leaves before the choices are
// complete.
void MarketHuShenToolSWXGPanel::InitControls() {
  // Gives null both for a missing control and for one of another class, so a changed layout
  // disables a feature instead of causing a bad cast.
  auto combo = [this](const wchar_t* name) {
    DuiLib::CControlUI* c = FindSubControl(name);
    return c ? static_cast<DuiLib::CComboUI*>(c->GetInterface(L"Combo")) : nullptr;
  };
  auto option = [this](const wchar_t* name) {
    DuiLib::CControlUI* c = FindSubControl(name);
    return c ? static_cast<DuiLib::COptionUI*>(c->GetInterface(L"Option")) : nullptr;
  };
  // 1. The trade dates: counted and merged in the shared panel date list.
  if (DuiLib::CControlUI* c = FindSubControl(L"select_datetime"))
    date_ = static_cast<DuiLib::CDateTimeExUI*>(c->GetInterface(L"DateTimeEx"));
  if (date_) {
    date_->no_future_days = false;
    // Disabled at first, as there are no trade dates to choose from until the list arrives.
    date_->SetEnabled(false);
    // An empty shared list needs the full history. If another panel has already filled it, a short
    // request is enough to bring it up to date.
    const bool full = DateListCache::GetInstance()->panel_dates().empty();
    pending_[0] = DataWapi::GetInstance()->GetFourDimensionsDateList(
        full ? tool_base::kFullDateListSize : tool_base::kShortDateListSize);
  }
  // 2. The scopes: the boards, then the watchlist groups that hold stocks.
  combo_stock_ = combo(L"combo_stock");
  if (combo_stock_) {
    for (const auto& [tag, text] : stock_scopes_)
      AddComboEntry(combo_stock_, text, tag);
    ZxgMgrCenter* zxg = ZxgMgrCenter::GetInstance();
    // The loop condition also covers a missing watchlist centre: no groups are added and the
    // boards remain.
    for (size_t i = 0; zxg && i < zxg->plate_list.size(); ++i) {
      const ZxgPlateInfo& group = zxg->plate_list[i];
      if (group.stockCount <= 0)
        continue;
      // The query needs the server's id of the group, not the local one.
      auto sid = zxg->server_group_ids.find(group.id);
      const std::string server = sid == zxg->server_group_ids.end() ? "" : sid->second;
      char* end = nullptr;
      const long id = std::strtol(server.c_str(), &end, 10);
      // The whole text must be a number: "12" gives the tag 12, while "12a" or an empty id gives
      // 0.
      const bool number = !server.empty() && end && *end == '\0';
      AddComboEntry(combo_stock_, group.name, number ? static_cast<int>(id) : 0);
    }
    combo_stock_->SelectItem(0);
  }
  // 3. Sectors and resonance conditions.
  combo_block_ = combo(L"combo_block");
  combo_day_type_ = combo(L"combo_day_type");
  if (combo_day_type_)
    pending_[2] = DataWapi::GetInstance()->GetFourDimensionsLightDays();
  // 4. The concept_block search: its pop-up leaves out the level-1 industries.
  if (DuiLib::CControlUI* c = FindSubControl(L"swxg_search_edit"))
    search_ = dynamic_cast<CSearchEditUI*>(c);
  if (search_) {
    // The pop-up needs the manager's window, so without a manager the edit works with no
    // suggestions.
    if (GetManager() && search_->OpenSearchFrame(GetManager(), this)) {
      if (EditSearchFrame* frame = EditSearchFrame::Of(search_))
        frame->set_filter(4);
    }
    // Listens on the edit itself, because emptying it must drop the chosen concept, whose id sits
    // in the edit's tag.
    search_->OnNotify += DuiLib::MakeDelegate(this, &MarketHuShenToolSWXGPanel::OnSearchEditNotify);
  }
  // 5. The lamps, pools, exclusions and the day limit.
  for (int i = 0; i < 3; ++i)
    pools_[i] = option(kPoolNames[i]);
  remove_kcb_ = option(L"op_remove_kcb");
  remove_cyb_ = option(L"op_remove_cyb");
  day_limit_ = FindSubControl(L"edit_day_num");
  // 6. The grid, sorted by 涨幅; it opens stocks and keeps the watchlist keys.
  if (DuiLib::CControlUI* c = FindSubControl(L"grid_swxg"))
    grid_ = static_cast<CCommonGridUI*>(c->GetInterface(L"CommonGrid"));
  if (grid_) {
    if (GridCtrl* g = grid_->grid()) {
      // Set before the first model is attached, so the first reply is sorted by this column
      // already.
      g->default_sort_column = 3;
      g->sort_column = 3;
    }
    // With the panel as owner, the menu's theme command arrives in OnPanelNotify.
    grid_->SetMenuOwner(GetManager(), this);
    grid_->SetMenuSkin(L"menu_layout/menu_star.xml");
  }
  // 7. The panel's own notifications.
  OnNotify += DuiLib::MakeDelegate(this, &MarketHuShenToolSWXGPanel::OnPanelNotify);
  // 8. The chart with the four-dimension indicators.
  kchart_ = pick_charts::BindDayChart(this, L"kchart_swxg", true);
  if (kchart_)
    pick_charts::ShowIndicators(kchart_, chart_indicators_);
}

// A negative position appends. The tag is what the query sends later; the text is for display and
// may hold markup.
void MarketHuShenToolSWXGPanel::AddComboEntry(DuiLib::CComboUI* combo,
                                              const std::wstring& text,
                                              int tag,
                                              int at) {
  // Once added, the entry belongs to the combo, which deletes it along with its other items.
  auto* entry = new DuiLib::CListLabelElementUI;
  entry->SetText(text.c_str());
  // Widened through intptr_t so that a negative tag keeps its sign; ComboTag casts back the same
  // way.
  entry->SetTag(static_cast<UINT_PTR>(static_cast<intptr_t>(tag)));
  entry->SetFixedHeight(kEntryHeight);
  if (at < 0)
    combo->Add(entry);
  else
    combo->AddAt(entry, at);
}

// Gives -1 for a missing combo, no selection or no item, and Query takes a negative value as not
// chosen yet.
int MarketHuShenToolSWXGPanel::ComboTag(DuiLib::CComboUI* combo) {
  if (!combo || combo->GetCurSel() < 0)
    return -1;
  DuiLib::CControlUI* item = combo->GetItemAt(combo->GetCurSel());
  return item ? static_cast<int>(static_cast<intptr_t>(item->GetTag())) : -1;
}

// Maps the selected lamp to 1, 2 or 3, and gives -1 when none is selected.
int MarketHuShenToolSWXGPanel::PoolType() const {
  for (int i = 0; i < 3; ++i) {
    if (pools_[i] && pools_[i]->IsSelected())
      return i + 1;
  }
  return -1;
}

// Null until the first pick reply has attached a model.
GridModelSwxg* MarketHuShenToolSWXGPanel::model() const {
  GridCtrl* g = grid_ ? grid_->grid() : nullptr;
  return g ? dynamic_cast<GridModelSwxg*>(g->model()) : nullptr;
}

// ---- Requests and replies ----

void MarketHuShenToolSWXGPanel::Query() {
  // The search edit is missing from this test on purpose of its use below: without it the concept
  // is simply 0, meaning none was chosen.
  if (!date_ || !combo_stock_ || !combo_block_ || !remove_kcb_ || !remove_cyb_ || !combo_day_type_)
    return;
  const int date = date_->GetDateValue();
  const int pool = PoolType();
  const int scope = ComboTag(combo_stock_);
  const int sector = ComboTag(combo_block_);
  const int concept_block =
      search_ ? static_cast<int>(static_cast<intptr_t>(search_->GetTag())) : 0;
  const int kcb = remove_kcb_->IsSelected() ? 1 : 0;
  const int cyb = remove_cyb_->IsSelected() ? 1 : 0;
  const int resonance = ComboTag(combo_day_type_);
  // Holds the query back while a combo is still empty. For instance, between a date change and the
  // sector reply the sector is -1 and nothing is sent.
  if (pool < 0 || scope < 0 || sector < 0 || concept_block < 0 || resonance < 0)
    return;
  // The new id replaces the former one, so when choices change quickly the replies to the earlier
  // queries are dropped.
  pending_[3] = DataWapi::GetInstance()->GetFourDimensionsStockPick(date, pool, scope, sector, kcb,
                                                                    cyb, resonance, concept_block);
  // The model's columns depend on the pool that was asked for, so it is noted here and not read
  // from the lamps when the reply comes.
  query_pool_type_ = pool;
  fw::log::LogInfo(
      L"%ls query[%lld] date[%d] pool[%d] scope[%d] sector[%d] kcb[%d] cyb[%d] resonance[%d] "
      L"concept_block[%d]",
      kPrefix, static_cast<long long>(pending_[3]), date, pool, scope, sector, kcb, cyb, resonance,
      concept_block);
}

void MarketHuShenToolSWXGPanel::OnDateListRsp(int ok, const data_wapi_signal::GetDayListRsp& rsp) {
  // A pending id of 0 means that no request is out, so a reply with id 0 cannot match by accident.
  // Failed and empty replies leave the picker as it is.
  if (rsp.request.requestId != pending_[0] || pending_[0] == 0 || ok != 1 || rsp.days.empty())
    return;
  pending_[0] = 0;
  // The shared list the request was counted on takes the dates; the
  // picker offers all that list holds.
  std::vector<int32_t>& dates = DateListCache::GetInstance()->panel_dates();
  DateListCache::MergeInto(&dates, std::vector<int32_t>(rsp.days.begin(), rsp.days.end()));
  if (!date_)
    return;
  // The reply was not empty, so after merging the list holds at least one date and back() is
  // valid.
  const int32_t last = dates.back();
  // When the latest trade date is not today, as on a weekend, the picker must not offer today.
  date_->no_today_button = last != TodayValue();
  fw::log::LogInfo(L"%ls dates[%u] latest[%d]", kPrefix, static_cast<unsigned>(dates.size()), last);
  tool_base::FillDatePicker(date_, dates);
}

void MarketHuShenToolSWXGPanel::OnDateSet(DuiLib::TNotifyUI&) {
  if (!combo_block_ || !date_ || !search_)
    return;
  // Sectors belong to a date, so the old ones go before the new are asked for. While the combo is
  // empty ComboTag gives -1, which keeps a sector of the former date out of a query.
  combo_block_->RemoveAll();
  search_->SetText(L"");
  pending_[1] = DataWapi::GetInstance()->GetBlockList(date_->GetDateValue());
  Query();
}

void MarketHuShenToolSWXGPanel::OnBlockListRsp(int ok,
                                               const data_wapi_signal::GetBlockListRsp& rsp) {
  if (rsp.request.requestId != pending_[1] || pending_[1] == 0 || ok != 1 || !combo_block_ ||
      rsp.data.empty())
    return;
  for (const data_wapi_signal::BlockListItem& item : rsp.data) {
    // The name comes from the server: escaped, it can open no tag.
    const wchar_t* colour = item.sectorColor == L"0" ? L"#FF0000" : L"#00FF00";
    AddComboEntry(combo_block_,
                  std::wstring(L"{f 1500}{c ") + colour + L"}" +
                      DuiLib::EscapeMarkup(item.stockName) + L"{/c}{/f}",
                  item.stockId);
  }
  // Added after the sectors but placed at position 0, with tag 0 for no restriction by sector.
  AddComboEntry(combo_block_, L"{f 1500}{c #FFFFFF}全部板块{/c}{/f}", 0, 0);
  fw::log::LogInfo(L"%ls sectors[%u]", kPrefix, static_cast<unsigned>(rsp.data.size()));
  // Selecting the entry raises itemselect, and so the query for the new date starts here.
  combo_block_->SelectItem(0);
}

void MarketHuShenToolSWXGPanel::OnLightDaysRsp(
    int ok,
    const data_wapi_signal::GetFourDimensionsLightDaysRsp& rsp) {
  if (rsp.request.requestId != pending_[2] || pending_[2] == 0 || ok != 1 || !combo_day_type_ ||
      rsp.fourDimensionsLightDays.empty())
    return;
  // The label is what the user sees; the value becomes the tag and is sent as the resonance
  // condition.
  for (const data_wapi_signal::FourDimensionsLightDayItem& item : rsp.fourDimensionsLightDays)
    AddComboEntry(combo_day_type_, item.label, item.value);
  combo_day_type_->SelectItem(0);
}

void MarketHuShenToolSWXGPanel::OnStockPickRsp(
    int ok,
    const data_wapi_signal::GetFourDimensionsStockPickRsp& rsp) {
  if (rsp.request.requestId != pending_[3] || pending_[3] == 0 || ok != 1)
    return;
  // The lamp area is laid out for exactly four indices; with another number the lamps keep their
  // last state.
  if (rsp.indices_status.size() == 4)
    ShowIndexLamps(rsp.indices_status);
  // Same order as the pool types: counts[0] belongs to type 1, the short line.
  const int counts[3] = {rsp.short_line_count, rsp.mid_line_count, rsp.all_bright_count};
  // Must come before FilterStocks, which writes the number of stocks left by the limit over the
  // selected pool's caption. In the other order the server's count would hide it.
  for (int i = 0; i < 3; ++i)
    UpdatePoolLabel(i + 1, counts[i]);
  // Kept unfiltered, so a looser limit can bring stocks back without a new request.
  all_stocks_ = rsp.stocks;
  std::vector<SwxgStockItem> list;
  if (grid_) {
    FilterStocks(&list);
    tool_base::SelectTabPage(this, L"tablayout_swxg_data", list.empty() ? 1 : 0);
    auto model = std::make_unique<GridModelSwxg>();
    // Rows and listener are in place before the grid takes the model over. The listener holds a
    // plain pointer to the panel, so the model must not report quotes after the panel is gone.
    model->InitColumns(query_pool_type_, list);
    model->AddListener([this](GridModelSwxg* m) { OnModelQuotes(m); });
    grid_->SetDataModel(model.release(), 1);
  }
  // The concept_block blocks offered by the search grow with every reply.
  std::set<std::string> known;
  for (const auto& block : concept_blocks_)
    known.insert(block.first);
  for (const SwxgStockItem& stock : list) {
    const data_center::MarketCode mc = data_center::MarketCodeFromSecurityId(stock.stockId);
    for (const TcxkThemeBlock& block : ConceptBlocksOf(mc.market, mc.code)) {
      // insert tells whether the code is new, so a concept shared by several stocks is offered
      // once, under the name met first. Concepts from earlier replies stay.
      if (known.insert(block.code).second)
        concept_blocks_.emplace_back(block.code, block.name);
    }
  }
  if (search_) {
    if (EditSearchFrame* frame = EditSearchFrame::Of(search_))
      frame->set_candidates(concept_blocks_);
  }
  fw::log::LogInfo(L"%ls pick[%lld] pool[%d] stocks[%u] shown[%u] counts[%d,%d,%d] concepts[%u]",
                   kPrefix, static_cast<long long>(rsp.request.requestId), query_pool_type_,
                   static_cast<unsigned>(all_stocks_.size()), static_cast<unsigned>(list.size()),
                   counts[0], counts[1], counts[2], static_cast<unsigned>(concept_blocks_.size()));
}

// ---- The local filter ----

void MarketHuShenToolSWXGPanel::FilterStocks(std::vector<SwxgStockItem>* out) {
  out->clear();
  // Copied into a string at once: the text object that GetText returns lives only to the end of
  // this statement.
  const std::wstring text = day_limit_ ? day_limit_->GetText().GetData() : L"";
  // No limit typed: all stocks pass and no quotes are read, so those without a quote are shown
  // too.
  if (text.empty()) {
    *out = all_stocks_;
  } else {
    const int limit = LimitOf(text);
    for (const SwxgStockItem& stock : all_stocks_) {
      const data_center::MarketCode mc = data_center::MarketCodeFromSecurityId(stock.stockId);
      data_center::StockHqRecord quote;
      // Without a quote the change is unknown, and the stock stays out while a limit is set.
      if (!quote_reader_ || !quote_reader_(mc.market, mc.code, &quote))
        continue;
      const double change = GridModelSwxg::ThreeDayChange(quote);
      // The limit is an upper bound and includes its own value: with 5 typed, changes of -3 and
      // 5.0 pass and 5.1 does not. The placeholder for a missing value is tested by itself, so
      // that it is never compared as a number.
      if (change != kNoValue && change <= limit)
        out->push_back(stock);
    }
  }
  // The count goes to the pool whose lamp is selected now; with none selected no caption changes.
  const int pool = PoolType();
  if (pool > 0)
    UpdatePoolLabel(pool, static_cast<int>(out->size()));
}

void MarketHuShenToolSWXGPanel::UpdatePoolLabel(int pool_type, int count) {
  // The types run from 1 to 3 and the array from 0, so the range is tested before 1 is taken off.
  if (pool_type < 1 || pool_type > 3 || !pools_[pool_type - 1])
    return;
  wchar_t text[64];
  std::swprintf(text, 64, kPoolCaptions[pool_type - 1], count);
  pools_[pool_type - 1]->SetText(text);
}

// Runs the filter again and changes the rows of the model already attached. Building a new model,
// as a pick reply does, would be wasteful for a step that is repeated with the quotes.
void MarketHuShenToolSWXGPanel::ApplyFilterToModel() {
  GridModelSwxg* m = model();
  if (!grid_ || !m)
    return;
  std::vector<SwxgStockItem> list;
  FilterStocks(&list);
  tool_base::SelectTabPage(this, L"tablayout_swxg_data", list.empty() ? 1 : 0);
  m->UpdateRows(list);
  m->NotifyViews(0, 0);
  // Quote updates come through here as well, so the line is logged only when the typed limit
  // differs from the one logged last.
  if (day_limit_ && last_logged_limit_ != day_limit_->GetText().GetData()) {
    last_logged_limit_ = day_limit_->GetText().GetData();
    fw::log::LogInfo(L"%ls limit[%ls] shown[%u]", kPrefix, last_logged_limit_.c_str(),
                     static_cast<unsigned>(list.size()));
  }
}

void MarketHuShenToolSWXGPanel::OnModelQuotes(GridModelSwxg*) {
  // New quotes move the three-day change, so a stock may cross the limit without the user typing
  // anything.
  ApplyFilterToModel();
}

void MarketHuShenToolSWXGPanel::OnDayLimitChanged(DuiLib::TNotifyUI& msg) {
  // The map binds textchanged without a name, so other edits of the panel land here too and are
  // passed over.
  if (msg.pSender && msg.pSender == day_limit_)
    ApplyFilterToModel();
}

// ---- Choices ----

void MarketHuShenToolSWXGPanel::OnQuery(DuiLib::TNotifyUI&) {
  Query();
}

void MarketHuShenToolSWXGPanel::OnSelectChanged(DuiLib::TNotifyUI& msg) {
  auto* option =
      msg.pSender ? static_cast<DuiLib::COptionUI*>(msg.pSender->GetInterface(L"Option")) : nullptr;
  // A limit typed for one pool does not carry over to the next. The exclusion options share this
  // handler but belong to another group, and so leave the limit alone.
  if (option && DuiLib::EqualNoCase(option->GetGroup(), kPoolGroup) && day_limit_ &&
      !day_limit_->GetText().IsEmpty())
    day_limit_->SetText(L"");
  Query();
}

bool MarketHuShenToolSWXGPanel::OnSearchEditNotify(void* param) {
  auto* msg = static_cast<DuiLib::TNotifyUI*>(param);
  // Text that is merely edited keeps the concept; only emptying the box gives it up. A tag of 0
  // means that there was none and saves a needless query.
  if (msg && msg->sType == L"textchanged" && search_ && search_->GetText().IsEmpty() &&
      search_->GetTag() != 0) {
    // Cleared before Query, which reads the tag as the concept to ask for.
    search_->SetTag(0);
    Query();
  }
  return true;
}

void MarketHuShenToolSWXGPanel::OnResetFilter(DuiLib::TNotifyUI&) {
  if (search_ && (search_->GetTag() != 0 || !search_->GetText().IsEmpty())) {
    // The tag goes to 0 before the text is emptied, so OnSearchEditNotify finds nothing left to
    // drop and does not query a second time.
    search_->SetTag(0);
    Query();
    search_->SetText(L"");
  }
  if (pools_[0])
    pools_[0]->Selected(true);
  for (DuiLib::CComboUI* combo : {combo_stock_, combo_block_, combo_day_type_}) {
    // The sector and resonance combos may still be waiting for their replies, and an empty one has
    // no first entry. Selections made here can start further queries; the last id in pending_[3]
    // decides which reply is shown.
    if (combo && combo->GetCount() > 0)
      combo->SelectItem(0);
  }
  for (DuiLib::COptionUI* option : {remove_kcb_, remove_cyb_}) {
    if (option)
      option->Selected(false);
  }
  if (day_limit_)
    day_limit_->SetText(L"");
}

void MarketHuShenToolSWXGPanel::OnOpenTriggerPage(DuiLib::TNotifyUI&) {
  std::wstring url = DataWapi::GetInstance()->UrlTemplate(L"IDR_URL_GET_FOUR_DIMENSIONS_TRIGGER");
  const std::wstring marker = L"#DOMAINNAME#";
  const std::wstring domain = SignedInUser::GetInstance()->GetWebAccess().domain;
  // Replaces all markers in the template. The search resumes behind the inserted text, so a domain
  // that itself held the marker could not keep the loop going. With the marker at position 1 and a
  // domain of 5 characters, it goes on at 6.
  for (size_t at = url.find(marker); at != std::wstring::npos;
       at = url.find(marker, at + domain.size()))
    url.replace(at, marker.size(), domain);
  mainpanel::OpenInBrowser(url, spawn_);
}

void MarketHuShenToolSWXGPanel::OnVisibleSet(DuiLib::TNotifyUI& msg) {
  // Child controls send this notice as well; the pop-ups and the chart follow the panel alone.
  if (msg.pSender != this)
    return;
  if (kchart_)
    kchart_->OnVisible(msg.wParam != 0);
  // The suggestions are hidden with the panel but not brought back with it, unlike the theme
  // window below.
  if (search_ && msg.wParam == 0)
    search_->FrameHide();
  if (theme_popup_) {
    // Shown again without taking the focus. A window that the user has closed is not shown;
    // ShowThemePopup makes a new one when needed.
    if (HWND h = theme_popup_->GetHWND(); h && ::IsWindow(h))
      theme_popup_->ShowWindow(msg.wParam != 0, false);
  }
}

// ---- Lamps ----

void MarketHuShenToolSWXGPanel::ShowIndexLamps(const std::vector<IndexStatus>& indices) {
  DuiLib::CControlUI* area = FindSubControl(L"layout_index_signals");
  if (!area)
    return;
  area->SetVisible(true);
  DuiLib::CControlUI* c = FindSubControl(L"swxg_index_signals");
  auto* groups = c ? static_cast<DuiLib::CContainerUI*>(c->GetInterface(L"Container")) : nullptr;
  // Indices are matched to groups by position, so with differing counts names and lamps could not
  // be paired and nothing is written.
  if (!groups || groups->GetCount() != static_cast<int>(indices.size()))
    return;
  for (size_t j = 0; j < indices.size(); ++j) {
    DuiLib::CControlUI* g = groups->GetItemAt(static_cast<int>(j));
    auto* group = g ? static_cast<DuiLib::CContainerUI*>(g->GetInterface(L"Container")) : nullptr;
    if (!group || group->GetCount() < 1)
      continue;
    const IndexStatus& index = indices[j];
    DuiLib::CControlUI* label = group->GetItemAt(0);
    label->SetText(index.name.c_str());
    label->SetTag(static_cast<UINT_PTR>(static_cast<uint32_t>(index.stockId)));
    // Child 0 is the label and children 1 to 4 are lamps, so lamp k shows trend[k - 1]. With three
    // trend values lamp 3 reads trend[2] and lamp 4 is hidden. A group with fewer lamps ends the
    // loop early.
    for (int k = 1; k <= 4 && k < group->GetCount(); ++k) {
      DuiLib::CControlUI* lamp = group->GetItemAt(k);
      const bool exists = k <= static_cast<int>(index.trend.size());
      lamp->SetVisible(exists);
      if (!exists)
        continue;
      // Opaque red for "1", opaque green for other values.
      const DWORD colour =
          index.trend[static_cast<size_t>(k - 1)] == L"1" ? 0xFFFF0000 : 0xFF00FF00;
      if (lamp->GetBkColor() != colour)
        lamp->SetBkColor(colour);
    }
  }
}

// ---- The grid's notifications and the themes ----

std::vector<TcxkThemeBlock> MarketHuShenToolSWXGPanel::ConceptBlocksOf(int16_t market,
                                                                       const std::string& code) {
  std::vector<TcxkThemeBlock> out;
  data_center::BlockFileData* data = data_center::BlockFileData::GetInstance();
  std::vector<std::string> codes;
  // A stock without block data gives an empty list, which the callers handle like a stock without
  // concepts.
  if (!data || !data->GetBlocksByCode(market, code, &codes))
    return out;
  std::vector<data_center::BlockItem> blocks;
  data->GetBlksByBlkCodes(codes, &blocks);
  for (const data_center::BlockItem& block : blocks) {
    // A stock also belongs to blocks of other kinds; those are dropped here.
    if (data->GetBlockType(block.code) == kConceptKind)
      out.push_back({block.code, block.name});
  }
  return out;
}

bool MarketHuShenToolSWXGPanel::OnPanelNotify(void* param) {
  auto* msg = static_cast<DuiLib::TNotifyUI*>(param);
  if (!msg)
    return true;
  // Focus notices come first, and one that the helper has dealt with goes no further.
  if (tool_base::HandleGridFocusNotify(*msg, this, grid_))
    return true;
  const std::wstring type = msg->sType.GetData();
  if (type == L"stockitemselected" || type == L"blockitemselected") {
    if (kchart_) {
      const data_center::MarketCode mc =
          data_center::MarketCodeFromSecurityId(static_cast<int32_t>(msg->wParam));
      kchart_->SetStock(mc.market, sysapi::GbkToWide(mc.code), true, 0x7FFFFFFF, 0);
      fw::log::LogInfo(L"%ls chart[%d %ls]", kPrefix, static_cast<int>(mc.market),
                       sysapi::GbkToWide(mc.code).c_str());
    }
  } else if (type == L"menu_check_tc") {
    // Sent to the panel itself and asynchronously, so the pop-up opens after the menu's own
    // handling has ended and not inside it. If wParam is 0, lParam is used as the id instead.
    if (grid_ && grid_->IsVisible() && GetManager())
      // The grid hands the row's security id as the first parameter.
      GetManager()->SendNotify(this, L"showswxgsstc", msg->wParam ? msg->wParam : msg->lParam, 0,
                               true);
  } else if (type == L"showswxgsstc") {
    // The second half of the menu command: the posted id is split into market and code for the
    // pop-up.
    const data_center::MarketCode mc =
        data_center::MarketCodeFromSecurityId(static_cast<int32_t>(msg->wParam));
    ShowThemePopup(mc.market, mc.code, NameOf(mc.market, mc.code));
  }
  return true;
}

void MarketHuShenToolSWXGPanel::ShowThemePopup(int16_t market,
                                               const std::string& code,
                                               const std::string& name) {
  const std::vector<TcxkThemeBlock> blocks = ConceptBlocksOf(market, code);
  // One window serves all stocks. It is reused while it exists and made anew after the user has
  // closed it.
  const bool alive = theme_popup_ && theme_popup_->GetHWND() && ::IsWindow(theme_popup_->GetHWND());
  if (!alive) {
    theme_popup_.reset();
    HWND owner = GetManager() ? GetManager()->GetPaintWindow() : nullptr;
    // Held locally until the window exists, so a failure leaves theme_popup_ null and the next
    // call tries again.
    auto frame = std::make_unique<MarketTcxkSstcFrame>();
    if (!frame->CreateOver(owner)) {
      fw::log::LogError(L"%ls no window for the themes of %ls", kPrefix,
                        sysapi::GbkToWide(code).c_str());
      return;
    }
    frame->SetOwner(theme_opener_);
    theme_popup_ = std::move(frame);
  }
  theme_popup_->SetStockName(sysapi::GbkToWide(name));
  // Replaces the blocks of the stock shown before; an empty list still opens the window, with the
  // name alone.
  theme_popup_->SetThemeBlocks(blocks);
  theme_popup_->ShowWindow(true, false);
  fw::log::LogInfo(L"%ls themes of %ls: %u", kPrefix, sysapi::GbkToWide(code).c_str(),
                   static_cast<unsigned>(blocks.size()));
}

void MarketHuShenToolSWXGPanel::OpenSecurityFromTheme(int16_t market,
                                                      const std::string& code,
                                                      const std::string& name,
                                                      const std::vector<TcxkThemeBlock>& blocks) {
  // An empty name means that the security was not found, and nothing is opened.
  if (code.empty() || name.empty())
    return;
  std::vector<StockKey> list;
  std::set<int32_t> seen;
  for (const TcxkThemeBlock& block : blocks) {
    const int32_t id = data_center::SecurityIdFromMarketCode(block.code, kBlockMarket);
    // Duplicates are dropped by security id and the order of first appearance stays: blocks A, B,
    // A give the list A, B.
    if (!seen.insert(id).second)
      continue;
    const data_center::MarketCode mc = data_center::MarketCodeFromSecurityId(id);
    list.push_back(StockKey{mc.market, sysapi::GbkToWide(mc.code)});
  }
  // The list goes along with the opened block as the neighbours offered with it.
  tool_base::OpenStockDetail(market, code, list, false, false, false);
}
