/*
 * Hosts one server page, answers the commands its script sends, and holds market-wide quote lists
 * while the page is on screen. InitWebPage picks the address by page id, so SetPageId has to come
 * before it. OnjsCallback routes a command to TakeUserInfo or TakeOpenStock and passes on what
 * they decline. Visibility, main-frame and connection events drive the lists together; they share
 * subscribed_, which keeps a repeated event from registering twice.
 */
#include "app/panels/decision/market_celue_panel.h"

#include <json/reader.h>

#include <cinttypes>
#include <cstdio>
#include <memory>

#include "app/charts/indicators/zb_comm_mgr.h"
#include "app/duilib_base/main_frame_state.h"
#include "app/grid/hq_quote_fields.h"
#include "base/log.h"
#include "datacenter/data_center_signals.h"
#include "platform/duikit/dialog_builder.h"
#include "platform/sysapi/encoding.h"

namespace decision {
namespace {

constexpr int32_t kListA = 6;        // the Shanghai and Shenzhen A shares
constexpr int32_t kListBlocks = 30;  // all blocks
constexpr uint32_t kAll = kParamUserId | kParamToken | kParamProductId | kParamVersionCode;
constexpr uint32_t kUser = kParamUserId | kParamToken | kParamProductId;

// One row of the address table: the page id, the resource key of the address and the kParam bits
// handed to PageUrl with it.
struct PageUrl {
  uint16_t page_id;
  const wchar_t* key;
  uint32_t params;
};
constexpr PageUrl kPageUrls[] = {
    {15, L"IDR_URL_DSCP", kAll},  {16, L"IDR_URL_RDTX", kAll},
    {19, L"IDR_URL_JGDY", kAll},  {20, L"IDR_URL_JHQF", kAll},
    {21, L"IDR_URL_YLYX", kAll},  {33, L"IDR_URL_CLZB", kAll},
    {23, L"IDR_URL_ZZDS", kUser}, {24, L"IDR_URL_ZTCL", kUser},
    {73, L"IDR_URL_DZJY", kUser}, {27, L"IDR_URL_ZZBG", 0},
    {28, L"IDR_URL_ZZZB", kUser}, {29, L"IDR_URL_ZZJT", kParamToken | kParamProductId},
    {30, L"IDR_URL_RDBP", 0},     {31, L"IDR_URL_BDYX", 0},
};

bool Parse(const std::string& text, Json::Value* root) {
  Json::CharReaderBuilder builder;
  std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
  return reader->parse(text.data(), text.data() + text.size(), root, nullptr);
}

// printf into a string of the needed size.
template <typename... Args>
void AppendFormat(std::string* out, const char* format, Args... args) {
  // The first call only measures, the second writes. The string grows by one extra character
  // because snprintf ends with a zero, and the last resize cuts it off again: a 7-character piece
  // grows the string by 8, then leaves 7.
  const int n = std::snprintf(nullptr, 0, format, args...);
  if (n <= 0)
    return;
  const size_t at = out->size();
  out->resize(at + static_cast<size_t>(n) + 1);
  std::snprintf(out->data() + at, static_cast<size_t>(n) + 1, format, args...);
  out->resize(at + static_cast<size_t>(n));
}

// The match is exact and case matters, so "SH" yields -1 like any other unknown prefix.
int16_t MarketOfPrefix(const std::string& prefix) {
  if (prefix == "sh")
    return 1;
  if (prefix == "sz")
    return 0;
  if (prefix == "block")
    return 8;
  return -1;
}

}  // namespace

global::ZBConfigs VantorIndicatorSet() {
  const std::wstring names[] = {
      DuiLib::CResourceManager::GetInstance()->GetText(L"IDR_TEXT_KLINE_ZBCOMM_7").str(),
      DuiLib::CResourceManager::GetInstance()->GetText(L"IDR_TEXT_KLINE_ZBCOMM_8").str(),
      DuiLib::CResourceManager::GetInstance()->GetText(L"IDR_TEXT_KLINE_ZBCOMM_9").str()};
  global::ZBConfigs set;
  // Each catalogue entry gets a value, 0 included, so the set speaks for the whole catalogue. An
  // entry is on only when its name is one of the three and its mask marks it as a stock indicator.
  for (const auto& [name, info] : ZBCommMgr::GetInstance()->table()) {
    const bool named = std::find(std::begin(names), std::end(names), name) != std::end(names);
    set[name] = named && (info.mask & kZBCommStock) ? 1 : 0;
  }
  set.flag = 1;
  return set;
}

DUI_BEGIN_MESSAGE_MAP(MarketCeluePanel, duilib_base::PanelBase)
DUI_ON_MSGTYPE(L"visibleseted", MarketCeluePanel::OnVisibleSet)
DUI_END_MESSAGE_MAP()

MarketCeluePanel::MarketCeluePanel(DuiLib::CPaintManagerUI* pm, IWebPanelServices* services)
    : WebPagePanel(pm, *WebPanelSpecOf(0), services) {
  data_center::DataCenterSignals::GetInstance()->netStatus.connect(
      this, &MarketCeluePanel::OnNetStatusChangedCallback);
  MainFrameStateSignal().connect(this, &MarketCeluePanel::OnMainFrameStateChanged);
}

MarketCeluePanel::~MarketCeluePanel() {
  // Gives the lists back while the services are still reachable; it does nothing when they were
  // released before.
  UnsubscribeMarketLists();
  MainFrameStateSignal().disconnect(this);
}

// |params| may be null, and it stays untouched when the id has no row.
const wchar_t* MarketCeluePanel::UrlKeyOf(uint16_t page_id, uint32_t* params) {
  for (const PageUrl& p : kPageUrls) {
    if (p.page_id == page_id) {
      if (params)
        *params = p.params;
      return p.key;
    }
  }
  return nullptr;
}

void MarketCeluePanel::InitWebPage() {
  BindAndRegister();
  if (!web() || page_id_ == 0)
    return;  // the generic web tag loads its own address
  uint32_t params = 0;
  const wchar_t* key = UrlKeyOf(page_id_, &params);
  LoadPage(key ? services()->PageUrl(key, params) : std::wstring());
}

void MarketCeluePanel::SubscribeMarketLists() {
  if (subscribed_)
    return;
  kinds_[kListA] = true;
  kinds_[kListBlocks] = true;
  // The second argument is 1 to register a list and 2, in UnsubscribeMarketLists, to release it.
  for (const auto& [kind, on] : kinds_)
    services()->RegisterList(kind, 1);
  subscribed_ = true;
}

void MarketCeluePanel::UnsubscribeMarketLists() {
  if (!subscribed_)
    return;
  for (const auto& [kind, on] : kinds_) {
    if (on)
      services()->RegisterList(kind, 2);
  }
  subscribed_ = false;
}

// The control's own visibility is not enough: its window must also be shown and not minimised.
bool MarketCeluePanel::IsDisplayed() const {
  if (!IsVisible())
    return false;
  DuiLib::CPaintManagerUI* pm = GetManager();
  HWND w = pm ? pm->GetPaintWindow() : nullptr;
  return w && ::IsWindowVisible(w) && !::IsIconic(w);
}

void MarketCeluePanel::OnVisibleSet(DuiLib::TNotifyUI& msg) {
  // Other controls send the same notification; only the panel's own tells whether the page is
  // shown.
  if (msg.pSender != this)
    return;
  if (msg.wParam != 0)
    SubscribeMarketLists();
  else
    UnsubscribeMarketLists();
}

void MarketCeluePanel::OnMainFrameStateChanged(int state, HWND window) {
  DuiLib::CPaintManagerUI* pm = GetManager();
  if (!pm || window != pm->GetPaintWindow() || !IsDisplayed())
    return;
  if (state == 0 || state == 3)
    UnsubscribeMarketLists();
  else
    SubscribeMarketLists();
}

void MarketCeluePanel::OnNetStatusChangedCallback(const data_center::structs::NetStatus& status) {
  fw::log::LogInfo(L"[MarketZSWDPanel] OnNetStatusChangedCallback 网络状态改变[%d]，%s",
                   status.state, status.state != 0 ? L"网络断了？？？" : L"长连接正常");
  // The restored connection holds none of the earlier registrations: a
  // page on screen sends them again; a hidden one waits until it is shown.
  if (status.state != 0 || !IsDisplayed())
    return;
  // Cleared without a release, because SubscribeMarketLists would otherwise stop at its guard and
  // the new connection would stay without lists.
  subscribed_ = false;
  SubscribeMarketLists();
}

std::string MarketCeluePanel::GetDataReply(const std::string& reqid,
                                           const std::vector<std::string>& stocks) {
  // The request id opens the reply, so the page can match it even when no security is known and
  // the reply is just "id=7;".
  std::string reply = "id=" + reqid + ";";
  for (const std::string& element : stocks) {
    const size_t dot = element.find('.');
    if (dot == std::string::npos)
      continue;
    const int16_t market = MarketOfPrefix(element.substr(0, dot));
    // The code lies between the first dot and a second one, if any: "sh.600000.x" is looked up as
    // market 1, code 600000, while the reply repeats the element exactly as the page sent it.
    std::string code = element.substr(dot + 1);
    if (const size_t more = code.find('.'); more != std::string::npos)
      code.resize(more);
    data_center::StockHqRecord q;
    if (!services()->Snapshot(market, code, &q))
      continue;
    AppendFormat(&reply, "%s,%0.2f,%" PRId64 ",%0.2f,%0.2f,%0.2f;", element.c_str(), q.lastPrice,
                 q.volume, q.amount, hq_fields::MainNetBuy(q), hq_fields::MainNetRatio(q));
  }
  return reply;
}

// A true result ends the command, also when it does not parse or has another type. False comes
// only from a JSON value that cannot be converted, and OnjsCallback then passes the command on.
bool MarketCeluePanel::TakeUserInfo(const cefrel::JsonInfo& info, CCefWebUI* owner) {
  Json::Value root;
  if (!Parse(info.json, &root) || !root.isObject())
    return true;
  try {
    if (!root.isMember("type") || root["type"].asString() != "get_data")
      return true;
    const Json::Value& data = root["data"];
    if (!data.isObject() || !data.isMember("stock") || !data.isMember("callback"))
      return true;
    const std::string callback = data["callback"].asString();
    const std::string reqid = data.isMember("reqid") ? data["reqid"].asString() : std::string();
    const Json::Value& stock = data["stock"];
    // A null list is accepted and loops zero times, which leads to a reply with the id alone; any
    // other non-array drops the command.
    if (!stock.isArray() && !stock.isNull())
      return true;
    std::vector<std::string> elements;
    for (const Json::Value& e : stock)
      elements.push_back(e.asString());
    // The name becomes part of the script text, so it is checked before any quote is read.
    if (!IsCallbackPath(callback)) {
      fw::log::LogWarning(L"[MarketCeluePanel] get_data with a callback that is no name path");
      return true;
    }
    const std::string reply = GetDataReply(reqid, elements);
    fw::log::LogInfo("[MarketCeluePanel] get_data of page[%u] reqid[%s] stocks[%u] reply[%u bytes]",
                     page_id_, reqid.c_str(), static_cast<unsigned>(elements.size()),
                     static_cast<unsigned>(reply.size()));
    const std::string script = CallbackScript(callback, reply);
    // The answer goes to the page that asked; the panel's own page is used when no sender is
    // given.
    if (CCefWebUI* page = owner ? owner : web())
      page->ExecuteJavaScript(script);
  } catch (const Json::Exception&) {
    return false;
  }
  return true;
}

// False means the command is not of this kind or cannot be read, and the caller passes it on. True
// means it was taken, even if no handler was there to open the stock.
bool MarketCeluePanel::TakeOpenStock(const cefrel::JsonInfo& info) {
  Json::Value root;
  if (!Parse(info.json, &root) || !root.isObject())
    return false;
  try {
    if (!root.isMember("setcode") || !root.isMember("code") || !root.isMember("type") ||
        root["type"].asString() != "Vantor智选")
      return false;
    // Going through text accepts the market as a string or as a number; text without leading
    // digits counts as 0.
    const int16_t market = static_cast<int16_t>(std::atoi(root["setcode"].asString().c_str()));
    const std::string code = root["code"].asString();
    const global::ZBConfigs set = VantorIndicatorSet();
    DuiLib::CPaintManagerUI* pm = GetManager();
    HWND w = pm ? pm->GetPaintWindow() : nullptr;
    // The handler of the panel's own window comes first, so a stock opens in the window that shows
    // the page; the main panel's is the fallback.
    global::IPageTagHandler* handler =
        w ? global::PageTagHandlerOfWindow(w) : global::MainPanelPageHandler();
    if (!handler)
      handler = global::MainPanelPageHandler();
    if (!handler)
      return true;
    // The entry number has to be fetched first, since ShowSingleStock takes it as an argument.
    const int entry =
        handler->UpdateShowSingleDetailEnterInfo(SingleDetailPanelJPJLEnter::Create());
    handler->ShowSingleStock(market, sysapi::Utf8ToWide(code), L"", entry, 0, 2, set);
  } catch (const Json::Exception&) {
    return false;
  }
  return true;
}

void MarketCeluePanel::OnjsCallback(const cefrel::JsonInfo& info, CCefWebUI* owner) {
  DuiLib::CPaintManagerUI* pm = GetManager();
  // Without a window the command is neither handled nor passed on.
  if (!pm || !pm->GetPaintWindow())
    return;
  if (info.name == "user.info") {
    if (TakeUserInfo(info, owner))
      return;
  } else if (info.name == "open.stock" && TakeOpenStock(info)) {
    return;
  }
  PassOn(info, owner);
}

}  // namespace decision
