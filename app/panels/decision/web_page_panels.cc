#include "app/panels/decision/web_page_panels.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include <json/reader.h>
#include <json/writer.h>

#include "app/duilib_base/page_tag_handler.h"
#include "app/store/cptdb_engine.h"
#include "app/webapi/web_rules.h"
#include "base/log.h"
#include "base/miscutil_text.h"
#include "datacenter/data_center_signals.h"
#include "datacenter/hq_request_api.h"
#include "edition/edition.h"
#include "platform/duikit/dialog_builder.h"
#include "platform/sysapi/format.h"
#include "qnet/signed_in_user.h"

namespace decision {
namespace {

constexpr wchar_t kJueceFolder[] = L"market_hushen_juece_panel\\";
constexpr wchar_t kOtherFolder[] = L"market_hushen_other_panel\\";
constexpr wchar_t kToolFolder[] = L"market_hushen_tool_panel\\";
constexpr uint32_t kUserParams = kParamUserId | kParamToken | kParamProductId;

std::wstring SkinText(const wchar_t* key) {
  return DuiLib::CResourceManager::GetInstance()->GetText(key).str();
}

std::wstring Folder(const wchar_t* folder, const wchar_t* file) {
  return std::wstring(folder) + file;
}

const std::vector<WebPanelSpec>& Specs() {
  static const std::vector<WebPanelSpec>* specs = [] {
    static std::vector<std::wstring> layouts;
    layouts.reserve(8);
    auto at = [](const wchar_t* folder, const wchar_t* file) {
      layouts.push_back(Folder(folder, file));
      return layouts.back().c_str();
    };
    return new std::vector<WebPanelSpec>{
        {L"MarketJueceJcfjPanel",
         25,
         L"market_hs_hq_jgwj_container",
         at(kJueceFolder, L"market_hushen_hangqing_jcfj_panel.xml"),
         L"jcfjweb",
         L"IDR_URL_JCFJ",
         0,
         {"open.stock"},
         {nullptr},
         false,
         WebCommandEntry::kCommon,
         false,
         L"MarketJueceJcfjPanel::Create创建“决策伏击”窗格失败！！！"},
        {L"MarketJueceJgwjPanel",
         44,
         L"market_hs_hq_jgwj_container",
         at(kJueceFolder, L"market_hushen_hangqing_jgwj_panel.xml"),
         L"kestrixclweb",
         L"IDR_URL_JGWJ",
         kParamToken | kParamProductId,
         {"open.stock", "tokenExpired"},
         {nullptr, L"[MarketZSWDPanel] JSONCMD_TYPE_TOKEN_EXPIRED OnjsCallback 注册失败"},
         false,
         WebCommandEntry::kCommon,
         false,
         L"MarketJueceJgwjPanel::Create创建“机构挖掘”窗格失败！！！"},
        {L"MarketPublicOfferingPanel",
         57,
         L"market_public_offering_container",
         at(kJueceFolder, L"market_public_offering_panel.xml"),
         L"h5web",
         L"IDR_URL_PUBLIC_OFFERING",
         kParamVersionCode | kParamToken,
         {"user.info", "open.stock", "open.loginframe", "open_browser", "tokenExpired"},
         {L"[MarketPublicOfferingPanel] JSONCMD_TYPE_USERINFO OnjsCallback 注册失败", nullptr,
          nullptr, L"[MarketPublicOfferingPanel] JSONCMD_TYPE_OPEN_BROWSER OnjsCallback 注册失败",
          L"[MarketPublicOfferingPanel] JSONCMD_TYPE_TOKEN_EXPIRED OnjsCallback 注册失败"},
         true,
         WebCommandEntry::kChained,
         true,
         L"[MarketPublicOfferingPanel] 创建“直播”窗格失败！！！"},
        {L"MarketPublicTestPanel",
         58,
         L"market_public_test_container",
         at(kJueceFolder, L"market_public_test_panel.xml"),
         L"h5web",
         L"IDR_URL_PUBLIC_TEST",
         0,
         {"user.info", "open.stock", "open.loginframe", "open_browser", "open.web"},
         {L"[MarketPublicTestPanel] JSONCMD_TYPE_USERINFO OnjsCallback 注册失败", nullptr, nullptr,
          L"[MarketPublicTestPanel] JSONCMD_TYPE_OPEN_BROWSER OnjsCallback 注册失败",
          L"[MarketPublicTestPanel] JSONCMD_TYPE_OPEN_WEB OnjsCallback 注册失败"},
         true,
         WebCommandEntry::kChained,
         true,
         L"[MarketPublicTestPanel] 创建“直播”窗格失败！！！"},
        {L"MarketGuQuanZhiYaPanel",
         42,
         L"market_rongzirongquan_container",
         at(kOtherFolder, L"market_guquanzhiya_panel.xml"),
         L"gqzyweb",
         L"IDR_URL_GQZY_INFO",
         0,
         {},
         {},
         true,
         WebCommandEntry::kCommon,
         false,
         L"MarketGuQuanZhiYaPanel::Create创建“股权质押”窗格失败！！！"},
        {L"MarketRongZiRongQuanPanel",
         41,
         L"market_rongzirongquan_container",
         at(kOtherFolder, L"market_rongzirongquan_panel.xml"),
         L"rzrqweb",
         L"IDR_URL_RZRQ_INFO",
         0,
         {},
         {},
         true,
         WebCommandEntry::kCommon,
         false,
         L"MarketRongZiRongQuanPanel::Create创建“融资融券”窗格失败！！！"},
        {L"MarketHuShenToolBlockSentimentPanel",
         51,
         L"market_block_sentiment_container",
         at(kToolFolder, L"market_hushen_tool_block_sentiment_panel.xml"),
         L"yqjk_web",
         L"IDR_URL_SENTIMENT",
         0,
         {"user.info", "open.stock", "open.web"},
         {L"[MarketHuShenToolBlockSentimentPanel] JSONCMD_TYPE_USERINFO OnjsCallback 注册失败",
          nullptr,
          L"[MarketHuShenToolBlockSentimentPanel] JSONCMD_TYPE_OPEN_WEB OnjsCallback 注册失败"},
         true,
         WebCommandEntry::kChained,
         false,
         L"[MarketBlockSentimentPanel] 创建“舆情监控”窗格失败！！！"},
        {L"MarketCYJYReportPanel",
         89,
         L"market_public_cyjy_report_container",
         L"panel_layout\\industrial_chain_map\\market_cyjy_report_panel.xml",
         L"h5web",
         L"IDR_URL_CHAIN_INDUSTRY_REPORT",
         kParamToken,
         {"open.chaindetail", "open.stock", "open.loginframe", "open_browser", "open.web",
          "tokenExpired"},
         {L"[MarketCYJYReportPanel] JSONCMD_TYPE_OPEN_CHAIN_DETAIL OnjsCallback 注册失败",
          L"[MarketCYJYReportPanel] JSONCMD_TYPE_OPENSTOCK OnjsCallback 注册失败",
          L"[MarketCYJYReportPanel] JSONCMD_TYPE_OPEN_LOGINFRAME OnjsCallback 注册失败",
          L"[MarketCYJYReportPanel] JSONCMD_TYPE_OPEN_BROWSER OnjsCallback 注册失败",
          L"[MarketCYJYReportPanel] JSONCMD_TYPE_OPEN_WEB OnjsCallback 注册失败",
          L"[MarketCYJYReportPanel] JSONCMD_TYPE_TOKEN_EXPIRED OnjsCallback 注册失败"},
         true,
         WebCommandEntry::kChained,
         true,
         L"[MarketCYJYReportPanel] 创建产业专题报告窗格失败！"},
        {L"MarketCeluePanel",
         0,
         L"market_hs_container",
         at(kJueceFolder, L"market_zswd_panel.xml"),
         L"zswdweb",
         nullptr,
         0,
         {"user.info", "open.stock", "open.pdf", "open_browser", "open.web", "tokenExpired"},
         {L"[MarketCeluePanel] JSONCMD_TYPE_USERINFO OnjsCallback 注册失败", nullptr, nullptr,
          L"[MarketCeluePanel] JSONCMD_TYPE_OPEN_BROWSER OnjsCallback 注册失败",
          L"[MarketCeluePanel] JSONCMD_TYPE_OPEN_WEB OnjsCallback 注册失败",
          L"[MarketCeluePanel] JSONCMD_TYPE_TOKEN_EXPIRED OnjsCallback 注册失败"},
         true,
         WebCommandEntry::kChained,
         true,
         L"[MarketZSWDPanel] 创建“沪深”窗格失败！！！"},
    };
  }();
  return *specs;
}

bool IsPathStart(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c == '$';
}

}  // namespace

// ---- Services ----

std::wstring IWebPanelServices::PageUrl(const wchar_t* url_key, uint32_t params) {
  return PageUrlWith(url_key, params, {});
}

std::wstring IWebPanelServices::PageUrlWith(
    const wchar_t* url_key,
    uint32_t params,
    const std::vector<std::pair<std::wstring, std::wstring>>& extra) {
  const std::wstring templ = url_key ? SkinText(url_key) : std::wstring();
  if (templ.empty())
    return templ;
  SignedInUser* user = SignedInUser::GetInstance();
  const SignedInUser::Account account = user->GetAccount();
  std::vector<std::pair<std::wstring, std::wstring>> values = extra;
  if (params & kParamUserId)
    values.push_back({L"USERID", sysapi::FormatW(L"%d", account.userId)});
  if (params & kParamProductId)
    values.push_back({L"PRODUCTID", sysapi::FormatW(L"%d", account.productId)});
  if (params & kParamVersionCode)
    values.push_back({L"VERSIONCODE", edition::CodeWText()});
  std::vector<std::wstring> domains =
      mainpanel::ParseServiceDomains(SkinText(mainpanel::kServiceDomainsKey));
  for (const std::wstring& d : user->GetWebAccess().service_domains) {
    if (std::find(domains.begin(), domains.end(), d) == domains.end())
      domains.push_back(d);
  }
  // TOKEN expands to nothing when the row does not name it.
  const std::wstring token = (params & kParamToken) ? user->GetCentralToken() : std::wstring();
  return miscutil::AppendDateParam(mainpanel::BuildTokenUrl(templ, values, token, domains));
}

bool IWebPanelServices::Snapshot(int16_t market,
                                 const std::string& code,
                                 data_center::StockHqRecord* q) {
  return data_center::CPTDBEngine::GetInstance()->GetCurrStockData(market, code, q);
}

size_t IWebPanelServices::BlockStockCount(const std::string& code) {
  std::vector<data_center::StockDateItem> items;
  return data_center::CPTDBEngine::GetInstance()->GetBlockStockInfos(code, &items);
}

void IWebPanelServices::RegisterList(int32_t kind, int32_t op) {
  data_center::structs::RegType2StockSimple_req req;
  req.market = 0;
  req.blockType = kind;
  req.reserved[0] = 15;
  req.reserved[1] = 0;
  req.ePushFlag = op;
  int32_t id = 0;
  datacenter::net::HQ_RegType2StockSimple(req, &id);
}

IWebPanelServices* IWebPanelServices::Default() {
  static IWebPanelServices* services = new IWebPanelServices();
  return services;
}

const WebPanelSpec* WebPanelSpecOf(uint16_t page_id) {
  static constexpr uint16_t kCelue[] = {15, 16, 19, 20, 21, 23, 24, 27, 28, 29, 30, 31, 33, 73};
  if (page_id == 0 || std::find(std::begin(kCelue), std::end(kCelue), page_id) != std::end(kCelue))
    return &Specs().back();
  for (const WebPanelSpec& s : Specs()) {
    if (s.page_id == page_id)
      return &s;
  }
  return nullptr;
}

// ---- WebPagePanel ----

WebPagePanel::WebPagePanel(DuiLib::CPaintManagerUI* pm,
                           const WebPanelSpec& spec,
                           IWebPanelServices* services)
    : PanelBase(pm, spec.container),
      CJsDialogHandlerBase(spec.keeps_window && pm ? pm->GetPaintWindow() : nullptr),
      spec_(spec),
      services_(services ? services : IWebPanelServices::Default()) {}

WebPagePanel::~WebPagePanel() {
  if (web_) {
    if (registered_)
      web_->RemoveJsCallbackHandler(this);
    web_->SetPopupHandler(nullptr);
    web_->SetFrameHandler(nullptr);
    web_->SetLoadEndCallback(nullptr, nullptr);
  }
  disconnect_all();
}

LPVOID WebPagePanel::GetInterface(LPCTSTR name) {
  if (DuiLib::EqualNoCase(name, spec_.class_name) || DuiLib::EqualNoCase(name, L"WebPagePanel"))
    return this;
  return PanelBase::GetInterface(name);
}

bool WebPagePanel::Create(DuiLib::CContainerUI* parent, DuiLib::CNotifyPump* pump) {
  const std::wstring layout = std::wstring(L"panel_layout\\market_hushenpanel\\") + spec_.layout;
  if (!CreateFromXml(parent, layout.c_str(), pump)) {
    fw::log::LogError(L"%s", spec_.create_failure);
    return false;
  }
  InitWebPage();
  return true;
}

void WebPagePanel::BindAndRegister() {
  if (DuiLib::CControlUI* c = FindSubControl(spec_.web_name))
    web_ = static_cast<CCefWebUI*>(c->GetInterface(L"CefWeb"));
  if (!web_)
    return;
  std::vector<duilib_base::PageCommandRegistration> regs;
  for (size_t i = 0; i < spec_.commands.size(); ++i) {
    const std::string name = spec_.commands[i];
    const wchar_t* refusal = i < spec_.refusal.size() ? spec_.refusal[i] : nullptr;
    const std::wstring wide(name.begin(), name.end());
    regs.push_back({wide, refusal ? std::wstring(refusal)
                                  : L"[" + std::wstring(spec_.class_name) + L"] " + wide +
                                        L" OnjsCallback 注册失败"});
  }
  registered_ = !regs.empty() && duilib_base::RegisterPageCommands(
                                     web_, this, regs, duilib_base::RegistrationResult::kLast);
  if (spec_.popup_hook)
    web_->SetPopupHandler(this);
  web_->SetFrameHandler(this);
}

void WebPagePanel::LoadPage(const std::wstring& url) {
  loaded_url_ = url;
  fw::log::LogInfo(L"[%s] loads %s", spec_.class_name, mainpanel::RedactForLog(url).c_str());
  if (web_ && !url.empty())
    web_->LoadUrl(url);
}

void WebPagePanel::InitWebPage() {
  BindAndRegister();
  if (!web_)
    return;
  web_->SetLoadEndCallback(&WebPagePanel::OnPageLoaded, this);
  LoadPage(services_->PageUrl(spec_.url_key, spec_.url_params));
}

void WebPagePanel::OnPageLoaded(const std::wstring&, WebPageState*, void* context) {
  // Where the page shows on the screen (the Xvfb stages click into it).
  auto* panel = static_cast<WebPagePanel*>(context);
  DuiLib::CPaintManagerUI* pm = panel->GetManager();
  if (!pm || !pm->GetPaintWindow() || !panel->web_)
    return;
  const RECT r = panel->web_->GetPos();
  POINT origin{0, 0};
  ::ClientToScreen(pm->GetPaintWindow(), &origin);
  fw::log::LogInfo(L"[%s] page loaded, screen rect[%ld,%ld,%ld,%ld].", panel->spec_.class_name,
                   static_cast<long>(r.left + origin.x), static_cast<long>(r.top + origin.y),
                   static_cast<long>(r.right + origin.x), static_cast<long>(r.bottom + origin.y));
}

void WebPagePanel::PassOn(const cefrel::JsonInfo& info, CCefWebUI* owner) {
  if (chained_)
    chained_->OnjsCallback(info, owner);
  CJsDialogHandlerBase::OnjsCallback(info, owner);
}

void WebPagePanel::OnjsCallback(const cefrel::JsonInfo& info, CCefWebUI* owner) {
  if (spec_.entry == WebCommandEntry::kChained) {
    PassOn(info, owner);
    return;
  }
  CJsDialogHandlerBase::OnjsCallback(info, owner);
}

// ---- The members ----

MarketJueceJcfjPanel::MarketJueceJcfjPanel(DuiLib::CPaintManagerUI* pm, IWebPanelServices* s)
    : WebPagePanel(pm, *WebPanelSpecOf(25), s) {}

MarketJueceJgwjPanel::MarketJueceJgwjPanel(DuiLib::CPaintManagerUI* pm, IWebPanelServices* s)
    : WebPagePanel(pm, *WebPanelSpecOf(44), s) {}

MarketPublicOfferingPanel::MarketPublicOfferingPanel(DuiLib::CPaintManagerUI* pm,
                                                     IWebPanelServices* s)
    : WebPagePanel(pm, *WebPanelSpecOf(57), s) {}

MarketPublicTestPanel::MarketPublicTestPanel(DuiLib::CPaintManagerUI* pm, IWebPanelServices* s)
    : WebPagePanel(pm, *WebPanelSpecOf(58), s) {}

MarketGuQuanZhiYaPanel::MarketGuQuanZhiYaPanel(DuiLib::CPaintManagerUI* pm, IWebPanelServices* s)
    : MarketGuQuanZhiYaPanel(pm, 42, s) {}

MarketGuQuanZhiYaPanel::MarketGuQuanZhiYaPanel(DuiLib::CPaintManagerUI* pm,
                                               uint16_t page_id,
                                               IWebPanelServices* s)
    : WebPagePanel(pm, *WebPanelSpecOf(page_id), s) {
  data_center::DataCenterSignals::GetInstance()->netStatus.connect(
      this, &MarketGuQuanZhiYaPanel::OnNetStatusChangedCallback);
}

void MarketGuQuanZhiYaPanel::OnNetStatusChangedCallback(
    const data_center::structs::NetStatus& status) {
  fw::log::LogInfo(L"[MarketZSWDPanel] OnNetStatusChangedCallback 网络状态改变[%d]，%s",
                   status.state, status.state != 0 ? L"网络断了？？？" : L"长连接正常");
  if (status.state != 0)
    return;
  fw::log::LogInfo(L"[MarketZSWDPanel][OnNetStatusChanged]断线重连重新加载选股页面!!!");
  if (web())
    web()->Reload();
}

MarketRongZiRongQuanPanel::MarketRongZiRongQuanPanel(DuiLib::CPaintManagerUI* pm,
                                                     IWebPanelServices* s)
    : MarketGuQuanZhiYaPanel(pm, 41, s) {}

// ---- 产业专题报告 ----

MarketCYJYReportPanel::MarketCYJYReportPanel(DuiLib::CPaintManagerUI* pm, IWebPanelServices* s)
    : WebPagePanel(pm, *WebPanelSpecOf(89), s) {}

MarketCYJYReportPanel::~MarketCYJYReportPanel() {
  if (web())
    web()->SetLoadEndCallback(nullptr, nullptr);
}

bool MarketCYJYReportPanel::Create(DuiLib::CContainerUI* parent, DuiLib::CNotifyPump* pump) {
  if (!CreateFromXml(parent, spec().layout, pump)) {
    fw::log::LogError(L"%s", spec().create_failure);
    return false;
  }
  InitWebPage();
  return true;
}

void MarketCYJYReportPanel::InitWebPage() {
  BindAndRegister();
  if (web())
    web()->SetLoadEndCallback(&MarketCYJYReportPanel::OnLoadEnd, this);
}

void MarketCYJYReportPanel::OnLoadEnd(const std::wstring& url, WebPageState*, void*) {
  fw::log::LogDebug(L"[MarketCYJYReportPanel] success to load url[%s].",
                    mainpanel::RedactForLog(url).c_str());
}

void MarketCYJYReportPanel::LoadReport(const std::wstring& article_id) {
  if (!web() || article_id.empty())
    return;
  LoadPage(services()->PageUrlWith(spec().url_key, spec().url_params, {{L"REPORTID", article_id}}));
}

std::optional<int> ChainIdOfPayload(const std::string& json, bool* parsed) {
  Json::Value root;
  Json::CharReaderBuilder builder;
  std::string errors;
  std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
  *parsed = reader->parse(json.data(), json.data() + json.size(), &root, &errors);
  if (!*parsed || !root.isObject() || !root.isMember("chainid") || !root["chainid"].isInt())
    return std::nullopt;
  return root["chainid"].asInt();
}

void MarketCYJYReportPanel::OnjsCallback(const cefrel::JsonInfo& info, CCefWebUI* owner) {
  if (info.name == "open.chaindetail") {
    bool parsed = false;
    const std::optional<int> chain = ChainIdOfPayload(info.json, &parsed);
    if (!parsed) {
      fw::log::LogError(
          L"MarketCYJYReportPanel::OnjsCallback | JSONCMD_TYPE_OPEN_CHAIN_DETAIL OnjsCallback "
          L"json解析失败");
    } else if (chain) {
      global::IPageTagHandler* handler = global::MainPanelPageHandler();
      if (!handler)
        return;
      handler->ShowCYZTDetailPanel(*chain);
    }
  }
  PassOn(info, owner);
}

// ---- Control-set checks ----

namespace {
template <size_t N>
bool AnyNull(DuiLib::CControlUI* const (&c)[N]) {
  return std::any_of(std::begin(c), std::end(c), [](DuiLib::CControlUI* p) { return !p; });
}
}  // namespace

bool PanelControlSet6::IsIncomplete() const {
  return AnyNull(c);
}
bool PanelControlSet8::IsIncomplete() const {
  return AnyNull(c);
}
bool PanelControlSet11::IsIncomplete() const {
  return AnyNull(c);
}
bool PanelControlGroup::IsIncomplete() const {
  return AnyNull(c);
}
bool PanelControls::IsIncomplete() const {
  return AnyNull(c) ||
         std::any_of(std::begin(large), std::end(large),
                     [](const PanelControlSet11& s) { return s.IsIncomplete(); }) ||
         std::any_of(std::begin(small), std::end(small),
                     [](const PanelControlSet6& s) { return s.IsIncomplete(); });
}

// ---- "get_data" helpers ----

bool IsCallbackPath(const std::string& name) {
  if (name.empty() || name.size() > 128)
    return false;
  bool start = true;
  for (char c : name) {
    if (start) {
      if (!IsPathStart(c))
        return false;
      start = false;
    } else if (c == '.') {
      start = true;
    } else if (!IsPathStart(c) && !(c >= '0' && c <= '9')) {
      return false;
    }
  }
  return !start;
}

std::string CallbackScript(const std::string& callback, const std::string& argument) {
  Json::StreamWriterBuilder builder;
  builder["indentation"] = "";
  builder["emitUTF8"] = true;
  // A JSON string is a JavaScript string literal; U+2028/2029 are escaped
  // by the writer's non-ASCII handling only when emitUTF8 is off, so the
  // two are replaced here.
  std::string literal = Json::writeString(builder, Json::Value(argument));
  for (const char* sep : {"\xE2\x80\xA8", "\xE2\x80\xA9"}) {
    for (size_t at = literal.find(sep); at != std::string::npos; at = literal.find(sep, at))
      literal.replace(at, 3, sep[2] == '\xA8' ? "\\u2028" : "\\u2029");
  }
  return callback + "(" + literal + ");";
}

double PageChangeRatio(const data_center::StockHqRecord& q) {
  auto zero = [](double v) { return v == data_center::kNoValueDouble || std::fabs(v) <= 0.000001; };
  const bool traded = !zero(q.lastPrice) ||
                      (q.volume != 0 && q.volume != data_center::kNoValueInt64) || !zero(q.amount);
  return traded && q.changePercent != data_center::kNoValueDouble ? q.changePercent : 7654321.0;
}

}  // namespace decision
