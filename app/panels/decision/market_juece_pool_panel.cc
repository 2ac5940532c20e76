/*
 * Runs one market panel that pairs an embedded web page with a native stock list and K-line
 * charts, in four variants that differ by a table row and a few branches. The page sends its stock
 * pool as JSON; TakePageCommand parses it into pool_ and keeps a copy in page_pool_, then a
 * notification leads through ShowPool to ShowPoolPage, which builds one page of rows. A search
 * replaces pool_ with the server's answer, matched by request id, and clearing it restores
 * page_pool_. Stock lookups, requests, menus and watchlist changes go through IJuecePoolServices,
 * which the constructor can take from outside. Create must succeed before the controls and charts
 * exist.
 */
#include "app/panels/decision/market_juece_pool_panel.h"

#include <json/reader.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <memory>

#include "app/browser/js_dialog_handler_base.h"
#include "app/charts/kline/kline_chart.h"
#include "app/controls/common_grid_ui.h"
#include "app/controls/msg_box_wnd.h"
#include "app/duilib_base/page_command_registration.h"
#include "app/duilib_base/page_tag_handler.h"
#include "app/grid/grid_services.h"
#include "app/store/cptdb_engine.h"
#include "app/webapi/data_wapi.h"
#include "app/webapi/signal_hubs.h"
#include "app/webapi/web_rules.h"
#include "app/zxg/zxg_mgr_center.h"
#include "base/log.h"
#include "base/miscutil_text.h"
#include "datacenter/stock_category.h"
#include "edition/edition.h"
#include "platform/duikit/dialog_builder.h"
#include "platform/sysapi/encoding.h"
#include "platform/sysapi/format.h"
#include "qnet/signed_in_user.h"

namespace decision {
namespace {

// FamilySpec indexes this table with the enum value and FamilyOfPage casts the index back, so the
// rows must keep the order of JueceFamily. The narrow strings are compared byte for byte with the
// "type" of the page's JSON, which is treated as UTF-8, so they must be compiled as UTF-8 too.
const JueceFamilySpec kSpecs[] = {
    {17, L"今日风口", L"MarketJueceJrfkPanel", L"market_hs_hq_agrd_container",
     L"market_hushen_hangqing_jrfk_panel.xml", L"jrfkweb", L"IDR_URL_JRFK", L"[MarketZSWDPanel]",
     "风口", L"blockswitch", L"stock_tab", 10, L"jcJrfkStockListItem.xml",
     L"IDR_URL_GET_JC_JRFK_SEARCH_RESULT"},
    {45, L"财报掘金", L"MarketJueceCbjjPanel", L"market_hs_hq_zjxg_container",
     L"market_hushen_hangqing_cbjj_panel.xml", L"cbjj_web", L"IDR_URL_CBJJ",
     L"[MarketHushenHangqingCBJJPanel]", "财报掘金", L"cbjjColumnSwitch", L"cbjj_tab", 10,
     L"jueceStockListItem.xml", L"IDR_URL_GET_JC_STOCK_POOL_SEARCH_RESULT"},
    {22, L"价值策略", L"MarketJueceJzclPanel", L"market_hs_hq_jzcl_container",
     L"market_hushen_hangqing_jzcl_panel.xml", L"jzcl_web", L"IDR_URL_JZCL", L"[MarketZSWDPanel]",
     "价值策略", L"jzclColumnSwitch", L"jzcl_tab", 5, L"jcJzcljStockListItem.xml",
     L"IDR_URL_GET_JC_STOCK_POOL_SEARCH_RESULT"},
    {18, L"Kestrix形态", L"MarketJueceKestrixxtPanel", L"market_hs_hq_kestrixxt_container",
     L"market_hushen_hangqing_kestrixxt_panel.xml", L"kestrixxt_web", L"IDR_URL_KESTRIXXT",
     L"[MarketJueceKestrixxtPanel]", "Kestrix形态", L"kestrixxtColumnSwitch", L"kestrixxt_tab", 10,
     L"jueceStockListItem.xml", L"IDR_URL_GET_JC_STOCK_POOL_SEARCH_RESULT"},
};

std::wstring SkinText(const wchar_t* key) {
  return DuiLib::CResourceManager::GetInstance()->GetText(key).str();
}

// GetInterface returns an untyped pointer, so the interface name asked for must belong to the
// class in the cast. A null control or one of another class gives null.
kline::CKLineChartPanelUI* AsChart(DuiLib::CControlUI* c) {
  return c ? static_cast<kline::CKLineChartPanelUI*>(c->GetInterface(L"KLineChartPanelUI"))
           : nullptr;
}

// The row itself must not be null; a row without a container, or without a label of that name,
// gives null instead.
DuiLib::CLabelUI* RowLabel(DuiLib::CControlUI* row, const wchar_t* name) {
  auto* box = static_cast<DuiLib::CContainerUI*>(row->GetInterface(L"Container"));
  DuiLib::CControlUI* c = box ? box->FindSubControl(name) : nullptr;
  return c ? static_cast<DuiLib::CLabelUI*>(c->GetInterface(L"Label")) : nullptr;
}

// "600000.SH" / "600000.SS" → market 1, "000001.SZ" → market 0; anything
// else (no suffix, more than one ".", another suffix) is refused.
bool SplitStockCode(const std::string& text, std::string* code, uint16_t* market) {
  // Both outputs are written after the last refusal has been ruled out, so a false return leaves
  // them as they were. The suffix test is case-sensitive: "600000.sh" is refused.
  const size_t dot = text.find('.');
  if (dot == std::string::npos || text.find('.', dot + 1) != std::string::npos)
    return false;
  const std::string suffix = text.substr(dot + 1);
  if (suffix == "SH" || suffix == "SS")
    *market = 1;
  else if (suffix == "SZ")
    *market = 0;
  else
    return false;
  *code = text.substr(0, dot);
  return true;
}

// A missing member reads as JSON null here, so missing, null and non-string values all come back
// as an empty string.
std::string TextMember(const Json::Value& v, const char* name) {
  const Json::Value& m = v[name];
  return m.isString() ? m.asString() : std::string();
}

// An integer member given as number or numeric text; |fallback| otherwise.
int IntMember(const Json::Value& v, const char* name, int fallback) {
  const Json::Value& m = v[name];
  if (m.isIntegral())
    return m.asInt();
  if (m.isDouble())
    return static_cast<int>(m.asDouble());
  // The whole string has to be a number: "12" gives 12, while "12a" stops strtol before the end
  // and an empty string has no digits, so both give the fallback.
  if (m.isString()) {
    char* end = nullptr;
    const std::string s = m.asString();
    const long n = std::strtol(s.c_str(), &end, 10);
    if (!s.empty() && end && *end == '\0')
      return static_cast<int>(n);
  }
  return fallback;
}

// |r| of a control in screen coordinates, as "l,t,r,b".
std::wstring ScreenRect(DuiLib::CControlUI* c) {
  DuiLib::CPaintManagerUI* pm = c ? c->GetManager() : nullptr;
  HWND w = pm ? pm->GetPaintWindow() : nullptr;
  // Without a window there is nothing to convert against, and the empty string shows up in the log
  // as an empty rect.
  if (!w)
    return std::wstring();
  const RECT r = c->GetPos();
  POINT tl{r.left, r.top};
  POINT br{r.right, r.bottom};
  ::ClientToScreen(w, &tl);
  ::ClientToScreen(w, &br);
  return sysapi::FormatW(L"%d,%d,%d,%d", static_cast<int>(tl.x), static_cast<int>(tl.y),
                         static_cast<int>(br.x), static_cast<int>(br.y));
}

}  // namespace

// No range check: the value must be one of the families that has a row in kSpecs.
const JueceFamilySpec& FamilySpec(JueceFamily family) {
  return kSpecs[static_cast<int>(family)];
}

// Leaves *family untouched when no row has this page id. The bound 4 must follow the number of
// rows in kSpecs.
bool FamilyOfPage(int page_id, JueceFamily* family) {
  for (int i = 0; i < 4; ++i) {
    if (kSpecs[i].page_id == page_id) {
      *family = static_cast<JueceFamily>(i);
      return true;
    }
  }
  return false;
}

bool IJuecePoolServices::IsInZxg(int16_t market, const std::string& code) {
  return ZxgMgrCenter::GetInstance()->IsInZxg(market, sysapi::GbkToWide(code), -1) != 0;
}

// On failure *name keeps its old value; callers rely on that, so an unknown stock shows the row
// layout's own text or goes to the menu with an empty name.
bool IJuecePoolServices::SecurityName(int16_t market, const std::string& code, std::wstring* name) {
  data_center::KeySearchStockInfo info;
  if (!data_center::CPTDBEngine::GetInstance()->GetMarketCodeInfo(market, code, &info))
    return false;
  *name = sysapi::GbkToWide(info.name);
  return true;
}

// Both tests must hold: the code has to exist in the local database under this market, and its
// number has to be classified as an A share.
bool IJuecePoolServices::IsAShare(int16_t market, const std::string& code) {
  return data_center::CPTDBEngine::GetInstance()->IsCodeExist(market, code) &&
         stockcategory::Is_A_stock_Ansi(market, code.c_str());
}

// Returns the id of the request that was sent, or 0 when it could not be built. Search treats 0 as
// "nothing was sent", and OnSearchResult matches the answer against any other id.
int64_t IJuecePoolServices::PostSearch(JueceFamily family,
                                       const std::wstring& code,
                                       int article_type,
                                       int product_column_id,
                                       int cid) {
  DataWapi* wapi = DataWapi::GetInstance();
  HttpRequestInfo request;
  if (family == JueceFamily::kJrfk) {
    // This family searches by article type; product_column_id and cid are not used on this path.
    if (!wapi->MakeJrfkStockSearchResultRequest(article_type, code, &request))
      return 0;
    wapi->PostGetJrfkStockSearchResult(request);
    return request.requestId;
  }
  // The value-strategy page sends no "CID".
  const int sent_cid = family == JueceFamily::kJzcl ? -1 : cid;
  if (!wapi->MakeStrategyStockPoolStockSearchResultRequest(code, product_column_id, sent_cid,
                                                           &request))
    return 0;
  wapi->GetStrategyStockPoolStockSearchResult(request);
  return request.requestId;
}

bool IJuecePoolServices::OpenStock(int16_t market, const std::string& code) {
  global::IPageTagHandler* handler = global::MainPanelPageHandler();
  if (!handler)
    return false;
  // The entry information is registered first because ShowSingleStock takes the id that the
  // registration returns.
  auto entry = SingleDetailPanelJPJLEnter::Create();
  entry->flags[0] = 1;
  const int entry_id = handler->UpdateShowSingleDetailEnterInfo(entry);
  fw::log::LogInfo(L"[KeyboardSearchFrame] OnItemSelected UpdateShowSingleDetailEnterInfo[%d]...",
                   entry_id);
  return handler->ShowSingleStock(market, sysapi::GbkToWide(code), L"", entry_id, 0, 18, {});
}

// Builds the address from the skin's URL text, the account's parameters and the central token. All
// families send PRODUCTID, and the hot-topic page adds USERID and VERSIONCODE.
std::wstring IJuecePoolServices::PageUrl(JueceFamily family) {
  const JueceFamilySpec& spec = FamilySpec(family);
  SignedInUser* user = SignedInUser::GetInstance();
  const SignedInUser::Account account = user->GetAccount();
  std::vector<std::pair<std::wstring, std::wstring>> params = {
      {L"PRODUCTID", sysapi::FormatW(L"%d", account.productId)}};
  if (family == JueceFamily::kJrfk) {
    params.push_back({L"USERID", sysapi::FormatW(L"%d", account.userId)});
    params.push_back({L"VERSIONCODE", edition::CodeWText()});
  }
  // The token's domain list joins those in the skin text with those granted to the signed-in
  // account. A domain found in both is kept once, in its place from the skin text.
  std::vector<std::wstring> domains =
      mainpanel::ParseServiceDomains(SkinText(mainpanel::kServiceDomainsKey));
  for (const std::wstring& d : user->GetWebAccess().service_domains) {
    if (std::find(domains.begin(), domains.end(), d) == domains.end())
      domains.push_back(d);
  }
  const std::wstring url =
      mainpanel::BuildTokenUrl(SkinText(spec.url_key), params, user->GetCentralToken(), domains);
  // An empty address is returned without the date parameter, so that Create can still recognise it
  // as empty and skip loading.
  return url.empty() ? url : miscutil::AppendDateParam(url);
}

// Two passes put the default group at the top wherever it stands in plate_list. Just the first
// plate with userGroup 0 is taken, under a fixed caption; plates with userGroup 1 follow in list
// order under their own names.
std::vector<std::pair<std::wstring, int>> IJuecePoolServices::MenuGroups() {
  std::vector<std::pair<std::wstring, int>> groups;
  const std::vector<ZxgPlateInfo>& plates = ZxgMgrCenter::GetInstance()->plate_list;
  for (const ZxgPlateInfo& p : plates) {
    if (p.userGroup == 0) {
      groups.emplace_back(L"默认", p.id);
      break;
    }
  }
  for (const ZxgPlateInfo& p : plates) {
    if (p.userGroup == 1)
      groups.emplace_back(p.name, p.id);
  }
  return groups;
}

void IJuecePoolServices::ShowStockMenu(const common_grid::QuoteMenuRequest& request) {
  common_grid::CommonGridServices().ShowQuoteMenu(request);
}

int IJuecePoolServices::AddToZxg(const std::vector<HQRowIndex>& stocks, int group) {
  return common_grid::CommonGridServices().AddToZxgBatchEx(stocks, group);
}

int IJuecePoolServices::DeleteFromZxg(const std::vector<HQRowIndex>& stocks) {
  return common_grid::CommonGridServices().DelFromZxgBatchEx(stocks);
}

void IJuecePoolServices::ShowRefusal(HWND owner, const std::wstring& body) {
  CMsgBoxWnd::ShowMsgBox(owner, SkinText(L"IDR_MSGBOX_CATION_STR").c_str(), nullptr, body.c_str(),
                         kMsgBoxOk, kMsgBoxIconWarning);
}

// Created on first use and never deleted, so the pointer stays valid for panels that are destroyed
// late in the program's exit.
IJuecePoolServices* IJuecePoolServices::Default() {
  static IJuecePoolServices* services = new IJuecePoolServices();
  return services;
}

DUI_BEGIN_MESSAGE_MAP(MarketJuecePoolPanel, duilib_base::PanelBase)
DUI_ON_MSGTYPE(L"click", MarketJuecePoolPanel::OnClick)
DUI_ON_MSGTYPE(L"itemactivate", MarketJuecePoolPanel::OnItemActivate)
DUI_ON_MSGTYPE(L"itemselect", MarketJuecePoolPanel::OnListItemSelect)
DUI_ON_MSGTYPE(L"itemrclick", MarketJuecePoolPanel::OnItemRightClick)
DUI_END_MESSAGE_MAP()

MarketJuecePoolPanel::MarketJuecePoolPanel(DuiLib::CPaintManagerUI* pm,
                                           JueceFamily family,
                                           IJuecePoolServices* services)
    : PanelBase(pm, FamilySpec(family).base_name),
      family_(family),
      spec_(FamilySpec(family)),
      services_(services ? services : IJuecePoolServices::Default()) {
  // The hot-topic page takes no part in the open-stock shortcut; the destructor repeats this
  // condition so that registering and unregistering stay paired.
  if (!IsJrfk())
    grid::GridShellServices().RegisterShortcutHandler(kShortcutOpenStock, this,
                                                      pm ? pm->GetPaintWindow() : nullptr);
  // Signals are connected before Create runs, so the handlers can be called while list_ and the
  // tabs are still missing; this is why they check for controls or a pending request id.
  data_wapi_signal::JueceSignals& hub = data_wapi_signal::GetJueceSignals();
  if (IsJrfk())
    hub.sigGetJrfkStockSearchResult.connect(this, &MarketJuecePoolPanel::OnSearchResult);
  else
    hub.sigGetStrategyStockPoolStockSearchResult.connect(this,
                                                         &MarketJuecePoolPanel::OnSearchResult);
  if (IsJzcl())
    hub.sigGetStockInstitutionDetails.connect(this, &MarketJuecePoolPanel::OnInstitutionDetails);
}

// Every place that still holds a pointer to this panel has to drop it here: the shortcut service,
// the signal hubs and the web control. A connection left behind would call into freed memory.
MarketJuecePoolPanel::~MarketJuecePoolPanel() {
  if (!IsJrfk())
    grid::GridShellServices().UnRegisterShortcutHandler(kShortcutOpenStock, this);
  data_wapi_signal::JueceSignals& hub = data_wapi_signal::GetJueceSignals();
  // All signals are disconnected without asking which family connected them. The watchlist signal
  // is connected at the very end of Create, so a panel whose Create failed never had it.
  hub.sigGetJrfkStockSearchResult.disconnect(this);
  hub.sigGetStrategyStockPoolStockSearchResult.disconnect(this);
  hub.sigGetStockInstitutionDetails.disconnect(this);
  GetZxgStockAddedSignal().disconnect(this);
  if (web_) {
    web_->RemoveJsCallbackHandler(this);
    web_->SetFrameHandler(nullptr);
  }
  disconnect_all();
}

// Answers to the shared class name and to the family's own name, so callers can ask for either;
// any other name is left to the base class.
LPVOID MarketJuecePoolPanel::GetInterface(LPCTSTR name) {
  if (DuiLib::EqualNoCase(name, L"MarketJuecePoolPanel") ||
      DuiLib::EqualNoCase(name, spec_.class_name))
    return this;
  return PanelBase::GetInterface(name);
}

// The layout tag is "KLineChartPanel", while AsChart later asks the created control for
// "KLineChartPanelUI". Other tags get null from here.
DuiLib::CControlUI* MarketJuecePoolPanel::CreateControl(LPCTSTR pstrClass) {
  if (DuiLib::EqualNoCase(pstrClass, L"KLineChartPanel"))
    return new kline::CKLineChartPanelUI;
  return nullptr;
}

// Fails only when the layout cannot be built. A control missing from the layout leaves its pointer
// unset, and the methods below check for that before they use it.
bool MarketJuecePoolPanel::Create(DuiLib::CContainerUI* parent, DuiLib::CNotifyPump* pump) {
  const std::wstring layout = std::wstring(kJueceLayoutFolder) + spec_.layout;
  if (!CreateFromXml(parent, layout.c_str(), pump)) {
    fw::log::LogError(L"%s::Create创建“%s”窗格失败！！！", spec_.class_name, spec_.title);
    return false;
  }
  // The web page.
  if (DuiLib::CControlUI* c = FindSubControl(spec_.web_name))
    web_ = static_cast<CCefWebUI*>(c->GetInterface(L"CefWeb"));
  if (web_) {
    const std::wstring prefix = spec_.log_prefix;
    // "user.info" carries the stock pool in each family. "open.stock" is registered for the
    // hot-topic page alone, and the wide texts are what is logged when a registration fails.
    std::vector<duilib_base::PageCommandRegistration> regs = {
        {L"user.info", prefix + L" JSONCMD_TYPE_USERINFO OnjsCallback 注册失败"}};
    if (IsJrfk())
      regs.push_back({L"open.stock", prefix + L" JSONCMD_TYPE_OPENSTOCK OnjsCallback 注册失败"});
    regs.push_back(
        {L"tokenExpired", prefix + L" JSONCMD_TYPE_TOKEN_EXPIRED OnjsCallback 注册失败"});
    registered_ =
        duilib_base::RegisterPageCommands(web_, this, regs, duilib_base::RegistrationResult::kAll);
    // Commands and the frame handler are in place before LoadUrl, since the page may send its pool
    // as soon as it runs.
    web_->SetFrameHandler(this);
    loaded_url_ = services_->PageUrl(family_);
    // The address was built with the user's token, so the log gets the redacted form.
    fw::log::LogInfo(L"[%s] “%s” loads %s", spec_.class_name, spec_.title,
                     mainpanel::RedactForLog(loaded_url_).c_str());
    if (!loaded_url_.empty())
      web_->LoadUrl(loaded_url_);
  }
  // The list, the charts and the state tab.
  if (DuiLib::CControlUI* c = FindSubControl(L"stock_info_list"))
    list_ = static_cast<DuiLib::CListUI*>(c->GetInterface(L"List"));
  kchart_ = AsChart(FindSubControl(L"kchart"));
  // The second chart exists outside the hot-topic page only. ShowCharts needs both charts, so it
  // does nothing on the hot-topic page.
  if (!IsJrfk())
    fchart_ = AsChart(FindSubControl(L"fchart"));
  if (kchart_)
    kchart_->SetPeriod(0);
  if (fchart_)
    fchart_->SetPeriod(100);
  // Until the first pool arrives the outer tab of the hot-topic page shows page 1, and
  // ShowPoolTabs switches it to 0. The other families have one state tab: page 1 while waiting, 0
  // for rows and 2 for an empty pool.
  if (IsJrfk()) {
    if (DuiLib::CTabLayoutUI* t = Tab(L"jrfk_tab"))
      t->SelectItem(1);
    if (DuiLib::CTabLayoutUI* t = Tab(L"stock_tab"))
      t->SelectItem(0);
  } else {
    if (DuiLib::CTabLayoutUI* t = Tab(spec_.state_tab))
      t->SelectItem(1);
    // There is no page count to show before a pool arrives; ShowPoolTabs makes this strip visible
    // again once it has rows.
    if (DuiLib::CControlUI* info = FindSubControl(L"page_info_layout"))
      info->SetVisible(false);
  }
  // The panel listens to its own notifications, which is how the SendNotify calls made in its name
  // come back to OnPanelNotify.
  OnNotify += DuiLib::MakeDelegate(this, [this](void* param) {
    OnPanelNotify(*static_cast<DuiLib::TNotifyUI*>(param));
    return true;
  });
  GetZxgStockAddedSignal().connect(this, &MarketJuecePoolPanel::OnZxgStockChanged);
  return true;
}

// FindSubControl is not const, hence the const_cast. The result is null both for a missing control
// and for one that is no tab layout.
DuiLib::CTabLayoutUI* MarketJuecePoolPanel::Tab(const wchar_t* name) const {
  DuiLib::CControlUI* c = const_cast<MarketJuecePoolPanel*>(this)->FindSubControl(name);
  return c ? static_cast<DuiLib::CTabLayoutUI*>(c->GetInterface(L"TabLayout")) : nullptr;
}

// Only the pool command is handled here. Everything else, such as "open.stock" and "tokenExpired",
// goes to the shared handler, built for this one call with the panel's window as its parent.
void MarketJuecePoolPanel::OnjsCallback(const cefrel::JsonInfo& info, CCefWebUI* owner) {
  if (info.name != "user.info") {
    CJsDialogHandlerBase common(GetManager() ? GetManager()->GetPaintWindow() : nullptr);
    common.OnjsCallback(info, owner);
    return;
  }
  TakePageCommand(info.json);
}

// Returns true once a new pool has been taken over. Each refusal happens before pool_ is assigned,
// so a bad message leaves the shown stocks alone, though it may already have changed the stored
// search parameters.
bool MarketJuecePoolPanel::TakePageCommand(const std::string& text) {
  Json::Value root;
  Json::CharReaderBuilder builder;
  std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
  if (!reader->parse(text.data(), text.data() + text.size(), &root, nullptr) || !root.isObject()) {
    fw::log::LogWarning(L"[%s] the page's pool is no JSON object.", spec_.class_name);
    return false;
  }
  const Json::Value& params = root["params"];
  if (root["type"].isNull() || params.isNull())
    return false;
  // The page's values are taken before the type is checked.
  if (params.isObject()) {
    // These values are sent with the next search, so a message of another type can still update
    // them. Each IntMember call passes the present value as fallback, so unreadable input changes
    // nothing.
    if (IsJrfk() && params.isMember("articleType")) {
      article_type_ = IntMember(params, "articleType", article_type_);
    } else if (IsJzcl() && params.isMember("productColumnId")) {
      // The remaining two families need cId and productColumnId together; if one is missing, both
      // keep their old values.
      product_column_id_ = IntMember(params, "productColumnId", product_column_id_);
    } else if (!IsJrfk() && !IsJzcl() && params.isMember("cId") &&
               params.isMember("productColumnId")) {
      cid_ = IntMember(params, "cId", cid_);
      product_column_id_ = IntMember(params, "productColumnId", product_column_id_);
    }
  }
  if (!root["type"].isString() || root["type"].asString() != spec_.command_type)
    return false;
  const Json::Value& data = root["data"];
  if (!data.isObject())
    return false;
  // Both members must be present, but only blockCode is read further down, for the block chart and
  // later page changes.
  if (IsJrfk() && (!data.isMember("hotspotName") || !data.isMember("blockCode")))
    return false;
  // "stock" must be an array or null; anything else is a malformed pool.
  if (!data.isMember("stock") || !(data["stock"].isArray() || data["stock"].isNull())) {
    fw::log::LogWarning(L"[%s] the page's pool has no stock list.", spec_.class_name);
    return false;
  }
  if (IsJrfk())
    block_code_ = sysapi::Utf8ToGbk(TextMember(data, "blockCode"));
  // The new pool is collected in a local list and moved in at the end. Entries that cannot be used
  // are skipped one by one and do not spoil the rest.
  std::vector<Item> pool;
  // A null "stock" passes the check above and iterates as an empty list, which gives an empty pool
  // and not an error.
  for (const Json::Value& e : data["stock"]) {
    if (!e.isObject() || !e["stockCode"].isString())
      continue;
    Item item;
    if (!SplitStockCode(e["stockCode"].asString(), &item.stockCode, &item.market))
      continue;
    if (IsJrfk()) {
      if (!e["blockCode"].isString())
        continue;
      item.blockCode = e["blockCode"].asString();
      const std::string date = TextMember(e, "date");
      if (!date.empty())
        item.publishDate = date;
    } else {
      if (IsJzcl()) {
        // The value-strategy page needs the member to be there, but a value that cannot be read as
        // a number still goes in as id 0.
        if (!e.isMember("id"))
          continue;
        item.id = IntMember(e, "id", 0);
      } else if (const std::string s = TextMember(e, "blockName"); !s.empty()) {
        item.themeName = sysapi::Utf8ToGbk(s);
      }
      if (const std::string s = TextMember(e, "subjectNature"); !s.empty())
        item.themeType = sysapi::Utf8ToGbk(s);
      if (const std::string s = TextMember(e, "publishTime"); !s.empty())
        item.publishTime = s;
    }
    pool.push_back(std::move(item));
  }
  pool_ = std::move(pool);
  // This copy is what ClearSearch returns to; search results replace pool_ alone.
  page_pool_ = pool_;
  fw::log::LogInfo(L"[%s] “%s” the page delivers %d stocks.", spec_.class_name, spec_.title,
                   static_cast<int>(pool_.size()));
  // With a manager the display is started by the family's notification, which OnPanelNotify turns
  // into ShowPool. Without one the call is made directly, so the pool is shown in both cases.
  if (DuiLib::CPaintManagerUI* pm = GetManager())
    pm->SendNotify(this, spec_.notify, 0, 0);
  else
    ShowPool();
  return true;
}

void MarketJuecePoolPanel::OnPanelNotify(DuiLib::TNotifyUI& msg) {
  // Notifications of child controls can pass through the same delegate; only those sent in the
  // panel's own name are meant here.
  if (msg.pSender != this)
    return;
  if (msg.sType == spec_.notify) {
    ShowPool();
  } else if (msg.sType == L"gridlist_menu") {
    // Both parameters are pointers owned by the sender, so they are used during this call and not
    // kept.
    const auto* item = reinterpret_cast<const common_grid::QuoteMenuItem*>(msg.lParam);
    const auto* stocks = reinterpret_cast<const std::vector<HQRowIndex>*>(msg.wParam);
    if (item && stocks)
      OnMenuCommand(*item, *stocks);
  } else if (msg.sType == L"errorforioptionzxgzjxg") {
    // wParam is the result code that OnMenuCommand received. A code with no text opens no message
    // box.
    const std::wstring body = CCommonGridUI::LimitText(static_cast<int>(msg.wParam));
    if (!body.empty())
      services_->ShowRefusal(GetManager() ? GetManager()->GetPaintWindow() : nullptr, body);
  } else if (msg.sType == L"visibleseted") {
    const bool shown = msg.wParam != 0;
    // Either chart may be unset, which the hot-topic page relies on for the second one.
    for (kline::CKLineChartPanelUI* chart : {kchart_, fchart_}) {
      if (chart)
        chart->OnVisible(shown);
    }
    // Rebuilding the rows when the panel appears reads the watchlist again, so the name and code
    // colours match its present state.
    if (shown)
      RefreshPoolPage();
  }
}

// Clicks on anything that is not a row of the list are ignored. An unknown stock still gets its
// menu, with an empty name.
void MarketJuecePoolPanel::OnItemRightClick(DuiLib::TNotifyUI& msg) {
  if (!list_ || !msg.pSender || list_->GetItemIndex(msg.pSender) < 0)
    return;
  int16_t market = 0;
  std::string code;
  if (!RowStock(msg.pSender, &market, &code))
    return;
  std::wstring name;
  services_->SecurityName(market, code, &name);
  ShowStockMenu(market, code, msg.ptMouse, {HQRowIndex{market, code, sysapi::WideToGbk(name)}});
}

void MarketJuecePoolPanel::ShowStockMenu(int16_t market,
                                         const std::string& code,
                                         POINT point,
                                         const std::vector<HQRowIndex>& stocks) {
  common_grid::QuoteMenuRequest request;
  request.market = market;
  request.code = sysapi::GbkToWide(code);
  request.grid = this;
  // The groups are needed only to choose where to add the stock, so they are collected just for a
  // stock that is not yet in the watchlist.
  request.not_in_zxg = !services_->IsInZxg(market, code);
  if (request.not_in_zxg)
    request.groups = services_->MenuGroups();
  request.selected = stocks;
  request.skin = L"menu_layout/menu_hq.xml";
  // The mouse point comes in client coordinates and has to be converted before it is stored as
  // screen_point. It was passed by value, so the caller's copy does not change.
  if (DuiLib::CPaintManagerUI* pm = GetManager()) {
    ::ClientToScreen(pm->GetPaintWindow(), &point);
    request.main_manager = pm;
  }
  request.screen_point = point;
  services_->ShowStockMenu(request);
}

void MarketJuecePoolPanel::OnMenuCommand(const common_grid::QuoteMenuItem& item,
                                         const std::vector<HQRowIndex>& stocks) {
  // Opening a stock does not depend on the list, so it is handled before the check that the list
  // is visible.
  if (item.command == L"menu_check") {
    services_->OpenStock(item.market, item.code);
    return;
  }
  const bool add = item.command == L"menu_add";
  if ((!add && item.command != L"menu_delete") || !list_ || !list_->IsVisible())
    return;
  const int result =
      add ? services_->AddToZxg(stocks, item.group_id) : services_->DeleteFromZxg(stocks);
  fw::log::LogInfo(L"[%s] %s of %u stocks: result[%d].", spec_.class_name,
                   add ? L"add to the watchlist" : L"delete from the watchlist",
                   static_cast<unsigned>(stocks.size()), result);
  // The hot-topic page stops here: it shows no refusal and does not refresh itself. Its rows can
  // still be recoloured through OnZxgStockChanged.
  if (IsJrfk())
    return;
  if (result != 0) {
    // The final true asks DuiLib for asynchronous delivery, so the message box opens after this
    // handler has returned. Only the number travels with it, so no pointer has to outlive the
    // call.
    if (DuiLib::CPaintManagerUI* pm = GetManager())
      pm->SendNotify(this, L"errorforioptionzxgzjxg", static_cast<WPARAM>(result), 0, true);
    return;
  }
  RefreshPoolPage();
}

void MarketJuecePoolPanel::OnInstitutionDetails(
    int ok,
    const data_wapi_signal::GetStockInstitutionDetailsRsp& rsp) {
  // An answer to any request but the latest one stored is dropped, so a slow reply cannot
  // overwrite the details of a newer stock.
  if (!IsJzcl() || rsp.request.requestId != institution_request_id_)
    return;
  DuiLib::CTabLayoutUI* summary_tab = Tab(L"summary_tab");
  DuiLib::CTabLayoutUI* details_tab = Tab(L"details_tab");
  // Both tabs use page 3 for a failed request, 2 for an answer without entries and 0 for rows. The
  // lists are left as they are on failure.
  if (!ok) {
    for (DuiLib::CTabLayoutUI* t : {summary_tab, details_tab}) {
      if (t)
        t->SelectItem(3);
    }
    return;
  }
  auto list = [this](const wchar_t* name) {
    DuiLib::CControlUI* c = FindSubControl(name);
    return c ? static_cast<DuiLib::CListUI*>(c->GetInterface(L"List")) : nullptr;
  };
  auto row = [this](const wchar_t* file) {
    DuiLib::CDialogBuilder builder;
    return builder.Create((std::wstring(kJueceLayoutFolder) + file).c_str(), nullptr, nullptr,
                          GetManager());
  };
  // A label missing from the layout is passed over. The label is made visible as well, so a text
  // set here shows even if the layout hides it.
  auto set = [](DuiLib::CControlUI* r, const wchar_t* name, const std::wstring& text) {
    if (DuiLib::CLabelUI* label = RowLabel(r, name)) {
      label->SetText(text.c_str());
      label->SetVisible(true);
    }
  };
  if (DuiLib::CListUI* summary = list(L"summary_info_list")) {
    summary->RemoveAll();
    for (const data_wapi_signal::InstitutionSummaryItem& e : rsp.summary) {
      if (DuiLib::CControlUI* r = row(L"jueceSummaryListItem.xml")) {
        set(r, L"type", e.type);
        set(r, L"holdNum", e.holdNum);
        set(r, L"holdTotal", e.holdTotal);
        set(r, L"changeDirection", e.changeDirection);
        // The list owns a row once Add succeeds; a refused row still belongs to this code and must
        // be deleted.
        if (!summary->Add(r))
          delete r;
      }
    }
  }
  if (summary_tab)
    summary_tab->SelectItem(rsp.summary.empty() ? 2 : 0);
  if (DuiLib::CListUI* details = list(L"details_info_list")) {
    details->RemoveAll();
    int number = 0;
    for (const data_wapi_signal::InstitutionDetailItem& e : rsp.details) {
      // The stock pool's row layout is reused here, so the labels that have no meaning for an
      // institution are hidden below. The number rises only for rows that were built, which keeps
      // the numbering without gaps.
      if (DuiLib::CControlUI* r = row(L"jueceStockListItem.xml")) {
        set(r, L"num", std::to_wstring(++number));
        set(r, L"name", e.name);
        if (DuiLib::CLabelUI* name = RowLabel(r, L"name"))
          name->SetToolTip(e.name.c_str());
        set(r, L"holdChange", e.holdChange);
        for (const wchar_t* unused : {L"code", L"subjectName", L"subjectNature", L"date"}) {
          if (DuiLib::CLabelUI* label = RowLabel(r, unused))
            label->SetVisible(false);
        }
        if (!details->Add(r))
          delete r;
      }
    }
  }
  if (details_tab)
    details_tab->SelectItem(rsp.details.empty() ? 2 : 0);
}

void MarketJuecePoolPanel::ShowPool() {
  ShowPoolTabs();
  // Where the pool and its search box lie, for the program's checks.
  fw::log::LogInfo(
      L"[%s] pool[%d] page[%s] search edit screen rect[%s] search button screen "
      L"rect[%s].",
      spec_.class_name, static_cast<int>(pool_.size()), PageLabel().c_str(),
      ScreenRect(FindSubControl(L"search_edit")).c_str(),
      ScreenRect(FindSubControl(L"search_btn")).c_str());
}

// Chooses the tab page by whether the pool is empty and fills the list from its first page when it
// is not.
void MarketJuecePoolPanel::ShowPoolTabs() {
  if (IsJrfk()) {
    DuiLib::CTabLayoutUI* jrfk = Tab(L"jrfk_tab");
    DuiLib::CTabLayoutUI* stock = Tab(L"stock_tab");
    // The hot-topic page needs the list and both tabs; if one is missing, nothing is switched at
    // all.
    if (!list_ || !jrfk || !stock)
      return;
    jrfk->SelectItem(0);
    if (pool_.empty()) {
      stock->SelectItem(2);
    } else {
      stock->SelectItem(0);
      ShowPoolPage(-1, true);
    }
    return;
  }
  DuiLib::CTabLayoutUI* tab = Tab(spec_.state_tab);
  if (!tab)
    return;
  DuiLib::CControlUI* info = FindSubControl(L"page_info_layout");
  if (pool_.empty()) {
    tab->SelectItem(2);
    if (info)
      info->SetVisible(false);
    return;
  }
  tab->SelectItem(0);
  if (info)
    info->SetVisible(true);
  ShowPoolPage(-1, true);
}

// Rebuilds the list for the page that begins at index start. A negative start means the first
// page, and select_first also moves the charts to the first row.
void MarketJuecePoolPanel::ShowPoolPage(int start, bool select_first) {
  if (!list_)
    return;
  // 8 is the market under which block codes are looked up; FillPoolItem uses it for the block name
  // as well. The block chart is set even when the pool is empty.
  if (IsJrfk() && kchart_ && !block_code_.empty())
    kchart_->SetStock(8, sysapi::GbkToWide(block_code_), true, INT_MAX, 0);
  list_->RemoveAll();
  if (pool_.empty())
    return;
  const int n = spec_.rows_per_page;
  // A start beyond the end falls back to the last page. With 23 stocks, 10 per page and a start of
  // 30, (23 - 1) / 10 * 10 gives 20, so rows 21 to 23 are shown. The empty pool has already
  // returned, so the subtraction cannot go below zero.
  page_start_ = std::max(start, 0);
  if (page_start_ >= static_cast<int>(pool_.size()))
    page_start_ = (static_cast<int>(pool_.size()) - 1) / n * n;
  const std::wstring layout = std::wstring(kJueceLayoutFolder) + spec_.row_layout;
  for (int i = page_start_; i < page_start_ + n && i < static_cast<int>(pool_.size()); ++i) {
    Item& item = pool_[static_cast<size_t>(i)];
    // Row numbers run through the whole pool and do not restart on each page: index 10 becomes row
    // 11.
    item.rowNo = i + 1;
    DuiLib::CDialogBuilder builder;
    DuiLib::CControlUI* row = builder.Create(layout.c_str(), nullptr, nullptr, GetManager());
    if (!row) {
      fw::log::LogError(L"[%s] the row layout %s is missing.", spec_.class_name, layout.c_str());
      continue;
    }
    FillPoolItem(row, item);
    // The tag of a value-strategy row is taken by the item's id, so its market goes into the name.
    // Market 1 with 600000 becomes "100600000", and market 0 with 000001 becomes "0000001".
    // RowStock takes this apart again and depends on six-digit codes.
    if (IsJzcl()) {
      row->SetName(
          sysapi::FormatW(L"%d%s", item.market * 100, sysapi::GbkToWide(item.stockCode).c_str())
              .c_str());
      row->SetTag(static_cast<UINT_PTR>(item.id));
    } else {
      row->SetName(sysapi::GbkToWide(item.stockCode).c_str());
      row->SetTag(item.market);
    }
    // As with the institution rows, ownership passes to the list only if Add succeeds.
    if (!list_->Add(row))
      delete row;
  }
  if (select_first && list_->GetCount() > 0) {
    list_->SelectItem(0, false);
    // The charts follow the selected row (the hot-topic page shows its block).
    int16_t market = 0;
    std::string code;
    if (!IsJrfk() && RowStock(list_->GetItemAt(0), &market, &code))
      ShowCharts(market, code);
  }
  UpdatePageLabel();
}

// Writes one stock into a row. If any expected label is missing, the method returns before the
// first write, so the row is added with the layout's own texts.
void MarketJuecePoolPanel::FillPoolItem(DuiLib::CControlUI* row, const Item& item) const {
  // These names have to match the label() calls below under the same family conditions. A name
  // used below but not listed here would yield null and be dereferenced.
  std::vector<const wchar_t*> names = {L"num", L"code", L"name"};
  if (IsJrfk()) {
    names.insert(names.end(), {L"fkConcept", L"date"});
  } else {
    if (!IsJzcl())
      names.push_back(L"subjectName");
    names.insert(names.end(), {L"subjectNature", L"date"});
  }
  std::vector<DuiLib::CLabelUI*> labels;
  for (const wchar_t* name : names) {
    DuiLib::CLabelUI* label = RowLabel(row, name);
    if (!label)
      return;
    labels.push_back(label);
  }
  auto label = [&](const wchar_t* name) {
    for (size_t i = 0; i < names.size(); ++i) {
      // Compared by text, because two equal literals need not share one address.
      if (std::wcscmp(names[i], name) == 0)
        return labels[i];
    }
    return static_cast<DuiLib::CLabelUI*>(nullptr);
  };
  label(L"num")->SetText(std::to_wstring(item.rowNo).c_str());
  label(L"code")->SetText(sysapi::GbkToWide(item.stockCode).c_str());
  std::wstring name;
  if (services_->SecurityName(static_cast<int16_t>(item.market), item.stockCode, &name))
    label(L"name")->SetText(name.c_str());
  if (IsJrfk()) {
    std::wstring block;
    if (services_->SecurityName(8, item.blockCode, &block))
      label(L"fkConcept")->SetText(block.c_str());
    label(L"date")->SetText(sysapi::GbkToWide(item.publishDate).c_str());
  } else {
    if (!IsJzcl())
      label(L"subjectName")->SetText(sysapi::GbkToWide(item.themeName).c_str());
    label(L"subjectNature")->SetText(sysapi::GbkToWide(item.themeType).c_str());
    label(L"date")->SetText(sysapi::GbkToWide(item.publishTime).c_str());
  }
  // The colour is fixed when the row is built, so a change in the watchlist becomes visible only
  // after the page is rebuilt, which is the purpose of RefreshPoolPage.
  const uint32_t colour = services_->IsInZxg(static_cast<int16_t>(item.market), item.stockCode)
                              ? kWatchedColour
                              : kPlainColour;
  label(L"name")->SetTextColor(colour);
  label(L"code")->SetTextColor(colour);
}

void MarketJuecePoolPanel::UpdatePageLabel() {
  // An empty pool leaves the label alone, so the "---/---" that Search writes on the hot-topic
  // page stays when nothing was found.
  if (pool_.empty())
    return;
  const int n = spec_.rows_per_page;
  // Both numbers are rounded up. With 23 stocks, 10 per page and page_start_ 20, the total is (23
  // + 9) / 10 = 3 and the current page is (20 + 1 + 9) / 10 = 3, shown as "3/3" with the down
  // button disabled.
  const int total = (static_cast<int>(pool_.size()) + n - 1) / n;
  const int current = (page_start_ + 1 + n - 1) / n;
  const std::wstring text = sysapi::FormatW(L"%d/%d", current, total);
  DuiLib::CControlUI* label = FindSubControl(L"page_info_label");
  // The button states follow from the same two numbers as the text, so an unchanged text skips
  // them as well.
  if (!label || label->GetText().str() == text)
    return;
  label->SetText(text.c_str());
  DuiLib::CControlUI* up = FindSubControl(L"page_up_btn");
  DuiLib::CControlUI* down = FindSubControl(L"page_down_btn");
  if (up && down) {
    up->SetEnabled(current != 1);
    down->SetEnabled(current != total);
  }
}

// Rebuilds the current page in place, for new colours or numbers, and puts the selection back if a
// row still exists at that index. ShowPoolPage moves back to the last page if the pool has become
// shorter.
void MarketJuecePoolPanel::RefreshPoolPage() {
  if (!list_)
    return;
  const int selected = list_->GetCurSel();
  ShowPoolPage(page_start_, false);
  if (selected >= 0 && selected < list_->GetCount())
    list_->SelectItem(selected, false);
}

void MarketJuecePoolPanel::PageUp() {
  const int n = spec_.rows_per_page;
  // Needs a full page before the current one, so page_start_ cannot become negative.
  if (page_start_ >= n) {
    page_start_ -= n;
    ShowPoolPage(page_start_, true);
  }
}

void MarketJuecePoolPanel::PageDown() {
  const int n = spec_.rows_per_page;
  // Moves on only if the next page has at least one stock. With 23 stocks and 10 per page, 10 goes
  // to 20, but 20 stays because 30 is past the end.
  if (page_start_ + n < static_cast<int>(pool_.size())) {
    page_start_ += n;
    ShowPoolPage(page_start_, true);
  }
}

// Returns true if a request was sent; the rows then arrive through OnSearchResult. Nothing here
// touches page_pool_, so ClearSearch can bring the page's stocks back afterwards.
bool MarketJuecePoolPanel::Search(const std::wstring& text) {
  if (!list_)
    return false;
  // The old page count no longer fits once a search starts, so it is blanked or hidden before the
  // code is checked.
  if (IsJrfk()) {
    if (DuiLib::CControlUI* label = FindSubControl(L"page_info_label"))
      label->SetText(L"---/---");
  } else if (DuiLib::CControlUI* info = FindSubControl(L"page_info_layout")) {
    info->SetVisible(false);
  }
  const std::string code = sysapi::WideToGbk(text);
  // The text carries no market, so Shanghai (1) is tried first and then Shenzhen (0).
  const bool valid =
      !code.empty() && (services_->IsAShare(1, code) || services_->IsAShare(0, code));
  int64_t id = 0;
  if (valid) {
    // The waiting page is selected before the request goes out, and OnSearchResult replaces it.
    if (DuiLib::CTabLayoutUI* tab = Tab(spec_.state_tab))
      tab->SelectItem(1);
    id = services_->PostSearch(family_, text, article_type_, product_column_id_, cid_);
  }
  // The id is 0 both when the code was refused above and when PostSearch could not build a
  // request, so the two cases end alike.
  if (id == 0) {
    // No A share of Shanghai or Shenzhen: the list empties without a request.
    fw::log::LogInfo(L"[%s] search[%s] is no A share of Shanghai or Shenzhen; no request.",
                     spec_.class_name, text.c_str());
    pool_.clear();
    // The hot-topic page stays on tab page 0 with a cleared list, while the other families show
    // the empty state through ShowPool.
    if (IsJrfk()) {
      if (DuiLib::CTabLayoutUI* tab = Tab(L"stock_tab"))
        tab->SelectItem(0);
      ShowPoolPage(-1, true);
    } else {
      ShowPool();
    }
    return false;
  }
  search_request_id_ = id;
  fw::log::LogInfo(L"[%s] search[%s] request id[%lld].", spec_.class_name, text.c_str(),
                   static_cast<long long>(id));
  return true;
}

// The first argument is ignored, so whatever stocks the answer holds are shown, and an answer
// without stocks empties the pool.
void MarketJuecePoolPanel::OnSearchResult(
    int,
    const data_wapi_signal::GetJueceStockSearchResultRsp& rsp) {
  // Id 0 stands for "no search is pending", so it is refused before the comparison. For the
  // hot-topic page the tab tested here is the same "stock_tab" that is used without a check below.
  if (!Tab(spec_.state_tab) || search_request_id_ == 0 ||
      rsp.request.requestId != search_request_id_)
    return;
  pool_ = rsp.stocks;
  if (IsJrfk()) {
    Tab(L"stock_tab")->SelectItem(0);
    ShowPoolPage(-1, true);
  } else {
    ShowPool();
  }
}

void MarketJuecePoolPanel::ClearSearch() {
  if (DuiLib::CControlUI* edit = FindSubControl(L"search_edit"))
    edit->SetText(L"");
  // Forgetting the id makes OnSearchResult drop an answer that is still on its way, which would
  // otherwise replace the restored pool.
  search_request_id_ = 0;
  pool_ = page_pool_;
  ShowPool();
}

void MarketJuecePoolPanel::OnZxgStockChanged(int& kind, int&, int&) {
  // Other kinds of change are ignored; kind 0 recolours the rows of the current page.
  if (kind == 0)
    RefreshPoolPage();
}

// Reads market and code back from what ShowPoolPage stored in the row. It accepts a null row and
// anything that is not in the list and returns false, so callers can pass a notification's sender
// or the result of GetItemAt directly.
bool MarketJuecePoolPanel::RowStock(DuiLib::CControlUI* row,
                                    int16_t* market,
                                    std::string* code) const {
  if (!row || !list_ || row->GetParent() == nullptr)
    return false;
  if (list_->GetItemIndex(row) < 0)
    return false;
  const std::wstring name = row->GetName().str();
  if (IsJzcl()) {
    if (name.empty() || name.find_first_not_of(L"0123456789") != std::wstring::npos)
      return false;
    // Reverses the name built in ShowPoolPage: "100600000" splits into market 1 and 600000, and
    // "0000001" into market 0 and 1.
    const long long id = std::wcstoll(name.c_str(), nullptr, 10);
    *market = static_cast<int16_t>(id / 100000000LL);
    char text[16];
    // The padding restores the zeros lost in the number, so 1 becomes "000001". The remainder has
    // at most eight digits and fits the buffer.
    std::snprintf(text, sizeof text, "%06lld", id % 100000000LL);
    *code = text;
    return true;
  }
  *market = static_cast<int16_t>(row->GetTag());
  *code = sysapi::WideToGbk(name);
  return !code->empty();
}

// Acts on key release, and only while the panel can be seen in a window that is neither hidden nor
// minimised, since other panels may be registered for the same shortcut. It returns true whether
// or not a stock was opened.
bool MarketJuecePoolPanel::OnShortCut(int id, bool keyUp, const shortcut_rel::ShortCutKey&) {
  DuiLib::CPaintManagerUI* pm = GetManager();
  HWND w = pm ? pm->GetPaintWindow() : nullptr;
  if (id != kShortcutOpenStock || !keyUp || IsJrfk() || !list_ || !IsVisible() || !w ||
      !::IsWindowVisible(w) || ::IsIconic(w))
    return true;
  int16_t market = 0;
  std::string code;
  // With no row selected there is no valid row to read, and RowStock refuses it.
  if (RowStock(list_->GetItemAt(list_->GetCurSel()), &market, &code))
    services_->OpenStock(market, code);
  return true;
}

// Buttons are told apart by their control names, so these must match the names in each family's
// layout. A notification without a sender matches none.
void MarketJuecePoolPanel::OnClick(DuiLib::TNotifyUI& msg) {
  const std::wstring name = msg.pSender ? msg.pSender->GetName().str() : std::wstring();
  if (name == L"page_up_btn") {
    PageUp();
  } else if (name == L"page_down_btn") {
    PageDown();
  } else if (name == L"search_btn") {
    if (DuiLib::CControlUI* edit = FindSubControl(L"search_edit"))
      Search(edit->GetText().str());
  } else if (name == L"clear_search_btn") {
    ClearSearch();
  }
}

// The sender is the row itself here, unlike in OnListItemSelect, where it is the list. This works
// for the hot-topic page too.
void MarketJuecePoolPanel::OnItemActivate(DuiLib::TNotifyUI& msg) {
  int16_t market = 0;
  std::string code;
  if (RowStock(msg.pSender, &market, &code))
    services_->OpenStock(market, code);
}

void MarketJuecePoolPanel::OnListItemSelect(DuiLib::TNotifyUI& msg) {
  if (msg.sType != L"itemselect" || !list_ || msg.pSender != list_ || IsJrfk())
    return;
  int16_t market = 0;
  std::string code;
  // wParam carries the index of the newly selected row. The hot-topic page has left above, because
  // its chart shows the block and not the row.
  if (RowStock(list_->GetItemAt(static_cast<int>(msg.wParam)), &market, &code))
    ShowCharts(market, code);
}

// Both charts are moved together or not at all, so they cannot show different stocks.
void MarketJuecePoolPanel::ShowCharts(int16_t market, const std::string& code) {
  if (!kchart_ || !fchart_)
    return;
  const std::wstring wide = sysapi::GbkToWide(code);
  kchart_->SetStock(market, wide, true, INT_MAX, 0);
  fchart_->SetStock(market, wide, true, INT_MAX, 0);
}

// Gives the index described in Create, or -1 when the layout has no such tab.
int MarketJuecePoolPanel::StatePage() const {
  DuiLib::CTabLayoutUI* tab = Tab(spec_.state_tab);
  return tab ? tab->GetCurSel() : -1;
}

std::wstring MarketJuecePoolPanel::PageLabel() const {
  DuiLib::CControlUI* c =
      const_cast<MarketJuecePoolPanel*>(this)->FindSubControl(L"page_info_label");
  return c ? c->GetText().str() : std::wstring();
}

bool MarketJuecePoolPanel::PageUpEnabled() const {
  DuiLib::CControlUI* c = const_cast<MarketJuecePoolPanel*>(this)->FindSubControl(L"page_up_btn");
  return c && c->IsEnabled();
}

bool MarketJuecePoolPanel::PageDownEnabled() const {
  DuiLib::CControlUI* c = const_cast<MarketJuecePoolPanel*>(this)->FindSubControl(L"page_down_btn");
  return c && c->IsEnabled();
}

// Holds one entry per row, empty where the label is missing, so an index in the result is also the
// row's index in the list.
std::vector<std::wstring> MarketJuecePoolPanel::RowTexts(const wchar_t* name) const {
  std::vector<std::wstring> out;
  if (!list_)
    return out;
  for (int i = 0; i < list_->GetCount(); ++i) {
    DuiLib::CLabelUI* label = RowLabel(list_->GetItemAt(i), name);
    out.push_back(label ? label->GetText().str() : std::wstring());
  }
  return out;
}

// 0 stands for a bad row index or a missing label, and cannot be told apart from a label whose
// colour is really 0.
uint32_t MarketJuecePoolPanel::RowTextColour(int row, const wchar_t* name) const {
  if (!list_ || row < 0 || row >= list_->GetCount())
    return 0;
  DuiLib::CLabelUI* label = RowLabel(list_->GetItemAt(row), name);
  return label ? label->GetTextColor() : 0;
}

}  // namespace decision
