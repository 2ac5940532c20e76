/*
 * Shows three kinds of daily stock list in switchable grids, with two charts that follow the
 * selected row. Setting a date fixes selected_date_ and live_, and each kind is then loaded: a
 * past day from memory, from its file on disk or by download, the live day by download. Both file
 * routes end in ParseListFile, which stores the rows in lists_ and has ShowList filter and draw
 * them. Download answers come back through a shared signal and are matched by file name, so they
 * may arrive in any order. The per-kind counts_ and failed_ carry each list's state to its tab
 * title and to the page shown: 0 for the grid, 1 while waiting, 2 after a failure.
 */
#include "app/panels/decision/market_monitor_ceiling_panel.h"

#include <chrono>
#include <climits>
#include <filesystem>
#include <system_error>
#include <utility>

#include "app/browser/tcxk_frames.h"
#include "app/charts/kline/kline_chart.h"
#include "app/controls/common_grid_ui.h"
#include "app/controls/date_time_ex_ui.h"
#include "app/duilib_base/date_list_cache.h"
#include "app/grid/grid_ctrl.h"
#include "app/panels/decision/grid_model_monitor_ceiling.h"
#include "app/store/cptdb_engine.h"
#include "app/webapi/data_wapi.h"
#include "app/webapi/signal_hubs.h"
#include "base/log.h"
#include "base/message_loop.h"
#include "base/miscutil_system.h"
#include "base/number_format.h"
#include "base/task.h"
#include "constants/startup_date.h"
#include "datacenter/stock_hq_record.h"
#include "platform/sysapi/encoding.h"
#include "platform/sysapi/format.h"
#include "platform/sysapi/paths.h"

using decision::MonitorCeilingRow;
using decision::MonitorParseStatus;

namespace decision {

// The request is a by-value copy, so the id is written into it before it is posted and the same id
// goes back to the caller.
int64_t IMonitorCeilingServices::Download(HttpRequestFileCDNFirstInfo request) {
  DataWapi* wapi = DataWapi::GetInstance();
  request.requestId = wapi->AllocTaskId();
  wapi->HttpRequestFileCDNFirst(request);
  return request.requestId;
}

std::tm IMonitorCeilingServices::LocalNow() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return local;
}

// The trailing slash matters: callers append the bare file name to this folder.
std::wstring IMonitorCeilingServices::WorkFolder() {
  return miscutil::GetAppDataDir() + L"work/ztjk/";
}

std::vector<int32_t> IMonitorCeilingServices::TradeDays() {
  return DateListCache::GetInstance()->trade_dates();
}

int32_t IMonitorCeilingServices::StartupDay() {
  return StartupDate.load();
}

// On false *type is left untouched, so a caller has to test the result before it reads the type.
bool IMonitorCeilingServices::SecurityType(int16_t market, const std::string& code, int* type) {
  data_center::KeySearchStockInfo info;
  if (!data_center::CPTDBEngine::GetInstance()->GetMarketCodeInfo(market, code, &info))
    return false;
  *type = info.category;
  return true;
}

// The date comes from the finance record, not from the code information that SecurityType reads;
// on false *date is untouched.
bool IMonitorCeilingServices::ListingDate(int16_t market, const std::string& code, int32_t* date) {
  data_center::CWRecord finance;
  if (!data_center::CPTDBEngine::GetInstance()->GetCWData(market, code, &finance))
    return false;
  *date = finance.listDate;
  return true;
}

void IMonitorCeilingServices::ShowStockThemes(HWND parent,
                                              int16_t market,
                                              const std::string& code,
                                              const std::string& name) {
  MarketTcxkSstcFrame::ShowStockThemesPopup(parent, market, code, name);
}

// Made on the first call and never deleted, so a panel may keep the pointer for as long as it
// lives.
IMonitorCeilingServices* IMonitorCeilingServices::Default() {
  static IMonitorCeilingServices* services = new IMonitorCeilingServices();
  return services;
}

}  // namespace decision

namespace {

// The position in this array and the next is the list kind, the same index used for grids_, tabs_,
// counts_ and failed_; reordering one without the other pairs a tab with the wrong grid.
constexpr const wchar_t* kGridNames[] = {L"grid_ztb", L"grid_lxzt", L"grid_ztdk"};
constexpr const wchar_t* kTabNames[] = {L"op_ztb", L"op_lxzt", L"op_ztdk"};
// The position is the filter number that Filtered tests: 0 drops ST names, 1 STAR-market shares, 2
// new shares.
constexpr const wchar_t* kFilterNames[] = {L"op_filter_st", L"op_filter_kcb", L"op_filter_cxg"};
// The security type of STAR-market shares in the code information.
constexpr int kStarMarketType = 4;
// A share listed this many days ago or fewer is a new share.
constexpr int64_t kNewShareDays = 364;

// Days since 1970-01-01 of a yyyymmdd date (the civil calendar).
int64_t DaysOf(int32_t yyyymmdd) {
  const int y0 = yyyymmdd / 10000;
  const unsigned m = static_cast<unsigned>(yyyymmdd / 100 % 100);
  const unsigned d = static_cast<unsigned>(yyyymmdd % 100);
  // Years are counted from March, so January and February belong to the year before and a leap day
  // falls at the end of its year.
  const int y = y0 - (m <= 2 ? 1 : 0);
  const int era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  // March counts as month 0 and February as month 11. The -3 is converted to unsigned and wraps,
  // which still gives m - 3 after the addition.
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // An era of 400 years has 146097 days, and 719468 moves the origin from 0000-03-01 to
  // 1970-01-01. For 20240301: era 5, yoe 24, doy 0, doe 8766, so 730485 + 8766 - 719468 = 19783.
  return static_cast<int64_t>(era) * 146097 + static_cast<int64_t>(doe) - 719468;
}

// Gives "left,top,right,bottom" in screen coordinates; the rectangle passed in is relative to the
// client area of |w|.
std::wstring RectText(HWND w, RECT r) {
  POINT tl{r.left, r.top};
  POINT br{r.right, r.bottom};
  ::ClientToScreen(w, &tl);
  ::ClientToScreen(w, &br);
  return sysapi::FormatW(L"%d,%d,%d,%d", static_cast<int>(tl.x), static_cast<int>(tl.y),
                         static_cast<int>(br.x), static_cast<int>(br.y));
}

// Null for a missing control as well as for one that is not a chart, so callers can pass a
// FindSubControl result straight in.
kline::CKLineChartPanelUI* AsChart(DuiLib::CControlUI* c) {
  return c ? static_cast<kline::CKLineChartPanelUI*>(c->GetInterface(L"KLineChartPanelUI"))
           : nullptr;
}

}  // namespace

// The date message is bound to its control by name, but clicks and selection changes arrive from
// every control, so their handlers check the sender's name themselves.
DUI_BEGIN_MESSAGE_MAP(MarketMonitorCeilingPanel, duilib_base::PanelBase)
DUI_ON_MSGTYPE_CTRNAME(L"data_time_ex_notify_set_time",
                       L"select_datetime",
                       MarketMonitorCeilingPanel::OnDateNotify)
DUI_ON_MSGTYPE(L"click", MarketMonitorCeilingPanel::OnClickNotify)
DUI_ON_MSGTYPE(L"selectchanged", MarketMonitorCeilingPanel::OnFilterChanged)
DUI_END_MESSAGE_MAP()

MarketMonitorCeilingPanel::MarketMonitorCeilingPanel(DuiLib::CPaintManagerUI* pm,
                                                     decision::IMonitorCeilingServices* services)
    : PanelBase(pm, L"market_monitor_ceiling_container"),
      services_(services ? services : decision::IMonitorCeilingServices::Default()) {
  folder_ = services_->WorkFolder();
  std::error_code ec;
  // The error code overload keeps a failure from throwing out of the constructor.
  std::filesystem::create_directories(sysapi::NativePath(folder_), ec);
  // The signal is shared by all users of this kind of download, so the slot also gets answers to
  // requests the panel never made and has to sort them out by file name.
  data_wapi_signal::GetCommonSignals().sigHttpRequestFileCDNFirst.connect(
      this, &MarketMonitorCeilingPanel::OnListFileDownloaded);
}

MarketMonitorCeilingPanel::~MarketMonitorCeilingPanel() {
  // Slots go first, so that no answer is delivered to a panel that is already being taken apart.
  disconnect_all();
  OnNotify -= DuiLib::MakeDelegate(this, &MarketMonitorCeilingPanel::OnPanelNotify);
  if (timer_on_ && GetManager())
    GetManager()->KillTimer(this, ListFileTimerId);
  for (kline::CKLineChartPanelUI* chart : {kchart_, fchart_}) {
    if (chart)
      chart->SetPeriodListener(nullptr);
  }
}

LPVOID MarketMonitorCeilingPanel::GetInterface(LPCTSTR name) {
  if (DuiLib::EqualNoCase(name, L"MarketMonitorCeilingPanel"))
    return this;
  return PanelBase::GetInterface(name);
}

DuiLib::CControlUI* MarketMonitorCeilingPanel::CreateControl(LPCTSTR pstrClass) {
  if (DuiLib::EqualNoCase(pstrClass, L"KLineChartPanel"))
    return new kline::CKLineChartPanelUI;
  return nullptr;
}

bool MarketMonitorCeilingPanel::Create(DuiLib::CContainerUI* parent, DuiLib::CNotifyPump* pump) {
  // Nothing has been looked up or started when the layout fails, so the early return leaves no
  // timer behind.
  if (!CreateFromXml(parent, kLayout, pump)) {
    fw::log::LogError(L"[MarketMonitorCeilingPanel] 创建“直播”窗格失败！！！");
    return false;
  }
  kchart_ = AsChart(FindSubControl(L"kchart"));
  fchart_ = AsChart(FindSubControl(L"fchart"));
  // fchart shows the time line of the day, kchart the daily candles; a layout without one of them
  // still works with the other.
  for (auto [chart, period] :
       {std::pair{fchart_, kline::kPeriodTLine}, std::pair{kchart_, kline::kPeriodDay}}) {
    if (!chart)
      continue;
    chart->SetPeriod(period);
    chart->SetWatchlistKeys(true);
  }
  InitControls();
  // The result is kept because the destructor kills the timer only if it was really set.
  if (DuiLib::CPaintManagerUI* pm = GetManager())
    timer_on_ = pm->SetTimer(this, ListFileTimerId, kListFilePeriodMs);
  return true;
}

void MarketMonitorCeilingPanel::InitControls() {
  if (DuiLib::CControlUI* c = FindSubControl(L"monitor_tab"))
    tab_ = static_cast<DuiLib::CTabLayoutUI*>(c->GetInterface(L"TabLayout"));
  if (DuiLib::CControlUI* c = FindSubControl(L"select_datetime"))
    date_ = static_cast<DuiLib::CDateTimeExUI*>(c->GetInterface(L"DateTimeEx"));
  // Stays true only if all three grids and all three tabs are found. The grid set-up and the
  // OnNotify hook below depend on it, so without it timer ticks, row selection and the menu
  // command do not reach OnPanelNotify either.
  bool all = true;
  for (int k = 0; k < decision::kMonitorListKinds; ++k) {
    if (DuiLib::CControlUI* c = FindSubControl(kGridNames[k]))
      grids_[k] = static_cast<CCommonGridUI*>(c->GetInterface(L"CommonGrid"));
    if (DuiLib::CControlUI* c = FindSubControl(kTabNames[k]))
      tabs_[k] = static_cast<DuiLib::COptionUI*>(c->GetInterface(L"Option"));
    all = all && grids_[k] && tabs_[k];
  }
  for (int i = 0; i < 3; ++i) {
    if (DuiLib::CControlUI* c = FindSubControl(kFilterNames[i]))
      filters_[i] = static_cast<DuiLib::COptionUI*>(c->GetInterface(L"Option"));
  }
  if (all) {
    tabs_[0]->Selected(true, false);
    for (CCommonGridUI* grid : grids_) {
      grid->SetMenuSkin(kMenuSkin);
      if (GetManager())
        grid->SetMenuOwner(GetManager(), this);
      grid->SetEmptyTips(L"暂无数据");
      if (GridCtrl* g = grid->grid())
        AddHandler(g->after_paint_handlers, &MarketMonitorCeilingPanel::OnGridPainted, this);
    }
    OnNotify += DuiLib::MakeDelegate(this, &MarketMonitorCeilingPanel::OnPanelNotify);
  }
  // The grids are bound before the first load, so the first lists show.
  if (!InitDates()) {
    // No trading days yet: the first answer that brings them loads.
    data_wapi_signal::GetCommonSignals().sigGetSearchServerDayList.connect(
        this, &MarketMonitorCeilingPanel::OnTradeDaysAnswer);
  }
}

// Fills the date control and loads its last day. False means there is no control or no usable day
// yet, and InitControls then waits for the day list answer.
bool MarketMonitorCeilingPanel::InitDates() {
  if (!date_)
    return false;
  // Cleared first because a retry runs through here again and would otherwise append the days
  // twice.
  date_->trading_days.clear();
  for (int32_t d : services_->TradeDays()) {
    // The limit itself is excluded as well: only days after it can be offered.
    if (d <= kFirstDayAfter)
      continue;
    SYSTEMTIME t{};
    // 20240315 splits into 2024, 3 and 15.
    t.wYear = static_cast<WORD>(d / 10000);
    t.wMonth = static_cast<WORD>(d / 100 % 100);
    t.wDay = static_cast<WORD>(d % 100);
    date_->trading_days.push_back(t);
  }
  if (date_->trading_days.empty())
    return false;
  // The days are taken to be in ascending order, so the last one is the newest; UpdateLiveFlag
  // relies on the same order.
  date_->SetTime(date_->trading_days.back(), false);
  OnDateSet();
  return true;
}

void MarketMonitorCeilingPanel::OnTradeDaysAnswer(int, const data_wapi_signal::GetDayListRsp&) {
  // The main panel keeps the days in the date cache from the same answer;
  // read them once every slot has run.
  std::weak_ptr<int> alive = alive_;
  // The task may run after the panel is gone, so the weak pointer is tested before any member is
  // touched. A non-zero selected_date_ means a date has been set in the meantime, and loading
  // again would throw that choice away.
  auto retry = [this, alive] {
    if (alive.expired() || selected_date_ != 0)
      return;
    // The slot is dropped only after a success; until then each further answer makes another
    // attempt.
    if (InitDates())
      data_wapi_signal::GetCommonSignals().sigGetSearchServerDayList.disconnect(this);
  };
  // Without a message loop on this thread there is nothing to post to, so the attempt is made at
  // once.
  if (async_task::MessageLoop* loop = async_task::MessageLoop::current())
    loop->PostTask(new async_task::FunctionTask(std::move(retry)));
  else
    retry();
}

// Joins the parts of the control's text: "2024-03-15" becomes "20240315" and then 20240315. This
// needs two-digit months and days in the text. Anything that does not split into three parts gives
// 0, which elsewhere means that no date is set.
int MarketMonitorCeilingPanel::GetSelectedDate() const {
  if (!date_)
    return 0;
  const std::wstring text = date_->GetText().GetData();
  std::vector<std::wstring> parts;
  size_t start = 0;
  while (true) {
    const size_t dash = text.find(L'-', start);
    parts.push_back(
        text.substr(start, dash == std::wstring::npos ? std::wstring::npos : dash - start));
    if (dash == std::wstring::npos)
      break;
    start = dash + 1;
  }
  if (parts.size() != 3)
    return 0;
  return miscutil::WStringToInt(parts[0] + parts[1] + parts[2]);
}

// Live means the newest trading day, provided it is not before the startup day. With 20240315 as
// the last trading day and selected, a startup day of 20240315 gives live, while 20240316 makes it
// a past day read from its dated file.
void MarketMonitorCeilingPanel::UpdateLiveFlag() {
  const std::vector<int32_t> days = services_->TradeDays();
  live_ =
      selected_date_ >= services_->StartupDay() && !days.empty() && selected_date_ == days.back();
}

void MarketMonitorCeilingPanel::OnDateNotify(DuiLib::TNotifyUI&) {
  OnDateSet();
}

void MarketMonitorCeilingPanel::OnDateSet() {
  if (!date_)
    return;
  // The order is fixed: the live flag is worked out from selected_date_, and the loading below
  // reads both.
  selected_date_ = GetSelectedDate();
  UpdateLiveFlag();
  fw::log::LogInfo(L"[MarketMonitorCeilingPanel] date[%d] live[%d].", selected_date_,
                   live_ ? 1 : 0);
  LoadAllLists();
}

void MarketMonitorCeilingPanel::LoadAllLists() {
  for (int kind : {1, 2, 0})
    LoadList(kind);
}

// Tries the cheapest source first. The live list skips memory and disk because its content changes
// during the day and an older copy would be shown as current.
void MarketMonitorCeilingPanel::LoadList(int kind) {
  if (live_) {
    DownloadListFile(kind);
    return;
  }
  if (lists_.day(kind, selected_date_)) {
    ShowList(kind);
    return;
  }
  const std::wstring path = folder_ + decision::MonitorLocalFileName(kind, selected_date_);
  std::error_code ec;
  // ParseListFile shows the list itself when it succeeds. When it fails, control falls through to
  // the download, so a damaged file is replaced in the same visit.
  if (std::filesystem::exists(sysapi::NativePath(path), ec) && ParseListFile(path, selected_date_))
    return;
  DownloadListFile(kind);
}

void MarketMonitorCeilingPanel::DownloadListFile(int kind) {
  // Date 0 stands for the live list throughout: in the request path, the file name, lists_ and
  // ParseListFile.
  const int date = live_ ? 0 : selected_date_;
  // The waiting page appears only for a past day of the current kind. A live refresh leaves the
  // old rows on screen until the new ones are in, so the grid does not flicker at each timer tick.
  if (!live_ && kind == current_kind_)
    ShowPage(1);
  HttpRequestFileCDNFirstInfo request;
  request.relativePath = decision::MonitorRequestPath(kind, date);
  request.fileName = decision::MonitorLocalFileName(kind, date);
  // Downloaded beside the list file and renamed over it once complete.
  request.localPath = folder_ + request.fileName + L".part";
  // Only dated lists go to the CDN first; the live one does not.
  request.cdnFirst = date != 0;
  // Holds just the latest id and is overwritten by each download, so it cannot be used to match
  // the answers when several are under way.
  last_request_id_ = services_->Download(request);
  fw::log::LogInfo(L"[MarketMonitorCeilingPanel] download id[%lld] %s.",
                   static_cast<long long>(last_request_id_), request.relativePath.c_str());
}

void MarketMonitorCeilingPanel::OnListFileDownloaded(
    int ok,
    const data_wapi_signal::HttpRequestFileCDNFirstRsp& rsp) {
  // The name, not the request id, decides which list an answer belongs to.
  const std::wstring& name = rsp.request.fileName;
  if (name.find(L"up_lmt_moni_") == std::wstring::npos)
    return;
  const int kind = decision::MonitorKindOfPath(name);
  // A negative kind must stop here, since MarkFailed uses the kind as an array index.
  if (kind < 0)
    return;
  const std::string temp = sysapi::NativePath(rsp.request.localPath);
  const std::wstring final_path = folder_ + name;
  std::error_code ec;
  if (ok != 1) {
    // Only the partial file is removed; a list file from an earlier download stays in place.
    std::filesystem::remove(temp, ec);
    fw::log::LogError(L"[MarketMonitorCeilingPanel] download of %s failed.", name.c_str());
    MarkFailed(kind);
    return;
  }
  if (temp != sysapi::NativePath(final_path)) {
    // The rename replaces an existing list file, so the final name never holds a half-written
    // download.
    std::filesystem::rename(temp, sysapi::NativePath(final_path), ec);
    if (ec) {
      std::filesystem::remove(temp, ec);
      fw::log::LogError(L"[MarketMonitorCeilingPanel] %s could not be put in place.", name.c_str());
      MarkFailed(kind);
      return;
    }
  }
  // The day comes from the file name, because the user may have picked another date while the
  // download was running.
  ParseListFile(final_path, decision::MonitorDateOfFileName(name));
}

// True only when rows were stored in lists_. A false result may or may not have marked the kind as
// failed, depending on the status.
bool MarketMonitorCeilingPanel::ParseListFile(const std::wstring& path, int date) {
  decision::MonitorParseResult result = decision::ParseMonitorListFile(path, date);
  // Counts attempts, including those that fail.
  ++parses_;
  const int kind = result.kind;
  if (kind < 0)
    return false;
  switch (result.status) {
    case MonitorParseStatus::kOk:
      break;
    case MonitorParseStatus::kMissing:
    case MonitorParseStatus::kEmpty:
      // Nothing to show; the screen stays as it is.
      return false;
    case MonitorParseStatus::kMalformed:
    case MonitorParseStatus::kBinary:
      fw::log::LogError(L"[MarketMonitorCeilingPanel] %s is no list file (%s, line %d).",
                        path.c_str(),
                        result.status == MonitorParseStatus::kBinary ? L"not text" : L"short line",
                        result.bad_line);
      if (date != 0) {
        // The next visit of the day fetches it again.
        std::error_code ec;
        std::filesystem::remove(sysapi::NativePath(path), ec);
      }
      MarkFailed(kind);
      return false;
  }
  // Taken before the move below, which leaves result.rows unusable for the log line.
  const size_t rows = result.rows.size();
  lists_.Take(std::move(result), date);
  fw::log::LogInfo(L"[MarketMonitorCeilingPanel] kind[%d] date[%d] rows[%d].", kind, date,
                   static_cast<int>(rows));
  // A reply for another day than the one shown only fills its day.
  if (date == (live_ ? 0 : selected_date_))
    ShowList(kind);
  return true;
}

// The count becomes -1 rather than 0, since 0 is a real result when the filters drop every row. A
// kind that is not on screen only gets its flag and title; SwitchTab shows the failure page when
// its tab is opened.
void MarketMonitorCeilingPanel::MarkFailed(int kind) {
  failed_[kind] = true;
  counts_[kind] = -1;
  SetTabText(kind);
  if (kind == current_kind_)
    ShowPage(2);
}

void MarketMonitorCeilingPanel::ShowPage(int page) {
  if (tab_)
    tab_->SelectItem(page);
}

int MarketMonitorCeilingPanel::tab_page() const {
  return tab_ ? tab_->GetCurSel() : -1;
}

std::wstring MarketMonitorCeilingPanel::TabText(int kind) const {
  return tabs_[kind] ? tabs_[kind]->GetText().str() : std::wstring();
}

// Null also when the grid has a model of another type; ShowList takes null as the sign to create
// the first one.
GridModelMonitorCeiling* MarketMonitorCeilingPanel::model(int kind) const {
  CCommonGridUI* g = grids_[kind];
  if (!g || !g->grid())
    return nullptr;
  return dynamic_cast<GridModelMonitorCeiling*>(g->grid()->model());
}

void MarketMonitorCeilingPanel::SetTabText(int kind) {
  if (tabs_[kind])
    tabs_[kind]->SetText(decision::MonitorTabTitle(kind, counts_[kind]).c_str());
}

// Works on its own copy of the rows, moves the kept ones out and preserves their order.
std::vector<MonitorCeilingRow> MarketMonitorCeilingPanel::Filtered(
    std::vector<MonitorCeilingRow> rows) const {
  // A filter missing from the layout counts as switched off.
  auto on = [this](int i) { return filters_[i] && filters_[i]->IsSelected(); };
  std::vector<MonitorCeilingRow> out;
  out.reserve(rows.size());
  int64_t today = 0;
  // The age is measured from the clock's date, not from the selected day, so an old list is
  // filtered by how new its shares are now.
  if (on(2)) {
    const std::tm now = services_->LocalNow();
    today = DaysOf((now.tm_year + 1900) * 10000 + (now.tm_mon + 1) * 100 + now.tm_mday);
  }
  for (MonitorCeilingRow& r : rows) {
    // A search for the substring, so names with "*ST" are dropped too.
    if (on(0) && r.name.find("ST") != std::string::npos)
      continue;
    int type = 0;
    // The lookup runs only with the filter on, and a share whose type cannot be found stays in the
    // list.
    if (on(1) && services_->SecurityType(r.market, r.code, &type) && type == kStarMarketType)
      continue;
    int32_t listed = 0;
    // A date up to 19000101, such as 0, counts as unknown and keeps the row. A share listed on
    // 20240315 is dropped on 20250314 (364 days) and kept from 20250315 (365 days).
    if (on(2) && services_->ListingDate(r.market, r.code, &listed) && listed > 19000101 &&
        today - DaysOf(listed) <= kNewShareDays)
      continue;
    out.push_back(std::move(r));
  }
  return out;
}

void MarketMonitorCeilingPanel::ShowList(int kind) {
  // The flag is cleared before the page is chosen, so a current list that has just recovered
  // leaves the failure page. A list of another kind cannot push that page away while the current
  // kind is still failed.
  failed_[kind] = false;
  if (!failed_[current_kind_])
    ShowPage(0);
  CCommonGridUI* grid = grids_[kind];
  if (!grid)
    return;
  // A copy, because Filtered consumes what it is given; lists_ keeps the full list so that a
  // filter can be switched off again without a download.
  std::vector<MonitorCeilingRow> rows;
  if (live_) {
    rows = lists_.live(kind);
  } else if (const std::vector<MonitorCeilingRow>* day = lists_.day(kind, selected_date_)) {
    rows = *day;
  }
  rows = Filtered(std::move(rows));
  // The tab title shows the number of rows left after filtering.
  counts_[kind] = static_cast<int>(rows.size());
  GridModelMonitorCeiling* m = model(kind);
  if (!m) {
    auto* fresh = new GridModelMonitorCeiling;
    // The model gets its rows before the grid gets the model, so the grid does not start out with
    // an empty one.
    fresh->SetMonitorData(kind, live_, rows);
    grid->SetDataModel(fresh, 1);
  } else {
    // The selected stock is remembered by market and code before the update, since its row number
    // may differ in the new list, and is looked up again afterwards.
    std::shared_ptr<HQRowIndex> current = grid->GetRowUserData(grid->GetCurRow());
    m->UpdateMonitorData(kind, live_, rows);
    if (current)
      grid->SelectRow(m->FindRow(current->code, static_cast<int16_t>(current->market)));
    m->RefreshData();
    grid->Invalidate();
  }
  SetTabText(kind);
}

void MarketMonitorCeilingPanel::SwitchTab(int kind) {
  // Besides guarding the array index, this makes a click on the open tab do nothing.
  if (kind == current_kind_ || kind < 0 || kind >= decision::kMonitorListKinds)
    return;
  current_kind_ = kind;
  for (int k = 0; k < decision::kMonitorListKinds; ++k) {
    if (grids_[k])
      grids_[k]->SetVisible(k == kind);
  }
  // A failure that happened while the tab was in the background becomes visible here.
  ShowPage(failed_[kind] ? 2 : 0);
  if (CCommonGridUI* grid = grids_[kind]) {
    // The charts move to the row already selected in the new grid; without one they keep their
    // stock.
    if (std::shared_ptr<HQRowIndex> key = grid->GetRowUserData(grid->GetCurRow()))
      SetChartsStock(static_cast<int16_t>(key->market), key->code);
  }
}

void MarketMonitorCeilingPanel::SetChartsStock(int16_t market, const std::string& code) {
  const std::wstring wide = sysapi::GbkToWide(code);
  fw::log::LogInfo(L"[MarketMonitorCeilingPanel] charts show market[%d] code[%s].",
                   static_cast<int>(market), wide.c_str());
  for (kline::CKLineChartPanelUI* chart : {kchart_, fchart_}) {
    if (chart)
      chart->SetStock(market, wide, true, INT_MAX, 0);
  }
}

void MarketMonitorCeilingPanel::OnTimer(UINT id) {
  if (id != ListFileTimerId || !live_)
    return;
  const std::tm now = services_->LocalNow();
  // 09:05 becomes 905, so the comparison covers 09:00 through the whole minute of 15:30 by the
  // local clock. Only the open tab is fetched; another kind is refreshed by the first tick after
  // its tab is opened.
  const int hhmm = now.tm_hour * 100 + now.tm_min;
  if (hhmm >= 900 && hhmm <= 1530)
    DownloadListFile(current_kind_);
}

void MarketMonitorCeilingPanel::OnClickNotify(DuiLib::TNotifyUI& msg) {
  if (!msg.pSender)
    return;
  const std::wstring name = msg.pSender->GetName().GetData();
  // Retry goes straight to the download and passes over the copies in memory and on disk.
  if (name == L"retry_load") {
    DownloadListFile(current_kind_);
    return;
  }
  for (int k = 0; k < decision::kMonitorListKinds; ++k) {
    if (name == kTabNames[k])
      SwitchTab(k);
  }
}

void MarketMonitorCeilingPanel::OnFilterChanged(DuiLib::TNotifyUI& msg) {
  if (!msg.pSender)
    return;
  const std::wstring name = msg.pSender->GetName().GetData();
  for (const wchar_t* filter : kFilterNames) {
    if (name == filter) {
      // The filters are common to all three lists, so each is redrawn from its stored rows, which
      // also updates the counts on the hidden tabs.
      for (int k = 0; k < decision::kMonitorListKinds; ++k)
        ShowList(k);
      return;
    }
  }
}

// Handles only messages whose sender is the panel itself, and returns true whether or not it acted
// on one.
bool MarketMonitorCeilingPanel::OnPanelNotify(void* param) {
  auto* msg = static_cast<DuiLib::TNotifyUI*>(param);
  if (!msg || msg->pSender != this)
    return true;
  const std::wstring type = msg->sType.GetData();
  if (type == DUI_MSGTYPE_TIMER) {
    OnTimer(static_cast<UINT>(msg->wParam));
  } else if (type == DUI_MSGTYPE_VISIBLESETED) {
    // The charts ask for their data only while the page shows.
    for (kline::CKLineChartPanelUI* chart : {kchart_, fchart_}) {
      if (chart)
        chart->OnVisible(msg->wParam != 0);
    }
  } else if (type == L"stockitemselected") {
    if (!grids_[current_kind_])
      return true;
    // The row arrives as a single security id, which is split back into market and code for the
    // charts.
    const data_center::MarketCode mc =
        data_center::MarketCodeFromSecurityId(static_cast<int32_t>(msg->wParam));
    SetChartsStock(mc.market, mc.code);
  } else if (type == L"menu_check_tc") {
    // The grid hands the row's security id as the first parameter.
    const int32_t id = static_cast<int32_t>(msg->wParam ? msg->wParam : msg->lParam);
    const data_center::MarketCode mc = data_center::MarketCodeFromSecurityId(id);
    data_center::KeySearchStockInfo info;
    // Stays empty when the code store does not know the stock; the popup is opened all the same.
    std::string name;
    if (data_center::CPTDBEngine::GetInstance()->GetMarketCodeInfo(mc.market, mc.code, &info))
      name = info.name;
    fw::log::LogInfo(L"[MarketMonitorCeilingPanel] themes of market[%d] code[%s].",
                     static_cast<int>(mc.market), sysapi::GbkToWide(mc.code).c_str());
    services_->ShowStockThemes(GetManager() ? GetManager()->GetPaintWindow() : nullptr, mc.market,
                               mc.code, name);
  }
  return true;
}

// Runs after every paint of any of the three grids but describes the current one, writing to the
// log only when the text has changed.
void MarketMonitorCeilingPanel::OnGridPainted(WPARAM, LPARAM) {
  CCommonGridUI* host = grids_[current_kind_];
  GridCtrl* grid = host ? host->grid() : nullptr;
  if (!grid || !grid->model() || !GetManager() || !GetManager()->GetPaintWindow())
    return;
  HWND w = GetManager()->GetPaintWindow();
  std::wstring text = RectText(w, grid->rect);
  if (grid->GetRowCount() > 0) {
    // The first row lies right of the row-number column and below the header: with top 100, header
    // 30 and row height 24 it spans 130 to 154.
    RECT row{grid->rect.left + grid->row_number_width, grid->rect.top + grid->header_height,
             grid->rect.right, grid->rect.top + grid->header_height + grid->row_height};
    text += L"|" + RectText(w, row);
  }
  const std::wstring date_rect = date_ ? RectText(w, date_->GetPos()) : std::wstring();
  const std::wstring line =
      sysapi::FormatW(L"kind[%d] rows[%d] screen rect[%s] date[%s]", current_kind_,
                      grid->GetRowCount(), text.c_str(), date_rect.c_str());
  // Repaints are frequent, so an unchanged line ends here and does not fill the log.
  if (line == logged_rect_)
    return;
  logged_rect_ = line;
  if (date_)
    fw::log::LogInfo(L"[MarketMonitorCeilingPanel] date control screen rect[%s].",
                     date_rect.c_str());
  // The bar separates the grid's rectangle from the first row's. With no rows there is no bar, and
  // substr(0, npos) then yields the whole text.
  const size_t bar = text.find(L'|');
  fw::log::LogInfo(L"[MarketMonitorCeilingPanel] grid kind[%d] rows[%d] screen rect[%s].",
                   current_kind_, grid->GetRowCount(), text.substr(0, bar).c_str());
  if (bar != std::wstring::npos)
    fw::log::LogInfo(L"[MarketMonitorCeilingPanel] first row screen rect[%s].",
                     text.substr(bar + 1).c_str());
}
