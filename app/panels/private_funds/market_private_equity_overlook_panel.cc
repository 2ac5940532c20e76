/*
 * Shows one server-rendered page in the panel's web view. LoadPage finds the view, builds the
 * dated address and loads it; after that, a network notice with state 0 reloads the same view.
 * Notices that arrive before LoadPage has set web_ are only logged.
 */
#include "app/panels/private_funds/market_private_equity_overlook_panel.h"

#include "base/log.h"
#include "base/miscutil_text.h"
#include "base/param_builder.h"
#include "datacenter/data_center_signals.h"
#include "platform/duikit/resource_manager.h"

MarketPrivateEquityOverlookPanel::MarketPrivateEquityOverlookPanel(DuiLib::CPaintManagerUI* pm)
    : PanelBase(pm, L"market_pe_overlook_container") {
  data_center::DataCenterSignals::GetInstance()->netStatus.connect(
      this, &MarketPrivateEquityOverlookPanel::OnNetStatusChangedCallback);
}

MarketPrivateEquityOverlookPanel::~MarketPrivateEquityOverlookPanel() {
  data_center::DataCenterSignals::GetInstance()->netStatus.disconnect(this);
}

void MarketPrivateEquityOverlookPanel::LoadPage() {
  if (DuiLib::CControlUI* c = FindSubControl(L"pe_overlook_web"))
    web_ = static_cast<CCefWebUI*>(c->GetInterface(L"CefWeb"));
  if (!web_)
    return;
  // The handler goes in before LoadUrl, so it is in place from the first load on.
  web_->SetFrameHandler(this);
  const std::wstring templ =
      DuiLib::CResourceManager::GetInstance()->GetText(L"IDR_URL_PAGE_PE_OVERLOOK").GetData();
  miscutil::ParamBuilder builder;
  loaded_url_ = miscutil::AppendDateParam(builder.Build(templ.c_str()));
  web_->LoadUrl(loaded_url_);
  fw::log::LogInfo(L"[MarketPrivateEquityOverlookPanel] loads %s", loaded_url_.c_str());
}

void MarketPrivateEquityOverlookPanel::OnNetStatusChangedCallback(
    const data_center::structs::NetStatus& status) {
  fw::log::LogInfo(
      L"MarketPrivateEquityOverlookPanel::OnNetStatusChangedCallbackOnNetStatusChangedCallback "
      L"网络状态改变[%d]，%s",
      status.state, status.state != 0 ? L"网络断了？？？" : L"长连接正常");
  // State 0 means the connection is up; any other value is a drop, and the page then waits for the
  // next 0 before it reloads.
  if (status.state != 0)
    return;
  fw::log::LogInfo(
      L"MarketPrivateEquityOverlookPanel::OnNetStatusChangedCallback[OnNetStatusChanged]"
      L"断线重连重新加载选股页面!!!");
  if (web_) {
    web_->Reload();
    ++reloads_;
  }
}
