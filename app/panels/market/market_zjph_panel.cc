/*
 * Shows three ranking grids for one day, whose data comes from memory, from a local file or from
 * the server, tried in that order. date_ is the state everything shares: the file name, the local
 * path and the key in cache_ are all derived from it. A date change leads to OnDateChanged, which
 * may call RequestRankingFile; the answer arrives later by signal in OnFileRsp. ParseRankingFile
 * is the one place that fills cache_, and ShowDate hands the day to the grids. downloadId_ names
 * the download being waited for and is 0 when there is none.
 */
#include "app/panels/market/market_zjph_panel.h"

#include <cstdio>

#include "app/controls/common_grid_ui.h"
#include "app/controls/date_time_ex_ui.h"
#include "app/grid/grid_services.h"
#include "app/store/cache_file.h"
#include "app/webapi/data_wapi.h"
#include "app/webapi/signal_hubs.h"
#include "base/log.h"
#include "base/miscutil_system.h"
#include "platform/duikit/tab_layout_ui.h"
#include "platform/sysapi/encoding.h"
#include "platform/sysapi/files.h"
#include "platform/sysapi/paths.h"

namespace {

constexpr wchar_t kLayout[] =
    L"panel_layout\\market_hushenpanel\\market_hushen_hangqing_panel\\"
    L"market_hushen_hangqing_zjph_panel.xml";
// Joined to the file name by plain concatenation, so the trailing slash is needed here and in
// kRemoteFolder.
constexpr wchar_t kFolder[] = L"work/zjph2/";
constexpr wchar_t kRemoteFolder[] = L"/KData/stat_ranking/";
constexpr const wchar_t* kGridNames[3] = {L"grid_1_day_zjph", L"grid_3_day_zjph",
                                          L"grid_5_day_zjph"};
// Runs parallel to kGridNames: index 1, the 3-day grid, is configured with key 2, and index 2, the
// 5-day grid, with key 3. Reorder both arrays together.
constexpr int32_t kPeriodKeys[3] = {0, 2, 3};
// zjph_tab's pages.
constexpr int kTabGrids = 0;
// These are positions in the layout's tab control, so moving a page there means changing the
// number here.
constexpr int kTabLoading = 1;
constexpr int kTabFailed = 3;

std::string Native(const std::wstring& path) {
  return sysapi::NativePath(path);
}

// Tests by opening for reading, so a file that exists but cannot be opened counts as missing and
// is fetched. An empty file counts as present; ParseRankingFile sorts it out later.
bool FileExists(const std::wstring& path) {
  std::FILE* f = std::fopen(Native(path).c_str(), "rb");
  if (!f)
    return false;
  std::fclose(f);
  return true;
}

}  // namespace

MarketHushenHangqingZJPHPanel::MarketHushenHangqingZJPHPanel(DuiLib::CPaintManagerUI* pm)
    : TimerPanelBase(pm, L"market_hs_hq_zjph_container") {
  // The signals are shared by the users of the web API, so answers to other requests arrive here
  // too, and the handlers have to compare ids.
  data_wapi_signal::GetCommonSignals().sigHttpRequestFileCDNFirst.connect(
      this, &MarketHushenHangqingZJPHPanel::OnFileRsp);
  data_wapi_signal::GetCommonSignals().sigGetFunctionExplainInfo.connect(
      this, &MarketHushenHangqingZJPHPanel::OnExplainRsp);
  SetStayPageInfo("zjph", "zjph");
}

// The signal hubs and the shortcut service live on after the panel, so each registration must be
// taken back here, or they would call into a destroyed object.
MarketHushenHangqingZJPHPanel::~MarketHushenHangqingZJPHPanel() {
  StopStayTimer();
  SetF1(false);
  data_wapi_signal::GetCommonSignals().sigHttpRequestFileCDNFirst.disconnect(this);
  data_wapi_signal::GetCommonSignals().sigGetFunctionExplainInfo.disconnect(this);
  OnNotify -= DuiLib::MakeDelegate(this, &MarketHushenHangqingZJPHPanel::OnSelfNotify);
}

LPVOID MarketHushenHangqingZJPHPanel::GetInterface(LPCTSTR name) {
  if (DuiLib::EqualNoCase(name, L"MarketHushenHangqingZJPHPanel"))
    return this;
  return TimerPanelBase::GetInterface(name);
}

DuiLib::CControlUI* MarketHushenHangqingZJPHPanel::CreateControl(LPCTSTR pstrClass) {
  if (DuiLib::EqualNoCase(pstrClass, L"DateTimeEx"))
    return new DuiLib::CDateTimeExUI;
  return nullptr;
}

// The local file has the same name as the one on the server, so one date gives both paths.
std::wstring MarketHushenHangqingZJPHPanel::LocalFile(int32_t date) {
  return miscutil::GetAppDataDir() + kFolder + sysapi::GbkToWide(market::ZjphRankingFileName(date));
}

bool MarketHushenHangqingZJPHPanel::Create(DuiLib::CContainerUI* parent,
                                           DuiLib::CNotifyPump* pump) {
  if (!CreateFromXml(parent, kLayout, pump)) {
    fw::log::LogError(L"MarketHushenHangqingZJPHPanel::Create创建“资金排行”窗格失败！！！");
    return false;
  }
  Init();
  return true;
}

// If any of the three grids is missing, setup stops before the page handler is attached and before
// the first load, though Create still reports success.
void MarketHushenHangqingZJPHPanel::Init() {
  DuiLib::CPaintManagerUI* pm = GetManager();
  if (!pm)
    return;
  if (DuiLib::CControlUI* c = FindSubControl(L"zjph_tab"))
    tab_ = static_cast<DuiLib::CTabLayoutUI*>(c->GetInterface(L"TabLayout"));
  if (DuiLib::CControlUI* c = FindSubControl(L"zjph_select_datetime"))
    dateControl_ = static_cast<DuiLib::CDateTimeExUI*>(c->GetInterface(L"DateTimeEx"));
  if (dateControl_) {
    // The selectable days are the trading days anyway; today is not one
    // before its file exists.
    dateControl_->no_future_days = false;
    dateControl_->no_today_button = true;
    dateControl_->SetEnabled(false);
    // A fallback for an empty list of trading days; otherwise LoadInitialDate replaces it with the
    // last of them.
    date_ = dateControl_->GetDateValue();
    dateControl_->OnNotify +=
        DuiLib::MakeDelegate(this, &MarketHushenHangqingZJPHPanel::OnControlNotify);
  }
  for (const wchar_t* name : {L"retry_load", L"refresh_btn", L"zjph_btn_jump2detail"}) {
    if (DuiLib::CControlUI* c = FindSubControl(name))
      c->OnNotify += DuiLib::MakeDelegate(this, &MarketHushenHangqingZJPHPanel::OnControlNotify);
  }
  for (int i = 0; i < 3; ++i) {
    if (DuiLib::CControlUI* c = FindSubControl(kGridNames[i]))
      grids_[i] = static_cast<CCommonGridUI*>(c->GetInterface(L"CommonGrid"));
  }
  if (!grids_[0] || !grids_[1] || !grids_[2])
    return;
  for (CCommonGridUI* grid : grids_) {
    grid->OnNotify += DuiLib::MakeDelegate(this, &MarketHushenHangqingZJPHPanel::OnGridNotify);
    grid->SetMenuOwner(pm, nullptr);
    grid->SetEmptyTips(L"暂无数据");
    if (GridCtrl* g = grid->grid()) {
      // The rows keep the rank order and fill the grid's height.
      g->header_sorting = 0;
      g->fixed_page_rows = 0;
    }
  }
  OnNotify += DuiLib::MakeDelegate(this, &MarketHushenHangqingZJPHPanel::OnSelfNotify);
  // A page made on screen gets no "visibleseted".
  if (IsVisible())
    SetF1(true);
  // Must come last: it can switch the tab and fill the grids, and the calendar's notification
  // needs the handlers attached above.
  LoadInitialDate();
}

// Starts with the last trading day. If that day is neither in memory nor on disk, its file is
// requested before the calendar is loaded, because the outcome decides whether the calendar may
// offer that day. Otherwise the calendar is loaded at once.
void MarketHushenHangqingZJPHPanel::LoadInitialDate() {
  const std::vector<int32_t> days = DuiLib::CDateTimeExUI::ProgramTradeDays();
  if (!days.empty()) {
    date_ = days.back();
    if (cache_.find(date_) == cache_.end() && !FileExists(LocalFile(date_))) {
      firstLoad_ = true;
      RequestRankingFile();
      return;
    }
  }
  if (dateControl_)
    dateControl_->LoadTradeDays(false);
}

// Stops at the first source that has the day. A broken local copy costs another download instead
// of leading straight to the failure page.
void MarketHushenHangqingZJPHPanel::OnDateChanged() {
  if (dateControl_)
    date_ = dateControl_->GetDateValue();
  if (!grids_[0] || !grids_[1] || !grids_[2])
    return;
  if (cache_.count(date_) != 0) {
    ShowDate();
  } else if (FileExists(LocalFile(date_))) {
    // A local copy that is no ranking file is gone now; fetch the day.
    if (ParseRankingFile())
      ShowDate();
    else
      RequestRankingFile();
  } else {
    RequestRankingFile();
  }
}

void MarketHushenHangqingZJPHPanel::RequestRankingFile() {
  SelectTab(kTabLoading);
  // The answer is filed under date_ as it stands on arrival, not under a date kept with the
  // request, which is why the calendar is switched off here.
  EnableDate(false);
  const std::wstring name = sysapi::GbkToWide(market::ZjphRankingFileName(date_));
  // The folder has to exist before the download can write into it.
  data_center::MakeDirs(miscutil::GetAppDataDir() + kFolder);
  DataWapi* wapi = DataWapi::GetInstance();
  HttpRequestFileCDNFirstInfo request;
  request.requestId = wapi->AllocTaskId();
  request.relativePath = kRemoteFolder + name;
  request.fileName = name;
  request.localPath = LocalFile(date_);
  request.cdnFirst = true;
  // Set before the request goes out, so even an answer delivered during the call is recognised. A
  // second request overwrites the id, and the late answer to the first is then ignored.
  downloadId_ = request.requestId;
  fw::log::LogInfo(L"[MarketHushenHangqingZJPHPanel] request [%ls] id[%lld].", name.c_str(),
                   static_cast<long long>(downloadId_));
  wapi->HttpRequestFileCDNFirst(request);
}

void MarketHushenHangqingZJPHPanel::OnFileRsp(
    int ok,
    const data_wapi_signal::HttpRequestFileCDNFirstRsp& rsp) {
  if (rsp.request.requestId != downloadId_ || downloadId_ == 0)
    return;
  // Cleared before anything below runs, since loading the calendar or the day can start a new
  // request with its own id, which a later reset would wipe out.
  downloadId_ = 0;
  EnableDate(true);
  // Even a successful first file is not parsed here. The calendar announces its day, and
  // OnDateChanged then finds the file on disk.
  if (firstLoad_) {
    firstLoad_ = false;
    // After a failed first download the calendar offers the days up to
    // the trading day before and loads that one.
    if (dateControl_) {
      // For example, if the last trading day is a Friday and its file cannot be fetched, true is
      // passed and the calendar ends with Thursday.
      dateControl_->LoadTradeDays(ok != 1);
      EnableDate(true);
    }
    return;
  }
  if (ok == 1) {
    // A cut or error page is deleted and shown as a failure; the retry
    // fetches it again.
    if (ParseRankingFile())
      ShowDate();
    else
      SelectTab(kTabFailed);
  } else {
    SelectTab(kTabFailed);
  }
}

// Reads the local file of date_ into cache_ and returns true only if at least one record was
// taken.
bool MarketHushenHangqingZJPHPanel::ParseRankingFile() {
  const std::wstring path = LocalFile(date_);
  // Dropped first, so that a refresh that fails leaves no old ranking of this day in memory.
  cache_.erase(date_);
  std::string text;
  market::ZjphDayRanking day;
  int taken = 0;
  // taken stays 0 when the file cannot be read, so that case ends like a file without records.
  if (sysapi::ReadFileToString(Native(path), &text))
    taken = market::ParseZjphRanking(text, &day);
  fw::log::LogInfo(L"[MarketHushenHangqingZJPHPanel] ranking of [%d]: [%d] records.", date_, taken);
  if (taken <= 0) {
    // With the file gone, the next visit to this day goes to the server instead of failing on the
    // same copy again.
    std::remove(Native(path).c_str());
    return false;
  }
  cache_[date_] = std::move(day);
  return true;
}

void MarketHushenHangqingZJPHPanel::ShowDate() {
  SelectTab(kTabGrids);
  static const market::ZjphDayRanking kEmpty;
  auto it = cache_.find(date_);
  // A day that is not in cache_ gives three empty grids.
  const market::ZjphDayRanking& day = it != cache_.end() ? it->second : kEmpty;
  for (int i = 0; i < 3; ++i) {
    if (!grids_[i])
      continue;
    auto* model = new GridModelZJPH;
    // All three models are built from the same day; only the period key differs.
    model->Configure(kPeriodKeys[i], false, day);
    grids_[i]->SetDataModel(model, 1);
    // Row -1 clears the selection, so none of the grids starts with a marked row.
    if (GridCtrl* g = grids_[i]->grid())
      g->SelectRow(-1, -1, false);
  }
}

void MarketHushenHangqingZJPHPanel::SelectTab(int page) {
  if (tab_)
    tab_->SelectItem(page);
}

void MarketHushenHangqingZJPHPanel::EnableDate(bool enabled) {
  if (!dateControl_)
    return;
  dateControl_->SetEnabled(enabled);
  dateControl_->SetMouseEnabled(enabled);
}

bool MarketHushenHangqingZJPHPanel::OnShortCut(int id, bool, const shortcut_rel::ShortCutKey&) {
  // F1 has no use on this page; it is kept from the pages behind it.
  return id != kShortcutF1;
}

// The flag makes repeated calls harmless: a page made on screen takes F1 in Init, and a later
// "visibleseted" does not register it twice. The destructor's call does nothing if F1 is not held.
void MarketHushenHangqingZJPHPanel::SetF1(bool take) {
  if (take == f1Registered_)
    return;
  f1Registered_ = take;
  DuiLib::CPaintManagerUI* pm = GetManager();
  if (take)
    grid::GridShellServices().RegisterShortcutHandler(kShortcutF1, this,
                                                      pm ? pm->GetPaintWindow() : nullptr);
  else
    grid::GridShellServices().UnRegisterShortcutHandler(kShortcutF1, this);
}

bool MarketHushenHangqingZJPHPanel::OnSelfNotify(void* param) {
  auto* msg = static_cast<DuiLib::TNotifyUI*>(param);
  if (!msg || msg->pSender != this)
    return true;
  if (msg->sType == DUI_MSGTYPE_VISIBLESETED) {
    const bool shown = msg->wParam != 0;
    // F1 is given back on hiding, so a hidden page does not swallow the key.
    SetF1(shown);
    GridCtrl* g = grids_[0] ? grids_[0]->grid() : nullptr;
    if (g && g->model()) {
      if (shown)
        g->model()->StartGetData();
      else
        g->model()->StopGetData();
    }
  }
  return true;
}

bool MarketHushenHangqingZJPHPanel::OnControlNotify(void* param) {
  auto* msg = static_cast<DuiLib::TNotifyUI*>(param);
  if (!msg || !msg->pSender)
    return true;
  const std::wstring name = msg->pSender->GetName().GetData();
  const std::wstring type = msg->sType.GetData();
  // Several controls share this handler, so the type alone is not enough and the sender's name is
  // checked too.
  if (type == DuiLib::kDateTimeExNotifySetTime && name == L"zjph_select_datetime") {
    OnDateChanged();
  } else if (type == DUI_MSGTYPE_CLICK && (name == L"retry_load" || name == L"refresh_btn")) {
    // Retry and refresh go straight to the server, past cache_ and the local file, for the day in
    // date_.
    RequestRankingFile();
  } else if (type == DUI_MSGTYPE_CLICK && name == L"zjph_btn_jump2detail") {
    OnExplainClick();
  }
  return true;
}

void MarketHushenHangqingZJPHPanel::OnExplainClick() {
  // Each click replaces the id, which OnExplainRsp passes on together with the answer.
  explainId_ = DataWapi::GetInstance()->GetFunctionExplainInfo(L"PCZJPH");
}

void MarketHushenHangqingZJPHPanel::OnExplainRsp(
    int ok,
    const data_wapi_signal::GetFunctionExplainInfoRsp& rsp) {
  mainpanel::OpenExplainLink(ok, explainId_, rsp, spawn_);
}

// Makes the three grids act like one list with a single selection. When the 3-day grid takes the
// focus, the 1-day and 5-day grids lose their marked rows.
bool MarketHushenHangqingZJPHPanel::OnGridNotify(void* param) {
  auto* msg = static_cast<DuiLib::TNotifyUI*>(param);
  if (!msg || !msg->pSender)
    return true;
  const std::wstring type = msg->sType.GetData();
  for (CCommonGridUI* other : grids_) {
    if (!other || other == msg->pSender)
      continue;
    if (type == DUI_MSGTYPE_SETFOCUS) {
      if (GridCtrl* g = other->grid())
        g->SelectRow(-1, -1, false);
      other->Invalidate();
    } else if (type == L"successforioptionzxg") {
      // The same stock can stand in several rankings, so a watchlist change made in one grid has
      // to be redrawn in the other two.
      other->Invalidate();
    }
  }
  return true;
}
