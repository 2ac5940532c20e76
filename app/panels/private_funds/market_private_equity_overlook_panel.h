// MarketPrivateEquityOverlookPanel: 私募总览, view 0 of the private-fund
// page: one page the server renders, loaded once into the panel's web view
// and reloaded whenever the quote connection comes back.
//
// UI thread only. The container's tab owns the panel.
#ifndef APP_PANELS_PRIVATE_FUNDS_MARKET_PRIVATE_EQUITY_OVERLOOK_PANEL_H_
#define APP_PANELS_PRIVATE_FUNDS_MARKET_PRIVATE_EQUITY_OVERLOOK_PANEL_H_

#include <string>

#include "app/duilib_base/panel_base.h"
#include "base/sigslot.h"
#include "datacenter/structs.h"

class MarketPrivateEquityOverlookPanel : public duilib_base::PanelBase,
                                         public sigslot::has_slots<sigslot::multi_threaded_local> {
 public:
  explicit MarketPrivateEquityOverlookPanel(DuiLib::CPaintManagerUI* pm);
  ~MarketPrivateEquityOverlookPanel() override;

  // Loads the page: the "IDR_URL_PAGE_PE_OVERLOOK" address with today's date.
  void LoadPage();
  void OnNetStatusChangedCallback(const data_center::structs::NetStatus& status);

  const std::wstring& loaded_url() const { return loaded_url_; }
  int reloads() const { return reloads_; }
  CCefWebUI* web() const { return web_; }

 private:
  CCefWebUI* web_ = nullptr;  // Owned by the layout.
  std::wstring loaded_url_;
  int reloads_ = 0;
};

#endif  // APP_PANELS_PRIVATE_FUNDS_MARKET_PRIVATE_EQUITY_OVERLOOK_PANEL_H_
