/*
 * Fills a panel with a list of broker seats, the stocks of the chosen seat and an embedded web
 * page, and keeps the three in step. The first sizing of the seat grid sets the page size and
 * starts the list; scrolling, sorting, filters and search then lead to RequestSeatRows, whose
 * reply comes back through OnSeatRows. Choosing a row goes through SelectSeat, which calls the
 * page's script function and asks for the seat's stocks, answered in OnSeatStocks. Replies arrive
 * on signals other listeners can share, so each handler first compares the request id with the one
 * it stored. The tab layouts show the state of each area: page 0 holds the data, and other pages
 * stand for waiting, empty or failed.
 */
#include "app/panels/longhubang/lhb_xwjj_panel.h"

#include <algorithm>
#include <cstdio>
#include <memory>

#include "app/controls/common_grid_services.h"
#include "app/duilib_base/page_tag_handler.h"
#include "app/grid/grid_ctrl.h"
#include "app/grid/grid_ctrl_ui.h"
#include "app/panels/longhubang/grid_model_branch_seat.h"
#include "app/webapi/data_wapi.h"
#include "app/webapi/signal_hubs.h"
#include "base/log.h"
#include "base/miscutil_text.h"
#include "base/param_builder.h"
#include "platform/duikit/option_ui.h"
#include "platform/duikit/tab_layout_ui.h"
#include "platform/sysapi/encoding.h"
#include "platform/sysapi/format.h"
#include "platform/webview/cef_web_ui.h"
#include "qnet/signed_in_user.h"

namespace {

// Each row sets either period or scope and leaves the other 0. OnControlNotify relies on this to
// tell which of the two members an option changes.
constexpr struct {
  const wchar_t* name;
  int period;  // 0: a scope option.
  int scope;
} kFilters[] = {{L"op_period_week", 1, 0},   {L"op_period_month", 2, 0},
                {L"op_period_3month", 3, 0}, {L"op_period_year", 4, 0},
                {L"op_lhb_xwjj_all", 0, 1},  {L"op_lhb_xwjj_attention", 0, 2}};

// InitPage hooks these controls to OnControlNotify. A name used there or in kFilters has no effect
// unless it is listed here too.
constexpr const wchar_t* kWatched[] = {
    L"retry_load",       L"retry_load_sub",   L"xwjj_search_btn", L"page_up_btn",
    L"page_down_btn",    L"xwjj_search_edit", L"op_period_week",  L"op_period_month",
    L"op_period_3month", L"op_period_year",   L"op_lhb_xwjj_all", L"op_lhb_xwjj_attention"};
// Controls whose screen places OnPainted logs beside the grid's.
constexpr const wchar_t* kPlaced[] = {L"op_period_month", L"op_lhb_xwjj_attention",
                                      L"xwjj_search_edit", L"xwjj_search_btn"};

void OnLoadStart(const std::wstring& url, WebPageState*, void*) {
  fw::log::LogInfo(L"[MarketLongHuBangXwjjPanel] loading url[%s].", url.c_str());
}
void OnLoadFailed(const std::wstring& url, WebPageState*, void*) {
  fw::log::LogError(L"[MarketLongHuBangXwjjPanel] failed to load url[%s].", url.c_str());
}
// The user pointer is the panel that InitPage registered together with this callback.
void OnLoadEnd(const std::wstring& url, WebPageState*, void* user) {
  static_cast<MarketLongHuBangXwjjPanel*>(user)->OnPageLoaded(url);
}

CGridCtrlUI* AsGrid(DuiLib::CControlUI* c) {
  return dynamic_cast<CGridCtrlUI*>(c);
}
DuiLib::CTabLayoutUI* AsTab(DuiLib::CControlUI* c) {
  return c ? static_cast<DuiLib::CTabLayoutUI*>(c->GetInterface(L"TabLayout")) : nullptr;
}
void Select(DuiLib::CTabLayoutUI* tab, int page) {
  if (tab)
    tab->SelectItem(page);
}

// Gives an empty string for a control that is null, hidden, without a window or without area;
// OnPainted takes that as not on screen.
std::wstring ScreenRect(DuiLib::CControlUI* c) {
  if (!c || !c->GetManager() || !c->GetManager()->GetPaintWindow() || !c->IsVisible())
    return std::wstring();
  RECT r = c->GetPos();
  if (r.right <= r.left || r.bottom <= r.top)
    return std::wstring();
  // GetPos is relative to the paint window's client area, so both corners are converted.
  POINT tl{r.left, r.top};
  POINT br{r.right, r.bottom};
  HWND w = c->GetManager()->GetPaintWindow();
  ::ClientToScreen(w, &tl);
  ::ClientToScreen(w, &br);
  return sysapi::FormatW(L"screen rect[%d,%d,%d,%d]", static_cast<int>(tl.x),
                         static_cast<int>(tl.y), static_cast<int>(br.x), static_cast<int>(br.y));
}

// |utf8| as a JSON string literal, safe inside a script.
std::string JsonString(const std::string& utf8) {
  std::string out = "\"";
  for (size_t i = 0; i < utf8.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(utf8[i]);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c < 0x20 || c == '<' || c == '>' || c == '\'') {
      // Six characters and the terminating null fit in the eight bytes.
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\u%04x", c);
      out += buf;
    } else if (c == 0xE2 && i + 2 < utf8.size() &&
               static_cast<unsigned char>(utf8[i + 1]) == 0x80 &&
               (static_cast<unsigned char>(utf8[i + 2]) == 0xA8 ||
                static_cast<unsigned char>(utf8[i + 2]) == 0xA9)) {
      // U+2028 and U+2029 end a line in a script.
      out += static_cast<unsigned char>(utf8[i + 2]) == 0xA8 ? "\\u2028" : "\\u2029";
      // The separator takes three bytes; the loop's own step passes the first and this passes the
      // other two.
      i += 2;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out + "\"";
}

}  // namespace

// Both signals can also carry replies to requests made elsewhere, hence the id checks in
// OnSeatRows and OnSeatStocks.
MarketLongHuBangXwjjPanel::MarketLongHuBangXwjjPanel(DuiLib::CPaintManagerUI* pm)
    : PanelBase(pm, L"market_hs_hq_lhb_container") {
  auto& lhb = data_wapi_signal::GetLhbSignals();
  lhb.sigGetLhbHeroBranchStat.connect(this, &MarketLongHuBangXwjjPanel::OnSeatRows);
  lhb.sigGetLhbSeatToStocksSummary.connect(this, &MarketLongHuBangXwjjPanel::OnSeatStocks);
}

// Signals are cut first so that no reply reaches a panel being torn down, and the web control is
// told to drop the frame handler, which is this object.
MarketLongHuBangXwjjPanel::~MarketLongHuBangXwjjPanel() {
  disconnect_all();
  if (web_)
    web_->SetFrameHandler(nullptr);
  OnNotify -= DuiLib::MakeDelegate(this, &MarketLongHuBangXwjjPanel::OnSelfNotify);
}

LPVOID MarketLongHuBangXwjjPanel::GetInterface(LPCTSTR name) {
  if (DuiLib::EqualNoCase(name, L"MarketLongHuBangXwjjPanel"))
    return this;
  return PanelBase::GetInterface(name);
}

DuiLib::CControlUI* MarketLongHuBangXwjjPanel::CreateControl(LPCTSTR pstrClass) {
  if (DuiLib::EqualNoCase(pstrClass, L"CGridCtrlUI"))
    return CGridCtrlUI::Create();
  if (DuiLib::EqualNoCase(pstrClass, L"CCefWebUI"))
    return CCefWebUI::CreateControl();
  return nullptr;
}

// Returns false only when the layout can't be built. InitPage runs only if the panel has a paint
// manager by then.
bool MarketLongHuBangXwjjPanel::Create(DuiLib::CContainerUI* parent, DuiLib::CNotifyPump* pump) {
  if (!CreateFromXml(parent, kLayout, pump)) {
    fw::log::LogError(L"MarketLongHuBangXwjjPanel::Create创建“龙虎榜”窗格失败！！！");
    return false;
  }
  if (GetManager())
    InitPage();
  return true;
}

// Looks up the controls once and hooks their events. Any lookup may give null when the layout
// lacks the control, so the members set here are tested before use throughout the class.
void MarketLongHuBangXwjjPanel::InitPage() {
  OnNotify += DuiLib::MakeDelegate(this, &MarketLongHuBangXwjjPanel::OnSelfNotify);
  list_tab_ = AsTab(FindSubControl(L"lhb_xwjj_tab"));
  stock_tab_ = AsTab(FindSubControl(L"lhb_xxjj_sbgg_tab"));
  web_tab_ = AsTab(FindSubControl(L"lhb_xxjj_web_tab"));
  seat_grid_ = AsGrid(FindSubControl(L"grid_branch"));
  stock_grid_ = AsGrid(FindSubControl(L"grid_branch_stock"));
  if (seat_grid_) {
    seat_grid_->OnNotify +=
        DuiLib::MakeDelegate(this, &MarketLongHuBangXwjjPanel::OnSeatGridNotify);
    seat_grid_->OnSize += DuiLib::MakeDelegate(this, &MarketLongHuBangXwjjPanel::OnSeatGridSize);
    seat_grid_->OnPaint += DuiLib::MakeDelegate(this, &MarketLongHuBangXwjjPanel::OnPainted);
    seat_grid_->SetEmptyTips(L"暂无数据");
  }
  if (stock_grid_) {
    stock_grid_->SetEmptyTips(L"暂无上榜股票");
    stock_grid_->OnNotify +=
        DuiLib::MakeDelegate(this, &MarketLongHuBangXwjjPanel::OnStockGridNotify);
  }
  for (const wchar_t* name : kWatched) {
    if (DuiLib::CControlUI* c = FindSubControl(name))
      c->OnNotify += DuiLib::MakeDelegate(this, &MarketLongHuBangXwjjPanel::OnControlNotify);
  }
  if (DuiLib::CControlUI* c = FindSubControl(L"xwtsWeb"))
    web_ = static_cast<CCefWebUI*>(c->GetInterface(L"CefWeb"));
  // The callbacks are in place before LoadUrl, so the events of the first load are not missed.
  // OnLoadEnd in particular has to arrive, since it repeats the script call for the selected seat.
  if (web_) {
    web_->SetLoadErrorCallback(&OnLoadFailed, this);
    web_->SetLoadStartCallback(&OnLoadStart, this);
    web_->SetLoadEndCallback(&OnLoadEnd, this);
    web_->SetFrameHandler(this);
    miscutil::ParamBuilder params;
    params.SetParam(L"ID", L"");
    const std::wstring templ = DataWapi::GetInstance()->UrlTemplate(L"IDR_URL_LHB_XWJJ");
    web_->LoadUrl(miscutil::AppendDateParam(params.Build(templ.c_str())));
  }
  if (DuiLib::CControlUI* c = FindSubControl(L"hyout_xwjj_attention"))
    c->SetVisible(true);
  // These match the ids for the week and all-seats options in kFilters. No rows are asked for
  // here, because the page size is unknown until OnSeatGridSize runs.
  period_ = 1;
  scope_ = 1;
}

bool MarketLongHuBangXwjjPanel::OnSeatGridSize(void*) {
  GridCtrl* g = seat_grid_ ? seat_grid_->grid() : nullptr;
  if (!g)
    return true;
  // The host tells its grid of the new place only after this event.
  const RECT rc = seat_grid_->GetPos();
  // The grid gets its new rectangle here so that rows_per_page, read on the next line, belongs to
  // the new size and not the previous one.
  g->SetRect(&rc);
  OnGridSized(g->rows_per_page);
  return true;
}

// The page size only grows: sizes of 20, 15 and 30 rows leave it at 20, 20 and 30. A list_request_
// of 0 means nothing has been asked yet, so only the first size with at least one row starts the
// list; later sizes just adjust the page size.
void MarketLongHuBangXwjjPanel::OnGridSized(int visible_rows) {
  page_size_ = std::max(page_size_, visible_rows);
  if (page_size_ > 0 && list_request_ == 0)
    ReloadSeatList(false);
}

// Starts the list again from the top. With keep_model the present rows are cleared at once and the
// same model is refilled, as after a sort. Without it the old rows stay on screen until the reply,
// when OnSeatRows builds a new model. Clearing in_flight_ gives up on an awaited slice, whose
// reply no longer matches once a new id is stored.
void MarketLongHuBangXwjjPanel::ReloadSeatList(bool keep_model) {
  total_ = 0;
  in_flight_ = false;
  if (keep_model) {
    if (model_) {
      model_->ClearRows();
      model_->RefreshData();
      if (seat_grid_)
        seat_grid_->SelectRow(-1);
    }
  } else {
    new_model_ = true;
  }
  top_seen_ = 0;
  std::fill(loaded_.begin(), loaded_.end(), false);
  // Asks for two screens: with 20 rows to a page the range is [0, 40]. A page size of 0 makes an
  // empty range and nothing is sent.
  RequestSeatRows(0, 2 * page_size_);
}

// An empty range returns before in_flight_ and list_request_ are touched, so a caller need not
// test for it. Otherwise the search text, period, scope and sort order in force are sent with the
// rows wanted, and the stored id makes any earlier reply out of date.
void MarketLongHuBangXwjjPanel::RequestSeatRows(int first, int last) {
  if (first >= last)
    return;
  DuiLib::CControlUI* edit = FindSubControl(L"xwjj_search_edit");
  const std::wstring key = edit ? std::wstring(edit->GetText().GetData()) : std::wstring();
  // Holds back OnScrolled until the reply with the latest id arrives.
  in_flight_ = true;
  // The client encodes the key's UTF-8 bytes for the query.
  list_request_ = DataWapi::GetInstance()->GetLhbHeroBranchStat(
      first, last, sort_ascending_, period_, scope_ == 2, sort_field_, key);
  fw::log::LogInfo(L"[MarketLongHuBangXwjjPanel] seat rows [%d, %d] asked.", first, last);
}

// Takes the reply to the latest row request, whether a fresh list or a slice. A stale reply is
// dropped before in_flight_ is cleared, so it can't end the wait for the newer one.
void MarketLongHuBangXwjjPanel::OnSeatRows(int ok,
                                           const data_wapi_signal::GetLhbHeroBranchStatRsp& rsp) {
  if (rsp.request.requestId != list_request_)
    return;
  in_flight_ = false;
  if (!ok) {
    // Arms the retry_load button, which does nothing until a list request has failed.
    retry_ = kRetryList;
    Select(list_tab_, 3);
    Select(web_tab_, 2);
    return;
  }
  total_ = rsp.total;
  if (total_ <= 0) {
    Select(list_tab_, 2);
    Select(web_tab_, 2);
    return;
  }
  Select(list_tab_, 0);
  Select(web_tab_, 0);
  if (!seat_grid_ || rsp.items.empty())
    return;
  // A first list or a changed filter gets a new model sized for the total; a slice or a sorted
  // reload goes into the existing one.
  if (!model_ || new_model_) {
    auto* model = new GridModelBranchSeat;
    model->SetData(rsp.items, period_, total_);
    model->on_sort_field = [this](const std::wstring& field) { OnSortField(field); };
    model_ = model;
    seat_grid_->SetDataModel(model, 0);
    new_model_ = false;
    // One flag per page, rounded up by adding one: 95 rows at 20 to a page give 95 / 20 + 1 = 5
    // flags, and 100 rows give 6.
    loaded_.assign(static_cast<size_t>(total_ / std::max(page_size_, 1) + 1), false);
  } else {
    // The reply counts rows from 1 and the model from 0, so a slice starting at 41 goes in at 40.
    // A start of 0 also maps to row 0.
    model_->FillRows(std::max(rsp.limitStart - 1, 0), rsp.items);
    model_->RefreshData();
  }
  // Only when no row is current, so a slice arriving later leaves the user's selection alone.
  if (seat_grid_->grid() && seat_grid_->grid()->current_row < 0)
    seat_grid_->SelectRow(0);
  const int p = std::max(page_size_, 1);
  if (rsp.limitStart < rsp.limitEnd) {
    const int count = static_cast<int>(rsp.items.size());
    // Rounds the last row received up to a page end. With p = 20, a start of 41 and 20 rows, to is
    // (41 + 20 - 1 + 19) / 20 = 3 and the loop begins at 41 / 20 = 2, so just page 2 is marked.
    // The count comes from the rows received, not from the range asked for.
    const int to = (rsp.limitStart + count - 1 + p - 1) / p;
    for (int page = rsp.limitStart / p; page < to && page < static_cast<int>(loaded_.size());
         ++page)
      loaded_[static_cast<size_t>(page)] = true;
  }
  fw::log::LogInfo(L"[MarketLongHuBangXwjjPanel] seat rows [%d, %d] of [%d]: [%d].", rsp.limitStart,
                   rsp.limitEnd, total_, static_cast<int>(rsp.items.size()));
  // OnScrolled ignores moves while a slice is awaited. This makes it look at the top row again, so
  // a scroll made during the wait still gets its rows.
  if (GetManager())
    GetManager()->SendNotify(seat_grid_, L"notify_grid_scroll", 0, 0, true);
}

// Picks the pages to fetch around the new top row, looking further ahead in the direction of the
// move. For example, with p = 20, 200 rows in 11 flags and pages 0 and 1 loaded, moving from row 0
// to 45 gives t = 2, first = 3 and last = 5; first then drops to 2 and rows [41, 100] are asked
// for.
void MarketLongHuBangXwjjPanel::OnScrolled(int top) {
  if (in_flight_ || page_size_ <= 0)
    return;
  const int p = page_size_;
  const int n = static_cast<int>(loaded_.size());
  const int t = top / p;
  int first = 0;
  int last = 0;
  if (top_seen_ < top) {
    last = std::min(t + 3, n);
    first = t + 1;
  } else if (top < top_seen_) {
    // Going up, the window is the page above the top one, the top page and the one below: from row
    // 105 to 65, t = 3 gives last = 5 and first = 3, which becomes pages 2 to 4.
    last = std::min(t + 2, n);
    first = std::max(last - 2, 1);
  } else {
    return;
  }
  // Stored only when the move is acted on. A move ignored during a wait still differs from
  // top_seen_ when the reply triggers another look.
  top_seen_ = top;
  if (last < first) {
    first = last;
  } else {
    // From here first and last are a half-open range of 0-based pages. Loaded pages are trimmed
    // from both ends, but one lying between two unloaded pages is fetched again.
    first = first - 1;
    while (first < last && loaded_[static_cast<size_t>(first)])
      ++first;
  }
  if (first < last) {
    while (last > first && loaded_[static_cast<size_t>(last - 1)])
      --last;
    // Turns pages into 1-based inclusive rows, cut at the total: pages 3 and 4 of 95 rows become
    // [61, 95].
    if (first < last)
      RequestSeatRows(std::max(first * p + 1, 0), std::min(total_, last * p));
  }
}

// The same field again reverses the order; another field keeps the present direction. The server
// does the sorting, so rows already loaded are of no use and are cleared.
void MarketLongHuBangXwjjPanel::OnSortField(const std::wstring& field) {
  if (field == sort_field_)
    sort_ascending_ = !sort_ascending_;
  else
    sort_field_ = field;
  ReloadSeatList(true);
}

// A row without a key changes nothing. The key's market member carries the number passed to the
// page as selected_id_, and its code is GBK text that is converted wherever it leaves the panel.
void MarketLongHuBangXwjjPanel::SelectSeat(int row) {
  if (!model_)
    return;
  std::shared_ptr<HQRowIndex> key = model_->GetRowUserData(row);
  if (!key)
    return;
  selected_code_ = key->code;
  if (web_) {
    selected_id_ = key->market;
    RunPageFunction();
  }
  RequestSeatStocks(period_, 1, selected_code_);
}

// Shows the waiting page, then builds the request and posts it as two steps, so that the id is
// stored before a reply can come.
void MarketLongHuBangXwjjPanel::RequestSeatStocks(int period, int page, const std::string& code) {
  Select(stock_tab_, 1);
  HttpRequestInfo request = DataWapi::GetInstance()->MakeLhbSeatToStocksSummaryRequest(
      period, page, sysapi::GbkToWide(code));
  // Only the latest request's reply is the list shown.
  stocks_request_ = request.requestId;
  DataWapi::GetInstance()->PostGetLhbSeatToStocksSummary(request);
}

// A failed page leaves page_info_ and the grid's model as they were. A good one sets the pager,
// then gives the grid a new model.
void MarketLongHuBangXwjjPanel::OnSeatStocks(
    int ok,
    const data_wapi_signal::GetLhbBranchSeatStockRsp& rsp) {
  if (rsp.request.requestId != stocks_request_)
    return;
  if (!ok) {
    Select(stock_tab_, 3);
    return;
  }
  // Kept for the page buttons, which take their target page and their permission to act from it.
  page_info_ = rsp.page;
  if (DuiLib::CControlUI* layout = FindSubControl(L"pageinfolayout")) {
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
  if (stock_grid_) {
    auto* model = new GridModelBranchSeatStock;
    model->SetData(rsp.items);
    stock_grid_->SetDataModel(model, 1);
  }
  Select(stock_tab_, 0);
  fw::log::LogInfo(L"[MarketLongHuBangXwjjPanel] stocks of seat [%s]: [%d].",
                   sysapi::GbkToWide(selected_code_).c_str(), static_cast<int>(rsp.items.size()));
}

// Needs UTF-8 for JsonString, so the GBK seat code goes through wide text first. With id 7 and
// code X the call begins remoteSeatFunc(7, "X", followed by the token and 5.
std::string MarketLongHuBangXwjjPanel::PageFunctionScript() const {
  const std::string token = sysapi::WideToUtf8(SignedInUser::GetInstance()->GetCentralToken());
  return "remoteSeatFunc(" + std::to_string(selected_id_) + ", " +
         JsonString(sysapi::WideToUtf8(sysapi::GbkToWide(selected_code_))) + ", " +
         JsonString(token) + ", 5)";
}

// Called both on a row selection and when the page finishes loading, as either can come first; the
// later call finds the other's state in place. Before any selection the id is -1.
void MarketLongHuBangXwjjPanel::RunPageFunction() {
  if (web_)
    web_->ExecuteJavaScript(PageFunctionScript());
}

void MarketLongHuBangXwjjPanel::OnPageLoaded(const std::wstring& url) {
  fw::log::LogDebug(L"[MarketLongHuBangXwjjPanel] success to load url[%s].", url.c_str());
  RunPageFunction();
}

// Opens the stock of a row together with the grid's whole stock list and the stock's index in it.
// Nothing opens if the row has no code or name, or its stock is not in that list.
void MarketLongHuBangXwjjPanel::OpenStockDetail(int row) {
  if (!stock_grid_ || !stock_grid_->grid() || !stock_grid_->grid()->model())
    return;
  std::shared_ptr<HQRowIndex> key = stock_grid_->GetRowUserData(row);
  if (!key || key->code.empty() || key->name.empty())
    return;
  std::vector<StockKey> list;
  stock_grid_->grid()->model()->GetStockList(&list, 0);
  const std::wstring code = sysapi::GbkToWide(key->code);
  int found = -1;
  // Both market and code must match; the key's code was made wide above because the list holds
  // wide text.
  for (size_t i = 0; i < list.size() && found < 0; ++i) {
    if (list[i].market == key->market && list[i].code == code)
      found = static_cast<int>(i);
  }
  global::IPageTagHandler* pages = global::MainPanelPageHandler();
  if (found < 0 || !pages)
    return;
  auto entry = std::make_shared<SingleDetailListEnterInfo>();
  SingleDetailPanelListEnter::Create(found, list, &entry->list);
  const int entry_id = pages->UpdateShowSingleDetailEnterInfo(entry);
  pages->ShowSingleStock(static_cast<int16_t>(key->market), code, sysapi::GbkToWide(key->name),
                         entry_id, 0, 18, {});
}

// ---- Notifications ----

bool MarketLongHuBangXwjjPanel::OnSelfNotify(void* param) {
  auto* msg = static_cast<DuiLib::TNotifyUI*>(param);
  if (!msg || msg->pSender != this)
    return true;
  const std::wstring type = msg->sType.GetData();
  if (type == DUI_MSGTYPE_SETFOCUS) {
    if (seat_grid_)
      seat_grid_->SetFocus();
  } else if (type == DUI_MSGTYPE_VISIBLESETED) {
    // A nonzero wParam means the panel became visible. Focus is moved by a queued notification
    // handled below, after the present event has been dealt with.
    if (msg->wParam != 0 && GetManager())
      GetManager()->SendNotify(this, L"setgridbranchseatfocus", 0, 0, true);
  } else if (type == L"setgridbranchseatfocus") {
    if (seat_grid_ && seat_grid_->grid() && seat_grid_->grid()->current_row >= 0) {
      seat_grid_->SetFocus();
      seat_grid_->SeleteRowFocus(seat_grid_->grid()->current_row);
    }
  }
  return true;
}

// Serves the controls of kWatched. Filters change one member and reload, the search button and the
// return key reload with the text as typed, and the other buttons act on the stock list or retry.
bool MarketLongHuBangXwjjPanel::OnControlNotify(void* param) {
  auto* msg = static_cast<DuiLib::TNotifyUI*>(param);
  if (!msg || !msg->pSender)
    return true;
  const std::wstring name = msg->pSender->GetName().GetData();
  const std::wstring type = msg->sType.GetData();
  if (type == DUI_MSGTYPE_SELECTCHANGED) {
    // Only the option that has become selected may act; the one losing its selection is turned
    // away here.
    auto* option = static_cast<DuiLib::COptionUI*>(msg->pSender->GetInterface(L"Option"));
    if (!option || !option->IsSelected())
      return true;
    for (const auto& f : kFilters) {
      if (!DuiLib::EqualNoCase(name.c_str(), f.name))
        continue;
      // The group's first selection reports what is in force: no change.
      if ((f.period != 0 && f.period == period_) || (f.scope != 0 && f.scope == scope_))
        return true;
      if (f.period != 0)
        period_ = f.period;
      else
        scope_ = f.scope;
      // Has to come before the reload, since RequestSeatRows reads the search text from this
      // control.
      if (DuiLib::CControlUI* edit = FindSubControl(L"xwjj_search_edit"))
        edit->SetText(L"");
      ReloadSeatList(false);
    }
  } else if (type == DUI_MSGTYPE_CLICK) {
    if (name == L"xwjj_search_btn") {
      ReloadSeatList(false);
    } else if (name == L"retry_load") {
      if (retry_ == kRetryList)
        ReloadSeatList(false);
    } else if (name == L"retry_load_sub") {
      if (!selected_code_.empty())
        RequestSeatStocks(period_, 1, selected_code_);
    } else if (name == L"page_up_btn") {
      // prePage and nextPage are used only when the last good reply said that such a page exists.
      if (page_info_.hasPreviousPage)
        RequestSeatStocks(period_, page_info_.prePage, selected_code_);
    } else if (name == L"page_down_btn") {
      if (page_info_.hasNextPage)
        RequestSeatStocks(period_, page_info_.nextPage, selected_code_);
    }
  } else if (type == DUI_MSGTYPE_RETURN && name == L"xwjj_search_edit" &&
             msg->pSender->IsVisible()) {
    ReloadSeatList(false);
  }
  return true;
}

// Turns the grid's own events into SelectSeat and OnScrolled. The scroll event is also the one
// OnSeatRows sends after each slice.
bool MarketLongHuBangXwjjPanel::OnSeatGridNotify(void* param) {
  auto* msg = static_cast<DuiLib::TNotifyUI*>(param);
  if (!msg || !seat_grid_ || msg->pSender != seat_grid_)
    return true;
  if (msg->sType == L"notify_grid_select") {
    SelectSeat(static_cast<int>(msg->wParam));
  } else if (msg->sType == L"notify_grid_scroll") {
    if (seat_grid_->grid())
      OnScrolled(seat_grid_->grid()->top_row);
  }
  return true;
}

// A double click and the return key both carry the row in wParam.
bool MarketLongHuBangXwjjPanel::OnStockGridNotify(void* param) {
  auto* msg = static_cast<DuiLib::TNotifyUI*>(param);
  if (!msg || !stock_grid_ || msg->pSender != stock_grid_)
    return true;
  if (msg->sType == L"notify_grid_db_click" || msg->sType == L"notify_grid_vk_return")
    OpenStockDetail(static_cast<int>(msg->wParam));
  return true;
}

bool MarketLongHuBangXwjjPanel::OnPainted(void*) {
  // One line per change of the grid's place or rows, for the program's
  // stages.
  const std::wstring place = ScreenRect(seat_grid_) + sysapi::FormatW(L"|%d", total_);
  // Painting happens often, so the log is written only when the rectangle or the total differs
  // from the last one logged. A hidden grid still yields text such as |95.
  if (place == painted_place_)
    return true;
  painted_place_ = place;
  fw::log::LogInfo(L"[MarketLongHuBangXwjjPanel] seat grid of [%d] %ls", total_,
                   ScreenRect(seat_grid_).c_str());
  for (const wchar_t* name : kPlaced) {
    const std::wstring rect = ScreenRect(FindSubControl(name));
    if (!rect.empty())
      fw::log::LogInfo(L"[MarketLongHuBangXwjjPanel] control[%ls] %ls", name, rect.c_str());
  }
  return true;
}
