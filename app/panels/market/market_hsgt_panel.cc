/*
 * Runs the 沪深港通 page: northbound and southbound fund figures, top traded stocks of a chosen day,
 * and two embedded web pages. Data is asked for through a services interface that returns a
 * request id; the id is kept in a member, and the signal handler for that kind of answer drops one
 * whose id differs. Accepted answers fill labels, bars, charts and grids, and the stock lists are
 * kept so that the Shanghai and Shenzhen options can switch without asking again. The minute
 * answer also names two reference stocks, whose quotes are subscribed on their own path and read
 * back from the local quote store. The layout must be built before controls are looked up, and
 * lookups tolerate a missing control.
 */
#include "app/panels/market/market_hsgt_panel.h"

#include <json/reader.h>

#include <cmath>
#include <cstdlib>
#include <ctime>
#include <memory>

#include "app/charts/indicators/zb_comm_mgr.h"
#include "app/controls/common_grid_ui.h"
#include "app/controls/date_time_ex_ui.h"
#include "app/controls/line_chart_ui.h"
#include "app/controls/polygon_label_ui.h"
#include "app/duilib_base/page_tag_handler.h"
#include "app/panels/market/chart_values.h"
#include "app/panels/market/grid_model_hsgt.h"
#include "app/panels/market/hsgt_charts.h"
#include "app/panels/market/internal/hsgt_names.h"
#include "app/store/cptdb_engine.h"
#include "app/webapi/data_wapi.h"
#include "app/webapi/signal_hubs.h"
#include "base/log.h"
#include "base/miscutil_text.h"
#include "base/number_format.h"
#include "base/param_builder.h"
#include "datacenter/data_center_signals.h"
#include "datacenter/hq_connection.h"
#include "datacenter/hq_request_api.h"
#include "platform/duikit/option_ui.h"
#include "platform/duikit/resource_manager.h"
#include "platform/sysapi/encoding.h"
#include "platform/sysapi/format.h"

namespace {

constexpr wchar_t kLayout[] =
    L"panel_layout\\market_hushenpanel\\market_hushen_hangqing_panel\\"
    L"market_hushen_hangqing_hsgt_panel.xml";
// ARGB with alpha first; callers write them into "textcolor" as "#%08X". Rises are red and falls
// green, as is usual on mainland markets.
constexpr DWORD kRise = 0xFFEA2827;
constexpr DWORD kFall = 0xFF0FBA0F;
constexpr DWORD kEqual = 0xFFBCBFC4;

// Zero takes the neutral colour, and so does NaN, since both comparisons fail for it.
DWORD SignARGB(double v) {
  return v < 0 ? kFall : v > 0 ? kRise : kEqual;
}

// The value is already in percent, so nothing is multiplied by 100: 1.5 gives "1.50%". A small
// negative that would read "-0.00" loses its sign, although SignARGB still colours it as a fall
// because it looks at the unrounded value.
std::wstring Percent2(double v) {
  std::wstring text = miscutil::FormatFixed2(v);
  miscutil::StripNegativeZeroSign(&text);
  return text + L"%";
}

// A decimal text as a number; false when it is none.
bool ReadNumber(const std::string& text, double* out) {
  if (text.empty())
    return false;
  char* end = nullptr;
  const double v = std::strtod(text.c_str(), &end);
  // The whole text must be consumed: "12.5" is a number, while "12.5x" and "--" are not, the first
  // because characters remain and the second because nothing was read.
  if (!end || end == text.c_str() || *end != '\0')
    return false;
  *out = v;
  // Set on success alone; after a false return the caller's value is unchanged.
  return true;
}

// The three "-" parts of a date text (missing parts empty).
void DateParts(const std::string& date, std::string parts[3]) {
  size_t from = 0;
  for (int i = 0; i < 3; ++i) {
    // size() + 1 marks that no dash was left, which differs from a text ending in a dash: "2024-"
    // leaves from at 5, equal to the size, and the next part is a valid empty substring.
    if (from > date.size()) {
      parts[i].clear();
      continue;
    }
    const size_t dash = date.find('-', from);
    parts[i] = date.substr(from, dash == std::string::npos ? std::string::npos : dash - from);
    // For "2024-03-15" from goes 0, 5, 8 and the parts are 2024, 03 and 15. For "2024-03" it
    // becomes 8 after the second part, past the size of 7, so the third part is cleared. A text
    // without dashes lands whole in the first part.
    from = dash == std::string::npos ? date.size() + 1 : dash + 1;
  }
}

// The program's own services, used when the panel is given none. Each fund or stock-list request
// is built first, because the id it carries is what the caller needs to recognise the answer. The
// caller stores that id after the call returns, so an answer has to arrive later than that to be
// accepted.
class ProgramHsgtServices : public IHsgtServices {
 public:
  int64_t RequestNetValMinute() override {
    DataWapi* wapi = DataWapi::GetInstance();
    HttpRequestInfo request = wapi->MakeNetValMinuteRequest();
    wapi->PostGetNetValMinute(request);
    return request.requestId;
  }
  int64_t RequestNorthFund() override {
    DataWapi* wapi = DataWapi::GetInstance();
    HttpRequestInfo request = wapi->MakeSnFundDataInfoRequest();
    wapi->GetSnFundDataInfo(request);
    return request.requestId;
  }
  int64_t RequestSouthFund() override {
    DataWapi* wapi = DataWapi::GetInstance();
    HttpRequestInfo request = wapi->MakeSnFundSouthInfoRequest();
    wapi->GetSnFundSouthInfo(request);
    return request.requestId;
  }
  int64_t RequestTopStocks(int tradeDate) override {
    DataWapi* wapi = DataWapi::GetInstance();
    HttpRequestInfo request = wapi->MakeSDCJGRequest(tradeDate);
    wapi->PostGetSDCJG(request);
    return request.requestId;
  }
  int64_t RequestServerTime() override { return DataWapi::GetInstance()->GetNowTimeFromServer(); }
  // Sends one stock per request. The operation is the push flag, register or cancel, and the
  // result decides whether the panel changes its subscribed flag. The id filled in by the call is
  // not kept, because quote answers are not matched by id.
  bool RegQuote(int16_t market, const std::string& code, int operation) override {
    data_center::structs::RegStockHq_req req;
    req.stocks.push_back(data_center::structs::StkInfo{market, code});
    req.level = 0;
    req.kind = 11;
    req.ePushFlag = operation;
    int32_t id = 0;
    return datacenter::net::HQ_RegStockHq(req, &id);
  }
  bool QuoteConnected() override {
    return data_center::net::HqConnection::GetInstance()->connected();
  }
  std::wstring PageAddress(const wchar_t* id, const char* type) override {
    miscutil::ParamBuilder params;
    // A null type leaves TYPE out, as for the information page; the list page passes one of the
    // direction keys such as "hk2sh".
    if (type)
      params.SetParam(L"TYPE", miscutil::AnsiToWide(type).c_str());
    const std::wstring url = params.Build(DataWapi::GetInstance()->UrlTemplate(id).c_str());
    return miscutil::AppendDateParam(url);
  }
  int32_t LastTradeDay() override {
    const std::vector<int32_t> days = DuiLib::CDateTimeExUI::ProgramTradeDays();
    // Zero for an empty calendar makes the comparison with today's date in OnServerTime come out
    // false.
    return days.empty() ? 0 : days.back();
  }
};

}  // namespace

// Built on first use and kept until the program ends, so panels can hold its plain address without
// owning it.
IHsgtServices& DefaultHsgtServices() {
  static ProgramHsgtServices services;
  return services;
}

// The signals are shared by the whole program, so each panel instance also receives answers to the
// requests of others; the ids checked in the handlers keep them apart. The services object is not
// owned and must outlive the panel, because the destructor still cancels subscriptions through it.
MarketHushenHangqingHSGTPanel::MarketHushenHangqingHSGTPanel(DuiLib::CPaintManagerUI* pm,
                                                             IHsgtServices* services)
    : PanelBase(pm, L"market_hs_hq_hsgt_container"),
      services_(services ? services : &DefaultHsgtServices()) {
  data_center::DataCenterSignals* hub = data_center::DataCenterSignals::GetInstance();
  hub->netStatus.connect(this, &MarketHushenHangqingHSGTPanel::OnNetStatus);
  hub->stockHq.connect(this, &MarketHushenHangqingHSGTPanel::OnStockHq);
  data_wapi_signal::CommonSignals& common = data_wapi_signal::GetCommonSignals();
  common.sigGetSDCJG.connect(this, &MarketHushenHangqingHSGTPanel::OnTopStocks);
  common.sigGetNetValMinute.connect(this, &MarketHushenHangqingHSGTPanel::OnNetValMinute);
  common.sigGetSnFundDataInfo.connect(this, &MarketHushenHangqingHSGTPanel::OnNorthFund);
  common.sigGetSnFundSouthInfo.connect(this, &MarketHushenHangqingHSGTPanel::OnSouthFund);
  data_wapi_signal::GetLoginSignals().sigGetNowTimeFromServer.connect(
      this, &MarketHushenHangqingHSGTPanel::OnServerTime);
}

MarketHushenHangqingHSGTPanel::~MarketHushenHangqingHSGTPanel() {
  // The reference quotes this page holds go with it.
  UnRegQuote(1, code_hgt_);
  UnRegQuote(0, code_sgt_);
  for (CCefWebUI* web : {hsgtweb_, stockweb_}) {
    if (web)
      web->RemoveJsCallbackHandler(this);
  }
  OnNotify -= DuiLib::MakeDelegate(this, &MarketHushenHangqingHSGTPanel::OnSelf);
  // Cuts the connections made in the constructor, so that no hub calls into a destroyed panel.
  disconnect_all();
}

LPVOID MarketHushenHangqingHSGTPanel::GetInterface(LPCTSTR name) {
  if (DuiLib::EqualNoCase(name, L"MarketHushenHangqingHSGTPanel"))
    return this;
  return PanelBase::GetInterface(name);
}

DuiLib::CControlUI* MarketHushenHangqingHSGTPanel::CreateControl(LPCTSTR) {
  return nullptr;
}

// Paints first, then builds one text of the screen rectangles of the visible buttons and logs it
// when it differs from the last one logged. Without that comparison every repaint would write a
// line.
bool MarketHushenHangqingHSGTPanel::DoPaint(HDC hDC,
                                            const RECT& rcPaint,
                                            DuiLib::CControlUI* pStopControl) {
  const bool done = PanelBase::DoPaint(hDC, rcPaint, pStopControl);
  HWND window = GetManager() ? GetManager()->GetPaintWindow() : nullptr;
  if (!window)
    return done;
  // Where the stages find the buttons of the page.
  std::wstring places;
  for (const wchar_t* name : {hsgt_names::op_bxzj, hsgt_names::op_nxzj, hsgt_names::checkmore_btn,
                              hsgt_names::return_btn}) {
    DuiLib::CControlUI* c = Find(name);
    if (!c || !c->IsVisible())
      continue;
    // An empty rectangle means the control has no place on screen, so it is left out.
    const RECT r = c->GetPos();
    if (r.right <= r.left || r.bottom <= r.top)
      continue;
    // Control positions are relative to the window's client area, so both corners are converted;
    // moving the window therefore changes the text and causes a new log line at the next paint.
    POINT tl{r.left, r.top};
    POINT br{r.right, r.bottom};
    ClientToScreen(window, &tl);
    ClientToScreen(window, &br);
    places +=
        sysapi::FormatW(L" %s screen rect[%d,%d,%d,%d]", name, static_cast<int>(tl.x),
                        static_cast<int>(tl.y), static_cast<int>(br.x), static_cast<int>(br.y));
  }
  // With no button visible nothing is logged and the last text is kept, so coming back to the same
  // places does not log them again.
  if (!places.empty() && places != logged_places_) {
    logged_places_ = places;
    fw::log::LogInfo(L"[MarketHushenHangqingHSGTPanel] page[%d] view[%d]%s.",
                     tab_hsgt_ ? tab_hsgt_->GetCurSel() : -1, view_, places.c_str());
  }
  return done;
}

// Gives null both without a paint manager and for an unknown name, so callers need a single check.
DuiLib::CControlUI* MarketHushenHangqingHSGTPanel::Find(const wchar_t* name) {
  return GetManager() ? FindSubControl(name) : nullptr;
}

bool MarketHushenHangqingHSGTPanel::Create(DuiLib::CContainerUI* parent,
                                           DuiLib::CNotifyPump* pump) {
  if (!CreateFromXml(parent, kLayout, pump)) {
    fw::log::LogError(L"MarketHushenHangqingHSGTPanel::Create创建“沪深港通”窗格失败！！！");
    return false;
  }
  // Hooked up after the layout has been built, so a failed build leaves no delegate behind and
  // InitControls finds the controls it looks up.
  OnNotify += DuiLib::MakeDelegate(this, &MarketHushenHangqingHSGTPanel::OnSelf);
  InitControls();
  return true;
}

// Finds a grid and applies the page's common settings. It runs once for the two fixed lists but
// again for the day's grids on every answer in OnTopStocks, so whatever is added here must bear
// repeating.
CCommonGridUI* MarketHushenHangqingHSGTPanel::BindGrid(const wchar_t* name) {
  DuiLib::CControlUI* c = Find(name);
  auto* grid = c ? static_cast<CCommonGridUI*>(c->GetInterface(L"CommonGrid")) : nullptr;
  if (!grid)
    return nullptr;
  grid->SetMenuOwner(GetManager(), nullptr);
  if (GridCtrl* g = grid->grid())
    g->header_sorting = 0;
  grid->SetEmptyTips(L"暂无数据");
  return grid;
}

// Looks up the controls once and keeps their pointers; a control that is absent or of another kind
// gives null, which the users of these pointers check.
void MarketHushenHangqingHSGTPanel::InitControls() {
  auto tab = [this](const wchar_t* name) {
    DuiLib::CControlUI* c = Find(name);
    return c ? static_cast<DuiLib::CTabLayoutUI*>(c->GetInterface(L"TabLayout")) : nullptr;
  };
  auto chart = [this](const wchar_t* name) {
    DuiLib::CControlUI* c = Find(name);
    return c ? dynamic_cast<CLineChartUI*>(c) : nullptr;
  };
  auto web = [this](const wchar_t* name) {
    DuiLib::CControlUI* c = Find(name);
    return c ? static_cast<CCefWebUI*>(c->GetInterface(L"CCefWebUI")) : nullptr;
  };
  tab_hsgt_ = tab(hsgt_names::tab_hsgt);
  tab_tj_ = tab(hsgt_names::tab_tj);
  tab_sdcjg_sh_ = tab(hsgt_names::tab_sdcjg_sh);
  tab_sdcjg_sz_ = tab(hsgt_names::tab_sdcjg_sz);
  grid_sdcj_stock_ = BindGrid(hsgt_names::grid_sdcj_stock);
  grid_hs_stock_ = BindGrid(hsgt_names::grid_HS_stock);
  linechart_ = chart(hsgt_names::linechart);
  linechart_ggt_ = chart(hsgt_names::linechart_GGT);
  if (DuiLib::CControlUI* c = Find(hsgt_names::select_datetime))
    select_datetime_ = static_cast<DuiLib::CDateTimeExUI*>(c->GetInterface(L"DateTimeEx"));
  hsgtweb_ = web(hsgt_names::hsgtweb);
  stockweb_ = web(hsgt_names::stockweb);
  // The first requests go out after the pointers are bound, because the answer handlers skip
  // charts and grids that are null and would leave them unfilled.
  Refresh();
  InitWebPages();
  // The answer sets up the date picker in OnServerTime, which ignores it when the picker was not
  // found.
  id_time_ = services_->RequestServerTime();
}

// Handlers are attached before the address is loaded, so a script calling out early finds them.
// The list view gets handlers here but no address, since OpenListPage loads it with the direction
// that was clicked. A failed registration is logged and the page is still loaded.
void MarketHushenHangqingHSGTPanel::InitWebPages() {
  if (hsgtweb_) {
    if (!hsgtweb_->AddJsCallbackHandler("open.stock", this))
      fw::log::LogError(
          L"[MarketHushenHangqingHSGTPanel] JSONCMD_TYPE_OPENSTOCK OnjsCallback 注册失败");
    hsgtweb_->SetPopupHandler(this);
    hsgtweb_->SetFrameHandler(this);
    hsgtweb_->LoadUrl(services_->PageAddress(hsgt_names::IDR_URL_HSGT_INFO, nullptr));
  }
  if (stockweb_) {
    if (!stockweb_->AddJsCallbackHandler("user.info", this))
      fw::log::LogError(
          L"[MarketHushenHangqingHSGTPanel] JSONCMD_TYPE_CLOSE_WEB OnjsCallback 注册失败");
    stockweb_->SetFrameHandler(this);
  }
}

// Asks again for the data of the current direction and puts the options back to their first
// choice. The reset matters because the answer handlers show the Shanghai lists and the
// remaining-quota chart, and the selected options have to agree with that.
void MarketHushenHangqingHSGTPanel::Refresh() {
  auto select = [this](const wchar_t* name) {
    if (auto* option = dynamic_cast<DuiLib::COptionUI*>(Find(name)))
      option->Selected(true);
  };
  if (view_ == 0) {
    select(hsgt_names::op_cjg_hu);
    // The new id replaces the old one, so a late answer to an earlier refresh no longer matches
    // and is dropped.
    id_minute_ = services_->RequestNetValMinute();
    id_north_ = services_->RequestNorthFund();
  } else {
    select(hsgt_names::op_AmtRemain);
    select(hsgt_names::op_tj_hu);
    id_south_ = services_->RequestSouthFund();
  }
}

// ---- Messages ----

DUI_BEGIN_MESSAGE_MAP(MarketHushenHangqingHSGTPanel, duilib_base::PanelBase)
DUI_ON_MSGTYPE(L"click", MarketHushenHangqingHSGTPanel::OnMapNotify)
DUI_ON_MSGTYPE(L"data_time_ex_notify_set_time", MarketHushenHangqingHSGTPanel::OnMapNotify)
DUI_END_MESSAGE_MAP()

void MarketHushenHangqingHSGTPanel::OnMapNotify(DuiLib::TNotifyUI& msg) {
  // The message map hands its clicks and date changes to the same handler that serves the panel's
  // OnNotify delegate.
  OnSelf(&msg);
}

bool MarketHushenHangqingHSGTPanel::OnSelf(void* param) {
  auto* msg = static_cast<DuiLib::TNotifyUI*>(param);
  if (!msg || !msg->pSender)
    return true;
  const std::wstring type = msg->sType.GetData();
  // Showing the page subscribes both reference stocks and hiding it cancels them. While a code is
  // still empty, because no minute answer has supplied it, the calls do nothing.
  if (type == DUI_MSGTYPE_VISIBLESETED && msg->pSender == this) {
    shown_ = msg->wParam != 0;
    if (shown_) {
      RegQuote(1, code_hgt_);
      RegQuote(0, code_sgt_);
    } else {
      UnRegQuote(1, code_hgt_);
      UnRegQuote(0, code_sgt_);
    }
    return true;
  }
  const std::wstring name = msg->pSender->GetName().GetData();
  if (type == DuiLib::kDateTimeExNotifySetTime && name == hsgt_names::select_datetime) {
    ChooseDate(true);
    return true;
  }
  if (type == DUI_MSGTYPE_CLICK)
    OnClick(name);
  return true;
}

void MarketHushenHangqingHSGTPanel::OnClick(const std::wstring& name) {
  if (name == hsgt_names::op_cjg_hu || name == hsgt_names::op_cjg_shen) {
    ShowNorthTop(name == hsgt_names::op_cjg_hu);
  } else if (name == hsgt_names::checkmore_btn) {
    // Starts from the trade date of the northbound list: "2024-03-15" becomes year 2024, month 3,
    // day 15 in the picker, and the request value is then read back from the picker. With an empty
    // Shanghai list the date chosen earlier is used.
    if (!top_sh_.empty() && select_datetime_) {
      std::string parts[3];
      DateParts(top_sh_.front().tradeDate, parts);
      SYSTEMTIME day{};
      day.wYear = static_cast<WORD>(std::atoi(parts[0].c_str()));
      day.wMonth = static_cast<WORD>(std::atoi(parts[1].c_str()));
      day.wDay = static_cast<WORD>(std::atoi(parts[2].c_str()));
      select_datetime_->SetTime(day, true);
      chosen_date_ = select_datetime_->GetDateValue();
    }
    // The page is not switched here; OnTopStocks brings the day's page to the front once the
    // answer has succeeded.
    id_top_ = services_->RequestTopStocks(chosen_date_);
    fw::log::LogInfo("[MarketHushenHangqingHSGTPanel] top traded stocks of %d asked.",
                     chosen_date_);
  } else if (name == hsgt_names::return_btn) {
    if (tab_hsgt_)
      tab_hsgt_->SelectItem(0);
  } else if (name == hsgt_names::op_bxzj || name == hsgt_names::op_nxzj) {
    // The value is both the index of the page in the inner tab and the direction that Refresh asks
    // for, 0 northbound and 1 southbound, so the two numberings must stay the same.
    view_ = name == hsgt_names::op_bxzj ? 0 : 1;
    if (tab_tj_)
      tab_tj_->SelectItem(view_);
    Refresh();
  } else if (name == hsgt_names::op_tj_hu || name == hsgt_names::op_tj_shen) {
    ShowSouthList(name == hsgt_names::op_tj_hu);
  } else if (name == hsgt_names::refresh) {
    Refresh();
  } else if (name == hsgt_names::op_AmtRemain || name == hsgt_names::op_AmtIn) {
    OnSouthChartOption(name == hsgt_names::op_AmtIn);
  } else if (name == hsgt_names::componentStock_hu) {
    OpenListPage("hk2sh");
  } else if (name == hsgt_names::componentStock_shen) {
    OpenListPage("hk2sz");
  } else if (name == hsgt_names::componentStock_GGT_hu) {
    OpenListPage("sh2hk");
  } else if (name == hsgt_names::componentStock_GGT_shen) {
    OpenListPage("sz2hk");
  } else if (name == hsgt_names::checkmore_GGT) {
    // Follows the southbound option now selected: Shanghai opens "sh2hk", anything else, including
    // a missing option, opens "sz2hk".
    auto* hu = dynamic_cast<DuiLib::COptionUI*>(Find(hsgt_names::op_tj_hu));
    OpenListPage(hu && hu->IsSelected() ? "sh2hk" : "sz2hk");
  }
}

// Brings the outer tab's third page to the front, after the main page at 0 and the day's top
// stocks at 1. The type uses the same direction keys as the answers: "hk2sh" and "hk2sz" are
// northbound, "sh2hk" and "sz2hk" southbound.
void MarketHushenHangqingHSGTPanel::OpenListPage(const char* type) {
  if (tab_hsgt_)
    tab_hsgt_->SelectItem(2);
  if (stockweb_)
    stockweb_->LoadUrl(services_->PageAddress(hsgt_names::IDR_URL_HSGT_LIST, type));
}

void MarketHushenHangqingHSGTPanel::OnjsCallback(const cefrel::JsonInfo& info, CCefWebUI* owner) {
  if (info.name == "open.stock") {
    // The page's stock opens here, with its indicator; the common handling
    // would open it a second time without.
    OpenStockFromPage(info.json);
    return;
  }
  // The close command is recognised by searching the raw text for the quoted word, not by parsing
  // it. It returns to the main page, and the message still goes on to the common handling, unlike
  // "open.stock".
  if (info.name == "user.info" && info.json.find("\"closeWeb\"") != std::string::npos && tab_hsgt_)
    tab_hsgt_->SelectItem(0);
  CJsDialogHandlerBase::OnjsCallback(info, owner);
}

// Opens the stock named by the page's JSON in the single-stock view. Returns false when the text
// does not parse, a required member is absent, the code is not a string or no page handler exists.
bool MarketHushenHangqingHSGTPanel::OpenStockFromPage(const std::string& json) {
  Json::Value root;
  Json::CharReaderBuilder builder;
  std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
  if (!reader->parse(json.data(), json.data() + json.size(), &root, nullptr) || !root.isObject() ||
      !root.isMember("setcode") || !root.isMember("code") || !root.isMember("type") ||
      !root["code"].isString()) {
    fw::log::LogWarning(
        "[MarketHushenHangqingHSGTPanel] open.stock without setcode, code and type.");
    return false;
  }
  // The market may come as a number or as text, so 1 and "1" both give 1; other kinds of value
  // leave it at 0.
  const Json::Value& setcode = root["setcode"];
  int market = 0;
  if (setcode.isIntegral())
    market = setcode.asInt();
  else if (setcode.isString())
    market = std::atoi(setcode.asCString());
  const std::wstring code = sysapi::Utf8ToWide(root["code"].asString());
  // Every indicator of the catalogue, only the employee-holding one shown.
  DuiLib::CResourceManager* resources = DuiLib::CResourceManager::GetInstance();
  const std::wstring shown =
      resources && resources->HasText(hsgt_names::IDR_TEXT_KLINE_ZBCOMM_20)
          ? resources->GetText(hsgt_names::IDR_TEXT_KLINE_ZBCOMM_20).GetData()
          : std::wstring();
  global::ZBConfigs indicators;
  // An indicator gets 1 when its name equals the resource text and its mask allows it for stocks.
  // If the text is missing, all entries get 0 and none is shown.
  for (const auto& [name, entry] : ZBCommMgr::GetInstance()->table())
    indicators[name] = !shown.empty() && name == shown && (entry.mask & kZBCommStock) ? 1 : 0;
  // With a window, the stock opens through the page handler of the window holding this panel;
  // otherwise the main panel's handler is used.
  HWND window = GetManager() ? GetManager()->GetPaintWindow() : nullptr;
  global::IPageTagHandler* pages =
      window ? global::PageTagHandlerOfWindow(window) : global::MainPanelPageHandler();
  if (!pages)
    return false;
  // Must come before ShowSingleStock, which takes the returned entry number as an argument.
  const int entry = pages->UpdateShowSingleDetailEnterInfo(SingleDetailPanelJPJLEnter::Create());
  fw::log::LogInfo(L"[MarketHushenHangqingHSGTPanel] open.stock market[%d] code[%s] entry[%d].",
                   market, code.c_str(), entry);
  return pages->ShowSingleStock(static_cast<int16_t>(market), code, std::wstring(), entry, 0, 2,
                                indicators);
}

void MarketHushenHangqingHSGTPanel::ChooseDate(bool request) {
  // Acts while the day's page is in front and otherwise does nothing, so a date set on the picker
  // from the main page, as the "more" button does, sends no second request through here.
  if (!tab_hsgt_ || tab_hsgt_->GetCurSel() != 1 || !select_datetime_)
    return;
  chosen_date_ = select_datetime_->GetDateValue();
  if (request)
    id_top_ = services_->RequestTopStocks(chosen_date_);
  // Both sides stay on item 1 until OnTopStocks chooses another: 0 for rows, 2 for an empty list,
  // 3 for a failed answer.
  for (DuiLib::CTabLayoutUI* t : {tab_sdcjg_sh_, tab_sdcjg_sz_}) {
    if (t)
      t->SelectItem(1);
  }
}

// ---- Answers ----

void MarketHushenHangqingHSGTPanel::OnNetValMinute(
    int ok,
    const data_wapi_signal::GetNetValMinuteRsp& rsp) {
  // Drops answers to other panels and to earlier refreshes; a failed answer leaves the figures
  // already shown.
  if (rsp.request.requestId != id_minute_ || ok != 1)
    return;
  struct Channel {
    const char* key;
    int16_t market;
    const wchar_t* date;
    const wchar_t* quota;
    const wchar_t* name;
    const wchar_t* price;
    const wchar_t* rate;
    const wchar_t* bar;
  };
  static const Channel kChannels[] = {
      {"hk2sh", 1, hsgt_names::TradeDate_HGT, hsgt_names::ED_HGT, hsgt_names::StockName__HGT,
       hsgt_names::newstPrice_HGT, hsgt_names::zdRate_HGT, hsgt_names::up_down_HGT},
      {"hk2sz", 0, hsgt_names::TradeDate_SGT, hsgt_names::ED_SGT, hsgt_names::StockName_SGT,
       hsgt_names::newstPrice_SGT, hsgt_names::zdRate_SGT, hsgt_names::up_down_SGT},
  };
  for (const Channel& ch : kChannels) {
    auto it = rsp.byDataType.find(ch.key);
    if (it == rsp.byDataType.end())
      continue;
    DuiLib::CControlUI* date = Find(ch.date);
    DuiLib::CControlUI* quota = Find(ch.quota);
    DuiLib::CControlUI* name = Find(ch.name);
    DuiLib::CControlUI* price = Find(ch.price);
    DuiLib::CControlUI* rate = Find(ch.rate);
    // A channel is filled completely or not at all: if one control is missing, its reference stock
    // is not subscribed either. The price label is just checked here, since OnStockHq writes it.
    if (!date || !quota || !name || !price || !rate || !Find(ch.bar))
      continue;
    const data_wapi_signal::NetValMinuteItem& item = it->second;
    std::string parts[3];
    // "2024-03-15" is shown as "2024年03月15日剩余额度"; the parts stay text, so leading zeros are kept.
    DateParts(item.tradeDate, parts);
    date->SetText((miscutil::AnsiToWide(parts[0].c_str()) + L"年" +
                   miscutil::AnsiToWide(parts[1].c_str()) + L"月" +
                   miscutil::AnsiToWide(parts[2].c_str()) + L"日剩余额度")
                      .c_str());
    // The quota arrives as text in units of ten thousand: "520000" is formatted as 5200000000.
    // Text that is no number is shown as it came.
    double remain = 0;
    quota->SetText(ReadNumber(item.dayAmtRemain, &remain)
                       ? miscutil::FormatAmountText(remain * 10000).c_str()
                       : miscutil::AnsiToWide(item.dayAmtRemain.c_str()).c_str());
    name->SetText(miscutil::AnsiToWide(item.stockName.c_str()).c_str());
    SetUpDownBar(ch.bar, item.upNum, item.flatNum, item.downNum);
    // This is where the reference code enters the panel: RegQuote stores it when connected, and
    // showing the page, reconnecting and OnStockHq all work from the stored code.
    RegQuote(ch.market, item.stockCode);
    rate->SetText(Percent2(item.priceChg).c_str());
    rate->SetAttribute(
        L"textcolor",
        sysapi::FormatW(L"#%08X", static_cast<unsigned>(SignARGB(item.priceChg))).c_str());
  }
}

// Fills the two southbound channels, then the stock list and the trend chart. A channel absent
// from the answer keeps its old figures, while the stock lists and the trend are replaced in any
// case.
void MarketHushenHangqingHSGTPanel::OnSouthFund(
    int ok,
    const data_wapi_signal::GetSnFundSouthDataRsp& rsp) {
  if (rsp.request.requestId != id_south_ || ok != 1)
    return;
  struct Channel {
    const char* key;
    const wchar_t* inflow;
    const wchar_t* quota;
    const wchar_t* rate;
    const wchar_t* bar;
  };
  static const Channel kChannels[] = {
      {"sh2hk", hsgt_names::NetInflow_GGT_hu, hsgt_names::ed_GGT_hu, hsgt_names::zdRate_GGT_hu,
       hsgt_names::up_down_GGT_hu},
      {"sz2hk", hsgt_names::NetInflow_GGT_shen, hsgt_names::ed_GGT_shen,
       hsgt_names::zdRate_GGT_shen, hsgt_names::up_down_GGT_shen},
  };
  auto colour = [](DuiLib::CControlUI* c, double v) {
    c->SetAttribute(L"textcolor",
                    sysapi::FormatW(L"#%08X", static_cast<unsigned>(SignARGB(v))).c_str());
  };
  for (const Channel& ch : kChannels) {
    auto it = rsp.change.find(ch.key);
    DuiLib::CControlUI* inflow = Find(ch.inflow);
    DuiLib::CControlUI* quota = Find(ch.quota);
    DuiLib::CControlUI* rate = Find(ch.rate);
    // The bar is not part of this check because SetUpDownBar looks it up itself and returns when
    // it is absent.
    if (it == rsp.change.end() || !inflow || !quota || !rate)
      continue;
    const data_wapi_signal::SnFundSouthChangeItem& item = it->second;
    // Amounts come in units of ten thousand and are scaled up before formatting; the colour needs
    // the sign alone, so it uses the unscaled value.
    inflow->SetText(miscutil::FormatAmountText(item.dayNetAmtIn * 10000).c_str());
    colour(inflow, item.dayNetAmtIn);
    quota->SetText(miscutil::FormatAmountText(item.dayAmtRemain * 10000).c_str());
    rate->SetText(Percent2(item.blockChange).c_str());
    colour(rate, item.blockChange);
    // The chp count is passed as the flat one, between rises and falls.
    SetUpDownBar(ch.bar, item.up, item.chp, item.down);
  }
  // Kept so that the options can switch sides through ShowSouthList without a new request.
  south_sh_ = rsp.sh2hkStocks;
  south_sz_ = rsp.sz2hkStocks;
  // Shanghai first, matching the option that Refresh selected when it sent the request.
  ShowSouthList(true);
  // The answer lists the newest record first; the chart reads oldest first.
  trend_.assign(rsp.trend.rbegin(), rsp.trend.rend());
  OnSouthChartOption(false);
  fw::log::LogInfo("[MarketHushenHangqingHSGTPanel] southbound trend[%d] sh[%d] sz[%d].",
                   static_cast<int>(trend_.size()), static_cast<int>(south_sh_.size()),
                   static_cast<int>(south_sz_.size()));
}

// Fills the northbound chart and the top traded list, and keeps both sides so ShowNorthTop can
// switch between them. The "more" button also takes its starting date from the Shanghai list kept
// here.
void MarketHushenHangqingHSGTPanel::OnNorthFund(int ok,
                                                const data_wapi_signal::GetSnFundDataRsp& rsp) {
  if (rsp.request.requestId != id_north_ || ok != 1)
    return;
  north_days_ = rsp.snNorthFundHistory;
  DrawNorthChart();
  top_sh_ = rsp.topSh;
  top_sz_ = rsp.topSz;
  ShowNorthTop(true);
  if (DuiLib::CControlUI* date = Find(hsgt_names::date_cjg); date && !top_sh_.empty())
    date->SetText(miscutil::AnsiToWide(top_sh_.front().tradeDate.c_str()).c_str());
  fw::log::LogInfo("[MarketHushenHangqingHSGTPanel] northbound days[%d] top sh[%d] sz[%d].",
                   static_cast<int>(north_days_.size()), static_cast<int>(top_sh_.size()),
                   static_cast<int>(top_sz_.size()));
}

void MarketHushenHangqingHSGTPanel::OnTopStocks(int ok, const data_wapi_signal::GetSDCJGRsp& rsp) {
  // The id is tested apart from the result, because a failure of this panel's own request must be
  // shown while someone else's must not.
  if (rsp.request.requestId != id_top_)
    return;
  if (ok != 1) {
    for (DuiLib::CTabLayoutUI* t : {tab_sdcjg_sh_, tab_sdcjg_sz_}) {
      if (t)
        t->SelectItem(3);
    }
    return;
  }
  if (tab_hsgt_)
    tab_hsgt_->SelectItem(1);
  struct Side {
    const std::vector<data_wapi_signal::SnFundTopStockItem>* items;
    const wchar_t* grid;
    DuiLib::CTabLayoutUI* tab;
  };
  const Side sides[] = {{&rsp.sh, hsgt_names::grid_sdcjg_sh, tab_sdcjg_sh_},
                        {&rsp.sz, hsgt_names::grid_sdcjg_sz, tab_sdcjg_sz_}};
  for (const Side& side : sides) {
    // An empty side switches to its own item and leaves its grid alone; the other side is still
    // filled.
    if (side.items->empty()) {
      if (side.tab)
        side.tab->SelectItem(2);
      continue;
    }
    if (CCommonGridUI* grid = BindGrid(side.grid)) {
      // A new model is made for each answer and handed to the grid; nothing here deletes it. The
      // second argument of SetData is 0 for the day's page and 1 for the main page's list in
      // ShowNorthTop.
      auto* model = new GridModelHSGT;
      model->SetData(*side.items, 0);
      grid->SetDataModel(model, 1);
    }
    if (side.tab)
      side.tab->SelectItem(0);
  }
  fw::log::LogInfo("[MarketHushenHangqingHSGTPanel] top traded stocks of %d: sh[%d] sz[%d].",
                   chosen_date_, static_cast<int>(rsp.sh.size()), static_cast<int>(rsp.sz.size()));
}

void MarketHushenHangqingHSGTPanel::OnServerTime(
    int ok,
    const data_wapi_signal::GetNowTimeFromServerRsp& rsp) {
  if (rsp.request.requestId != id_time_ || ok != 1 || !select_datetime_)
    return;
  // The server time is text in milliseconds since 1970: "1710460800000" becomes 1710460800
  // seconds, which is 15 March 2024 at a UTC+8 clock.
  const time_t seconds = static_cast<time_t>(std::strtoll(rsp.time.c_str(), nullptr, 10) / 1000);
  std::tm local{};
  localtime_r(&seconds, &local);
  // Builds the date as one number so that it compares in calendar order: year 124, month 2 and day
  // 15 of the tm structure give 20240315.
  const int today = (local.tm_year + 1900) * 10000 + (local.tm_mon + 1) * 100 + local.tm_mday;
  const int32_t last = services_->LastTradeDay();
  // The flag is true when the trade calendar already reaches today, for example 20240315 against
  // 20240315. The chosen date is read afterwards, because loading the days can change what the
  // picker holds.
  select_datetime_->LoadTradeDays(last >= today);
  chosen_date_ = select_datetime_->GetDateValue();
}

// ---- Reference quotes ----

void MarketHushenHangqingHSGTPanel::RegQuote(int16_t market, const std::string& code) {
  // Without a code or a connection nothing is sent and nothing is stored.
  if (code.empty() || !services_->QuoteConnected())
    return;
  // Market 1 selects the Shanghai pair of code and flag; any other value selects the Shenzhen
  // pair.
  std::string& stored = market == 1 ? code_hgt_ : code_sgt_;
  bool& subscribed = market == 1 ? sub_hgt_ : sub_sgt_;
  // Makes repeated calls harmless: showing the page, a fresh minute answer and a reconnect can all
  // ask for the same stock, and one subscription results.
  if (subscribed && stored == code)
    return;
  // A new reference stock: the old one's subscription goes first.
  if (subscribed && services_->RegQuote(market, stored, data_center::structs::E_HQ_PUSH_CANCEL))
    subscribed = false;
  // Stored before the registration is tried, so if that fails the next call from showing the page
  // or reconnecting still knows the stock. The argument may be the stored member itself, in which
  // case this changes nothing.
  stored = code;
  if (services_->RegQuote(market, code, data_center::structs::E_HQ_PUSH_REG))
    subscribed = true;
}

// The stored code is kept, so that the page can subscribe again when it is next shown. The flag is
// cleared on a successful cancel alone; a failed one still counts as subscribed.
void MarketHushenHangqingHSGTPanel::UnRegQuote(int16_t market, const std::string& code) {
  bool& subscribed = market == 1 ? sub_hgt_ : sub_sgt_;
  if (!subscribed || code.empty())
    return;
  if (services_->RegQuote(market, code, data_center::structs::E_HQ_PUSH_CANCEL))
    subscribed = false;
}

void MarketHushenHangqingHSGTPanel::OnNetStatus(const data_center::structs::NetStatus& status) {
  if (status.state == data_center::structs::NET_STATE_DISCONNECTED) {
    // The server forgot the subscriptions with the connection.
    sub_hgt_ = false;
    // Both flags have to be cleared, or RegQuote would take the stocks as still subscribed after
    // the reconnect and send nothing.
    sub_sgt_ = false;
    return;
  }
  if (status.state != data_center::structs::NET_STATE_CONNECTED)
    return;
  // A hidden page waits: its stocks are subscribed when it is shown again. The web page below is
  // reloaded either way.
  if (shown_) {
    RegQuote(1, code_hgt_);
    RegQuote(0, code_sgt_);
  }
  if (hsgtweb_)
    hsgtweb_->Reload();
}

// Uses the quote answer as a signal that something changed: it does not look at which stock came,
// but reads both reference stocks from the store. Nothing is shown until both codes are known.
void MarketHushenHangqingHSGTPanel::OnStockHq(const data_center::structs::RegStockHq_ans& ans,
                                              const data_center::structs::RegStockHq_req&,
                                              const data_center::structs::ResultMsg& msg) {
  if (code_hgt_.empty() || code_sgt_.empty() || msg.code != 0 || ans.stocks.empty())
    return;
  data_center::CPTDBEngine* store = data_center::CPTDBEngine::GetInstance();
  const std::pair<int16_t, const wchar_t*> labels[] = {{1, hsgt_names::newstPrice_HGT},
                                                       {0, hsgt_names::newstPrice_SGT}};
  for (const auto& [market, name] : labels) {
    DuiLib::CControlUI* label = Find(name);
    if (!label)
      continue;
    const std::string& code = market == 1 ? code_hgt_ : code_sgt_;
    data_center::StockHqRecord q;
    store->GetCurrStockData(market, code, &q);
    DWORD colour = kEqual;
    std::wstring text = L"---";
    // A price that is absent or practically zero shows "---" in the neutral colour instead of a
    // number.
    if (q.lastPrice != data_center::kNoValueDouble && std::fabs(q.lastPrice) > 1e-6) {
      data_center::KeySearchStockInfo info;
      store->GetMarketCodeInfo(market, code, &info);
      text.clear();
      miscutil::FormatNumber(&text, info.decimals, q.lastPrice);
      // Compares with the previous close: 10.05 after 10.00 is a rise, an equal price is neutral.
      colour = q.preClosePrice > q.lastPrice   ? kFall
               : q.preClosePrice < q.lastPrice ? kRise
                                               : kEqual;
    }
    label->SetText(text.c_str());
    label->SetAttribute(L"textcolor",
                        sysapi::FormatW(L"#%08X", static_cast<unsigned>(colour)).c_str());
  }
}

// ---- Lists, bars and charts ----

void MarketHushenHangqingHSGTPanel::ShowNorthTop(bool shanghai) {
  // Works from the lists kept by OnNorthFund, so clicking an option sends no request; an empty
  // list still replaces the rows of the other side.
  if (!grid_sdcj_stock_)
    return;
  auto* model = new GridModelHSGT;
  model->SetData(shanghai ? top_sh_ : top_sz_, 1);
  grid_sdcj_stock_->SetDataModel(model, 1);
}

void MarketHushenHangqingHSGTPanel::ShowSouthList(bool shanghai) {
  if (!grid_hs_stock_)
    return;
  auto* model = new GridModelGGT;
  model->SetData(shanghai ? south_sh_ : south_sz_);
  grid_hs_stock_->SetDataModel(model, 1);
}

// Shows rises, flats and falls as three segments sized by their counts, each with its number
// inside and its legend above. Colours, counts and legends are matched by index, so the three
// arrays must keep the same order.
void MarketHushenHangqingHSGTPanel::SetUpDownBar(const wchar_t* name,
                                                 int rise,
                                                 int flat,
                                                 int fall) {
  // The fonts come from the manager, so without one, or without its window, the bar is left as it
  // is.
  if (!GetManager() || !GetManager()->GetPaintWindow())
    return;
  DuiLib::CControlUI* c = Find(name);
  auto* bar =
      c ? static_cast<CPolygonMultiLabelUI*>(c->GetInterface(L"PolygonMultiLabel")) : nullptr;
  if (!bar)
    return;
  const DWORD colours[] = {0xFFEA2827, 0xFF666666, 0xFF61C869};
  const int counts[] = {rise, flat, fall};
  const wchar_t* legends[] = {L"涨", L"平", L"跌"};
  std::vector<PolygonSegment> segments;
  // Cleared first, since the texts are appended below and would pile up with each answer.
  bar->inner_texts.clear();
  bar->upper_texts.clear();
  HFONT value_font = GetManager()->GetFont(1601);
  HFONT legend_font = GetManager()->GetFont(1401);
  for (int i = 0; i < 3; ++i) {
    segments.push_back(PolygonSegment{static_cast<double>(counts[i]), colours[i]});
    bar->inner_texts.push_back(PolygonText{std::to_wstring(counts[i]), 0xFFFFFFFF, value_font});
    bar->upper_texts.push_back(PolygonText{legends[i], colours[i], legend_font});
  }
  bar->upper_text_offset = 24;
  bar->SetPolygons(segments, true);
}

void MarketHushenHangqingHSGTPanel::DrawNorthChart() {
  // An empty history keeps the chart that is already drawn.
  if (!linechart_ || north_days_.empty())
    return;
  LineChartKeyedHeader header;
  LineChartLineMap lines;
  std::vector<std::wstring> tips;
  if (!market::BuildNorthChart(&north_days_, &header, &lines, &tips))
    return;
  // Takes the last record as it stands after the build, which was given the vector's address. The
  // date 20240315 splits into 2024, 202403 % 100 = 3 and 15, shown as "2024-03-15".
  if (DuiLib::CControlUI* date = Find(hsgt_names::date_jme)) {
    const int d = north_days_.back().tradeDate;
    date->SetText(sysapi::FormatW(L"%04d-%02d-%02d", d / 10000, d / 100 % 100, d % 100).c_str());
  }
  linechart_->SetDataEx(header, lines, tips);
}

// Draws the southbound trend from the kept records: true for the net inflow option, false for the
// remaining quota. Switching needs no request, and without records the chart stays as it is.
void MarketHushenHangqingHSGTPanel::OnSouthChartOption(bool inflow) {
  if (!linechart_ggt_ || trend_.empty())
    return;
  LineChartHeader header;
  LineChartLineMap lines;
  std::vector<std::wstring> tips;
  if (!market::BuildSouthChart(trend_, inflow, &header, &lines, &tips))
    return;
  // The number of positions is fixed instead of following the data, and it is set before the data
  // is handed over.
  linechart_ggt_->auto_slot_count = false;
  linechart_ggt_->slot_count = market::kSouthChartPositions;
  linechart_ggt_->SetData(header, lines, tips);
}
