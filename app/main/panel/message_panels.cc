#include "app/main/panel/message_panels.h"

#include <json/reader.h>

#include "app/duilib_base/page_command_registration.h"
#include "app/main/panel/web_rules.h"
#include "app/main/panel/web_user.h"
#include "app/panels/web/web_view_layout.h"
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

// Shows the (redacted) address in the web view's placeholder and loads it.
void LoadInto(CCefWebUI* web, const std::wstring& url) {
  web->SetText(RedactForLog(url).c_str());
  web->LoadUrl(url);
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
  if (web_) {
    web_->RemoveJsCallbackHandler(&receiver_);
    web_->SetFrameHandler(nullptr);
  }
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
  web_ = FindWebView(this, L"xuanguWeb");
  if (!web_)
    return false;
  web_->SetFrameHandler(this);
  const std::vector<duilib_base::PageCommandRegistration> kRegs = {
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
  handlers_registered_ = duilib_base::RegisterPageCommands(web_, &receiver_, kRegs,
                                                           duilib_base::RegistrationResult::kAll);
  LoadInto(web_, MessageCentreAddress());
  MsgCenter::GetInstance()->RegisterPushMsgUI(this);
  return true;
}

void MarketMsgCenterPanel::OnjsCallback(const PageCommand& command, CCefWebUI* owner) {
  fw::log::LogInfo(L"[MarketMsgCenterPanel][OnjsCallback]Enter,RawJson : %s",
                   RedactForLog(sysapi::Utf8ToWide(command.json)).c_str());
  if (command.name != "msgcenter.notify_unread_msg_count") {
    if (additional_) {
      additional_(command);
    } else if (cefrel::IOnjsDialogHandler* common = CommonPageReceiver()) {
      common->OnjsCallback(cefrel::JsonInfo{command.name, command.callback_id, command.json},
                           owner);
    }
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
  if (!web_)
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
  if (web_) {
    web_->RemoveJsCallbackHandler(&receiver_);
    web_->SetFrameHandler(nullptr);
  }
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
  web_ = FindWebView(this, L"xuanguWeb");
  if (!web_)
    return false;
  web_->SetFrameHandler(this);
  const std::vector<duilib_base::PageCommandRegistration> kRegs = {
      {L"user.info", L"[MarketZhiBoPanel] JSONCMD_TYPE_USERINFO OnjsCallback 注册失败"},
      {L"open.stock", L"[MarketZhiBoPanel] JSONCMD_TYPE_OPENSTOCK OnjsCallback 注册失败"},
      {L"open.loginframe",
       L"[MarketZhiBoPanel] JSONCMD_TYPE_OPEN_LOGINFRAME OnjsCallback 注册失败"},
      {L"open_browser", L"[MarketZhiBoPanel] JSONCMD_TYPE_OPEN_BROWSER OnjsCallback 注册失败"},
      {L"tokenExpired", L"[MarketZhiBoPanel] JSONCMD_TYPE_TOKEN_EXPIRED OnjsCallback 注册失败"},
  };
  handlers_registered_ = duilib_base::RegisterPageCommands(web_, &receiver_, kRegs,
                                                           duilib_base::RegistrationResult::kAll);
  LoadInto(web_, LiveAddress());
  return true;
}

}  // namespace mainpanel
