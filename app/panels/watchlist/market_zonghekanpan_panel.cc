/*
 * Runs a market board of two index charts, a watch list grid with its stock's chart, order book
 * and ticks, three rankings, and a bar chart that shows either the rise/fall distribution or the
 * turnover. Create finds the controls and joins grid model, charts and controller; the panel's
 * visibility and the main window's state then start or stop them together. The grid's stock drives
 * the book through OnCurrStockChanged, and the controller's answers return through the handler
 * methods. Rankings, ticks and breadth counts are kept in members, from which a rebuilt layout or
 * a switched chart is filled again.
 */
#include "app/panels/watchlist/market_zonghekanpan_panel.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <map>
#include <sstream>

#include "app/charts/kline/kline_cache.h"
#include "app/charts/kline/kline_chart.h"
#include "app/controls/common_grid_services.h"
#include "app/controls/msg_box_wnd.h"
#include "app/controls/option_controls.h"
#include "app/controls/template_layouts.h"
#include "app/duilib_base/main_frame_state.h"
#include "app/duilib_base/page_tag_handler.h"
#include "app/grid/grid_ctrl.h"
#include "app/grid/grid_ctrl_ui.h"
#include "app/panels/watchlist/market_mine_panel.h"
#include "app/panels/watchlist/market_mine_warning_frame.h"
#include "app/panels/watchlist/screen_places.h"
#include "app/store/cptdb_engine.h"
#include "app/zxg/zxg_mgr_center.h"
#include "base/log.h"
#include "base/miscutil_system.h"
#include "base/number_format.h"
#include "base/time_format.h"
#include "datacenter/data_center_signals.h"
#include "datacenter/hq_request_api.h"
#include "datacenter/stock_category.h"
#include "platform/duikit/dialog_builder.h"
#include "platform/duikit/label_ui.h"
#include "platform/duikit/list_ui.h"
#include "platform/duikit/resource_manager.h"
#include "platform/sysapi/encoding.h"
#include "platform/sysapi/format.h"

namespace structs = data_center::structs;

namespace {

constexpr const wchar_t* kMenuLayout = L"menu_layout/menu_zxg_zonghekanpan.xml";
constexpr DWORD kGreen = 0xff61c869;
constexpr DWORD kOrange = 0xffff8a00;
constexpr DWORD kRed = 0xffea2827;
constexpr DWORD kPurple = 0xff9f38ff;
// The number of day bars LoadDayBars wants. BuildTurnover looks at 61 calendar days, which hold at
// most 45 weekdays, so the two values belong together.
constexpr int kDayBars = 45;

// The market store's trade date of market 1 (yyyymmdd).
int StoreTradeDate() {
  data_center::TradeMinute previous, current;
  data_center::CPTDBEngine::GetInstance()->GetCPTMin(1, &previous, &current);
  return current.dwTradeDate;
}

// Bucket b's axis label and tooltip format (the count in %d).
void BucketTexts(int b, std::wstring* label, std::wstring* tip) {
  if (b == 0) {
    *label = L"<-10";
    *tip = L"小于-10%%\r\n数量：%d";
  } else if (b == 11) {
    *label = L"平";
    *tip = L"平盘\r\n数量：%d";
  } else if (b == 22) {
    *label = L">10";
    *tip = L"大于10%%\r\n数量：%d";
  } else if (b < 11) {
    // Bucket 8 gives k = 3, the label -3 and the tip -3%~-2%. The tip is formatted twice, here and
    // in BuildDistribution, hence the fourfold percent signs: four become two here and one there,
    // while %%d becomes the %d that takes the count.
    const int k = 11 - b;  // a fall of k - 1 % to k %
    *label = std::to_wstring(-k);
    *tip = sysapi::FormatW(L"-%d%%%%~-%d%%%%\r\n数量：%%d", k, k - 1);
    // Without this case the bucket next to flat would read -1%~-0%.
    if (k == 1)
      *tip = L"-1%%~0%%\r\n数量：%d";
  } else {
    // Bucket 14 gives k = 3, the label 3 and the tip 2%~3%.
    const int k = b - 11;
    *label = std::to_wstring(k);
    *tip = sysapi::FormatW(L"%d%%%%~%d%%%%\r\n数量：%%d", k - 1, k);
  }
}

// The y maximum: the stored one while it lies strictly between 1.1 and
// 1.3 times the largest value, else 1.1 times it (and stored); 600 for an
// all-zero chart.
double ScaleMax(double m, double* stored) {
  // An all-zero chart leaves the stored maximum as it was.
  if (m <= 0)
    return 600;
  // This keeps the axis still under small changes. A stored 120 stays for a largest value of 100,
  // whose band is 110 to 130; at 90 the band is 99 to 117, so the maximum drops to 99.
  if (*stored > m * 1.1 && *stored < m * 1.3)
    return *stored;
  *stored = m * 1.1;
  return *stored;
}

// An absent count is taken as 0, so the marker value does not enter a sum or the legend.
int32_t Counter(int32_t v) {
  return v == data_center::kNoValueInt ? 0 : v;
}

}  // namespace

// The magnitude picks the unit and the sign is kept. From 1e10 and from 1e6 the number is cut to
// whole units, in the ranges below them it has two decimals: 12345678901 gives 123亿, 123456789
// gives 1.23亿, 1234567 gives 123万 and 12345 gives 1.23万. Under 1e4 the plain number is written.
std::wstring FormatInt64AmountWithUnit(int64_t v) {
  const double a = std::fabs(static_cast<double>(v));
  std::wostringstream out;
  if (a >= 1e10) {
    out << static_cast<int64_t>(static_cast<double>(v) / 1e8) << L"亿";
  } else if (a >= 1e8) {
    out.setf(std::ios::fixed);
    out.precision(2);
    out << static_cast<double>(v) / 1e8 << L"亿";
  } else if (a >= 1e6) {
    out << static_cast<int64_t>(static_cast<double>(v) / 1e4) << L"万";
  } else if (a >= 1e4) {
    out.setf(std::ios::fixed);
    out.precision(2);
    out << static_cast<double>(v) / 1e4 << L"万";
  } else {
    out << v;
  }
  return out.str();
}

// Clicks, period tabs and visibility come through this map; the grid's notices and those the panel
// sends to itself arrive through the OnNotify delegates that Create attaches.
DUI_BEGIN_MESSAGE_MAP(MarketZongHeKanPanPanel, duilib_base::PanelBase)
DUI_ON_MSGTYPE(DUI_MSGTYPE_CLICK, MarketZongHeKanPanPanel::OnClick)
DUI_ON_MSGTYPE(DUI_MSGTYPE_SELECTCHANGED, MarketZongHeKanPanPanel::OnPeriodSelectChanged)
DUI_ON_MSGTYPE(DUI_MSGTYPE_VISIBLESETED, MarketZongHeKanPanPanel::OnVisibleSet)
DUI_END_MESSAGE_MAP()

MarketZongHeKanPanPanel::MarketZongHeKanPanPanel(DuiLib::CPaintManagerUI* pm)
    : MarketZongHeKanPanPanel(pm, std::make_unique<MarketZonghekanpanController>()) {}

// The controller is passed in, and the message box and the day-bar request are held as functions,
// so each of them can be replaced. Controls do not exist yet at this point; Create joins them.
MarketZongHeKanPanPanel::MarketZongHeKanPanPanel(
    DuiLib::CPaintManagerUI* pm,
    std::unique_ptr<MarketZonghekanpanController> controller)
    : PanelBase(pm, L"market_mine_container"),
      controller_(std::move(controller)),
      cache_app_data_(miscutil::GetAppDataDir()) {
  MainFrameStateSignal().connect(this, &MarketZongHeKanPanPanel::OnMainWndShowStateChanged);
  data_center::DataCenterSignals* hub = data_center::DataCenterSignals::GetInstance();
  hub->regCPTMin.connect(this, &MarketZongHeKanPanPanel::OnTradeDayInfo);
  hub->regKLine.connect(this, &MarketZongHeKanPanPanel::KLineSyncResponse);
  prompt_ = [this](const std::wstring& title, const std::wstring& body) {
    CMsgBoxWnd::ShowMsgBox(GetOwnerHwnd(), title.c_str(), nullptr, body.c_str(), kMsgBoxOk,
                           kMsgBoxIconWarning);
  };
  kline_sender_ = [](const structs::RegKLine_req& req, int32_t* id) {
    return datacenter::net::HQ_RegKLine(req, id);
  };
}

// What could call back into the panel is cut first: the flash timer, the signals, the self-notice
// delegate and the listener pointer in each chart. The controller holds the panel as its handler,
// so it is destroyed here, while the members those handler methods use still exist.
MarketZongHeKanPanPanel::~MarketZongHeKanPanPanel() {
  if (GetManager())
    GetManager()->KillTimer(this, kFlashTimer);
  disconnect_all();
  OnNotify -= DuiLib::MakeDelegate(this, &MarketZongHeKanPanPanel::OnNotifyThis);
  for (kline::CKLineChartPanelUI* c : {index1_, index2_, kchart_}) {
    if (c)
      c->SetChartInfoListener(nullptr);
  }
  controller_.reset();
}

LPVOID MarketZongHeKanPanPanel::GetInterface(LPCTSTR name) {
  if (DuiLib::EqualNoCase(name, L"MarketZongHeKanPanPanel"))
    return this;
  return PanelBase::GetInterface(name);
}

// Supplies the custom controls behind the class names KLineChartPanel and BarChart; null means
// that the name is neither of them.
DuiLib::CControlUI* MarketZongHeKanPanPanel::CreateControl(LPCTSTR pstrClass) {
  if (DuiLib::EqualNoCase(pstrClass, L"KLineChartPanel"))
    return new kline::CKLineChartPanelUI;
  if (DuiLib::EqualNoCase(pstrClass, L"BarChart"))
    return new CBarChartUI;
  return nullptr;
}

bool MarketZongHeKanPanPanel::DoPaint(HDC hDC,
                                      const RECT& rcPaint,
                                      DuiLib::CControlUI* pStopControl) {
  const bool r = PanelBase::DoPaint(hDC, rcPaint, pStopControl);
  watchlist::LogScreenPlaces(this, L"[MarketZongHeKanPanPanel]",
                             {L"op_scln", L"op_zdf", L"op_cybz", L"zxg_grid", L"barchart",
                              L"bt_tick_detail", L"level1_tickList"},
                             &places_);
  return r;
}

HWND MarketZongHeKanPanPanel::GetOwnerHwnd() {
  return GetManager() ? GetManager()->GetPaintWindow() : nullptr;
}

global::IPageTagHandler* MarketZongHeKanPanPanel::GetMainPanelHandleOf() {
  return global::PageTagHandlerOfWindow(GetOwnerHwnd());
}

// Fails only if the layout cannot be created. A control that the layout lacks leaves its pointer
// null, and the methods that use it test for that.
bool MarketZongHeKanPanPanel::Create(DuiLib::CContainerUI* parent, DuiLib::CNotifyPump* pump) {
  if (!CreateFromXml(parent, kLayout, pump)) {
    fw::log::LogError(L"[MarketZongHeKanPanPanel] 创建“我的”空格失败！！！");
    return false;
  }
  scln_option_ = FindSubControl(L"op_scln");
  // The order book, the tick list and the monitor button.
  static constexpr const wchar_t* kBook[4] = {L"level1_vSellp%d", L"level1_vSellv%d",
                                              L"level1_vBuyp%d", L"level1_vBuyv%d"};
  // k selects sell price, sell volume, buy price or buy volume, and i the level, so level 1 sits
  // at index 0. FillBookRow relies on this order.
  for (int k = 0; k < 4; ++k) {
    for (int i = 0; i < 5; ++i)
      book_labels_[k][i] = FindSubControl(sysapi::FormatW(kBook[k], i + 1).c_str());
  }
  if (DuiLib::CControlUI* b = FindSubControl(L"mineMonitorBtn"))
    b->SetVisible(true);
  if (DuiLib::CControlUI* l = FindSubControl(L"level1_tickList"))
    tick_list_ = static_cast<DuiLib::CListUI*>(l->GetInterface(L"List"));
  if (DuiLib::CControlUI* c = FindSubControl(L"level1_tickListContainer")) {
    if (auto* box =
            static_cast<DuiLib::CHorizontalLayoutExUI*>(c->GetInterface(L"HorizontalLayoutEx")))
      box->OnHeightChanged +=
          DuiLib::MakeDelegate(this, &MarketZongHeKanPanPanel::OnTickContainerRowsChanged);
  }
  auto chart = [this](const wchar_t* n) {
    DuiLib::CControlUI* c = FindSubControl(n);
    return c ? static_cast<kline::CKLineChartPanelUI*>(c->GetInterface(L"KLineChartPanelUI"))
             : nullptr;
  };
  index1_ = chart(L"fchart_zhishu1");
  index2_ = chart(L"fchart_zhishu2");
  kchart_ = chart(L"kchart");
  for (kline::CKLineChartPanelUI* c : {index1_, index2_, kchart_}) {
    if (!c)
      continue;
    c->SetPeriod(kline::kPeriodTLine);
    c->SetWatchlistKeys(true);
    c->SetChartInfoListener(this);
    c->SetOptionFlag(false);
  }
  if (index1_)
    index1_->SetStock(1, L"000001", true, INT_MAX, 0);
  if (index2_)
    index2_->SetStock(0, L"399001", true, INT_MAX, 0);
  // The cast is not checked at run time: the layout must give this name to a BarChart, the class
  // that CreateControl makes.
  if (DuiLib::CControlUI* c = FindSubControl(L"barchart"))
    barchart_ = static_cast<CBarChartUI*>(c);
  // The panel is both handlers at once, so quotes, ticks and rankings can reach it from here on.
  controller_->SetHandlers(this, this);
  no_data_ = FindSubControl(L"zxg_no_data");
  normal_ = FindSubControl(L"zxg_normal");
  if (DuiLib::CControlUI* c = FindSubControl(L"zxg_grid"))
    grid_ = dynamic_cast<CGridCtrlUI*>(c);
  if (grid_) {
    // The first callback repaints the grid, but only while it is visible; the second opens the
    // context menu for the clicked stock and takes the selected rows along.
    model_ = new ZiXuanGuDataModel(
        [this](uint32_t) {
          if (grid_ && grid_->IsVisible())
            grid_->Invalidate();
        },
        [this](int16_t market, const std::string& code, const std::string& name, int x, int y,
               uint32_t, const std::vector<HQRowIndex>& selected) {
          ShowGridMenu(market, code, name, x, y, selected);
        });
    model_->SetQuoteListener(this);
    model_->SetGrid(grid_);
    model_->SetCharts(kchart_, nullptr);
    grid_->SetDataModel(model_, 1);
    grid_->OnNotify += DuiLib::MakeDelegate(this, &MarketZongHeKanPanPanel::OnNotifyGrid);
    model_->SetStockChangeHandler(this);
    model_->SetListVisible(true);
    // The group is loaded last, when listener, grid, chart and stock handler are in place for
    // whatever the model reports.
    model_->SwitchGroup(-1);
  }
  // Auto-filling ranking layouts refill their items once they built rows.
  for (const wchar_t* n : {L"bk_rank", L"sz_rank", L"sh_rank"}) {
    DuiLib::CControlUI* c = FindSubControl(n);
    if (!c)
      continue;
    if (auto* v = static_cast<DuiLib::CVerticalLayoutExUI*>(c->GetInterface(L"VerticalLayoutEx")))
      v->OnItemsBuilt +=
          DuiLib::MakeDelegate(this, &MarketZongHeKanPanPanel::OnRankLayoutRowsChanged);
    else if (auto* h = static_cast<DuiLib::CHorizontalLayoutExUI*>(
                 c->GetInterface(L"HorizontalLayoutEx")))
      h->OnHeightChanged +=
          DuiLib::MakeDelegate(this, &MarketZongHeKanPanPanel::OnRankLayoutRowsChanged);
  }
  // Puts dashes into the fresh controls; FlashColour takes dashes to mean that there was no
  // earlier value.
  ResetRanks();
  ClearBookAndTicks();
  OnNotify += DuiLib::MakeDelegate(this, &MarketZongHeKanPanPanel::OnNotifyThis);
  GetZxgStockAddedSignal().connect(this, &MarketZongHeKanPanPanel::OnZxgPlateUpdate);
  GetZxgChangedSignal().connect(this, &MarketZongHeKanPanPanel::OnZxgPlateUpdate);
  return true;
}

// Both watch list signals end here, and only code 3 loads the group again.
void MarketZongHeKanPanPanel::OnZxgPlateUpdate(int& code, int&, int&) {
  if (code != 3 || !model_)
    return;
  fw::log::LogInfo(L"[MarketMinePanel] OnZxgPlateDateUpdate 收到分组改变的消息");
  model_->SwitchGroup(-1);
}

// ---- Activity ----------------------------------------------------------------------

void MarketZongHeKanPanPanel::StartAll(bool focus) {
  // Serves both showing the panel and restoring the main window. focus is true only for the first,
  // so a restored window does not move the focus to the grid.
  if (model_) {
    model_->StartGetData();
    model_->SetListVisible(true);
  }
  for (kline::CKLineChartPanelUI* c : {index1_, index2_, kchart_}) {
    if (c)
      c->OnVisible(true);
  }
  if (focus)
    SendSelf(L"setzxggridfocus");
  // Catches up with a stock that changed while the board was hidden. If the controller already has
  // this stock, SelectStock returns at once, and the Start below subscribes it again after Stop
  // had cancelled it.
  if (book_market_ != -1 && !book_code_.empty())
    controller_->SelectStock(book_market_, book_code_, L"");
  // false renews the breadth subscription as well; a stock that SelectStock has just registered is
  // not sent twice, thanks to the controller's mark.
  controller_->Start(false);
}

void MarketZongHeKanPanPanel::StopAll() {
  if (model_) {
    model_->StopGetData();
    model_->SetListVisible(false);
  }
  for (kline::CKLineChartPanelUI* c : {index1_, index2_, kchart_}) {
    if (c)
      c->OnVisible(false);
  }
  controller_->Stop();
}

void MarketZongHeKanPanPanel::OnVisibleChanged(bool visible) {
  shown_ = visible;
  if (visible)
    StartAll(true);
  else
    StopAll();
  fw::log::LogInfoForce(L"[MarketZongHeKanPanPanel] %s", visible ? L"shown" : L"hidden");
}

// Other windows are ignored, and so is the main window while the panel itself is hidden, since
// restoring it would otherwise start a board that is not on screen. shown_ stays true through a
// minimise, so the restore starts the board again.
void MarketZongHeKanPanPanel::OnMainWndShowStateChanged(int state, HWND hwnd) {
  if (hwnd != GetOwnerHwnd() || !shown_)
    return;
  if (state == kStateMinimized || state == kStateHidden)
    StopAll();
  else
    StartAll(false);
}

// Takes only the panel's own notice; a child control being shown or hidden must not start or stop
// the whole board.
void MarketZongHeKanPanPanel::OnVisibleSet(DuiLib::TNotifyUI& msg) {
  if (msg.pSender == this)
    OnVisibleChanged(msg.wParam != 0);
}

// An empty group puts the no-data view in place of the normal one and points the controller at a
// default stock, so it still has one to follow.
void MarketZongHeKanPanPanel::OnGroupEmpty(bool empty) {
  if (normal_)
    normal_->SetVisible(!empty);
  if (no_data_)
    no_data_->SetVisible(empty);
  if (empty)
    controller_->SelectStock(0, L"000001", L"平安银行");
}

// The first date is only remembered. A different one later means a new trading day, so the old
// book, ticks and rankings are wiped from the screen; the same date again changes nothing.
void MarketZongHeKanPanPanel::OnTradeDayInfo(const structs::RegCPTMin_ans& ans,
                                             const structs::RegCPTMin_req&,
                                             const structs::ResultMsg&) {
  if (has_trade_date_ && ans.dwTradeDate != trade_date_) {
    ClearBookAndTicks();
    ResetRanks();
  }
  has_trade_date_ = true;
  trade_date_ = ans.dwTradeDate;
}

// The early return keeps book and ticks when the same stock is reported again. For a new one the
// old rows are blanked at once, so they do not stand under the new stock until its first quote.
void MarketZongHeKanPanPanel::OnCurrStockChanged(short market, const std::wstring& code) {
  if (market == book_market_ && code == book_code_)
    return;
  book_market_ = market;
  book_code_ = code;
  ClearBookAndTicks();
  // The grid chooses its first row by itself, without a selection notice:
  // the controller follows the stock the book shows (while the board is
  // shown; StartAll catches up a hidden board).
  if (shown_)
    controller_->SelectStock(market, code, L"");
}

// The last argument makes the notice asynchronous: OnNotifyThis gets it after the current message
// has been handled.
void MarketZongHeKanPanPanel::SendSelf(const wchar_t* type, WPARAM w, LPARAM l) {
  if (GetManager())
    GetManager()->SendNotify(this, type, w, l, true);
}

// ---- Charts and options ---------------------------------------------------------------

void MarketZongHeKanPanPanel::OnIndexOptionClick(const std::wstring& name) {
  // Options of chart 1 are Shanghai indices (market 1), those of chart 2 Shenzhen ones (market 0),
  // so a click replaces the index in its own chart only. The two modes of the bar chart are not in
  // the table and are handled after it.
  static const struct {
    const wchar_t* option;
    int chart;
    int16_t market;
    const wchar_t* code;
  } kIndices[] = {
      {L"op_szzs", 1, 1, L"000001"}, {L"op_sz50", 1, 1, L"000016"}, {L"op_hs300", 1, 1, L"000300"},
      {L"op_kc50", 1, 1, L"000688"}, {L"op_kczz", 1, 1, L"000680"}, {L"op_szcz", 2, 0, L"399001"},
      {L"op_cybz", 2, 0, L"399006"}, {L"op_zxbz", 2, 0, L"399005"},
  };
  for (const auto& k : kIndices) {
    if (name != k.option)
      continue;
    if (kline::CKLineChartPanelUI* c = k.chart == 1 ? index1_ : index2_) {
      c->SetStock(k.market, k.code, true, INT_MAX, 0);
      fw::log::LogInfoForce(L"[MarketZongHeKanPanPanel] index chart %d shows %s", k.chart, k.code);
    }
    return;
  }
  if (name == L"op_zdf")
    OnZdfClick();
  else if (name == L"op_scln")
    OnSclnClick();
}

void MarketZongHeKanPanPanel::OnClick(DuiLib::TNotifyUI& msg) {
  if (!msg.pSender)
    return;
  const std::wstring name = msg.pSender->GetName().str();
  // The prefix test comes first and takes every name that begins with op_, so a new option of that
  // kind has to be handled in OnIndexOptionClick; a branch further down would not be reached.
  if (name.rfind(L"op_", 0) == 0) {
    OnIndexOptionClick(name);
  } else if (name == L"klinemore") {
    OnKLineMoreClick();
  } else if (name == L"bt_bk_detail") {
    OnBlockDetailClick();
  } else if (name == L"mineMonitorBtn") {
    OnMineMonitorClick();
  } else if (name == L"bt_add_zxg") {
    OnAddZxgClick();
  } else if (name == L"refresh_btn") {
    ZxgMgrCenter::GetInstance()->GetZxgGroupFromServer();
  } else if (name == L"bt_tick_detail") {
    OnTickDetailClick();
  }
}

// Goes by the stock the chart shows, not by the grid's selection, and hands over the grid's rows
// as the list around it.
void MarketZongHeKanPanPanel::OnKLineMoreClick() {
  if (!grid_ || !kchart_)
    return;
  uint16_t m = 0;
  const std::wstring code = kchart_->GetStock(&m);
  OpenStockDetail(static_cast<int16_t>(m), sysapi::WideToGbk(code), GridRows());
}

void MarketZongHeKanPanPanel::OnBlockDetailClick() {
  if (global::IPageTagHandler* host = GetMainPanelHandleOf())
    host->ShowBlockPanel(0);
}

void MarketZongHeKanPanPanel::OnMineMonitorClick() {
  if (global::IPageTagHandler* host = GetMainPanelHandleOf())
    host->ShowOptionalStockPanel();
}

void MarketZongHeKanPanPanel::OnAddZxgClick() {
  // VK_PROCESSKEY: the main window opens its keyboard wizard.
  if (HWND w = GetOwnerHwnd())
    ::PostMessage(w, WM_KEYDOWN, 229, 0);
}

// Turns the tab's name into the chart's period number. OnChartPeriodChanged goes the other way for
// 100 and 0, so the two must agree.
void MarketZongHeKanPanPanel::OnPeriodSelectChanged(DuiLib::TNotifyUI& msg) {
  if (!msg.pSender || !kchart_)
    return;
  static const std::pair<const wchar_t*, int> kPeriods[] = {
      {L"timeline", 100}, {L"klineday", 0}, {L"kline5", 2},     {L"kline15", 3},
      {L"kline30", 4},    {L"kline60", 5},  {L"kline1week", 7}, {L"kline1mon", 8},
  };
  const std::wstring name = msg.pSender->GetName().str();
  for (const auto& [n, p] : kPeriods) {
    if (DuiLib::EqualNoCase(name.c_str(), n)) {
      kchart_->SetPeriod(p);
      return;
    }
  }
}

void MarketZongHeKanPanPanel::DoEvent(DuiLib::TEventUI& event) {
  if (event.Type == DuiLib::UIEVENT_DBLCLICK) {
    // Points on the edges count as inside on all four sides, and a chart that is missing is not
    // hit.
    auto hit = [&event](kline::CKLineChartPanelUI* c) {
      if (!c)
        return false;
      const RECT rc = c->GetPos();
      return event.ptMouse.x >= rc.left && event.ptMouse.x <= rc.right &&
             event.ptMouse.y >= rc.top && event.ptMouse.y <= rc.bottom;
    };
    for (kline::CKLineChartPanelUI* c : {index1_, index2_}) {
      if (!hit(c))
        continue;
      // An index chart passes this fixed list to the detail page, while the stock chart below
      // passes the grid's rows.
      static const std::vector<StockKey> kIndices = {{1, L"000001"}, {1, L"000016"}, {1, L"000905"},
                                                     {0, L"399001"}, {1, L"000300"}, {0, L"399005"},
                                                     {0, L"399006"}};
      uint16_t m = 0;
      const std::string code = sysapi::WideToGbk(c->GetStock(&m));
      OpenStockDetail(static_cast<int16_t>(m), code, kIndices);
    }
    if (hit(kchart_)) {
      uint16_t m = 0;
      const std::string code = sysapi::WideToGbk(kchart_->GetStock(&m));
      OpenStockDetail(static_cast<int16_t>(m), code, GridRows());
    }
  }
  // The base gets the event in any case; opening a detail page does not use up the double click.
  PanelBase::DoEvent(event);
}

std::vector<StockKey> MarketZongHeKanPanPanel::GridRows() const {
  std::vector<StockKey> rows;
  if (model_)
    model_->GetDisplayedCodes(&rows);
  return rows;
}

// The security's category picks the page: 1 and 6 the index page, a single-stock type the stock
// page, 22 to 32 the block page; other types only leave a warning in the log. A code the store
// does not know, or a window without a page host, ends the call silently.
void MarketZongHeKanPanPanel::OpenStockDetail(int16_t market,
                                              const std::string& gbk_code,
                                              const std::vector<StockKey>& list) {
  data_center::KeySearchStockInfo info;
  if (!data_center::CPTDBEngine::GetInstance()->GetMarketCodeInfo(market, gbk_code, &info))
    return;
  global::IPageTagHandler* host = GetMainPanelHandleOf();
  if (!host)
    return;
  std::shared_ptr<SingleDetailPanelEnterInfo> entry;
  // The entry tells the page how it was reached. A ranking item comes with an empty list and gets
  // the plain entry; otherwise the list and the stock's position in it go along. The host returns
  // an id for the entry, which the Show calls below pass back.
  if (list.empty()) {
    entry = SingleDetailPanelJPJLEnter::Create();
  } else {
    auto e = std::make_shared<SingleDetailListEnterInfo>();
    SingleDetailPanelListEnter::Create(
        SingleDetailPanelListEnter::FindIndex(market, gbk_code, list), list, &e->list);
    entry = e;
  }
  const int id = host->UpdateShowSingleDetailEnterInfo(entry);
  const std::wstring code = sysapi::GbkToWide(gbk_code);
  const std::wstring name = sysapi::GbkToWide(info.name);
  const int type = info.category;
  if (type == 1 || type == 6) {
    fw::log::LogInfo(L"[MarketMinePanel] OnNotifyThis ShowIndexStock[%d]...", id);
    host->ShowIndexStock(market, code, name, id, 0, 18, {});
  } else if (stockcategory::IsSingleStockType(type)) {
    fw::log::LogInfo(L"[MarketMinePanel] OnNotifyThis ShowSingleStock[%d]...", id);
    host->ShowSingleStock(market, code, name, id, 0, 18, {});
  } else if (type >= 22 && type <= 32) {
    fw::log::LogInfo(L"[MarketMinePanel] OnNotifyThis ShowIndexStock[%d]...", id);
    host->ShowBlockStock(code, name, id, 0, 18, {});
  } else {
    fw::log::LogWarning(
        L"[KeyboardSearchFrame] OnJPJLSearchReturnNotify 无法打开不支持的股票类型... type[%d], "
        L"setcode[%d], code[%s], name[%s].",
        type, market, code.c_str(), name.c_str());
  }
}

// ---- Grid and menu ----------------------------------------------------------------------

bool MarketZongHeKanPanPanel::OnNotifyGrid(void* param) {
  auto* msg = static_cast<DuiLib::TNotifyUI*>(param);
  if (!msg || !grid_ || !model_)
    return true;
  const std::wstring type = msg->sType.str();
  const int row = static_cast<int>(msg->wParam);
  // Can be null, hence the tests before key is used.
  std::shared_ptr<HQRowIndex> key = grid_->GetRowUserData(row);
  if (type == L"notify_grid_select") {
    if (key)
      controller_->SelectStock(key->market, sysapi::GbkToWide(key->code),
                               sysapi::GbkToWide(key->name));
  } else if (type == L"notify_grid_vk_return") {
    model_->OnEnterKeyDown(row);
  } else if (type == L"notify_grid_vk_delete") {
    // Test and removal both pass -1 where a group id would stand, the same value with which
    // SwitchGroup fills this grid.
    ZxgMgrCenter* center = ZxgMgrCenter::GetInstance();
    if (key && center->IsInZxg(static_cast<short>(key->market), sysapi::GbkToWide(key->code), -1)) {
      center->DelFromZxg(static_cast<short>(key->market), sysapi::GbkToWide(key->code), -1);
      grid_->Invalidate();
    }
  }
  return true;
}

// What is stored here is read later, when the chosen command comes back: moving to the top, moving
// and removing use menu_group_. It stays 0 if no group holds the stock.
void MarketZongHeKanPanPanel::SetMenuStock(int16_t market, const std::wstring& code) {
  menu_market_ = market;
  menu_code_ = code;
  // The first group (centre order) that holds the stock: its commands act
  // there, so a move takes the stock out of a group that has it.
  menu_group_ = 0;
  for (const ZxgPlateInfo& p : ZxgMgrCenter::GetInstance()->plate_list) {
    if (ZxgMgrCenter::GetInstance()->IsInZxg(market, code, p.id)) {
      menu_group_ = p.id;
      break;
    }
  }
}

void MarketZongHeKanPanPanel::ShowGridMenu(int16_t market,
                                           const std::string& code,
                                           const std::string& name,
                                           int x,
                                           int y,
                                           const std::vector<HQRowIndex>& selected) {
  // Must come first: the group it finds is left out of the target list below, so the menu does not
  // offer the group the stock is already in.
  SetMenuStock(market, sysapi::GbkToWide(code));
  std::vector<std::pair<std::wstring, int>> others;
  for (const ZxgPlateInfo& p : ZxgMgrCenter::GetInstance()->plate_list) {
    if (p.id != menu_group_)
      others.push_back({p.name, p.id});
  }
  auto* menu = new CMenuZXG(this, market, sysapi::GbkToWide(code), sysapi::GbkToWide(name),
                            std::move(others), selected);
  // x and y are relative to the window, but the menu is placed in screen coordinates. Without a
  // window they are used as given.
  POINT pt{x, y};
  if (HWND w = GetOwnerHwnd())
    ::ClientToScreen(w, &pt);
  menu->Show(kMenuLayout, pt, GetManager());
}

// True means that the command was dealt with, even if a limit or an unchanged group stopped it.
// False means an unknown command, or a list command while the grid is missing or hidden. Checking,
// moving to the top and warning act on one stock, the others on the selected rows.
bool MarketZongHeKanPanPanel::OnMenuCommand(const std::wstring& cmd,
                                            int tag,
                                            const std::vector<HQRowIndex>& rows,
                                            int16_t market,
                                            const std::wstring& code) {
  ZxgMgrCenter* center = ZxgMgrCenter::GetInstance();
  std::vector<ZxgStockRecord> records;
  for (const HQRowIndex& r : rows)
    records.emplace_back(static_cast<short>(r.market), sysapi::GbkToWide(r.code), L"", L"");
  if (cmd == L"menu_check") {
    OpenStockDetail(market, sysapi::WideToGbk(code), GridRows());
    return true;
  }
  if (cmd == L"menu_move_to_top") {
    // Uses the stock and group stored when the menu opened, so that both belong together.
    center->MoveToTop(menu_market_, menu_code_, menu_group_);
    return true;
  }
  if (cmd == L"menu_warn") {
    if (global::IPageTagHandler* host = GetMainPanelHandleOf()) {
      if (MarketMineWarningFrame* alert = host->GetMineWarningFrame(0))
        alert->Show(market, sysapi::WideToGbk(code));
    }
    return true;
  }
  if (!grid_ || !grid_->IsVisible())
    return false;
  const std::wstring title =
      DuiLib::CResourceManager::GetInstance()->GetText(L"IDR_MSGBOX_CATION_STR").str();
  if (cmd == L"menu_add" || cmd == L"menu_move") {
    // Moving into the group the stock came from would change nothing, so it counts as done.
    if (cmd == L"menu_move" && tag == menu_group_)
      return true;
    // Tested before any group is touched: over the limit the user sees a message and neither copy
    // nor move is begun.
    if (center->IsZxgCountOverLimit(static_cast<int>(rows.size()))) {
      prompt_(title,
              DuiLib::CResourceManager::GetInstance()->GetText(L"IDR_TIP_ZXG_NUM_MAX").str());
      return true;
    }
    if (cmd == L"menu_add") {
      center->CopyZXGToPlateBatch(records, tag);
    } else {
      center->MoveZXGToPlateBatch(records, tag, menu_group_);
      // A move takes rows out of their group, so the selection is dropped; a copy leaves it as it
      // is.
      grid_->ClearSelectRows();
    }
    grid_->Invalidate();
    return true;
  }
  if (cmd == L"menu_remove" || cmd == L"menu_delete") {
    int result = 0;
    // menu_remove takes the rows out of the menu's group alone, while menu_delete passes -1 in
    // place of a group. The first call wants its own entry type, filled with the GBK code as the
    // grid gives it.
    if (cmd == L"menu_remove") {
      std::vector<ZxgCodeEntry> entries;
      for (const HQRowIndex& r : rows)
        entries.push_back(ZxgCodeEntry{static_cast<short>(r.market), r.code});
      result = center->DelFromZxgBatchEx(entries, menu_group_);
    } else {
      result = center->DelFromZxgBatch(records, -1);
    }
    // Too many rows at once: the message names the limit, and the selection stays so that it can
    // be reduced. Only 0 clears the selection; other results leave the grid as it is.
    if (result == common_grid::kZxgDeleteBatchLimit) {
      auto* res = DuiLib::CResourceManager::GetInstance();
      prompt_(title,
              sysapi::FormatW(
                  L"%s%d%s", res->GetText(L"IDR_TIP_ZXG_DELETE_NUM_MAX_ONE_TIME_1").str().c_str(),
                  common_grid::kDeleteBatchMax,
                  res->GetText(L"IDR_TIP_ZXG_DELETE_NUM_MAX_ONE_TIME_2").str().c_str()));
      return true;
    }
    if (result == 0) {
      grid_->ClearSelectRows();
      grid_->Invalidate();
    }
    return true;
  }
  return false;
}

bool MarketZongHeKanPanPanel::OnNotifyThis(void* param) {
  auto* msg = static_cast<DuiLib::TNotifyUI*>(param);
  if (!msg)
    return true;
  const std::wstring type = msg->sType.str();
  // The menu's result is accepted from whichever control sends it, so it comes before the sender
  // test; what follows is only for notices of the panel itself.
  if (type == L"gridlist_menu") {
    // The two parameters carry pointers to the selected rows and the chosen command. They are used
    // within this call only and are not deleted here.
    auto* rows = reinterpret_cast<std::vector<HQRowIndex>*>(msg->wParam);
    auto* click = reinterpret_cast<MenuZxgClick*>(msg->lParam);
    if (rows && click)
      OnMenuCommand(click->command, click->tag, *rows, click->market, click->code);
    return true;
  }
  if (msg->pSender != this)
    return true;
  if (type == L"setzxggridfocus") {
    if (grid_)
      grid_->SetFocus();
  } else if (type == DUI_MSGTYPE_TIMER && msg->wParam == kFlashTimer) {
    ResetFlash();
  }
  return true;
}

// ---- Rankings ---------------------------------------------------------------------------

std::wstring MarketZongHeKanPanPanel::RankValueText(double value) {
  // Only a gain needs its sign added: 1.5 gives +1.50%, -1.5 gives -1.50% and 0 gives 0.00%.
  return value > 0 ? sysapi::FormatW(L"+%0.2f%%", value) : sysapi::FormatW(L"%0.2f%%", value);
}

// Returns 0 if the old text was empty or dashes: a first value is not a change, and FillRank then
// leaves the background alone.
DWORD MarketZongHeKanPanPanel::FlashColour(const std::wstring& old_text,
                                           const std::wstring& new_text) {
  if (old_text.empty() || old_text == L"---" || old_text == L"--")
    return 0;
  if (new_text < old_text)
    return kFlashDown;
  if (new_text > old_text)
    return kFlashUp;
  return kFlashNone;
}

namespace {

// The items of a ranking layout, row by row.
std::vector<DuiLib::CControlUI*> RankItems(DuiLib::CControlUI* layout) {
  // Flattens the rows into one list, so a ranking's position n is found by counting row by row:
  // with four items to a row, index 5 is the second item of the second row. A missing layout gives
  // an empty list, over which the callers' loops do nothing.
  std::vector<DuiLib::CControlUI*> items;
  auto* box =
      layout ? static_cast<DuiLib::CContainerUI*>(layout->GetInterface(L"Container")) : nullptr;
  for (int r = 0; box && r < box->GetCount(); ++r) {
    auto* row = static_cast<DuiLib::CContainerUI*>(box->GetItemAt(r)->GetInterface(L"Container"));
    for (int i = 0; row && i < row->GetCount(); ++i)
      items.push_back(row->GetItemAt(i));
  }
  return items;
}

// Searches depth first, the control itself before its children, and stops at the first match. Null
// means that there is no such option below the item.
DuiLib::CContainerOptionUI* OptionOf(DuiLib::CControlUI* item) {
  if (!item)
    return nullptr;
  if (auto* o = static_cast<DuiLib::CContainerOptionUI*>(item->GetInterface(L"ContainerOption")))
    return o;
  auto* box = static_cast<DuiLib::CContainerUI*>(item->GetInterface(L"Container"));
  for (int i = 0; box && i < box->GetCount(); ++i) {
    if (auto* o = OptionOf(box->GetItemAt(i)))
      return o;
  }
  return nullptr;
}

}  // namespace

void MarketZongHeKanPanPanel::FillRank(const wchar_t* layout,
                                       const std::vector<structs::ZhRankItem>& list) {
  // The shorter of layout and list sets the limit. A layout that has not built its rows yet has no
  // items, and OnRankLayoutRowsChanged fills it later from the kept list.
  const std::vector<DuiLib::CControlUI*> items = RankItems(FindSubControl(layout));
  for (size_t n = 0; n < items.size() && n < list.size(); ++n) {
    DuiLib::CContainerOptionUI* option = OptionOf(items[n]);
    auto* box = static_cast<DuiLib::CContainerUI*>(items[n]->GetInterface(L"Container"));
    DuiLib::CControlUI* name = box ? box->FindSubControl(L"name") : nullptr;
    DuiLib::CControlUI* value = box ? box->FindSubControl(L"value") : nullptr;
    if (!option || !name || !value)
      continue;
    const structs::ZhRankItem& e = list[n];
    data_center::KeySearchStockInfo info;
    data_center::CPTDBEngine::GetInstance()->GetMarketCodeInfo(e.market, e.code, &info);
    name->SetText(sysapi::GbkToWide(info.name).c_str());
    const std::wstring text = RankValueText(e.value);
    // The old text must be read here, before SetText below replaces it, or there would be no
    // difference left to flash.
    if (DWORD flash = FlashColour(value->GetText().str(), text))
      option->SetBkColor(flash);
    value->SetAttribute(L"textcolor",
                        e.value > 0 ? L"#FFEA2827" : (e.value < 0 ? L"#FF31ED24" : L"#FFBCBFC4"));
    value->SetText(text.c_str());
    // Code and market are stored on the control itself, from where OnRankItemNotify reads them at
    // a double click.
    option->SetUserData(sysapi::GbkToWide(e.code).c_str());
    option->SetTag(static_cast<UINT_PTR>(e.market));
    // Taken off and put on again, so that repeated rankings do not stack the handler on one item.
    option->OnNotify -= DuiLib::MakeDelegate(this, &MarketZongHeKanPanPanel::OnRankItemNotify);
    option->OnNotify += DuiLib::MakeDelegate(this, &MarketZongHeKanPanPanel::OnRankItemNotify);
  }
}

// Called when a ranking layout has built its items or changed its height. param is the layout
// itself; it is compared by address, and only that ranking is filled again, provided a list has
// been received for it.
bool MarketZongHeKanPanPanel::OnRankLayoutRowsChanged(void* param) {
  const struct {
    const wchar_t* layout;
    const std::vector<structs::ZhRankItem>* list;
  } kLayouts[] = {{L"bk_rank", &block_rank_}, {L"sh_rank", &sh_rank_}, {L"sz_rank", &sz_rank_}};
  for (const auto& l : kLayouts) {
    if (param && FindSubControl(l.layout) == param && !l.list->empty())
      FillRank(l.layout, *l.list);
  }
  return true;
}

// The dashes also keep the next ranking from flashing, as FlashColour sees no earlier value.
// Clearing user data and tag takes away the stock the item stood for.
void MarketZongHeKanPanPanel::ResetRanks() {
  for (const wchar_t* layout : {L"bk_rank", L"sh_rank", L"sz_rank"}) {
    for (DuiLib::CControlUI* item : RankItems(FindSubControl(layout))) {
      auto* box = static_cast<DuiLib::CContainerUI*>(item->GetInterface(L"Container"));
      if (!box)
        continue;
      if (DuiLib::CControlUI* n = box->FindSubControl(L"name"))
        n->SetText(L"---");
      if (DuiLib::CControlUI* v = box->FindSubControl(L"value")) {
        v->SetAttribute(L"textcolor", L"#FFBCBFC4");
        v->SetText(L"---");
      }
      if (DuiLib::CContainerOptionUI* o = OptionOf(item)) {
        o->SetUserData(L"");
        o->SetTag(0);
      }
    }
  }
}

// One timer id serves all three rankings, so all items lose their flash together, whichever list
// started it. The timer is then stopped until the next ranking sets it again.
void MarketZongHeKanPanPanel::ResetFlash() {
  for (const wchar_t* layout : {L"bk_rank", L"sh_rank", L"sz_rank"}) {
    for (DuiLib::CControlUI* item : RankItems(FindSubControl(layout))) {
      if (DuiLib::CContainerOptionUI* o = OptionOf(item))
        o->SetBkColor(kFlashNone);
    }
  }
  if (GetManager())
    GetManager()->KillTimer(this, kFlashTimer);
  flash_timer_on_ = false;
}

void MarketZongHeKanPanPanel::OnBlockRank(const std::vector<structs::ZhRankItem>& items) {
  flash_timer_on_ = GetManager() && GetManager()->SetTimer(this, kFlashTimer, 1000);
  // The controller asks with count 15, and only a list of exactly 16 items is taken; another size
  // leaves the previous ranking on screen. A change to the count there has to be matched here.
  if (items.size() != 16)
    return;
  block_rank_ = items;
  FillRank(L"bk_rank", items);
}

void MarketZongHeKanPanPanel::OnShanghaiRank(const std::vector<structs::ZhRankItem>& items) {
  flash_timer_on_ = GetManager() && GetManager()->SetTimer(this, kFlashTimer, 1000);
  // Asked for with count 7 and taken with exactly 8 items; the same holds for Shenzhen below.
  if (items.size() != 8)
    return;
  sh_rank_ = items;
  FillRank(L"sh_rank", items);
}

void MarketZongHeKanPanPanel::OnShenzhenRank(const std::vector<structs::ZhRankItem>& items) {
  flash_timer_on_ = GetManager() && GetManager()->SetTimer(this, kFlashTimer, 1000);
  if (items.size() != 8)
    return;
  sz_rank_ = items;
  FillRank(L"sz_rank", items);
}

// Opens the detail page with an empty list, thus with the plain entry. The code is looked up
// first, and the option is released only if the store knows it.
bool MarketZongHeKanPanPanel::OnRankItemNotify(void* param) {
  auto* msg = static_cast<DuiLib::TNotifyUI*>(param);
  if (!msg || !msg->pSender || msg->sType != DUI_MSGTYPE_DBCLICK)
    return true;
  auto* o =
      static_cast<DuiLib::CContainerOptionUI*>(msg->pSender->GetInterface(L"ContainerOption"));
  if (!o)
    return true;
  const auto market = static_cast<int16_t>(o->GetTag());
  const std::string code = sysapi::WideToGbk(o->GetUserData().str());
  data_center::KeySearchStockInfo info;
  if (data_center::CPTDBEngine::GetInstance()->GetMarketCodeInfo(market, code, &info)) {
    OpenStockDetail(market, code, {});
    o->Selected(false);
  }
  return true;
}

// Reads back what an item shows, by its position in the flattened list. A position out of range or
// a part that is missing gives an empty text.
std::wstring MarketZongHeKanPanPanel::RankText(const wchar_t* layout,
                                               int item,
                                               const wchar_t* part) const {
  const std::vector<DuiLib::CControlUI*> items =
      RankItems(const_cast<MarketZongHeKanPanPanel*>(this)->FindSubControl(layout));
  if (item < 0 || item >= static_cast<int>(items.size()))
    return L"";
  auto* box = static_cast<DuiLib::CContainerUI*>(
      items[static_cast<size_t>(item)]->GetInterface(L"Container"));
  DuiLib::CControlUI* c = box ? box->FindSubControl(part) : nullptr;
  return c ? c->GetText().str() : L"";
}

DWORD MarketZongHeKanPanPanel::RankBackground(const wchar_t* layout, int item) const {
  const std::vector<DuiLib::CControlUI*> items =
      RankItems(const_cast<MarketZongHeKanPanPanel*>(this)->FindSubControl(layout));
  if (item < 0 || item >= static_cast<int>(items.size()))
    return 0;
  DuiLib::CContainerOptionUI* o = OptionOf(items[static_cast<size_t>(item)]);
  return o ? o->GetBkColor() : 0;
}

// ---- Bar charts -------------------------------------------------------------------------

BarChartData MarketZongHeKanPanPanel::BuildDistribution(const data_center::StockStatBlock& counts,
                                                        const data_center::StockStatBlock& pairs,
                                                        double* stored_max) {
  BarChartData data;
  const int rising = Counter(counts.riseCount);
  const int falling = Counter(counts.fallCount);
  const int flat = Counter(counts.flatCount);
  if (rising + falling == 0)
    return data;  // Before the market opens: the empty state.
  int sums[23] = {};
  for (const data_center::StatCountPair& p : pairs.extra->kind2Pairs) {
    // A count outside this range is not taken as data and adds 0, so one extreme value cannot
    // drown the rest of its bucket.
    const int count = (p.count < -87654321 || p.count > 87654321) ? 0 : p.count;
    const int key = p.selector;
    // Whole percents from -10 to 10 go to buckets 1 to 21, and what lies beyond goes to 0 or 22:
    // -3 gives 8, 0 gives 11 (flat) and 12 gives 22. Several pairs can share an end bucket, so the
    // counts are added up.
    const int bucket = key < -10 ? 0 : (key > 10 ? 22 : key + 11);
    sums[bucket] += count;
  }
  int m = 0;
  for (int b = 0; b < 23; ++b) {
    BarChartItem item;
    std::wstring tip_format;
    BucketTexts(b, &item.x_label, &tip_format);
    item.tip = sysapi::FormatW(tip_format.c_str(), sums[b]);
    item.value_text = std::to_wstring(sums[b]);
    const DWORD colour = b <= 10 ? kGreen : (b == 11 ? kOrange : kRed);
    item.segments[sums[b]] = {colour, colour};
    data.items.push_back(std::move(item));
    m = std::max(m, sums[b]);
  }
  data.legend = {
      {5, L"下跌", kGreen, std::to_wstring(falling), L"#BCBFC4", L"#61C869"},
      {5, L"平家", kOrange, std::to_wstring(flat), L"#BCBFC4", L"#Ff8A00"},
      {5, L"上涨", kRed, std::to_wstring(rising), L"#BCBFC4", L"#EA2827"},
  };
  data.minimum = 0;
  // Taken after the loop, when m is the largest bucket. The caller's stored maximum is updated
  // through the pointer and steadies the axis at the next call.
  data.maximum = ScaleMax(m, stored_max);
  return data;
}

BarChartData MarketZongHeKanPanPanel::BuildTurnover(const kline::BarMap& sh,
                                                    const kline::BarMap& sz,
                                                    std::time_t today,
                                                    int trade_date,
                                                    double* stored_max,
                                                    TurnoverLabels* labels) {
  BarChartData data;
  std::map<int, double> amounts;  // yyyymmdd -> amount
  // A bar's key holds the day in its upper digits, and dividing by 10000 leaves yyyymmdd. The
  // first bar met for a day is used and further ones are skipped. Shenzhen's amount is added only
  // under the very same key; without it the Shanghai amount stands alone.
  for (const auto& [key, bar] : sh) {
    const int day = static_cast<int>(key / 10000);
    if (amounts.count(day))
      continue;
    double amount = bar.amount;
    auto it = sz.find(key);
    if (it != sz.end())
      amount += it->second.amount;
    amounts[day] = amount;
  }
  *labels = {};
  if (amounts.empty())
    return data;
  struct Day {
    int ymd;
    double amount;
    std::wstring label, tip;
  };
  std::vector<Day> days;
  std::tm now{};
  localtime_r(&today, &now);
  // Walks 61 calendar days from the oldest up to today and leaves out days without a bar, such as
  // weekends. mktime turns a day number of zero or less into the right date of an earlier month,
  // and noon keeps a clock change from shifting the day.
  for (int back = 60; back >= 0; --back) {
    std::tm t = now;
    t.tm_mday -= back;
    t.tm_hour = 12;
    std::mktime(&t);
    const int ymd = (t.tm_year + 1900) * 10000 + (t.tm_mon + 1) * 100 + t.tm_mday;
    auto it = amounts.find(ymd);
    if (it == amounts.end())
      continue;
    const std::wstring text = miscutil::FormatAmountText(it->second);
    days.push_back({ymd, it->second, sysapi::FormatW(L"%d/%d", t.tm_mon + 1, t.tm_mday),
                    sysapi::FormatW(L"%04d/%02d/%02d\r\n成交额：%s", t.tm_year + 1900, t.tm_mon + 1,
                                    t.tm_mday, text.c_str())});
    // Without a bar for today both labels stay empty.
    if (back == 0) {
      labels->today_date = sysapi::FormatW(L"%02d-%02d", t.tm_mon + 1, t.tm_mday);
      labels->today_amount = text;
    }
  }
  const size_t n = days.size();
  double m = 0;
  // Starts at 1 because a bar is coloured by its difference from the day before. The oldest day is
  // only the base: it gets no bar and is not counted in days_over, and a single day gives no bars
  // at all.
  for (size_t i = 1; i < n; ++i) {
    const double diff = days[i].amount - days[i - 1].amount;
    DWORD colour = diff > 0.000001 ? kRed : (std::fabs(diff) <= 0.000001 ? kOrange : kGreen);
    // Overrides the colour of the comparison, so the store's trade date stands out.
    if (days[i].ymd == trade_date)
      colour = kPurple;
    BarChartItem item;
    item.tip = days[i].tip;
    // Labels only the first, middle and last bar: with 44 days these are i = 1, 22 and 43.
    if (i == 1 || i == n - 1 || i == n / 2)
      item.x_label = days[i].label;
    // Bars are in units of 1e11, cut to whole numbers, so the reference line at 20 stands for
    // 2e12, and 1.95e12 gives a bar of 19. days_over compares the uncut amount: a day of 2.05e12
    // counts, although its bar is 20.
    const auto value = static_cast<int32_t>(days[i].amount / 1e11);
    item.segments[value] = {colour, colour};
    data.items.push_back(std::move(item));
    m = std::max(m, static_cast<double>(value));
    if (days[i].amount > 2e12)
      ++labels->days_over;
  }
  data.minimum = 0;
  data.reference_value = 20;
  data.reference_text = L"2万亿";
  data.reference_color = kOrange;
  data.unit = L"K";
  data.maximum = ScaleMax(m, stored_max);
  if (m > 0 && data.maximum < 20)
    *stored_max = 20;
  return data;
}

// Decides which of the two bar charts is on; data for the other one must not be drawn over it. If
// the layout lacks the option the answer is false, and the distribution is shown.
bool MarketZongHeKanPanPanel::SclnSelected() const {
  if (!scln_option_)
    return false;
  auto* o = static_cast<DuiLib::COptionUI*>(scln_option_->GetInterface(L"Option"));
  return o && o->IsSelected();
}

void MarketZongHeKanPanPanel::DrawRiseFallDistribution() {
  if (!barchart_)
    return;
  barchart_->SetAttribute(L"autocalcxrule", L"true");
  // Both charts share bar_max_. What the other chart left there is replaced when it lies outside
  // ScaleMax's band: a stored 1100 from the distribution gives way to 27.5 for turnover bars of up
  // to 25.
  barchart_->data = BuildDistribution(count_block_, dist_block_, &bar_max_);
  barchart_->Invalidate();
}

void MarketZongHeKanPanPanel::DrawMarketTurnover() {
  if (!barchart_)
    return;
  TurnoverLabels labels;
  const int trade_date = StoreTradeDate();
  // Works on whatever the two maps hold at the moment, so it can run on cached bars alone and
  // again after each answer or quote.
  barchart_->data =
      BuildTurnover(sh_days_, sz_days_, std::time(nullptr), trade_date, &bar_max_, &labels);
  barchart_->SetAttribute(L"autocalcxrule", L"false");
  barchart_->Invalidate();
  for (const wchar_t* n : {L"scln_hl", L"scln_hl2"}) {
    if (DuiLib::CControlUI* c = FindSubControl(n))
      c->SetVisible(true);
  }
  if (DuiLib::CControlUI* c = FindSubControl(L"scln_date"))
    c->SetText(labels.today_date.c_str());
  if (DuiLib::CControlUI* c = FindSubControl(L"scln_amount"))
    c->SetText(labels.today_amount.c_str());
  if (DuiLib::CControlUI* c = FindSubControl(L"label_scln")) {
    c->SetText(
        sysapi::FormatW(L"{f 1500}{c #BCBFC4}近2月沪深两市量能共有{/c}{/f}{f 1500}{c #FF8A00} "
                        L"%d {/c}{/f}{f 1500}{c #BCBFC4}天超过{/c}{/f}{f 1500}{c #EA2827} "
                        L"2万亿{/c}{/f}",
                        labels.days_over)
            .c_str());
    c->SetToolTip(
        sysapi::FormatW(L"近2月沪深两市量能共有 %d 天超过 2万亿", labels.days_over).c_str());
  }
  fw::log::LogInfoForce(L"[MarketZongHeKanPanPanel] turnover bars[%d] over 2万亿[%d]",
                        static_cast<int>(barchart_->data.items.size()), labels.days_over);
}

// Stored even while the turnover is shown, so that OnZdfClick can draw the latest counts without
// waiting for a quote.
void MarketZongHeKanPanPanel::OnRiseFallCountQuote(const data_center::StockHqRecord& quote) {
  count_block_ = quote.stat;
  if (!SclnSelected())
    DrawRiseFallDistribution();
}

// Counts and distribution arrive as separate quotes, and either one redraws the chart with the
// latest state of the other.
void MarketZongHeKanPanPanel::OnRiseFallDistributionQuote(const data_center::StockHqRecord& quote) {
  dist_block_ = quote.stat;
  if (!SclnSelected())
    DrawRiseFallDistribution();
}

void MarketZongHeKanPanPanel::OnIndexQuote(const data_center::StockHqRecord& quote) {
  if (!SclnSelected())
    return;
  // Both indices use the trade date's key, in the form of the day bars. A new quote therefore
  // replaces the bar of that day, and BuildTurnover finds the two amounts under one key.
  const int64_t key = static_cast<int64_t>(StoreTradeDate()) * 10000;
  structs::KLineBar bar;
  // The turnover chart reads nothing but the amount, so the rest of the bar is left unset; a
  // missing amount counts as 0.
  bar.amount = quote.amount == data_center::kNoValueDouble ? 0 : quote.amount;
  if (quote.market == 1 && quote.code == "000001")
    sh_days_[key] = bar;
  else if (quote.market == 0 && quote.code == "399001")
    sz_days_[key] = bar;
  else
    return;
  DrawMarketTurnover();
}

// Level 0 and kind 11 are what the controller sends for an index too. The quotes come back through
// the controller's slot, which passes them to OnIndexQuote.
void MarketZongHeKanPanPanel::SubscribeIndexQuotes(bool on) {
  structs::RegStockHq_req req;
  req.stocks = {structs::StkInfo{1, "000001"}, structs::StkInfo{0, "399001"}};
  req.level = 0;
  req.kind = 11;
  req.ePushFlag = on ? structs::E_HQ_PUSH_REG : structs::E_HQ_PUSH_CANCEL;
  int32_t id = 0;
  datacenter::net::HQ_RegStockHq(req, &id);
}

void MarketZongHeKanPanPanel::LoadDayBars() {
  kline::KLineBarCache cache(cache_app_data_);
  const int trade_date = StoreTradeDate();
  for (auto [market, code, map] :
       {std::tuple{int16_t{1}, "000001", &sh_days_}, std::tuple{int16_t{0}, "399001", &sz_days_}}) {
    // Load gets date and count by address, and the values found in them afterwards form the
    // request. If the count is then below 2, nothing is asked for this index.
    int64_t date = static_cast<int64_t>(trade_date) * 10000;
    int count = kDayBars;
    cache.Load(market, sysapi::Utf8ToWide(code).c_str(), &date, &count, map);
    if (count < 2)
      continue;
    structs::RegKLine_req req;
    req.market = market;
    req.code = code;
    req.eLineType = 0;
    req.lDate = date;
    req.iWantNum = count;
    req.ePushFlag = 0;
    req.extra = 1;
    int32_t id = 0;
    // The signal is shared with other users of day bars; the id kept here lets KLineSyncResponse
    // tell the board's own answers.
    if (kline_sender_(req, &id))
      own_kline_ids_.insert(id);
    fw::log::LogInfoForce(L"[MarketZongHeKanPanPanel] day bars of %S asked[%d] id[%d]", code, count,
                          id);
  }
}

// Goes back from the turnover: its labels are hidden, its index subscription is cancelled, and the
// distribution is drawn from the kept counts.
void MarketZongHeKanPanPanel::OnZdfClick() {
  for (const wchar_t* n : {L"scln_hl", L"scln_hl2"}) {
    if (DuiLib::CControlUI* c = FindSubControl(n))
      c->SetVisible(false);
  }
  SubscribeIndexQuotes(false);
  DrawRiseFallDistribution();
}

// In this order the bars from the cache show at once. Bars asked from the server follow through
// KLineSyncResponse, and the current day through the index quotes; each of them draws the chart
// again.
void MarketZongHeKanPanPanel::OnSclnClick() {
  LoadDayBars();
  DrawMarketTurnover();
  SubscribeIndexQuotes(true);
}

void MarketZongHeKanPanPanel::KLineSyncResponse(const structs::RegKLine_ans& ans,
                                                const structs::RegKLine_req& req,
                                                const structs::ResultMsg& msg) {
  // Only the answers to the board's own day-bar requests.
  if (!own_kline_ids_.count(msg.reqId) || req.eLineType != 0)
    return;
  // An answer that arrives after the user has gone back to the distribution is dropped like a
  // failed one, since drawing it would replace the chart on screen.
  if (msg.code != 0 || !SclnSelected()) {
    fw::log::LogError(L"MarketZongHeKanPanPanel::KLineSyncResponse,ErrCode:%d", msg.code);
    return;
  }
  kline::BarMap* map = nullptr;
  if (req.market == 1 && req.code == "000001")
    map = &sh_days_;
  else if (req.market == 0 && req.code == "399001")
    map = &sz_days_;
  if (!map)
    return;
  // Merged into the bars already there; for a key found in both, the answer's bar wins.
  for (const auto& [key, bar] : ans.mapKLine)
    (*map)[key] = bar;
  DrawMarketTurnover();
}

// ---- Order book and ticks ---------------------------------------------------------------

void MarketZongHeKanPanPanel::FillBookRow(int row, double price, int64_t volume) {
  // Rows 0..4: sell 5..1; rows 5..9: buy 1..5.
  const int side = row < 5 ? 0 : 2;
  // Row 0 gives index 4 (sell 5), row 4 index 0 (sell 1), row 5 index 0 (buy 1) and row 9 index 4
  // (buy 5). side selects the price labels and side + 1 the volume labels.
  const int level = row < 5 ? 4 - row : row - 5;
  DuiLib::CControlUI* p = book_labels_[side][level];
  DuiLib::CControlUI* v = book_labels_[side + 1][level];
  if (!p || !v)
    return;
  std::wstring ptext = L"---", vtext = L"---", colour = L"#FF02E2F4";
  // Dashes are shown only if price and volume are both zero; a volume without a price is still
  // written.
  if (volume != 0 || std::fabs(price) > 0.000001) {
    // The format is itself put together first: with 2 decimals it becomes %5.2f, with 3 decimals
    // %5.3f.
    const std::wstring fmt =
        sysapi::FormatW(L"%s%d.%df", L"%", 5, static_cast<int>(book_decimals_));
    ptext = sysapi::FormatW(fmt.c_str(), price);
    colour = price > pre_close_ ? L"#FFEA2827" : (price < pre_close_ ? L"#FF31ED24" : L"#FFBCBFC4");
    vtext = FormatInt64AmountWithUnit(volume);
  }
  p->SetAttribute(L"textcolor", colour.c_str());
  p->SetText(ptext.c_str());
  v->SetText(vtext.c_str());
  v->SetAttribute(L"textcolor", L"#FFBFC657");
}

// Zero price and volume make FillBookRow write dashes into all ten rows. The tick copy is emptied
// too, or a change of the list's height would bring the old ticks back.
void MarketZongHeKanPanPanel::ClearBookAndTicks() {
  if (tick_list_)
    tick_list_->RemoveAll();
  tick_copy_.clear();
  for (int r = 0; r < 10; ++r)
    FillBookRow(r, 0, 0);
}

void MarketZongHeKanPanPanel::OnCurrentStockQuote(const data_center::StockHqRecord& q) {
  // The controller can follow another stock than the book shows, for instance after OnGroupEmpty,
  // and such a quote must not reach these rows.
  if (q.market != book_market_ || q.code != sysapi::WideToGbk(book_code_))
    return;
  // Set before the rows are written, as FillBookRow formats with the decimals and colours against
  // the previous close. The tick list uses the same close.
  book_decimals_ = q.kind;
  pre_close_ = q.preClosePrice;
  const data_center::QuoteBookLevels& b = *q.book;
  if (b.askPrices.size() < 5 || b.askVolumes.size() < 5 || b.bidPrices.size() < 5 ||
      b.bidVolumes.size() < 5)
    return;
  // Index 0 is the first level, so the sell side is read backwards: sell 5 stands on top and sell
  // 1 next to buy 1.
  for (int r = 0; r < 5; ++r)
    FillBookRow(r, b.askPrices[4 - r], b.askVolumes[4 - r]);
  for (int r = 0; r < 5; ++r)
    FillBookRow(5 + r, b.bidPrices[r], b.bidVolumes[r]);
}

// The controller sends its whole kept list, so the copy is replaced, not extended.
void MarketZongHeKanPanPanel::OnCurrentStockTicks(const std::vector<structs::TickRecord>& ticks,
                                                  bool) {
  tick_copy_ = ticks;
  FillTickList();
}

void MarketZongHeKanPanPanel::FillTickList() {
  if (!tick_list_ || tick_copy_.empty())
    return;
  // A row is reckoned as 20 high. A list of height 200 holds 10 rows, so with 25 ticks start is 15
  // and ticks 15 to 24 are shown; with fewer ticks than rows it starts at 0.
  const int rows = tick_list_->GetHeight() / 20;
  const int n = static_cast<int>(tick_copy_.size());
  const int start = std::max(0, n - rows);
  // Read before RemoveAll. The selection is restored by row number, not by tick, so it stays in
  // place while newer ticks move the others up.
  const int selected = tick_list_->GetCurSel();
  tick_list_->RemoveAll();
  for (int i = 0; i < rows && start + i < n; ++i) {
    DuiLib::CDialogBuilder builder;
    auto* item = static_cast<DuiLib::CContainerUI*>(
        builder.Create(L"panel_layout\\TickDataItem.xml", nullptr, nullptr, GetManager()));
    if (!item)
      return;
    FillTickItem(item, tick_copy_[static_cast<size_t>(start + i)]);
    tick_list_->Add(item);
    if (i == selected)
      tick_list_->SelectItem(i);
  }
  if (DuiLib::CPaintManagerUI* pm = tick_list_->GetManager())
    pm->SendNotify(tick_list_, DUI_MSGTYPE_ITEMSELECT, tick_list_->GetCurSel(), 0, false);
}

// The price is coloured against the previous close, the volume by the tick's kind: 1 is red, 0
// grey and the rest green. A negative volume is shown as dashes.
void MarketZongHeKanPanPanel::FillTickItem(DuiLib::CContainerUI* item,
                                           const structs::TickRecord& t) const {
  if (!item)
    return;
  if (DuiLib::CControlUI* c = item->FindSubControl(L"tickTime"))
    c->SetText(miscutil::FormatMinSec(t.minutes).c_str());
  if (DuiLib::CControlUI* c = item->FindSubControl(L"tickPrice")) {
    c->SetText(sysapi::FormatW(L"%0.2f", t.price).c_str());
    c->SetAttribute(L"textcolor", t.price > pre_close_   ? L"#FFEA2827"
                                  : t.price < pre_close_ ? L"#FF0FBA0F"
                                                         : L"#FFBCBFC4");
  }
  if (DuiLib::CControlUI* c = item->FindSubControl(L"tickAccount")) {
    c->SetText(t.volume < 0 ? L"---" : FormatInt64AmountWithUnit(t.volume).c_str());
    c->SetAttribute(L"textcolor", t.kind == 1   ? L"#FFEA2827"
                                  : t.kind == 0 ? L"#FFBCBFC4"
                                                : L"#FF0FBA0F");
  }
}

// How many ticks fit depends on the height, so the list is built anew from the copy; without ticks
// there is nothing to lay out.
bool MarketZongHeKanPanPanel::OnTickContainerRowsChanged(void*) {
  if (!tick_copy_.empty())
    FillTickList();
  return true;
}

void MarketZongHeKanPanPanel::OnTickDetailClick() {
  if (!grid_ || !kchart_)
    return;
  uint16_t m = 0;
  const std::wstring code = kchart_->GetStock(&m);
  const auto market = static_cast<int16_t>(m);
  const std::string gbk_code = sysapi::WideToGbk(code);
  data_center::KeySearchStockInfo info;
  if (!data_center::CPTDBEngine::GetInstance()->GetMarketCodeInfo(market, gbk_code, &info))
    return;
  // Other categories take the usual way, which picks the page by category; only a single stock is
  // opened with the tick source below.
  if (!stockcategory::IsSingleStockType(info.category)) {
    OpenStockDetail(market, gbk_code, GridRows());
    return;
  }
  global::IPageTagHandler* host = GetMainPanelHandleOf();
  if (!host)
    return;
  const std::vector<StockKey> rows = GridRows();
  auto entry = std::make_shared<SingleDetailListEnterInfo>();
  SingleDetailPanelListEnter::Create(SingleDetailPanelListEnter::FindIndex(market, gbk_code, rows),
                                     rows, &entry->list);
  const int id = host->UpdateShowSingleDetailEnterInfo(entry);
  fw::log::LogInfo(L"[MarketMinePanel] OnNotifyThis ShowSingleStock[%d]...", id);
  // Source 12: the detail page opens on the stock's ticks.
  host->ShowSingleStock(market, code, sysapi::GbkToWide(info.name), id, 0, 12, {});
}

// ---- IChartInfoChangedInterface ---------------------------------------------------------

void MarketZongHeKanPanPanel::OnChartPageTurn(int direction) {
  // Direction 0 pages back, a nonzero one pages forward.
  OnChartPageRequest(direction != 0);
}

// A page turn asked for on a chart scrolls the stock grid, not the chart itself.
void MarketZongHeKanPanPanel::OnChartPageRequest(bool next) {
  if (grid_ && grid_->grid())
    grid_->grid()->ScrollPage(next);
}

// Keeps the tabs in step when the period is changed in the chart itself. The index charts report
// here as well, and the focus test leaves them out. Periods other than 100 and 0 do not touch the
// tabs.
void MarketZongHeKanPanPanel::OnChartPeriodChanged(int period) {
  if (!kchart_ || !kchart_->IsFocused())
    return;
  const wchar_t* name = period == 100 ? L"timeline" : (period == 0 ? L"klineday" : nullptr);
  if (!name)
    return;
  if (auto* o = static_cast<DuiLib::COptionUI*>(
          FindSubControl(name) ? FindSubControl(name)->GetInterface(L"Option") : nullptr))
    o->Selected(true);
}
