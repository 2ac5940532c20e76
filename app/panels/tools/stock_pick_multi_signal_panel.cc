/*
 * Asks the web API for the stocks that show a chosen buy or sell signal, lists them in a quote
 * grid, and for a stock picked there fetches its shapes, shown as a strip of labels and as an
 * interval on the K-line chart. Changes of signal, side, period or date lead to RequestStockList,
 * a picked stock to RequestStockShapes. Both store the request id before posting, and the reply
 * handlers drop a reply that carries another id. The choices live in members that requests and
 * reply handlers read, so a member must be set before the request that depends on it.
 */
#include "app/panels/tools/stock_pick_multi_signal_panel.h"

#include <memory>

#include "app/charts/kline/kline_chart.h"
#include "app/controls/common_grid_ui.h"
#include "app/controls/date_time_ex_ui.h"
#include "app/controls/tile_layouts_ui.h"
#include "app/panels/tools/pick_charts.h"
#include "app/panels/tools/pick_list_models.h"
#include "app/tool_base/tool_panel_common.h"
#include "app/webapi/data_wapi.h"
#include "app/webapi/signal_hubs.h"
#include "base/log.h"
#include "base/time_format.h"
#include "datacenter/stock_hq_record.h"
#include "platform/duikit/label_ui.h"
#include "platform/duikit/markup_text.h"
#include "platform/gfx/gdiplus.h"
#include "platform/sysapi/encoding.h"
#include "platform/sysapi/format.h"

namespace {

constexpr const wchar_t* kPrefix = L"[MarketHuShenToolStockPickFormMultiSignalPanel]";

// Gives null both for a missing control and for one that is not a list, so callers need a single
// test before using the result.
DuiLib::CListUI* AsList(DuiLib::CControlUI* c) {
  return c ? static_cast<DuiLib::CListUI*>(c->GetInterface(L"List")) : nullptr;
}

}  // namespace

// Width in pixels of one line of plain text in the fixed font below. Markup would be measured as
// if it were drawn, so callers pass the text without tags. GDI+ must be started before the first
// call with text, because that call builds the static objects.
float MeasureTextPathSize(const std::wstring& text) {
  if (text.empty())
    return 0;
  // One measuring surface and font for the UI thread.
  static Gdiplus::Bitmap bitmap(1, 1);
  // Declared after the bitmap it draws on, since function statics are built in the order in which
  // they are reached.
  static Gdiplus::Graphics g(&bitmap);
  static Gdiplus::Font font(L"微软雅黑", 16, Gdiplus::FontStyleRegular, Gdiplus::UnitPixel);
  Gdiplus::RectF box;
  // The typographic format leaves out the padding that GDI+ otherwise adds at both ends, so a
  // caller that wants a margin adds its own.
  g.MeasureString(text.c_str(), static_cast<INT>(text.size()), &font, Gdiplus::PointF(0, 0),
                  Gdiplus::StringFormat::GenericTypographic(), &box);
  return box.Width;
}

// Selectchanged is bound without a control name, and OnBuySellChanged sorts the senders itself.
// Both signal lists share one handler, which works on whichever list sent the message.
DUI_BEGIN_MESSAGE_MAP(MarketHuShenToolStockPickFormMultiSignalPanel, duilib_base::PanelBase)
DUI_ON_MSGTYPE(L"selectchanged", MarketHuShenToolStockPickFormMultiSignalPanel::OnBuySellChanged)
DUI_ON_MSGTYPE_CTRNAME(L"itemselect",
                       L"buy_index_list",
                       MarketHuShenToolStockPickFormMultiSignalPanel::OnSignalItemSelect)
DUI_ON_MSGTYPE_CTRNAME(L"itemselect",
                       L"sell_index_list",
                       MarketHuShenToolStockPickFormMultiSignalPanel::OnSignalItemSelect)
DUI_ON_MSGTYPE_CTRNAME(L"itemselect",
                       L"com_date_period",
                       MarketHuShenToolStockPickFormMultiSignalPanel::OnPeriodSelect)
DUI_ON_MSGTYPE_CTRNAME(L"data_time_ex_notify_set_time",
                       L"mutil_signal_select_datetime",
                       MarketHuShenToolStockPickFormMultiSignalPanel::OnDateChanged)
DUI_ON_MSGTYPE_CTRNAME(L"click",
                       L"retry_load",
                       MarketHuShenToolStockPickFormMultiSignalPanel::OnRetryClick)
DUI_ON_MSGTYPE_CTRNAME(L"click",
                       L"shape_retry_load",
                       MarketHuShenToolStockPickFormMultiSignalPanel::OnShapeRetryClick)
DUI_ON_MSGTYPE_CTRNAME(L"click",
                       L"pick_mutil_signal_import_pick_visual_btn",
                       MarketHuShenToolStockPickFormMultiSignalPanel::OnImportClick)
DUI_ON_MSGTYPE(L"visibleseted", MarketHuShenToolStockPickFormMultiSignalPanel::OnVisibleSet)
DUI_END_MESSAGE_MAP()

const std::map<std::string, std::wstring>&
MarketHuShenToolStockPickFormMultiSignalPanel::SignalTable() {
  // The key is what a list entry carries as user data and what is sent with the stock query; the
  // value names the indicator drawn under the chart. Two keys may share an indicator, as
  // dkjcShortBsSignal and dkjcMiddleBsSignal do. The table is also the gate in ChooseSignal: an
  // entry whose key is not here sends no query.
  static const std::map<std::string, std::wstring> table = {
      {"qscyDkDot", L"趋势长盈123"},       {"dkjcShortBsSignal", L"多空决策"},
      {"dkjcMiddleBsSignal", L"多空决策"}, {"bhlnEnergyBsSignal", L"冰火量能"},
      {"zhcmBsSignal", L"黄金筹码"},       {"dxtarnelBsSignal", L"短线Tarnel"},
      {"dravelinBsSignal", L"Dravelin"},   {"jgnlBsSignal", L"机构能量"},
      {"nxtjBsSignal", L"牛熊天玑"},
  };
  return table;
}

MarketHuShenToolStockPickFormMultiSignalPanel::MarketHuShenToolStockPickFormMultiSignalPanel(
    DuiLib::CPaintManagerUI* pm)
    : PanelBase(pm, L"market_stock_pick_form_multi_signal_container") {
  // The three replies arrive through this shared hub, not as return values of the posts, which is
  // why the handlers compare request ids.
  data_wapi_signal::CommonSignals& hub = data_wapi_signal::GetCommonSignals();
  hub.sigGetSearchServerDayList.connect(
      this, &MarketHuShenToolStockPickFormMultiSignalPanel::OnTradeDatesRsp);
  hub.sigGetMultiSignalStockList.connect(
      this, &MarketHuShenToolStockPickFormMultiSignalPanel::OnStockListRsp);
  hub.sigGetStockShapeList.connect(this,
                                   &MarketHuShenToolStockPickFormMultiSignalPanel::OnShapeListRsp);
}

MarketHuShenToolStockPickFormMultiSignalPanel::~MarketHuShenToolStockPickFormMultiSignalPanel() {
  // Done here, while the members still exist; the base class would disconnect only after they were
  // destroyed, and a reply handler uses them.
  disconnect_all();
}

LPVOID MarketHuShenToolStockPickFormMultiSignalPanel::GetInterface(LPCTSTR name) {
  if (DuiLib::EqualNoCase(name, L"MarketHuShenToolStockPickFormMultiSignalPanel"))
    return this;
  return PanelBase::GetInterface(name);
}

DuiLib::CControlUI* MarketHuShenToolStockPickFormMultiSignalPanel::CreateControl(LPCTSTR cls) {
  return pick_charts::CreateChartControl(cls);
}

bool MarketHuShenToolStockPickFormMultiSignalPanel::DoPaint(HDC hDC,
                                                            const RECT& rcPaint,
                                                            DuiLib::CControlUI* pStopControl) {
  const bool done = PanelBase::DoPaint(hDC, rcPaint, pStopControl);
  // Where the stages find the controls.
  tool_base::LogScreenRectsOnMove(
      this, L"grid_stock", &logged_rect_, kPrefix,
      {L"op_buy", L"op_sell", L"grid_stock", L"pick_mutil_signal_import_pick_visual_btn"});
  return done;
}

bool MarketHuShenToolStockPickFormMultiSignalPanel::Create(DuiLib::CContainerUI* parent,
                                                           DuiLib::CNotifyPump* pump) {
  // InitControls looks controls up by name, so it can run only once the layout has been built.
  if (!CreateFromXml(parent, kLayout, pump)) {
    fw::log::LogError(
        L"[MarketHuShenToolStockPickFormMultiSignalPanel] 创建“多信号共振”窗格失败！！！");
    return false;
  }
  InitControls();
  return true;
}

// Order matters: date_ has to be set before the first entries are chosen, because
// OnSignalItemSelect and the fallback in SelectFirst do nothing without it.
void MarketHuShenToolStockPickFormMultiSignalPanel::InitControls() {
  // Stays off until a reply brings at least one stock.
  if (DuiLib::CControlUI* c = FindSubControl(L"pick_mutil_signal_import_pick_visual_btn"))
    c->SetEnabled(false);
  if (DuiLib::CControlUI* c = FindSubControl(L"mutil_signal_select_datetime"))
    date_ = static_cast<DuiLib::CDateTimeExUI*>(c->GetInterface(L"DateTimeEx"));
  if (date_) {
    tool_base::SetupDatePicker(date_);
    SelectTab(L"stock_tab", tool_base::kPageLoading);
    // The id is kept so that OnTradeDatesRsp can tell the reply to this request from others.
    dates_request_id_ = tool_base::RequestTradeDates(tool_base::WantsFullDateList());
  }
  grid_ = tool_base::BindStockGrid(this, 2);
  kchart_ = pick_charts::BindDayChart(this, L"kchart", true);
  // Unless both lists are present, neither gets a first choice and no stock query is sent from
  // here.
  if (AsList(FindSubControl(L"buy_index_list")) && AsList(FindSubControl(L"sell_index_list"))) {
    SelectFirst(L"buy_index_list");
    SelectFirst(L"sell_index_list");
  }
  OnNotify +=
      DuiLib::MakeDelegate(this, &MarketHuShenToolStockPickFormMultiSignalPanel::OnPanelNotify);
}

void MarketHuShenToolStockPickFormMultiSignalPanel::SelectTab(const wchar_t* name, int page) {
  tool_base::SelectTabPage(this, name, page);
}

int MarketHuShenToolStockPickFormMultiSignalPanel::TabPage(const wchar_t* name) {
  return tool_base::TabPageOf(this, name);
}

// Chooses the first entry and makes sure that its query goes out once. If the list reports the
// selection during SelectItem, OnSignalItemSelect has already sent a query and list_request_id_
// has changed; an unchanged id means that nothing was sent. This relies on each request getting a
// new id. An empty list ends in ChooseSignal with an empty key and sends nothing.
void MarketHuShenToolStockPickFormMultiSignalPanel::SelectFirst(const wchar_t* list_name) {
  DuiLib::CListUI* list = AsList(FindSubControl(list_name));
  if (!list)
    return;
  // Cleared first, so that the list always reports the choice.
  const int64_t before = list_request_id_;
  list->SelectItem(-1, false, false);
  list->SelectItem(0, false);
  // (A list not shown yet selects and reports nothing: the first entry is
  // chosen here.)
  if (list_request_id_ == before && date_)
    ChooseSignal(list, 0);
}

// All or nothing: if one of the controls is missing, none is changed. The signal entries lose only
// their mouse input and are not disabled like the buttons and the period box.
void MarketHuShenToolStockPickFormMultiSignalPanel::EnableInputs(bool on) {
  DuiLib::CControlUI* buy = FindSubControl(L"buy_index_list");
  DuiLib::CControlUI* sell = FindSubControl(L"sell_index_list");
  DuiLib::CControlUI* others[3] = {FindSubControl(L"op_buy"), FindSubControl(L"op_sell"),
                                   FindSubControl(L"com_date_period")};
  if (!date_ || !AsList(buy) || !AsList(sell) || !others[0] || !others[1] || !others[2])
    return;
  date_->SetEnabled(on);
  date_->SetMouseEnabled(on);
  for (DuiLib::CListUI* list : {AsList(buy), AsList(sell)}) {
    for (int i = 0; i < list->GetCount(); ++i)
      list->GetItemAt(i)->SetMouseEnabled(on);
  }
  for (DuiLib::CControlUI* c : others)
    c->SetEnabled(on);
}

// Queries with the current date, side, signal and period. A newer call replaces list_request_id_,
// so the reply to an earlier query no longer matches and is dropped.
void MarketHuShenToolStockPickFormMultiSignalPanel::RequestStockList() {
  if (DuiLib::CControlUI* c = FindSubControl(L"pick_mutil_signal_import_pick_visual_btn"))
    c->SetEnabled(false);
  EnableInputs(false);
  SelectTab(L"stock_tab", tool_base::kPageLoading);
  DataWapi* wapi = DataWapi::GetInstance();
  const HttpRequestInfo request = wapi->MakeMultiSignalStockListRequest(
      trade_date_, trade_type_, sysapi::Utf8ToWide(signal_key_), shape_period_);
  // Stored before the post, so the id is in place however soon the reply comes.
  list_request_id_ = request.requestId;
  fw::log::LogInfo(
      "[MarketHuShenToolStockPickFormMultiSignalPanel] request[%lld] techType[%s] "
      "type[%d] date[%d] period[%d]",
      static_cast<long long>(list_request_id_), signal_key_.c_str(), trade_type_, trade_date_,
      shape_period_);
  wapi->PostGetMultiSignalStockList(request);
}

// The grid is switched off as well as the inputs, because ShowShapes takes the stock, date, side
// and signal from the members and not from the reply. A different choice made meanwhile would
// label the shapes wrongly. OnShapeListRsp switches the grid on again.
void MarketHuShenToolStockPickFormMultiSignalPanel::RequestStockShapes() {
  EnableInputs(false);
  if (grid_)
    grid_->SetEnabled(false);
  SelectTab(L"shape_tab", tool_base::kPageLoading);
  DataWapi* wapi = DataWapi::GetInstance();
  const HttpRequestInfo request =
      wapi->MakeStockShapeListRequest(selected_stock_, trade_date_, trade_type_, shape_period_);
  shape_request_id_ = request.requestId;
  wapi->PostGetStockShapeList(request);
}

void MarketHuShenToolStockPickFormMultiSignalPanel::OnTradeDatesRsp(
    int ok,
    const data_wapi_signal::GetDayListRsp& rsp) {
  tool_base::TakeTradeDatesFor(&dates_request_id_, ok, rsp, date_);
}

void MarketHuShenToolStockPickFormMultiSignalPanel::OnStockListRsp(
    int ok,
    const data_wapi_signal::GetMultiSignalStockListRsp& rsp) {
  // Zero means that no query has been sent yet; without that test a reply whose id is also zero
  // would be accepted.
  if (rsp.request.requestId != list_request_id_ || list_request_id_ == 0)
    return;
  DuiLib::CControlUI* import = FindSubControl(L"pick_mutil_signal_import_pick_visual_btn");
  if (!import)
    return;
  EnableInputs(true);
  // Cleared before the result is looked at, so a failed or empty answer leaves no stocks of the
  // previous query and the import button stays off.
  import_list_.clear();
  if (ok != 1) {
    SelectTab(L"stock_tab", tool_base::kPageFailed);
  } else if (rsp.dataList.empty()) {
    SelectTab(L"stock_tab", tool_base::kPageNoData);
  } else {
    SelectTab(L"stock_tab", tool_base::kPageContent);
    if (grid_) {
      // Focus is set only when the manager already has a window to work with.
      if (GetManager() && GetManager()->GetPaintWindow())
        GetManager()->SetFocus(grid_);
      auto model = std::make_unique<GridModelMutilSignal>();
      model->SetStockList(rsp.dataList, trade_type_);
      // The grid takes ownership of the model here, hence release().
      grid_->SetDataModel(model.release(), 1);
      for (const data_wapi_signal::MultiSignalStockItem& item : rsp.dataList)
        import_list_.push_back(
            StockKey{static_cast<int16_t>(item.market), sysapi::GbkToWide(item.code)});
    }
  }
  import->SetEnabled(!import_list_.empty());
  fw::log::LogInfo("[MarketHuShenToolStockPickFormMultiSignalPanel] ok[%d] stocks[%u]", ok,
                   static_cast<unsigned>(rsp.dataList.size()));
}

void MarketHuShenToolStockPickFormMultiSignalPanel::OnShapeListRsp(
    int ok,
    const data_wapi_signal::GetStockShapeListRsp& rsp) {
  if (rsp.request.requestId != shape_request_id_ || shape_request_id_ == 0)
    return;
  EnableInputs(true);
  // Done for failed and empty answers too, so that the user can go on to another stock.
  if (grid_)
    grid_->SetEnabled(true);
  if (ok != 1) {
    SelectTab(L"shape_tab", tool_base::kPageFailed);
  } else if (rsp.dataList.empty()) {
    SelectTab(L"shape_tab", tool_base::kPageNoData);
  } else {
    SelectTab(L"shape_tab", tool_base::kPageContent);
    ShowShapes(rsp.dataList);
  }
}

// Shows the shapes of selected_stock_. The list must not be empty, since the chart interval is
// read from shapes[0]; OnShapeListRsp calls this only after checking. The labels cover all shapes,
// the chart interval just the first.
void MarketHuShenToolStockPickFormMultiSignalPanel::ShowShapes(
    const std::vector<data_wapi_signal::StockShapeItem>& shapes) {
  if (!kchart_)
    return;
  // Side 1 reads 看多, any other value 看空. The signal name is escaped so that its characters are not
  // taken for markup tags.
  if (DuiLib::CControlUI* headline = FindSubControl(L"index_signal")) {
    headline->SetText(
        sysapi::FormatW(L"{f 1600}{c #E5E5E5}%s出现{/c}{/f} {f 1600}{c #FF8A1C}%s{/c}{/f} "
                        L"{f 1600}{c #E5E5E5}%s信号{/c}{/f}",
                        miscutil::FormatDateYmd(trade_date_).c_str(),
                        DuiLib::EscapeMarkup(signal_name_).c_str(),
                        trade_type_ == 1 ? L"看多" : L"看空")
            .c_str());
  }
  if (DuiLib::CControlUI* c = FindSubControl(L"shape_signal_hlayout")) {
    auto* strip = static_cast<DuiLib::CContainerUI*>(c->GetInterface(L"Container"));
    if (strip) {
      // The previous strip is removed first; otherwise each reply would add another one of the
      // same name beside it.
      if (DuiLib::CControlUI* old =
              GetManager()->FindSubControlByName(strip, L"shape_signal_hscrolllayout"))
        strip->Remove(old);
      auto* scroll = new DuiLib::CHScrollLayoutUI;
      scroll->SetName(L"shape_signal_hscrolllayout");
      for (const data_wapi_signal::StockShapeItem& shape : shapes) {
        const std::wstring day = miscutil::FormatDateYmd(shape.startDate);
        const std::wstring name = sysapi::GbkToWide(shape.patternName);
        auto* label = new DuiLib::CLabelUI;
        label->SetShowHtml(true);
        label->SetTextStyle(DT_SINGLELINE | DT_VCENTER);
        label->SetText(sysapi::FormatW(L"{f 1600}{c #E5E5E5}%s出现{/c}{/f} "
                                       L"{f 1600}{c #FF8A1C}%s{/c}{/f} "
                                       L"{f 1600}{c #E5E5E5}信号{/c}{/f}",
                                       day.c_str(), DuiLib::EscapeMarkup(name).c_str())
                           .c_str());
        // The same words as the label, without tags and escapes, so the measured width is that of
        // the visible text. With 20 pixels added and the fraction cut, a measured 180.6 gives a
        // label 200 wide.
        const std::wstring plain = day + L"出现 " + name + L" 信号";
        label->SetFixedWidth(static_cast<int>(MeasureTextPathSize(plain) + 20));
        scroll->Add(label);
      }
      strip->Add(scroll);
    }
  }
  const data_center::MarketCode mc = data_center::MarketCodeFromSecurityId(selected_stock_);
  // The chart is first set to no stock, then given the interval, and only then the real stock, so
  // the interval fields are already filled when that stock is set.
  kchart_->SetStock(-1, L"", true, 2147483647, 0);
  // Widened before multiplying: an eight-digit date times 10000 has twelve digits, more than 32
  // bits can hold.
  kchart_->m_llIntervalBegin = static_cast<int64_t>(shapes[0].startDate) * 10000;
  kchart_->m_llIntervalEnd = static_cast<int64_t>(shapes[0].endDate) * 10000;
  kchart_->m_bIntervalDirty = true;
  kchart_->SetStock(mc.market, sysapi::GbkToWide(mc.code), true, 2147483647, 0);
  // VOL comes first; a key that is not in the table leaves it as the only indicator.
  std::vector<std::wstring> indicators = {L"VOL"};
  auto it = SignalTable().find(signal_key_);
  if (it != SignalTable().end())
    indicators.push_back(it->second);
  pick_charts::ShowIndicators(kchart_, indicators);
  fw::log::LogInfo(
      "[MarketHuShenToolStockPickFormMultiSignalPanel] forms[%u] of %d interval[%d,%d]",
      static_cast<unsigned>(shapes.size()), selected_stock_, shapes[0].startDate,
      shapes[0].endDate);
}

// Serves both lists. The index is found by looking for the first selected entry of the sender; if
// none is selected, as after SelectItem(-1), nothing happens.
void MarketHuShenToolStockPickFormMultiSignalPanel::OnSignalItemSelect(DuiLib::TNotifyUI& msg) {
  if (!date_ || !msg.pSender)
    return;
  DuiLib::CListUI* list = AsList(msg.pSender);
  if (!list)
    return;
  for (int i = 0; i < list->GetCount(); ++i) {
    DuiLib::CControlUI* item = list->GetItemAt(i);
    auto* entry =
        item ? static_cast<DuiLib::IListItemUI*>(item->GetInterface(L"IListItem")) : nullptr;
    if (entry && entry->IsSelected()) {
      ChooseSignal(list, i);
      return;
    }
  }
}

// Turns the tab of entry index to page 1 and those of the others to page 0, then takes over its
// key and name and queries. For an empty or unknown key the tabs have moved, but the previous
// signal stays in force and no query is sent.
void MarketHuShenToolStockPickFormMultiSignalPanel::ChooseSignal(DuiLib::CListUI* list, int index) {
  std::string key;
  std::wstring name;
  for (int i = 0; i < list->GetCount(); ++i) {
    DuiLib::CControlUI* item = list->GetItemAt(i);
    if (DuiLib::CControlUI* c = GetManager()->FindSubControlByName(item, L"tab")) {
      if (auto* tab = static_cast<DuiLib::CTabLayoutUI*>(c->GetInterface(L"TabLayout")))
        tab->SelectItem(i == index ? 1 : 0);
    }
    if (i == index) {
      key = sysapi::WideToUtf8(item->GetUserData().GetData());
      if (DuiLib::CControlUI* label = GetManager()->FindSubControlByName(item, L"indexName"))
        name = label->GetText().GetData();
    }
  }
  if (key.empty() || !SignalTable().count(key))
    return;
  signal_key_ = key;
  signal_name_ = name;
  RequestStockList();
}

// Receives selectchanged from any control of the panel and acts on the two side buttons by name.
// trade_type_ is set before SelectFirst, because choosing the entry sends the query that reads it.
void MarketHuShenToolStockPickFormMultiSignalPanel::OnBuySellChanged(DuiLib::TNotifyUI& msg) {
  DuiLib::CControlUI* tab = FindSubControl(L"index_tab");
  if (!msg.pSender || !tab || !AsList(FindSubControl(L"buy_index_list")) ||
      !AsList(FindSubControl(L"sell_index_list")))
    return;
  const std::wstring name = msg.pSender->GetName().GetData();
  if (name == L"op_buy") {
    trade_type_ = 1;
    SelectTab(L"index_tab", 0);
    SelectFirst(L"buy_index_list");
  } else if (name == L"op_sell") {
    trade_type_ = 2;
    SelectTab(L"index_tab", 1);
    SelectFirst(L"sell_index_list");
  }
}

void MarketHuShenToolStockPickFormMultiSignalPanel::OnPeriodSelect(DuiLib::TNotifyUI&) {
  DuiLib::CControlUI* combo = FindSubControl(L"com_date_period");
  if (!combo)
    return;
  // The choice is recognised by its shown text, so the layout's wording must match these strings:
  // 近一个月 gives 20, for example. Other text keeps the old period and sends no query.
  const std::wstring text = combo->GetText().GetData();
  if (text == L"近一周")
    shape_period_ = 5;
  else if (text == L"近一个月")
    shape_period_ = 20;
  else if (text == L"近三个月")
    shape_period_ = 60;
  else
    return;
  RequestStockList();
}

void MarketHuShenToolStockPickFormMultiSignalPanel::OnDateChanged(DuiLib::TNotifyUI&) {
  // Without a date control the date becomes 0, and the query is still sent.
  trade_date_ = date_ ? tool_base::DateFromText(date_->GetText().GetData()) : 0;
  RequestStockList();
}

void MarketHuShenToolStockPickFormMultiSignalPanel::OnRetryClick(DuiLib::TNotifyUI&) {
  RequestStockList();
}

void MarketHuShenToolStockPickFormMultiSignalPanel::OnShapeRetryClick(DuiLib::TNotifyUI&) {
  RequestStockShapes();
}

void MarketHuShenToolStockPickFormMultiSignalPanel::OnImportClick(DuiLib::TNotifyUI&) {
  if (import_list_.empty())
    return;
  tool_base::ImportToVisualPicking(GetManager() ? GetManager()->GetPaintWindow() : nullptr,
                                   import_list_);
}

// The message may come from any control; only the panel's own change is passed on to the chart,
// with a nonzero wParam meaning shown.
void MarketHuShenToolStockPickFormMultiSignalPanel::OnVisibleSet(DuiLib::TNotifyUI& msg) {
  if (msg.pSender == this && kchart_)
    kchart_->OnVisible(msg.wParam != 0);
}

// Handles a stock picked in the grid, whose security id comes in wParam. It returns true in every
// case, since a DuiLib event source stops calling its further handlers after a false.
bool MarketHuShenToolStockPickFormMultiSignalPanel::OnPanelNotify(void* param) {
  auto* msg = static_cast<DuiLib::TNotifyUI*>(param);
  if (!msg || msg->sType != L"stockitemselected")
    return true;
  const data_center::MarketCode mc =
      data_center::MarketCodeFromSecurityId(static_cast<int32_t>(msg->wParam));
  // Set before the request, which reads it, as do a later retry and ShowShapes.
  selected_stock_ = data_center::SecurityIdFromMarketCode(mc.code, mc.market);
  RequestStockShapes();
  return true;
}
