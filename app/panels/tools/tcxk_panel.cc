/*
 * Shows the themes of one day as stars on a chart and the stocks of the theme picked there. Chart
 * files come in by request: the latest one on a timer in real-time mode, or one for the picked
 * day, kept in a cache per day. Either way the records land in shown_, and ShowChartRecords passes
 * them to the chart, the theme's stock grid, its information bar and news page, and the theme
 * tiles. A star click changes the current theme, while the tiles and the search choose several
 * themes whose common stocks fill the overlay grid. Create must run first, as it finds the
 * controls the handlers use; replies are matched by request id, so late ones are dropped or only
 * cached.
 */
#include "app/panels/tools/tcxk_panel.h"

#include <cstring>
#include <ctime>

#include <algorithm>
#include <cmath>

#include "app/browser/edit_search_frame.h"
#include "app/browser/market_tcxk_floating_frame.h"
#include "app/controls/common_grid_ui.h"
#include "app/controls/date_time_ex_ui.h"
#include "app/controls/search_edit_ui.h"
#include "app/controls/subject_star_panel_ui.h"
#include "app/controls/tile_layouts_ui.h"
#include "app/duilib_base/date_list_cache.h"
#include "app/duilib_base/main_frame_state.h"
#include "app/grid/grid_ctrl.h"
#include "app/login/user_data_mgr.h"
#include "app/panels/tools/grid_model_tcxk.h"
#include "app/panels/tools/tcxk_tip_frame.h"
#include "app/panels/tools/theme_star_file.h"
#include "app/quote_access/quote_access.h"
#include "app/store/block_file_data.h"
#include "app/store/cache_file.h"
#include "app/store/cptdb_engine.h"
#include "app/tool_base/tool_panel_common.h"
#include "app/tool_base/tool_services.h"
#include "app/webapi/data_wapi.h"
#include "app/webapi/signal_hubs.h"
#include "base/log.h"
#include "base/miscutil_system.h"
#include "base/miscutil_text.h"
#include "base/param_builder.h"
#include "datacenter/data_center_signals.h"
#include "platform/duikit/option_ui.h"
#include "platform/duikit/tab_layout_ui.h"
#include "platform/sysapi/encoding.h"
#include "platform/sysapi/format.h"
#include "platform/webview/cef_web_ui.h"

namespace {

constexpr const wchar_t* kLayout =
    L"panel_layout\\market_hushenpanel\\market_hushen_tool_panel\\market_hushen_tool_tcxk_panel."
    L"xml";
constexpr const wchar_t* kClass = L"MarketHuShenToolTCXKPanel";
// Themes are looked up as securities of this market: names, decimals, the detail page and the news
// page's security id all pair it with the theme code.
constexpr int16_t kThemeMarket = 8;

// Callers append a bare file name to the result, so tcxk::kFolder has to end with a path
// separator.
std::wstring Folder() {
  return miscutil::GetAppDataDir() + tcxk::kFolder;
}

// Today (local time) or, when the trading days are known, the last one
// up to today.
int32_t CurrentTradeDay() {
  // Days are integers in year-month-day order, so comparing them as numbers compares them as
  // dates.
  const std::time_t now = std::time(nullptr);
  std::tm tm{};
  localtime_r(&now, &tm);
  const int32_t today = (tm.tm_year + 1900) * 10000 + (tm.tm_mon + 1) * 100 + tm.tm_mday;
  const std::vector<int32_t>& days = DateListCache::GetInstance()->list(3);
  // The list is walked from its end and must be ascending. On a Sunday, with a list that ends on
  // Friday and the following Monday, Monday is skipped as later than today and Friday is returned.
  for (auto it = days.rbegin(); it != days.rend(); ++it) {
    if (*it <= today)
      return *it;
  }
  return today;
}

// Looks up the GBK name of a theme code. On false *name keeps its old content; the search uses
// that result to tell a code from a typed name. Load also hands this function to the file loader
// as its name lookup.
bool ThemeName(const std::string& code, std::string* name) {
  data_center::KeySearchStockInfo info;
  if (!quote_access::QuoteAccess().GetMarketCodeInfo(kThemeMarket, code, &info))
    return false;
  *name = info.name;
  return true;
}

// The last 15 trading days up to |day|: from the known trading days, or
// the weekdays while fewer are known (the frame's date axis).
std::vector<int32_t> RecentTradeDays(int32_t day) {
  std::vector<int32_t> out;
  const std::vector<int32_t>& days = DateListCache::GetInstance()->list(3);
  // Runs from the newest day back and inserts at the front, so the result is ascending although it
  // is collected in descending order.
  for (auto it = days.rbegin(); it != days.rend() && out.size() < 15; ++it) {
    if (*it <= day)
      out.insert(out.begin(), *it);
  }
  if (out.size() >= 15)
    return out;
  // Fewer than 15 known days are thrown away rather than topped up, so the result comes wholly
  // from the known days or wholly from the calendar.
  out.clear();
  std::tm tm{};
  tm.tm_year = day / 10000 - 1900;
  tm.tm_mon = day / 100 % 100 - 1;
  tm.tm_mday = day % 100;
  // Noon keeps the date stable: a daylight-saving shift of an hour during normalisation cannot
  // move the time into a neighbouring day.
  tm.tm_hour = 12;
  // Any 21 days in a row hold 15 weekdays, so a valid date fills the list well before the limit of
  // 40, which only bounds the loop.
  for (int back = 0; out.size() < 15 && back < 40; ++back) {
    std::tm d = tm;
    d.tm_mday -= back;
    // mktime turns an out-of-range day into a real date and fills in tm_wday. One step back from
    // the 1st gives day 0, which becomes the last day of the month before; without the call the
    // weekday test below would read a stale value.
    std::mktime(&d);
    if (d.tm_wday != 0 && d.tm_wday != 6)
      out.insert(out.begin(), (d.tm_year + 1900) * 10000 + (d.tm_mon + 1) * 100 + d.tm_mday);
  }
  return out;
}

// Maps a file record to the chart's own item. ShowChartRecords keeps the order of shown_ when it
// calls this, because the chart later reports a hovered star by its index.
StarItem ToStar(const ThemeStarRecord& r) {
  StarItem s;
  s.id = r.code;
  s.name = r.name;
  s.time = r.minuteIndex;
  // The chart's count mode puts the smallest value at the top (the heat
  // rank), its rank mode the largest (the limit-up count).
  s.count = r.heat;
  s.rank = r.limitUpCount;
  s.change = r.changeRatio;
  s.amount = r.mainNetBuy;
  return s;
}

// Does nothing for a null control or one that is not a tab layout, so callers pass the result of
// FindSubControl unchecked.
void SelectTab(DuiLib::CControlUI* c, int page) {
  if (auto* tab = c ? static_cast<DuiLib::CTabLayoutUI*>(c->GetInterface(L"TabLayout")) : nullptr)
    tab->SelectItem(page);
}

}  // namespace

// Routes notifications by type, and for the buttons and the date picker also by control name.
// Those names must equal the ones in the layout XML; a renamed control would stop reaching its
// handler without any error.
DUI_BEGIN_MESSAGE_MAP(MarketHuShenToolTCXKPanel, duilib_base::PanelBase)
DUI_ON_MSGTYPE(L"selectchanged", MarketHuShenToolTCXKPanel::OnOptionSelectChanged)
DUI_ON_MSGTYPE(L"visibleseted", MarketHuShenToolTCXKPanel::OnVisibleSet)
DUI_ON_MSGTYPE_CTRNAME(L"click", L"zxsb_search_btn", MarketHuShenToolTCXKPanel::OnSearchThemeClick)
DUI_ON_MSGTYPE_CTRNAME(L"click",
                       L"tcxk_setting_btn",
                       MarketHuShenToolTCXKPanel::OnSettingButtonClick)
DUI_ON_MSGTYPE_CTRNAME(L"data_time_ex_notify_set_time",
                       L"select_datetime",
                       MarketHuShenToolTCXKPanel::OnDateChanged)
DUI_END_MESSAGE_MAP()

MarketHuShenToolTCXKPanel::MarketHuShenToolTCXKPanel(DuiLib::CPaintManagerUI* pm)
    : PanelBase(pm, L"market_tcxk_container"),
      controller_(std::make_unique<CMarketTcxkController>()),
      themes_popup_(&MarketTcxkSstcFrame::ShowStockThemesPopup),
      settings_opener_([](HWND parent, int scale, const TcxkSettings& s, ITcxkSettingHandle* h) {
        // Puts the arguments into the order TcxkSettingFrame::Open takes. The panel goes through
        // settings_opener_, as through themes_popup_, so either pop-up can be replaced by another
        // callable.
        TcxkSettingFrame::Open(parent, scale, s, h);
      }) {
  // The signals are connected before any control exists, so their handlers must cope with null
  // control pointers and with request ids that are still zero.
  auto& common = data_wapi_signal::GetCommonSignals();
  common.sigHttpRequestFileCDNFirst.connect(this, &MarketHuShenToolTCXKPanel::OnChartFileRsp);
  common.sigGetSearchServerDayList.connect(this, &MarketHuShenToolTCXKPanel::OnTradeDatesRsp);
  MainFrameStateSignal().connect(this, &MarketHuShenToolTCXKPanel::OnMainWindowEvent);
  data_center::DataCenterSignals::GetInstance()->netStatus.connect(
      this, &MarketHuShenToolTCXKPanel::OnNetStatusChangedCallback);
}

MarketHuShenToolTCXKPanel::~MarketHuShenToolTCXKPanel() {
  // Signals go first, so that no reply or window event can enter the panel while the rest is taken
  // apart.
  disconnect_all();
  if (GetManager())
    GetManager()->KillTimer(this, kTimerId);
  OnNotify -= DuiLib::MakeDelegate(this, &MarketHuShenToolTCXKPanel::OnPanelNotify);
  if (floating_ && ::IsWindow(floating_->GetHWND()))
    ::DestroyWindow(floating_->GetHWND());
  if (tip_button_)
    tip_button_->OnEvent -=
        DuiLib::MakeDelegate(this, &MarketHuShenToolTCXKPanel::OnTipButtonEvent);
  if (tip_ && ::IsWindow(tip_->GetHWND()))
    ::DestroyWindow(tip_->GetHWND());
  // The browser control holds raw pointers to this panel and to page_commands_. They are withdrawn
  // here, while both still exist; the command handler only if its registration had succeeded.
  if (news_) {
    if (page_registered_)
      news_->RemoveJsCallbackHandler(&page_commands_);
    news_->SetLoadStartCallback(nullptr, nullptr);
    news_->SetLoadEndCallback(nullptr, nullptr);
    news_->SetLoadErrorCallback(nullptr, nullptr);
  }
  // The controller calls back through a plain pointer to the panel, so it is cleared before the
  // members are destroyed.
  controller_->set_listener(nullptr);
  // The axis settings go back to the signed-in user's item and the
  // process-wide copy; the store writes them when it saves.
  if (UserDataMgr* store = UserDataMgr::GetInstance()) {
    store->current.tcxk_setting_h_trade_time = settings_.timeAxis ? 1 : 0;
    store->current.tcxk_setting_v_hot_index = settings_.heatAxis ? 1 : 0;
    store->current.tcxk_setting_size_ratio = settings_.changeSize ? 1 : 0;
    // The signed-in account's own item: a guest's choice never lands in the
    // account signed in before it.
    if (UserItem* item = store->FindUserItem(store->currentUserId)) {
      item->tcxk_setting_h_trade_time = settings_.timeAxis ? 1 : 0;
      item->tcxk_setting_v_hot_index = settings_.heatAxis ? 1 : 0;
      item->tcxk_setting_size_ratio = settings_.changeSize ? 1 : 0;
    }
  }
}

// Answers to the panel's own class name and leaves other names to the base class, so a lookup by
// interface name finds either.
LPVOID MarketHuShenToolTCXKPanel::GetInterface(LPCTSTR name) {
  if (DuiLib::EqualNoCase(name, kClass))
    return this;
  return PanelBase::GetInterface(name);
}

// Creates the controls whose tags the standard layout builder does not know. Null means the tag is
// not one of these. A new custom tag in the layout needs a branch here, or FindSubControl will not
// find the control later.
DuiLib::CControlUI* MarketHuShenToolTCXKPanel::CreateControl(LPCTSTR cls) {
  if (DuiLib::EqualNoCase(cls, L"SubjectStarPanel"))
    return new CSubjectStarPanelUI;
  if (DuiLib::EqualNoCase(cls, L"DateTimeEx"))
    return new DuiLib::CDateTimeExUI;
  if (DuiLib::EqualNoCase(cls, L"CommonGrid"))
    return CCommonGridUI::Create();
  if (DuiLib::EqualNoCase(cls, L"CefWeb"))
    return CCefWebUI::CreateControl();
  if (DuiLib::EqualNoCase(cls, L"SearchEdit"))
    return new CSearchEditUI;
  if (DuiLib::EqualNoCase(cls, L"SelfadaptTileLayout"))
    return new DuiLib::CSelfadaptTileLayoutUI;
  return nullptr;
}

bool MarketHuShenToolTCXKPanel::DoPaint(HDC hDC,
                                        const RECT& rcPaint,
                                        DuiLib::CControlUI* pStopControl) {
  // The base paints first; the rectangles logged below are then those of the finished layout.
  const bool done = PanelBase::DoPaint(hDC, rcPaint, pStopControl);
  // The lower part's controls, once painted after a change of view.
  if (lower_rects_due_ && GetManager() && GetManager()->GetPaintWindow()) {
    lower_rects_due_ = false;
    tool_base::LogScreenRects(GetManager(), this, L"[MarketHuShenToolTCXKPanel]",
                              {L"option_cfg", L"option_zx", L"option_rddj", L"rddj_search_edit",
                               L"zxsb_search_btn", L"grid_cfg", L"grid_rddj"});
  }
  // Where the stages find the hottest star and the page's options, logged
  // when the star moved.
  if (!chart_ || chart_->items.empty() || !GetManager() || !GetManager()->GetPaintWindow())
    return done;
  // items.front() is the first record of shown_, the same theme that becomes current on the first
  // load.
  const RECT box = chart_->items.front().circle_box;
  // An empty box means the star has not been placed yet. It is not stored in logged_star_, so the
  // first real position still counts as a move and is logged once; repaints at the same place log
  // nothing.
  if (std::memcmp(&box, &logged_star_, sizeof(box)) == 0 || box.right <= box.left)
    return done;
  logged_star_ = box;
  POINT corners[2] = {{box.left, box.top}, {box.right, box.bottom}};
  ::ClientToScreen(GetManager()->GetPaintWindow(), &corners[0]);
  ::ClientToScreen(GetManager()->GetPaintWindow(), &corners[1]);
  fw::log::LogInfo(L"[MarketHuShenToolTCXKPanel] star[%s] screen rect[%d,%d,%d,%d]",
                   chart_->items.front().id.c_str(), static_cast<int>(corners[0].x),
                   static_cast<int>(corners[0].y), static_cast<int>(corners[1].x),
                   static_cast<int>(corners[1].y));
  tool_base::LogScreenRects(GetManager(), this, L"[MarketHuShenToolTCXKPanel]",
                            {L"op_real_time", L"op_his_time", L"tcxk_setting_btn", L"tip_btn"});
  return done;
}

// The order matters: InitControls finds the controls and sets current_day_, then the stored
// settings are applied to the chart, and only then is the first file requested. If the layout
// cannot be built it returns false before any request is sent or the timer is started.
bool MarketHuShenToolTCXKPanel::Create(DuiLib::CContainerUI* parent, DuiLib::CNotifyPump* pump) {
  if (!CreateFromXml(parent, kLayout, pump)) {
    fw::log::LogError(L"MarketHuShenToolTCXKPanel::Create创建“题材星空”窗格失败！！！");
    return false;
  }
  InitControls();
  if (const UserDataMgr* store = UserDataMgr::GetInstance()) {
    // Stored as integers, where nonzero means on. Without a user store the defaults in settings_
    // stay. The destructor writes the same three values back.
    settings_.timeAxis = store->current.tcxk_setting_h_trade_time != 0;
    settings_.heatAxis = store->current.tcxk_setting_v_hot_index != 0;
    settings_.changeSize = store->current.tcxk_setting_size_ratio != 0;
  }
  ApplySettings();
  // Page 1 is the waiting state, page 0 the chart and page 2 the state without data. The reply to
  // the request below moves it on to 0 or 2.
  SelectPages(1);
  // The folder must exist before a download is written into it. Pruning relies on current_day_,
  // which InitControls has just set.
  data_center::MakeDirs(Folder());
  tcxk::PruneDatedFiles(Folder(), current_day_);
  RequestLatestChartFile();
  TakeRecentTradeDays();
  // The minute's refresh runs whatever the first download gives.
  if (GetManager())
    GetManager()->SetTimer(this, kTimerId, kTimerMs);
  return true;
}

void MarketHuShenToolTCXKPanel::InitControls() {
  date_ = dynamic_cast<DuiLib::CDateTimeExUI*>(FindSubControl(L"select_datetime"));
  date_layout_ = FindSubControl(L"date_layout");
  if (date_) {
    tool_base::SetupDatePicker(date_);
    // The id is kept so that OnTradeDatesRsp can pick this panel's reply out of a signal shared by
    // all requesters.
    dates_request_id_ = tool_base::RequestTradeDates(tool_base::WantsFullDateList());
  }
  chart_ = dynamic_cast<CSubjectStarPanelUI*>(FindSubControl(L"subjectStar"));
  if (chart_) {
    chart_->OnNotify += DuiLib::MakeDelegate(this, &MarketHuShenToolTCXKPanel::OnStarNotify);
    // Themes of one limit-up count share a column: moved apart, each
    // staying in its column.
    chart_->SetSeparateOverlaps(true);
  }
  // Runs before the first chart file is requested, since showing the records fills the grids,
  // labels and tiles found there.
  InitLowerPart();
  controller_->set_listener(this);
  OnNotify += DuiLib::MakeDelegate(this, &MarketHuShenToolTCXKPanel::OnPanelNotify);
  tip_button_ = FindSubControl(L"tip_btn");
  if (tip_button_)
    tip_button_->OnEvent +=
        DuiLib::MakeDelegate(this, &MarketHuShenToolTCXKPanel::OnTipButtonEvent);
  current_day_ = CurrentTradeDay();
  if (DuiLib::CControlUI* header = FindSubControl(L"tab_tcxk_header")) {
    SelectTab(header, 0);
    header->SetFixedHeight(81);
  }
}

// Returns 0 without a date control; ShowDateData ignores a day of 0 or less, so callers need no
// check of their own.
int32_t MarketHuShenToolTCXKPanel::GetPickerDate() const {
  return date_ ? tool_base::DateFromText(date_->GetText().GetData()) : 0;
}

// Keeps the newest 15 days in ascending order: from 500 known days it takes positions 485 to 499.
// With fewer than 15 it leaves recent_days_ as it was, and while that is empty ShowFloatingFrame
// works out the days itself.
void MarketHuShenToolTCXKPanel::TakeRecentTradeDays() {
  const std::vector<int32_t>& days = DateListCache::GetInstance()->trade_dates();
  if (days.size() >= 15)
    recent_days_.assign(days.end() - 15, days.end());
}

void MarketHuShenToolTCXKPanel::OnNetStatusChangedCallback(
    const data_center::structs::NetStatus& status) {
  fw::log::LogInfo(L"[OnNetStatusChangedCallback] OnNetStatusChangedCallback 网络状态改变[%d]，%s",
                   status.state, status.state != 0 ? L"网络断了？？？" : L"长连接正常");
  // The day list may have grown while the connection was down, so the axis days are taken again
  // once it is back.
  if (status.state == data_center::structs::NET_STATE_CONNECTED)
    TakeRecentTradeDays();
}

// Shows the tip while the pointer is over the button. It returns true in every case so that the
// button still handles the event itself, for example to draw its hover state.
bool MarketHuShenToolTCXKPanel::OnTipButtonEvent(void* param) {
  auto* event = static_cast<DuiLib::TEventUI*>(param);
  if (!event)
    return true;
  if (event->Type == DuiLib::UIEVENT_MOUSEENTER)
    ShowTipFrame();
  else if (event->Type == DuiLib::UIEVENT_MOUSELEAVE && tip_ && ::IsWindow(tip_->GetHWND()))
    ::ShowWindow(tip_->GetHWND(), SW_HIDE);
  return true;
}

void MarketHuShenToolTCXKPanel::ShowTipFrame() {
  HWND owner = GetManager() ? GetManager()->GetPaintWindow() : nullptr;
  if (!owner || !tip_button_)
    return;
  // Created on first use and kept only once its window exists. After a failure tip_ stays null, so
  // the next hover tries again.
  if (!tip_) {
    auto frame = std::make_unique<TcxkTipFrame>();
    // The pop-up takes the DPI of the panel's window.
    if (!frame->CreateFor(owner, GetManager()->GetScale()))
      return;
    tip_ = std::move(frame);
  }
  tip_->ShowUnder(owner, tip_button_->GetPos());
}

// Brings the three axis captions and the chart's modes in line with settings_; both must change
// together or the captions would describe another chart. With timeAxis off and heatAxis on, the
// captions read 涨停个数 and 热度值 and the chart gets 2 and 1 as its first two modes.
void MarketHuShenToolTCXKPanel::ApplySettings() {
  const struct {
    const wchar_t* name;
    bool on;
    const wchar_t* yes;
    const wchar_t* no;
  } labels[] = {
      {L"horizontal_coordinate", settings_.timeAxis, L"交易时间", L"涨停个数"},
      {L"vertical_coordinate", settings_.heatAxis, L"热度值", L"涨停个数"},
      {L"size_coordinate", settings_.changeSize, L"涨跌幅", L"主力净买"},
  };
  for (const auto& l : labels) {
    if (DuiLib::CControlUI* c = FindSubControl(l.name))
      c->SetText(l.on ? l.yes : l.no);
  }
  if (chart_) {
    chart_->SetModes(settings_.timeAxis ? 0 : 2, settings_.heatAxis ? 1 : 2,
                     settings_.changeSize ? 0 : 1);
  }
  fw::log::LogInfo(L"[MarketHuShenToolTCXKPanel] axes[%d,%d,%d]", settings_.timeAxis ? 1 : 0,
                   settings_.heatAxis ? 1 : 0, settings_.changeSize ? 1 : 0);
}

// The chart area and the status area have separate tab layouts with matching page numbers;
// switching them in one place keeps them in step.
void MarketHuShenToolTCXKPanel::SelectPages(int page) {
  SelectTab(FindSubControl(L"star_tab"), page);
  SelectTab(FindSubControl(L"tcxk_info_status_tab"), page);
}

// Returns -1 when the tab is missing. The cast is needed only because FindSubControl is not const;
// nothing is changed.
int MarketHuShenToolTCXKPanel::StarPage() const {
  DuiLib::CControlUI* c = const_cast<MarketHuShenToolTCXKPanel*>(this)->FindSubControl(L"star_tab");
  auto* tab = c ? static_cast<DuiLib::CTabLayoutUI*>(c->GetInterface(L"TabLayout")) : nullptr;
  return tab ? tab->GetCurSel() : -1;
}

void MarketHuShenToolTCXKPanel::RequestLatestChartFile() {
  DataWapi* wapi = DataWapi::GetInstance();
  HttpRequestFileCDNFirstInfo request;
  request.requestId = wapi->AllocTaskId();
  request.relativePath = tcxk::kLatestRemotePath;
  request.fileName = tcxk::kLatestFileName;
  request.localPath = Folder() + tcxk::kLatestFileName;
  request.cdnFirst = false;
  // Each request replaces the id, so only the reply to the newest one counts. It is stored before
  // sending, so that a reply can be matched however soon it comes.
  latest_id_ = request.requestId;
  wapi->HttpRequestFileCDNFirst(request);
}

void MarketHuShenToolTCXKPanel::RequestDatedChartFile() {
  DataWapi* wapi = DataWapi::GetInstance();
  HttpRequestFileCDNFirstInfo request;
  request.requestId = wapi->AllocTaskId();
  request.relativePath = tcxk::DatedRemotePath(current_day_);
  request.fileName = tcxk::DatedFileName(current_day_);
  request.localPath = Folder() + request.fileName;
  request.cdnFirst = true;
  // Only the newest pick counts: an earlier day's reply is ignored.
  dated_ids_.clear();
  // Remembers which day the request was for, because current_day_ may have changed by the time the
  // reply arrives.
  dated_ids_[request.requestId] = current_day_;
  wapi->HttpRequestFileCDNFirst(request);
}

bool MarketHuShenToolTCXKPanel::Load(const std::wstring& file_name,
                                     std::vector<ThemeStarRecord>* out) const {
  return tcxk::LoadChartFile(Folder() + file_name, &ThemeName, out);
}

void MarketHuShenToolTCXKPanel::OnChartFileRsp(
    int ok,
    const data_wapi_signal::HttpRequestFileCDNFirstRsp& rsp) {
  // The signal carries the replies to all file requests of the program. An id that is neither
  // latest_id_ nor in dated_ids_ belongs to someone else or has been superseded.
  const int64_t id = rsp.request.requestId;
  // Zero stands for no request under way, so a reply without an id must not match an idle
  // latest_id_.
  if (id != 0 && id == latest_id_) {
    latest_id_ = 0;
    // A failed download changes only the page. shown_ and the current theme stay, and first_load_
    // stays set, so the first file that does arrive still chooses the default theme.
    if (ok != 1) {
      SelectPages(2);
      return;
    }
    std::vector<ThemeStarRecord> records;
    Load(rsp.request.fileName, &records);
    shown_ = std::move(records);
    fw::log::LogInfo(L"[MarketHuShenToolTCXKPanel] latest star file: %d themes",
                     static_cast<int>(shown_.size()));
    ShowChartRecords();
    // Cleared only after ShowChartRecords, which reads it twice: to make the first star the
    // current theme and, through RefreshThemeTiles, to put that star into the chosen tiles. Later
    // files must not override the user's choice.
    first_load_ = false;
    SelectPages(shown_.empty() ? 2 : 0);
    return;
  }
  auto it = dated_ids_.find(id);
  if (it == dated_ids_.end())
    return;
  const int32_t day = it->second;
  dated_ids_.erase(it);
  if (ok != 1) {
    // A failure is shown only if the user is still looking at that day; after a switch to real
    // time or to another day it concerns nothing on the screen.
    if (!real_time_ && day == current_day_)
      SelectPages(2);
    return;
  }
  std::vector<ThemeStarRecord> records;
  // A file that cannot be read keeps what the cache holds for the day.
  if (!Load(rsp.request.fileName, &records) && !day_cache_[day].empty())
    records = day_cache_[day];
  // Cached before the check of what is on screen, so a reply that comes too late to be shown still
  // saves a download when the day is picked again.
  day_cache_[day] = records;
  fw::log::LogInfo(L"[MarketHuShenToolTCXKPanel] star file of [%d]: %d themes", day,
                   static_cast<int>(records.size()));
  if (real_time_ || day != current_day_)
    return;
  shown_ = std::move(records);
  ShowChartRecords();
  SelectPages(shown_.empty() ? 2 : 0);
}

// Spreads shown_ over the whole panel. The current theme is settled first because the three
// refreshes at the end read it. On later loads with records the theme stays, so a refresh does not
// undo the user's click; with no records it is cleared, which empties the stock grid and sets the
// information bar to ---.
void MarketHuShenToolTCXKPanel::ShowChartRecords() {
  if (first_load_ && !shown_.empty()) {
    theme_code_ = sysapi::WideToGbk(shown_.front().code);
    theme_name_ = sysapi::WideToGbk(shown_.front().name);
  } else if (shown_.empty()) {
    theme_code_.clear();
    theme_name_.clear();
  }
  if (chart_) {
    std::vector<StarItem> items;
    items.reserve(shown_.size());
    for (const ThemeStarRecord& r : shown_)
      items.push_back(ToStar(r));
    chart_->SetItems(std::move(items));
  }
  RefreshThemeStocks();
  RefreshThemeInfo();
  RefreshThemeTiles();
}

// Switches between the latest file with its timer and the day in the picker. Callers check that
// the mode really changes, so a repeated selection does not send another request.
void MarketHuShenToolTCXKPanel::SetRealTime(bool on) {
  real_time_ = on;
  if (date_layout_)
    date_layout_->SetVisible(!on);
  if (on) {
    // A dated reply still on its way is filed under its day, not shown.
    current_day_ = CurrentTradeDay();
    RequestLatestChartFile();
    if (GetManager())
      GetManager()->SetTimer(this, kTimerId, kTimerMs);
  } else {
    // The latest file's reply belongs to real-time mode: dropped.
    latest_id_ = 0;
    if (GetManager())
      GetManager()->KillTimer(this, kTimerId);
    // With no readable date this returns at once and what was on screen stays.
    ShowDateData(GetPickerDate());
  }
}

// Shows a past day from the cache or asks for its file. An empty entry counts as not cached, so a
// day whose file held no themes is requested again each time it is picked.
void MarketHuShenToolTCXKPanel::ShowDateData(int32_t day) {
  if (day <= 0)
    return;
  // Set before the request is sent: the request takes its path from it and the reply is compared
  // with it.
  current_day_ = day;
  std::vector<ThemeStarRecord>& cached = day_cache_[day];
  if (cached.empty()) {
    SelectPages(1);
    RequestDatedChartFile();
    return;
  }
  shown_ = cached;
  ShowChartRecords();
  SelectPages(0);
}

// Merges the reply into the known trading days and fills the picker. If the reply cannot be used,
// the picker still gets the days already known. The id is cleared, so a reply is taken once.
void MarketHuShenToolTCXKPanel::OnTradeDatesRsp(int ok,
                                                const data_wapi_signal::GetDayListRsp& rsp) {
  if (rsp.request.requestId != dates_request_id_ || dates_request_id_ == 0)
    return;
  dates_request_id_ = 0;
  std::vector<int32_t> merged;
  if (!tool_base::TakeTradeDates(rsp.request.requestId, ok, rsp, &merged))
    merged = DateListCache::GetInstance()->list(1);
  if (date_)
    tool_base::FillDatePicker(date_, merged);
}

void MarketHuShenToolTCXKPanel::OnTcxkSettingChanged(const TcxkSettings& settings) {
  // The values are stored at once, but ApplySettings runs later: the last argument posts the
  // notification, so the settings window's call returns before the chart is changed. OnPanelNotify
  // receives it.
  settings_ = settings;
  if (GetManager())
    GetManager()->SendNotify(this, L"updatetcxksetting", 0, 0, true);
}

bool MarketHuShenToolTCXKPanel::OnPanelNotify(void* param) {
  auto* msg = static_cast<DuiLib::TNotifyUI*>(param);
  // Notifications of child controls are not meant here; the timer, the settings message and the
  // grids' menu command all name the panel as sender.
  if (!msg || msg->pSender != this)
    return true;
  if (msg->sType == L"timer" && msg->wParam == static_cast<WPARAM>(kTimerId)) {
    // A timer message already queued when the timer was stopped may still arrive, so the mode is
    // checked again.
    if (real_time_)
      RequestLatestChartFile();
  } else if (msg->sType == L"updatetcxksetting") {
    ApplySettings();
  } else if (msg->sType == L"menu_check_tc") {
    // The grid hands the row's security id as the first parameter.
    ShowStockThemes(static_cast<int32_t>(msg->wParam ? msg->wParam : msg->lParam));
  }
  return true;
}

bool MarketHuShenToolTCXKPanel::OnStarNotify(void* param) {
  auto* msg = static_cast<DuiLib::TNotifyUI*>(param);
  if (!msg || !chart_ || msg->pSender != chart_)
    return true;
  if (msg->sType == L"dui_msgtype_star_click") {
    // The chart sends the code as a number, which loses leading zeros; padding to six digits
    // restores them, so 1234 becomes 001234.
    SelectTheme(sysapi::FormatA("%06d", static_cast<int>(msg->wParam)));
  } else if (msg->sType == L"dui_msgtype_star_dbclk") {
    OpenThemeDetail(sysapi::FormatW(L"%06d", static_cast<int>(msg->wParam)));
  } else if (msg->sType == L"dui_msgtype_star_mouse_enter") {
    // Here wParam is an index, not a code. It fits shown_ because the chart received its items in
    // that order; the bounds check covers an event that outlives a shorter new list. lParam packs
    // x in the low word and y in the high word.
    const size_t index = static_cast<size_t>(msg->wParam);
    if (index < shown_.size())
      ShowFloatingFrame(shown_[index], POINT{LOWORD(msg->lParam), HIWORD(msg->lParam)});
  } else if (msg->sType == L"dui_msgtype_star_mouse_leave") {
    fw::log::LogInfo(L"[MarketHuShenToolTCXKPanel] star left");
    if (floating_ && ::IsWindow(floating_->GetHWND()))
      ::ShowWindow(floating_->GetHWND(), SW_HIDE);
  }
  return true;
}

void MarketHuShenToolTCXKPanel::ShowFloatingFrame(const ThemeStarRecord& star, POINT at) {
  HWND owner = GetManager() ? GetManager()->GetPaintWindow() : nullptr;
  if (!owner)
    return;
  // One window is created on the first hover and reused. If creation fails the object is dropped,
  // so the next hover starts afresh instead of filling a frame without a window.
  if (!floating_) {
    floating_ = std::make_unique<MarketTcxkFloatingFrame>();
    // A pop-up of the main window (a child window would sit under the
    // window's own painting), never activated.
    floating_->Create(owner, _T("MarketTcxkFloatingFrame"), WS_POPUP,
                      WS_EX_NOACTIVATE | WS_EX_TOOLWINDOW, 0, 0, MarketTcxkFloatingFrame::kWidth,
                      MarketTcxkFloatingFrame::kHeight);
    if (!floating_->GetHWND()) {
      floating_.reset();
      return;
    }
  }
  std::vector<ThemeHeatDay> history;
  if (data_center::BlockFileData* blocks = data_center::CPTDBEngine::GetInstance()->blocks()) {
    for (const data_center::StarChartPoint& p :
         blocks->GetStarChartHistory(sysapi::WideToGbk(star.code)))
      history.push_back({p.a, p.b, p.c});
  }
  // Real time: the trading days taken at start and on each reconnection;
  // a past day (or too few known days): the 15 days up to it.
  floating_->Fill(
      current_day_,
      real_time_ && !recent_days_.empty() ? recent_days_ : RecentTradeDays(current_day_), star,
      std::move(history));
  // Beside the star, kept inside the owner's client area.
  RECT client{};
  ::GetClientRect(owner, &client);
  // Placed 16 pixels right of and below the pointer. If it would cross the right edge it moves to
  // the left side: at x 900 in a client area 1000 wide, any frame wider than 84 pixels goes to 900
  // - 16 - width. At the bottom it is only pushed up to the edge.
  int x = at.x + 16;
  int y = at.y + 16;
  if (x + MarketTcxkFloatingFrame::kWidth > client.right)
    x = at.x - 16 - MarketTcxkFloatingFrame::kWidth;
  if (y + MarketTcxkFloatingFrame::kHeight > client.bottom)
    y = client.bottom - MarketTcxkFloatingFrame::kHeight;
  POINT screen{x, y};
  ::ClientToScreen(owner, &screen);
  HWND hwnd = floating_->GetHWND();
  ::SetWindowPos(hwnd, HWND_TOPMOST, screen.x, screen.y, MarketTcxkFloatingFrame::kWidth,
                 MarketTcxkFloatingFrame::kHeight, SWP_NOACTIVATE);
  ::ShowWindow(hwnd, SW_SHOWNOACTIVATE);
  fw::log::LogInfo(L"[MarketHuShenToolTCXKPanel] star hovered [%s] frame at [%d,%d]",
                   star.code.c_str(), x, y);
}

// Passes every theme on the chart along with the chosen one, in chart order and all under the
// theme market.
void MarketHuShenToolTCXKPanel::OpenThemeDetail(const std::wstring& code) {
  std::vector<StockKey> list;
  for (const ThemeStarRecord& r : shown_)
    list.push_back({kThemeMarket, r.code});
  tool_base::OpenStockDetail(kThemeMarket, sysapi::WideToGbk(code), list, false, false, false);
}

void MarketHuShenToolTCXKPanel::OnOptionSelectChanged(DuiLib::TNotifyUI& msg) {
  auto* option = dynamic_cast<DuiLib::COptionUI*>(msg.pSender);
  // An option that reports a change but is not selected is the one being left; acting on it would
  // switch the view back.
  if (!option || !option->IsSelected())
    return;
  const std::wstring name = option->GetName().GetData();
  // The option's group decides its meaning: one group picks the lower view, the other the date
  // mode. An unknown name in the first group gives -1 and changes nothing.
  if (DuiLib::EqualNoCase(option->GetGroup(), L"xkms_group")) {
    const int page = name == L"option_cfg"    ? 0
                     : name == L"option_zx"   ? 1
                     : name == L"option_rddj" ? 2
                                              : -1;
    if (page >= 0) {
      SelectTab(FindSubControl(L"tcxk_tab"), page);
      // The new page has no final positions yet, so the rectangles are logged by the next DoPaint.
      lower_rects_due_ = true;
      fw::log::LogInfo(L"[MarketHuShenToolTCXKPanel] lower view[%d]", page);
    }
    return;
  }
  if (!DuiLib::EqualNoCase(option->GetGroup(), L"group_trade_date_op"))
    return;
  // Comparing with real_time_ lets only a real change of mode through.
  if (name == L"op_real_time" && !real_time_)
    SetRealTime(true);
  else if (name == L"op_his_time" && real_time_)
    SetRealTime(false);
}

void MarketHuShenToolTCXKPanel::OnVisibleSet(DuiLib::TNotifyUI& msg) {
  if (msg.pSender != this)
    return;
  // A nonzero wParam means the panel has become visible. The controller runs only while the panel
  // is shown.
  if (msg.wParam) {
    controller_->Start();
    return;
  }
  controller_->Stop();
  // The pop-ups are windows of their own and would stay on the screen after the panel is hidden.
  if (floating_ && ::IsWindow(floating_->GetHWND()))
    ::ShowWindow(floating_->GetHWND(), SW_HIDE);
  if (search_)
    search_->FrameHide();
}

void MarketHuShenToolTCXKPanel::OnMainWindowEvent(int state, HWND) {
  // The search's result pop-up would stay behind where the window was.
  if (state == kStateMoved && search_ && search_->IsResultVisible())
    search_->FrameHide();
}

bool MarketHuShenToolTCXKPanel::IsPanelVisible() {
  return IsVisible();
}

void MarketHuShenToolTCXKPanel::OnSettingButtonClick(DuiLib::TNotifyUI&) {
  HWND owner = GetManager() ? GetManager()->GetPaintWindow() : nullptr;
  // The pop-up takes the DPI of the panel's window.
  const int scale = GetManager() && GetManager()->GetScale() > 0 ? GetManager()->GetScale() : 100;
  fw::log::LogInfo(L"[MarketHuShenToolTCXKPanel] settings opened with [%d,%d,%d]",
                   settings_.timeAxis ? 1 : 0, settings_.heatAxis ? 1 : 0,
                   settings_.changeSize ? 1 : 0);
  // Passes the panel as the handler; the settings window reports its choices through
  // OnTcxkSettingChanged.
  settings_opener_(owner, scale, settings_, this);
}

void MarketHuShenToolTCXKPanel::OnDateChanged(DuiLib::TNotifyUI&) {
  // In real-time mode the picker is hidden and its date does not count, so a change of its value
  // must not start a dated request.
  if (!date_ || real_time_)
    return;
  ShowDateData(GetPickerDate());
}

// ---- The lower part: information bar, theme stocks, news page, overlay ----

namespace {

constexpr const wchar_t* kMenuSkin = L"menu_layout/menu_star.xml";
constexpr const wchar_t* kNone = L"---";
constexpr const wchar_t* kNoneColor = L"#FFBCBFC4";
// The big blocks whose members the theme search offers.
const char* const kSearchCategories[] = {"HYBK", "CONCEPT", "DYBK", "FGBK", "CYBK"};
constexpr int kSortColumn = 3;  // 涨幅

CCommonGridUI* GridOf(DuiLib::CControlUI* c) {
  return c ? static_cast<CCommonGridUI*>(c->GetInterface(L"CommonGrid")) : nullptr;
}

// Null when the grid, its control or its model is missing, or when the model is of another type.
GridModelTcxk* ModelOf(CCommonGridUI* grid) {
  GridCtrl* g = grid ? grid->grid() : nullptr;
  return g ? dynamic_cast<GridModelTcxk*>(g->model()) : nullptr;
}

// Rise is red and fall is green, as usual on Chinese markets; equal values are grey. A price of
// 10.50 against a previous close of 10.20 comes out red. Percentages are compared with 0.
const wchar_t* RiseFallColor(double value, double base) {
  if (value > base)
    return L"#FFEA2827";
  if (value < base)
    return L"#FF0FBA0F";
  return L"#FF999999";
}

// An exact comparison is right here because the constant is a marker that is stored as it is, not
// the result of a calculation.
bool NoValue(double v) {
  return v == data_center::kNoValueDouble;
}

// Compares within a tolerance, so that a tiny rounding remainder still counts as no price.
bool IsZero(double v) {
  return std::fabs(v) <= 1e-6;
}

}  // namespace

// Sets up what lies below the chart. Each part is optional: a control missing from the layout
// leaves its pointer null, and the refresh methods skip it.
void MarketHuShenToolTCXKPanel::InitLowerPart() {
  stocks_grid_ = GridOf(FindSubControl(L"grid_cfg"));
  overlay_grid_ = GridOf(FindSubControl(L"grid_rddj"));
  for (CCommonGridUI* grid : {stocks_grid_, overlay_grid_}) {
    if (!grid)
      continue;
    if (GridCtrl* g = grid->grid()) {
      g->default_sort_column = kSortColumn;
      g->sort_column = kSortColumn;
    }
    // The menu's commands go to the panel as owner; 'menu_check_tc' then arrives in OnPanelNotify
    // with the row's security id.
    grid->SetMenuSkin(kMenuSkin);
    if (GetManager())
      grid->SetMenuOwner(GetManager(), this);
    grid->SetEmptyTips(L"暂无数据");
  }
  InitNewsPage();
  if (data_center::BlockFileData* blocks = data_center::BlockFileData::GetInstance()) {
    // The list has two uses: it feeds the suggestions of the search box below, and
    // OnSearchThemeClick looks up a typed name in it.
    search_themes_.clear();
    blocks->GetBlks(
        std::vector<std::string>(std::begin(kSearchCategories), std::end(kSearchCategories)),
        &search_themes_);
  }
  search_ = dynamic_cast<CSearchEditUI*>(FindSubControl(L"rddj_search_edit"));
  if (search_ && GetManager() && search_->OpenSearchFrame(GetManager(), this)) {
    if (EditSearchFrame* frame = EditSearchFrame::Of(search_)) {
      frame->set_filter(EditSearchFrame::kBlocks);
      frame->SetSize(205, 130);
      std::vector<std::pair<std::string, std::string>> candidates;
      for (const data_center::BlockItem& b : search_themes_)
        candidates.emplace_back(b.code, b.name);
      frame->set_candidates(std::move(candidates));
    }
  }
  auto tiles = [this](const wchar_t* name) {
    DuiLib::CControlUI* c = FindSubControl(name);
    return c ? static_cast<DuiLib::CSelfadaptTileLayoutUI*>(c->GetInterface(L"SelfadaptTileLayout"))
             : nullptr;
  };
  candidates_ = tiles(L"add_selefadapt_layout");
  chosen_ = tiles(L"selected_selefadapt_layout");
  // A click moves a theme from one tile list to the other, so the handlers are attached only when
  // both lists exist.
  if (candidates_ && chosen_) {
    candidates_->OnNotify += DuiLib::MakeDelegate(this, &MarketHuShenToolTCXKPanel::OnTileNotify);
    chosen_->OnNotify += DuiLib::MakeDelegate(this, &MarketHuShenToolTCXKPanel::OnTileNotify);
  }
}

void MarketHuShenToolTCXKPanel::InitNewsPage() {
  if (DuiLib::CControlUI* c = FindSubControl(L"zx_web"))
    news_ = static_cast<CCefWebUI*>(c->GetInterface(L"CefWeb"));
  if (!news_)
    return;
  // The result is kept because the destructor may remove the handler only if it was really added.
  page_registered_ = news_->AddJsCallbackHandler("open.web", &page_commands_);
  if (!page_registered_)
    fw::log::LogError(L"[MarketHuShenToolTCXKPanel] JSONCMD_TYPE_OPEN_WEB OnjsCallback 注册失败");
  news_->SetLoadErrorCallback(&MarketHuShenToolTCXKPanel::OnNewsLoadError, this);
  // Has no captures, so it converts to a plain function pointer; it needs no panel, hence the null
  // user value.
  news_->SetLoadStartCallback(
      [](const std::wstring& url, WebPageState*, void*) {
        fw::log::LogInfo(L"[MarketHuShenToolTCXKPanel] loading url[%s].", url.c_str());
      },
      nullptr);
  news_->SetLoadEndCallback(&MarketHuShenToolTCXKPanel::OnNewsLoadEnd, this);
  miscutil::ParamBuilder params;
  const std::wstring templ =
      DuiLib::CResourceManager::GetInstance()->GetText(L"IDR_URL_GET_TCXK_ZX").str();
  // The callbacks are set before LoadUrl so that the first load is reported too. A text equal to
  // its own resource id means no address was found, and like an empty one it is not loaded.
  const std::wstring url = params.Build(templ.c_str());
  if (!url.empty() && url != L"IDR_URL_GET_TCXK_ZX")
    news_->LoadUrl(miscutil::AppendDateParam(url));
}

void MarketHuShenToolTCXKPanel::OnNewsLoadEnd(const std::wstring& url, WebPageState*, void* user) {
  fw::log::LogDebug(L"[MarketHuShenToolTCXKPanel] success to load url[%s].", url.c_str());
  // A static callback, so the panel comes in as the user value. The theme is sent again after each
  // load, because a freshly loaded page knows nothing of a theme set before.
  if (auto* panel = static_cast<MarketHuShenToolTCXKPanel*>(user))
    panel->SetNewsPageTheme();
}

void MarketHuShenToolTCXKPanel::OnNewsLoadError(const std::wstring& url, WebPageState*, void*) {
  fw::log::LogError(L"[MarketHuShenToolTCXKPanel] failed to load url[%s].", url.c_str());
}

void MarketHuShenToolTCXKPanel::SetNewsPageTheme() {
  // Without a current theme there is no security to name (its id would be
  // the bare market prefix).
  if (!news_ || theme_code_.empty())
    return;
  const int32_t id = data_center::SecurityIdFromMarketCode(theme_code_, kThemeMarket);
  const std::string script = sysapi::FormatA(kNewsScript, static_cast<int>(id));
  news_->ExecuteJavaScript(script);
  fw::log::LogInfo("[MarketHuShenToolTCXKPanel] news page %s", script.c_str());
}

// Lists the members of a theme as grid rows. A member without code information is left out, so
// each row has a name source; an empty code gives an empty list. Codes are converted to GBK, the
// form the quote lookup takes.
std::vector<QuoteRow> MarketHuShenToolTCXKPanel::ThemeStocks(const std::string& code) const {
  std::vector<QuoteRow> out;
  if (code.empty())
    return out;
  for (const StockKey& key : tool_base::BlockStocks(code)) {
    QuoteRow row;
    row.market = key.market;
    row.code = sysapi::WideToGbk(key.code);
    data_center::KeySearchStockInfo info;
    if (!quote_access::QuoteAccess().GetMarketCodeInfo(row.market, row.code, &info))
      continue;
    row.name = info.name;
    out.push_back(std::move(row));
  }
  return out;
}

void MarketHuShenToolTCXKPanel::SelectTheme(const std::string& code) {
  theme_code_ = code;
  std::string name;
  if (ThemeName(theme_code_, &name))
    theme_name_ = name;
  OnCurrentThemeChanged();
}

// Follows a click on a star. The stock grid and the information bar change in any case, the tiles
// only while fewer than two themes are chosen: two or more are a combination the user has put
// together and are kept.
void MarketHuShenToolTCXKPanel::OnCurrentThemeChanged() {
  if (!candidates_ || !chosen_)
    return;
  RefreshThemeStocks();
  RefreshThemeInfo();
  if (chosen_->GetItems().size() >= 2)
    return;
  const std::wstring code = sysapi::GbkToWide(theme_code_);
  // The new theme replaces the single chosen one. With A chosen and top themes A, B and C, a click
  // on B leaves B chosen and A and C as candidates. An empty code leaves nothing chosen.
  std::vector<Theme> chosen;
  if (!code.empty())
    chosen.emplace_back(code, sysapi::GbkToWide(theme_name_));
  std::vector<Theme> rest;
  for (const Theme& t : top_themes_) {
    if (t.first != code)
      rest.push_back(t);
  }
  chosen_->SetItems(std::move(chosen));
  candidates_->SetItems(std::move(rest));
  RefreshOverlayGrid();
}

void MarketHuShenToolTCXKPanel::RefreshThemeStocks() {
  if (!stocks_grid_)
    return;
  auto model = std::make_unique<GridModelTcxk>();
  model->SetStocks(ThemeStocks(theme_code_));
  // The row count is read before release(), after which model is null. From then on the model
  // belongs to the grid, and StocksModel fetches it from there.
  fw::log::LogInfo(L"[MarketHuShenToolTCXKPanel] theme[%s] stocks[%d]",
                   sysapi::GbkToWide(theme_code_).c_str(), static_cast<int>(model->rows.size()));
  stocks_grid_->SetDataModel(model.release(), 1);
}

// Skips a label the layout does not have. A null color leaves the label's present color alone.
void MarketHuShenToolTCXKPanel::SetLabel(const wchar_t* name,
                                         const std::wstring& text,
                                         const wchar_t* color) {
  DuiLib::CControlUI* c = FindSubControl(name);
  if (!c)
    return;
  c->SetText(text.c_str());
  if (color)
    c->SetAttribute(L"textcolor", color);
}

void MarketHuShenToolTCXKPanel::RefreshThemeInfo() {
  // Passed on even when empty, so that the controller does not stay with the theme shown before.
  controller_->SetTheme(theme_code_);
  if (FindSubControl(L"bk_name") && FindSubControl(L"bk_code")) {
    const std::wstring name = sysapi::GbkToWide(theme_name_);
    const std::wstring code = sysapi::GbkToWide(theme_code_);
    SetLabel(L"bk_name", name.empty() ? kNone : name, name.empty() ? kNoneColor : L"#FFFFFFFF");
    SetLabel(L"bk_code", code.empty() ? kNone : code, code.empty() ? kNoneColor : L"#FFBCBFC4");
  }
  // Until the theme's quote comes, its figures are unknown.
  for (const wchar_t* label :
       {L"bk_price", L"bk_zdf", L"bk_up_num", L"bk_down_num", L"bk_flat_num"})
    SetLabel(label, kNone, kNoneColor);
  SetNewsPageTheme();
}

void MarketHuShenToolTCXKPanel::OnThemeQuote(const data_center::StockHqRecord& q) {
  // A quote asked for before the last change of theme can still arrive; it must not be written
  // under the new theme's name.
  if (q.code != theme_code_)
    return;
  // quoted_code_ limits the log to the first quote after a change of theme; the labels below are
  // updated by every matching quote.
  if (quoted_code_ != q.code) {
    quoted_code_ = q.code;
    fw::log::LogInfo(L"[MarketHuShenToolTCXKPanel] theme quote [%s] price[%.2f] members[%d,%d,%d]",
                     sysapi::GbkToWide(q.code).c_str(), q.lastPrice,
                     static_cast<int>(q.stat.riseCount), static_cast<int>(q.stat.fallCount),
                     static_cast<int>(q.stat.flatCount));
  }
  // A price of zero is treated like a missing one, and then the change is not shown either.
  const bool no_price = NoValue(q.lastPrice) || IsZero(q.lastPrice);
  if (no_price) {
    SetLabel(L"bk_price", kNone, kNoneColor);
  } else {
    data_center::KeySearchStockInfo info;
    int decimals = 2;
    // Two decimals unless the theme's code information says otherwise.
    if (quote_access::QuoteAccess().GetMarketCodeInfo(kThemeMarket, theme_code_, &info))
      decimals = info.decimals;
    // Builds the format first: the %s is filled with a percent sign, so 2 decimals give %.2f,
    // which then formats the price.
    const std::wstring format = sysapi::FormatW(L"%s.%df", L"%", decimals);
    SetLabel(L"bk_price", sysapi::FormatW(format.c_str(), q.lastPrice),
             RiseFallColor(q.lastPrice, q.preClosePrice));
  }
  // Zero is a valid change and shows as 0.00% in grey, unlike a price of zero.
  if (NoValue(q.changePercent) || no_price)
    SetLabel(L"bk_zdf", kNone, kNoneColor);
  else
    SetLabel(L"bk_zdf", sysapi::FormatW(L"%.2f%%", q.changePercent),
             RiseFallColor(q.changePercent, 0));
  // Without an opening price the member counts are shown as unknown, even if the quote carries
  // numbers. Once there is one, a count of 0 is shown as 0.
  const bool no_open = NoValue(q.openPrice) || IsZero(q.openPrice);
  const struct {
    const wchar_t* label;
    int32_t count;
    const wchar_t* color;
  } counts[] = {{L"bk_up_num", q.stat.riseCount, L"#FFEA2827"},
                {L"bk_down_num", q.stat.fallCount, L"#FF0FBA0F"},
                {L"bk_flat_num", q.stat.flatCount, L"#FF999999"}};
  for (const auto& c : counts) {
    if (c.count == data_center::kNoValueInt || no_open)
      SetLabel(c.label, kNone, kNoneColor);
    else
      SetLabel(c.label, sysapi::FormatW(L"%d", static_cast<int>(c.count)), c.color);
  }
}

// Rebuilds the candidate tiles after new records. On the first load with A, B and C, A becomes the
// chosen theme, B and C the candidates, and top_themes_ holds all three. Later loads leave the
// chosen tiles alone, even if their themes have dropped off the chart.
void MarketHuShenToolTCXKPanel::RefreshThemeTiles() {
  if (!candidates_ || !chosen_)
    return;
  if (first_load_ && !shown_.empty()) {
    chosen_->SetItems({{shown_.front().code, shown_.front().name}});
    RefreshOverlayGrid();
  }
  std::vector<Theme> top;
  std::vector<Theme> candidates;
  const auto& chosen = chosen_->GetItems();
  for (size_t i = 0; i < shown_.size() && top.size() < kTopThemes; ++i) {
    const Theme t{shown_[i].code, shown_[i].name};
    // Chosen themes are kept in this list as well: it decides whether a tile returns to the
    // candidates when it is removed from the chosen ones.
    top.push_back(t);
    if (std::none_of(chosen.begin(), chosen.end(),
                     [&](const Theme& c) { return c.first == t.first; }))
      candidates.push_back(t);
  }
  candidates_->SetItems(std::move(candidates));
  top_themes_ = std::move(top);
}

bool MarketHuShenToolTCXKPanel::OnTileNotify(void* param) {
  auto* msg = static_cast<DuiLib::TNotifyUI*>(param);
  if (!msg || msg->sType != L"icon_btn_click" || !msg->wParam)
    return true;
  // wParam points to the code as text. It is copied at once because the handlers change the tile
  // lists, and the text may belong to the tile that was clicked.
  const std::wstring code = reinterpret_cast<const wchar_t*>(msg->wParam);
  if (msg->pSender == candidates_)
    OnAddThemeIcon(code);
  else if (msg->pSender == chosen_)
    OnChosenThemeIcon(code);
  return true;
}

// Besides answering, it shows the message about the limit when the list is full. Callers therefore
// test it last, when a theme is really about to be added.
bool MarketHuShenToolTCXKPanel::ChosenFull() {
  if (!chosen_ || chosen_->GetItems().size() < kMaxChosen)
    return false;
  tool_base::ToolServices().ShowMessageBox(
      GetManager() ? GetManager()->GetPaintWindow() : nullptr,
      tool_base::ToolServices().Text(L"IDR_MSGBOX_CATION_STR"),
      tool_base::ToolServices().Text(L"IDR_TEXT_SELECTED_TC_NUM_MAX_TIPS"), 3);
  return true;
}

void MarketHuShenToolTCXKPanel::OnAddThemeIcon(const std::wstring& code) {
  if (!candidates_ || !chosen_ || ChosenFull())
    return;
  std::string name;
  ThemeName(sysapi::WideToGbk(code), &name);
  // The theme leaves one list and enters the other, so it is never offered and chosen at the same
  // time; the overlay is recalculated after both steps.
  candidates_->AddOrRemoveItem(code, sysapi::GbkToWide(name), false);
  chosen_->AddOrRemoveItem(code, sysapi::GbkToWide(name), true);
  RefreshOverlayGrid();
}

void MarketHuShenToolTCXKPanel::OnChosenThemeIcon(const std::wstring& code) {
  if (!candidates_ || !chosen_)
    return;
  std::string name;
  ThemeName(sysapi::WideToGbk(code), &name);
  // Only one of the current top themes goes back to the candidates. A theme that came in through
  // the search simply disappears when it is removed.
  if (std::any_of(top_themes_.begin(), top_themes_.end(),
                  [&](const Theme& t) { return t.first == code; }))
    candidates_->AddOrRemoveItem(code, sysapi::GbkToWide(name), true);
  chosen_->AddOrRemoveItem(code, sysapi::GbkToWide(name), false);
  RefreshOverlayGrid();
}

void MarketHuShenToolTCXKPanel::OnSearchThemeClick(DuiLib::TNotifyUI&) {
  if (!search_ || !candidates_ || !chosen_)
    return;
  std::wstring text = search_->GetText().GetData();
  // All spaces are dropped, also those inside the text, so a name has to match without them.
  text.erase(std::remove(text.begin(), text.end(), L' '), text.end());
  if (text.empty())
    return;
  const std::string gbk = sysapi::WideToGbk(text);
  std::string code;
  std::string name;
  // The text is tried as a code first and then as a complete name; parts of a name do not match.
  // The first block with that name wins. If neither fits, the click has no effect.
  if (ThemeName(gbk, &name)) {
    code = gbk;
  } else {
    for (const data_center::BlockItem& b : search_themes_) {
      if (b.name == gbk) {
        code = b.code;
        name = b.name;
        break;
      }
    }
  }
  if (code.empty())
    return;
  // A theme chosen already changes nothing; a new one keeps to the limit
  // of 5 as the tiles do.
  const std::wstring key = sysapi::GbkToWide(code);
  const auto& chosen = chosen_->GetItems();
  if (std::any_of(chosen.begin(), chosen.end(), [&](const Theme& t) { return t.first == key; }) ||
      ChosenFull())
    return;
  chosen_->AddOrRemoveItem(sysapi::GbkToWide(code), sysapi::GbkToWide(name), true);
  // The found theme may also be among the candidates, where it must not stay once it is chosen.
  candidates_->AddOrRemoveItem(sysapi::GbkToWide(code), sysapi::GbkToWide(name), false);
  fw::log::LogInfo(L"[MarketHuShenToolTCXKPanel] searched theme[%s]",
                   sysapi::GbkToWide(code).c_str());
  RefreshOverlayGrid();
}

// Shows the stocks that belong to all chosen themes. With members 1, 2, 3 in the first, 2, 3, 4 in
// the second and 3, 5 in the third, the common list goes from 1, 2, 3 to 2, 3 and ends as 3. With
// no theme chosen the grid gets an empty model.
void MarketHuShenToolTCXKPanel::RefreshOverlayGrid() {
  if (!overlay_grid_ || !chosen_)
    return;
  auto model = std::make_unique<GridModelTcxk>();
  std::vector<QuoteRow> common;
  // Tells the start from an empty result: the first theme's stocks are taken over whole, since
  // intersecting them with the still empty list would always give nothing.
  bool first = true;
  auto by_code = [](const QuoteRow& a, const QuoteRow& b) { return a.code < b.code; };
  for (const Theme& t : chosen_->GetItems()) {
    std::vector<QuoteRow> stocks = ThemeStocks(sysapi::WideToGbk(t.first));
    // set_intersection needs both inputs sorted by the comparison it is given. The result keeps
    // that order, so common needs no sorting of its own.
    std::sort(stocks.begin(), stocks.end(), by_code);
    if (first) {
      common = std::move(stocks);
      first = false;
    } else {
      std::vector<QuoteRow> kept;
      std::set_intersection(common.begin(), common.end(), stocks.begin(), stocks.end(),
                            std::back_inserter(kept), by_code);
      common = std::move(kept);
    }
    // Nothing can be added by further themes once no common stock is left, so their lookups are
    // saved.
    if (common.empty())
      break;
  }
  fw::log::LogInfo(L"[MarketHuShenToolTCXKPanel] overlay themes[%d] stocks[%d]",
                   static_cast<int>(chosen_->GetItems().size()), static_cast<int>(common.size()));
  model->SetStocks(common);
  overlay_grid_->SetDataModel(model.release(), 1);
}

// Splits the id from the grid into market and code. If the stock is not known the name stays empty
// and the pop-up is opened all the same.
void MarketHuShenToolTCXKPanel::ShowStockThemes(int32_t security_id) {
  const data_center::MarketCode mc = data_center::MarketCodeFromSecurityId(security_id);
  data_center::KeySearchStockInfo info;
  std::string name;
  if (quote_access::QuoteAccess().GetMarketCodeInfo(mc.market, mc.code, &info))
    name = info.name;
  fw::log::LogInfo(L"[MarketHuShenToolTCXKPanel] themes of market[%d] code[%s].",
                   static_cast<int>(mc.market), sysapi::GbkToWide(mc.code).c_str());
  if (themes_popup_)
    themes_popup_(GetManager() ? GetManager()->GetPaintWindow() : nullptr, mc.market, mc.code,
                  name);
}

// Returns a copy, so the result stays as it is when the tiles change later.
std::vector<MarketHuShenToolTCXKPanel::Theme> MarketHuShenToolTCXKPanel::ChosenThemes() const {
  return chosen_ ? chosen_->GetItems() : std::vector<Theme>();
}

std::vector<MarketHuShenToolTCXKPanel::Theme> MarketHuShenToolTCXKPanel::CandidateThemes() const {
  return candidates_ ? candidates_->GetItems() : std::vector<Theme>();
}

GridModelTcxk* MarketHuShenToolTCXKPanel::StocksModel() const {
  return ModelOf(stocks_grid_);
}

// Each RefreshOverlayGrid puts in a new model, so the pointer should be fetched again rather than
// kept.
GridModelTcxk* MarketHuShenToolTCXKPanel::OverlayModel() const {
  return ModelOf(overlay_grid_);
}
