/*
 * Runs a page with a stock list, a second list for the chosen stock and an embedded web page.
 * Showing a period first downloads its time file; the stamp in it decides whether the local data
 * is shown or the data file is fetched, parsed and kept. Choosing a row stores the stock, calls a
 * function in the web page and asks for the first page of the second list. Replies arrive through
 * shared signals and are matched by request id, so an answer to an outdated request is dropped.
 */
#include "app/panels/longhubang/lhb_ggts_panel.h"

#include <cstdio>
#include <filesystem>
#include <memory>
#include <system_error>

#include "app/controls/common_grid_services.h"
#include "app/duilib_base/page_tag_handler.h"
#include "app/grid/grid_ctrl.h"
#include "app/grid/grid_ctrl_ui.h"
#include "app/panels/longhubang/grid_model_stock_seat.h"
#include "app/webapi/data_wapi.h"
#include "app/webapi/signal_hubs.h"
#include "base/log.h"
#include "base/miscutil_system.h"
#include "base/miscutil_text.h"
#include "base/param_builder.h"
#include "platform/duikit/edit_ui.h"
#include "platform/duikit/option_ui.h"
#include "platform/duikit/tab_layout_ui.h"
#include "platform/sysapi/encoding.h"
#include "platform/sysapi/format.h"
#include "platform/sysapi/paths.h"
#include "platform/webview/cef_web_ui.h"

namespace {

namespace fs = std::filesystem;

// Maps the name of each period option to the period number used for file names, requests and the
// per-period arrays; OnControlNotify looks options up here.
constexpr struct {
  const wchar_t* name;
  int period;
} kPeriods[] = {{L"op_period_week", 1},
                {L"op_period_month", 2},
                {L"op_period_3month", 3},
                {L"op_period_year", 4}};

// Controls whose notifications go to OnControlNotify. A new button or option needs an entry here
// as well as a branch there, since InitPage attaches the handler by this list.
constexpr const wchar_t* kWatched[] = {L"retry_load",     L"retry_load_sub",  L"ggts_search_btn",
                                       L"page_up_btn",    L"page_down_btn",   L"xwjj_search_edit",
                                       L"op_period_week", L"op_period_month", L"op_period_3month",
                                       L"op_period_year"};
// The controls whose places the page logs once it is drawn.
constexpr const wchar_t* kPlaced[] = {L"op_period_week", L"op_period_month", L"op_period_3month",
                                      L"op_period_year", L"grid_stock",      L"xwjj_search_edit"};

// Ends in a backslash because paths are built by plain concatenation of folder and file name.
constexpr const wchar_t* kIncoming = L"incoming\\";

void OnLoadStart(const std::wstring& url, WebPageState*, void*) {
  fw::log::LogInfo(L"[MarketLongHuBangGgtsPanel] loading url[%s].", url.c_str());
}
void OnLoadFailed(const std::wstring& url, WebPageState*, void*) {
  fw::log::LogError(L"[MarketLongHuBangGgtsPanel] failed to load url[%s].", url.c_str());
}
// The user pointer is the panel that InitPage passed as this, so the cast must name exactly that
// class.
void OnLoadEnd(const std::wstring& url, WebPageState*, void* user) {
  static_cast<MarketLongHuBangGgtsPanel*>(user)->OnPageLoaded(url);
}

std::wstring NameOf(DuiLib::CControlUI* c) {
  return c ? std::wstring(c->GetName().GetData()) : std::wstring();
}

CGridCtrlUI* AsGrid(DuiLib::CControlUI* c) {
  return dynamic_cast<CGridCtrlUI*>(c);
}

// Yields null both for a missing control and for one that is not a tab layout, so callers need a
// single null test before SelectItem.
DuiLib::CTabLayoutUI* AsTab(DuiLib::CControlUI* c) {
  return c ? static_cast<DuiLib::CTabLayoutUI*>(c->GetInterface(L"TabLayout")) : nullptr;
}

// "screen rect[l,t,r,b]" of |c| in its window, or empty when it has no place.
std::wstring ScreenRect(DuiLib::CControlUI* c) {
  if (!c || !c->GetManager() || !c->GetManager()->GetPaintWindow() || !c->IsVisible())
    return std::wstring();
  // GetPos is relative to the window's client area, so both corners are converted. With the client
  // origin at (100, 50), a control at 10,20,210,120 is reported as 110,70,310,170.
  RECT r = c->GetPos();
  if (r.right <= r.left || r.bottom <= r.top)
    return std::wstring();
  POINT tl{r.left, r.top};
  POINT br{r.right, r.bottom};
  HWND w = c->GetManager()->GetPaintWindow();
  ::ClientToScreen(w, &tl);
  ::ClientToScreen(w, &br);
  return sysapi::FormatW(L"screen rect[%d,%d,%d,%d]", static_cast<int>(tl.x),
                         static_cast<int>(tl.y), static_cast<int>(br.x), static_cast<int>(br.y));
}

// Uses the error_code overload, so a file that is missing or locked gives false instead of an
// exception.
bool RemoveFile(const std::wstring& path) {
  std::error_code ec;
  return fs::remove(sysapi::NativePath(path), ec);
}

}  // namespace

// Both signals are connected before any request can be sent. They are shared sources, so the
// handlers also see replies to requests made elsewhere and have to filter by id.
MarketLongHuBangGgtsPanel::MarketLongHuBangGgtsPanel(DuiLib::CPaintManagerUI* pm)
    : PanelBase(pm, L"market_hs_hq_lhb_container"),
      folder_(miscutil::GetAppDataDir() + lhb::kHeroFolder) {
  data_wapi_signal::GetCommonSignals().sigGetSingleFile.connect(
      this, &MarketLongHuBangGgtsPanel::OnFileDownloaded);
  data_wapi_signal::GetLhbSignals().sigGetLhbStockToStocksSummary.connect(
      this, &MarketLongHuBangGgtsPanel::OnStockSeats);
}

// Signals go first, so no reply can reach a panel that is being torn down; the web control must
// also forget this object as its frame handler.
MarketLongHuBangGgtsPanel::~MarketLongHuBangGgtsPanel() {
  disconnect_all();
  if (web_)
    web_->SetFrameHandler(nullptr);
  OnNotify -= DuiLib::MakeDelegate(this, &MarketLongHuBangGgtsPanel::OnSelfNotify);
}

LPVOID MarketLongHuBangGgtsPanel::GetInterface(LPCTSTR name) {
  if (DuiLib::EqualNoCase(name, L"MarketLongHuBangGgtsPanel"))
    return this;
  return PanelBase::GetInterface(name);
}

// Supplies the two custom control classes named in the layout; null tells the caller that the
// class is not one of them.
DuiLib::CControlUI* MarketLongHuBangGgtsPanel::CreateControl(LPCTSTR pstrClass) {
  if (DuiLib::EqualNoCase(pstrClass, L"CGridCtrlUI"))
    return CGridCtrlUI::Create();
  if (DuiLib::EqualNoCase(pstrClass, L"CCefWebUI"))
    return CCefWebUI::CreateControl();
  return nullptr;
}

bool MarketLongHuBangGgtsPanel::Create(DuiLib::CContainerUI* parent, DuiLib::CNotifyPump* pump) {
  if (!CreateFromXml(parent, kLayout, pump)) {
    fw::log::LogError(L"MarketLongHuBangGgtsPanel::Create创建“龙虎榜”窗格失败！！！");
    return false;
  }
  // Without a paint manager the page setup is skipped, yet the call still counts as a success
  // because the layout itself was created.
  if (GetManager())
    InitPage();
  return true;
}

// Looks up the controls, attaches handlers and starts the first load. A control missing from the
// layout leaves its pointer null, which is why the rest of the class tests these pointers before
// use.
void MarketLongHuBangGgtsPanel::InitPage() {
  OnNotify += DuiLib::MakeDelegate(this, &MarketLongHuBangGgtsPanel::OnSelfNotify);
  stock_tab_ = AsTab(FindSubControl(L"lhb_ggts_tab"));
  seat_tab_ = AsTab(FindSubControl(L"lhb_ggts_sbgg_tab"));
  web_tab_ = AsTab(FindSubControl(L"lhb_ggts_web_tab"));
  stock_grid_ = AsGrid(FindSubControl(L"grid_stock"));
  seat_grid_ = AsGrid(FindSubControl(L"grid_stock_summary"));
  if (stock_grid_) {
    stock_grid_->OnNotify +=
        DuiLib::MakeDelegate(this, &MarketLongHuBangGgtsPanel::OnStockGridNotify);
    if (GridCtrl* g = stock_grid_->grid()) {
      // Set before a model exists, so the first list handed over already meets the wanted sort
      // column.
      g->default_sort_column = GridModelStockSeat::kOnListColumn;
      g->sort_column = GridModelStockSeat::kOnListColumn;
    }
    stock_grid_->SetEmptyTips(L"暂无数据");
    stock_grid_->OnPaint += DuiLib::MakeDelegate(this, &MarketLongHuBangGgtsPanel::OnPainted);
  }
  if (seat_grid_) {
    if (GridCtrl* g = seat_grid_->grid()) {
      g->default_sort_column = 0;
      g->sort_column = 0;
    }
    seat_grid_->SetEmptyTips(L"暂无数据");
  }
  for (const wchar_t* name : kWatched) {
    if (DuiLib::CControlUI* c = FindSubControl(name))
      c->OnNotify += DuiLib::MakeDelegate(this, &MarketLongHuBangGgtsPanel::OnControlNotify);
  }
  if (DuiLib::CControlUI* c = FindSubControl(L"ggtsWeb"))
    web_ = static_cast<CCefWebUI*>(c->GetInterface(L"CefWeb"));
  if (web_) {
    // The callbacks and the frame handler are installed before LoadUrl, otherwise the start or end
    // of the first load could go unnoticed and page_loaded_ would stay unset.
    web_->SetLoadErrorCallback(&OnLoadFailed, this);
    web_->SetLoadStartCallback(&OnLoadStart, this);
    web_->SetLoadEndCallback(&OnLoadEnd, this);
    web_->SetFrameHandler(this);
    miscutil::ParamBuilder params;
    params.SetParam(L"ID", L"");
    const std::wstring templ = DataWapi::GetInstance()->UrlTemplate(L"IDR_URL_LHB_GGTS");
    web_->LoadUrl(miscutil::AppendDateParam(params.Build(templ.c_str())));
  }
  period_ = 1;
  // The stored stamps must be in memory before the time file is requested, because OnTimeFile
  // compares the announced stamp with them to choose between local data and a download.
  LoadMd5Config();
  RequestUpdateTime();
}

void MarketLongHuBangGgtsPanel::LoadMd5Config() {
  const std::wstring ini = folder_ + lhb::kMd5ConfigName;
  for (int p = lhb::kFirstPeriod; p <= lhb::kLastPeriod; ++p)
    stamps_[p] = lhb::ReadStamp(ini, lhb::PeriodFiles(p).data_name);
}

// Out-of-range numbers are refused here because period_ indexes the per-period arrays. period_
// must change before RequestUpdateTime, which reads it to choose the file and to label the
// request.
void MarketLongHuBangGgtsPanel::SetPeriod(int period) {
  // The group's first selection reports the period in front: no switch.
  if (period < lhb::kFirstPeriod || period > lhb::kLastPeriod || period == period_)
    return;
  period_ = period;
  RequestUpdateTime();
}

// First step of showing a period. Page 1 of the stock tab is the waiting page; page 0 holds the
// list, 2 is used when a search finds nothing and 3 after a failure.
void MarketLongHuBangGgtsPanel::RequestUpdateTime() {
  if (stock_tab_)
    stock_tab_->SelectItem(1);
  miscutil::ParamBuilder params;
  params.SetParam(L"FILENAME", lhb::kHeroTradeDateFile);
  const std::wstring templ =
      DataWapi::GetInstance()->UrlTemplate(L"IDR_URL_GET_LHB_FILE_UPDATE_TIME");
  HttpRequestFileInfo request;
  request.requestId = DataWapi::GetInstance()->AllocTaskId();
  request.url = params.Build(templ.c_str());
  request.fileName = lhb::PeriodFiles(period_).time_name;
  request.localPath = folder_ + request.fileName;
  // A new show of a period: no reply asked for another one is awaited.
  time_request_ = Pending{request.requestId, period_, std::string()};
  data_request_ = Pending{};
  fw::log::LogInfo(L"[MarketLongHuBangGgtsPanel] update time of period[%d] asked.", period_);
  // Sent only after time_request_ is filled in, since OnFileDownloaded recognises the reply by the
  // id stored there.
  DataWapi::GetInstance()->GetSingleFile(request);
}

// Second step, taken when the stamps differ or on a retry. It depends on trade_dates_ and
// announced_ for the current period, which OnTimeFile sets beforehand.
void MarketLongHuBangGgtsPanel::RequestDataFile() {
  if (stock_tab_)
    stock_tab_->SelectItem(1);
  const std::wstring data_name = lhb::PeriodFiles(period_).data_name;
  miscutil::ParamBuilder params;
  params.SetParam(L"DATE", sysapi::GbkToWide(trade_dates_[period_]).c_str());
  params.SetParam(L"FILENAME", data_name.c_str());
  const std::wstring templ = DataWapi::GetInstance()->UrlTemplate(L"IDR_URL_GET_LHB_FILES");
  HttpRequestFileInfo request;
  request.requestId = DataWapi::GetInstance()->AllocTaskId();
  request.url = params.Build(templ.c_str());
  request.fileName = data_name;
  // Into "incoming\": the parsed copy stays until the new one parses.
  request.localPath = folder_ + kIncoming + data_name;
  // The announced stamp travels with the request, so that the stamp stored later belongs to the
  // file that was asked for, even if announced_ has changed since.
  data_request_ = Pending{request.requestId, period_, announced_[period_]};
  fw::log::LogInfo(L"[MarketLongHuBangGgtsPanel] data file of period[%d] date[%s] asked.", period_,
                   sysapi::GbkToWide(trade_dates_[period_]).c_str());
  DataWapi::GetInstance()->GetSingleFile(request);
}

// Remembers which step failed, so that the retry button repeats only that step: a failed data file
// does not cause the time file to be fetched again.
void MarketLongHuBangGgtsPanel::Fail(int step) {
  retry_step_ = step;
  if (stock_tab_)
    stock_tab_->SelectItem(3);
}

void MarketLongHuBangGgtsPanel::OnFileDownloaded(int ok,
                                                 const data_wapi_signal::HttpRequestFileRsp& rsp) {
  const int64_t id = rsp.request.requestId;
  // The signal also carries downloads of other requesters; an id of 0 is refused before the slots
  // are compared.
  if (id == 0 || (id != time_request_.id && id != data_request_.id))
    return;
  const bool time_file = id == time_request_.id;
  // Copied out because the slot is cleared at once, which makes a repeated reply with the same id
  // fall through the test above.
  const Pending pending = time_file ? time_request_ : data_request_;
  (time_file ? time_request_ : data_request_) = Pending{};
  if (ok != 1) {
    fw::log::LogWarning(L"[MarketLongHuBangGgtsPanel] %ls of period[%d] failed.",
                        time_file ? L"update time" : L"data file", pending.period);
    if (!time_file)
      RemoveFile(rsp.request.localPath);
    Fail(time_file ? kRetryTime : kRetryData);
    return;
  }
  if (time_file)
    OnTimeFile(pending.period);
  else
    OnDataFile(pending.period, pending.stamp);
}

// Chooses between local data and a download. With stored stamp "A", an announced "A" shows what is
// here, while an announced "B" leads to RequestDataFile.
void MarketLongHuBangGgtsPanel::OnTimeFile(int period) {
  std::string date;
  std::string stamp;
  if (!lhb::ParseTimeFile(folder_ + lhb::PeriodFiles(period).time_name, &date, &stamp))
    fw::log::LogError(L"MarketLongHuBangGgtsPanel::ParseTimeFile解析xml文件错误");
  trade_dates_[period] = date;
  announced_[period] = stamp;
  retry_step_ = kRetryNone;
  // Never downloaded and nothing announced: the local file as it is.
  if (stamp == stamps_[period] || (stamp.empty() && stamps_[period].empty())) {
    // rows_ serves as a memory cache: the file is parsed only the first time a period is shown. If
    // that parse fails, the list stays empty and the grid shows its empty tip.
    if (rows_[period].empty()) {
      const std::wstring parsed = folder_ + lhb::ParsedName(lhb::PeriodFiles(period).data_name);
      std::vector<lhb::HeroStockStat> rows;
      if (lhb::ParseDataFile(parsed, &rows))
        rows_[period] = std::move(rows);
    }
    fw::log::LogInfo(L"[MarketLongHuBangGgtsPanel] period[%d] is current: [%d] rows.", period,
                     static_cast<int>(rows_[period].size()));
    ShowStockList(rows_[period]);
    return;
  }
  RequestDataFile();
}

// Replaces the kept data in a fixed order: parse the incoming copy, move it over the old one, then
// record the stamp. Nothing already kept is touched until the new file has parsed.
void MarketLongHuBangGgtsPanel::OnDataFile(int period, const std::string& stamp) {
  const std::wstring data_name = lhb::PeriodFiles(period).data_name;
  const std::wstring incoming = folder_ + kIncoming + lhb::ParsedName(data_name);
  std::vector<lhb::HeroStockStat> rows;
  if (!lhb::ParseDataFile(incoming, &rows)) {
    // The copy that parsed before stays, and so does its stamp.
    fw::log::LogError(L"MarketLongHuBangGgtsPanel::ParseDataFile解析xnl文件错误");
    RemoveFile(incoming);
    RemoveFile(folder_ + kIncoming + data_name);
    Fail(kRetryData);
    return;
  }
  // The error_code form reports a failed move through ec instead of throwing.
  std::error_code ec;
  fs::rename(sysapi::NativePath(incoming), sysapi::NativePath(folder_ + lhb::ParsedName(data_name)),
             ec);
  RemoveFile(folder_ + kIncoming + data_name);
  if (ec) {
    fw::log::LogError(L"[MarketLongHuBangGgtsPanel] cannot keep the data file of period[%d].",
                      period);
  } else {
    // Recorded only after the move succeeded. If it failed, the old stamp stays and the next check
    // finds a difference and downloads again; the rows just parsed are shown in both cases.
    stamps_[period] = stamp;
    lhb::WriteStamp(folder_ + lhb::kMd5ConfigName, data_name, stamp);
  }
  rows_[period] = std::move(rows);
  retry_step_ = kRetryNone;
  fw::log::LogInfo(L"[MarketLongHuBangGgtsPanel] data file of period[%d]: [%d] rows.", period,
                   static_cast<int>(rows_[period].size()));
  if (period == period_)
    ShowStockList(rows_[period]);
}

void MarketLongHuBangGgtsPanel::ShowStockList(const std::vector<lhb::HeroStockStat>& rows) {
  if (stock_tab_)
    stock_tab_->SelectItem(0);
  if (!stock_grid_)
    return;
  // A fresh model is made for each list, and the grid takes ownership in SetDataModel, so it must
  // not be deleted or kept here.
  auto* model = new GridModelStockSeat;
  model->SetData(rows, period_);
  stock_grid_->SetDataModel(model, 1);
}

// Filters the rows of the current period in memory, without a request. An empty text is found in
// any string, so searching for nothing brings the full list back.
void MarketLongHuBangGgtsPanel::SearchStock() {
  DuiLib::CControlUI* edit = FindSubControl(L"xwjj_search_edit");
  if (!edit)
    return;
  const std::string text = sysapi::WideToGbk(edit->GetText().GetData());
  std::vector<lhb::HeroStockStat> kept;
  for (const lhb::HeroStockStat& r : rows_[period_]) {
    if (r.stockCode.find(text) != std::string::npos || r.stockName.find(text) != std::string::npos)
      kept.push_back(r);
  }
  // With no match both tabs move to page 2 and the grid keeps its model; otherwise both return to
  // page 0.
  const int page = kept.empty() ? 2 : 0;
  if (stock_tab_)
    stock_tab_->SelectItem(page);
  if (web_tab_)
    web_tab_->SelectItem(page);
  // Only the model gets the filtered copy. rows_ stays complete, so the next search starts from
  // the whole period again.
  if (!kept.empty())
    ShowStockList(kept);
}

// The grid's row number follows its own sort order and any search filter, so it cannot index
// rows_. The record is found again by market and code together.
void MarketLongHuBangGgtsPanel::SelectGridRow(int row) {
  if (!stock_grid_)
    return;
  std::shared_ptr<HQRowIndex> key = stock_grid_->GetRowUserData(row);
  if (!key)
    return;
  for (const lhb::HeroStockStat& r : rows_[period_]) {
    if (r.market == key->market && r.stockCode == key->code) {
      selected_code_ = r.stockCode;
      selected_id_ = r.id;
      // selected_id_ is already set, so if the page is still loading, OnPageLoaded makes this call
      // later with the same stock.
      if (page_loaded_)
        RunPageFunction();
      RequestStockSeats(period_, 1, selected_code_);
      return;
    }
  }
}

// Shared by row choice, paging and the retry button; page numbers start at 1. The second tab uses
// page 1 while waiting, 0 for the list and 3 for a failure.
void MarketLongHuBangGgtsPanel::RequestStockSeats(int period, int page, const std::string& code) {
  if (seat_tab_)
    seat_tab_->SelectItem(1);
  HttpRequestInfo request;
  if (!DataWapi::GetInstance()->MakeLhbStockToStocksSummaryRequest(
          period, page, sysapi::GbkToWide(code), &request)) {
    if (seat_tab_)
      seat_tab_->SelectItem(3);
    return;
  }
  // Only the latest request's reply is the list shown.
  seats_request_ = request.requestId;
  DataWapi::GetInstance()->GetLhbStockToStocksSummary(request);
}

void MarketLongHuBangGgtsPanel::OnStockSeats(int ok,
                                             const data_wapi_signal::GetLhbStockSeatStockRsp& rsp) {
  // When rows are chosen quickly, replies to the earlier ones end here, so the list cannot show
  // the seats of a stock chosen before.
  if (rsp.request.requestId != seats_request_)
    return;
  if (!ok) {
    if (seat_tab_)
      seat_tab_->SelectItem(3);
    return;
  }
  // Kept for the page buttons, whose handlers take prePage and nextPage from this latest reply.
  page_info_ = rsp.page;
  if (seat_tab_)
    seat_tab_->SelectItem(0);
  if (DuiLib::CControlUI* layout = FindSubControl(L"pageinfolayout")) {
    // An answer without pages hides the whole paging strip; with pageNum 2 and pages 5 the label
    // reads 第2/5页.
    layout->SetVisible(page_info_.pages >= 1);
    if (page_info_.pages >= 1) {
      if (DuiLib::CControlUI* label = FindSubControl(L"page_info_label"))
        label->SetText(sysapi::FormatW(L"第%d/%d页", page_info_.pageNum, page_info_.pages).c_str());
      if (DuiLib::CControlUI* up = FindSubControl(L"page_up_btn"))
        up->SetEnabled(page_info_.hasPreviousPage);
      if (DuiLib::CControlUI* down = FindSubControl(L"page_down_btn"))
        down->SetEnabled(page_info_.hasNextPage);
    }
  }
  fw::log::LogInfo(L"[MarketLongHuBangGgtsPanel] seats of [%s]: [%d].",
                   sysapi::GbkToWide(selected_code_).c_str(), static_cast<int>(rsp.items.size()));
  if (seat_grid_) {
    auto* model = new GridModelStockSeatStock;
    model->SetData(rsp.items);
    seat_grid_->SetDataModel(model, 1);
  }
}

// The id is a number, so it needs no quoting in the script: 12 gives remoteIndividualFunc(12).
std::string MarketLongHuBangGgtsPanel::PageFunctionScript() const {
  return "remoteIndividualFunc(" + std::to_string(selected_id_) + ")";
}

void MarketLongHuBangGgtsPanel::RunPageFunction() {
  if (web_)
    web_->ExecuteJavaScript(PageFunctionScript());
}

// From here on, row choices call the page directly. The call made now covers a row chosen while
// the page was loading.
void MarketLongHuBangGgtsPanel::OnPageLoaded(const std::wstring& url) {
  fw::log::LogDebug(L"[MarketLongHuBangGgtsPanel] success to load url[%s].", url.c_str());
  page_loaded_ = true;
  RunPageFunction();
}

// Opens the detail page with the grid's stock list and the position of the stock in it. Nothing
// opens if the stock is not in the model's list.
void MarketLongHuBangGgtsPanel::OpenStockDetail(int16_t market,
                                                const std::string& code,
                                                const std::string& name) {
  if (code.empty() || name.empty() || !stock_grid_ || !stock_grid_->grid())
    return;
  GridListDataModel* model = stock_grid_->grid()->model();
  if (!model)
    return;
  std::vector<StockKey> list;
  model->GetStockList(&list, 0);
  // Codes are held as GBK here and as wide text in StockKey, so the code is converted once before
  // the comparison.
  const std::wstring wide = sysapi::GbkToWide(code);
  int found = -1;
  for (size_t i = 0; i < list.size() && found < 0; ++i) {
    if (list[i].market == market && list[i].code == wide)
      found = static_cast<int>(i);
  }
  global::IPageTagHandler* pages = global::MainPanelPageHandler();
  if (found < 0 || !pages)
    return;
  auto entry = std::make_shared<SingleDetailListEnterInfo>();
  SingleDetailPanelListEnter::Create(found, list, &entry->list);
  // The list is registered first because ShowSingleStock refers to it by the returned entry id.
  const int entry_id = pages->UpdateShowSingleDetailEnterInfo(entry);
  pages->ShowSingleStock(market, wide, sysapi::GbkToWide(name), entry_id, 0, 18, {});
}

// ---- Notifications ----

bool MarketLongHuBangGgtsPanel::OnSelfNotify(void* param) {
  auto* msg = static_cast<DuiLib::TNotifyUI*>(param);
  // Returning true, here and in the other handlers, lets further delegates attached to the same
  // event run.
  if (!msg || msg->pSender != this)
    return true;
  const std::wstring type = msg->sType.GetData();
  if (type == DUI_MSGTYPE_SETFOCUS) {
    if (stock_grid_)
      stock_grid_->SetFocus();
  } else if (type == DUI_MSGTYPE_VISIBLESETED) {
    // Sent asynchronously to the panel itself, so the focus moves in the third branch only after
    // the visibility change has been handled.
    if (msg->wParam != 0 && GetManager())
      GetManager()->SendNotify(this, L"setgridstockseatfocus", 0, 0, true);
  } else if (type == L"setgridstockseatfocus") {
    if (stock_grid_ && stock_grid_->grid()) {
      stock_grid_->SetFocus();
      stock_grid_->SeleteRowFocus(stock_grid_->grid()->current_row);
    }
  }
  return true;
}

bool MarketLongHuBangGgtsPanel::OnControlNotify(void* param) {
  auto* msg = static_cast<DuiLib::TNotifyUI*>(param);
  if (!msg || !msg->pSender)
    return true;
  const std::wstring name = NameOf(msg->pSender);
  const std::wstring type = msg->sType.GetData();
  if (type == DUI_MSGTYPE_SELECTCHANGED) {
    auto* option = static_cast<DuiLib::COptionUI*>(msg->pSender->GetInterface(L"Option"));
    // An option also reports when it loses its selection, so IsSelected is needed: a change from
    // week to month leads to SetPeriod(2) only.
    for (const auto& p : kPeriods) {
      if (option && option->IsSelected() && DuiLib::EqualNoCase(name.c_str(), p.name))
        SetPeriod(p.period);
    }
  } else if (type == DUI_MSGTYPE_CLICK) {
    if (name == L"retry_load") {
      if (retry_step_ == kRetryTime)
        RequestUpdateTime();
      else if (retry_step_ == kRetryData)
        RequestDataFile();
    } else if (name == L"retry_load_sub") {
      if (!selected_code_.empty())
        RequestStockSeats(period_, 1, selected_code_);
    } else if (name == L"ggts_search_btn") {
      SearchStock();
    } else if (name == L"page_up_btn") {
      // The flags are tested again here, because the buttons' enabled state was set by an earlier
      // reply. Before any reply, page_info_ holds its initial values.
      if (page_info_.hasPreviousPage)
        RequestStockSeats(period_, page_info_.prePage, selected_code_);
    } else if (name == L"page_down_btn") {
      if (page_info_.hasNextPage)
        RequestStockSeats(period_, page_info_.nextPage, selected_code_);
    }
  } else if (type == DUI_MSGTYPE_RETURN && name == L"xwjj_search_edit" &&
             msg->pSender->IsVisible()) {
    SearchStock();
  }
  return true;
}

// The grid passes the row number in wParam. Selecting a row loads its details, while a double
// click or Enter opens the stock's own page.
bool MarketLongHuBangGgtsPanel::OnStockGridNotify(void* param) {
  auto* msg = static_cast<DuiLib::TNotifyUI*>(param);
  if (!msg || !stock_grid_ || msg->pSender != stock_grid_)
    return true;
  const int row = static_cast<int>(msg->wParam);
  if (msg->sType == L"notify_grid_select") {
    fw::log::LogInfo(L"[MarketLongHuBangGgtsPanel] row[%d] chosen.", row);
    SelectGridRow(row);
  } else if (msg->sType == L"notify_grid_db_click" || msg->sType == L"notify_grid_vk_return") {
    if (std::shared_ptr<HQRowIndex> key = stock_grid_->GetRowUserData(row))
      OpenStockDetail(static_cast<int16_t>(key->market), key->code, key->name);
  }
  return true;
}

// Runs on each paint of the stock grid, so the work behind it has to stay cheap; LogPlaces returns
// early when nothing has changed.
bool MarketLongHuBangGgtsPanel::OnPainted(void*) {
  LogPlaces();
  return true;
}

void MarketLongHuBangGgtsPanel::LogPlaces() {
  // One line per change of the grid's place or rows, for the program's
  // stages: where the grid and the period options are on the screen.
  const int rows = stock_grid_ && stock_grid_->grid() && stock_grid_->grid()->model()
                       ? stock_grid_->grid()->model()->GetRowCount()
                       : 0;
  // Position, row count and period are joined into one key. Comparing it with the last key limits
  // the log to real changes, such as a moved window or a new list.
  const std::wstring place = ScreenRect(stock_grid_) + sysapi::FormatW(L"|%d|%d", rows, period_);
  if (place == painted_place_)
    return;
  painted_place_ = place;
  fw::log::LogInfo(L"[MarketLongHuBangGgtsPanel] period[%d] grid rows[%d] %ls", period_, rows,
                   ScreenRect(stock_grid_).c_str());
  for (const wchar_t* name : kPlaced) {
    const std::wstring rect = ScreenRect(FindSubControl(name));
    if (!rect.empty())
      fw::log::LogInfo(L"[MarketLongHuBangGgtsPanel] control[%ls] %ls", name, rect.c_str());
  }
}
