// MarketPrivateEquityDebatePanel: 私募论剑 (page 56), the private-fund
// page. A tab of up to eight views, each made the first time its option is
// chosen and kept until the page goes: 0 私募总览 (a server page), 1
// 私募英雄榜 (the fund list), 2 牛散大家 (the outstanding funds), 4 我的关注
// (the followed stocks and funds), 5-7 the three stock pools (私募建仓,
// 私募被套, 私募抢筹), and view 3 (私募系列), a named placeholder for now. The
// page shows the newest data date, reports its stay ("smlj"), and relays
// the views' notifications: "UpdateMyConcernPage" (a follow changed in a
// list), "UpdateOtherPage" (a follow changed in the followed view: every
// list view keeps it until it is shown again) and "SearchSmName" (look a
// fund up by name in the fund list).
//
// UI thread only. The main panel's tab owns the page; the page's tab owns
// the views.
#ifndef APP_PANELS_PRIVATE_FUNDS_MARKET_PRIVATE_EQUITY_DEBATE_PANEL_H_
#define APP_PANELS_PRIVATE_FUNDS_MARKET_PRIVATE_EQUITY_DEBATE_PANEL_H_

#include <string>

#include "app/duilib_base/panel_base.h"
#include "app/panels/private_funds/pe_view_interfaces.h"

namespace DuiLib {
class CTabLayoutUI;
class CLabelUI;
}  // namespace DuiLib

class MarketPrivateEquityDebatePanel : public duilib_base::TimerPanelBase,
                                       public IMarketHushenSmHeroListPanelHandler {
 public:
  static constexpr int kViewCount = 8;
  static constexpr wchar_t kLayoutFile[] =
      L"panel_layout\\market_hushenpanel\\market_hushen_tool_panel\\market_hushen_tool_panel_smlj\\"
      L"market_hushen_tool_pe_panel.xml";

  explicit MarketPrivateEquityDebatePanel(DuiLib::CPaintManagerUI* pm);
  ~MarketPrivateEquityDebatePanel() override;

  LPVOID GetInterface(LPCTSTR name) override;
  DuiLib::CControlUI* CreateControl(LPCTSTR pstrClass) override;
  bool Create(DuiLib::CContainerUI* parent, DuiLib::CNotifyPump* pump);

  void ShowPanel(int type);
  // Shows 我的关注 (made when missing) on its new followed funds.
  void ShowNewFollowedFunds(int value) override;
  DuiLib::CControlUI* FindPanel(int type) const;
  DuiLib::CControlUI* CreatePanel(int type);

  void OnSelectChanged(DuiLib::TNotifyUI& msg);
  void OnUpdateMyConcernPage(DuiLib::TNotifyUI& msg);
  void OnUpdateOtherPage(DuiLib::TNotifyUI& msg);
  void OnSearchSmName(DuiLib::TNotifyUI& msg);

  DuiLib::CTabLayoutUI* tab() const { return tab_; }
  std::wstring date_text() const;
  // How many views were made, by type (tests).
  int created(int type) const { return type >= 0 && type < kViewCount ? created_[type] : 0; }
  // The date label's text for a yyyymmdd date.
  static std::wstring DateText(uint32_t yyyymmdd);

 protected:
  DUI_DECLARE_MESSAGE_MAP()

 private:
  DuiLib::CTabLayoutUI* tab_ = nullptr;  // Owned by the layout.
  DuiLib::CLabelUI* date_ = nullptr;     // Owned by the layout.
  DuiLib::CNotifyPump* pump_ = nullptr;  // Not owned; the page's own pump.
  int created_[kViewCount] = {};
};

#endif  // APP_PANELS_PRIVATE_FUNDS_MARKET_PRIVATE_EQUITY_DEBATE_PANEL_H_
