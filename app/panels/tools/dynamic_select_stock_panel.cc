/*
 * Turns a filter command from an embedded web page into a paged stock query and shows the reply in
 * a grid, with a day chart that follows the selected row. An accepted command is kept in body_,
 * which paging and retry send again. Only the reply to the latest request is taken; its items are
 * kept so that RefreshGrid can switch between all results and watchlist stocks without asking the
 * server. The tab_main pages follow this cycle through loading, content, failure and no data.
 */
#include "app/panels/tools/dynamic_select_stock_panel.h"

#include <json/reader.h>
#include <json/writer.h>

#include <cstring>
#include <memory>

#include "app/charts/kline/kline_chart.h"
#include "app/controls/common_grid_services.h"
#include "app/controls/common_grid_ui.h"
#include "app/duilib_base/main_frame_state.h"
#include "app/panels/tools/pick_charts.h"
#include "app/tool_base/grid_model_pioneer.h"
#include "app/tool_base/tool_panel_common.h"
#include "app/webapi/data_wapi.h"
#include "app/webapi/signal_hubs.h"
#include "base/log.h"
#include "base/miscutil_text.h"
#include "base/param_builder.h"
#include "datacenter/stock_hq_record.h"
#include "platform/duikit/resource_manager.h"
#include "platform/sysapi/encoding.h"

DUI_BEGIN_MESSAGE_MAP(MarketHuShenToolDynamicSelectStockPanel, duilib_base::PanelBase)
DUI_ON_MSGTYPE(L"selectchanged", MarketHuShenToolDynamicSelectStockPanel::OnViewOptionChanged)
DUI_ON_MSGTYPE(L"visibleseted", MarketHuShenToolDynamicSelectStockPanel::OnVisibleSet)
DUI_ON_MSGTYPE_CTRNAME(L"click",
                       L"import_pick_visual_btn",
                       MarketHuShenToolDynamicSelectStockPanel::OnImportClick)
DUI_ON_MSGTYPE_CTRNAME(L"click",
                       L"retry_load",
                       MarketHuShenToolDynamicSelectStockPanel::OnRetryClick)
DUI_ON_MSGTYPE_CTRNAME(L"click", L"page_up_btn", MarketHuShenToolDynamicSelectStockPanel::OnPageUp)
DUI_ON_MSGTYPE_CTRNAME(L"click",
                       L"page_down_btn",
                       MarketHuShenToolDynamicSelectStockPanel::OnPageDown)
DUI_END_MESSAGE_MAP()

MarketHuShenToolDynamicSelectStockPanel::MarketHuShenToolDynamicSelectStockPanel(
    DuiLib::CPaintManagerUI* pm)
    : PanelBase(pm, L"market_dynamic_select_stock_container"),
      CJsDialogHandlerBase(pm ? pm->GetPaintWindow() : nullptr) {
  data_wapi_signal::GetCommonSignals().sigGetDynamicStock.connect(
      this, &MarketHuShenToolDynamicSelectStockPanel::OnDynamicStockRsp);
  MainFrameStateSignal().connect(
      this, &MarketHuShenToolDynamicSelectStockPanel::OnMainFrameMiniMaxChanged);
}

MarketHuShenToolDynamicSelectStockPanel::~MarketHuShenToolDynamicSelectStockPanel() {
  if (handlers_registered_ && web_)
    web_->RemoveJsCallbackHandler(this);
  // Drops both signal connections made in the constructor, so no reply or window change reaches a
  // destroyed panel.
  disconnect_all();
}

LPVOID MarketHuShenToolDynamicSelectStockPanel::GetInterface(LPCTSTR name) {
  if (DuiLib::EqualNoCase(name, L"MarketHuShenToolDynamicSelectStockPanel"))
    return this;
  return PanelBase::GetInterface(name);
}

DuiLib::CControlUI* MarketHuShenToolDynamicSelectStockPanel::CreateControl(LPCTSTR cls) {
  return pick_charts::CreateChartControl(cls);
}

// Paints as the base does, then logs the control positions, but only when they differ from the
// last logged ones, since painting happens often.
bool MarketHuShenToolDynamicSelectStockPanel::DoPaint(HDC hDC,
                                                      const RECT& rcPaint,
                                                      DuiLib::CControlUI* pStopControl) {
  const bool done = PanelBase::DoPaint(hDC, rcPaint, pStopControl);
  // A hidden or missing control keeps an all-zero rectangle, so showing or hiding it also counts
  // as a change.
  RECT now[2] = {};
  const wchar_t* watched[2] = {L"web", L"option_optional_stock"};
  for (int i = 0; i < 2; ++i) {
    DuiLib::CControlUI* c = FindSubControl(watched[i]);
    if (c && c->IsVisible())
      now[i] = c->GetPos();
  }
  // Nothing is logged until the web control has a width. The rectangles are plain integers without
  // padding, so a byte comparison is enough.
  if (now[0].right <= now[0].left || std::memcmp(now, logged_rects_, sizeof(now)) == 0)
    return done;
  std::memcpy(logged_rects_, now, sizeof(now));
  // Where the stages find the page and the buttons.
  tool_base::LogScreenRects(GetManager(), this, L"[MarketHuShenToolDynamicSelectStockPanel]",
                            {L"option_optional_stock", L"import_pick_visual_btn", L"web"});
  return done;
}

bool MarketHuShenToolDynamicSelectStockPanel::Create(DuiLib::CContainerUI* parent,
                                                     DuiLib::CNotifyPump* pump) {
  if (!CreateFromXml(parent, kLayout, pump)) {
    fw::log::LogError(L"[MarketHuShenToolDynamicSelectStockPanel] 创建窗格失败！！！");
    return false;
  }
  InitControls();
  return true;
}

void MarketHuShenToolDynamicSelectStockPanel::InitControls() {
  grid_ = tool_base::BindStockGrid(this, 2);
  kchart_ = pick_charts::BindDayChart(this, L"kchart", true);
  if (DuiLib::CControlUI* c = FindSubControl(L"web"))
    web_ = static_cast<CCefWebUI*>(c->GetInterface(L"CefWeb"));
  if (web_) {
    for (const char* command : {"user.info", "open.stock"}) {
      handlers_registered_ = web_->AddJsCallbackHandler(command, this);
      if (!handlers_registered_)
        fw::log::LogError(L"[MarketZhiBoPanel] JSONCMD_TYPE_USERINFO OnjsCallback 注册失败");
    }
    web_->SetPopupHandler(this);
    web_->SetFrameHandler(this);
    // Loading comes last: the command, popup and frame handlers must be in place before the page
    // can send its first command.
    const std::wstring templ =
        DuiLib::CResourceManager::GetInstance()->GetText(L"IDR_URL_DYNAMIC_STOCK").GetData();
    web_->LoadUrl(miscutil::AppendDateParam(templ));
  }
  // A second route beside the message map: OnPanelNotify gets the grid's focus and row selection
  // notifications through this delegate.
  OnNotify += DuiLib::MakeDelegate(this, &MarketHuShenToolDynamicSelectStockPanel::OnPanelNotify);
}

void MarketHuShenToolDynamicSelectStockPanel::SelectTab(const wchar_t* name, int page) {
  tool_base::SelectTabPage(this, name, page);
}

int MarketHuShenToolDynamicSelectStockPanel::TabPage(const wchar_t* name) {
  return tool_base::TabPageOf(this, name);
}

// Replaces body_ only after all checks pass, so a refused command leaves the previous query usable
// for paging and retry.
bool MarketHuShenToolDynamicSelectStockPanel::AcceptPageCommand(const std::string& json) {
  Json::Value root;
  Json::CharReaderBuilder builder;
  std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
  // The object check must come before the lookup by key, which is an error in JsonCpp on an array
  // or a plain value.
  if (!reader->parse(json.data(), json.data() + json.size(), &root, nullptr) || !root.isObject())
    return false;
  const Json::Value& type = root["type"];
  if (!type.isString() || type.asString() != "dynamicStock")
    return false;
  const Json::Value& data = root["data"];
  if (!data.isObject() || !data.isMember("showField") || !data.isMember("page") ||
      !data.isMember("pageSize"))
    return false;
  body_ = data;
  // The page's own paging values are overridden: a command asking for page 3 still starts at page
  // 1, with this panel's page size.
  body_["page"] = 1;
  body_["pageSize"] = paging_.page_size;
  return true;
}

void MarketHuShenToolDynamicSelectStockPanel::OnjsCallback(const cefrel::JsonInfo& info,
                                                           CCefWebUI* owner) {
  // Only user.info starts a query. Each command, refused ones included, is then passed on to the
  // common handler, which alone deals with open.stock.
  if (info.name == "user.info") {
    if (AcceptPageCommand(info.json)) {
      // The switch of tab_bottom happens once, at the first accepted command that finds a window;
      // until then the flag stays set.
      if (first_command_ && GetManager() && GetManager()->GetPaintWindow()) {
        SelectTab(L"tab_bottom", 1);
        first_command_ = false;
      }
      RequestDynamicStock();
    } else {
      fw::log::LogWarning("[MarketHuShenToolDynamicSelectStockPanel] page command refused");
    }
  }
  CJsDialogHandlerBase::OnjsCallback(info, owner);
}

void MarketHuShenToolDynamicSelectStockPanel::RequestDynamicStock() {
  // body_ is no object until a command has been accepted, so a retry before that does nothing.
  if (!body_.isObject())
    return;
  Json::StreamWriterBuilder writer;
  writer["indentation"] = "";
  writer["emitUTF8"] = true;
  const std::string text = Json::writeString(writer, body_);
  DataWapi* wapi = DataWapi::GetInstance();
  HttpRequestInfo request;
  if (!wapi->MakeDynamicStockRequest(text, body_["page"].asInt(), paging_.page_size, &request))
    return;
  // Stored before posting, so the reply can be matched however soon it comes. A newer request
  // overwrites the id, and the older reply is then dropped.
  request_id_ = request.requestId;
  fw::log::LogInfo("[MarketHuShenToolDynamicSelectStockPanel] request[%lld] page[%d]",
                   static_cast<long long>(request_id_), body_["page"].asInt());
  wapi->PostGetDynamicStock(request);
  SelectTab(L"tab_main", tool_base::kPageLoading);
  in_flight_ = true;
}

void MarketHuShenToolDynamicSelectStockPanel::OnDynamicStockRsp(
    int ok,
    const data_wapi_signal::GetDynamicStockRsp& rsp) {
  if (rsp.request.requestId != request_id_)
    return;
  in_flight_ = false;
  // A failure leaves items_ and result_ untouched, so an import afterwards still uses the last
  // successful page.
  if (ok != 1) {
    fw::log::LogError("[MarketHuShenToolDynamicSelectStockPanel] request[%lld] failed",
                      static_cast<long long>(request_id_));
    SelectTab(L"tab_main", tool_base::kPageFailed);
    return;
  }
  SelectTab(L"tab_main", tool_base::kPageContent);
  total_ = rsp.total;
  page_ = rsp.page;
  total_page_ = rsp.totalPage;
  items_ = rsp.resultList;
  // Holds the whole reply page whatever the view, so an import also includes stocks that the
  // watchlist view hides.
  result_.clear();
  for (const data_wapi_signal::DynamicStockItem& item : items_)
    result_.push_back(StockKey{item.market, sysapi::GbkToWide(item.code)});
  RefreshGrid();
}

// Filters the kept items and never changes them, so switching back to all results restores the
// full page.
void MarketHuShenToolDynamicSelectStockPanel::RefreshGrid() {
  std::vector<data_wapi_signal::DynamicStockItem> shown;
  for (const data_wapi_signal::DynamicStockItem& item : items_) {
    if (watchlist_view_ && !common_grid::CommonGridServices().IsInZxg(item.market, item.code, -1))
      continue;
    shown.push_back(item);
  }
  // Returns before the grid and paging are touched; both keep their earlier state behind the
  // no-data page.
  if (shown.empty()) {
    SelectTab(L"tab_main", tool_base::kPageNoData);
    fw::log::LogInfo("[MarketHuShenToolDynamicSelectStockPanel] no stocks");
    return;
  }
  SelectTab(L"tab_main", tool_base::kPageContent);
  if (grid_) {
    if (GetManager() && GetManager()->GetPaintWindow())
      GetManager()->SetFocus(grid_);
    auto model = std::make_unique<GridModelPioneerStock>();
    model->SetStockList(shown);
    // release() gives up the panel's ownership, so the model must not be deleted here.
    grid_->SetDataModel(model.release(), 1);
  }
  // Paging follows the server's totals and not the filtered rows: if 3 of 30 returned stocks are
  // on the watchlist, the grid shows 3 but the page count is unchanged.
  paging_.SetPage(page_, total_);
  if (DuiLib::CControlUI* c = FindSubControl(L"pageinfolayout"))
    c->SetVisible(paging_.page_count > 0);
  if (DuiLib::CControlUI* c = FindSubControl(L"page_up_btn"))
    c->SetEnabled(paging_.has_previous);
  if (DuiLib::CControlUI* c = FindSubControl(L"page_down_btn"))
    c->SetEnabled(paging_.has_next);
  if (DuiLib::CControlUI* c = FindSubControl(L"page_info_label")) {
    wchar_t text[64];
    swprintf(text, 64, L"第%d/%d页", paging_.current_page, paging_.page_count);
    c->SetText(text);
  }
  fw::log::LogInfo("[MarketHuShenToolDynamicSelectStockPanel] stocks[%u] page[%d/%d]",
                   static_cast<unsigned>(shown.size()), paging_.current_page, paging_.page_count);
}

// Changes only the paging fields, so the filter from the last accepted command is sent again with
// the new page number.
void MarketHuShenToolDynamicSelectStockPanel::Page(int page) {
  body_["page"] = page;
  body_["pageSize"] = paging_.page_size;
  RequestDynamicStock();
}

void MarketHuShenToolDynamicSelectStockPanel::OnPageUp(DuiLib::TNotifyUI&) {
  // Checked again here, so a click at the first page sends nothing even if the button state lags.
  if (paging_.has_previous)
    Page(paging_.previous_page);
}

void MarketHuShenToolDynamicSelectStockPanel::OnPageDown(DuiLib::TNotifyUI&) {
  if (paging_.has_next)
    Page(paging_.next_page);
}

void MarketHuShenToolDynamicSelectStockPanel::OnRetryClick(DuiLib::TNotifyUI&) {
  // Sends body_ as it stands, so a failed page 4 is retried as page 4.
  RequestDynamicStock();
}

void MarketHuShenToolDynamicSelectStockPanel::OnImportClick(DuiLib::TNotifyUI&) {
  tool_base::ImportToVisualPicking(GetManager() ? GetManager()->GetPaintWindow() : nullptr,
                                   result_);
}

void MarketHuShenToolDynamicSelectStockPanel::OnViewOptionChanged(DuiLib::TNotifyUI& msg) {
  if (!msg.pSender)
    return;
  // Options with other names also raise this message and must not alter the view.
  const std::wstring name = msg.pSender->GetName().GetData();
  if (DuiLib::EqualNoCase(name.c_str(), L"option_optional_stock"))
    watchlist_view_ = true;
  else if (DuiLib::EqualNoCase(name.c_str(), L"option_select_result"))
    watchlist_view_ = false;
  else
    return;
  // During a request only the flag changes; a successful reply then applies it through
  // RefreshGrid, and the loading page is not replaced by old rows.
  if (!in_flight_)
    RefreshGrid();
}

void MarketHuShenToolDynamicSelectStockPanel::OnVisibleSet(DuiLib::TNotifyUI& msg) {
  // Only the panel's own visibility matters, not that of a child control.
  if (msg.pSender == this && kchart_)
    kchart_->OnVisible(msg.wParam != 0);
}

// Returns true on every path, because false would stop DuiLib from calling the delegates after
// this one.
bool MarketHuShenToolDynamicSelectStockPanel::OnPanelNotify(void* param) {
  auto* msg = static_cast<DuiLib::TNotifyUI*>(param);
  if (!msg)
    return true;
  if (tool_base::HandleGridFocusNotify(*msg, this, grid_))
    return true;
  if (msg->sType == L"stockitemselected" && kchart_) {
    // The notification carries the security id in wParam; it is split into market and code, and
    // the code is converted from GBK because the chart takes wide text.
    const data_center::MarketCode mc =
        data_center::MarketCodeFromSecurityId(static_cast<int32_t>(msg->wParam));
    kchart_->SetStock(mc.market, sysapi::GbkToWide(mc.code), true, 2147483647, 0);
  }
  return true;
}

void MarketHuShenToolDynamicSelectStockPanel::OnMainFrameMiniMaxChanged(int state, HWND window) {
  if (!GetManager() || window != GetManager()->GetPaintWindow() || !kchart_)
    return;
  // While the panel or its direct parent is hidden the chart is left alone, so restoring the
  // window does not wake a chart nobody sees.
  if (!IsVisible() || (GetParent() && !GetParent()->IsVisible()))
    return;
  kchart_->OnVisible(tool_base::IsActiveState(state));
}
