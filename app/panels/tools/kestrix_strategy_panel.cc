/*
 * Turns an article reported by an embedded web page into tagged stock lists. A user.info command
 * carries the article id and starts a request; the reply comes back through a shared signal, is
 * matched by request id, and fills a new grid model and a row of tag labels. Choosing a label puts
 * that tag's stocks in the grid, and the grid's row notice then moves the chart. The tab control
 * follows these steps: page 0 is the grid, 1 the wait, 2 a tag without stocks, 3 a failed request.
 */
#include "app/panels/tools/kestrix_strategy_panel.h"

#include <json/reader.h>

#include <algorithm>
#include <memory>

#include "app/browser/js_dialog_handler_base.h"
#include "app/charts/kline/kline_chart.h"
#include "app/controls/common_grid_ui.h"
#include "app/duilib_base/page_command_registration.h"
#include "app/panels/tools/pick_charts.h"
#include "app/webapi/data_wapi.h"
#include "app/webapi/signal_hubs.h"
#include "app/webapi/web_rules.h"
#include "base/log.h"
#include "base/miscutil_text.h"
#include "datacenter/stock_hq_record.h"
#include "platform/duikit/option_ui.h"
#include "platform/duikit/tab_layout_ui.h"
#include "platform/sysapi/encoding.h"
#include "platform/sysapi/format.h"

namespace {

constexpr const wchar_t* kLayout =
    L"panel_layout\\market_hushenpanel\\market_hushen_tool_panel\\"
    L"market_hushen_tool_kestrix_strategy_panel.xml";
constexpr const wchar_t* kClass = L"MarketHuShenToolKestrixStrategyPanel";
// Given to the labels in BuildTagLabels and tested in OnTagSelected, so both must use the same
// text or label clicks are ignored.
constexpr const wchar_t* kLabelGroup = L"kestrixStrategy_Label";

std::wstring SkinText(const wchar_t* key) {
  return DuiLib::CResourceManager::GetInstance()->GetText(key).str();
}

}  // namespace

DUI_BEGIN_MESSAGE_MAP(MarketHuShenToolKestrixStrategyPanel, duilib_base::PanelBase)
DUI_ON_MSGTYPE(L"selectchanged", MarketHuShenToolKestrixStrategyPanel::OnTagSelected)
DUI_END_MESSAGE_MAP()

MarketHuShenToolKestrixStrategyPanel::MarketHuShenToolKestrixStrategyPanel(
    DuiLib::CPaintManagerUI* pm)
    : PanelBase(pm, L"market_kestrix_strategy_container") {
  data_wapi_signal::GetJueceSignals().sigGetKestrixclArticleTagStock.connect(
      this, &MarketHuShenToolKestrixStrategyPanel::OnArticleTagStockRsp);
}

// The steps cut the ways back into this object before its members go. The model needs its own
// step: its callback captures this, and its owner is the grid, not the panel.
MarketHuShenToolKestrixStrategyPanel::~MarketHuShenToolKestrixStrategyPanel() {
  data_wapi_signal::GetJueceSignals().sigGetKestrixclArticleTagStock.disconnect(this);
  if (web_ && registered_)
    web_->RemoveJsCallbackHandler(this);
  OnNotify -= DuiLib::MakeDelegate(this, &MarketHuShenToolKestrixStrategyPanel::OnPanelNotify);
  if (model_)
    model_->set_data_ready(nullptr);
  disconnect_all();
}

LPVOID MarketHuShenToolKestrixStrategyPanel::GetInterface(LPCTSTR name) {
  if (DuiLib::EqualNoCase(name, kClass))
    return this;
  return PanelBase::GetInterface(name);
}

DuiLib::CControlUI* MarketHuShenToolKestrixStrategyPanel::CreateControl(LPCTSTR cls) {
  return pick_charts::CreateChartControl(cls);
}

std::wstring MarketHuShenToolKestrixStrategyPanel::PageUrl() {
  std::vector<std::wstring> domains =
      mainpanel::ParseServiceDomains(SkinText(mainpanel::kServiceDomainsKey));
  // The token never travels in the address (histories, referrers, logs):
  // the page asks for it with getToken.
  const std::wstring url =
      mainpanel::BuildTokenUrl(SkinText(L"IDR_URL_KESTRIXCL"), {}, L"", domains);
  // An empty address must stay empty, because Create takes that as the sign to load nothing; a
  // date parameter added to it would hide that.
  return url.empty() ? url : miscutil::AppendDateParam(url);
}

bool MarketHuShenToolKestrixStrategyPanel::Create(DuiLib::CContainerUI* parent,
                                                  DuiLib::CNotifyPump* pump) {
  if (!CreateFromXml(parent, kLayout, pump)) {
    fw::log::LogError(L"[MarketHuShenToolKestrixStrategyPanel] 创建“Kestrix策略”窗格失败！！！");
    return false;
  }
  if (DuiLib::CControlUI* c = FindSubControl(L"kestrixStrategy_web"))
    web_ = static_cast<CCefWebUI*>(c->GetInterface(L"CefWeb"));
  if (web_) {
    const std::wstring prefix = L"[MarketHuShenToolKestrixStrategyPanel]";
    // The handlers are registered before LoadUrl, so a command sent while the page is still
    // loading finds them. The result is kept because the destructor removes the handler only after
    // a successful registration.
    registered_ = duilib_base::RegisterPageCommands(
        web_, this,
        {{L"user.info", prefix + L" JSONCMD_TYPE_USERINFO OnjsCallback 注册失败"},
         {L"open.stock", prefix + L" JSONCMD_TYPE_OPENSTOCK OnjsCallback 注册失败"},
         {L"tokenExpired", prefix + L" JSONCMD_TYPE_TOKEN_EXPIRED OnjsCallback 注册失败"}},
        duilib_base::RegistrationResult::kLast);
    const std::wstring url = PageUrl();
    fw::log::LogInfo(L"[MarketHuShenToolKestrixStrategyPanel] loads %s",
                     mainpanel::RedactForLog(url).c_str());
    if (!url.empty())
      web_->LoadUrl(url);
  }
  chart_ = static_cast<kline::CKLineChartPanelUI*>(
      FindSubControl(L"kestrixStrategy_kchartstock")
          ? FindSubControl(L"kestrixStrategy_kchartstock")->GetInterface(L"KLineChartPanelUI")
          : nullptr);
  grid_ = dynamic_cast<CCommonGridUI*>(FindSubControl(L"kestrixStrategy_grid"));
  if (grid_)
    grid_->SetMenuOwner(GetManager(), this);
  // The waiting page stays up until an article's reply selects another one.
  SelectTab(1);
  if (DuiLib::CControlUI* retry = FindSubControl(L"retry_load")) {
    // Retry reloads the web page and does not repeat the stock request itself; a new request goes
    // out when the page sends user.info again.
    retry->OnNotify += DuiLib::MakeDelegate(this, [this](void* param) {
      auto* msg = static_cast<DuiLib::TNotifyUI*>(param);
      if (msg && msg->sType == L"click" && web_)
        web_->Reload();
      return true;
    });
  }
  labels_ = dynamic_cast<DuiLib::CContainerUI*>(FindSubControl(L"kestrixStrategy_Label_List"));
  OnNotify += DuiLib::MakeDelegate(this, &MarketHuShenToolKestrixStrategyPanel::OnPanelNotify);
  return true;
}

void MarketHuShenToolKestrixStrategyPanel::SelectTab(int page) {
  DuiLib::CControlUI* c = FindSubControl(L"kestrixStrategy_tab");
  if (auto* tab = c ? static_cast<DuiLib::CTabLayoutUI*>(c->GetInterface(L"TabLayout")) : nullptr)
    tab->SelectItem(page);
}

// FindSubControl is not const, hence the cast; nothing is changed here. Returns -1 when the tab
// control is missing.
int MarketHuShenToolKestrixStrategyPanel::TabPage() const {
  DuiLib::CControlUI* c = const_cast<MarketHuShenToolKestrixStrategyPanel*>(this)->FindSubControl(
      L"kestrixStrategy_tab");
  auto* tab = c ? static_cast<DuiLib::CTabLayoutUI*>(c->GetInterface(L"TabLayout")) : nullptr;
  return tab ? tab->GetCurSel() : -1;
}

void MarketHuShenToolKestrixStrategyPanel::OnjsCallback(const cefrel::JsonInfo& info,
                                                        CCefWebUI* owner) {
  // The common handler below is built on the paint window, so a command that arrives without one
  // is dropped.
  if (!GetManager() || !GetManager()->GetPaintWindow())
    return;
  SelectTab(1);
  if (info.name == "user.info")
    TakePageCommand(info.json);
  // The common handler gets user.info as well: the panel only reads the article from it and does
  // not consume the command.
  CJsDialogHandlerBase common(GetManager()->GetPaintWindow());
  common.OnjsCallback(info, owner);
}

// Returns false, with nothing requested or reset, when the text is not a JSON object or has no
// integral articleId in params. For example, {"params":{"articleId":"12"}} is refused because the
// id is a string.
bool MarketHuShenToolKestrixStrategyPanel::TakePageCommand(const std::string& text) {
  Json::Value root;
  Json::CharReaderBuilder builder;
  std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
  if (!reader->parse(text.data(), text.data() + text.size(), &root, nullptr) || !root.isObject())
    return false;
  const Json::Value& params = root["params"];
  if (!params.isObject() || !params.isMember("articleId") || !params["articleId"].isIntegral())
    return false;
  RequestArticleTagStocks(params["articleId"].asInt());
  // Must come after RequestArticleTagStocks, which resets entry_time_ to "---". When the field is
  // missing or not a string, that placeholder remains and goes into the columns.
  if (params["createTimeLong"].isString())
    entry_time_ = sysapi::WideToGbk(sysapi::Utf8ToWide(params["createTimeLong"].asString()));
  return true;
}

// Drops the previous article's data at once, while its labels stay on screen until the reply. A
// click on such a label finds no entry in tag_stocks_, so SelectTag leaves the grid alone.
void MarketHuShenToolKestrixStrategyPanel::RequestArticleTagStocks(int article_id) {
  tag_names_.clear();
  tag_stocks_.clear();
  entry_time_ = "---";
  DataWapi* wapi = DataWapi::GetInstance();
  const HttpRequestInfo request = wapi->MakeKestrixclArticleTagStockRequest(article_id);
  // Stored before the request is posted, so the reply can be matched however soon it comes.
  // Overwriting the id also disowns a request still under way for an earlier article.
  request_id_ = request.requestId;
  fw::log::LogInfo(L"[MarketHuShenToolKestrixStrategyPanel] article[%d] request[%I64d]", article_id,
                   request_id_);
  wapi->PostGetKestrixclArticleTagStock(request);
}

void MarketHuShenToolKestrixStrategyPanel::OnArticleTagStockRsp(
    int ok,
    const data_wapi_signal::GetKestrixclArticleTagStockRsp& rsp) {
  // The signal is shared, so replies to other requests arrive here too. An id of 0 means this
  // panel has not asked for anything yet.
  if (rsp.request.requestId != request_id_ || request_id_ == 0)
    return;
  if (ok == 0) {
    SelectTab(3);
    return;
  }
  tag_names_ = rsp.tagNames;
  tag_stocks_ = rsp.tagStocks;
  for (auto& [tag, stocks] : tag_stocks_) {
    // Highest sortno first; equal ones keep the order of the reply. Sort numbers 3, 7, 3 become 7,
    // 3, 3, with the two 3s in their received order.
    std::stable_sort(stocks.begin(), stocks.end(),
                     [](const auto& a, const auto& b) { return a.sortno > b.sortno; });
  }
  data_ready_ = false;
  auto* model = new GridModelKestrixStrategy();
  model->set_data_ready([this](GridModelKestrixStrategy* m) { OnModelDataReady(m); });
  // The old model is silenced while it still exists, because handing the new one to the grid may
  // end its life. A late callback from it would otherwise choose a page for the new article.
  if (model_)
    model_->set_data_ready(nullptr);
  model_ = model;
  // The columns first: the grid builds its header from them.
  model->InitColumns(tag_stocks_, entry_time_);
  if (grid_)
    grid_->SetDataModel(model, 1);
  fw::log::LogInfo(L"[MarketHuShenToolKestrixStrategyPanel] tags[%d]",
                   static_cast<int>(tag_names_.size()));
  BuildTagLabels();
  // Without a grid nobody has taken ownership of the model, so it is deleted here and the pointer
  // cleared for the destructor and the next reply.
  if (!grid_) {
    delete model;
    model_ = nullptr;
  }
}

void MarketHuShenToolKestrixStrategyPanel::BuildTagLabels() {
  if (!labels_)
    return;
  labels_->RemoveAll();
  DuiLib::COptionUI* first = nullptr;
  // The map runs in ascending tag order and unnamed tags get no label. With 3:"", 5:"A" and 8:"B",
  // labels appear for 5 and 8, and 5 is selected.
  for (const auto& [tag, name] : tag_names_) {
    if (name.empty())
      continue;
    auto* option = new DuiLib::COptionUI;
    option->SetText(name.c_str());
    option->SetTag(static_cast<UINT_PTR>(tag));
    option->SetGroup(kLabelGroup);
    option->SetFixedWidth(109);
    option->SetFixedHeight(30);
    option->SetPadding(RECT{10, 10, 0, 0});
    option->SetTextColor(0xFFBCBFC4);
    option->SetAttribute(L"selectedtextcolor", L"#FFFFFFFF");
    option->SetBkColor(0xFF3B3D4C);
    option->SetAttribute(L"selectedbkcolor", L"#FF35497C");
    option->SetAttribute(L"borderround", L"2,2");
    option->SetAttribute(L"cursor", L"hand");
    option->SetAttribute(L"align", L"center");
    labels_->Add(option);
    if (!first)
      first = option;
  }
  if (first) {
    first->Selected(true, false);
    // The first tag is applied by a direct call, so showing it does not depend on a selectchanged
    // notice.
    SelectTag(static_cast<int>(first->GetTag()));
  }
}

void MarketHuShenToolKestrixStrategyPanel::OnTagSelected(DuiLib::TNotifyUI& msg) {
  auto* option = dynamic_cast<DuiLib::COptionUI*>(msg.pSender);
  // The message map delivers selectchanged from any control of the panel, and an option that loses
  // its selection may report too. Only a label that is now selected passes.
  if (!option || !option->IsSelected() || !DuiLib::EqualNoCase(option->GetGroup(), kLabelGroup))
    return;
  SelectTag(static_cast<int>(option->GetTag()));
}

void MarketHuShenToolKestrixStrategyPanel::SelectTag(int tag) {
  current_tag_ = tag;
  auto it = tag_stocks_.find(tag);
  if (it == tag_stocks_.end() || !grid_ || !model_)
    return;
  // Cleared before the rows change, since a row number from the old tag would point at a different
  // stock in the new one.
  grid_->SelectRow(-1);
  if (it->second.empty()) {
    SelectTab(2);
    return;
  }
  model_->SetTagStocks(it->second);
  grid_->SelectRow(0);
  // The grid shows at once: its quotes run while it is visible, so a
  // loading page kept until the first quotes would wait for ever.
  SelectTab(0);
}

// Chooses the page from the stored stocks of the current tag, not from the model passed in, so the
// result matches what SelectTag decides.
void MarketHuShenToolKestrixStrategyPanel::OnModelDataReady(GridModelKestrixStrategy*) {
  auto it = tag_stocks_.find(current_tag_);
  if (it != tag_stocks_.end())
    SelectTab(it->second.empty() ? 2 : 0);
  data_ready_ = true;
}

bool MarketHuShenToolKestrixStrategyPanel::OnPanelNotify(void* param) {
  auto* msg = static_cast<DuiLib::TNotifyUI*>(param);
  // Returning true, also for notices that are not handled, lets the other delegates on OnNotify
  // run.
  if (!msg || msg->sType != L"stockitemselected" || !chart_)
    return true;
  // wParam packs market and code into one security id, which is split again for the chart.
  const data_center::MarketCode mc =
      data_center::MarketCodeFromSecurityId(static_cast<int32_t>(msg->wParam));
  chart_->SetPeriod(0);
  chart_->SetStock(mc.market, sysapi::GbkToWide(mc.code), true, 2147483647, 0);
  return true;
}
