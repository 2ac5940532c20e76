/*
 * Switches between two strategy sub-pages in a tab layout. Create builds the panel's own layout,
 * finds the tab and shows the first page. From then on the two option handlers choose the page.
 * These routes meet in SwitchToPanel, which asks FindPanel for a child already built and falls
 * back to CreatePanel. The tab pointer is the shared state: while it is null, lookups, switches
 * and builds do nothing.
 */
#include "app/panels/tools/pioneer_platform_panel.h"

#include "app/panels/tools/mass_selection_strategy_panel.h"
#include "app/panels/tools/pioneer_strategy_panel.h"
#include "base/log.h"

DUI_BEGIN_MESSAGE_MAP(MarketHushenToolPioneerPlatformPanel, duilib_base::PanelBase)
DUI_ON_MSGTYPE(L"visibleseted", MarketHushenToolPioneerPlatformPanel::OnVisibleSet)
DUI_ON_MSGTYPE_CTRNAME(L"selectchanged",
                       L"option_wanward_stratefy",
                       MarketHushenToolPioneerPlatformPanel::OnWanwardSelected)
DUI_ON_MSGTYPE_CTRNAME(L"selectchanged",
                       L"option_mass_selection_strategy",
                       MarketHushenToolPioneerPlatformPanel::OnMassSelected)
DUI_END_MESSAGE_MAP()

MarketHushenToolPioneerPlatformPanel::MarketHushenToolPioneerPlatformPanel(
    DuiLib::CPaintManagerUI* pm)
    : PanelBase(pm, L"market_tool_block_container") {}

MarketHushenToolPioneerPlatformPanel::~MarketHushenToolPioneerPlatformPanel() = default;

// The static_casts matter because the result is an untyped pointer: with several base classes,
// each base can sit at a different address, so the pointer has to be adjusted here before its type
// is lost.
LPVOID MarketHushenToolPioneerPlatformPanel::GetInterface(LPCTSTR name) {
  if (DuiLib::EqualNoCase(name, L"IMarketHushenWanwardStrategyPlatformPanelHandler"))
    return static_cast<IMarketHushenWanwardStrategyPlatformPanelHandler*>(this);
  if (DuiLib::EqualNoCase(name, L"interface_notify_pump"))
    return static_cast<DuiLib::CNotifyPump*>(this);
  if (DuiLib::EqualNoCase(name, L"MarketHushenToolPioneerPlatformPanel"))
    return this;
  return PanelBase::GetInterface(name);
}

bool MarketHushenToolPioneerPlatformPanel::Create(DuiLib::CContainerUI* parent,
                                                  DuiLib::CNotifyPump* pump) {
  // A failure here is the one case that returns false. A layout without tab_main still counts as
  // created, but no sub-page is then built.
  if (!CreateFromXml(parent, kLayout, pump)) {
    fw::log::LogError(L"[MarketHushenPanel] 创建“沪深”窗格失败！！！");
    return false;
  }
  if (DuiLib::CControlUI* c = FindSubControl(L"tab_main"))
    tab_ = static_cast<DuiLib::CTabLayoutUI*>(c->GetInterface(L"TabLayout"));
  SwitchToPanel(1);
  return true;
}

// Pages are told apart by their tag, which is the type plus one: type 0 has tag 1 and type 1 has
// tag 2. This keeps type 0 distinct from a control whose tag was left at 0.
duilib_base::PanelBase* MarketHushenToolPioneerPlatformPanel::FindPanel(int type) const {
  if (!tab_)
    return nullptr;
  for (int i = 0; i < tab_->GetCount(); ++i) {
    auto* panel = dynamic_cast<duilib_base::PanelBase*>(tab_->GetItemAt(i));
    if (panel && panel->GetTag() == static_cast<UINT_PTR>(type + 1))
      return panel;
  }
  return nullptr;
}

void MarketHushenToolPioneerPlatformPanel::SwitchToPanel(int type) {
  if (!tab_)
    return;
  // Looking up first keeps one child per type. For a type such as 2 both this lookup and
  // CreatePanel give null, so the current page stays and an error is logged.
  if (duilib_base::PanelBase* panel = FindPanel(type)) {
    tab_->SelectItem(panel);
    return;
  }
  if (duilib_base::PanelBase* panel = CreatePanel(type)) {
    tab_->SelectItem(panel);
    return;
  }
  fw::log::LogError(
      "MarketHushenToolPioneerPlatformPanel::SwitchToPanelCreatePanel Failed, type:%d", type);
}

duilib_base::PanelBase* MarketHushenToolPioneerPlatformPanel::CreatePanel(int type) {
  if (!tab_ || (type != 0 && type != 1))
    return nullptr;
  duilib_base::PanelBase* panel = nullptr;
  bool built = false;
  if (type == 1) {
    auto* mass = new MarketHuShenToolMassSelectionStrategyPanel(GetManager());
    panel = mass;
    // InitControls looks up controls by name, so it runs only once the layout has been built.
    built = mass->CreateFromXml(tab_, MarketHuShenToolMassSelectionStrategyPanel::kLayout,
                                notify_pump());
    if (built)
      mass->InitControls();
    else
      fw::log::LogError(
          L"[MarketHuShenToolMassSelectionStrategyPanel] 创建“海选策略”窗格失败！！！");
  } else {
    auto* pioneer = new MarketHuShenToolPioneerStrategyPanel(GetManager());
    panel = pioneer;
    built =
        pioneer->CreateFromXml(tab_, MarketHuShenToolPioneerStrategyPanel::kLayout, notify_pump());
    if (built)
      pioneer->InitControls();
    else
      fw::log::LogError(L"[MarketHuShenToolVanwardStrategyPanel] 创建“先锋策略”窗格失败！！！");
  }
  // A failed layout leaves the panel empty; it still takes its place.
  if (tab_->GetItemIndex(panel) < 0 && !tab_->Add(panel)) {
    // The tab did not take the panel, so it is still owned here and has to be freed.
    delete panel;
    return nullptr;
  }
  // FindPanel recognises the page by this tag; without it the next switch would build a second
  // copy.
  panel->SetTag(static_cast<UINT_PTR>(type + 1));
  ++created_count_;
  return panel;
}

// Selects the button rather than the page; the page follows through the option's selectchanged
// handler, so button and page stay in step.
void MarketHushenToolPioneerPlatformPanel::SelectStrategyOption(int which) {
  const wchar_t* name = which == 0   ? L"option_wanward_stratefy"
                        : which == 1 ? L"option_mass_selection_strategy"
                                     : nullptr;
  if (!name || !GetManager() || !GetManager()->GetPaintWindow())
    return;
  DuiLib::CControlUI* c = FindSubControl(name);
  if (auto* option = c ? static_cast<DuiLib::COptionUI*>(c->GetInterface(L"Option")) : nullptr)
    option->Selected(true);
}

void MarketHushenToolPioneerPlatformPanel::OnWanwardSelected(DuiLib::TNotifyUI&) {
  SwitchToPanel(0);
}

void MarketHushenToolPioneerPlatformPanel::OnMassSelected(DuiLib::TNotifyUI&) {
  SwitchToPanel(1);
}
