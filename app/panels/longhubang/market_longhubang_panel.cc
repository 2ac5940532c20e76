/*
 * Hosts the dragon-tiger pages in one tab layout and builds a page only when it is first shown.
 * Create loads the layout, hooks the options and opens the edition's first page. A selected option
 * reaches OnOptionNotify, which turns its name into a page type for SwitchToPanelCreatePanel; that
 * selects the page tagged with the type or has CreatePanel build it. Option table, page tag and
 * front_ all use this one type number and must agree on it.
 */
#include "app/panels/longhubang/market_longhubang_panel.h"

#include "app/panels/longhubang/lhb_ggts_panel.h"
#include "app/panels/longhubang/lhb_xwjj_panel.h"
#include "app/panels/longhubang/lhb_yztp_panel.h"
#include "app/panels/longhubang/lhb_zxsb_filter_panel.h"
#include "app/panels/longhubang/lhb_zxsb_panel.h"
#include "base/log.h"
#include "edition/edition.h"
#include "platform/duikit/tab_layout_ui.h"

namespace {

constexpr struct {
  const wchar_t* option;
  int type;
} kOptions[] = {{L"opzxsbfilter", 2}, {L"opxwjj", 3}, {L"opyztp", 4}, {L"opggts", 5}};

}  // namespace

MarketLongHuBangPanel::MarketLongHuBangPanel(DuiLib::CPaintManagerUI* pm,
                                             Clock clock,
                                             WallClock wall)
    : TimerPanelBase(pm, L"market_hs_container", std::move(clock), std::move(wall)) {
  SetStayPageInfo(edition::kLhbStayPageName, edition::kLhbStayPageName);
}

MarketLongHuBangPanel::~MarketLongHuBangPanel() {
  StopStayTimer();
}

LPVOID MarketLongHuBangPanel::GetInterface(LPCTSTR name) {
  if (DuiLib::EqualNoCase(name, L"MarketLongHuBangPanel"))
    return this;
  return TimerPanelBase::GetInterface(name);
}

bool MarketLongHuBangPanel::Create(DuiLib::CContainerUI* parent, DuiLib::CNotifyPump* pump) {
  // Kept first because the switch at the end of Create already hands it to the page it builds.
  pump_ = pump;
  if (!CreateFromXml(parent, kLayout, pump)) {
    fw::log::LogError(L"[MarketHushenPanel] 创建“沪深”窗格失败！！！");
    return false;
  }
  if (DuiLib::CControlUI* t = FindSubControl(L"lhb_tab"))
    tab_ = static_cast<DuiLib::CTabLayoutUI*>(t->GetInterface(L"TabLayout"));
  for (const auto& o : kOptions) {
    if (DuiLib::CControlUI* c = FindSubControl(o.option)) {
      c->OnNotify += DuiLib::MakeDelegate(this, &MarketLongHuBangPanel::OnOptionNotify);
      c->OnPaint += DuiLib::MakeDelegate(this, &MarketLongHuBangPanel::OnOptionPainted);
    }
  }
  // With the plain list first, three of the four options in kOptions are hidden and page 1 opens,
  // which has no entry in that table.
  if (edition::kLhbPlainListFirst) {
    for (const wchar_t* hidden : {L"opyztp", L"opxwjj", L"opggts"}) {
      if (DuiLib::CControlUI* c = FindSubControl(hidden))
        c->SetVisible(false);
    }
    SwitchToPanelCreatePanel(1);
  } else {
    SwitchToPanelCreatePanel(2);
  }
  return true;
}

void MarketLongHuBangPanel::SwitchToPanelCreatePanel(int type) {
  if (!tab_)
    return;
  // Searches by tag because the tab's order follows first use and not the type number.
  for (int i = 0; i < tab_->GetCount(); ++i) {
    if (static_cast<int>(tab_->GetItemAt(i)->GetTag()) == type) {
      front_ = static_cast<int16_t>(type);
      tab_->SelectItem(i);
      return;
    }
  }
  DuiLib::CControlUI* page = CreatePanel(type);
  if (!page) {
    fw::log::LogError("MarketLongHuBangPanel::SwitchToPanelCreatePanel Failed, type:%d", type);
    return;
  }
  // Set before SelectItem, here and in the loop, so code that runs during the selection sees the
  // new type. When no page could be made, front_ and the selection stay as they were.
  front_ = static_cast<int16_t>(type);
  tab_->SelectItem(page);
}

DuiLib::CControlUI* MarketLongHuBangPanel::CreatePanel(int type) {
  if (!tab_)
    return nullptr;
  DuiLib::CControlUI* page = nullptr;
  if (type == 2) {
    // The other types follow the same steps. The index check keeps a page that Create has already
    // put into the tab from being added twice. A page whose layout failed stays there with its
    // tag, so later switches select it instead of trying the layout again.
    auto* panel = new MarketLongHuBangZxsbCompoundFilterPanel(GetManager());
    // A page whose layout failed still takes its tab (its Create logged it).
    if (!panel->Create(tab_, pump_) && tab_->GetItemIndex(panel) < 0)
      tab_->Add(panel);
    page = panel;
  } else if (type == 5) {
    auto* panel = new MarketLongHuBangGgtsPanel(GetManager());
    if (!panel->Create(tab_, pump_) && tab_->GetItemIndex(panel) < 0)
      tab_->Add(panel);
    page = panel;
  } else if (type == 3) {
    auto* panel = new MarketLongHuBangXwjjPanel(GetManager());
    if (!panel->Create(tab_, pump_) && tab_->GetItemIndex(panel) < 0)
      tab_->Add(panel);
    page = panel;
  } else if (type == 1) {
    auto* panel = new MarketLongHuBangZxsbPanel(GetManager());
    if (!panel->Create(tab_, pump_) && tab_->GetItemIndex(panel) < 0)
      tab_->Add(panel);
    page = panel;
  } else if (type == 4) {
    auto* panel = new MarketLongHuBangYztpPanel(GetManager());
    if (!panel->Create(tab_, pump_) && tab_->GetItemIndex(panel) < 0)
      tab_->Add(panel);
    page = panel;
  } else {
    return nullptr;
  }
  // Without the tag the search in SwitchToPanelCreatePanel would miss this page and build another
  // at the next switch.
  page->SetTag(static_cast<UINT_PTR>(type));
  fw::log::LogInfo(L"[MarketLongHuBangPanel] page type [%d] made.", type);
  return page;
}

bool MarketLongHuBangPanel::OnOptionPainted(void* param) {
  // One line per option and place, for the program's stages.
  auto* c = static_cast<DuiLib::CControlUI*>(param);
  if (!c || !c->GetManager() || !c->GetManager()->GetPaintWindow())
    return true;
  RECT r = c->GetPos();
  POINT tl{r.left, r.top};
  POINT br{r.right, r.bottom};
  ::ClientToScreen(c->GetManager()->GetPaintWindow(), &tl);
  ::ClientToScreen(c->GetManager()->GetPaintWindow(), &br);
  const std::wstring name = c->GetName().GetData();
  const RECT place{tl.x, tl.y, br.x, br.y};
  // A reference into the map, so the assignment below keeps the place for the next paint. A
  // repaint in the same place logs nothing; after the window has moved 40 pixels, the next paint
  // of an option logs one line.
  RECT& last = option_places_[name];
  if (last.left == place.left && last.top == place.top && last.right == place.right &&
      last.bottom == place.bottom)
    return true;
  last = place;
  fw::log::LogInfo(L"[MarketLongHuBangPanel] option[%ls] screen rect[%d,%d,%d,%d]", name.c_str(),
                   static_cast<int>(tl.x), static_cast<int>(tl.y), static_cast<int>(br.x),
                   static_cast<int>(br.y));
  return true;
}

bool MarketLongHuBangPanel::OnOptionNotify(void* param) {
  auto* msg = static_cast<DuiLib::TNotifyUI*>(param);
  if (!msg || !msg->pSender || msg->sType != DUI_MSGTYPE_SELECTCHANGED)
    return true;
  const std::wstring name = msg->pSender->GetName().GetData();
  // The options share this handler, so the sender's name picks the page; a name outside the table
  // does nothing.
  for (const auto& o : kOptions) {
    if (name == o.option)
      SwitchToPanelCreatePanel(o.type);
  }
  return true;
}
