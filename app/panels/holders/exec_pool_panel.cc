/*
 * Runs one executive pool (monitor, increase or decrease, by family_) from its date list to its
 * filtered stock grid. The date list's answer picks a date, DatedFileChain brings that date's
 * file, and OnFileReady parses it into recordList_ and records_. The filters only choose among
 * those records, so changing one calls RefreshStockGrid and downloads nothing. Selecting a row
 * fills the pie, the bars and the grid of single changes; a right click opens the follow menu.
 * Each web answer comes over a shared signal and is taken only when its request id matches the one
 * kept here.
 */
#include "app/panels/holders/exec_pool_panel.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <utility>
#include <vector>

#include "app/controls/chart_pie_ui.h"
#include "app/controls/common_grid_ui.h"
#include "app/controls/custom_menu_wnd.h"
#include "app/controls/date_time_ex_ui.h"
#include "app/controls/msg_box_wnd.h"
#include "app/duilib_base/date_list_cache.h"
#include "app/duilib_base/page_tag_handler.h"
#include "app/grid/grid_ctrl.h"
#include "app/panels/holders/exec_like_store.h"
#include "app/panels/holders/grid_model_exec_stock.h"
#include "app/store/cptdb_engine.h"
#include "app/webapi/data_wapi.h"
#include "app/webapi/signal_hubs.h"
#include "app/zxg/zxg_mgr_center.h"
#include "base/log.h"
#include "base/miscutil_text.h"
#include "base/param_builder.h"
#include "base/time_format.h"
#include "datacenter/stock_hq_record.h"
#include "platform/duikit/duilib.h"
#include "platform/sysapi/encoding.h"

namespace holders {
namespace {

constexpr const wchar_t* kFolder = L"panel_layout\\market_hushenpanel\\market_hushen_tool_panel\\";

// The day options and their day types.
const struct {
  const wchar_t* option;
  int day_type;
} kDayOptions[] = {{L"op_30_days", 2}, {L"op_60_days", 3}, {L"op_90_days", 4}, {L"op_180_days", 7}};

// Whether |day_type| is one of the period day types (30/60/90/180 days).
bool IsPeriodDayType(int day_type) {
  // Holds the same four values as kDayOptions, so a new period has to be added to both. A day type
  // not listed here turns off the period tests of MatchDayType and MatchConditions.
  return day_type == 2 || day_type == 3 || day_type == 4 || day_type == 7;
}

bool KnownCode(int market, const std::string& code) {
  data_center::KeySearchStockInfo info;
  return data_center::CPTDBEngine::GetInstance()->GetMarketCodeInfo(static_cast<int16_t>(market),
                                                                    code, &info);
}

double StorePrice(int market, const std::string& code) {
  data_center::StockHqRecord quote;
  // A stock without a quote gives kNoValue, which BelowExecCost answers with false.
  if (!data_center::CPTDBEngine::GetInstance()->GetCurrStockData(static_cast<int16_t>(market), code,
                                                                 &quote))
    return kNoValue;
  return quote.lastPrice;
}

// The default watchlist goes to the real centre. The pool reaches it only through these three
// functions, checks each before calling it, and converts the GBK code to wide text here.
ExecPoolPanel::Watchlist CentreWatchlist() {
  ExecPoolPanel::Watchlist w;
  w.contains = [](int market, const std::string& code) {
    return ZxgMgrCenter::GetInstance()->IsInZxg(static_cast<short>(market), sysapi::GbkToWide(code),
                                                -1) != 0;
  };
  w.add = [](int market, const std::string& code) {
    ZxgMgrCenter::GetInstance()->AddToZxg(static_cast<short>(market), sysapi::GbkToWide(code), 0,
                                          true);
  };
  w.remove = [](int market, const std::string& code) {
    ZxgMgrCenter::GetInstance()->DelFromZxg(static_cast<short>(market), sysapi::GbkToWide(code),
                                            -1);
  };
  return w;
}

}  // namespace

std::vector<std::wstring> LikeMenuRemovedItems(bool in_watchlist, bool followed) {
  std::vector<std::wstring> removed;
  // Of each add/delete pair the item that would change nothing is removed. A stock that is
  // followed but not in the watchlist loses menu_delete_zx, menu_add_like and the combined item,
  // and keeps menu_add_zx and menu_delete_like.
  removed.push_back(in_watchlist ? L"menu_add_zx" : L"menu_delete_zx");
  removed.push_back(followed ? L"menu_add_like" : L"menu_delete_like");
  // The combined item stays only when the stock is neither in the watchlist nor followed, so it
  // never repeats half of its work.
  if (in_watchlist || followed)
    removed.push_back(L"menu_add_zx_and_like");
  return removed;
}

BarChartData ReturnRangeBars(const std::string& ranges) {
  static const wchar_t* const kLabels[] = {L">10%", L">30%", L">50%", L">100%"};
  static const DWORD kColors[] = {0xFF244C8A, 0xFF297388, 0xFFFCA423, 0xFFE64B22};
  BarChartData data;
  data.minimum = 0;
  data.maximum = 10;
  const std::vector<std::string> parts = miscutil::SplitString(ranges, ",", false);
  // Exactly four comma-separated counts are expected, one for each label. Any other number of
  // parts gives a chart without bars and a maximum of 10.
  if (parts.size() != 4)
    return data;
  int greatest = 0;
  for (int i = 0; i < 4; ++i) {
    const int value = std::atoi(parts[static_cast<size_t>(i)].c_str());
    greatest = std::max(greatest, value);
    BarChartItem item;
    item.x_label = kLabels[i];
    item.value_text = std::to_wstring(value);
    // The segment is keyed by its own value, and the same colour is given twice.
    item.segments[value] = {kColors[i], kColors[i]};
    data.items.push_back(std::move(item));
  }
  // Leaves room above the tallest bar but never goes below 10: counts "2,5,8,1" give 8 * 1.5 = 12,
  // while "1,2,3,4" give 6 and so 10.
  data.maximum = std::max(10.0, greatest * 1.5);
  return data;
}

bool PoolConditions::any() const {
  // The kNoValue marks mean "not set", so a typed minimum of 0 still counts as a condition.
  return !text.empty() || min_days != kNoValueInt || min_strength != kNoValue ||
         min_ratio != kNoValue || min_volume != kNoValue || min_amount != kNoValue;
}

PoolConditions ReadConditions(const std::wstring& text,
                              const std::wstring& days,
                              const std::wstring& strength,
                              const std::wstring& ratio,
                              const std::wstring& volume,
                              const std::wstring& amount) {
  PoolConditions c;
  c.text = text;
  // An empty field leaves the minimum unset. Text that does not start with a number is read as 0,
  // which is a set minimum.
  if (!days.empty())
    c.min_days = static_cast<int>(std::wcstol(days.c_str(), nullptr, 10));
  auto real = [](const std::wstring& t) {
    return t.empty() ? kNoValue : std::wcstod(t.c_str(), nullptr);
  };
  c.min_strength = real(strength);
  c.min_ratio = real(ratio);
  c.min_volume = real(volume);
  // The amount is typed in units of ten thousand: 50 becomes 500000. An empty field is tested
  // first, so that the "not set" mark is not multiplied.
  c.min_amount = amount.empty() ? kNoValue : real(amount) * 10000;
  return c;
}

bool MatchConditions(const TopManagerTradeStockStat& r,
                     const PoolConditions& c,
                     int day_type,
                     bool known,
                     const std::string& name) {
  // The text is tested only for a stock the code table knows; name is filled by that lookup.
  if (!c.text.empty() && known) {
    auto strip = [](std::string t) {
      std::string out;
      for (char ch : t) {
        if (ch != ' ')
          out += ch;
      }
      return out;
    };
    // Spaces are dropped from the typed text and from the name, so a name padded with spaces still
    // matches. The code is searched for the same text: "60 00" becomes "6000" and is found in
    // "600000".
    const std::string needle = strip(sysapi::WideToGbk(c.text));
    if (r.stockCode.find(needle) == std::string::npos &&
        strip(name).find(needle) == std::string::npos)
      return false;
  }
  // A set minimum needs a value that reaches it.
  auto reaches = [](double value, double minimum) {
    // An unset minimum passes every record, while a set one also rejects a record that has no
    // value. The minimum itself is included.
    return minimum == kNoValue || (value != kNoValue && value >= minimum);
  };
  if (c.min_days != kNoValueInt &&
      (r.limitUpProfitDay == kNoValueInt || r.limitUpProfitDay < c.min_days))
    return false;
  if (!reaches(r.incrStrength, c.min_strength))
    return false;
  // Ratio, volume and amount belong to a period (fields 0, 1 and 2 of PeriodValue). With another
  // day type these three minimums are ignored, even when they are set.
  if (IsPeriodDayType(day_type)) {
    if (!reaches(PeriodValue(r, day_type, 0), c.min_ratio) ||
        !reaches(PeriodValue(r, day_type, 1), c.min_volume) ||
        !reaches(PeriodValue(r, day_type, 2), c.min_amount))
      return false;
  }
  return true;
}

bool MatchDayType(const TopManagerTradeStockStat& r, int day_type) {
  // Without a period there is nothing to compare, so every record passes.
  if (!IsPeriodDayType(day_type))
    return true;
  const double ratio = PeriodValue(r, day_type, 0);
  // A ratio within 0.000001 of zero counts as no change in the period. The sign does not matter,
  // so reductions pass as well as increases.
  return ratio != kNoValue && std::fabs(ratio) > 0.000001;
}

bool BelowExecCost(double latest_price, double cost) {
  // A price of practically zero is treated like a missing quote; otherwise such a stock would
  // appear to be below any cost.
  if (cost == kNoValue || latest_price == kNoValue || latest_price <= 0.00001)
    return false;
  // Strictly below: a price of 9.5 against a cost of 10 passes, 10 against 10 does not.
  return latest_price < cost;
}

int32_t DateOfText(const std::wstring& text) {
  const std::vector<std::wstring> parts = miscutil::SplitWString(text, L"-", false);
  if (parts.size() != 3)
    return 0;
  // The three parts are joined as they stand, so yyyy-mm-dd becomes yyyymmdd only when month and
  // day have two digits. Text without exactly two dashes gives 0, which the chain takes as no
  // date.
  const std::wstring joined = parts[0] + parts[1] + parts[2];
  return static_cast<int32_t>(std::wcstol(joined.c_str(), nullptr, 10));
}

ExecPoolPanel::ExecPoolPanel(DuiLib::CPaintManagerUI* pm,
                             HolderFamily family,
                             const std::wstring& title)
    : HolderPoolBase(pm, L"market_exec_pool_panel", title),
      family_(family),
      chain_(family,
             DatedFileChain::Events{[this](int page) { SelectPage(page); },
                                    [this](const std::wstring& path) { OnFileReady(path); }}),
      price_(StorePrice),
      watchlist_(CentreWatchlist()) {
  data_wapi_signal::CommonSignals& hub = data_wapi_signal::GetCommonSignals();
  hub.sigGetExecDayList.connect(this, &ExecPoolPanel::OnDateList);
  hub.sigGetAddLike.connect(this, &ExecPoolPanel::OnAddLike);
  hub.sigGetDelLike.connect(this, &ExecPoolPanel::OnDelLike);
  hub.sigGetFunctionExplainInfo.connect(this, &ExecPoolPanel::OnFunctionExplain);
  hub.sigGetExecList.connect(this, &ExecPoolPanel::OnExecList);
  // The default notice is a message box with the caption from the resources; the paint manager is
  // looked up when it is shown.
  notice_ = [this](const std::wstring& body, int icon) {
    DuiLib::CPaintManagerUI* pm = paint_manager();
    const std::wstring title =
        DuiLib::CResourceManager::GetInstance()->GetText(L"IDR_MSGBOX_CATION_STR").str();
    CMsgBoxWnd::ShowMsgBox(pm ? pm->GetPaintWindow() : nullptr, title.c_str(), nullptr,
                           body.c_str(), kMsgBoxOk, icon);
  };
}

// Undoes each connection of the constructor, and the one Create made on OnNotify, so no signal can
// reach a deleted panel.
ExecPoolPanel::~ExecPoolPanel() {
  data_wapi_signal::CommonSignals& hub = data_wapi_signal::GetCommonSignals();
  hub.sigGetExecDayList.disconnect(this);
  hub.sigGetAddLike.disconnect(this);
  hub.sigGetDelLike.disconnect(this);
  hub.sigGetFunctionExplainInfo.disconnect(this);
  hub.sigGetExecList.disconnect(this);
  OnNotify -= DuiLib::MakeDelegate(this, &ExecPoolPanel::OnSelfNotify);
}

const wchar_t* ExecPoolPanel::ClassName() const {
  // The family's owner name marks this pool's log lines.
  return FamilySpec(family_).owner;
}

const wchar_t* ExecPoolPanel::LayoutFile() const {
  switch (family_) {
    case HolderFamily::kExecMonitor:
      return L"market_hushen_tool_exec_monitor_pool_panel.xml";
    case HolderFamily::kExecDecrease:
      return L"market_hushen_tool_exec_dec_position_panel.xml";
    default:
      return L"market_hushen_tool_exec_add_position_panel.xml";
  }
}

// Makes the controls for layout tags of these three classes while the XML is being built; null
// means the class is not one of them.
DuiLib::CControlUI* ExecPoolPanel::CreateControl(LPCTSTR pstrClass) {
  if (DuiLib::EqualNoCase(pstrClass, L"DateTimeEx"))
    return new DuiLib::CDateTimeExUI;
  if (DuiLib::EqualNoCase(pstrClass, L"ChartPie"))
    return new CChartPieUI;
  if (DuiLib::EqualNoCase(pstrClass, L"BarChart"))
    return new CBarChartUI;
  return nullptr;
}

void ExecPoolPanel::SetPos(RECT rc, bool bNeedInvalidate) {
  HolderPoolBase::SetPos(rc, bNeedInvalidate);
  if (rc.right <= rc.left || rc.bottom <= rc.top)
    return;
  // Where the term, step and period buttons lie, for the program's checks.
  const std::wstring text =
      ScreenRectsText(this, {L"op_short_term", L"op_long_term", L"btn_pre_day", L"btn_next_day",
                             L"op_30_days", L"op_60_days", L"op_90_days", L"op_180_days",
                             L"btn_open_filter", L"edit_chng_money", L"btn_search", L"grid_stock"});
  // Resizing calls this often, so the rectangles are logged only when their text has changed since
  // the last time.
  if (text.empty() || text == logged_rects_)
    return;
  logged_rects_ = text;
  fw::log::LogInfo(L"[%s] screen rects:%s", ClassName(), text.c_str());
}

bool ExecPoolPanel::Create(DuiLib::CContainerUI* parent, DuiLib::CNotifyPump* pump) {
  const std::wstring layout = std::wstring(kFolder) + LayoutFile();
  if (!CreateFromXml(parent, layout.c_str(), pump))
    return false;
  if (DuiLib::CControlUI* c = FindSubControl(L"tab_main"))
    tab_ = static_cast<DuiLib::CTabLayoutUI*>(c->GetInterface(L"TabLayout"));
  if (DuiLib::CControlUI* c = FindSubControl(L"select_datetime"))
    dateControl_ = static_cast<DuiLib::CDateTimeExUI*>(c->GetInterface(L"DateTimeEx"));
  if (DuiLib::CControlUI* c = FindSubControl(L"grid_stock"))
    grid_ = static_cast<CCommonGridUI*>(c->GetInterface(L"CommonGrid"));
  if (dateControl_) {
    dateControl_->no_today_button = true;
    dateControl_->no_future_days = false;
    // Stays disabled until OnDateList has filled the days that can be chosen.
    dateControl_->SetEnabled(false);
    dateControl_->OnNotify += DuiLib::MakeDelegate(this, &ExecPoolPanel::OnControlNotify);
  }
  if (DuiLib::CControlUI* c = FindSubControl(L"grid_exec")) {
    execGrid_ = static_cast<CCommonGridUI*>(c->GetInterface(L"CommonGrid"));
    if (execGrid_)
      execGrid_->SetEmptyTips(L"暂无数据");
  }
  pie_ = dynamic_cast<CChartPieUI*>(FindSubControl(L"pie_ratio"));
  bars_ = dynamic_cast<CBarChartUI*>(FindSubControl(L"barchart"));
  if (pie_) {
    // Two equal halves stand in until a stock is selected; OnStockSelected replaces them.
    pie_->RemoveAllItems();
    pie_->AddItem(L"--", 50.0, 0xFF2A5AA6);
    pie_->AddItem(L"--", 50.0, 0xFFFCA423);
    pie_->Invalidate();
  }
  if (bars_) {
    bars_->data = ReturnRangeBars("0,0,0,0");
    // Four zero bars would get a maximum of 10 from ReturnRangeBars; the placeholder scale is set
    // to 100 after the call, because the call replaces the whole data.
    bars_->data.maximum = 100;
    bars_->Invalidate();
  }
  if (grid_) {
    // No quote menu: a right click comes here for the follow menu.
    grid_->SetMenuSkin(L"");
    grid_->SetMenuOwner(paint_manager(), this);
    grid_->SetEmptyTips(L"暂无数据");
  }
  OnNotify += DuiLib::MakeDelegate(this, &ExecPoolPanel::OnSelfNotify);
  for (const wchar_t* name :
       {L"retry_load", L"btn_pre_day", L"btn_next_day", L"execmonitor_btn_jump2detail",
        L"btn_open_filter", L"btn_close_filter", L"btn_search", L"btn_clear_search", L"btn_export",
        L"op_exec_hook_stock", L"op_optional_stock", L"op_short_term", L"op_long_term",
        L"op_30_days", L"op_60_days", L"op_90_days", L"op_180_days"}) {
    // A name this family's layout does not have is skipped, so one list serves all three pools.
    if (DuiLib::CControlUI* c = FindSubControl(name))
      c->OnNotify += DuiLib::MakeDelegate(this, &ExecPoolPanel::OnControlNotify);
  }
  // Last, because the answer needs the controls found above.
  RequestDateList();
  return true;
}

int ExecPoolPanel::page() const {
  return tab_ ? tab_->GetCurSel() : -1;
}

int ExecPoolPanel::shown_rows() const {
  GridCtrl* g = grid_ ? grid_->grid() : nullptr;
  return g && g->model() ? g->GetRowCount() : 0;
}

void ExecPoolPanel::SelectPage(int page) {
  if (tab_)
    tab_->SelectItem(page);
}

void ExecPoolPanel::RequestDateList() {
  SelectPage(1);
  // Cleared with each new request, so an earlier failure does not send Retry back to the date
  // list.
  dateListFailed_ = false;
  DataWapi* wapi = DataWapi::GetInstance();
  miscutil::ParamBuilder none;
  HttpRequestInfo request = wapi->NewRequest(L"IDR_URL_GET_EXEC_DATE_LIST", &none, false);
  dateListId_ = request.requestId;
  wapi->GetExecDayList(request);
}

void ExecPoolPanel::OnDateList(int ok, const data_wapi_signal::GetDayListRsp& rsp) {
  if (dateListId_ == 0 || rsp.request.requestId != dateListId_)
    return;
  // An empty list is a failure too: days.back() below needs at least one day.
  if (ok != 1 || rsp.days.empty()) {
    dateListFailed_ = true;
    SelectPage(3);
    return;
  }
  // The executive trade dates every executive pool steps through.
  DateListCache::GetInstance()->panel_dates() = rsp.days;
  if (dateControl_) {
    dateControl_->trading_days.clear();
    for (int32_t day : rsp.days)
      dateControl_->trading_days.push_back(miscutil::DateIntToTime(day));
    dateControl_->SetEnabled(true);
  }
  // The pool opens on the list's last day.
  SetDate(rsp.days.back());
}

void ExecPoolPanel::SetDate(int32_t date) {
  if (dateControl_)
    dateControl_->SetTime(miscutil::DateIntToTime(date), false);
  // Called directly, and it reads the date back from the control's text; without a date control
  // the date is 0 and no file is asked for.
  OnSelectDate();
}

void ExecPoolPanel::OnSelectDate() {
  const int32_t date = dateControl_ ? DateOfText(dateControl_->GetText().GetData()) : 0;
  // The old date's records go before the chain starts, so a filter changed while the file loads
  // cannot show them under the new date.
  records_.clear();
  recordList_.clear();
  fw::log::LogInfo(L"[%s] date[%d] term[%d]", ClassName(), date, term_);
  // A date text that is no date asks for nothing.
  chain_.Start(date, ExecFileSet(family_, term_));
}

void ExecPoolPanel::SelectTerm(int term) {
  // Only the monitor pool has two terms. Selecting the current term again returns here, without a
  // new download.
  if (family_ != HolderFamily::kExecMonitor || term == term_)
    return;
  term_ = term;
  records_.clear();
  recordList_.clear();
  // The term names another file set, so it needs a new chain, with the date the chain already has.
  chain_.Start(chain_.date(), ExecFileSet(family_, term_));
}

void ExecPoolPanel::SelectDayType(int day_type) {
  dayType_ = day_type;
  RefreshStockGrid();
}

void ExecPoolPanel::StepDate(int step) {
  const int32_t current = chain_.date();
  // A result equal to the current date, or not above 0, means there is no day to step to, and the
  // pool stays as it is.
  const int32_t next = DateListCache::GetInstance()->StepDate(0, current, step);
  if (next != current && next > 0)
    SetDate(next);
}

void ExecPoolPanel::Retry() {
  // Step 1 is the date list, which this panel asks for itself. The chain knows only steps 2 and 3
  // and repeats its own.
  if (failed_step() == 1) {
    RequestDateList();
    return;
  }
  chain_.Retry();
}

void ExecPoolPanel::OnFileReady(const std::wstring& xml_path) {
  ExecFileResult result = ParseExecStatFile(xml_path, KnownCode);
  // A missing file is not logged: it simply gives a pool without records. Other errors are logged,
  // and whatever records the result holds are still shown.
  if (!result.ok && result.error != "missing")
    fw::log::LogError(L"%s::ParseFile解析xml文件错误", ClassName());
  recordList_ = std::move(result.records);
  // Both are built from the same result and have to change together. The map holds one record for
  // each security id; the list keeps the file's order and also records that share an id.
  records_ = ExecRecordMap(recordList_);
  RefreshStockGrid();
}

void ExecPoolPanel::RefreshStockGrid() {
  // The grid page is chosen before filtering, and page 2 replaces it at the end when no record has
  // passed.
  SelectPage(0);
  if (!grid_)
    return;
  std::map<int32_t, TopManagerTradeStockStat> passed;
  std::vector<TopManagerTradeStockStat> passed_list;
  // One test for both kinds of pool. A record must pass every active filter; the price is looked
  // up last, and only when hookOnly_ is set.
  auto pass = [&](const TopManagerTradeStockStat& r) {
    if (!MatchDayType(r, dayType_))
      return false;
    data_center::KeySearchStockInfo info;
    const bool known = data_center::CPTDBEngine::GetInstance()->GetMarketCodeInfo(
        static_cast<int16_t>(r.market), r.stockCode, &info);
    if (!MatchConditions(r, conditions_, dayType_, known, info.name))
      return false;
    if (watchlistOnly_ && !(watchlist_.contains && watchlist_.contains(r.market, r.stockCode)))
      return false;
    // Compares the current price with the record's one-year increase cost, whichever day type is
    // selected.
    return !hookOnly_ || BelowExecCost(price_(r.market, r.stockCode), r.incrCostYear);
  };
  GridModelExecStock* model = nullptr;
  if (family_ == HolderFamily::kExecDecrease) {
    // The decrease pool filters the list rather than the map, so a stock with several records can
    // have several rows.
    for (const TopManagerTradeStockStat& r : recordList_) {
      if (pass(r))
        passed_list.push_back(r);
    }
    auto* dec = new GridModelExecDecStock;
    dec->InitColumns(passed_list, dayType_);
    model = dec;
  } else {
    for (const auto& [id, r] : records_) {
      if (pass(r))
        passed.emplace(id, r);
    }
    // The cast to the base gives both branches of the conditional one type.
    GridModelExecStock* map_model =
        family_ == HolderFamily::kExecMonitor
            ? static_cast<GridModelExecStock*>(new GridModelExecHoldStock)
            : new GridModelExecAddStock;
    map_model->InitColumns(passed, dayType_);
    model = map_model;
  }
  const size_t rows = family_ == HolderFamily::kExecDecrease ? passed_list.size() : passed.size();
  // Set even when no record has passed, so the former rows do not stay in the grid.
  grid_->SetDataModel(model, 1);
  fw::log::LogInfo(L"[%s] date[%d] term[%d] day type[%d] rows[%d]", ClassName(), chain_.date(),
                   term_, dayType_, static_cast<int>(rows));
  if (rows == 0)
    SelectPage(2);
}

void ExecPoolPanel::OnStockSelected(int market, const std::string& code) {
  auto it = records_.find(SecurityIdOf(market, code));
  fw::log::LogInfo(L"[%s] stock[%d] selected", ClassName(), SecurityIdOf(market, code));
  // A stock that is not among the loaded records changes nothing: the charts, the selected code
  // and the list of changes stay as they are.
  if (it == records_.end())
    return;
  if (pie_) {
    const double ratio = it->second.incrSuccessRatioMonth6;
    pie_->RemoveAllItems();
    pie_->AddItem(L"--", ratio, 0xFFD4302C);
    // The ratio is a fraction of 1, and the second slice takes the rest: 0.7 gives 0.7 and 0.3.
    pie_->AddItem(L"--", 1 - ratio, 0xFF2A5AA6);
    pie_->Invalidate();
  }
  if (bars_) {
    bars_->data = ReturnRangeBars(it->second.profitReturnRangeMonth6);
    bars_->Invalidate();
  }
  // Set before the request, which reads the code from here and sends nothing while it is empty.
  selectedCode_ = code;
  RequestExecList(1, 100);
}

void ExecPoolPanel::RequestExecList(int page, int page_size) {
  if (selectedCode_.empty())
    return;
  // The monitor pool's short term asks for statistic type 1, its long term
  // for 0; the increase and decrease pools for 2.
  const int stat_type = family_ == HolderFamily::kExecMonitor ? (term_ == 0 ? 1 : 0) : 2;
  DataWapi* wapi = DataWapi::GetInstance();
  HttpRequestInfo request =
      wapi->MakeExecListRequest(sysapi::GbkToWide(selectedCode_), std::to_wstring(chain_.date()),
                                dayType_, page, page_size, stat_type);
  // Selecting another stock replaces this id, so a late answer for the earlier one cannot fill the
  // grid.
  execListId_ = request.requestId;
  wapi->GetExecList(request);
}

void ExecPoolPanel::OnExecList(int ok, const data_wapi_signal::GetExecListRsp& rsp) {
  // A failed answer is dropped without a notice, and the grid keeps what it showed.
  if (execListId_ == 0 || rsp.request.requestId != execListId_ || ok == 0 || !execGrid_)
    return;
  GridModelExecPositionChg* model =
      family_ == HolderFamily::kExecDecrease
          ? static_cast<GridModelExecPositionChg*>(new GridModelExecDecPositionChg)
          : new GridModelExecAddPositionChg;
  model->SetRecords(rsp.items);
  execGrid_->SetDataModel(model, 1);
  fw::log::LogInfo(L"[%s] changes[%d] of %S", ClassName(), static_cast<int>(rsp.items.size()),
                   selectedCode_.c_str());
}

bool ExecPoolPanel::OnSelfNotify(void* param) {
  auto* msg = static_cast<DuiLib::TNotifyUI*>(param);
  if (msg && msg->sType == L"stockitemselected") {
    // The lowest eight digits are the code, the rest the market: 100600000 gives market 1 and
    // "600000", while 1 gives market 0 and "000001" once the leading zeros are put back.
    const int32_t id = static_cast<int32_t>(msg->wParam);
    char code[8];
    std::snprintf(code, sizeof code, "%06d", id % 100000000);
    OnStockSelected(id / 100000000 == 1 ? 1 : 0, code);
    return true;
  }
  if (!msg || msg->sType != L"notify_grid_right_click")
    return true;
  // The security id of the row; the point where the mouse is.
  const int32_t id = static_cast<int32_t>(msg->wParam);
  const int market = id / 100000000 == 1 ? 1 : 0;
  wchar_t code[8];
  std::swprintf(code, 8, L"%06d", id % 100000000);
  PopupLikeMenu(market, sysapi::WideToGbk(code), msg->ptMouse);
  return true;
}

void ExecPoolPanel::PopupLikeMenu(int market, const std::string& code, POINT at) {
  const std::string content = std::to_string(SecurityIdOf(market, code));
  const bool in_watchlist = watchlist_.contains && watchlist_.contains(market, code);
  const bool followed = ExecLikeStore::GetInstance()->Contains(content);
  // Remembered because the menu answers with an item name only; OnLikeMenuItem acts on this pair.
  // Together with the removed items it is set even when there is no window to show the menu in.
  menuMarket_ = market;
  menuCode_ = code;
  lastMenuRemoved_ = LikeMenuRemovedItems(in_watchlist, followed);
  DuiLib::CPaintManagerUI* pm = paint_manager();
  HWND w = pm ? pm->GetPaintWindow() : nullptr;
  if (!w)
    return;
  ::ClientToScreen(w, &at);
  auto* menu = new CCustomMenuWnd(panel_name().str());
  menu->SetRemovedItems(lastMenuRemoved_);
  // Connected before Init shows the menu, so no click can be missed.
  menu->OnMenuNotify += DuiLib::MakeDelegate(this, &ExecPoolPanel::OnMenuNotify);
  menu->Init(nullptr, L"menu_layout/menu_like.xml", at, pm, nullptr,
             DuiLib::eMenuAlignment_Left | DuiLib::eMenuAlignment_Top);
  fw::log::LogInfo(L"[%s] follow menu of [%d] shown at [%ld,%ld]", ClassName(),
                   SecurityIdOf(market, code), static_cast<long>(at.x), static_cast<long>(at.y));
}

bool ExecPoolPanel::OnMenuNotify(void* param) {
  auto* msg = static_cast<DuiLib::TNotifyUI*>(param);
  if (msg && msg->sType == DUI_MSGTYPE_ITEMCLICK && msg->pSender)
    OnLikeMenuItem(msg->pSender->GetName().GetData());
  return true;
}

void ExecPoolPanel::OnLikeMenuItem(const std::wstring& item) {
  // The follow content is the security id as decimal text, the same key ExecLikeStore uses.
  const std::string content = std::to_string(SecurityIdOf(menuMarket_, menuCode_));
  fw::log::LogInfo(L"[%s] follow menu item[%s] content[%S]", ClassName(), item.c_str(),
                   content.c_str());
  if (item == L"menu_add_zx") {
    if (watchlist_.add)
      watchlist_.add(menuMarket_, menuCode_);
  } else if (item == L"menu_delete_zx") {
    if (watchlist_.remove)
      watchlist_.remove(menuMarket_, menuCode_);
  } else if (item == L"menu_add_like") {
    AddLike(content);
  } else if (item == L"menu_delete_like") {
    DelLike(content);
  } else if (item == L"menu_add_zx_and_like") {
    // The watchlist changes at once, while the follow counts only after the server confirms it in
    // OnAddLike.
    AddLike(content);
    if (watchlist_.add)
      watchlist_.add(menuMarket_, menuCode_);
  }
}

void ExecPoolPanel::AddLike(const std::string& content) {
  DataWapi* wapi = DataWapi::GetInstance();
  HttpRequestInfo request = wapi->MakeAddLikeRequest(sysapi::GbkToWide(content), 300);
  // Only the newest request is remembered; 300 is the executive module.
  addLikeId_ = request.requestId;
  wapi->GetAddLike(request);
}

void ExecPoolPanel::DelLike(const std::string& content) {
  DataWapi* wapi = DataWapi::GetInstance();
  HttpRequestInfo request = wapi->MakeDelLikeRequest(sysapi::GbkToWide(content), 300);
  delLikeId_ = request.requestId;
  wapi->GetDelLike(request);
}

void ExecPoolPanel::OnAddLike(int ok, const data_wapi_signal::GetAddLikeRsp& rsp) {
  if (addLikeId_ == 0 || rsp.request.requestId != addLikeId_)
    return;
  // Each answer is handled once. The store is changed only on success, while the notice is shown
  // either way.
  addLikeId_ = 0;
  if (ok == 1) {
    data_wapi_signal::LikeListItem item;
    // Only the content is known from this answer, so the stored item's other fields keep their
    // defaults.
    item.followContent = rsp.followContent;
    ExecLikeStore::GetInstance()->Put(item);
  }
  if (notice_)
    notice_(ok == 1 ? L"关注成功" : L"关注失败，请重试",
            ok == 1 ? kMsgBoxIconOk : kMsgBoxIconError);
}

void ExecPoolPanel::OnDelLike(int ok, const data_wapi_signal::GetDelLikeRsp& rsp) {
  if (delLikeId_ == 0 || rsp.request.requestId != delLikeId_)
    return;
  delLikeId_ = 0;
  if (ok == 1)
    ExecLikeStore::GetInstance()->Remove(rsp.followContent);
  if (notice_)
    notice_(ok == 1 ? L"取消关注成功" : L"取消关注失败，请重试",
            ok == 1 ? kMsgBoxIconOk : kMsgBoxIconError);
}

void ExecPoolPanel::OnOpenFilter(bool open) {
  // The open and close buttons take turns: exactly one of them is shown, and the filter area goes
  // with the close button.
  if (DuiLib::CControlUI* c = FindSubControl(L"btn_open_filter"))
    c->SetVisible(!open);
  if (DuiLib::CControlUI* c = FindSubControl(L"btn_close_filter"))
    c->SetVisible(open);
  if (DuiLib::CControlUI* c = FindSubControl(L"layout_filter"))
    c->SetVisible(open);
}

void ExecPoolPanel::OnSearch() {
  auto text = [this](const wchar_t* name) {
    DuiLib::CControlUI* c = FindSubControl(name);
    // A field this layout does not have reads as empty and so sets no condition.
    return c ? std::wstring(c->GetText().GetData()) : std::wstring();
  };
  conditions_ = ReadConditions(text(L"edit_stock"), text(L"edit_limitup_profit_day"),
                               text(L"edit_incr_strength"), text(L"edit_chng_pct"),
                               text(L"edit_chng_vol"), text(L"edit_chng_money"));
  if (conditions_.any())
    RefreshStockGrid();
}

void ExecPoolPanel::OnClearSearch() {
  // Acts only when conditions are in effect; with none, the fields are left as typed and the grid
  // is not rebuilt.
  if (!conditions_.any())
    return;
  for (const wchar_t* name : {L"edit_stock", L"edit_limitup_profit_day", L"edit_incr_strength",
                              L"edit_chng_pct", L"edit_chng_vol", L"edit_chng_money"}) {
    if (DuiLib::CControlUI* c = FindSubControl(name))
      c->SetText(L"");
  }
  // The stored conditions have to be reset as well, since the grid filters by them and not by the
  // text fields.
  conditions_ = PoolConditions();
  RefreshStockGrid();
}

void ExecPoolPanel::OnExport() {
  // Takes the records loaded for the date, not the rows left by the filters.
  const std::vector<TopManagerTradeStockStat>& records = recordList_;
  if (records.empty()) {
    if (notice_)
      notice_(L"没有符合条件的股票可以导入到可视化选股", kMsgBoxIconInfo);
    return;
  }
  std::vector<std::wstring> codes;
  // The visual-picking page takes security ids as decimal texts.
  for (const TopManagerTradeStockStat& r : records)
    codes.push_back(std::to_wstring(data_center::SecurityIdFromCodeString(r.market, r.stockCode)));
  DuiLib::CPaintManagerUI* pm = paint_manager();
  // The page handler of the panel's own window comes first, then the main panel's. With neither,
  // nothing is opened.
  global::IPageTagHandler* handler =
      pm && pm->GetPaintWindow() ? global::PageTagHandlerOfWindow(pm->GetPaintWindow()) : nullptr;
  if (!handler)
    handler = global::MainPanelPageHandler();
  fw::log::LogInfo(L"[%s] export[%d] to visual picking", ClassName(),
                   static_cast<int>(codes.size()));
  if (handler)
    handler->ShowStockPickVisualPanel(codes, title());
}

void ExecPoolPanel::SetHookOnly(bool on) {
  hookOnly_ = on;
  RefreshStockGrid();
}

void ExecPoolPanel::SetWatchlistOnly(bool on) {
  watchlistOnly_ = on;
  RefreshStockGrid();
}

void ExecPoolPanel::OnJumpToDetail() {
  // The id is kept so that OnFunctionExplain can pass it on together with the answer.
  helpId_ = DataWapi::GetInstance()->GetFunctionExplainInfo(L"PCGGJY");
}

void ExecPoolPanel::OnFunctionExplain(int ok,
                                      const data_wapi_signal::GetFunctionExplainInfoRsp& rsp) {
  // Only an http or https link reaches the browser.
  mainpanel::OpenExplainLink(ok, helpId_, rsp, spawn_);
}

bool ExecPoolPanel::OnControlNotify(void* param) {
  auto* msg = static_cast<DuiLib::TNotifyUI*>(param);
  // The sender's name decides what is done, so a message without a sender is ignored.
  if (!msg || !msg->pSender)
    return true;
  const std::wstring name = msg->pSender->GetName().GetData();
  const std::wstring type = msg->sType.GetData();
  if (type == DuiLib::kDateTimeExNotifySetTime && name == L"select_datetime") {
    OnSelectDate();
  } else if (type == DUI_MSGTYPE_CLICK) {
    if (name == L"retry_load")
      Retry();
    else if (name == L"btn_pre_day")
      StepDate(-1);
    else if (name == L"btn_next_day")
      StepDate(1);
    else if (name == L"execmonitor_btn_jump2detail")
      OnJumpToDetail();
    else if (name == L"btn_open_filter" || name == L"btn_close_filter")
      OnOpenFilter(name == L"btn_open_filter");
    else if (name == L"btn_search")
      OnSearch();
    else if (name == L"btn_export")
      OnExport();
    else if (name == L"btn_clear_search")
      OnClearSearch();
  } else if (type == DUI_MSGTYPE_SELECTCHANGED) {
    auto* option = static_cast<DuiLib::COptionUI*>(msg->pSender->GetInterface(L"Option"));
    if (!option)
      return true;
    // These two are independent switches, so both turning on and turning off must refresh the
    // grid. They are handled before the test below, which drops deselected options.
    if (name == L"op_exec_hook_stock") {
      SetHookOnly(option->IsSelected());
      return true;
    }
    if (name == L"op_optional_stock") {
      SetWatchlistOnly(option->IsSelected());
      return true;
    }
    // In an option group the button that loses the selection can report a change too; only the
    // selected one may act.
    if (!option->IsSelected())
      return true;
    if (name == L"op_short_term")
      SelectTerm(0);
    else if (name == L"op_long_term")
      SelectTerm(1);
    // The table turns the option's name into its day type; a name that is not in it changes
    // nothing.
    for (const auto& day : kDayOptions) {
      if (name == day.option)
        SelectDayType(day.day_type);
    }
  }
  return true;
}

}  // namespace holders
