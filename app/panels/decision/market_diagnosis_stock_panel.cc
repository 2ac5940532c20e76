/*
 * Shows the diagnosis of one stock at a time, chosen by a hot-stock button or by the search box.
 * Both ways end in LoadStock, which drops the old quote registration, stores the new market and
 * code and sends four requests. Each answer is matched by the request number kept in requests_ and
 * fills its own part of the page, so the answers may arrive in any order. The capital-flow answer
 * also registers the live quote, and later money-flow pushes redraw the bars of the current day.
 * The industry name in comparison_name_ is shared: the first answer that brings one sets it, and
 * the headers, the tooltips and the double click on the industry read it.
 */
#include "app/panels/decision/market_diagnosis_stock_panel.h"

#include <algorithm>
#include <cmath>

#include "app/browser/edit_search_frame.h"
#include "app/controls/bar_chart_ui.h"
#include "app/controls/line_chart_ui.h"
#include "app/controls/ring_progress_ui.h"
#include "app/controls/search_edit_ui.h"
#include "app/duilib_base/main_frame_state.h"
#include "app/duilib_base/page_tag_handler.h"
#include "app/keyboard/search_market.h"
#include "app/store/block_file_data.h"
#include "app/store/cptdb_engine.h"
#include "app/webapi/data_wapi.h"
#include "app/webapi/signal_hubs.h"
#include "base/log.h"
#include "base/miscutil_text.h"
#include "base/number_format.h"
#include "base/time_format.h"
#include "constants/startup_date.h"
#include "datacenter/data_center_signals.h"
#include "datacenter/hq_request_api.h"
#include "datacenter/stock_hq_record.h"
#include "platform/sysapi/encoding.h"
#include "platform/sysapi/format.h"

namespace {

namespace structs = data_center::structs;
using data_wapi_signal::kDiagnoseNoId;
using data_wapi_signal::kDiagnoseNoValue;

// The three hooks are shared by the whole process, not held per panel. Null, or 0 for the day,
// means the real source is used.
int (*g_listing_for_testing)(int16_t, const std::string&) = nullptr;
int g_today_for_testing = 0;
bool (*g_registrar)(const structs::RegStockHq_req&, int32_t*) = nullptr;

// The index into this array and kPrefixes is the section number 0 to 2. The metrics table in
// FillSections has its rows in the same order, so a change here must be made in all three places.
const wchar_t* const kSections[] = {L"ylnl_hl", L"yynl_hl", L"cznl_hl"};
const wchar_t* const kPrefixes[] = {L"base_item_ylnl_lc_", L"base_item_yynl_lc_",
                                    L"base_item_cznl_lc_"};
// Indexed by the indicator number 0 to 2 inside a section, as are kRankLabels and the columns of
// the metrics table.
const wchar_t* const kValueLabels[] = {L"list_key1_value_lb", L"list_key2_value_lb",
                                       L"list_key3_value_lb"};
const wchar_t* const kRankLabels[] = {L"list_key1_value2_lb", L"list_key2_value2_lb",
                                      L"list_key3_value2_lb"};
// The two colours are also the keys of the chart's line map, so they must differ or both series
// would run into one line.
constexpr DWORD kStockColour = 0xFFFABE2E;
constexpr DWORD kIndustryColour = 0xFF5883FF;

int Today() {
  return g_today_for_testing ? g_today_for_testing : miscutil::TodayYmd();
}

// Returns null when the box is null, is no container or has no such child, so a lookup can be
// passed on without a check in between.
DuiLib::CControlUI* Child(DuiLib::CControlUI* box, const wchar_t* name) {
  auto* c = box ? static_cast<DuiLib::CContainerUI*>(box->GetInterface(L"Container")) : nullptr;
  return c ? c->FindSubControl(name) : nullptr;
}

// The value is already in percent: 12.34 gives "12.34%". A missing value gives an empty text. A
// tiny loss such as -0.001 would print as "-0.00%", which is why the sign is stripped after
// formatting and not before.
std::wstring Percent(double v) {
  if (v == kDiagnoseNoValue)
    return std::wstring();
  std::wstring t = sysapi::FormatW(L"%.2f%%", v);
  miscutil::StripNegativeZeroSign(&t);
  return t;
}

// For table cells, where a gap must be visible; the header labels use Percent and stay blank
// instead.
std::wstring PercentOrDashes(double v) {
  return v == kDiagnoseNoValue ? std::wstring(L"---") : Percent(v);
}

// Red for a rise and green for a fall, as is usual on Chinese markets; exactly zero is white.
DWORD ChangeColour(double v) {
  return v > 0 ? 0xFFEA2827 : (v < 0 ? 0xFF27EA8C : 0xFFFFFFFF);
}

// The screen rectangle of a control as "l,t,r,b" (the program's checks
// click by it).
std::wstring ScreenRect(DuiLib::CControlUI* c) {
  // A null control, or one whose manager has no window yet, yields the all-zero rectangle, so
  // callers may pass search_ unchecked.
  DuiLib::CPaintManagerUI* pm = c ? c->GetManager() : nullptr;
  HWND w = pm ? pm->GetPaintWindow() : nullptr;
  if (!w)
    return L"0,0,0,0";
  const RECT r = c->GetPos();
  POINT tl{r.left, r.top};
  POINT br{r.right, r.bottom};
  ::ClientToScreen(w, &tl);
  ::ClientToScreen(w, &br);
  return sysapi::FormatW(L"%d,%d,%d,%d", static_cast<int>(tl.x), static_cast<int>(tl.y),
                         static_cast<int>(br.x), static_cast<int>(br.y));
}

// Makes and cancels registrations alike; the request's ePushFlag tells them apart. |id| receives
// the number when registering and carries it in when cancelling.
bool Register(const structs::RegStockHq_req& req, int32_t* id) {
  return g_registrar ? g_registrar(req, id) : datacenter::net::HQ_RegStockHq(req, id);
}

// |op| is 1 to register and 2 to cancel. Both requests must name the same market and code, which
// is why both are built here.
structs::RegStockHq_req QuoteRequest(int16_t market, const std::string& code, int32_t op) {
  structs::RegStockHq_req req;
  req.stocks.push_back({market, code});
  req.level = 15;
  req.kind = 0;
  req.ePushFlag = op;
  return req;
}

}  // namespace

void MarketDiagnosisStockPanel::SetListingDateForTesting(int (*listing)(int16_t,
                                                                        const std::string&),
                                                         int today) {
  // The hook replaces the listing-date lookup in LoadStock. Passing null and 0 brings back the
  // database and the system date.
  g_listing_for_testing = listing;
  g_today_for_testing = today;
}

void MarketDiagnosisStockPanel::SetQuoteRegistrarForTesting(
    bool (*reg)(const structs::RegStockHq_req&, int32_t*)) {
  g_registrar = reg;
}

DUI_BEGIN_MESSAGE_MAP(MarketDiagnosisStockPanel, duilib_base::PanelBase)
DUI_ON_MSGTYPE(L"itemclick", MarketDiagnosisStockPanel::OnItemClick)
DUI_ON_MSGTYPE(L"visibleseted", MarketDiagnosisStockPanel::OnVisibleSet)
DUI_ON_MSGTYPE(L"click", MarketDiagnosisStockPanel::OnClick)
DUI_END_MESSAGE_MAP()

MarketDiagnosisStockPanel::MarketDiagnosisStockPanel(DuiLib::CPaintManagerUI* pm)
    : PanelBase(pm, L"market_stock_diagnosis_container") {
  // The slots are connected before Create builds any control, so the handlers look controls up by
  // name when called and check what they find.
  MainFrameStateSignal().connect(this, &MarketDiagnosisStockPanel::OnMainFrameState);
  data_wapi_signal::CommonSignals& hub = data_wapi_signal::GetCommonSignals();
  hub.sigGetDiagnoseHotStock.connect(this, &MarketDiagnosisStockPanel::OnHotStockRsp);
  hub.sigGetDiagnoseStockDetail.connect(this, &MarketDiagnosisStockPanel::OnStockDetailRsp);
  hub.sigGetDiagnoseTechnicalAnalysis.connect(this,
                                              &MarketDiagnosisStockPanel::OnTechnicalAnalysisRsp);
  hub.sigGetDiagnoseTechnicalAnalysisSupportResistance.connect(
      this, &MarketDiagnosisStockPanel::OnSupportResistanceRsp);
  hub.sigGetDiagnoseCapitalFlowAnalysis.connect(this, &MarketDiagnosisStockPanel::OnCapitalFlowRsp);
  data_center::DataCenterSignals::GetInstance()->stockMFlow.connect(
      this, &MarketDiagnosisStockPanel::OnStockMFlow);
}

MarketDiagnosisStockPanel::~MarketDiagnosisStockPanel() {
  // The registration lives outside the panel and has to be cancelled while market_, code_ and
  // quote_request_ still exist.
  UnregisterQuote();
  disconnect_all();
}

LPVOID MarketDiagnosisStockPanel::GetInterface(LPCTSTR name) {
  if (DuiLib::EqualNoCase(name, L"MarketDiagnosisStockPanel"))
    return this;
  return PanelBase::GetInterface(name);
}

bool MarketDiagnosisStockPanel::Create(DuiLib::CContainerUI* parent, DuiLib::CNotifyPump* pump) {
  if (!CreateFromXml(parent, kLayout, pump)) {
    fw::log::LogError(L"[MarketDiagnosisStockPanel] 创建窗格失败！！！");
    return false;
  }
  // InitControls finds controls by name, so it has to run after the layout is loaded. It also
  // sends the first request, hence nothing is requested when creation fails.
  InitControls();
  return true;
}

DuiLib::CControlUI* MarketDiagnosisStockPanel::Find(const wchar_t* name) const {
  // FindSubControl is not const, but the lookup changes nothing here; the cast lets const methods
  // such as Text use it.
  return const_cast<MarketDiagnosisStockPanel*>(this)->FindSubControl(name);
}

std::wstring MarketDiagnosisStockPanel::Text(const wchar_t* name) const {
  DuiLib::CControlUI* c = Find(name);
  return c ? c->GetText().str() : std::wstring();
}

void MarketDiagnosisStockPanel::SetLabel(const wchar_t* name, const std::wstring& text) {
  if (DuiLib::CControlUI* c = Find(name))
    c->SetText(text.c_str());
}

void MarketDiagnosisStockPanel::SetLabelIn(DuiLib::CControlUI* box,
                                           const wchar_t* name,
                                           const std::wstring& text) {
  if (DuiLib::CControlUI* c = Child(box, name))
    c->SetText(text.c_str());
}

void MarketDiagnosisStockPanel::InitControls() {
  // The answer to this request also picks the stock the page starts with, see OnHotStockRsp.
  requests_[0] = DataWapi::GetInstance()->GetDiagnoseHotStock();
  if (DuiLib::CControlUI* c = Find(L"search_edit"))
    search_ = dynamic_cast<CSearchEditUI*>(c);
  // The result frame needs a paint manager to open. Without the edit control or the manager the
  // page still works through the hot-stock buttons.
  if (search_ && GetManager()) {
    search_->set_display_mode(CSearchEditUI::kShowName);
    search_->set_align_to_box(true);
    if (search_->OpenSearchFrame(GetManager(), this)) {
      if (EditSearchFrame* frame = EditSearchFrame::Of(search_)) {
        frame->set_filter(1);
        frame->SetSize(398, 130);
      }
      // These attributes style the drop-down frame, so they are set only once it has been opened.
      const std::pair<const wchar_t*, const wchar_t*> attrs[] = {
          {L"tip_frame_tab_list_itemselectedbkcolor", L"#FF34395F"},
          {L"tip_frame_tab_list_itemhotbkcolor", L"#FF34395F"},
          {L"tip_frame_tab_list_itembkcolor", L"#FF161824"},
          {L"tip_frame_tab_bkcolor", L"#FF161824"},
          {L"tip_frame_bordercolor", L"#FF252840"}};
      for (const auto& [n, v] : attrs)
        search_->SetTipFrameAttribute(n, v);
    }
    search_->SetBkColor(0xFF161824);
    search_->SetBorderColor(0xFF252840);
  }
}

// ---- Choosing a stock ----

void MarketDiagnosisStockPanel::OnClick(DuiLib::TNotifyUI& msg) {
  if (!msg.pSender)
    return;
  const std::wstring name = msg.pSender->GetName().str();
  // The search button is handled first and returns, since OnSearch clears the tip itself. A click
  // on another control clears the new-stock tip and goes on only for the hot-stock buttons.
  if (name == L"zxsb_search_btn") {
    OnSearch();
    return;
  }
  SetLabel(L"new_stock_tips_lb", L"");
  // The buttons are named "hot_stock_bt0", "hot_stock_bt1" and so on, so a substring test catches
  // them all. The text carries the stock's name and the tag its security id.
  if (name.find(L"hot_stock_bt") != std::wstring::npos)
    ChooseByName(msg.pSender->GetText().str(), static_cast<int32_t>(msg.pSender->GetTag()));
}

void MarketDiagnosisStockPanel::ChooseByName(const std::wstring& name, int32_t id) {
  stock_name_ = name;
  if (stock_name_.empty())
    return;
  // Emptied so that the answers for the new stock can set it; they write it only while it is
  // empty.
  comparison_name_.clear();
  if (search_)
    search_->SetText(L"");
  LoadStock(id);
}

void MarketDiagnosisStockPanel::OnSearch() {
  SetLabel(L"new_stock_tips_lb", L"");
  stock_name_ = search_ ? search_->GetText().str() : std::wstring();
  if (stock_name_.empty())
    return;
  // Typed text and result names are both brought to half width, so a name typed with full-width
  // letters or digits still matches.
  miscutil::ToHalfWidth(&stock_name_);
  comparison_name_.clear();
  std::vector<SearchResultItem> rows;
  SearchMarket(stock_name_, &rows);
  // Stays 0 when no row matches exactly, and LoadStock ignores 0. Rows that match only in part are
  // never chosen, even if there is just one.
  int32_t id = 0;
  for (const SearchResultItem& r : rows) {
    std::wstring n = r.name;
    miscutil::ToHalfWidth(&n);
    // Either the whole name or the whole code has to be equal. The first such row wins, so the
    // order of the search results decides between equal names.
    if (n == stock_name_ || r.code == stock_name_) {
      id = data_center::SecurityIdFromMarketCode(sysapi::WideToGbk(r.code), r.market);
      break;
    }
  }
  fw::log::LogInfo(L"[MarketDiagnosisStockPanel] search[%s] matches[%d] id[%d].",
                   stock_name_.c_str(), static_cast<int>(rows.size()), id);
  LoadStock(id);
}

// The stock is switched only after three checks: a valid id, a stock other than the current one,
// and one that is not newly listed. If a check fails, market_, code_ and the running requests stay
// as they are.
void MarketDiagnosisStockPanel::LoadStock(int32_t id) {
  if (id == 0)
    return;
  const data_center::MarketCode mc = data_center::MarketCodeFromSecurityId(id);
  if (mc.market == market_ && mc.code == code_)
    return;
  // Stays 0 if the database has no record for the stock, and IsNewStock then has to judge a
  // listing date of 0.
  int listing = 0;
  if (g_listing_for_testing) {
    listing = g_listing_for_testing(mc.market, mc.code);
  } else {
    data_center::CWRecord cw;
    if (data_center::CPTDBEngine::GetInstance()->GetCWData(mc.market, mc.code, &cw))
      listing = cw.listDate;
  }
  if (decision::IsNewStock(listing, Today())) {
    // The wording of the tip is kept in the label's user data in the layout, so it can be changed
    // there without touching the code.
    if (DuiLib::CControlUI* tip = Find(L"new_stock_tips_lb"))
      tip->SetText(tip->GetUserData());
    return;
  }
  // Must come before market_ and code_ are overwritten: the cancelling request is built from them
  // and would otherwise name the new stock.
  UnregisterQuote();
  market_ = mc.market;
  code_ = mc.code;
  // Without this, a live flow arriving before the capital-flow answer would be drawn beside the
  // bars of the previous stock.
  daily_.clear();
  five_day_.clear();
  today_ = decision::MoneyFlowDay{};
  DataWapi* wapi = DataWapi::GetInstance();
  // Slot 0 belongs to the hot stocks, slots 1 to 4 to these requests. Overwriting the numbers is
  // what makes late answers for the previous stock fail the comparison in their handlers.
  requests_[1] = wapi->GetDiagnoseStockDetail(id);
  requests_[2] = wapi->GetDiagnoseTechnicalAnalysis(id);
  requests_[3] = wapi->GetDiagnoseTechnicalAnalysisSupportResistance(id);
  requests_[4] = wapi->GetDiagnoseCapitalFlowAnalysis(id);
  requests_sent_ += 4;
  SetLabel(L"money_stock_name_lb", stock_name_);
  SetLabel(L"money_stock_name2_lb", stock_name_);
  fw::log::LogInfo(L"[MarketDiagnosisStockPanel] diagnoses market[%d] code[%S] name[%s].", market_,
                   code_.c_str(), stock_name_.c_str());
}

// Called when the capital-flow answer comes in, not from LoadStock. The number and the flag are
// kept only if registering succeeded, so UnregisterQuote has nothing to cancel after a failure.
void MarketDiagnosisStockPanel::RegisterQuote() {
  if (code_.empty())
    return;
  int32_t id = 0;
  if (Register(QuoteRequest(market_, code_, 1), &id)) {
    quote_request_ = id;
    quote_registered_ = true;
  }
}

void MarketDiagnosisStockPanel::UnregisterQuote() {
  // Only a registration that was made is cancelled.
  if (!quote_registered_ || code_.empty())
    return;
  // A local copy is passed because the call takes a pointer and may write through it.
  int32_t id = quote_request_;
  Register(QuoteRequest(market_, code_, 2), &id);
  quote_registered_ = false;
}

void MarketDiagnosisStockPanel::OnMainFrameState(int code, HWND) {
  if (code == 4 && search_ && search_->IsResultVisible())
    search_->FrameHide();
}

void MarketDiagnosisStockPanel::OnVisibleSet(DuiLib::TNotifyUI& msg) {
  // Child controls can send the same message, hence the check of the sender. wParam 0 means
  // hidden; the result frame is a window of its own and has to be hidden along with the page.
  if (msg.pSender == this && msg.wParam == 0 && search_)
    search_->FrameHide();
}

// A double click on the stock's name opens the stock, one on the industry's name opens its block.
// The event goes on to the base class in either case, so normal handling is not lost.
void MarketDiagnosisStockPanel::DoEvent(DuiLib::TEventUI& event) {
  if (event.Type == DuiLib::UIEVENT_DBLCLICK && event.pSender) {
    global::IPageTagHandler* handler = global::MainPanelPageHandler();
    const std::wstring name = event.pSender->GetName().str();
    if (handler && name == L"stock_name_lb" && !code_.empty()) {
      handler->ShowSingleStock(market_, sysapi::GbkToWide(code_), stock_name_, 0, 0, 18, {});
    } else if (handler && name == L"hy_name_lb" && !comparison_name_.empty()) {
      data_center::BlockFileData* blocks = data_center::BlockFileData::GetInstance();
      // Only the industry's name is known, not its block code. The code is found by going through
      // the blocks the stock belongs to and comparing names in GBK; without an equal name nothing
      // opens.
      const std::string wanted = sysapi::WideToGbk(comparison_name_);
      std::vector<std::string> codes;
      std::vector<data_center::BlockItem> found;
      blocks->GetBlocksByCode(market_, code_, &codes);
      blocks->GetBlksByBlkCodes(codes, &found);
      for (const data_center::BlockItem& b : found) {
        if (b.name == wanted) {
          handler->ShowBlockStock(sysapi::GbkToWide(b.code), comparison_name_, 0, 0, 18, {});
          break;
        }
      }
    }
  }
  PanelBase::DoEvent(event);
}

// ---- Answers ----

void MarketDiagnosisStockPanel::OnHotStockRsp(int ok,
                                              const data_wapi_signal::GetDiagnoseHotStockRsp& rsp) {
  // An answer to another request, or a failed one, leaves the present buttons and the chosen stock
  // alone.
  if (!ok || rsp.request.requestId != requests_[0])
    return;
  auto* box = static_cast<DuiLib::CContainerUI*>(
      Find(L"hot_stock_tl") ? Find(L"hot_stock_tl")->GetInterface(L"Container") : nullptr);
  if (!box)
    return;
  box->RemoveAll();
  int i = 0;
  for (const data_wapi_signal::DiagnoseHotStockItem& s : rsp.stocks) {
    auto* b = new DuiLib::CButtonUI;
    b->SetText(s.stockName.c_str());
    b->SetFixedWidth(120);
    b->SetFixedHeight(40);
    b->SetFont(1600);
    b->SetTextColor(0xFFFFFFFF);
    b->SetBkColor(0xFF161824);
    b->SetHotBkColor(0xFF34395F);
    b->SetAttribute(L"pushedbkcolor", L"#FF34395F");
    b->SetBorderSize(1);
    b->SetBorderColor(0xFF252840);
    b->SetBorderRound(SIZE{4, 4});
    // The id travels in the tag and the name in the text; OnClick and the default choice below
    // read both back.
    b->SetTag(static_cast<UINT_PTR>(s.stockId));
    b->SetName(sysapi::FormatW(L"%s%d", L"hot_stock_bt", i++).c_str());
    // The container takes ownership only if Add succeeds; otherwise the button has to be freed
    // here.
    if (!box->Add(b))
      delete b;
  }
  // The first hot stock becomes the page's starting stock, through the same path as a click. An
  // empty list chooses nothing.
  if (box->GetCount() > 0) {
    DuiLib::CControlUI* first = box->GetItemAt(0);
    ChooseByName(first->GetText().str(), static_cast<int32_t>(first->GetTag()));
  }
}

void MarketDiagnosisStockPanel::OnStockDetailRsp(
    int ok,
    const data_wapi_signal::GetDiagnoseStockDetailRsp& rsp) {
  if (!ok || rsp.request.requestId != requests_[1])
    return;
  const wchar_t* header[] = {L"stock_name_lb", L"hy_name_lb", L"ring_main", L"zdjg_value_lb",
                             L"ai_summarty_lb"};
  // The header is filled as a whole or not at all: if one of these controls is missing from the
  // layout, the sections below are skipped too.
  for (const wchar_t* n : header) {
    if (!Find(n))
      return;
  }
  SetLabel(L"stock_name_lb",
           sysapi::FormatW(L"{f 2600}{c #FFFFFF}%s{/c}{/f}  {f 2000}{c #BCBFC4}%s{/c}{/f}",
                           rsp.stockName.c_str(), rsp.stockCode.c_str()));
  SetLabel(L"hy_name_lb", rsp.industryName.str());
  auto* ring = dynamic_cast<CRingProgressUI*>(Find(L"ring_main"));
  const double score = decision::RingScore(rsp.totalScore);
  // The ring is repainted only when its score changes.
  if (ring && ring->value() != score) {
    ring->SetAttribute(L"value", sysapi::FormatW(L"%g", score).c_str());
    ring->Invalidate();
  }
  SetLabel(L"ai_summarty_lb", rsp.aiSummary);
  // This ratio is a fraction, unlike the values given to Percent: 0.875 becomes "87.50%".
  SetLabel(L"zdjg_value_lb", rsp.peerBetterRatio == kDiagnoseNoValue
                                 ? std::wstring()
                                 : sysapi::FormatW(L"%.2f%%", rsp.peerBetterRatio * 100));
  // Has to precede FillSections, which writes the name into each section's header. A name already
  // set by the technical-analysis answer is kept.
  if (comparison_name_.empty())
    comparison_name_ = rsp.industryName;
  FillSections(rsp);
  fw::log::LogInfo(
      L"[MarketDiagnosisStockPanel] detail code[%s] score[%.0f] search edit screen rect[%s].",
      rsp.stockCode.c_str(), score, ScreenRect(search_).c_str());
}

void MarketDiagnosisStockPanel::FillSections(
    const data_wapi_signal::GetDiagnoseStockDetailRsp& rsp) {
  // Rows are the sections in the order of kSections; columns are the indicators in the order of
  // the labels and of the digit that ends the list items' names.
  const data_wapi_signal::DiagnoseMetric* metrics[3][3] = {
      {&rsp.roe, &rsp.grossMargin, &rsp.operatingMargin},
      {&rsp.arTurnover, &rsp.assetTurnover, &rsp.inventoryTurnover},
      {&rsp.netProfitGrowth, &rsp.revenueGrowth, &rsp.assetGrowth}};
  for (int s = 0; s < 3; ++s)
    FillSectionHeader(s, metrics[s]);
  const data_wapi_signal::DiagnoseValuationItem* rows[] = {&rsp.pe, &rsp.pb, &rsp.pcf, &rsp.ps};
  auto* gzsp =
      Find(L"gzsp_hl")
          ? static_cast<DuiLib::CContainerUI*>(Find(L"gzsp_hl")->GetInterface(L"Container"))
          : nullptr;
  // The layout's rows are taken by position as pe, pb, pcf and ps. The loop ends at the shorter of
  // the two, so a layout with fewer rows is filled as far as it goes.
  for (int r = 0; gzsp && r < 4 && r < gzsp->GetCount(); ++r) {
    DuiLib::CControlUI* row = gzsp->GetItemAt(r);
    const data_wapi_signal::DiagnoseValuationItem& v = *rows[r];
    SetLabelIn(row, L"gzsp_sxl_lb",
               v.value == kDiagnoseNoValue ? std::wstring() : sysapi::FormatW(L"%.2f", v.value));
    SetLabelIn(row, L"gzsp_hypm_lb", v.rank.str());
    // A percentile is not shown for a negative valuation: its three labels give way to the
    // below-zero message. Both sides are set each time because the row may have been switched by
    // the previous stock.
    const bool negative = v.value < 0;
    for (const wchar_t* n : {L"gzsp_gyss_value_lb", L"gzsp_gyss_leftmsg", L"gzsp_gyss_rightmsg"}) {
      if (DuiLib::CControlUI* c = Child(row, n))
        c->SetVisible(!negative);
    }
    if (DuiLib::CControlUI* c = Child(row, L"gzsp_gyss_lesszeromsg"))
      c->SetVisible(negative);
    if (!negative)
      SetLabelIn(row, L"gzsp_gyss_value_lb", Percent(v.percentile));
  }
}

void MarketDiagnosisStockPanel::FillSectionHeader(
    int section,
    const data_wapi_signal::DiagnoseMetric* const metrics[3]) {
  DuiLib::CControlUI* box = Find(kSections[section]);
  for (int k = 0; k < 3; ++k) {
    SetLabelIn(box, kValueLabels[k], Percent(metrics[k]->value));
    SetLabelIn(box, kRankLabels[k], metrics[k]->rank.str());
    // Copied because the answer is gone by the time the user clicks another indicator;
    // DrawSectionChart reads the trend from this copy.
    sections_[section][k] = *metrics[k];
  }
  SetLabelIn(box, L"hyname_lb", comparison_name_);
  SetLabelIn(box, L"stockname_lb", stock_name_);
  // Puts the list's selection back to the first indicator, so that it agrees with the chart drawn
  // next.
  if (auto* list = dynamic_cast<DuiLib::CListUI*>(Child(box, L"left_list")))
    list->SelectItem(0, false, false);
  // Comes after the loop, since the chart is drawn from sections_ and not from |metrics|.
  DrawSectionChart(section, 0);
}

void MarketDiagnosisStockPanel::OnItemClick(DuiLib::TNotifyUI& msg) {
  if (!msg.pSender)
    return;
  const std::wstring name = msg.pSender->GetName().str();
  for (int s = 0; s < 3; ++s) {
    // The section follows from the prefix and the indicator from the last character:
    // "base_item_yynl_lc_2" gives section 1 and '2' - '0' = 2.
    if (name.find(kPrefixes[s]) != std::wstring::npos && !name.empty()) {
      DrawSectionChart(s, name.back() - L'0');
      return;
    }
  }
}

void MarketDiagnosisStockPanel::DrawSectionChart(int section, int indicator) {
  // The indicator is computed from a character of a control's name, so it may be out of range;
  // such a value must not reach the array index below.
  if (section < 0 || section > 2 || indicator < 0 || indicator > 2)
    return;
  DuiLib::CControlUI* box = Find(kSections[section]);
  auto* chart = dynamic_cast<CLineChartUI*>(Child(box, L"linechart"));
  const std::vector<data_wapi_signal::DiagnoseTrendPoint>& trend =
      sections_[section][indicator].trend;
  if (chart) {
    LineChartKeyedHeader header;
    header.title = L"时间";
    LineChartLineMap lines;
    for (size_t i = 0; i < trend.size(); ++i) {
      const auto& t = trend[i];
      header.x_labels[static_cast<int>(i)] = t.year.str() + L"年";
      LineChartPoint sp, ip;
      sp.value = t.stockValue;
      sp.label = sysapi::FormatW(L"%.2f%%", t.stockValue);
      ip.value = t.industryValue;
      ip.label = sysapi::FormatW(L"%.2f%%", t.industryValue);
      // Keeps the two labels of a year apart, the lower value's label going below its point. Stock
      // 3 and industry 5: stock below, industry above. Stock 5 and industry 3: the other way
      // round. Values closer than 0.000001 count as equal and put the stock's label below.
      const bool equal = std::fabs(t.stockValue - t.industryValue) < 0.000001;
      sp.label_below = equal || t.industryValue >= t.stockValue;
      ip.label_below = !equal && t.industryValue <= t.stockValue;
      sp.label_color = kStockColour;
      ip.label_color = kIndustryColour;
      lines[kStockColour].push_back(sp);
      lines[kIndustryColour].push_back(ip);
    }
    chart->ring_colors = {{kIndustryColour, 0xFF282853}, {kStockColour, 0xFF54421A}};
    chart->SetDataEx(header, lines, {});
  }
  auto* table = static_cast<DuiLib::CContainerUI*>(
      Child(box, L"base_list_vl") ? Child(box, L"base_list_vl")->GetInterface(L"Container")
                                  : nullptr);
  for (int r = 0; table && r < table->GetCount(); ++r) {
    auto* row = static_cast<DuiLib::CContainerUI*>(table->GetItemAt(r)->GetInterface(L"Container"));
    if (!row)
      continue;
    // The table is filled completely or not at all: with 5 rows and 4 years every cell shows
    // dashes. This also keeps trend[r] within bounds.
    const bool filled = trend.size() >= static_cast<size_t>(table->GetCount());
    for (int c = 0; c < row->GetCount(); ++c) {
      std::wstring text = L"---";
      // Columns 0 to 2 are the year, the stock and the industry. A further column keeps its
      // dashes.
      if (filled && c < 3) {
        const auto& t = trend[static_cast<size_t>(r)];
        text = c == 0 ? t.year.str() : PercentOrDashes(c == 1 ? t.stockValue : t.industryValue);
      }
      row->GetItemAt(c)->SetText(text.c_str());
    }
  }
}

void MarketDiagnosisStockPanel::OnTechnicalAnalysisRsp(
    int ok,
    const data_wapi_signal::GetDiagnoseTechnicalAnalysisRsp& rsp) {
  if (!ok || rsp.request.requestId != requests_[2])
    return;
  // Used when this answer comes before the detail answer: the name is looked up by the block id.
  // If the lookup fails, the name stays empty and the detail answer can still set it.
  if (comparison_name_.empty() && rsp.blockId != kDiagnoseNoId) {
    data_center::KeySearchStockInfo info;
    const data_center::MarketCode mc = data_center::MarketCodeFromSecurityId(rsp.blockId);
    if (data_center::CPTDBEngine::GetInstance()->GetMarketCodeInfo(mc.market, mc.code, &info))
      comparison_name_ = sysapi::GbkToWide(info.name);
  }
  SetLabel(L"skill_stock_name_lb", stock_name_);
  SetLabel(L"skill_hy_name_lb", comparison_name_);
  DrawTrendChart(rsp.stockHistoryList, rsp.industryHistoryList);
  const std::pair<const wchar_t*, const std::vector<data_wapi_signal::DiagnosePricePoint>*> rows[] =
      {{L"skill_stock_zf_lb", &rsp.stockHistoryList},
       {L"skill_zs_zf_lb", &rsp.industryHistoryList}};
  for (const auto& [name, list] : rows) {
    auto* label = dynamic_cast<DuiLib::CLabelUI*>(Find(name));
    if (!label)
      continue;
    // The map is ordered by day, so its last entry is the change over the whole period. It is a
    // fraction: 0.0525 times 100 shows as "5.25%". An empty list shows "0.00%" in white.
    const std::map<int, double> change = decision::CumulativeChange(*list);
    const double last = change.empty() ? 0 : change.rbegin()->second * 100;
    label->SetText(change.empty() ? L"0.00%" : Percent(last).c_str());
    label->SetTextColor(ChangeColour(last));
  }
}

void MarketDiagnosisStockPanel::DrawTrendChart(
    const std::vector<data_wapi_signal::DiagnosePricePoint>& stock,
    const std::vector<data_wapi_signal::DiagnosePricePoint>& industry) {
  auto* chart = dynamic_cast<CLineChartUI*>(Find(L"skill_linechart"));
  if (!chart)
    return;
  // The answer carries forward-adjusted prices: each line shows its change
  // since its first day.
  std::map<int, std::pair<double, double>> merged;
  // Both series are joined by date, so one index means the same day in both lines. A day found in
  // only one series leaves the other at 0, the value a new map entry starts with.
  for (const auto& [d, v] : decision::CumulativeChange(stock))
    merged[d].first = v;
  for (const auto& [d, v] : decision::CumulativeChange(industry))
    merged[d].second = v;
  LineChartKeyedHeader header;
  header.title = L"时间";
  LineChartLineMap lines;
  std::vector<std::wstring> tips;
  const int n = static_cast<int>(merged.size());
  int i = 0;
  for (const auto& [date, v] : merged) {
    // The key is year * 10000 + month * 100 + day; the divisions and remainders take it apart
    // again.
    const std::wstring day =
        sysapi::FormatW(L"%04d/%02d/%02d", date / 10000, date / 100 % 100, date % 100);
    // Only the first and the last day get a label on the axis; the days between are named by the
    // tooltips.
    if (i == 0 || i == n - 1)
      header.x_labels[i] = day;
    LineChartPoint sp, ip;
    sp.value = v.first * 100;
    ip.value = v.second * 100;
    lines[kStockColour].push_back(sp);
    lines[kIndustryColour].push_back(ip);
    // One tooltip is added for every day, empty or not, because tooltips and points belong
    // together by position. The industry is listed before the stock.
    tips.push_back(sysapi::FormatW(
        L"{f 1300} %s\r\n %s：{c %s}%.2f%%{/c}\r\n %s：{c %s}%.2f%%{/c}{/f}", day.c_str(),
        comparison_name_.c_str(), decision::ChangeColourText(v.second), v.second * 100,
        stock_name_.c_str(), decision::ChangeColourText(v.first), v.first * 100));
    ++i;
  }
  chart->ring_colors = {{kIndustryColour, 0xFF282853}, {kStockColour, 0xFF54421A}};
  chart->SetDataEx(header, lines, tips);
  // The tooltips carry colour and font markup, so the chart has to draw them as rich text.
  chart->html_tip = true;
}

void MarketDiagnosisStockPanel::OnSupportResistanceRsp(
    int ok,
    const data_wapi_signal::GetDiagnoseTechnicalAnalysisSupportResistanceRsp& rsp) {
  if (!ok || rsp.request.requestId != requests_[3])
    return;
  DuiLib::CControlUI* zl = Find(L"skill_zl_value_lb");
  DuiLib::CControlUI* zc = Find(L"skill_zc_value_lb");
  // PlacePriceMarker reads the tags of both labels without checking them, so it may be called only
  // after this test.
  if (!zl || !zc || !Find(L"skill_zcw_graphics"))
    return;
  const std::wstring up = decision::ZoneText(rsp.upperRangeFrom, rsp.upperRangeTo);
  zl->SetText(up.c_str());
  // The zone's bound is kept in the label's tag for PlacePriceMarker. Going through uint32_t keeps
  // a negative bound intact: -1 is stored as 0xFFFFFFFF and read back as -1, whatever the width of
  // a pointer.
  zl->SetTag(static_cast<UINT_PTR>(
      static_cast<uint32_t>(decision::ZoneBound(rsp.upperRangeFrom, rsp.upperRangeTo))));
  SetLabel(L"skill_zlw_lb", up);
  const std::wstring down = decision::ZoneText(rsp.lowerRangeFrom, rsp.lowerRangeTo);
  zc->SetText(down.c_str());
  zc->SetTag(static_cast<UINT_PTR>(
      static_cast<uint32_t>(decision::ZoneBound(rsp.lowerRangeFrom, rsp.lowerRangeTo))));
  SetLabel(L"skill_zcw_lb", down);
  // Runs last because it reads both tags. A missing price arrives as the "no id" value and is
  // turned into the "no value" mark that PlacePriceMarker tests for.
  PlacePriceMarker(rsp.price == kDiagnoseNoId ? kDiagnoseNoValue : rsp.price);
}

void MarketDiagnosisStockPanel::PlacePriceMarker(double price) {
  DuiLib::CControlUI* marker = Find(L"skill_now_price_vl");
  DuiLib::CControlUI* line = Find(L"skill_price_cl");
  DuiLib::CControlUI* gauge = Find(L"skill_zcw_graphics");
  if (!marker || !line || !gauge)
    return;
  std::wstring text = L"---";
  const bool has = price != kDiagnoseNoValue;
  // The price comes in ten-thousandths: 123400 is shown as 12.34. Only the text is scaled;
  // PlacePrice below gets the raw price together with the raw bounds.
  if (has)
    miscutil::FormatNumber(&text, 2, price / 10000);
  SetLabel(L"skill_stock_dqj_lb", text);
  SetLabel(L"skill_now_price_lb", text);
  // Without a price both labels show dashes, and the marker and its line are hidden until an
  // answer brings one.
  if (!has) {
    marker->SetVisible(false);
    line->SetVisible(false);
    return;
  }
  const int top = static_cast<int>(static_cast<uint32_t>(Find(L"skill_zl_value_lb")->GetTag()));
  const int bottom = static_cast<int>(static_cast<uint32_t>(Find(L"skill_zc_value_lb")->GetTag()));
  const decision::PriceMarker m =
      decision::PlacePrice(gauge->GetFixedHeight(), marker->GetFixedHeight(),
                           line->GetFixedHeight(), top, bottom, price);
  marker->SetVisible(true);
  marker->SetFixedXY(SIZE{0, m.marker_y});
  line->SetVisible(true);
  // Only the height is moved; the line keeps the horizontal position given by the layout.
  line->SetFixedXY(SIZE{line->GetFixedXY().cx, m.line_y});
  fw::log::LogInfo(L"[MarketDiagnosisStockPanel] price[%s] marker y[%d] between [%d] and [%d].",
                   text.c_str(), m.marker_y, top, bottom);
}

void MarketDiagnosisStockPanel::OnCapitalFlowRsp(
    int ok,
    const data_wapi_signal::GetDiagnoseCapitalFlowAnalysisRsp& rsp) {
  // Only the number is tested here, not |ok|, since the quote is to be registered after a failed
  // answer as well.
  if (rsp.request.requestId != requests_[4])
    return;
  if (ok && !rsp.days.empty()) {
    // Splits the days into the daily and the five-day map and the entry for today. After a failed
    // or empty answer they keep what LoadStock or a live flow has left in them.
    decision::BucketMoneyFlow(rsp.days, StartupDate.load(), &daily_, &five_day_, &today_);
    DrawMoneyFlowBars(0);
    DrawMoneyFlowBars(1);
  }
  // Also after a failed answer: the live flow keeps today's bar.
  RegisterQuote();
}

void MarketDiagnosisStockPanel::OnStockMFlow(const structs::GetStockMFlow_ans& ans,
                                             const structs::GetStockMFlow_req& req,
                                             const structs::ResultMsg& result) {
  // Pushed flows are matched by stock instead of by request number; those of other stocks are
  // dropped.
  if (req.market != market_ || req.code != code_)
    return;
  // After a failed result the last known figures stay and are simply drawn again.
  if (result.code == 0) {
    data_center::StockHqRecord q;
    double amount = 0;
    // The turnover comes from the current quote. If there is none it stays 0, and the share is
    // then shown as 0.00%.
    if (data_center::CPTDBEngine::GetInstance()->GetCurrStockData(market_, code_, &q) &&
        q.amount != data_center::kNoValueDouble)
      amount = q.amount;
    // A missing part counts as zero so that the other still shows: 300 and a missing value give
    // 300, while 300 and -100 give 200.
    const double a = ans.net[0] == data_center::kNoValueDouble ? 0 : ans.net[0];
    const double b = ans.net[1] == data_center::kNoValueDouble ? 0 : ans.net[1];
    // Main force: the super-large and the large orders.
    today_ = decision::MoneyFlowDay{ans.date, a + b, amount};
  }
  DrawMoneyFlowBars(0);
  DrawMoneyFlowBars(1);
}

// |kind| 0 draws the daily chart and its labels, 1 the five-day ones. Today's entry is kept apart
// from both maps and merged in while drawing, so a live flow replaces it without touching the
// history.
void MarketDiagnosisStockPanel::DrawMoneyFlowBars(int kind) {
  auto* chart = dynamic_cast<CBarChartUI*>(
      Find(kind == 0 ? L"money_jrzljlr_barchart" : L"money_wrzljlr_barchart"));
  if (!chart)
    return;
  const decision::MoneyFlowMap& map = kind == 0 ? daily_ : five_day_;
  chart->data = decision::MoneyFlowBars(map, today_, kind);
  chart->Invalidate();
  const decision::MoneyFlowMap shown = decision::WithToday(map, today_, kind);
  if (shown.empty())
    return;
  // The map is ordered by day, so the last entry is the newest one; the labels describe it alone.
  const decision::MoneyFlowDay& newest = shown.rbegin()->second;
  if (auto* value = dynamic_cast<DuiLib::CLabelUI*>(
          Find(kind == 0 ? L"money_zrjlr_lb" : L"money_wrjlr_lb"))) {
    value->SetText(decision::AmountText(newest.net).c_str());
    if (newest.net != 0)
      value->SetTextColor(newest.net > 0 ? 0xFFEA2827 : 0xFF27EA8C);
  }
  if (auto* share = dynamic_cast<DuiLib::CLabelUI*>(
          Find(kind == 0 ? L"money_zltpbl_lb" : L"money_wr_zltpbl_lb"))) {
    // The net flow as a share of the turnover: 50 of 1000 gives "5.00%". A turnover of 0 gives
    // "0.00%" instead of a division by zero.
    share->SetText(
        sysapi::FormatW(L"%.2f%%", newest.amount != 0 ? newest.net / newest.amount * 100 : 0.0)
            .c_str());
    share->SetTextColor(0xFFFFFFFF);
  }
}
