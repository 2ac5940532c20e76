// The super handicap window and its panel's shell: building, binding,
// visibility and requests, the main window, logins, watchlist buttons and
// keys.
#include "app/panels/detail/super_handicap_panel.h"

#include <algorithm>

#include "app/charts/timesharing/super_fs_line_chart.h"
#include "app/controls/ccontrol_menu.h"
#include "app/controls/list_controls_ui.h"
#include "app/duilib_base/main_frame_state.h"
#include "app/login/auth_object.h"
#include "app/panels/detail/detail_services.h"
#include "app/quote_access/quote_access.h"
#include "app/zxg/zxg_mgr_center.h"
#include "base/log.h"
#include "base/number_format.h"
#include "platform/duikit/duilib.h"
#include "platform/sysapi/encoding.h"
#include "platform/sysapi/format.h"

namespace {

using single_detail::SingleStockServices;
// These two ids are registered in the constructor, released in the destructor and answered in
// OnShortCut; the three places must keep to the same pair.
constexpr int kShortcutInsert = 11;
constexpr int kShortcutDelete = 12;
constexpr const wchar_t* kGroupMenu = L"menu_layout/hideItems_menu.xml";
constexpr const wchar_t* kGroupMenuItem = L"menu_add";
constexpr int kGroupMenuWidth = 100;
constexpr int kGroupMenuOffset = 70;

}  // namespace

// The map takes the notifications of the controls inside the panel by type. The panel's own focus
// messages do not pass here but through the OnNotify delegate that Create adds.
DUI_BEGIN_MESSAGE_MAP(SuperHandicapStockPanel, duilib_base::PanelBase)
DUI_ON_MSGTYPE(L"click", SuperHandicapStockPanel::OnClick)
DUI_ON_MSGTYPE(L"scroll", SuperHandicapStockPanel::OnScroll)
DUI_ON_MSGTYPE(L"visibleseted", SuperHandicapStockPanel::OnVisibleSeted)
DUI_END_MESSAGE_MAP()

SuperHandicapStockPanel::SuperHandicapStockPanel(DuiLib::CPaintManagerUI* pm)
    : PanelBase(pm, kPanelName) {
  // The shortcut handlers are registered with the paint window, which is null when there is no
  // paint manager.
  HWND window = pm ? pm->GetPaintWindow() : nullptr;
  for (int id : {kShortcutInsert, kShortcutDelete})
    SingleStockServices().RegisterShortcutHandler(id, this, window);
  // The panel owns the controller from here until its destructor, which is why most methods use it
  // without a null test.
  m_pController = new single_detail::CSuperHandicapStockController;
  // A window made after the level-2 login held hears no login state again:
  // it takes the line level from the login object itself.
  m_bLevel2Line = SingleStockServices().IsLevel2Line();
  LoginStateSignal().connect(this, &SuperHandicapStockPanel::OnLoginStatus);
  login::GetLv2LoginResultSignal().connect(this, &SuperHandicapStockPanel::OnLv2LoginResult);
  GetZxgStockAddedSignal().connect(this, &SuperHandicapStockPanel::OnZxgStockAdded);
}

// Shortcuts are released first so that no key reaches a panel being taken down, and the running
// requests are cancelled while the controller still exists to do it.
SuperHandicapStockPanel::~SuperHandicapStockPanel() {
  for (int id : {kShortcutInsert, kShortcutDelete})
    SingleStockServices().UnRegisterShortcutHandler(id, this);
  m_pController->UnHQRequest();
  delete m_pController;
  m_pController = nullptr;
  disconnect_all();
}

// The layout has to be loaded before InitControls can find anything in it. On failure it returns
// false before the main window signal and the notify delegate are connected.
bool SuperHandicapStockPanel::Create(DuiLib::CContainerUI* parent, DuiLib::CNotifyPump* pump) {
  if (!CreateFromXml(parent, kLayout, pump)) {
    fw::log::LogError(L"[SuperHandicapStockPanel] 创建“超级盘口”窗格失败！！！");
    return false;
  }
  InitControls();
  if (DuiLib::CControlUI* c = Find(L"kline")) {
    // GetInterface checks the class, so a control named kline of another kind leaves m_pChart null
    // and every later use of the chart is skipped.
    m_pChart = static_cast<fsline::CSuperFSLineChartUI*>(
        c->GetInterface(fsline::CSuperFSLineChartUI::kClassName));
    if (m_pChart) {
      m_pChart->m_bCompact = 0;
      m_pChart->m_nReserved = 100;
      if (paint_manager())
        paint_manager()->SendNotify(this, L"setklinefocus", 0, 0, true);
    }
  }
  MainFrameStateSignal().connect(this, &SuperHandicapStockPanel::OnMainFrameStateChanged);
  OnNotify += DuiLib::MakeDelegate(this, &SuperHandicapStockPanel::OnPanelNotify);
  return true;
}

// Only controls that were found are remembered; a missing one is searched for again at each call
// and is picked up once it exists. The map holds bare pointers, so a control found here must stay
// in the tree as long as the panel uses it.
DuiLib::CControlUI* SuperHandicapStockPanel::Find(const wchar_t* name) const {
  auto it = controls_.find(name);
  if (it != controls_.end())
    return it->second;
  DuiLib::CControlUI* c = nullptr;
  if (paint_manager())
    c = paint_manager()->FindSubControlByName(const_cast<SuperHandicapStockPanel*>(this), name);
  if (c)
    controls_[name] = c;
  return c;
}

// Null both for an absent control and for one that is not a label.
DuiLib::CLabelUI* SuperHandicapStockPanel::Label(const wchar_t* name) const {
  DuiLib::CControlUI* c = Find(name);
  return c ? static_cast<DuiLib::CLabelUI*>(c->GetInterface(L"Label")) : nullptr;
}

void SuperHandicapStockPanel::InitControls() {
  // Every control is looked up by name once (absent ones are skipped at
  // each use); the lists, their containers, the tiles and the scroll bar
  // are set up here.
  if (DuiLib::CControlUI* c = Find(L"level2_tickList")) {
    m_pTickList = static_cast<DuiLib::CListUI*>(c->GetInterface(L"List"));
    // The trade list gets no handler: it follows the tick list and has no selection of its own to
    // report.
    if (m_pTickList)
      m_pTickList->OnNotify +=
          DuiLib::MakeDelegate(this, &SuperHandicapStockPanel::OnTickListNotify);
  }
  if (DuiLib::CControlUI* c = Find(L"level2_transList"))
    m_pTransList = static_cast<DuiLib::CListUI*>(c->GetInterface(L"List"));
  // The containers' size events, not the lists' own, trigger the rebuild that fits the rows to the
  // new height.
  if (DuiLib::CControlUI* c = Find(L"level2_tickListContainer"))
    c->OnSize += DuiLib::MakeDelegate(this, &SuperHandicapStockPanel::OnTickContainerSize);
  if (DuiLib::CControlUI* c = Find(L"level2_transListContainer"))
    c->OnSize += DuiLib::MakeDelegate(this, &SuperHandicapStockPanel::OnTransContainerSize);
  if (DuiLib::CControlUI* c = Find(L"level2_scrollbar_for_files_list")) {
    m_pScrollBar = static_cast<DuiLib::CScrollBarUI*>(c->GetInterface(L"ScrollBar"));
    if (m_pScrollBar) {
      m_pScrollBar->SetName(panel_name().GetData());
      m_pScrollBar->SetManager(paint_manager(), nullptr, false);
      m_pScrollBar->SetScrollRange(kScrollRange);
      if (paint_manager()) {
        if (LPCTSTR style = paint_manager()->GetDefaultAttributeList(L"VScrollBar"))
          m_pScrollBar->ApplyAttributeList(style);
      }
    }
  }
  // The cast does no checking, so the layout must give these two names to tile layouts. The sizes
  // are set only when both exist, which keeps the two sides of the book alike.
  auto* sell = static_cast<DuiLib::CTileLayoutUI*>(Find(L"sell_tilelayout"));
  auto* buy = static_cast<DuiLib::CTileLayoutUI*>(Find(L"buy_tilelayout"));
  if (sell && buy) {
    sell->SetItemSize(SIZE{kTileWidth, kTileHeight});
    buy->SetItemSize(SIZE{kTileWidth, kTileHeight});
  }
}

// The result is an untyped pointer, so each name must be cast to its own base first: with several
// bases, the address of a base can differ from that of the panel.
LPVOID SuperHandicapStockPanel::GetInterface(LPCTSTR name) {
  if (DuiLib::EqualNoCase(name, L"ISingleStockHanlder"))
    return static_cast<single_detail::ISuperHandicapStockHanlder*>(this);
  if (DuiLib::EqualNoCase(name, L"interface_notify_pump"))
    return static_cast<DuiLib::CNotifyPump*>(this);
  return PanelBase::GetInterface(name);
}

// Called while the layout is built, for classes the builder does not know itself; null leaves the
// element to others. The chart answers to two class names.
DuiLib::CControlUI* SuperHandicapStockPanel::CreateControl(LPCTSTR pstrClass) {
  if (DuiLib::EqualNoCase(pstrClass, L"ListScrollFocus"))
    return new DuiLib::CListScrollFocusUI;
  if (DuiLib::EqualNoCase(pstrClass, fsline::CSuperFSLineChartUI::kClassName) ||
      DuiLib::EqualNoCase(pstrClass, L"SuperFSLineChart"))
    return new fsline::CSuperFSLineChartUI;
  return nullptr;
}

HWND SuperHandicapStockPanel::HostWindow() const {
  return paint_manager() ? paint_manager()->GetPaintWindow() : nullptr;
}

// Binds the panel to a security and starts its requests. The comparison must come before the new
// market and code are stored, and the controller needs its handler and stock before it is asked
// for data.
void SuperHandicapStockPanel::SetStock(int16_t market,
                                       const std::wstring& code,
                                       const std::wstring& name) {
  // Another security: what ran for the one shown goes first (its flags
  // would keep the new one from being asked for).
  if (market != m_nMarket || code != m_strCode)
    m_pController->UnHQRequest();
  m_nMarket = market;
  m_strCode = code;
  m_strName = name;
  if (m_pChart) {
    m_pChart->SetStock(market, code, 0x7FFFFFFF);
    m_pChart->SetPeriodListener(this);
  }
  // The handler goes in first, so that whatever the controller delivers for the new security has a
  // receiver.
  m_pController->SetHandler(this);
  m_pController->SetStock(market, code, name);
  m_pController->DoHQRequest();
  PushStockName(name);
  UpdateZxgButtons();
  data_center::CWRecord cw;
  // The share figures come from the finance record at hand; without one the two labels keep what
  // they showed.
  if (quote_access::QuoteAccess().GetCWData(market, sysapi::WideToGbk(code), &cw)) {
    const double total = cw.values[data_center::FinanceRecord::kTotalShares];
    const double circulating = cw.values[data_center::FinanceRecord::kFloatShares];
    SetLabel(Label(L"level2_totalMoney"), miscutil::FormatAmountText(total), nullptr);
    SetLabel(Label(L"level2_circulateMoney"), miscutil::FormatAmountText(circulating), nullptr);
  }
  if (m_pScrollBar) {
    m_pScrollBar->SetScrollRange(kScrollRange);
    m_pScrollBar->SetScrollPos(std::min(m_pScrollBar->GetScrollPos(), kScrollRange));
    m_pScrollBar->SetVisible(false);
  }
}

// ---- Requests and visibility ----

void SuperHandicapStockPanel::SetHQRequest(bool on) {
  if (on)
    m_pController->DoHQRequest();
  else
    m_pController->UnHQRequest();
}

// Both the panel and its window must be visible, since a hidden window leaves the panel's own flag
// set. A minimised window still counts as visible here.
bool SuperHandicapStockPanel::IsHandlerVisible() {
  HWND host = HostWindow();
  return IsVisible() && host && ::IsWindowVisible(host);
}

// Other controls send this type too, so only the panel's own change may switch the requests.
void SuperHandicapStockPanel::OnVisibleSeted(DuiLib::TNotifyUI& msg) {
  if (msg.pSender == this)
    OnVisibleChanged(msg.wParam != 0);
}

// Reached from the visibility notification and directly from the frame's ShowFrame and HideFrame.
// Requests run only while the panel is shown; when it appears, the watchlist buttons are checked
// again, because OnZxgStockAdded passes over changes made while it was hidden.
void SuperHandicapStockPanel::OnVisibleChanged(bool visible) {
  if (m_pChart) {
    m_pChart->OnVisible(visible);
    m_pChart->HideTip();
  }
  SetHQRequest(visible);
  fw::log::LogInfo(L"[SuperHandicapStockPanel] 窗格显示状态改变[%d] name [%s]", visible ? 1 : 0,
                   panel_name().GetData());
  if (!visible)
    return;
  if (paint_manager())
    paint_manager()->SendNotify(this, L"setklinefocus", 0, 0, true);
  UpdateZxgButtons();
  LogWindowRect();
}

// Painting comes first, so the positions logged are those just drawn; LogWindowRect drops repeats,
// which keeps frequent paints out of the log.
bool SuperHandicapStockPanel::DoPaint(HDC hdc, const RECT& paint, DuiLib::CControlUI* stop) {
  const bool result = PanelBase::DoPaint(hdc, paint, stop);
  LogWindowRect();
  return result;
}

// Pauses the requests and the chart while the host window is minimised or hidden, and resumes them
// in any other state. Signals about other windows are passed over.
void SuperHandicapStockPanel::OnMainFrameStateChanged(int state, HWND window) {
  if (window != HostWindow() || !IsHandlerVisible())
    return;
  const bool active = state != kStateMinimized && state != kStateHidden;
  SetHQRequest(active);
  if (m_pChart) {
    m_pChart->OnVisible(active);
    m_pChart->HideTip();
  }
}

// Handles the focus requests the panel posts to itself; messages from its children are ignored.
// The type names must match the senders letter for letter.
bool SuperHandicapStockPanel::OnPanelNotify(void* param) {
  auto* msg = static_cast<DuiLib::TNotifyUI*>(param);
  if (!msg || msg->pSender != this)
    return true;
  if (msg->sType == L"setklinefocus") {
    // Focus is given only to a visible chart, because the message is posted and the chart may be
    // hidden by the time it arrives.
    if (m_pChart && m_pChart->IsVisible())
      m_pChart->SetFocus();
  } else if (msg->sType == L"setwndfoucus") {
    HWND host = HostWindow();
    if (host && ::GetFocus() != host)
      ::SetFocus(host);
  }
  return true;
}

// ---- Line level and logins ----

void SuperHandicapStockPanel::OnLoginStatus(int state) {
  if (state == 5 || state == 7)
    m_bLevel2Line = SingleStockServices().IsLevel2Line();
}

// Two cases matter: a login that holds, which refreshes the line level and resumes requests if the
// panel is visible, and a repeated login that falls back, which binds the security again only if
// the line level really changed.
void SuperHandicapStockPanel::OnLv2LoginResult(int& status, std::wstring&) {
  // A level-2 login that holds (again, after a reconnection) asks for what
  // is not running.
  if (status == 0 || status == 2) {
    fw::log::LogInfo(L"[SuperHandicapStockPanel] LOGIN_LV2_HQ_SUCCESS, level2账号下断线重连");
    m_bLevel2Line = SingleStockServices().IsLevel2Line();
    if (IsHandlerVisible())
      m_pController->DoHQRequest();
    return;
  }
  if (status != login::LOGIN_LV2_REPEAT_TO_LV1)
    return;
  const bool level2 = SingleStockServices().IsLevel2Line();
  fw::log::LogInfo(L"[SuperHandicapStockPanel] LOGIN_LV2_REPEAT_TO_LV1, is_level2_ = %d",
                   level2 ? 1 : 0);
  if (level2 == m_bLevel2Line)
    return;
  m_bLevel2Line = level2;
  // The line changed: what was asked on the old one is cancelled first.
  m_pController->UnHQRequest();
  // SetStock takes the code by reference, so a copy is needed: the member is emptied on the next
  // line and would be passed on empty.
  const std::wstring code = m_strCode;
  m_strCode.clear();  // the same security is bound again
  SetStock(m_nMarket, code, m_strName);
}

// ---- Watchlist ----

void SuperHandicapStockPanel::UpdateZxgButtons() {
  DuiLib::CControlUI* add = Find(L"level2_addSelfBtn");
  DuiLib::CControlUI* del = Find(L"level2_delSelfBtn");
  if (!add || !del || m_strCode.empty())
    return;
  const bool in = SingleStockServices().IsInZxg(m_nMarket, m_strCode, -1) != 0;
  add->SetVisible(!in);
  del->SetVisible(in);
}

void SuperHandicapStockPanel::OnZxgStockAdded(int& first, int&, int&) {
  if (first == 0 && IsHandlerVisible())
    UpdateZxgButtons();
}

// Adds the security directly when there is at most one group, and otherwise opens a menu of the
// groups; the choice is then carried out by OnAddGroupMenuItem.
void SuperHandicapStockPanel::OnAddSelf() {
  single_detail::ISingleStockServices& s = SingleStockServices();
  std::vector<single_detail::ISingleStockServices::WatchGroup> groups;
  if (!s.IsInZxg(m_nMarket, m_strCode, -1)) {
    // Two passes give the order: the group of kind 0 goes to the front under a fixed name, then
    // those of kind 1 follow in their own order. One default group and two others make a menu of
    // three items.
    for (const auto& g : s.ZxgGroups()) {
      if (g.kind == 0)
        groups.insert(groups.begin(), {g.id, L"默认", 0});
    }
    for (const auto& g : s.ZxgGroups()) {
      if (g.kind == 1)
        groups.push_back(g);
    }
    // With fewer than two groups there is nothing to choose, so the security goes to group 0 and
    // no menu appears.
    if (groups.size() < 2) {
      s.AddToZxg(m_nMarket, m_strCode, 0, true);
      UpdateZxgButtons();
      return;
    }
  }
  DuiLib::CControlUI* add = Find(L"level2_addSelfBtn");
  HWND host = HostWindow();
  if (!add || !host)
    return;
  const RECT& r = add->GetPos();
  // The menu hangs from the button's lower edge, shifted left. A button with left 300 and bottom
  // 40 gives the point 230, 40 in the window, which is then turned into screen coordinates.
  POINT pt{r.left - kGroupMenuOffset, r.bottom};
  ::ClientToScreen(host, &pt);
  auto* menu = new CCControlMenu;
  menu->SetOwner(this);
  menu->OnMenuNotify += DuiLib::MakeDelegate(this, &SuperHandicapStockPanel::OnAddGroupMenuItem);
  menu->Init(nullptr, kGroupMenu, pt, paint_manager(), nullptr, CCControlMenu::kChartAlignment);
  // A menu whose window exists but whose content failed to load is destroyed here, so no empty
  // window stays open.
  if (!menu->GetHWND() || !menu->GetMenuUI()) {
    if (menu->GetHWND() && ::IsWindow(menu->GetHWND()))
      ::DestroyWindow(menu->GetHWND());
    return;
  }
  menu->ClearItems();
  for (const auto& g : groups) {
    // The group id goes along with each item, and OnAddGroupMenuItem reads it back from the tag of
    // the clicked item.
    if (DuiLib::CMenuElementUI* item =
            menu->AddItem(g.name, static_cast<UINT_PTR>(g.id), kGroupMenuWidth, 26))
      item->SetName(kGroupMenuItem);
  }
  // Needed after filling, since the menu was laid out before these items existed.
  menu->Relayout();
}

bool SuperHandicapStockPanel::OnAddGroupMenuItem(void* param) {
  auto* msg = static_cast<DuiLib::TNotifyUI*>(param);
  if (!msg || msg->sType != DUI_MSGTYPE_ITEMCLICK || !msg->pSender)
    return true;
  SingleStockServices().AddToZxg(m_nMarket, m_strCode, static_cast<int>(msg->pSender->GetTag()),
                                 true);
  UpdateZxgButtons();
  return true;
}

// ---- Clicks, keys, mouse ----

void SuperHandicapStockPanel::OnClick(DuiLib::TNotifyUI& msg) {
  if (!msg.pSender)
    return;
  const std::wstring name = msg.pSender->GetName().GetData();
  if (name == L"level1_addSelfBtn" || name == L"level2_addSelfBtn") {
    OnAddSelf();
  } else if (name == L"level1_delSelfBtn" || name == L"level2_delSelfBtn") {
    SingleStockServices().DelFromZxg(m_nMarket, m_strCode);
    // After a removal the buttons are switched at once, without asking the watchlist again as
    // UpdateZxgButtons does.
    if (DuiLib::CControlUI* add = Find(L"level2_addSelfBtn"))
      add->SetVisible(true);
    if (DuiLib::CControlUI* del = Find(L"level2_delSelfBtn"))
      del->SetVisible(false);
  } else if (name == L"level2_foldBtn") {
    FoldSingleInfo(false);
  } else if (name == L"level2_spreadBtn") {
    FoldSingleInfo(true);
  } else if (name == L"closebtn") {
    SetHQRequest(false);
    ClearAllDisplay();
    // Posted, so this click is finished before the window reacts. The frame answers WM_CLOSE by
    // hiding, so the panel lives on and can be shown again.
    if (HWND host = HostWindow())
      ::PostMessageW(host, WM_CLOSE, 0, 0);
  }
}

void SuperHandicapStockPanel::OnScroll(DuiLib::TNotifyUI&) {
  // The scroll bar is set up with every security; it scrolls nothing.
}

// The fold button is visible with the information and the spread button without it, so one of them
// always offers the way back. If any control is missing, nothing is changed, which avoids a
// half-switched state.
void SuperHandicapStockPanel::FoldSingleInfo(bool show) {
  DuiLib::CControlUI* info = Find(L"level2_marketInfo");
  DuiLib::CControlUI* fold = Find(L"level2_foldBtn");
  DuiLib::CControlUI* spread = Find(L"level2_spreadBtn");
  if (!info || !m_pTickList || !fold || !spread) {
    fw::log::LogError(L"SuperHandicapStockPanel::FoldSingleInfo|ctrl is empty");
    return;
  }
  info->SetVisible(show);
  fold->SetVisible(show);
  spread->SetVisible(!show);
}

// False is returned only for the two registered ids, and only while the window is visible and not
// minimised; every other case returns true.
bool SuperHandicapStockPanel::OnShortCut(int id, bool, const shortcut_rel::ShortCutKey&) {
  HWND host = HostWindow();
  if (!paint_manager() || !IsVisible() || !host || !::IsWindowVisible(host) || ::IsIconic(host))
    return true;
  return !(id == kShortcutInsert || id == kShortcutDelete);
}

void SuperHandicapStockPanel::DoEvent(DuiLib::TEventUI& event) {
  // A press outside the tick list drops the selection and returns both lists to their newest rows.
  // The selection must go first: both draws read it, and with none the trades are drawn unmarked
  // although the old span is still stored on the list.
  if (event.Type == DuiLib::UIEVENT_BUTTONDOWN && m_pTickList && m_pTickList->GetCurSel() >= 0 &&
      !::PtInRect(&m_pTickList->GetPos(), event.ptMouse)) {
    m_pTickList->SelectItem(-1, false, false);
    DrawTickList(m_vecTickCopy, -1);
    DrawTransList(TransCopy(), -1, -1);
  }
  PanelBase::DoEvent(event);
}

// ---- The stages' log lines ----

std::wstring SuperHandicapStockPanel::ScreenRect(const wchar_t* name) const {
  HWND host = HostWindow();
  const DuiLib::CControlUI* c = name ? Find(name) : this;
  if (!host || !c)
    return L"[0,0,0,0]";
  const RECT& r = c->GetPos();
  POINT tl{r.left, r.top}, br{r.right, r.bottom};
  ::ClientToScreen(host, &tl);
  ::ClientToScreen(host, &br);
  return sysapi::FormatW(L"[%d,%d,%d,%d]", static_cast<int>(tl.x), static_cast<int>(tl.y),
                         static_cast<int>(br.x), static_cast<int>(br.y));
}

void SuperHandicapStockPanel::LogWindowRect() {
  HWND host = HostWindow();
  if (!host || !::IsWindowVisible(host))
    return;
  RECT w{};
  ::GetWindowRect(host, &w);
  // The frame is created with no size, so a window without width has nothing to report yet.
  if (w.right <= w.left)
    return;
  // The rows the lists show fill up once, so the line comes again only
  // when the window moves or its lists get their rows.
  const std::wstring line = sysapi::FormatW(
      L"market[%d] code[%s] window screen rect[%d,%d,%d,%d] book%s ticks%s trades%s "
      L"rows[%d,%d]",
      m_nMarket, m_strCode.c_str(), static_cast<int>(w.left), static_cast<int>(w.top),
      static_cast<int>(w.right), static_cast<int>(w.bottom), ScreenRect(L"level2_book").c_str(),
      ScreenRect(L"level2_tickList").c_str(), ScreenRect(L"level2_transList").c_str(),
      m_pTickList ? m_pTickList->GetCount() : 0, m_pTransList ? m_pTransList->GetCount() : 0);
  if (line == logged_rect_)
    return;
  logged_rect_ = line;
  fw::log::LogInfo(L"[SuperHandicapStockPanel] shown %s.", line.c_str());
}

// ---- The window ----

SuperHandicapStockFrame::SuperHandicapStockFrame(HWND parent) : m_hParent(parent) {
  Create(parent, kClassName, WS_OVERLAPPEDWINDOW, WS_EX_NOACTIVATE, 0, 0, 0, 0);
  if (m_hWnd) {
    const LONG style = ::GetWindowLongW(m_hWnd, GWL_STYLE);
    ::SetWindowLongW(m_hWnd, GWL_STYLE, style & ~static_cast<LONG>(WS_THICKFRAME));
    ::ShowWindow(m_hWnd, SW_HIDE);
  }
  MainFrameStateSignal().connect(this, &SuperHandicapStockFrame::OnMainFrameState);
}

// Signals are cut first, so no main window state arrives during the teardown. The window is
// checked because an owned window is destroyed together with its owner and may be gone already.
SuperHandicapStockFrame::~SuperHandicapStockFrame() {
  disconnect_all();
  // The panel goes with the window's tree while the frame is whole.
  if (m_hWnd && ::IsWindow(m_hWnd))
    ::DestroyWindow(m_hWnd);
}

// Puts the panel under the named root, or under the whole tree's root if that name is absent. On
// failure m_pPanel ends up null, which ShowFrame and HideFrame test for.
void SuperHandicapStockFrame::InitWindow() {
  auto* root = static_cast<DuiLib::CContainerUI*>(m_pm.FindControl(L"super_handicap_root"));
  if (!root)
    root = static_cast<DuiLib::CContainerUI*>(m_pm.GetRoot());
  m_pPanel = root ? new SuperHandicapStockPanel(&m_pm) : nullptr;
  if (!m_pPanel || !m_pPanel->Create(root, this)) {
    fw::log::LogError(
        L"[SuperHandicapStockFrame] InitWindow::OnCreate(), failed to create "
        L"SuperHandicapStockPanel.");
    // Once the panel is in the tree, the tree deletes it; only a panel that never got in is
    // deleted here, so it is never freed twice.
    if (m_pPanel && root->GetItemIndex(m_pPanel) < 0)
      delete m_pPanel;
    m_pPanel = nullptr;
  }
}

LRESULT SuperHandicapStockFrame::HandleMessage(UINT msg, WPARAM wparam, LPARAM lparam) {
  switch (msg) {
    case WM_NCLBUTTONDOWN:
      // The sizing border is removed again before a drag by the caption starts, in case the style
      // has come back since the window was made.
      if (wparam == HTCAPTION) {
        const LONG style = ::GetWindowLongW(m_hWnd, GWL_STYLE);
        ::SetWindowLongW(m_hWnd, GWL_STYLE, style & ~static_cast<LONG>(WS_THICKFRAME));
      }
      break;
    case WM_NCLBUTTONDBLCLK:
      return 0;  // no maximising by a double click
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN: {
      // A click in the window gives it the keys (Esc hides it) without
      // activating it.
      const HWND focus = ::GetFocus();
      // Focus already on the window or one of its children is left where it is, so a focused chart
      // does not lose it to a click.
      if (focus != m_hWnd && !::IsChild(m_hWnd, focus))
        ::SetFocus(m_hWnd);
      break;
    }
    // Escape is swallowed on the way down and acts on release. Hiding at the press would move the
    // focus to the owner, which would then receive the release.
    case WM_KEYDOWN:
      if (wparam == VK_ESCAPE)
        return 0;
      break;
    case WM_KEYUP:
      if (wparam == VK_ESCAPE) {
        HideFrame();
        return 0;
      }
      break;
    case WM_CHAR:
      // Typed characters go to the owner, where the keyboard wizard is.
      if (m_hParent)
        ::PostMessageW(m_hParent, WM_CHAR, wparam, lparam);
      return 0;
    default:
      break;
  }
  return FrameBase::HandleMessage(msg, wparam, lparam);
}

// Closing only hides: marking the message handled keeps the window from being destroyed, so the
// same frame can be shown again.
LRESULT SuperHandicapStockFrame::OnClose(UINT, WPARAM, LPARAM, BOOL& handled) {
  HideFrame();
  handled = TRUE;
  return 0;
}

void SuperHandicapStockFrame::ShowFrame() {
  if (!m_hWnd)
    return;
  // Centred over the owner the first time only; later the window reappears where it was left. An
  // owner from 100 to 1300 and a frame 400 wide give x = 100 + 800 / 2 = 500. A frame larger than
  // its owner starts at the owner's corner.
  if (!placed_ && m_hParent) {
    RECT owner{}, mine{};
    ::GetWindowRect(m_hParent, &owner);
    ::GetWindowRect(m_hWnd, &mine);
    const int w = mine.right - mine.left, h = mine.bottom - mine.top;
    const int x = owner.left + std::max(0, static_cast<int>(owner.right - owner.left) - w) / 2;
    const int y = owner.top + std::max(0, static_cast<int>(owner.bottom - owner.top) - h) / 2;
    ::SetWindowPos(m_hWnd, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    placed_ = true;
  }
  ::ShowWindow(m_hWnd, SW_SHOWNOACTIVATE);
  // Must follow the showing of the window, since the panel logs its place only when the window is
  // visible.
  if (m_pPanel)
    m_pPanel->OnVisibleChanged(true);
}

void SuperHandicapStockFrame::HideFrame() {
  if (m_hWnd && ::IsWindow(m_hWnd)) {
    // The keys go back to the owner with the focus.
    const HWND focus = ::GetFocus();
    if (focus && m_hParent && (focus == m_hWnd || ::IsChild(m_hWnd, focus)))
      ::SetFocus(m_hParent);
    ::ShowWindow(m_hWnd, SW_HIDE);
  }
  // A window closed on purpose must not come back with the main window, so the mark is cleared
  // here.
  m_bHiddenWithMain = false;
  if (m_pPanel)
    m_pPanel->OnVisibleChanged(false);
}

// True for a minimised window as well, because minimising does not clear the visible style.
bool SuperHandicapStockFrame::IsShown() const {
  return m_hWnd && ::IsWindowVisible(m_hWnd);
}

// Follows the owner: when it is hidden, a shown frame is minimised and marked, and when it is
// shown again only a marked frame is restored. A frame that was already hidden stays hidden.
void SuperHandicapStockFrame::OnMainFrameState(int state, HWND window) {
  if (m_hParent && window != m_hParent)
    return;
  if (state == kStateHidden) {
    if (IsShown()) {
      m_bHiddenWithMain = true;
      ::ShowWindow(m_hWnd, SW_MINIMIZE);
    }
  } else if (state == kStateShown && m_bHiddenWithMain) {
    m_bHiddenWithMain = false;
    // The user may have restored the window in the meantime, so it is restored only if still
    // minimised.
    if (::IsIconic(m_hWnd))
      ::ShowWindow(m_hWnd, SW_RESTORE);
  }
}
