/*
 * Shows a list of monitored stocks beside a wall of K-line charts for those that are checked. The
 * controller delivers the list through OnMonitorStocksChanged into all_; marks_ remembers the
 * ticks by stock, and checked_ holds the marked stocks that may currently be shown. ShowCharts
 * puts a window of checked_, starting at first_ and chart_count_ long, onto the charts that
 * SetLayout found. User actions change the marks or go to the controller, which answers with a new
 * list. Whatever alters checked_ must therefore be followed by ShowCharts, directly or through
 * RebuildList.
 */
#include "app/panels/tools/handicap_kill_panel.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "app/charts/kline/kline_chart.h"
#include "app/controls/menu_hq.h"
#include "app/panels/tools/pick_charts.h"
#include "app/quote_access/quote_access.h"
#include "app/store/cptdb_engine.h"
#include "app/tool_base/tool_panel_common.h"
#include "app/tool_base/tool_services.h"
#include "base/log.h"
#include "datacenter/stock_category.h"
#include "platform/duikit/combo_ui.h"
#include "platform/duikit/dialog_builder.h"
#include "platform/duikit/label_ui.h"
#include "platform/duikit/list_ui.h"
#include "platform/duikit/option_ui.h"
#include "platform/sysapi/encoding.h"
#include "platform/sysapi/format.h"

namespace {

constexpr const wchar_t* kLayout =
    L"panel_layout\\market_hushenpanel\\market_hushen_tool_panel\\"
    L"market_hushen_tool_handicap_kill_panel.xml";
constexpr const wchar_t* kRowLayout =
    L"panel_layout\\market_hushenpanel\\market_hushen_tool_panel\\"
    L"handicap_kill_monitor_list_item.xml";
constexpr const wchar_t* kClass = L"MarketHuShenToolHandicapKillPanel";
// FillRow treats a quote field equal to this as missing.
constexpr double kNoValue = 7654321;

struct LayoutRow {
  const wchar_t* rows;
  const wchar_t* columns;
  const wchar_t* container;
  int charts;
};
// The position in this table is the layout index. The first two fields must match the combo texts
// exactly, and charts is rows times columns, so 2 by 3 needs fchart_0 to fchart_5. The bounds 3
// and 4 in SetLayout and OnLayoutSelect are written out and have to grow with the table.
constexpr LayoutRow kLayouts[] = {
    {L"1", L"2", L"pks_1_2", 2},
    {L"1", L"3", L"pks_1_3", 3},
    {L"2", L"2", L"pks_2_2", 4},
    {L"2", L"3", L"pks_2_3", 6},
};

// Market 1 and code 600000 give "1_600000". The market belongs in the key because the same code
// can exist on both markets.
std::wstring KeyOf(const MonitorStockItem& s) {
  return sysapi::FormatW(L"%d_%s", static_cast<int>(s.market), s.code.c_str());
}

// GetInterface returns an untyped pointer, so the cast is valid only because the class name was
// asked for; a control of another class gives null.
kline::CKLineChartPanelUI* AsChart(DuiLib::CControlUI* c) {
  return c ? static_cast<kline::CKLineChartPanelUI*>(c->GetInterface(L"KLineChartPanelUI"))
           : nullptr;
}

}  // namespace

// Entries without a control name fire for any sender, so their handlers test msg.pSender or the
// control's name themselves. The quote menu's command takes another way, through OnNotify to
// OnPanelNotify.
DUI_BEGIN_MESSAGE_MAP(MarketHuShenToolHandicapKillPanel, duilib_base::PanelBase)
DUI_ON_MSGTYPE_CTRNAME(L"click",
                       L"add_monitor_stock_btn",
                       MarketHuShenToolHandicapKillPanel::OnAddClick)
DUI_ON_MSGTYPE(L"visibleseted", MarketHuShenToolHandicapKillPanel::OnVisibleSet)
DUI_ON_MSGTYPE_CTRNAME(L"itemselect",
                       L"handicap_kill_row_num_combo",
                       MarketHuShenToolHandicapKillPanel::OnLayoutSelect)
DUI_ON_MSGTYPE_CTRNAME(L"itemselect",
                       L"handicap_kill_column_num_combo",
                       MarketHuShenToolHandicapKillPanel::OnLayoutSelect)
DUI_ON_MSGTYPE(L"selectchanged", MarketHuShenToolHandicapKillPanel::OnSelectChanged)
DUI_ON_MSGTYPE(L"itemrclick", MarketHuShenToolHandicapKillPanel::OnItemRClick)
DUI_ON_MSGTYPE(L"itemactivate", MarketHuShenToolHandicapKillPanel::OnItemActivate)
DUI_END_MESSAGE_MAP()

MarketHuShenToolHandicapKillPanel::MarketHuShenToolHandicapKillPanel(DuiLib::CPaintManagerUI* pm)
    : PanelBase(pm, L"market_trend_analysis_container"),
      controller_(std::make_unique<MarketHuShenToolHandicapKillController>()) {}

MarketHuShenToolHandicapKillPanel::~MarketHuShenToolHandicapKillPanel() {
  // Takes back the delegate that InitControls added.
  OnNotify -= DuiLib::MakeDelegate(this, &MarketHuShenToolHandicapKillPanel::OnPanelNotify);
  disconnect_all();
}

LPVOID MarketHuShenToolHandicapKillPanel::GetInterface(LPCTSTR name) {
  if (DuiLib::EqualNoCase(name, kClass))
    return this;
  return PanelBase::GetInterface(name);
}

// Called by the dialog builder for classes it does not know, which is how chart elements in the
// layout XML become controls.
DuiLib::CControlUI* MarketHuShenToolHandicapKillPanel::CreateControl(LPCTSTR cls) {
  return pick_charts::CreateChartControl(cls);
}

bool MarketHuShenToolHandicapKillPanel::Create(DuiLib::CContainerUI* parent,
                                               DuiLib::CNotifyPump* pump) {
  if (!CreateFromXml(parent, kLayout, pump)) {
    fw::log::LogError(L"[MarketHuShenToolHandicapKillPanel] 创建“盘口杀”panel失败！！！");
    return false;
  }
  InitControls();
  return true;
}

bool MarketHuShenToolHandicapKillPanel::DoPaint(HDC hDC,
                                                const RECT& rcPaint,
                                                DuiLib::CControlUI* pStopControl) {
  const bool done = PanelBase::DoPaint(hDC, rcPaint, pStopControl);
  // Where the stages find the page's controls, logged when they moved.
  RECT now[3] = {};
  const wchar_t* watched[3] = {L"stock_code_edit", L"handicap_kill_column_num_combo",
                               L"monitor_stock_list"};
  for (int i = 0; i < 3; ++i) {
    DuiLib::CControlUI* c = FindSubControl(watched[i]);
    if (c && c->IsVisible())
      now[i] = c->GetPos();
  }
  // Hidden controls keep an empty rectangle, so nothing is logged while the code box is out of
  // sight. Painting happens often, and the comparison limits the log to actual moves.
  if (now[0].right <= now[0].left || std::memcmp(now, logged_rects_, sizeof(now)) == 0)
    return done;
  std::memcpy(logged_rects_, now, sizeof(now));
  tool_base::LogScreenRects(
      GetManager(), this, L"[MarketHuShenToolHandicapKillPanel]",
      {L"stock_code_edit", L"add_monitor_stock_btn", L"jkzx_check", L"handicap_kill_row_num_combo",
       L"handicap_kill_column_num_combo", L"monitor_stock_list"});
  return done;
}

void MarketHuShenToolHandicapKillPanel::InitControls() {
  jkzx_check_ = dynamic_cast<DuiLib::COptionUI*>(FindSubControl(L"jkzx_check"));
  all_check_ = dynamic_cast<DuiLib::COptionUI*>(FindSubControl(L"is_all_select_op"));
  code_edit_ = FindSubControl(L"stock_code_edit");
  list_ = dynamic_cast<DuiLib::CListUI*>(FindSubControl(L"monitor_stock_list"));
  tip_layout_ = FindSubControl(L"tip_layout");
  kline_layout_ = FindSubControl(L"kline_layout");
  OnNotify += DuiLib::MakeDelegate(this, &MarketHuShenToolHandicapKillPanel::OnPanelNotify);
  // The handler has to be set before NotifyHandler, which would otherwise reach nobody and leave
  // all_ empty.
  controller_->set_handler(this);
  controller_->NotifyHandler(0);
  SetLayout(layout_);
  // A fresh panel includes the watchlist and checks every stock.
  if (jkzx_check_) {
    // The box is set without raising selectchanged, so the matching action is called by hand. This
    // step comes before CheckAll because it brings the watchlist stocks into all_; in the reverse
    // order they would stay unchecked.
    jkzx_check_->Selected(true, false);
    IncludeWatchlist(true);
  }
  if (all_check_) {
    all_check_->Selected(true, false);
    CheckAll(true);
  }
}

void MarketHuShenToolHandicapKillPanel::IncludeWatchlist(bool on) {
  // Nothing is rebuilt when the setting is already in force.
  if (on == controller_->include_watchlist())
    return;
  controller_->set_include_watchlist(on);
  controller_->NotifyHandler(1);
}

void MarketHuShenToolHandicapKillPanel::CheckAll(bool on) {
  if (!jkzx_check_)
    return;
  // Overwrites the single ticks of the stocks now in the list; marks of stocks outside it are
  // kept.
  for (const MonitorStockItem& s : all_)
    marks_[KeyOf(s)] = on;
  RebuildCheckedList();
  RebuildList();
}

void MarketHuShenToolHandicapKillPanel::OnMonitorStocksChanged(
    const std::vector<MonitorStockItem>& stocks,
    int flag) {
  // A quote push hands the same list again: its rows take the new
  // snapshots in place (keeping the list's scroll and selection).
  const bool same = flag == 0 && stocks == all_;
  all_ = stocks;
  // Comes before RebuildList, because that ends in ShowCharts, which reads checked_.
  if (flag != 0)
    RebuildCheckedList();
  if (same && RefillRows()) {
    ShowCharts();
    return;
  }
  RebuildList();
}

// Works in two passes: all rows are first matched by market and code, and only then filled. A
// mismatch thus returns false with no row touched, and the caller rebuilds the list. The counts
// can differ even for an equal list, since RebuildList skips rows it cannot create.
bool MarketHuShenToolHandicapKillPanel::RefillRows() {
  if (!list_ || list_->GetCount() != static_cast<int>(all_.size()))
    return false;
  for (int i = 0; i < list_->GetCount(); ++i) {
    DuiLib::CControlUI* row = list_->GetItemAt(i);
    const MonitorStockItem& s = all_[i];
    if (!row || row->GetTag() != static_cast<UINT_PTR>(s.market) ||
        s.code != row->GetUserData().GetData())
      return false;
  }
  for (int i = 0; i < list_->GetCount(); ++i)
    FillRow(list_->GetItemAt(i), all_[i], i + 1);
  return true;
}

bool MarketHuShenToolHandicapKillPanel::Marked(const MonitorStockItem& stock) {
  // A stock seen for the first time is entered as unchecked, so asking for a mark may also add
  // one.
  return marks_.try_emplace(KeyOf(stock), false).first->second;
}

// With the watchlist box ticked any listed stock may appear; otherwise it must be in the monitor
// store.
bool MarketHuShenToolHandicapKillPanel::Shows(const MonitorStockItem& stock) const {
  return (jkzx_check_ && jkzx_check_->IsSelected()) ||
         controller_->IsStockMonitored(stock.market, stock.code);
}

void MarketHuShenToolHandicapKillPanel::RebuildCheckedList() {
  if (!jkzx_check_)
    return;
  checked_.clear();
  for (const MonitorStockItem& s : all_) {
    if (Marked(s) && Shows(s))
      checked_.push_back(s);
  }
}

void MarketHuShenToolHandicapKillPanel::RebuildList() {
  if (list_) {
    list_->RemoveAll();
    for (const MonitorStockItem& s : all_) {
      DuiLib::CDialogBuilder builder;
      DuiLib::CControlUI* row = builder.Create(kRowLayout, nullptr, nullptr, GetManager());
      if (!row)
        continue;
      // Numbered from the rows already added, so a row that failed to build leaves no gap.
      FillRow(row, s, list_->GetCount() + 1);
      // User data and tag carry the row's code and market; RefillRows, the right click and the
      // activation read the stock back from them.
      row->SetUserData(s.code.c_str());
      row->SetTag(static_cast<UINT_PTR>(s.market));
      // The list takes ownership on success; a refused row still belongs to this function.
      if (!list_->Add(row))
        delete row;
    }
    if (list_->GetCount() > 0)
      list_->SelectItem(0, false, false);
  }
  ShowCharts();
}

void MarketHuShenToolHandicapKillPanel::FillRow(DuiLib::CControlUI* row,
                                                const MonitorStockItem& stock,
                                                int number) {
  DuiLib::CPaintManagerUI* pm = GetManager();
  auto find = [&](const wchar_t* name) {
    return pm ? pm->FindSubControlByName(row, name) : nullptr;
  };
  auto* check = dynamic_cast<DuiLib::COptionUI*>(find(L"monitor_stock_check"));
  DuiLib::CControlUI* num = find(L"num");
  DuiLib::CControlUI* name = find(L"name");
  DuiLib::CControlUI* code = find(L"code");
  auto* price = dynamic_cast<DuiLib::CLabelUI*>(find(L"now_price"));
  auto* ratio = dynamic_cast<DuiLib::CLabelUI*>(find(L"chg_ratio"));
  // A row layout lacking one of these controls is left unfilled as a whole.
  if (!check || !num || !name || !code || !price || !ratio)
    return;
  // The check box carries the stock too, because OnSelectChanged receives the box and not its row.
  check->SetUserData(stock.code.c_str());
  check->SetTag(static_cast<UINT_PTR>(stock.market));
  // Set without an event, as filling a row must not run OnSelectChanged.
  check->Selected(Marked(stock), false);
  num->SetText(sysapi::FormatW(L"%d", number).c_str());
  code->SetText(stock.code.c_str());
  const std::string gbk = sysapi::WideToGbk(stock.code);
  data_center::KeySearchStockInfo info;
  if (quote_access::QuoteAccess().GetMarketCodeInfo(stock.market, gbk, &info))
    name->SetText(sysapi::GbkToWide(info.name).c_str());
  data_center::StockHqRecord q;
  data_center::CPTDBEngine::GetInstance()->GetCurrStockData(stock.market, gbk, &q);
  auto tint = [](double change, DWORD zero) {
    return change > 0 ? 0xFFEA2827 : change < 0 ? 0xFF31ED24 : zero;
  };
  const bool no_price = !(q.lastPrice >= 0.00001) || q.lastPrice == kNoValue;
  if (no_price) {
    price->SetText(L"---");
    price->SetTextColor(0xFF999999);
  } else {
    price->SetText(sysapi::FormatW(L"%.2f", q.lastPrice).c_str());
    price->SetTextColor(tint(q.change, 0xFFE6E6E6));
  }
  if (no_price || q.changePercent == kNoValue) {
    ratio->SetText(L"---");
    ratio->SetTextColor(0xFF999999);
  } else {
    std::wstring text = sysapi::FormatW(L"%.2f%%", q.changePercent);
    // A change of -0.004 rounds to "-0.00%", so the sign is removed. The colour still follows the
    // sign of q.change.
    if (text == L"-0.00%")
      text = L"0.00%";
    ratio->SetText(text.c_str());
    ratio->SetTextColor(tint(q.change, 0xFF999999));
  }
}

void MarketHuShenToolHandicapKillPanel::SetLayout(int index) {
  // An index outside the table leaves the present arrangement in place.
  if (index < 0 || index > 3)
    return;
  layout_ = index;
  DuiLib::CControlUI* containers[4] = {};
  for (int i = 0; i < 4; ++i) {
    containers[i] = FindSubControl(kLayouts[i].container);
    // One missing container ends the call before any visibility or chart changes.
    if (!containers[i])
      return;
  }
  for (int i = 0; i < 4; ++i)
    containers[i]->SetVisible(i == index);
  chart_count_ = kLayouts[index].charts;
  // The charts of the arrangement left stop their quotes.
  for (kline::CKLineChartPanelUI*& chart : charts_) {
    if (chart && shown_)
      chart->OnVisible(false);
    // All slots are emptied, so going from six charts to two leaves no old pointers behind the two
    // in use.
    chart = nullptr;
  }
  DuiLib::CPaintManagerUI* pm = GetManager();
  for (int i = 0; i < chart_count_; ++i) {
    // The search is confined to the chosen container, since the fchart names start from 0 in each
    // arrangement.
    kline::CKLineChartPanelUI* chart =
        pm ? AsChart(pm->FindSubControlByName(containers[index],
                                              sysapi::FormatW(L"fchart_%d", i).c_str()))
           : nullptr;
    charts_[i] = chart;
    // While the panel is hidden the charts are not switched on here; OnVisibleSet does that once
    // it appears.
    if (chart && shown_)
      chart->OnVisible(true);
    if (!chart || chart->GetTag() == 1)
      continue;
    // Once per chart: the day period, the watchlist keys and the three
    // indicators, each on a pane of its own in the list's order.
    chart->SetTag(1);
    chart->SetPeriod(0);
    chart->SetWatchlistKeys(true);
    for (const std::wstring& name : indicators_)
      chart->AddZBPane(name);
  }
  ShowCharts();
}

void MarketHuShenToolHandicapKillPanel::ShowCharts() {
  if (!tip_layout_ || !kline_layout_)
    return;
  const int n = static_cast<int>(checked_.size());
  tip_layout_->SetVisible(n == 0);
  kline_layout_->SetVisible(n != 0);
  // Moves the window back when the checked list has shrunk. With 3 stocks, 2 charts and first_ at
  // 4, it becomes 3 - 2 = 1 and the last two stocks show. Fewer stocks than charts give a negative
  // start, which the next test turns into 0.
  if (first_ > n - 1)
    first_ = n - chart_count_;
  if (first_ < 0)
    first_ = 0;
  const std::array<int, 4> state{static_cast<int>(all_.size()), n, chart_count_, first_};
  if (state != logged_state_) {
    logged_state_ = state;
    fw::log::LogInfo(
        L"[MarketHuShenToolHandicapKillPanel] stocks[%d] checked[%d] charts[%d] first[%d]",
        state[0], n, chart_count_, first_);
  }
  for (int i = 0; i < chart_count_; ++i) {
    if (!charts_[i])
      continue;
    // Charts beyond the end of the list get market -1 and an empty code, which replaces the stock
    // they showed before.
    const bool has = first_ + i < n;
    const int market = has ? checked_[first_ + i].market : -1;
    const std::wstring code = has ? checked_[first_ + i].code : std::wstring();
    // A chart that shows the stock already keeps its bars (every quote
    // push re-assigns the wall).
    uint16_t shown_market = 0;
    const std::wstring shown_code = charts_[i]->GetStock(&shown_market);
    // Two empty codes count as equal whatever the market, so an empty chart is not set again.
    if (shown_code == code && (code.empty() || shown_market == market))
      continue;
    charts_[i]->SetStock(market, code, true, 2147483647, 0);
  }
}

void MarketHuShenToolHandicapKillPanel::PageUp() {
  if (checked_.empty() || first_ <= 0)
    return;
  // A start that is not a multiple of the page, as ShowCharts can leave, stops at 0 instead of
  // going below it.
  first_ = std::max(0, first_ - chart_count_);
  ShowCharts();
}

void MarketHuShenToolHandicapKillPanel::PageDown() {
  const int last = static_cast<int>(checked_.size()) - 1;
  if (checked_.empty() || first_ >= last)
    return;
  // Moves a full page only if a stock remains to show there. With 4 charts, 5 stocks go from 0 to
  // 4 and show the last one alone, while 4 stocks stay at 0.
  if (first_ + chart_count_ <= last)
    first_ += chart_count_;
  ShowCharts();
}

void MarketHuShenToolHandicapKillPanel::DoEvent(DuiLib::TEventUI& event) {
  if (event.Type == DuiLib::UIEVENT_SCROLLWHEEL) {
    // DuiLib passes the scroll direction in the low word, with 0 for up. A wheel event is used up
    // here and does not reach the base class.
    if (LOWORD(event.wParam) == 0)
      PageUp();
    else
      PageDown();
    return;
  }
  PanelBase::DoEvent(event);
}

void MarketHuShenToolHandicapKillPanel::AddTypedCode() {
  if (!code_edit_)
    return;
  const std::wstring code = code_edit_->GetText().GetData();
  // The box gives a code without a market, so both are tried; a market for which the store does
  // not report kDone leaves the list unchanged.
  controller_->AddStock(1, code);
  controller_->AddStock(0, code);
}

void MarketHuShenToolHandicapKillPanel::DeleteStock(int16_t market, const std::wstring& code) {
  controller_->DeleteStock(market, code);
  // With the mark gone, the next Marked call for this stock starts it as unchecked again.
  marks_.erase(KeyOf({market, code}));
}

bool MarketHuShenToolHandicapKillPanel::OpenRow(int16_t market, const std::wstring& code) {
  const std::string gbk = sysapi::WideToGbk(code);
  data_center::KeySearchStockInfo info;
  quote_access::QuoteAccess().GetMarketCodeInfo(market, gbk, &info);
  if (!stockcategory::IsSingleStockType(info.category)) {
    fw::log::LogWarning(
        L"[MarketHuShenToolHandicapKillPanel] OnJPJLSearchReturnNotify 无法打开不支持的股票类型... "
        L"type[%d], setcode[%d], code[%s], name[%s].",
        static_cast<int>(info.category), static_cast<int>(market), code.c_str(),
        sysapi::GbkToWide(info.name).c_str());
    return false;
  }
  std::vector<StockKey> list;
  // The whole displayed list goes along, including stocks that are not checked.
  for (const MonitorStockItem& s : all_)
    list.push_back({s.market, s.code});
  return tool_base::OpenStockDetail(market, gbk, list, false, false, false);
}

void MarketHuShenToolHandicapKillPanel::OnAddClick(DuiLib::TNotifyUI&) {
  AddTypedCode();
}

void MarketHuShenToolHandicapKillPanel::OnVisibleSet(DuiLib::TNotifyUI& msg) {
  // Other controls raise the same notification, and theirs must not start or stop the quotes.
  if (msg.pSender != this)
    return;
  // SetLayout reads this too, to decide whether newly chosen charts are switched on at once.
  shown_ = msg.wParam != 0;
  for (int i = 0; i < chart_count_; ++i) {
    if (charts_[i])
      charts_[i]->OnVisible(shown_);
  }
  if (shown_)
    controller_->StartRequest();
  else
    controller_->StopRequest();
}

void MarketHuShenToolHandicapKillPanel::OnLayoutSelect(DuiLib::TNotifyUI&) {
  auto* rows = dynamic_cast<DuiLib::CComboUI*>(FindSubControl(L"handicap_kill_row_num_combo"));
  auto* cols = dynamic_cast<DuiLib::CComboUI*>(FindSubControl(L"handicap_kill_column_num_combo"));
  if (!rows || !cols)
    return;
  const std::wstring r = rows->GetText().GetData();
  const std::wstring c = cols->GetText().GetData();
  // Both combos arrive here, so the pair is always read together: "2" and "3" select index 3. A
  // pair not in the table changes nothing.
  for (int i = 0; i < 4; ++i) {
    if (r == kLayouts[i].rows && c == kLayouts[i].columns) {
      SetLayout(i);
      return;
    }
  }
}

void MarketHuShenToolHandicapKillPanel::OnSelectChanged(DuiLib::TNotifyUI& msg) {
  auto* box = dynamic_cast<DuiLib::COptionUI*>(msg.pSender);
  if (!box)
    return;
  const std::wstring name = box->GetName().GetData();
  if (name == L"monitor_stock_check") {
    if (!jkzx_check_)
      return;
    const MonitorStockItem sender{static_cast<int16_t>(box->GetTag()),
                                  box->GetUserData().GetData()};
    // Rebuilt in the order of all_, so a newly ticked stock takes its list position and not the
    // last chart. The rows stay as they are, because RebuildList would remove the one whose box is
    // still sending.
    checked_.clear();
    for (const MonitorStockItem& s : all_) {
      Marked(s);
      if (s == sender)
        marks_[KeyOf(s)] = box->IsSelected();
      if (Marked(s) && Shows(s))
        checked_.push_back(s);
    }
    ShowCharts();
  } else if (name == L"jkzx_check") {
    IncludeWatchlist(box->IsSelected());
  } else if (name == L"is_all_select_op") {
    CheckAll(box->IsSelected());
  }
}

void MarketHuShenToolHandicapKillPanel::OnItemRClick(DuiLib::TNotifyUI& msg) {
  DuiLib::CControlUI* row = msg.pSender;
  if (!row || !list_ || row->GetParent() == nullptr)
    return;
  // Right clicks on items outside the stock list are ignored.
  if (list_->GetItemIndex(row) < 0)
    return;
  const int16_t market = static_cast<int16_t>(row->GetTag());
  const std::wstring code = row->GetUserData().GetData();
  HQRowIndex stock{market, sysapi::WideToGbk(code), std::string()};
  POINT pt = msg.ptMouse;
  // The mouse position is relative to the window, while the menu is placed in screen coordinates.
  if (GetManager() && GetManager()->GetPaintWindow())
    ::ClientToScreen(GetManager()->GetPaintWindow(), &pt);
  auto* menu = new CMenuHQ(L"", market, code, L"", this, false, {}, {stock});
  menu->Show(L"menu_layout/menu_tool_monitor_stock.xml", pt, GetManager(), 0);
}

void MarketHuShenToolHandicapKillPanel::OnItemActivate(DuiLib::TNotifyUI& msg) {
  DuiLib::CControlUI* row = msg.pSender;
  if (!row || !list_ || list_->GetItemIndex(row) < 0)
    return;
  OpenRow(static_cast<int16_t>(row->GetTag()), row->GetUserData().GetData());
}

// Returns true on all paths, which in DuiLib lets the other delegates of OnNotify run as well. For
// this message wParam points to the selected rows and lParam to the menu item.
bool MarketHuShenToolHandicapKillPanel::OnPanelNotify(void* param) {
  auto* msg = static_cast<DuiLib::TNotifyUI*>(param);
  if (!msg || msg->sType != L"gridlist_menu")
    return true;
  const auto* item = reinterpret_cast<const common_grid::QuoteMenuItem*>(msg->lParam);
  const auto* selected = reinterpret_cast<const std::vector<HQRowIndex>*>(msg->wParam);
  // Besides empty data and other commands, a hidden list is refused too.
  if (!item || !selected || item->command != L"menu_delete" || selected->empty() || !list_ ||
      !list_->IsVisible())
    return true;
  // Deletes the first selected row alone; its code comes as GBK and is converted, since the store
  // and the marks use wide text.
  DeleteStock(static_cast<int16_t>(selected->front().market),
              sysapi::GbkToWide(selected->front().code));
  return true;
}
