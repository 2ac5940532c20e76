#include "app/panels/web/web_layout_panel.h"

#include "app/duilib_base/page_command_registration.h"
#include "app/duilib_base/page_tag_handler.h"
#include "app/panels/web/web_view_layout.h"
#include "app/webapi/web_rules.h"
#include "base/log.h"
#include "base/miscutil_text.h"
#include "datacenter/data_center_signals.h"
#include "platform/sysapi/encoding.h"

namespace mainpanel {

WebLayoutPanel::WebLayoutPanel(DuiLib::CPaintManagerUI* pm)
    : PanelBase(pm, L"web_layout_container") {
  data_center::DataCenterSignals::GetInstance()->netStatus.connect(
      this, &WebLayoutPanel::OnNetStatusChangedCallback);
}

WebLayoutPanel::~WebLayoutPanel() {
  data_center::DataCenterSignals::GetInstance()->netStatus.disconnect(this);
  if (web_) {
    web_->RemoveJsCallbackHandler(&receivers_);
    web_->SetTitleChangeHandler(nullptr);
    web_->SetPopupHandler(nullptr);
    web_->SetFrameHandler(nullptr);
  }
}

LPVOID WebLayoutPanel::GetInterface(LPCTSTR name) {
  if (std::wstring(name) == L"IWeblayoutPanelHandler" || std::wstring(name) == L"WebLayoutPanel")
    return this;
  return PanelBase::GetInterface(name);
}

bool WebLayoutPanel::Create(DuiLib::CContainerUI* parent, DuiLib::CNotifyPump* pump) {
  if (!CreateFromXml(parent, WebLabelLayout(L"web_layout_web", L"").c_str(), pump)) {
    fw::log::LogError(L"[WebLayoutPanel] 创建“web”窗格失败！！！");
    return false;
  }
  OnNotify += DuiLib::MakeDelegate(this, &WebLayoutPanel::OnPanelVisible);
  web_ = FindWebView(this, L"web_layout_web");
  return web_ != nullptr;
}

void WebLayoutPanel::LoadWebLayout(const std::wstring& url, uint16_t type) {
  if (!web_)
    return;
  type_ = type;
  if (url.empty())
    return;
  if (url != url_) {
    url_ = url;
    skip_next_reload_ = true;
  }
  static const std::vector<duilib_base::PageCommandRegistration> kRegs = {
      {L"user.info", L"[WebLayoutPanel] JSONCMD_TYPE_USERINFO OnjsCallback 注册失败"},
      {L"open.stock", L"[WebLayoutPanel] JSONCMD_TYPE_OPENSTOCK OnjsCallback 注册失败"},
      {L"open.web", L"[WebLayoutPanel] JSONCMD_TYPE_OPEN_WEB OnjsCallback 注册失败"},
      {L"db.operation", L"[WebLayoutPanel] JSONCMD_TYPE_DB_OPERATION OnjsCallback 注册失败"},
      {L"open.loginframe", L"[WebLayoutPanel] JSONCMD_TYPE_OPEN_LOGINFRAME OnjsCallback 注册失败"},
      {L"userbase.info", L"[WebLayoutPanel] JSONCMD_TYPE_USER_BASE_INFO OnjsCallback 注册失败"},
      {L"popup.webwnd", L"[WebLayoutPanel] JSONCMD_TYPE_POPUP_WEBWND OnjsCallback 注册失败"},
      {L"open_browser", L"[WebLayoutPanel] JSONCMD_TYPE_OPEN_BROWSER OnjsCallback 注册失败"},
  };
  if (!registered_) {
    registered_ = duilib_base::RegisterPageCommands(web_, &receivers_, kRegs,
                                                    duilib_base::RegistrationResult::kFirst);
  }
  const std::wstring address = miscutil::AppendDateParam(url_);
  if (webview::HasPageEngine()) {
    web_->SetText(RedactForLog(address).c_str());
  } else {
    // Without a page engine nothing renders: the panel says so instead of
    // looking like a page that is still loading.
    fw::log::LogInfo(L"[WebLayoutPanel] no page engine: %s is not shown.",
                     RedactForLog(address).c_str());
    web_->SetText((std::wstring(kNoEngineText) + RedactForLog(url_)).c_str());
  }
  web_->SetFrameHandler(this);
  web_->SetTitleChangeHandler(&receivers_);
  web_->SetPopupHandler(&receivers_);
  web_->LoadUrl(address);
}

void WebLayoutPanel::OnjsCallback(const PageCommand& command) {
  fw::log::LogInfo("[WebLayoutPanel] page command[%s] from the page of type[%u].",
                   command.name.c_str(), static_cast<unsigned>(type_));
  if (command_handler_) {
    command_handler_(command);
  } else if (cefrel::IOnjsDialogHandler* common = CommonPageReceiver()) {
    common->OnjsCallback(cefrel::JsonInfo{command.name, command.callback_id, command.json}, web_);
  }
}

bool WebLayoutPanel::OnTitleChange(const std::wstring& title) {
  if (title != title_) {
    title_ = title;
    if (title_handler_)
      title_handler_->OnWebTitleChanged(type_, url_, title_);
  }
  fw::log::LogInfo(L"[WebLayoutPanel] OnTitleChange, strTitle[%s].", title.c_str());
  return true;
}

bool WebLayoutPanel::OnBeforePopup(const std::wstring& url, const webview::IWebPage* source) {
  if (!source || source != page())
    return true;
  int kind = 8;
  std::wstring title;
  auto* resources = DuiLib::CResourceManager::GetInstance();
  if (url.find(L"mystockmodel") != std::wstring::npos) {
    kind = 5;
    title = resources->GetText(L"IDR_TEXT_XUANGU_XUANGUMODEL").str();
  } else if (url.find(L"stockmodel") != std::wstring::npos) {
    kind = 3;
    title = resources->GetText(L"IDR_TEXT_XUANGU_YUNXUANGU").str();
  }
  if (opener_)
    opener_(kind, title, url);
  else if (global::IPageTagHandler* handler = global::MainPanelPageHandler())
    handler->ShowWebTagPanel(103, static_cast<uint16_t>(kind), title, url);
  return false;
}

bool WebLayoutPanel::OnPanelVisible(void* param) {
  auto* msg = static_cast<DuiLib::TNotifyUI*>(param);
  if (!msg || msg->pSender != this || msg->sType != L"visibleseted")
    return true;
  if (skip_next_reload_) {
    skip_next_reload_ = false;
    return true;
  }
  if (msg->wParam != 0 && reload_on_show_)
    Reload();
  return true;
}

void WebLayoutPanel::OnNetStatusChangedCallback(const data_center::structs::NetStatus& status) {
  fw::log::LogInfo(L"[WebLayoutPanel] OnNetStatusChangedCallback 网络状态改变[%d]，%s",
                   status.state, status.state != 0 ? L"网络断了？？？" : L"长连接正常");
  if (status.state != 0)
    return;
  fw::log::LogInfo(L"[WebLayoutPanel][OnNetStatusChanged]断线重连重新加载选股页面!!!");
  Reload();
}

void WebLayoutPanel::Reload() {
  if (web_ && !url_.empty())
    web_->Reload();
}

}  // namespace mainpanel
