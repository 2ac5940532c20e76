/*
 * Fills a market page from three sources: quote callbacks feed the breadth labels and heat dial,
 * stored day statistics feed the bar and line charts, and asynchronous web replies feed the two
 * fund charts. Create binds the controls before it hooks up the controller and sends the first
 * fund request, so the callbacks find their targets. Page visibility and main window state both
 * end in SetChartsActive, which switches the index charts and the controller's quote requests
 * together. The button and period handlers store their choice in members, so changing one setting
 * redraws with the other kept.
 */
#include "app/panels/sector_tools/trend_analysis_panel.h"

#include "app/browser/js_dialog_handler_base.h"
#include "app/charts/kline/kline_chart.h"
#include "app/controls/bar_chart_ui.h"
#include "app/controls/dashboard_ui.h"
#include "app/controls/line_chart_ui.h"
#include "app/controls/polygon_label_ui.h"
#include "app/duilib_base/main_frame_state.h"
#include "app/duilib_base/page_command_registration.h"
#include "app/panels/sector_tools/sector_services.h"
#include "app/panels/sector_tools/trend_analysis_charts.h"
#include "app/quote_access/quote_access.h"
#include "app/webapi/data_wapi.h"
#include "app/webapi/signal_hubs.h"
#include "base/log.h"
#include "base/miscutil_text.h"
#include "base/number_format.h"
#include "base/param_builder.h"
#include "platform/sysapi/format.h"
#include "platform/webview/cef_web_ui.h"

namespace trend_analysis {

// Returns only the id of the request it sends. The data comes later through sigGetSnFundDataInfo,
// and the panel keeps the id to recognise its own reply.
int64_t ITrendAnalysisServices::RequestNorthFund() {
  DataWapi* wapi = DataWapi::GetInstance();
  HttpRequestInfo request = wapi->MakeSnFundDataInfoRequest();
  wapi->GetSnFundDataInfo(request);
  return request.requestId;
}

int64_t ITrendAnalysisServices::RequestSouthFund() {
  DataWapi* wapi = DataWapi::GetInstance();
  HttpRequestInfo request = wapi->MakeSnFundSouthInfoRequest();
  wapi->GetSnFundSouthInfo(request);
  return request.requestId;
}

std::wstring ITrendAnalysisServices::PageUrl() {
  miscutil::ParamBuilder params;
  const std::wstring url =
      params.Build(DataWapi::GetInstance()->UrlTemplate(L"IDR_URL_TREND_ANALYSIS").c_str());
  return miscutil::AppendDateParam(url);
}

namespace {
// Not owned: whoever sets it must keep the object alive until another pointer or null replaces it.
ITrendAnalysisServices* g_services = nullptr;
}  // namespace

ITrendAnalysisServices& Services() {
  static ITrendAnalysisServices program;
  return g_services ? *g_services : program;
}

void SetServices(ITrendAnalysisServices* services) {
  g_services = services;
}

}  // namespace trend_analysis

namespace {

// Runs parallel to kIndices: entry i names the control that shows index i. For example, entry 2
// binds fchart_zhishu_szcz to market 0, code 399001, so the two arrays must be reordered together.
constexpr const wchar_t* kIndexCharts[4] = {L"fchart_zhishu_szzs", L"fchart_zhishu_hs300",
                                            L"fchart_zhishu_szcz", L"fchart_zhishu_cyzs"};
struct IndexOf {
  int market;
  const wchar_t* code;
};
constexpr IndexOf kIndices[4] = {{1, L"000001"}, {1, L"000300"}, {0, L"399001"}, {0, L"399006"}};

// The count comes first here and last in DownText, so a pair of labels mirrors each other. The
// share arrives as finished text.
std::wstring UpText(const wchar_t* word, int32_t count, const std::wstring& share) {
  return sysapi::FormatW(L"{f 1601}{c #EA2827}%d{/c}{/f} {f 1400}{c #BCBFC4} %s %s{/c}{/f}", count,
                         word, share.c_str());
}

std::wstring DownText(const wchar_t* word, int32_t count, const std::wstring& share) {
  return sysapi::FormatW(L"{f 1400}{c #BCBFC4}%s %s {/c}{/f} {f 1601}{c #61C869}%d{/c}{/f}",
                         share.c_str(), word, count);
}

// Turns the no-value marker into 0 so that it is never printed as a count. Other values pass
// unchanged, negative ones too, which is why the high/low handler also clamps.
int32_t Count(int32_t v) {
  return v == data_center::kNoValueInt ? 0 : v;
}

}  // namespace

// These entries select by message type alone, so each handler has to check the sender or its name
// itself.
DUI_BEGIN_MESSAGE_MAP(MarketTrendAnalysisPanel, duilib_base::PanelBase)
DUI_ON_MSGTYPE(L"visibleseted", MarketTrendAnalysisPanel::OnVisibleSet)
DUI_ON_MSGTYPE(L"click", MarketTrendAnalysisPanel::OnClick)
DUI_ON_MSGTYPE(L"itemselect", MarketTrendAnalysisPanel::OnItemSelect)
DUI_END_MESSAGE_MAP()

MarketTrendAnalysisPanel::MarketTrendAnalysisPanel(DuiLib::CPaintManagerUI* pm)
    : PanelBase(pm, L"market_trend_analysis_container"),
      controller_(std::make_unique<MarketHuShenToolTrendAnalysisController>()) {
  MainFrameStateSignal().connect(this, &MarketTrendAnalysisPanel::OnMainFrameMiniMaxChanged);
  data_wapi_signal::CommonSignals& wapi = data_wapi_signal::GetCommonSignals();
  // The signal hub is shared, so replies to requests made elsewhere can arrive too; the slots
  // compare request ids for that reason.
  wapi.sigGetSnFundDataInfo.connect(this, &MarketTrendAnalysisPanel::OnNorthFundRsp);
  wapi.sigGetSnFundSouthInfo.connect(this, &MarketTrendAnalysisPanel::OnSouthFundRsp);
}

MarketTrendAnalysisPanel::~MarketTrendAnalysisPanel() {
  data_wapi_signal::CommonSignals& wapi = data_wapi_signal::GetCommonSignals();
  wapi.sigGetSnFundDataInfo.disconnect(this);
  wapi.sigGetSnFundSouthInfo.disconnect(this);
  // Also drops the main window state connection, which is not disconnected by name above.
  disconnect_all();
  // The controller and the web control hold this panel as their handler, so both are cleared
  // before the members go.
  controller_->set_handler(nullptr);
  if (web_)
    web_->SetFrameHandler(nullptr);
}

// The result is an untyped pointer to this exact class. With several base classes, a caller must
// cast it back to MarketTrendAnalysisPanel and not directly to one of the bases.
LPVOID MarketTrendAnalysisPanel::GetInterface(LPCTSTR name) {
  if (DuiLib::EqualNoCase(name, L"MarketTrendAnalysisPanel"))
    return this;
  return PanelBase::GetInterface(name);
}

DuiLib::CControlUI* MarketTrendAnalysisPanel::CreateControl(LPCTSTR cls) {
  if (DuiLib::EqualNoCase(cls, L"KLineChartPanel"))
    return new kline::CKLineChartPanelUI;
  return nullptr;
}

bool MarketTrendAnalysisPanel::Create(DuiLib::CContainerUI* parent, DuiLib::CNotifyPump* pump) {
  if (!CreateFromXml(parent, kLayout, pump)) {
    fw::log::LogError(L"[MarketTrendAnalysisPanel] 创建“大势分析”panel失败！！！");
    return false;
  }
  // The order matters: controls are bound first, since a quote or fund reply that finds a null
  // control pointer is not drawn there.
  InitControls();
  SetUpPage();
  controller_->set_handler(this);
  RequestNorthFund();
  return true;
}

void MarketTrendAnalysisPanel::InitControls() {
  for (size_t i = 0; i < 4; ++i) {
    DuiLib::CControlUI* c = FindSubControl(kIndexCharts[i]);
    // GetInterface returns an untyped pointer, so the static_cast holds only because the same
    // class is asked for by name. A missing control leaves a null slot, which SetChartsActive
    // skips.
    auto* chart = c ? static_cast<kline::CKLineChartPanelUI*>(c->GetInterface(L"KLineChartPanelUI"))
                    : nullptr;
    index_charts_[i] = chart;
    if (!chart)
      continue;
    chart->SetPeriod(100);
    chart->SetWatchlistKeys(true);
    chart->SetStock(kIndices[i].market, kIndices[i].code, true, 2147483647, 0);
  }
  barchart_ = dynamic_cast<CBarChartUI*>(FindSubControl(L"barchart"));
  linechart_ = dynamic_cast<CLineChartUI*>(FindSubControl(L"linechart"));
  heat_label_ = FindSubControl(L"market_heat_label");
  heat_dial_ = dynamic_cast<CDashboardUI*>(FindSubControl(L"market_heat_db"));
  // Shows a placeholder until the first usable breadth quote. The label and the dial are used only
  // as a pair.
  if (heat_label_ && heat_dial_) {
    heat_dial_->SetValue(0);
    heat_label_->SetText(L"---");
  }
  // Category 2 here and kind 0 below equal the initial bar_category_ and stat_kind_, so a period
  // change before any click redraws the same selection.
  if (barchart_)
    ShowGradeBarChart(2);
  if (linechart_)
    ShowTrendStatChart(0);
  // Only bound here: Create requests the north-bound data at once, while the south-bound chart
  // waits for a click on op_nxzj.
  linechart_bx_ = dynamic_cast<CLineChartUI*>(FindSubControl(L"linechart_bx"));
  linechart_nx_ = dynamic_cast<CLineChartUI*>(FindSubControl(L"linechart_nx"));
}

void MarketTrendAnalysisPanel::SetUpPage() {
  if (DuiLib::CControlUI* c = FindSubControl(L"dsfx_web"))
    web_ = static_cast<CCefWebUI*>(c->GetInterface(L"CefWeb"));
  if (!web_)
    return;
  web_->SetFrameHandler(this);
  // Commands are registered before LoadUrl so that the page cannot send one before its handler
  // exists.
  page_registered_ = duilib_base::RegisterPageCommands(
      web_, this,
      {{L"open.web", L"[MarketTrendAnalysisPanel] JSONCMD_TYPE_OPEN_WEB OnjsCallback 注册失败"}},
      duilib_base::RegistrationResult::kAll);
  web_->LoadUrl(trend_analysis::Services().PageUrl());
}

// Builds a short-lived common handler for each call, so the window is looked up at that moment and
// not kept from construction.
void MarketTrendAnalysisPanel::OnjsCallback(const cefrel::JsonInfo& info, CCefWebUI* owner) {
  CJsDialogHandlerBase common(GetManager() ? GetManager()->GetPaintWindow() : nullptr);
  common.OnjsCallback(info, owner);
}

bool MarketTrendAnalysisPanel::Attached() const {
  return GetManager() != nullptr;
}

// A name that is not in the layout is skipped, so callers need not check for it.
void MarketTrendAnalysisPanel::SetLabel(const wchar_t* name, const std::wstring& text) {
  if (DuiLib::CControlUI* c = FindSubControl(name))
    c->SetText(text.c_str());
}

void MarketTrendAnalysisPanel::SetSegments(const wchar_t* name,
                                           int32_t first,
                                           int32_t second,
                                           int32_t base) {
  // The dynamic_cast covers both a missing control and one of another type under that name.
  if (auto* label = dynamic_cast<CPolygonMultiLabelUI*>(FindSubControl(name)))
    label->SetPolygons(trend_analysis::SummarySegments(first, second, base), true);
}

void MarketTrendAnalysisPanel::OnMarketBreadthQuote(const data_center::StockHqRecord& s) {
  const int32_t total = s.stat.totalCount;
  // An unusable total leaves the previous labels and counted_ as they were, and it keeps zero out
  // of the heat division below.
  if (total <= 0 || total == data_center::kNoValueInt || !Attached())
    return;
  // Kept for OnMarketHighLowQuote, whose own shares are taken against this total.
  counted_ = total;
  const int32_t rising = Count(s.stat.riseCount);
  const int32_t flat = Count(s.stat.flatCount);
  const int32_t falling = Count(s.stat.fallCount);
  const int32_t up_limit = Count(s.stat.kind3Value);
  const int32_t down_limit = Count(s.stat.extra->kind3Second);
  if (auto* label = dynamic_cast<CPolygonMultiLabelUI*>(FindSubControl(L"up_down_summary_label"))) {
    // Flat stocks get their own segment here, while the limit summary below passes only its two
    // counts and the total.
    label->SetPolygons({{static_cast<double>(rising), 0xFFEA2827},
                        {static_cast<double>(flat), 0xFF666666},
                        {static_cast<double>(falling), 0xFF61C869}},
                       true);
  }
  using trend_analysis::ShareText;
  SetLabel(L"up_label", UpText(L"上涨", rising, ShareText(rising, total)));
  SetLabel(L"down_label", DownText(L"下跌", falling, ShareText(falling, total)));
  SetSegments(L"up_down_limit_summary_label", up_limit, down_limit, total);
  SetLabel(L"up_limit_label", UpText(L"涨停", up_limit, ShareText(up_limit, total)));
  SetLabel(L"down_limit_label", DownText(L"跌停", down_limit, ShareText(down_limit, total)));
  // Heat is the rising share in percent: 3000 rising of 5000 gives 60. Multiplying by 100.0 first
  // keeps the arithmetic in floating point, so nothing is cut off by integer division.
  const double heat = rising * 100.0 / total;
  if (heat_label_ && heat_dial_) {
    // The label is rounded to a whole percent while the dial gets the exact value: 59.96 reads as
    // 60% but sets 59.96.
    heat_label_->SetText(sysapi::FormatW(L"%0.f%%", heat).c_str());
    heat_dial_->SetValue(heat);
  }
  fw::log::LogInfo(
      L"[MarketTrendAnalysisPanel] breadth counted[%d] rising[%d] limits[%d,%d] heat[%.2f]", total,
      rising, up_limit, down_limit, heat);
  if (!places_logged_) {
    places_logged_ = true;
    LogPlaces();
  }
}

void MarketTrendAnalysisPanel::LogPlaces() {
  // Where the south-bound button and the charts are on the screen (the
  // stage clicks and points at them); logged once the page is laid out.
  DuiLib::CPaintManagerUI* pm = GetManager();
  if (!pm || !pm->GetPaintWindow())
    return;
  for (const wchar_t* name : {L"op_nxzj", L"linechart", L"linechart_nx"}) {
    DuiLib::CControlUI* c = FindSubControl(name);
    if (!c)
      continue;
    // The position is relative to the window's client area, so both corners are converted. With
    // the client origin at (100,200) on screen, a corner at (10,20) is logged as (110,220).
    const RECT rc = c->GetPos();
    POINT lt{rc.left, rc.top};
    POINT rb{rc.right, rc.bottom};
    ::ClientToScreen(pm->GetPaintWindow(), &lt);
    ::ClientToScreen(pm->GetPaintWindow(), &rb);
    fw::log::LogInfo(L"[MarketTrendAnalysisPanel] %s screen rect[%ld,%ld,%ld,%ld]", name,
                     static_cast<long>(lt.x), static_cast<long>(lt.y), static_cast<long>(rb.x),
                     static_cast<long>(rb.y));
  }
}

// Works whichever of the two snapshots comes first. Shares drawn with the fallback base stay until
// the next quote of this kind, because a breadth quote does not redraw them.
void MarketTrendAnalysisPanel::OnMarketHighLowQuote(const data_center::StockHqRecord& s) {
  if (!Attached())
    return;
  // The share base: the counted stocks of 888002 once known.
  const int32_t base = counted_ > 0 ? counted_ : trend_analysis::kHighLowBase;
  // Count removes only the no-value marker; the clamp turns other negative figures into 0 before
  // they reach the segments and shares.
  const int32_t high = std::max(0, Count(s.stat.extra->kind7First));
  const int32_t low = std::max(0, Count(s.stat.extra->kind7Second));
  const int32_t above = std::max(0, Count(s.stat.extra->kind8First));
  const int32_t below = std::max(0, Count(s.stat.extra->kind8Second));
  using trend_analysis::ShareText;
  SetSegments(L"break_high_low_summary_label", high, low, base);
  SetLabel(L"break_his_high_label", UpText(L"创新高", high, ShareText(high, base)));
  SetLabel(L"break_his_low_label", DownText(L"创新低", low, ShareText(low, base)));
  SetSegments(L"cross_ma5_summary_label", above, below, base);
  SetLabel(L"cross_ma5_label", UpText(L"上穿MA5", above, ShareText(above, base)));
  SetLabel(L"dn_cross_ma5_label", DownText(L"下穿MA5", below, ShareText(below, base)));
  fw::log::LogInfo(L"[MarketTrendAnalysisPanel] strength highs[%d] lows[%d] base[%d]", high, low,
                   base);
}

// Does not store the category; OnClick does that. The data member is assigned directly, so the
// chart needs the explicit Invalidate to repaint.
void MarketTrendAnalysisPanel::ShowGradeBarChart(int category) {
  if (!barchart_)
    return;
  barchart_->data = trend_analysis::BuildGradeBars(
      quote_access::QuoteAccess().GetPercentStats(category), bar_days_);
  barchart_->Invalidate();
}

// The two captions follow the kind even when the line chart is missing from the layout.
void MarketTrendAnalysisPanel::ShowTrendStatChart(int kind) {
  std::wstring first, second;
  trend_analysis::TrendKindNames(kind, &first, &second);
  DuiLib::CControlUI* up = FindSubControl(L"label_up");
  DuiLib::CControlUI* down = FindSubControl(L"label_down");
  if (up && down) {
    up->SetText(first.c_str());
    down->SetText(second.c_str());
  }
  if (!linechart_)
    return;
  // A negative list means the kind has no stored list. The empty records still go through
  // BuildTrendStat and SetData, so the previous kind's data is replaced and does not linger.
  const int list = trend_analysis::TrendKindList(kind);
  const std::vector<data_center::DayStatRecord> records =
      list < 0 ? std::vector<data_center::DayStatRecord>()
               : quote_access::QuoteAccess().GetDayStatList(list);
  LineChartHeader header;
  LineChartLineMap lines;
  std::vector<std::wstring> tips;
  trend_analysis::BuildTrendStat(kind, records, stat_days_, &header, &lines, &tips);
  linechart_->SetData(header, lines, tips);
}

// A second call overwrites the stored id, so a late reply to the earlier request is ignored.
void MarketTrendAnalysisPanel::RequestNorthFund() {
  north_request_id_ = trend_analysis::Services().RequestNorthFund();
}

void MarketTrendAnalysisPanel::RequestSouthFund() {
  south_request_id_ = trend_analysis::Services().RequestSouthFund();
}

void MarketTrendAnalysisPanel::OnNorthFundRsp(int ok,
                                              const data_wapi_signal::GetSnFundDataRsp& rsp) {
  if (ok != 1 || rsp.request.requestId != north_request_id_ || !linechart_bx_)
    return;
  LineChartKeyedHeader header;
  LineChartLineMap lines;
  std::vector<std::wstring> tips;
  // When nothing can be built the chart keeps what it showed before.
  if (!trend_analysis::BuildNorthFund(rsp.snNorthFundHistory, &header, &lines, &tips))
    return;
  linechart_bx_->SetDataEx(header, lines, tips);
  fw::log::LogInfo("[MarketTrendAnalysisPanel] north-bound days[%d].",
                   static_cast<int>(rsp.snNorthFundHistory.size()));
}

void MarketTrendAnalysisPanel::OnSouthFundRsp(int ok,
                                              const data_wapi_signal::GetSnFundSouthDataRsp& rsp) {
  if (ok != 1 || rsp.request.requestId != south_request_id_ || !linechart_nx_)
    return;
  LineChartHeader header;
  LineChartLineMap lines;
  std::vector<std::wstring> tips;
  if (!trend_analysis::BuildSouthFund(rsp.trend, &header, &lines, &tips))
    return;
  // The slot count is pinned to kSouthSlots and not left to the chart; both fields are set before
  // SetData so that they are in force when the data arrives.
  linechart_nx_->auto_slot_count = false;
  linechart_nx_->slot_count = static_cast<int>(trend_analysis::kSouthSlots);
  linechart_nx_->SetData(header, lines, tips);
  // Reads the first line's points, so BuildSouthFund must return true only with at least one entry
  // in lines.
  fw::log::LogInfo("[MarketTrendAnalysisPanel] south-bound points[%d].",
                   static_cast<int>(lines.begin()->second.size()));
}

// Leaves shown_ alone, so a minimised window does not make the panel forget that its page was
// showing.
void MarketTrendAnalysisPanel::SetChartsActive(bool active) {
  for (size_t i = 0; i < index_charts_.size(); ++i) {
    kline::CKLineChartPanelUI* chart = index_charts_[i];
    if (!chart)
      continue;
    // An index the code tables did not list yet at creation is bound now
    // (the chart skips an index it already shows).
    if (active)
      chart->SetStock(kIndices[i].market, kIndices[i].code, true, 2147483647, 0);
    // Comes after SetStock, so a chart being activated already has its index.
    chart->OnVisible(active);
  }
  if (active)
    controller_->StartRequest();
  else
    controller_->StopRequest();
}

void MarketTrendAnalysisPanel::SetShown(bool shown) {
  SetChartsActive(shown);
  // Records the page's own visibility, which OnMainFrameMiniMaxChanged consults when the window
  // changes state.
  shown_ = shown;
}

void MarketTrendAnalysisPanel::OnVisibleSet(DuiLib::TNotifyUI& msg) {
  // Other controls' notifications of this type can pass through the map too; only the panel's own
  // counts.
  if (msg.pSender == this)
    SetShown(msg.wParam != 0);
}

void MarketTrendAnalysisPanel::OnMainFrameMiniMaxChanged(int state, HWND window) {
  // The signal carries the window it concerns, so a change of some other window is ignored.
  if (!GetManager() || window != GetManager()->GetPaintWindow())
    return;
  // States 0 and 3 pause the page and other states resume it. With shown_ false neither happens,
  // so restoring the window does not start requests for a hidden page.
  if (shown_)
    SetChartsActive(state != 0 && state != 3);
}

void MarketTrendAnalysisPanel::OnClick(DuiLib::TNotifyUI& msg) {
  // Without a sender the name is empty and matches no button below.
  const DuiLib::CDuiString& name = msg.pSender ? msg.pSender->GetName() : DuiLib::CDuiString();
  // The position in the array is the category: op_fjtj_day_5 at index 1 leads to
  // ShowGradeBarChart(1). kKinds maps to the trend kind the same way, so the order of both arrays
  // matters.
  static const wchar_t* const kGrades[3] = {L"op_fjtj_day_1", L"op_fjtj_day_5", L"op_fjtj_day_20"};
  static const wchar_t* const kKinds[4] = {L"op_qsdt_zd", L"op_qsdt_zdt", L"op_qsdt_cxg",
                                           L"op_qsdt_day_dxtp"};
  for (int i = 0; i < 3; ++i) {
    if (name == kGrades[i]) {
      bar_category_ = i;
      ShowGradeBarChart(i);
      return;
    }
  }
  for (int i = 0; i < 4; ++i) {
    if (name == kKinds[i]) {
      stat_kind_ = i;
      ShowTrendStatChart(i);
      return;
    }
  }
  // Each click sends a new request, and only the latest one's reply is drawn.
  if (name == L"op_nxzj")
    RequestSouthFund();
}

void MarketTrendAnalysisPanel::OnItemSelect(DuiLib::TNotifyUI& msg) {
  if (!msg.pSender)
    return;
  const DuiLib::CDuiString& name = msg.pSender->GetName();
  const int days = trend_analysis::PeriodDays(msg.pSender->GetText().GetData());
  // Zero days means the chosen text gives no period, so the current settings stay.
  if (days == 0)
    return;
  // Each box changes only its own chart's day count and redraws with the category or kind last
  // clicked.
  if (name == L"com_period_1") {
    bar_days_ = days;
    ShowGradeBarChart(bar_category_);
  } else if (name == L"com_period_2") {
    stat_days_ = days;
    ShowTrendStatChart(stat_kind_);
  }
}
