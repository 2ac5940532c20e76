// MarketLongHuBangPanel (龙虎榜, page 43): the container of the dragon-tiger
// pages, a tab layout "lhb_tab" under a row of option buttons. A page is
// made the first time its option is chosen and then lives as long as the
// container; choosing it again brings it to the front. The first edition
// opens on 最新上榜 with compound filter (type 2); the second edition hides
// the statistics options and opens on the plain list (type 1). Types 3, 4
// and 5 are the seat statistics, hot-money and stock statistics pages. The
// container reports its stay ("lhjj").
//
// UI thread only. The parent owns the container; "lhb_tab" owns the pages.
#ifndef APP_PANELS_LONGHUBANG_MARKET_LONGHUBANG_PANEL_H_
#define APP_PANELS_LONGHUBANG_MARKET_LONGHUBANG_PANEL_H_

#include <cstdint>
#include <map>
#include <string>

#include "app/duilib_base/panel_base.h"

namespace DuiLib {
class CTabLayoutUI;
}

class MarketLongHuBangPanel : public duilib_base::TimerPanelBase {
 public:
  static constexpr const wchar_t* kLayout =
      L"panel_layout\\market_hushenpanel\\market_hushen_longhubang_panel\\"
      L"market_longhubang_panel.xml";

  explicit MarketLongHuBangPanel(DuiLib::CPaintManagerUI* pm,
                                 Clock clock = nullptr,
                                 WallClock wall = nullptr);
  ~MarketLongHuBangPanel() override;

  bool Create(DuiLib::CContainerUI* parent, DuiLib::CNotifyPump* pump);
  LPVOID GetInterface(LPCTSTR name) override;

  void SwitchToPanelCreatePanel(int type);
  DuiLib::CControlUI* CreatePanel(int type);

  int front_type() const { return front_; }
  DuiLib::CTabLayoutUI* tab() const { return tab_; }

 private:
  bool OnOptionNotify(void* param);
  bool OnOptionPainted(void* param);

  DuiLib::CTabLayoutUI* tab_ = nullptr;  // Owned by the layout.
  DuiLib::CNotifyPump* pump_ = nullptr;  // Not owned.
  int16_t front_ = 0;
  std::map<std::wstring, RECT> option_places_;  // Last logged, by option.
};

#endif  // APP_PANELS_LONGHUBANG_MARKET_LONGHUBANG_PANEL_H_
