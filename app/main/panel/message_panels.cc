#include "app/main/panel/message_panels.h"

#include <json/reader.h>

#include "app/main/panel/panel_factory.h"
#include "app/main/panel/web_rules.h"
#include "base/log.h"
#include "base/miscutil_text.h"
#include "edition/edition.h"
#include "platform/sysapi/encoding.h"
#include "platform/sysapi/format.h"

namespace mainpanel {
namespace {

std::wstring Text(const wchar_t* key) {
  return DuiLib::CResourceManager::GetInstance()->GetText(key).str();
}

struct Registration {
  const wchar_t* command;
  const wchar_t* failure;
};

// Registers every command; false when any registration failed.
bool RegisterCommands(webview::IWebPage* page, const Registration* regs, size_t count) {
  bool all = true;
  for (size_t i = 0; i < count; ++i) {
    if (!page->AddJsCallbackHandler(regs[i].command)) {
      fw::log::LogError(regs[i].failure);
      all = false;
    }
  }
  return all;
}

// Shows the (redacted) address in the panel's label and loads it.
void LoadInto(duilib_base::PanelBase* panel, webview::IWebPage* page, const std::wstring& url) {
  if (auto* label = panel->FindSubControl(L"xuanguWeb"))
    label->SetText(RedactForLog(url).c_str());
  page->LoadUrl(url);
}

}  // namespace

std::wstring MessageCentreAddress() {
  const WebUser& u = GetWebUser();
  const std::wstring url = BuildTokenUrl(Text(L"IDR_URL_ZSWD"),
                                         {{L"USERID", sysapi::FormatW(L"%d", u.user_id)},
                                          {L"PRODUCTID", sysapi::FormatW(L"%d", u.product_id)},
                                          {L"VERSIONCODE", edition::CodeWText()}},
                                         u.token, ServiceDomains());
  return miscutil::AppendDateParam(url);
}

std::wstring LiveAddress() {
  const WebUser& u = GetWebUser();
  const std::wstring url = BuildTokenUrl(Text(L"IDR_URL_BIZ_LIVE"),
                                         {{L"PRODUCTID", sysapi::FormatW(L"%d", u.product_id)}},
                                         u.token, ServiceDomains());
  return miscutil::AppendDateParam(url);
}

// ---- MarketMsgCenterPanel ----

MarketMsgCenterPanel::MarketMsgCenterPanel(DuiLib::CPaintManagerUI* pm)
    : PanelBase(pm, L"market_hs_container") {}

MarketMsgCenterPanel::~MarketMsgCenterPanel() {
  MsgCenter* hub = MsgCenter::GetInstance();
  hub->RemovePushMsgData(this);
  hub->RemovePushMsgUI(this);
  hub->RemoveUserChanged(this);
  if (page_ && handlers_registered_)
    page_->RemoveJsCallbackHandler();
}

LPVOID MarketMsgCenterPanel::GetInterface(LPCTSTR name) {
  if (std::wstring(name) == L"MarketMsgCenterPanel")
    return this;
  return PanelBase::GetInterface(name);
}

bool MarketMsgCenterPanel::Create(DuiLib::CContainerUI* parent, DuiLib::CNotifyPump* pump) {
  if (!CreateFromXml(parent, WebLabelLayout(L"xuanguWeb", L"消息中心").c_str(), pump)) {
    fw::log::LogError(L"[MarketMsgCenterPanel] 创建“消息中心”窗格失败！！！");
    return false;
  }
  page_ = webview::MakeWebPage();
  page_->SetCommandCallback([this](const webview::JsCommand& c) {
    OnjsCallback(PageCommand{c.name, c.second, c.json});
  });
  if (webview::HasPageEngine())
    placement_ =
        std::make_unique<webview::PageOnControl>(page_.get(), FindSubControl(L"xuanguWeb"));
  const Registration kRegs[] = {
      {L"user.info", L"[MarketMsgCenterPanel] JSONCMD_TYPE_USERINFO OnjsCallback 注册失败"},
      {L"open.stock", L"[MarketMsgCenterPanel] JSONCMD_TYPE_OPENSTOCK OnjsCallback 注册失败"},
      {L"native.event", L"[MarketMsgCenterPanel] JSONCMD_TYPE_NATIVE_EVENT OnjsCallback 注册失败"},
      {L"msgcenter.notify_unread_msg_count",
       L"[MarketMsgCenterPanel] JSONCMD_TYPE_NOTIFY_UNREAD_MSG_COUNT OnjsCallback 注册失败"},
      {L"db.operation", L"[MarketMsgCenterPanel] JSONCMD_TYPE_DB_OPERATION OnjsCallback 注册失败"},
      {L"open.web", L"[MarketMsgCenterPanel] JSONCMD_TYPE_OPEN_WEB OnjsCallback 注册失败"},
      {L"open.loginframe",
       L"[MarketMsgCenterPanel] JSONCMD_TYPE_OPEN_LOGINFRAME OnjsCallback 注册失败"},
      {L"tokenExpired", L"[MarketMsgCenterPanel] JSONCMD_TYPE_TOKEN_EXPIRED OnjsCallback 注册失败"},
  };
  handlers_registered_ = RegisterCommands(page_.get(), kRegs, std::size(kRegs));
  LoadInto(this, page_.get(), MessageCentreAddress());
  MsgCenter::GetInstance()->RegisterPushMsgUI(this);
  return true;
}

void MarketMsgCenterPanel::OnjsCallback(const PageCommand& command) {
  fw::log::LogInfo(L"[MarketMsgCenterPanel][OnjsCallback]Enter,RawJson : %s",
                   sysapi::Utf8ToWide(command.json).c_str());
  if (command.name != "msgcenter.notify_unread_msg_count") {
    if (additional_)
      additional_(command);
    return;
  }
  fw::log::LogInfo(
      L"[MarketMsgCenterPanel][OnjsCallback]handle JSONCMD_TYPE_NOTIFY_UNREAD_MSG_COUNT");
  Json::Value root;
  Json::CharReaderBuilder builder;
  std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
  const std::string& text = command.json;
  if (!reader->parse(text.data(), text.data() + text.size(), &root, nullptr)) {
    fw::log::LogWarning(L"[MarketMsgCenterPanel][OnjsCallback]unparsable json! %s",
                        sysapi::Utf8ToWide(text).c_str());
    return;
  }
  if (!root.isObject() || !root.isMember("count") || !root["count"].isNumeric()) {
    fw::log::LogWarning(L"[MarketMsgCenterPanel][OnjsCallback]Can't find member count");
    return;
  }
  MsgCenter::GetInstance()->OnUnReadMsgUpdated(root["count"].asInt(), L"");
}

void MarketMsgCenterPanel::OnPushMsgData(const std::wstring&) {
  if (!page_)
    fw::log::LogWarning(L"[MarketMsgCenterPanel][OnPushMsg]pWeb_ is null");
}

void MarketMsgCenterPanel::OnPushMsgUI(bool, const std::wstring&) {
  if (!IsVisible() || !paint_manager())
    return;
  if (HWND hwnd = paint_manager()->GetPaintWindow())
    ::PostMessage(hwnd, kUnreadMessage, 0, 0);
}

// ---- MarketZhiBoPanel ----

MarketZhiBoPanel::MarketZhiBoPanel(DuiLib::CPaintManagerUI* pm)
    : PanelBase(pm, L"market_hs_container") {}

MarketZhiBoPanel::~MarketZhiBoPanel() {
  if (page_ && handlers_registered_)
    page_->RemoveJsCallbackHandler();
}

LPVOID MarketZhiBoPanel::GetInterface(LPCTSTR name) {
  if (std::wstring(name) == L"MarketZhiBoPanel")
    return this;
  return PanelBase::GetInterface(name);
}

bool MarketZhiBoPanel::Create(DuiLib::CContainerUI* parent, DuiLib::CNotifyPump* pump) {
  if (!CreateFromXml(parent, WebLabelLayout(L"xuanguWeb", L"直播").c_str(), pump)) {
    fw::log::LogError(L"[MarketZhiBoPanel] 创建“直播”窗格失败！！！");
    return false;
  }
  page_ = webview::MakeWebPage();
  if (webview::HasPageEngine())
    placement_ =
        std::make_unique<webview::PageOnControl>(page_.get(), FindSubControl(L"xuanguWeb"));
  const Registration kRegs[] = {
      {L"user.info", L"[MarketZhiBoPanel] JSONCMD_TYPE_USERINFO OnjsCallback 注册失败"},
      {L"open.stock", L"[MarketZhiBoPanel] JSONCMD_TYPE_OPENSTOCK OnjsCallback 注册失败"},
      {L"open.loginframe",
       L"[MarketZhiBoPanel] JSONCMD_TYPE_OPEN_LOGINFRAME OnjsCallback 注册失败"},
      {L"open_browser", L"[MarketZhiBoPanel] JSONCMD_TYPE_OPEN_BROWSER OnjsCallback 注册失败"},
      {L"tokenExpired", L"[MarketZhiBoPanel] JSONCMD_TYPE_TOKEN_EXPIRED OnjsCallback 注册失败"},
  };
  handlers_registered_ = RegisterCommands(page_.get(), kRegs, std::size(kRegs));
  LoadInto(this, page_.get(), LiveAddress());
  return true;
}

}  // namespace mainpanel
