// MarketHushenToolPioneerPlatformPanel: the strategy platform of the 沪深
// tool pages (page 67): two option buttons over a tab layout that holds
// 海选策略 (type 1, shown first) and 先锋策略 (type 0), each built the first
// time its option is chosen and kept afterwards. A sub-page whose layout
// fails stays an empty, selected child (logged).
//
// UI thread only. The panel factory creates the platform; its tab layout
// owns the sub-pages.
#ifndef APP_PANELS_TOOLS_PIONEER_PLATFORM_PANEL_H_
#define APP_PANELS_TOOLS_PIONEER_PLATFORM_PANEL_H_

#include "app/duilib_base/panel_base.h"

class IMarketHushenWanwardStrategyPlatformPanelHandler {
 public:
  virtual ~IMarketHushenWanwardStrategyPlatformPanelHandler() = default;
  // 0: 先锋策略, 1: 海选策略; other values do nothing.
  virtual void SelectStrategyOption(int which) = 0;
};

class MarketHushenToolPioneerPlatformPanel
    : public duilib_base::PanelBase,
      public IMarketHushenWanwardStrategyPlatformPanelHandler {
 public:
  static constexpr const wchar_t* kLayout =
      L"panel_layout\\market_hushenpanel\\market_hushen_tool_panel\\"
      L"market_hushen_tool_pioneer_paltform_panel.xml";

  explicit MarketHushenToolPioneerPlatformPanel(DuiLib::CPaintManagerUI* pm);
  ~MarketHushenToolPioneerPlatformPanel() override;

  LPVOID GetInterface(LPCTSTR name) override;
  bool Create(DuiLib::CContainerUI* parent, DuiLib::CNotifyPump* pump);
  void SwitchToPanel(int type);
  duilib_base::PanelBase* CreatePanel(int type);
  void SelectStrategyOption(int which) override;

  void OnVisibleSet(DuiLib::TNotifyUI& msg) {}
  void OnWanwardSelected(DuiLib::TNotifyUI& msg);
  void OnMassSelected(DuiLib::TNotifyUI& msg);

  DuiLib::CTabLayoutUI* tab() const { return tab_; }
  // The sub-page of |type| among the tab's children; null when not built.
  duilib_base::PanelBase* FindPanel(int type) const;
  int created_count() const { return created_count_; }

 protected:
  DUI_DECLARE_MESSAGE_MAP()

 private:
  DuiLib::CTabLayoutUI* tab_ = nullptr;  // Owned by the control tree.
  int created_count_ = 0;
};

#endif  // APP_PANELS_TOOLS_PIONEER_PLATFORM_PANEL_H_
