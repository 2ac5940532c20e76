// The 自选 page's web area: the monitor page, the analysis area with the
// news, notices and reports of the grid's current stock, the page commands
// and the pop-up of a clicked article.
#include <json/json.h>

#include <algorithm>
#include <memory>
#include <string>

#include "app/browser/pop_web_frame.h"
#include "app/controls/button_variants_ui.h"
#include "app/login/user_data_mgr.h"
#include "app/panels/watchlist/market_mine_panel.h"
#include "app/store/cptdb_engine.h"
#include "app/webapi/web_rules.h"
#include "base/log.h"
#include "base/miscutil_text.h"
#include "base/param_builder.h"
#include "datacenter/stock_category.h"
#include "edition/edition.h"
#include "platform/duikit/option_ui.h"
#include "platform/duikit/resource_manager.h"
#include "platform/duikit/tab_layout_ui.h"
#include "platform/sysapi/encoding.h"
#include "platform/sysapi/format.h"
#include "platform/webview/cef_web_ui.h"

namespace {

constexpr const wchar_t* kTipLayout =
    L"panel_layout\\market_optional_stock_panel\\zxg_tip_frame.xml";
// The analysis switch: open (0) and closed (1).
constexpr const wchar_t* kSwitchImages[] = {
    L"res='panel_layout\\res\\panel_switch.png' source='0,0,52,14'",
    L"res='panel_layout\\res\\panel_switch.png' source='53,0,104,14'"};

struct AnalysisPage {
  const wchar_t* page;      // The tab page (the web view's container).
  const wchar_t* button;    // Its tab button.
  const wchar_t* url_key;   // The address template.
  const wchar_t* caption;   // The caption of an article's pop-up.
  const wchar_t* log_name;  // The tab's name in the click log.
};
constexpr AnalysisPage kPages[] = {
    {L"zxg_news_web", L"simple_analysis_tab_news", L"IDR_URL_ZX_LIST_NEWS",
     L"IDR_TEXT_WEB_CAPTION_ZXG_NEWS", L"新闻"},
    {L"zxg_notice_web", L"simple_analysis_tab_notice", L"IDR_URL_ZX_LIST_NOTICE",
     L"IDR_TEXT_WEB_CAPTION_ZXG_NOTICE", L"公告"},
    {L"zxg_report_web", L"simple_analysis_tab_report", L"IDR_URL_ZX_LIST_REPORT",
     L"IDR_TEXT_WEB_CAPTION_ZXG_REPORT", L"研报"},
};

const AnalysisPage* PageNamed(const std::wstring& name) {
  for (const AnalysisPage& p : kPages) {
    if (name == p.page)
      return &p;
  }
  return nullptr;
}

std::wstring SkinText(const wchar_t* key) {
  return DuiLib::CResourceManager::GetInstance()->GetText(key).str();
}

bool ParseObject(const std::string& text, Json::Value* root) {
  Json::CharReaderBuilder builder;
  std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
  return reader->parse(text.data(), text.data() + text.size(), root, nullptr) && root->isObject();
}

// |text| as a JavaScript string literal: a page's callback id never leaves
// its quotes in the answer script.
std::string JsLiteral(const std::string& text) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out = "'";
  for (unsigned char c : text) {
    if ((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' ||
        c == '.' || c == '-' || c >= 0x80) {
      out += static_cast<char>(c);
    } else {
      out += "\\x";
      out += kHex[c >> 4];
      out += kHex[c & 0xF];
    }
  }
  return out + "'";
}

// Keeps the keyboard focus where it is for its lifetime: a tab layout that
// switches pages moves the focus to the next tab stop, and the 自选 page's
// web views and analysis tabs switch pages when the grid's current row
// changes, while the grid's keys must still reach the grid.
class KeepFocus {
 public:
  explicit KeepFocus(DuiLib::CPaintManagerUI* pm)
      : pm_(pm), focused_(pm ? pm->GetFocus() : nullptr) {}
  ~KeepFocus() {
    if (pm_ && focused_ && pm_->GetFocus() != focused_ && focused_->IsVisible())
      pm_->SetFocus(focused_, false);
  }
  KeepFocus(const KeepFocus&) = delete;
  KeepFocus& operator=(const KeepFocus&) = delete;

 private:
  DuiLib::CPaintManagerUI* pm_;
  DuiLib::CControlUI* focused_;
};

// The page's web views: their load layers never take the keyboard focus.
class ZxgWebUI : public CCefWebUI {
 public:
  bool SelectItem(int index, bool trigger_event = true) override {
    const KeepFocus keep(GetManager());
    return CCefWebUI::SelectItem(index, trigger_event);
  }
};

}  // namespace

// ---- MarketMineController ----------------------------------------------------------

MarketMineController::MarketMineController()
    : show_([](const std::wstring& caption, const std::wstring& url) {
        return ShowInMainPopWeb(caption, url);
      }) {}

void MarketMineController::OnjsCallback(const cefrel::JsonInfo& info, CCefWebUI* owner) {
  if (info.name != "open.zx-info-list")
    return;
  Json::Value root;
  std::string text;
  if (ParseObject(info.json, &root) && root["url"].isString())
    text = root["url"].asString();
  // The page's commands are UTF-8, the address too.
  const std::wstring url = sysapi::Utf8ToWide(text);
  if (url.empty()) {
    fw::log::LogWarning(L"[MarketMineController] open.zx-info-list without url, json[%s].",
                        mainpanel::RedactForLog(sysapi::Utf8ToWide(info.json)).c_str());
    return;
  }
  // A page can open only a web address, never a local file or another
  // scheme.
  if (!mainpanel::IsBrowserUrl(url)) {
    fw::log::LogWarning(L"[MarketMineController] open.zx-info-list: not a web address [%s].",
                        mainpanel::RedactForLog(url).c_str());
    return;
  }
  std::wstring caption;
  DuiLib::CControlUI* parent = owner ? owner->GetParent() : nullptr;
  if (const AnalysisPage* p = parent ? PageNamed(parent->GetName().str()) : nullptr)
    caption = SkinText(p->caption);
  fw::log::LogInfo(L"[MarketMineController] open.zx-info-list caption[%s] url[%s].",
                   caption.c_str(), mainpanel::RedactForLog(url).c_str());
  if (show_)
    show_(caption, url);
}

// ---- MarketMinePanel: web area -------------------------------------------------------

void MarketMinePanel::InitMonitorWeb() {
  DuiLib::CControlUI* c = FindSubControl(L"market_mine_monitor_web");
  monitor_web_ = c ? static_cast<CCefWebUI*>(c->GetInterface(L"CefWeb")) : nullptr;
  if (!monitor_web_)
    return;
  if (!monitor_web_->AddJsCallbackHandler("open.web", this))
    fw::log::LogError(L"[MarketMinePanel] JSONCMD_TYPE_OPEN_WEB OnjsCallback 注册失败");
  monitor_web_->SetFrameHandler(this);
  const UserDataMgr* user = UserDataMgr::GetInstance();
  miscutil::ParamBuilder params;
  params.SetParam(L"USERID", sysapi::FormatW(L"%d", user ? user->userId : -1).c_str());
  const std::wstring url = params.Build(Text(L"IDR_URL_MINE_MONITOR").c_str());
  if (!url.empty())
    monitor_web_->LoadUrl(miscutil::AppendDateParam(url));
}

bool MarketMinePanel::InitSimpleAnalysis() {
  auto* items = static_cast<DuiLib::CContainerUI*>(FindSubControl(L"analysis_tabitem_layout"));
  DuiLib::CControlUI* sw = items ? items->FindSubControl(L"analysis_panel_switch") : nullptr;
  if (!items || !sw || !FindSubControl(L"simple_analysis_tab"))
    return false;
  // Several pages never share the tab buttons' group.
  for (int i = 0; i < items->GetCount(); ++i) {
    DuiLib::CControlUI* c = items->GetItemAt(i);
    auto* option = c ? static_cast<DuiLib::COptionUI*>(c->GetInterface(L"Option")) : nullptr;
    if (!option)
      continue;
    const std::wstring group =
        sysapi::FormatW(L"%s_%llX", option->GetGroup(),
                        static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(this)));
    option->SetGroup(group.c_str());
  }
  if (!analysis_web_) {
    analysis_web_ = CreateHeldControl();
    holder_ = std::make_unique<duilib_base::ControlHolder>(analysis_web_);
  }
  SetSwitchImage(false);
  return true;
}

DuiLib::CControlUI* MarketMinePanel::CreateWebControl() {
  return new ZxgWebUI;
}

CCefWebUI* MarketMinePanel::CreateHeldControl() {
  auto* web = new ZxgWebUI;
  if (!web->AddJsCallbackHandler("open.zx-info-list", controller_))
    fw::log::LogError(L"[MarketMinePanel] open.zx-info-list OnjsCallback 注册失败");
  web->SetTitleChangeHandler(controller_);
  web->SetAttribute(L"loadfailedpage", L"control_layout/web_load_error_s.xml");
  web->SetAttribute(L"offnetpage", L"control_layout/web_off_net_s.xml");
  // Every view made here is remembered until it goes, so that the panel
  // takes its receivers off each one when it goes first.
  web->OnDestroy += DuiLib::MakeDelegate(this, &MarketMinePanel::OnHeldWebDestroyed);
  held_webs_.push_back(web);
  return web;
}

bool MarketMinePanel::OnHeldWebDestroyed(void* param) {
  held_webs_.erase(std::remove(held_webs_.begin(), held_webs_.end(), param), held_webs_.end());
  if (param == analysis_web_)
    analysis_web_ = nullptr;
  return true;
}

void MarketMinePanel::SetSwitchImage(bool open) {
  if (DuiLib::CControlUI* sw = FindSubControl(L"analysis_panel_switch")) {
    sw->SetAttribute(L"normalimage", kSwitchImages[open ? 0 : 1]);
    sw->SetToolTip(Text(open ? L"IDR_TEXT_HIDE_DIBU" : L"IDR_TEXT_SHOW_DIBU").c_str());
  }
}

void MarketMinePanel::ToggleAnalysisPanel() {
  DuiLib::CControlUI* area = FindSubControl(L"simple_analysis_tab");
  if (!area)
    return;
  const bool open = !area->IsVisible();
  SetSwitchImage(open);
  area->SetVisible(open);
  fw::log::LogInfoForce(L"[MarketMinePanel] analysis area shown[%d].", open ? 1 : 0);
}

void MarketMinePanel::ShowAnalysisPanel() {
  DuiLib::CControlUI* area = FindSubControl(L"simple_analysis_tab");
  if (!area || area->IsVisible())
    return;
  SetSwitchImage(true);
  area->SetVisible(true);
  fw::log::LogInfoForce(L"[MarketMinePanel] analysis area shown[1].");
}

void MarketMinePanel::SelectAnalysisTab(int page) {
  if (page < 0 || page > 2)
    return;
  fw::log::LogDebug(
      L"[MarketMinePanel] OnAnalysisPanelSwitchClicked 点击分析面板tab按钮：%s 尝试打开分析面板",
      kPages[page].log_name);
  if (auto* tab = static_cast<DuiLib::CTabLayoutUI*>(FindSubControl(L"simple_analysis_tab"))) {
    tab->SelectItem(page);
    OnAnalysisTabSelected(page);
  }
  ShowAnalysisPanel();
}

void MarketMinePanel::OnTabSelect(DuiLib::TNotifyUI& msg) {
  if (msg.pSender && msg.pSender->GetName() == L"simple_analysis_tab")
    OnAnalysisTabSelected(static_cast<int>(msg.wParam));
}

void MarketMinePanel::OnAnalysisTabSelected(int page) {
  auto* tab = static_cast<DuiLib::CTabLayoutUI*>(FindSubControl(L"simple_analysis_tab"));
  DuiLib::CControlUI* item = tab ? tab->GetItemAt(page) : nullptr;
  // The direct call of a tab click and its "tabselect" load a page once.
  if (!item ||
      (item->GetName().str() == shown_page_ && analysis_web_ && analysis_web_->GetParent() == item))
    return;
  if (CreateWebPanelByName(item))
    shown_page_ = item->GetName().str();
}

std::wstring MarketMinePanel::BuildZxListUrl(const std::wstring& name) const {
  const AnalysisPage* p = PageNamed(name);
  if (!p || stock_code_.empty())
    return L"";
  miscutil::ParamBuilder params;
  params.SetParam(L"MARKET",
                  sysapi::FormatW(L"%lu", static_cast<unsigned long>(stock_market_)).c_str());
  params.SetParam(L"CODE", stock_code_.c_str());
  params.SetParam(L"VERSIONCODE", edition::CodeWText().c_str());
  return params.Build(Text(p->url_key).c_str());
}

bool MarketMinePanel::CreateWebPanelByName(DuiLib::CControlUI* page) {
  const std::wstring name = page ? page->GetName().str() : L"";
  if (name.empty())
    return false;
  const std::wstring url = BuildZxListUrl(name);
  if (url.empty()) {
    fw::log::LogError(L"[MarketMinePanel] CreateWebPanelByName name[%s].", name.c_str());
    return false;
  }
  auto* box = static_cast<DuiLib::CContainerUI*>(page->GetInterface(L"Container"));
  return box && PageNamed(name) && LoadZxListWeb(box, url);
}

CCefWebUI* MarketMinePanel::LoadZxListWeb(DuiLib::CContainerUI* page, const std::wstring& url) {
  if (!holder_) {
    analysis_web_ = CreateHeldControl();
    holder_ = std::make_unique<duilib_base::ControlHolder>(analysis_web_);
  }
  const KeepFocus keep(GetManager());
  auto* web = static_cast<CCefWebUI*>(holder_->SwitchTo(page));
  if (!web)
    return nullptr;
  if (web->receiver_count("userbase.info") == 0 &&
      !web->AddJsCallbackHandler("userbase.info", this))
    fw::log::LogError(L"[MarketMinePanel] JSONCMD_TYPE_USER_BASE_INFO OnjsCallback 注册失败");
  web->SetFrameHandler(this);
  web->LoadUrl(miscutil::AppendDateParam(url));
  fw::log::LogInfoForce(L"[MarketMinePanel] analysis page[%s] url[%s].",
                        page->GetName().str().c_str(), mainpanel::RedactForLog(url).c_str());
  return web;
}

void MarketMinePanel::FoldWeb(bool fold) {
  DuiLib::CControlUI* unfold = FindSubControl(L"web_unfold_layout");
  DuiLib::CControlUI* folded = FindSubControl(L"web_fold_layout");
  DuiLib::CControlUI* data = FindSubControl(L"mine_data_layout");
  if (!unfold || !folded || !data)
    return;
  unfold->SetVisible(!fold);
  unfold->SetAttribute(L"floatpercent", fold ? L"0,0,0,1" : L"0,0,0.25,1");
  data->SetAttribute(L"floatpercent", fold ? L"0,0,1,1" : L"0.25,0,1,1");
  folded->SetVisible(fold);
  if (DuiLib::CControlUI* parent = data->GetParent())
    parent->NeedUpdate();
  fw::log::LogInfoForce(L"[MarketMinePanel] web area folded[%d].", fold ? 1 : 0);
}

void MarketMinePanel::OnjsCallback(const cefrel::JsonInfo& info, CCefWebUI* owner) {
  if (info.name == "native.event") {
    fw::log::LogInfo(L"[MarketMinePanel][OnjsCallback]handle JSONCMD_TYPE_REGISTER");
    try {
      Json::Value root;
      if (!ParseObject(info.json, &root)) {
        fw::log::LogWarning(L"[MarketMinePanel][OnjsCallback]unparsable json!");
        return;
      }
      if (!root.isMember("type")) {
        fw::log::LogWarning(L"[MarketMinePanel][OnjsCallback]Can't find member type");
        return;
      }
      if (root["type"].isString() && root["type"].asString() == "msg_center_push_msg")
        reg_push_msg_ = true;
      const std::string script = "nativeCallback(" + JsLiteral(info.second) + ", 0, '');";
      fw::log::LogInfo(L"[MarketMinePanel][OnjsCallback]ExecuteJavaScript:%s",
                       sysapi::Utf8ToWide(script).c_str());
      if (owner)
        owner->ExecuteJavaScript(script);
    } catch (const std::exception&) {
      fw::log::LogError(L"[MarketMinePanel][OnjsCallback]parse json crashed! %s",
                        mainpanel::RedactForLog(sysapi::Utf8ToWide(info.json)).c_str());
    }
  }
  if (forward_)
    forward_->OnjsCallback(info, owner);
  CJsDialogHandlerBase::OnjsCallback(info, owner);
}

bool MarketMinePanel::OnPushMsg() {
  if (!reg_push_msg_)
    fw::log::LogWarning(L"[MarketMinePanel][OnPushMsg]m_bRegPushMsg is false");
  return reg_push_msg_;
}

void MarketMinePanel::OnCurrStockChanged(short market, const std::wstring& code) {
  stock_market_ = market;
  stock_code_ = code;
  fw::log::LogInfo(L"[MarketMinePanel] OnCurrStockChanged setcode[%d], code[%s].", market,
                   code.c_str());
  const KeepFocus keep(GetManager());
  data_center::KeySearchStockInfo info;
  const bool found = data_center::CPTDBEngine::GetInstance()->GetMarketCodeInfo(
      market, sysapi::WideToGbk(code), &info);
  const bool stock = found && stockcategory::IsSingleStockType(info.category);
  auto* tab = static_cast<DuiLib::CTabLayoutUI*>(FindSubControl(L"simple_analysis_tab"));
  if (!stock) {
    DuiLib::CControlUI* c = FindSubControl(L"simple_analysis_tab_news");
    if (auto* news = c ? static_cast<DuiLib::COptionUI*>(c->GetInterface(L"Option")) : nullptr)
      news->Selected(true, false);
    if (tab)
      tab->SelectItem(0, false);
  }
  for (const wchar_t* b : {L"simple_analysis_tab_notice", L"simple_analysis_tab_report"}) {
    if (DuiLib::CControlUI* c = FindSubControl(b))
      c->SetVisible(stock);
  }
  if (tab && tab->GetCurSel() >= 0) {
    DuiLib::CControlUI* page = tab->GetItemAt(tab->GetCurSel());
    if (CreateWebPanelByName(page))
      shown_page_ = page->GetName().str();
  }
}

void MarketMinePanel::OnNetStatusChanged(const data_center::structs::NetStatus& status) {
  fw::log::LogInfo(L"[MarketMinePanel] OnNetStatusChanged 网络状态改变[%d]，%s", status.state,
                   status.state != 0 ? L"网络断了？？？" : L"长连接正常");
  if (status.state != 0 || !PageNamed(shown_page_) || !analysis_web_ || !analysis_web_->GetParent())
    return;
  fw::log::LogInfo(L"[MarketMinePanel][OnNetStatusChanged]断线重连重新加载[%s]!!!",
                   shown_page_.c_str());
  analysis_web_->Reload();
}

void MarketMinePanel::ReleaseWebArea() {
  // Neither the panel nor its controller stays a receiver of a web view
  // that outlives them (a view leaves the holder once placed in a page).
  std::vector<CCefWebUI*> webs = held_webs_;
  if (monitor_web_)
    webs.push_back(monitor_web_);
  for (CCefWebUI* web : webs) {
    web->OnDestroy -= DuiLib::MakeDelegate(this, &MarketMinePanel::OnHeldWebDestroyed);
    web->RemoveJsCallbackHandler(controller_);
    web->RemoveJsCallbackHandler(this);
    if (web->title_handler() == controller_)
      web->SetTitleChangeHandler(nullptr);
    if (web->frame_handler() == static_cast<ICefFrameHandler*>(this))
      web->SetFrameHandler(nullptr);
  }
  held_webs_.clear();
  shown_page_.clear();
  holder_.reset();
  analysis_web_ = nullptr;
  monitor_web_ = nullptr;
  delete controller_;
  controller_ = nullptr;
}

void MarketMinePanel::InitTip() {
  if (auto* b = dynamic_cast<DuiLib::CButtonTipExUI*>(FindSubControl(L"btn_zxg_tip")))
    b->tip_layout = kTipLayout;
}
