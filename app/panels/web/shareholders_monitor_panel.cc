#include "app/panels/web/shareholders_monitor_panel.h"

#include "app/panels/web/page_command.h"
#include "app/panels/web/web_view_layout.h"
#include "app/webapi/web_rules.h"
#include "base/log.h"
#include "base/miscutil_text.h"
#include "base/param_builder.h"
#include "platform/duikit/duilib.h"
#include "platform/sysapi/format.h"
#include "qnet/signed_in_user.h"

namespace mainpanel {
namespace {

constexpr const wchar_t* kLayout = L"panel_layout\\market_shareholdersmonitoring_panel.xml";

}  // namespace

std::wstring ShareholdersMonitoringAddress(int64_t user_id) {
  miscutil::ParamBuilder params;
  params.SetParam(L"USERID", sysapi::FormatW(L"%d", static_cast<int>(user_id)).c_str());
  const std::wstring templ =
      DuiLib::CResourceManager::GetInstance()->GetText(L"IDR_URL_SHAREHOLDERS_MONITORING").str();
  return miscutil::AppendDateParam(params.Build(templ.c_str()));
}

MarketHuShenShareholdersMonitoringPanel::MarketHuShenShareholdersMonitoringPanel(
    DuiLib::CPaintManagerUI* pm)
    : PanelBase(pm, L"market_hs_container"),
      receiver_([](const cefrel::JsonInfo& info, CCefWebUI* owner) {
        // "open.web" is the main panel's to answer.
        if (cefrel::IOnjsDialogHandler* common = CommonPageReceiver())
          common->OnjsCallback(info, owner);
      }) {}

MarketHuShenShareholdersMonitoringPanel::~MarketHuShenShareholdersMonitoringPanel() {
  if (web_) {
    if (registered_)
      web_->RemoveJsCallbackHandler(&receiver_);
    web_->SetFrameHandler(nullptr);
    web_->SetLoadStartCallback(nullptr, nullptr);
    web_->SetLoadEndCallback(nullptr, nullptr);
    web_->SetLoadErrorCallback(nullptr, nullptr);
  }
}

LPVOID MarketHuShenShareholdersMonitoringPanel::GetInterface(LPCTSTR name) {
  const std::wstring n = name ? name : L"";
  if (n == L"IMarketHushenShareholdersMonitoringPanelHandler")
    return static_cast<IMarketHushenShareholdersMonitoringPanelHandler*>(this);
  if (n == L"MarketHuShenShareholdersMonitoringPanel")
    return this;
  return PanelBase::GetInterface(name);
}

bool MarketHuShenShareholdersMonitoringPanel::Create(DuiLib::CContainerUI* parent,
                                                     DuiLib::CNotifyPump* pump) {
  if (!CreateFromXml(parent, kLayout, pump)) {
    fw::log::LogError(L"[MarketZhiBoPanel] 创建“沪深股东监控”窗格失败！！！");
    return false;
  }
  LoadPage();
  return true;
}

void MarketHuShenShareholdersMonitoringPanel::LoadPage() {
  web_ = FindWebView(this, L"xuanguWeb");
  if (!web_)
    return;
  registered_ = web_->AddJsCallbackHandler("open.web", &receiver_);
  if (!registered_)
    fw::log::LogError(L"[MarketZhiBoPanel] JSONCMD_TYPE_OPEN_WEB OnjsCallback 注册失败");
  web_->SetFrameHandler(this);
  web_->SetLoadErrorCallback(&OnLoadError, this);
  web_->SetLoadStartCallback(&OnLoadStart, this);
  web_->SetLoadEndCallback(&OnLoadEnd, this);
  web_->LoadUrl(ShareholdersMonitoringAddress(SignedInUser::GetInstance()->GetAccount().userId));
}

void MarketHuShenShareholdersMonitoringPanel::OnLoadError(const std::wstring& url,
                                                          WebPageState*,
                                                          void*) {
  fw::log::LogError(L"[MarketZhiBoPanel] failed to load url[%s].", RedactForLog(url).c_str());
}

void MarketHuShenShareholdersMonitoringPanel::OnLoadStart(const std::wstring& url,
                                                          WebPageState*,
                                                          void*) {
  fw::log::LogInfo(L"[MarketZhiBoPanel] loading url[%s].", RedactForLog(url).c_str());
}

void MarketHuShenShareholdersMonitoringPanel::OnLoadEnd(const std::wstring& url,
                                                        WebPageState*,
                                                        void* user) {
  auto* self = static_cast<MarketHuShenShareholdersMonitoringPanel*>(user);
  fw::log::LogDebug(L"[MarketHuShenShareholdersMonitoringPanel] success to load url[%s].",
                    RedactForLog(url).c_str());
  self->loaded_ = true;
  fw::log::LogInfo(
      L"[MarketHuShenShareholdersMonitoringPanel] page loaded, attention() waiting[%d]",
      self->attentionWaiting_ ? 1 : 0);
  if (self->attentionWaiting_) {
    self->attentionWaiting_ = false;
    self->RunAttention();
  }
}

void MarketHuShenShareholdersMonitoringPanel::RunAttention() {
  if (!web_)
    return;
  web_->ExecuteJavaScript("attention()");
  fw::log::LogInfo(L"[MarketHuShenShareholdersMonitoringPanel] attention() run");
}

bool MarketHuShenShareholdersMonitoringPanel::ShowAttention() {
  if (loaded_) {
    RunAttention();
    return false;
  }
  // Several calls before the page is there run it once.
  attentionWaiting_ = true;
  return true;
}

}  // namespace mainpanel
