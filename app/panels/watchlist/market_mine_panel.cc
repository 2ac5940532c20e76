/*
 * Drives the watchlist page: a bar of group tabs, a quote grid with two charts, and the menus and
 * dialogs that change groups and stocks. ZxgMgrCenter holds the group data; the panel mirrors it
 * in items_, the tabs in bar order, and hidden_, one menu entry per tab, while current_group_
 * decides what model_ shows. Menu choices travel as notices the panel sends to itself and handles
 * in OnNotifyThis. A group is deleted only after the service has answered, and signals from the
 * centre refresh counts or rebuild the bar. Init comes first, since it finds the controls and
 * connects the signals.
 */
#include "app/panels/watchlist/market_mine_panel.h"

#include "app/panels/watchlist/market_mine_warning_frame.h"

#include <algorithm>

#include "app/charts/kline/kline_chart.h"
#include "app/controls/button_variants_ui.h"
#include "app/controls/common_grid_services.h"
#include "app/controls/custom_menu_wnd.h"
#include "app/controls/msg_box_wnd.h"
#include "app/duilib_base/main_frame_state.h"
#include "app/duilib_base/page_tag_handler.h"
#include "app/grid/grid_ctrl_ui.h"
#include "app/login/user_data_mgr.h"
#include "app/store/cptdb_engine.h"
#include "app/webapi/data_wapi.h"
#include "app/webapi/signal_hubs.h"
#include "app/zxg/zxg_mgr_center.h"
#include "base/base64.h"
#include "base/log.h"
#include "base/miscutil_system.h"
#include "datacenter/data_center_signals.h"
#include "datacenter/stock_category.h"
#include "edition/edition.h"
#include "platform/duikit/edit_ui.h"
#include "platform/duikit/resource_manager.h"
#include "platform/sysapi/encoding.h"
#include "platform/webview/cef_web_ui.h"
#include "qnet/signed_in_user.h"

namespace {

constexpr wchar_t kMenuZxg[] = L"menu_layout/menu_zxg.xml";
constexpr wchar_t kMenuGroupOption[] = L"menu_layout/menu_zxg_groupoption.xml";
constexpr wchar_t kMenuHidden[] = L"menu_layout/hideItems_menu_zxggroup.xml";

// |text| for an XML attribute: a group name may hold quotes, "<" or "&".
std::wstring XmlAttr(const std::wstring& text) {
  std::wstring out;
  // Each source character is looked at once, so the ampersand that starts an entity written here
  // is not escaped a second time.
  for (wchar_t c : text) {
    switch (c) {
      case L'&':
        out += L"&amp;";
        break;
      case L'<':
        out += L"&lt;";
        break;
      case L'>':
        out += L"&gt;";
        break;
      case L'"':
        out += L"&quot;";
        break;
      case L'\'':
        out += L"&apos;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

// Meant for single values: run over a whole form body it would encode the separators between the
// fields too.
std::wstring Enc(const std::wstring& text) {
  return sysapi::Utf8ToWide(miscutil::UrlEncodeA(sysapi::WideToUtf8(text)));
}

// One log line per named element of a shown menu with its screen place.
void LogMenuItems(const wchar_t* who,
                  DuiLib::CMenuWnd* menu,
                  const std::vector<std::wstring>& names) {
  if (!menu || !menu->GetHWND())
    return;
  for (const std::wstring& n : names) {
    DuiLib::CControlUI* c = menu->GetManager()->FindControl(n.c_str());
    if (!c || !c->IsVisible())
      continue;
    // GetPos is relative to the menu window. Both corners are converted on their own, so the
    // logged rectangle is in screen pixels.
    const RECT r = c->GetPos();
    POINT a{r.left, r.top}, b{r.right, r.bottom};
    ::ClientToScreen(menu->GetHWND(), &a);
    ::ClientToScreen(menu->GetHWND(), &b);
    fw::log::LogInfoForce(L"[%s] item[%s] screen rect[%d,%d,%d,%d].", who, n.c_str(),
                          static_cast<int>(a.x), static_cast<int>(a.y), static_cast<int>(b.x),
                          static_cast<int>(b.y));
  }
}

}  // namespace

// ---- CMenuZXG ----------------------------------------------------------------

CMenuZXG::CMenuZXG(DuiLib::CControlUI* sender,
                   int16_t market,
                   std::wstring code,
                   std::wstring name,
                   std::vector<std::pair<std::wstring, int>> groups,
                   std::vector<HQRowIndex> selected)
    : sender_(sender),
      market_(market),
      code_(std::move(code)),
      name_(std::move(name)),
      groups_(std::move(groups)),
      selected_(std::move(selected)),
      multi_(selected_.size() > 1) {}

// Opens the menu from its layout and then adapts it to the selection and to the other groups. All
// seven named items have to be in the layout: if one is missing, the method returns before a
// handler is attached, and the menu's items do nothing in this class.
void CMenuZXG::Show(const wchar_t* layout, POINT point, DuiLib::CPaintManagerUI* main_manager) {
  Init(nullptr, layout, point, main_manager, nullptr,
       DuiLib::eMenuAlignment_Left | DuiLib::eMenuAlignment_Top);
  if (!GetMenuUI())
    return;
  // The order matters, because the code below picks items by index: 0, 1 and 6 are check, move to
  // top and warn, 2 and 3 are add and move.
  static constexpr const wchar_t* kItems[] = {L"menu_check", L"menu_move_to_top", L"menu_add",
                                              L"menu_move",  L"menu_remove",      L"menu_delete",
                                              L"menu_warn"};
  std::vector<DuiLib::CControlUI*> items;
  for (const wchar_t* n : kItems) {
    DuiLib::CControlUI* c = m_pm.FindControl(n);
    if (!c)
      return;
    items.push_back(c);
  }
  items[6]->SetVisible(true);
  // These three commands work on the one stock held in code_ and market_, so they are switched off
  // when several rows are selected.
  for (int i : {0, 1, 6})
    items[static_cast<size_t>(i)]->SetEnabled(!multi_);
  for (DuiLib::CControlUI* c : items)
    c->OnNotify += DuiLib::MakeDelegate(this, &CMenuZXG::OnItemNotify);
  // groups_ holds the groups a stock can be copied or moved to. With none, the two items that
  // would open a submenu are taken out.
  if (groups_.empty()) {
    for (int i : {2, 3}) {
      DuiLib::CControlUI* c = items[static_cast<size_t>(i)];
      if (auto* parent = static_cast<DuiLib::CContainerUI*>(c->GetParent()))
        parent->Remove(c);
    }
  } else {
    for (int i : {2, 3}) {
      auto* parent = static_cast<DuiLib::CMenuElementUI*>(
          items[static_cast<size_t>(i)]->GetInterface(L"MenuElement"));
      if (!parent)
        continue;
      // A submenu entry carries its parent's command as its name and the target group as its tag,
      // so OnItemNotify can read both from the sender. Choosing the entry for group 3 under
      // menu_add gives the command "menu_add" with tag 3, which the panel turns into a copy to
      // group 3.
      for (const auto& [text, id] : groups_) {
        auto* child = new DuiLib::CMenuElementUI;
        child->SetName(kItems[i]);
        child->SetText(text.c_str());
        child->SetTag(static_cast<UINT_PTR>(id));
        child->SetFixedWidth(60);
        child->SetFixedHeight(items[static_cast<size_t>(i)]->GetFixedHeight());
        child->OnNotify += DuiLib::MakeDelegate(this, &CMenuZXG::OnItemNotify);
        parent->Add(child);
      }
    }
  }
  // Has to follow the changes above, since removed items alter the space the menu needs.
  ResizeMenu();
  LogMenuItems(L"CMenuZXG", this,
               {L"menu_check", L"menu_move_to_top", L"menu_add", L"menu_move", L"menu_remove",
                L"menu_delete", L"menu_warn"});
}

// Turns a click on an item into a "gridlist_menu" notice for the control that opened the menu. The
// whole selection goes in wParam, the clicked stock and command in lParam.
bool CMenuZXG::OnItemNotify(void* param) {
  auto* msg = static_cast<DuiLib::TNotifyUI*>(param);
  if (!msg || msg->sType != DUI_MSGTYPE_ITEMCLICK || !msg->pSender || !sender_)
    return true;
  auto* element = static_cast<DuiLib::CMenuElementUI*>(msg->pSender->GetInterface(L"MenuElement"));
  if (element && element->GetCount() > 0)
    return true;  // Opens its submenu only.
  MenuZxgClick click{market_, code_, name_, msg->pSender->GetName().str(),
                     static_cast<int>(msg->pSender->GetTag())};
  // Both parameters are raw pointers, one to a member of this menu and one to a local variable.
  // The notice is therefore sent synchronously (last argument false); queued, it would reach the
  // panel after click had gone out of scope.
  if (DuiLib::CPaintManagerUI* pm = sender_->GetManager())
    pm->SendNotify(sender_, L"gridlist_menu", reinterpret_cast<WPARAM>(&selected_),
                   reinterpret_cast<LPARAM>(&click), false);
  return true;
}

// ---- CMineOptionMenuWnd -------------------------------------------------------

CMineOptionMenuWnd::CMineOptionMenuWnd(std::wstring owner_virtual_wnd,
                                       bool allow_rename_delete,
                                       bool allow_add)
    : CCustomMenuWnd(std::move(owner_virtual_wnd)) {
  // The layout is shared, so entries that do not apply are removed by name. The panel's tab menu
  // passes true and false, which leaves rename and delete and drops menu_group_add.
  std::vector<std::wstring> removed;
  if (!allow_rename_delete)
    removed = {L"menu_group_delete", L"menu_group_rename"};
  if (!allow_add)
    removed.push_back(L"menu_group_add");
  SetRemovedItems(std::move(removed));
}

// Tells the panel that its option_menu_ pointer is about to become invalid.
CMineOptionMenuWnd::~CMineOptionMenuWnd() {
  if (OnClosed)
    OnClosed(this);
}

// ---- MarketMinePanel ---------------------------------------------------------

DUI_BEGIN_MESSAGE_MAP(MarketMinePanel, duilib_base::PanelBase)
DUI_ON_MSGTYPE(DUI_MSGTYPE_ITEMCLICK, MarketMinePanel::OnItemClick)
DUI_ON_MSGTYPE(DUI_MSGTYPE_CLICK, MarketMinePanel::OnClick)
DUI_ON_MSGTYPE(DUI_MSGTYPE_SELECTCHANGED, MarketMinePanel::OnSelectChanged)
DUI_ON_MSGTYPE(DUI_MSGTYPE_VISIBLESETED, MarketMinePanel::OnVisibleSet)
DUI_ON_MSGTYPE(DUI_MSGTYPE_TABSELECT, MarketMinePanel::OnTabSelect)
DUI_END_MESSAGE_MAP()

MarketMinePanel::MarketMinePanel(DuiLib::CPaintManagerUI* pm)
    : PanelBase(pm, L"market_mine_container"),
      CJsDialogHandlerBase(pm ? pm->GetPaintWindow() : nullptr),
      controller_(new MarketMineController) {
  // The default prompt is a modal message box. It answers true only for result 1, so closing the
  // box in another way counts as a refusal.
  prompt_ = [this](const std::wstring& title, const std::wstring& body, bool ok_cancel) {
    const int r =
        CMsgBoxWnd::ShowMsgBox(GetOwnerHwnd(), title.c_str(), nullptr, body.c_str(),
                               ok_cancel ? kMsgBoxOkCancel : kMsgBoxOk, kMsgBoxIconWarning);
    return r == 1;
  };
  // Runs the naming dialog for both adding and renaming. An empty name is not passed on, which
  // leaves the dialog's own default text in the edit.
  name_runner_ = [this](bool add, int group, const std::wstring& name) {
    GroupName dialog(GetOwnerHwnd(), add, group);
    if (!name.empty())
      dialog.SetName(name);
    return dialog.Show();
  };
  delete_sender_ = [](const HttpRequestZxgGroupInfo& r) {
    DataWapi::GetInstance()->DeleteZxgGroup(r);
  };
}

MarketMinePanel::~MarketMinePanel() {
  // A menu still open never calls back into a panel that went.
  if (option_menu_) {
    option_menu_->OnClosed -= DuiLib::MakeDelegate(this, &MarketMinePanel::OnGroupOptionMenuClosed);
    option_menu_->OnMenuNotify -= DuiLib::MakeDelegate(this, &MarketMinePanel::OnOptionMenuNotify);
  }
  // items_ holds plain pointers. A tab that was added to bar_ belongs to the bar, so clearing the
  // list destroys no control.
  items_.clear();
  ReleaseWebArea();
  hidden_.clear();
  disconnect_all();
}

LPVOID MarketMinePanel::GetInterface(LPCTSTR name) {
  const std::wstring n = name;
  if (n == L"MarketMinePanel")
    return this;
  return PanelBase::GetInterface(name);
}

// Supplies the layout builder with the control classes this page adds. A null result means the
// class name is not one of them.
DuiLib::CControlUI* MarketMinePanel::CreateControl(LPCTSTR pstrClass) {
  if (DuiLib::EqualNoCase(pstrClass, L"KLineChartPanel"))
    return new kline::CKLineChartPanelUI;
  if (DuiLib::EqualNoCase(pstrClass, L"ButtonTipEx"))
    return new DuiLib::CButtonTipExUI;
  if (DuiLib::EqualNoCase(pstrClass, L"CefWeb") || DuiLib::EqualNoCase(pstrClass, L"CCefWebUI"))
    return CreateWebControl();
  return nullptr;
}

HWND MarketMinePanel::GetOwnerHwnd() {
  return paint_manager() ? paint_manager()->GetPaintWindow() : nullptr;
}

std::wstring MarketMinePanel::Text(const wchar_t* key) const {
  return DuiLib::CResourceManager::GetInstance()->GetText(key).str();
}

// Converts a length given for 100 % scale to the current one, cutting off fractions: at 150 %
// S(146) is 146 * 150 / 100 = 219. Without a paint manager, or with a scale of 0 or less, the
// value stays as it is.
int MarketMinePanel::S(int value) const {
  const int scale = paint_manager() ? paint_manager()->GetScale() : 100;
  return value * (scale > 0 ? scale : 100) / 100;
}

// The text is logged before the prompt opens, so the log keeps the order of events even while the
// box waits. With no prompt_ set the answer is a refusal, so nothing that needs consent goes
// ahead.
bool MarketMinePanel::Ask(const std::wstring& title, const std::wstring& body, bool ok_cancel) {
  action_log_.push_back(L"prompt " + body);
  return prompt_ ? prompt_(title, body, ok_cancel) : false;
}

// Sends the panel a notice with itself as sender, which is the mark OnNotifyThis filters on.
// Without a manager the notice is dropped.
void MarketMinePanel::SendSelf(const wchar_t* type, WPARAM w, LPARAM l, bool async) {
  if (DuiLib::CPaintManagerUI* pm = GetManager())
    pm->SendNotify(this, type, w, l, async);
}

// Builds the page and wires it up. Only a layout that cannot be created makes it fail; a missing
// grid, bar, chart or button leaves its pointer null, and the methods that use it test for that.
bool MarketMinePanel::Init(DuiLib::CContainerUI* parent, DuiLib::CNotifyPump* pump) {
  if (!CreateFromXml(parent, layout_.c_str(), pump)) {
    fw::log::LogError(L"[MarketMinePanel] 创建“我的”空格失败！！！");
    return false;
  }
  auto find = [this](const wchar_t* n) { return FindSubControl(n); };
  InitTip();
  // The monitor page starts unfolded.
  if (find(L"web_unfold_layout") && find(L"web_fold_layout") && find(L"mine_data_layout")) {
    find(L"web_unfold_layout")->SetVisible(true);
    find(L"web_fold_layout")->SetVisible(false);
  }
  InitMonitorWeb();
  if (DuiLib::CControlUI* c = find(L"kchart"))
    kchart_ = static_cast<CKLineChartPanelUI*>(c->GetInterface(L"KLineChartPanelUI"));
  if (DuiLib::CControlUI* c = find(L"fchart"))
    fchart_ = static_cast<CKLineChartPanelUI*>(c->GetInterface(L"KLineChartPanelUI"));
  // The time-sharing chart and the day K-line of the grid's current stock,
  // both with the watchlist keys.
  for (auto [chart, period] :
       {std::pair{fchart_, kline::kPeriodTLine}, std::pair{kchart_, kline::kPeriodDay}}) {
    if (!chart)
      continue;
    chart->SetPeriod(period);
    chart->SetWatchlistKeys(true);
  }
  if (DuiLib::CControlUI* c = find(L"zxg_grid"))
    grid_ = dynamic_cast<CGridCtrlUI*>(c);
  if (grid_) {
    // The model calls back into the panel for repaints and for the row menu, and both lambdas hold
    // this.
    model_ = new ZiXuanGuDataModel(
        [this](uint32_t) { OnModelRefresh(); },
        [this](int16_t market, const std::string& code, const std::string& name, int x, int y,
               uint32_t, const std::vector<HQRowIndex>& selected) {
          ShowGridMenu(market, code, name, x, y, selected);
        });
    // The listeners, charts and handler are set before the grid takes the model, so the first data
    // the grid asks for meets a fully wired model.
    model_->SetGrid(grid_);
    model_->SetQuoteListener(this);
    model_->SetGroupListener(this);
    model_->SetCharts(kchart_, fchart_);
    model_->SetStockChangeHandler(this);
    grid_->SetDataModel(model_, 1);
    // Or-ing the flags in adds dragging of rows and columns and keeps whatever interaction the
    // grid already allows.
    if (GridCtrl* g = grid_->grid())
      g->interaction_flags |= GridCtrl::kRowSwap | GridCtrl::kColumnSwap;
    grid_->OnNotify += DuiLib::MakeDelegate(this, &MarketMinePanel::OnNotifyGrid);
    model_->SetListVisible(true);
  }
  if (DuiLib::CControlUI* c = find(L"userzxggrouplayout"))
    bar_ = static_cast<CZXGTabLayoutUI*>(c->GetInterface(L"ZXGTabLayout"));
  if (bar_) {
    bar_->OnSize += DuiLib::MakeDelegate(this, &MarketMinePanel::OnBarSize);
    bar_->OnItemMoved += DuiLib::MakeDelegate(this, &MarketMinePanel::OnBarItemMoved);
    bar_->OnPainted += DuiLib::MakeDelegate(this, &MarketMinePanel::OnBarPainted);
    // A tab can be taken off the bar while one of its own events is still being handled. Delayed
    // destruction keeps the control alive until that event has returned.
    bar_->SetDelayedDestroy(true);
  }
  // The web area's places are logged when it paints too.
  if (DuiLib::CControlUI* data = find(L"mine_data_layout"))
    data->OnPaint += DuiLib::MakeDelegate(this, &MarketMinePanel::OnBarPainted);
  add_button_ = find(L"addzxggroupbtn");
  hide_button_ = find(L"usercustomzxggrouphide");
  OnNotify += DuiLib::MakeDelegate(this, &MarketMinePanel::OnNotifyThis);
  if (!InitSimpleAnalysis())
    fw::log::LogError(L"[MarketMinePanel] InitSimpleAnalysis 初始化我的分析面板失败！！！");

  // From here on signals can reach the panel, so the controls and the model are set up above. The
  // destructor's disconnect_all undoes these connections.
  MainFrameStateSignal().connect(this, &MarketMinePanel::OnMainWndShowStateChanged);
  data_center::DataCenterSignals::GetInstance()->netStatus.connect(
      this, &MarketMinePanel::OnNetStatusChanged);
  data_center::DataCenterSignals::GetInstance()->regCodes.connect(this,
                                                                  &MarketMinePanel::OnMarketCodes);
  GetZxgStockAddedSignal().connect(this, &MarketMinePanel::OnZxgPlateDateUpdate);
  GetZxgChangedSignal().connect(this, &MarketMinePanel::OnZxgPlateDateUpdate);
  data_wapi_signal::GetZxgSignals().sigDeleteZxgGroup.connect(this,
                                                              &MarketMinePanel::OnDeleteGroupRsp);
  // The groups the centre already holds (a page made after the sign-in).
  RelayoutGroupTabs();
  if (model_)
    model_->SwitchGroup(current_group_);
  // Announces a change of group 0 with event 0. The panel is connected to this signal itself by
  // now, so its own OnZxgPlateDateUpdate refreshes the count on the default tab. The slots take
  // references, hence the named variables.
  int event = 0, detail = 0, group = 0;
  GetZxgStockAddedSignal().emit(event, detail, group);
  LogGroups();
  return true;
}

// Writes the bar as one line with the current group in 【】, followed by the shown and the stored
// row counts. An empty bar is logged as loading or as having no groups, depending on the centre.
void MarketMinePanel::LogGroups() {
  ZxgMgrCenter* center = ZxgMgrCenter::GetInstance();
  std::wstring line;
  for (const CContainerzxgExUI* item : items_) {
    if (!line.empty())
      line += L" ";
    const std::wstring tab = item->name_button()->GetText().str();
    line += item->group_id == current_group_ ? L"【" + tab + L"】" : tab;
  }
  if (line.empty())
    line = center->loading() ? L"正在载入" : L"暂无分组";
  fw::log::LogInfoForce(L"[MarketMinePanel] groups[%s] rows[%d] of [%d].", line.c_str(),
                        model_ ? model_->GetRowCount() : 0,
                        static_cast<int>(ZxgGroupStore::GetGroup(current_group_).size()));
}

// A hidden grid is not invalidated; the model keeps the data either way.
void MarketMinePanel::OnModelRefresh() {
  if (grid_ && grid_->IsVisible())
    grid_->Invalidate();
}

// ---- Group bar -------------------------------------------------------------------

std::wstring MarketMinePanel::ShortenGroupName(const std::wstring& name) {
  // Length is counted in GBK bytes, where a Chinese character takes two and an ASCII letter one,
  // because that follows the width of the text on the tab better than a character count.
  auto bytes = [](const std::wstring& s) { return sysapi::WideToGbk(s).size(); };
  if (bytes(name) <= 8)
    return name;
  // Four characters never exceed eight GBK bytes, so the search starts there and stops at the
  // first prefix that is too long. "AB科技龙头" has 10 bytes: five characters make 8, six make 10, so
  // "AB科技龙" is kept. A ten-letter ASCII name never trips the test and is cut to its first eight
  // letters below.
  for (size_t n = 4; n <= 8 && n <= name.size(); ++n) {
    if (bytes(name.substr(0, n)) > 8)
      return name.substr(0, n - 1);
  }
  return name.substr(0, 8);
}

// Counts the ordinary tabs that fit beside the default one. S(86) is the default tab's width,
// S(152) an ordinary tab's 146 plus its left padding of 6, and S(50) is kept free. At 100 % a
// width of 1000 gives (1000 - 50 - 86) / 152 = 5. A width of 100 gives -36 / 152, which is cut to
// 0, and RelayoutGroupTabs then leaves the tabs alone.
int MarketMinePanel::FitCount(int width) const {
  return (width - S(50) - S(86)) / S(152);
}

void MarketMinePanel::SetOptionTexts(CContainerzxgExUI* item, const std::wstring& shown_name) {
  COptionExUI* option = item->name_button();
  const std::wstring text = shown_name + L"(" + std::to_wstring(item->stock_count) + L")";
  option->SetText(text.c_str());
  // The running counter keeps control names distinct even when two tabs have the same name and
  // count. A group 科技 with 3 stocks and counter 7 becomes "科技(3)_option_name_7".
  const std::wstring control = item->name + L"(" + std::to_wstring(item->stock_count) +
                               L")_option_name_" + std::to_wstring(++option_counter_);
  option->SetName(control.c_str());
  // One shared option group makes the tabs exclude each other, so selecting one deselects the
  // rest.
  option->SetGroup(L"zxggroupTab");
  // Uses the limit of ShortenGroupName: the tooltip gives the full name for just those groups
  // whose caption that method would cut.
  if (sysapi::WideToGbk(item->name).size() > 8)
    option->SetToolTip(item->name.c_str());
  else
    option->SetToolTip(L"");
}

// Creates the tab of one group and enters it in three places that have to stay in step: items_,
// the bar and hidden_. It does not decide whether the tab is visible; the caller runs
// RelayoutGroupTabs for that.
void MarketMinePanel::AddGroupOption(const ZxgPlateInfo& info) {
  auto* item = new CContainerzxgExUI();
  // Group 0 is the default group and gets a narrower tab, a width that FitCount allows for.
  if (info.id == 0) {
    item->SetFixedWidth(S(86));
    item->name_button()->SetFixedWidth(S(79));
  } else {
    item->SetFixedWidth(S(146));
  }
  item->SetPadding({S(6), S(6), 0, S(6)});
  // The bar's fixed controls have to be there before a position can be computed. Nothing owns the
  // new tab at this point, so it is deleted here.
  if (!bar_ || bar_->GetCount() < 2) {
    fw::log::LogError(L"[MarketMinePanel]OnAddGroupBtnClicked自选股分组界面加载错误！");
    delete item;
    return;
  }
  item->name = info.name;
  item->group_id = info.id;
  item->stock_count = info.stockCount;
  item->name_button()->SetVisible(true);
  item->name_edit()->SetText(info.name.c_str());
  item->name_button()->OnRightClick +=
      DuiLib::MakeDelegate(this, &MarketMinePanel::OnOptionRightClick);
  item->name_button()->OnClick += DuiLib::MakeDelegate(this, &MarketMinePanel::OnOptionClick);
  item->name_button()->OnDragEnd += DuiLib::MakeDelegate(this, &MarketMinePanel::OnOptionDragEnd);
  item->delete_button()->OnDelete += DuiLib::MakeDelegate(this, &MarketMinePanel::OnDeleteClick);
  SetOptionTexts(item, info.name);
  // Tells the next RelayoutGroupTabs that tabs were just added; that call clears the flag again.
  adding_ = true;
  items_.push_back(item);
  // Puts the tab behind the existing ones but in front of the bar's fixed trailing controls.
  bar_->AddAt(item, bar_->GetCount() - CZXGTabLayoutUI::kTrailingFixed);
  // Every tab gets an entry, visible or not; ShowHiddenGroupMenu later picks those that are
  // hidden. The counter makes menu_name unique, so a click can be traced to one group even when
  // names repeat.
  hidden_.push_back({info.id, info.name + L"_menu_name_" + std::to_wstring(++menu_counter_),
                     item->name_button()->GetText().str()});
}

CContainerzxgExUI* MarketMinePanel::ItemOf(DuiLib::CControlUI* control) const {
  // Notices come from the option or the delete button inside a tab, so the search climbs the
  // parents until a control answers to the tab's interface. A null control, or one outside the
  // tabs, gives null.
  for (DuiLib::CControlUI* c = control; c; c = c->GetParent()) {
    if (auto* item = static_cast<CContainerzxgExUI*>(c->GetInterface(L"ContainerzxgEx")))
      return item;
  }
  return nullptr;
}

CContainerzxgExUI* MarketMinePanel::ItemOfGroup(int group_id) const {
  for (CContainerzxgExUI* item : items_) {
    if (item->group_id == group_id)
      return item;
  }
  return nullptr;
}

// Builds the tabs if that is still to be done, then shows as many as the bar has room for and
// makes sure the current group is among them. It is run again after every change of size, list or
// selection, and relies on items_ having the order of the bar.
bool MarketMinePanel::RelayoutGroupTabs() {
  ZxgMgrCenter* center = ZxgMgrCenter::GetInstance();
  // Runs once per group list. OnZxgPlateDateUpdate clears tabs_built_ when the list changes, and
  // the counts are refreshed first so that the captions start out right.
  if (!tabs_built_ && bar_) {
    center->UpdatePlateStockCount();
    std::vector<ZxgPlateInfo> groups = center->plate_list;
    for (const ZxgPlateInfo& g : groups)
      AddGroupOption(g);
    tabs_built_ = true;
  }
  // Right after tabs are added the bar may not have been laid out yet. With no width there is
  // nothing to divide up, and OnBarSize calls again once the bar gets its size.
  if (adding_) {
    adding_ = false;
    if (!bar_ || bar_->GetPos().right - bar_->GetPos().left == 0)
      return true;
  }
  if (!bar_)
    return false;
  const int width = bar_->GetPos().right - bar_->GetPos().left;
  if (width == 0)
    return false;
  // The add button is hidden for guests, and the visibility of the tabs is then left as it is.
  if (add_button_ && !add_button_->IsVisible())
    return false;
  const int fit = FitCount(width);
  if (fit <= 0)
    return true;
  const int n = static_cast<int>(items_.size());
  const int shown = std::min(fit, n);
  int current = -1;
  for (int i = 0; i < n; ++i) {
    // The first |shown| items; the default group's narrower item leaves
    // room for one more.
    items_[static_cast<size_t>(i)]->SetVisible(i <= shown);
    if (items_[static_cast<size_t>(i)]->group_id == current_group_)
      current = i;
  }
  if (current >= 0) {
    // The current tab lies beyond the shown range, so the last visible one makes way for it. With
    // nine tabs and room for five, tabs 0 to 5 are shown; if tab 7 is current, tab 5 is hidden and
    // 0 to 4 and 7 remain.
    if (current > shown) {
      for (int i = n - 1; i >= 0; --i) {
        if (items_[static_cast<size_t>(i)]->IsVisible() && i != current) {
          items_[static_cast<size_t>(i)]->SetVisible(false);
          break;
        }
      }
      items_[static_cast<size_t>(current)]->SetVisible(true);
    }
    items_[static_cast<size_t>(current)]->name_button()->Selected(true, false);
  }
  // Indexes 0 to shown are visible, that is shown + 1 tabs. With room for five, six tabs need no
  // overflow button and seven do.
  if (hide_button_)
    hide_button_->SetVisible(shown + 1 < n);
  return true;
}

// Logs where the tabs, buttons and web views are on the screen. Painting happens often, so the
// lines are gathered first and written only when they differ from the last set.
bool MarketMinePanel::OnBarPainted(void*) {
  HWND w = GetOwnerHwnd();
  if (!w)
    return true;
  auto rect = [w](RECT r) {
    POINT a{r.left, r.top}, b{r.right, r.bottom};
    ::ClientToScreen(w, &a);
    ::ClientToScreen(w, &b);
    return L"screen rect[" + std::to_wstring(a.x) + L"," + std::to_wstring(a.y) + L"," +
           std::to_wstring(b.x) + L"," + std::to_wstring(b.y) + L"]";
  };
  std::vector<std::wstring> lines;
  for (const CContainerzxgExUI* item : items_) {
    if (item->IsVisible())
      lines.push_back(L"group tab[" + item->name_button()->GetText().str() + L"] id[" +
                      std::to_wstring(item->group_id) + L"] " +
                      rect(item->name_button()->GetPos()));
  }
  if (add_button_ && add_button_->IsVisible())
    lines.push_back(L"add group button " + rect(add_button_->GetPos()));
  if (grid_)
    lines.push_back(L"grid " + rect(grid_->GetPos()));
  // The web area's buttons and the analysis view where shown.
  static constexpr const wchar_t* kWebPlaces[][2] = {
      {L"simple_analysis_tab_news", L"analysis tab[新闻]"},
      {L"simple_analysis_tab_notice", L"analysis tab[公告]"},
      {L"simple_analysis_tab_report", L"analysis tab[研报]"},
      {L"analysis_panel_switch", L"analysis switch"},
      {L"fold_web_btn", L"fold web button"},
      {L"unfold_web_btn", L"unfold web button"},
      {L"market_mine_monitor_web", L"monitor web"}};
  for (const auto& [name, label] : kWebPlaces) {
    DuiLib::CControlUI* c = FindSubControl(name);
    if (c && c->IsVisible())
      lines.push_back(std::wstring(label) + L" " + rect(c->GetPos()));
  }
  // The view's own flag does not tell whether it can be seen, because its containers are hidden
  // instead; both levels above it are checked.
  if (analysis_web_ && analysis_web_->GetParent() && analysis_web_->GetParent()->IsVisible() &&
      analysis_web_->GetParent()->GetParent() &&
      analysis_web_->GetParent()->GetParent()->IsVisible())
    lines.push_back(L"analysis web " + rect(analysis_web_->GetPos()));
  std::wstring all;
  for (const std::wstring& l : lines)
    all += l + L"\n";
  // places_ holds the text of the last logged layout. An unchanged one ends here and keeps the log
  // from filling up on each repaint.
  if (all == places_)
    return true;
  places_ = all;
  for (const std::wstring& l : lines)
    fw::log::LogInfoForce(L"[MarketMinePanel] %s.", l.c_str());
  return true;
}

bool MarketMinePanel::OnBarSize(void*) {
  RelayoutGroupTabs();
  return true;
}

// Changes the group in the panel, the centre and the model together, as other code reads the
// centre's current_group. It does not touch the tabs: callers that were not started by a tab click
// select or lay them out themselves.
void MarketMinePanel::SelectGroup(int group_id) {
  current_group_ = group_id;
  ZxgMgrCenter::GetInstance()->current_group = group_id;
  if (model_)
    model_->SwitchGroup(group_id);
  action_log_.push_back(L"group " + std::to_wstring(group_id));
  LogGroups();
}

void MarketMinePanel::OnSelectChanged(DuiLib::TNotifyUI& msg) {
  if (!msg.pSender || msg.pSender->GetClass() != std::wstring(L"OptionExUI"))
    return;
  CContainerzxgExUI* item = ItemOf(msg.pSender);
  // Only the tab that became selected counts, not one that lost its selection.
  if (!item || !static_cast<DuiLib::COptionUI*>(msg.pSender)->IsSelected())
    return;
  // Selecting the tab of the group already shown does not load it again; only the focus goes back
  // to the grid.
  if (item->group_id != current_group_)
    SelectGroup(item->group_id);
  SendSelf(L"setzxggridfocus");
}

void MarketMinePanel::OnClick(DuiLib::TNotifyUI& msg) {
  if (!msg.pSender)
    return;
  const std::wstring name = msg.pSender->GetName().str();
  if (name == L"addzxggroupbtn") {
    ShowAddGroupDialog();
  } else if (name == L"usercustomzxggrouphide") {
    const RECT rc = msg.pSender->GetPos();
    ShowHiddenGroupMenu(POINT{rc.left, rc.bottom});
  } else if (name == L"bt_add_zxg") {
    if (HWND w = GetOwnerHwnd())
      ::SendMessage(w, WM_KEYDOWN, 0xE5, 0);
  } else if (name == L"refresh_btn") {
    ZxgMgrCenter::GetInstance()->GetZxgGroupFromServer();
  } else if (name == L"analysis_panel_switch") {
    ToggleAnalysisPanel();
  } else if (name == L"simple_analysis_tab_news") {
    SelectAnalysisTab(0);
  } else if (name == L"simple_analysis_tab_notice") {
    SelectAnalysisTab(1);
  } else if (name == L"simple_analysis_tab_report") {
    SelectAnalysisTab(2);
  } else if (name == L"fold_web_btn") {
    FoldWeb(true);
  } else if (name == L"unfold_web_btn") {
    FoldWeb(false);
  }
}

// Adds a group by way of the naming dialog. The limit is tested before the dialog opens, so the
// user does not type a name in vain; when the service is the one to refuse, the same message
// follows from r.limit.
void MarketMinePanel::ShowAddGroupDialog() {
  ZxgMgrCenter* center = ZxgMgrCenter::GetInstance();
  if (center->GetNextPlateId() < 0) {
    Ask(Text(L"IDR_MSGBOX_CATION_STR"), Text(L"IDR_TIP_ZXG_GROUP_MAX"), false);
    return;
  }
  action_log_.push_back(L"dialog add");
  const GroupName::Result r = name_runner_(true, -1, L"");
  // The dialog sent the name converted to GBK. Taking it through GBK here as well gives the tab
  // the same text the service received.
  if (r.code == 1)
    AddGroup(sysapi::GbkToWide(sysapi::WideToGbk(r.name)), r.server_id);
  else if (r.limit)
    Ask(Text(L"IDR_MSGBOX_CATION_STR"), Text(L"IDR_TIP_ZXG_GROUP_MAX"), false);
}

void MarketMinePanel::AddGroup(const std::wstring& name, const std::string& server_id) {
  ZxgMgrCenter* center = ZxgMgrCenter::GetInstance();
  // Asks for the id again, because the modal dialog has run since the first test and the free id
  // may have changed.
  const int id = center->GetNextPlateId();
  if (id < 0)
    return;
  ZxgPlateInfo info;
  info.id = id;
  info.name = name;
  info.userGroup = 1;
  AddGroupOption(info);
  center->AddPlate(id, name, server_id);
  RelayoutGroupTabs();
}

void MarketMinePanel::ShowGroupOptionMenu(COptionExUI* option) {
  CContainerzxgExUI* item = ItemOf(option);
  // The default group has no menu, since it can be neither renamed nor deleted here.
  if (!item || item->group_id == 0)
    return;
  // The commands arrive later as notices that name no group, so the clicked tab is remembered for
  // ReNameGroupOption and DeleteGroupOption.
  right_clicked_ = option;
  auto* menu = new CMineOptionMenuWnd(panel_name().str(), true, false);
  menu->OnMenuNotify += DuiLib::MakeDelegate(this, &MarketMinePanel::OnOptionMenuNotify);
  menu->OnClosed += DuiLib::MakeDelegate(this, &MarketMinePanel::OnGroupOptionMenuClosed);
  option_menu_ = menu;
  // Takes the lower left corner of the tab, so that the menu opens right below it once converted
  // to screen coordinates.
  POINT pt{option->GetPos().left, option->GetPos().bottom};
  if (HWND w = GetOwnerHwnd())
    ::ClientToScreen(w, &pt);
  action_log_.push_back(L"option menu " + std::to_wstring(item->group_id));
  menu->Init(nullptr, kMenuGroupOption, pt, paint_manager(), nullptr,
             DuiLib::eMenuAlignment_Left | DuiLib::eMenuAlignment_Top);
  LogMenuItems(L"MarketMinePanel", menu,
               {L"menu_group_add", L"menu_group_rename", L"menu_group_delete"});
}

bool MarketMinePanel::OnOptionMenuNotify(void*) {
  return true;
}

bool MarketMinePanel::OnGroupOptionMenuClosed(void* menu) {
  // A newer menu may have been opened before the old one goes away; its pointer has to stay.
  if (menu == option_menu_)
    option_menu_ = nullptr;
  // 删除分组 was chosen: its deferred notice does the rest.
  deleting_ = false;
  return true;
}

// Lists the groups whose tabs did not fit. The menu has no layout file: its XML is put together
// here, with names and labels escaped, in the order of the bar.
void MarketMinePanel::ShowHiddenGroupMenu(POINT client_point) {
  ZxgMgrCenter* center = ZxgMgrCenter::GetInstance();
  std::vector<std::wstring> lines;
  std::wstring xml =
      L"<Window><Font id=\"0\" name=\"微软雅黑\" size=\"12\" default=\"true\"/>"
      L"<Menu bkcolor=\"#FF22262C\" bordercolor=\"#FF3A3F47\" bordersize=\"1\" inset=\"1,2,1,2\" "
      L"itemtextcolor=\"#FFBCBFC4\" itemhottextcolor=\"#FFFFFFFF\" itemhotbkcolor=\"#FF33404F\" "
      L"itemtextpadding=\"16,0,8,0\">";
  for (const CContainerzxgExUI* item : items_) {
    if (item->IsVisible())
      continue;
    auto it = std::find_if(hidden_.begin(), hidden_.end(),
                           [&](const HiddenEntry& e) { return e.group_id == item->group_id; });
    if (it == hidden_.end())
      continue;
    // The stored label may be out of date after a rename or a change in the group, so name and
    // count are read from the centre for each showing.
    it->label = center->GetPlateName(item->group_id) + L"(" +
                std::to_wstring(center->GetPlateStockCount(item->group_id)) + L")";
    // The unique menu_name becomes the element's name, and OnItemClick compares against it to find
    // the group again.
    xml += L"<MenuElement name=\"" + XmlAttr(it->menu_name) + L"\" text=\"" + XmlAttr(it->label) +
           L"\" width=\"158\" height=\"28\"" +
           (item->group_id == current_group_ ? L" selected=\"true\"" : L"") + L"/>";
    lines.push_back(it->label);
  }
  xml += L"</Menu></Window>";
  action_log_.push_back(L"hidden menu " + std::to_wstring(lines.size()));
  // With every tab in view there is nothing to list, and no empty window is opened.
  if (lines.empty())
    return;
  auto* menu = new CCustomMenuWnd(panel_name().str());
  if (HWND w = GetOwnerHwnd())
    ::ClientToScreen(w, &client_point);
  menu->Init(nullptr, xml.c_str(), client_point, paint_manager(), nullptr,
             DuiLib::eMenuAlignment_Left | DuiLib::eMenuAlignment_Top);
}

// Receives the clicks of both menus. The fixed group commands are passed on as notices to the
// panel, where OnNotifyThis opens the dialogs; any other name is looked up among the hidden
// groups.
void MarketMinePanel::OnItemClick(DuiLib::TNotifyUI& msg) {
  if (!msg.pSender)
    return;
  const std::wstring name = msg.pSender->GetName().str();
  if (name == L"menu_group_add") {
    SendSelf(L"MarketMinePanel_group_add_notify");
  } else if (name == L"menu_group_delete") {
    deleting_ = true;
    SendSelf(L"MarketMinePanel_group_delete_notify");
  } else if (name == L"menu_group_rename") {
    SendSelf(L"renamegroup");
  } else {
    for (const HiddenEntry& e : hidden_) {
      if (DuiLib::EqualNoCase(e.menu_name.c_str(), name.c_str())) {
        SelectGroup(e.group_id);
        // The chosen group's tab is still hidden at this point. The new layout brings it into view
        // and marks it as selected.
        RelayoutGroupTabs();
        break;
      }
    }
  }
}

bool MarketMinePanel::OnOptionRightClick(void* param) {
  ShowGroupOptionMenu(static_cast<COptionExUI*>(param));
  return true;
}

bool MarketMinePanel::OnOptionClick(void*) {
  return true;
}

bool MarketMinePanel::OnOptionDragEnd(void* param) {
  const POINT* pt = static_cast<POINT*>(param);
  if (pt && bar_)
    bar_->DragMove(pt->x, pt->y);
  return true;
}

bool MarketMinePanel::OnBarItemMoved(void* param) {
  // The pair has the destination first and the source second, both as child positions in the bar.
  const auto* moved = static_cast<std::pair<int, int>*>(param);
  if (moved)
    OnGroupTabMoved(moved->first, moved->second);
  return true;
}

// Repeats a move made in the bar in the centre and in items_. Positions in the bar include the
// fixed leading controls, so these are subtracted first; a move to or from a fixed control falls
// out of range and is ignored.
void MarketMinePanel::OnGroupTabMoved(int destination, int source) {
  const int d = destination - CZXGTabLayoutUI::kLeadingFixed;
  const int s = source - CZXGTabLayoutUI::kLeadingFixed;
  const int n = static_cast<int>(items_.size());
  if (d < 0 || s < 0 || d >= n || s >= n || d == s)
    return;
  // The centre knows groups by id, not by position, so both ids are read while items_ still has
  // its old order.
  const int a = items_[static_cast<size_t>(d)]->group_id;
  const int b = items_[static_cast<size_t>(s)]->group_id;
  ZxgMgrCenter::GetInstance()->InsertPlatePosition(a, b);
  CContainerzxgExUI* item = items_[static_cast<size_t>(s)];
  items_.erase(items_.begin() + s);
  // d needs no correction after the erase. In [0, A, B, C] a move from 3 to 1 gives [0, C, A, B],
  // and one from 1 to 3 gives [0, B, C, A]; since d is below n it is at most the end of the
  // shortened list. hidden_ is searched by id and needs no reordering.
  items_.insert(items_.begin() + d, item);
  action_log_.push_back(L"moved " + std::to_wstring(b) + L" to " + std::to_wstring(d));
}

// Renames the tab that was last right-clicked. The tab and the centre are changed only after the
// dialog returned 1, so a refused or cancelled name leaves no trace. The label in hidden_ needs no
// update here because it is read afresh when its menu opens.
void MarketMinePanel::ReNameGroupOption() {
  if (!right_clicked_) {
    fw::log::LogInfo(L"[MarketMinePanel] ReNameGroupOption right_click_option_为空");
    return;
  }
  CContainerzxgExUI* item = ItemOf(right_clicked_);
  if (!item)
    return;
  const GroupName::Result r = name_runner_(false, item->group_id, item->name);
  if (r.code != 1)
    return;
  item->name = r.name;
  SetOptionTexts(item, r.name);
  item->name_edit()->SetText(r.name.c_str());
  ZxgMgrCenter::GetInstance()->ModifyPlateName(item->group_id, r.name);
}

bool MarketMinePanel::OnDeleteClick(void* param) {
  CContainerzxgExUI* item = ItemOf(static_cast<DuiLib::CControlUI*>(param));
  if (!item || item->group_id == 0)
    return true;
  // Marks the tab as if it had been right-clicked, so the delete button and the menu command share
  // one path with the same question and request.
  right_clicked_ = item->name_button();
  DeleteGroupOption();
  return true;
}

void MarketMinePanel::DeleteGroupOption() {
  if (!right_clicked_) {
    fw::log::LogInfo(L"[MarketMinePanel] DeleteGroupOption right_click_option_为空");
    return;
  }
  CContainerzxgExUI* item = ItemOf(right_clicked_);
  if (!item)
    return;
  std::vector<ZxgStockRecord> rows;
  ZxgGroupStore::GetGroup(item->group_id).GetValidRows(rows);
  // Only a group that still holds stocks needs the user's consent; an empty one is deleted without
  // a question.
  if (!rows.empty() &&
      !Ask(Text(L"IDR_MSGBOX_CATION_STR"), Text(L"IDR_TIP_ZXG_DELETE_GROUP"), true))
    return;
  SendDeleteGroupRequest(item->group_id);
}

// Asks the service to delete the group and leaves the page as it is. The tab goes away in
// OnDeleteGroupRsp, once the answer says so.
void MarketMinePanel::SendDeleteGroupRequest(int group_id) {
  const SignedInUser::Account account = SignedInUser::GetInstance()->GetAccount();
  const auto& ids = ZxgMgrCenter::GetInstance()->server_group_ids;
  auto it = ids.find(group_id);
  const std::wstring body = L"clientCentralToken=" + Enc(account.centralToken) + L"&groupId=" +
                            (it == ids.end() ? std::wstring() : sysapi::Utf8ToWide(it->second)) +
                            L"&defaultGroup=1&productId=" + std::to_wstring(account.productId) +
                            L" &clientVersion=" + miscutil::GetProductVersion() + L" & checkCode=" +
                            std::to_wstring(edition::kEditionCode);
  HttpRequestZxgGroupInfo request;
  static_cast<HttpRequestInfo&>(request) =
      DataWapi::GetInstance()->NewRequest(L"IDR_URL_DELETE_ZXG_GROUP", nullptr, false, body);
  // The body names the group by its server id. The local id rides along in tag, and the answer
  // brings it back to find the tab.
  request.tag = group_id;
  // The id and the copy for a retry are stored before the request goes out, since an answer is
  // matched against pending_delete_id_.
  pending_delete_id_ = request.requestId;
  last_delete_ = request;
  action_log_.push_back(L"delete request " + std::to_wstring(group_id));
  delete_sender_(request);
}

// Takes only the answer to the pending request; an id of 0 means that none is awaited. A success
// removes the group, a busy service is just reported, and other failures offer another attempt.
void MarketMinePanel::OnDeleteGroupRsp(int success, data_wapi_signal::EditZxgGroupRsp& rsp) {
  if (rsp.request.requestId != pending_delete_id_ || pending_delete_id_ == 0)
    return;
  // Cleared before a prompt opens, so a repeated answer arriving while the box is up is not
  // handled twice.
  pending_delete_id_ = 0;
  if (success) {
    // The group the request named, whatever was right-clicked since.
    DoDeleteGroupOption(rsp.request.tag);
    return;
  }
  if (rsp.statusText == L"400009") {
    Ask(L"提示", L"系统繁忙,请稍后重试", false);
    return;
  }
  if (Ask(L"提示", L"删除分组失败，是否重试", true)) {
    // Repeats the same body under a new request id, which becomes the pending one. The tag is set
    // again after the base part has been replaced, so the next answer still names the group.
    HttpRequestZxgGroupInfo again = last_delete_;
    static_cast<HttpRequestInfo&>(again) = DataWapi::GetInstance()->NewRequest(
        L"IDR_URL_DELETE_ZXG_GROUP", nullptr, false, last_delete_.body);
    again.tag = last_delete_.tag;
    pending_delete_id_ = again.requestId;
    last_delete_ = again;
    delete_sender_(again);
  }
}

// Removes a group from the page and from the centre, then falls back to the default group. It
// works by id and not by the last right-click, and group 0 is refused.
void MarketMinePanel::DoDeleteGroupOption(int group_id) {
  CContainerzxgExUI* item = ItemOfGroup(group_id);
  if (!item || group_id == 0) {
    fw::log::LogInfo(L"[MarketMinePanel] DoDeleteGroupOption right_click_option_为空");
    return;
  }
  // The tab leaves items_ and hidden_ before the bar lets go of it, so that neither list is left
  // with a tab that is about to be destroyed.
  items_.erase(std::find(items_.begin(), items_.end(), item));
  hidden_.erase(std::remove_if(hidden_.begin(), hidden_.end(),
                               [&](const HiddenEntry& e) { return e.group_id == group_id; }),
                hidden_.end());
  if (right_clicked_ && ItemOf(right_clicked_) == item)
    right_clicked_ = nullptr;
  if (bar_)
    bar_->Remove(item);
  ZxgMgrCenter::GetInstance()->DeletePlate(group_id);
  action_log_.push_back(L"deleted " + std::to_wstring(group_id));
  fw::log::LogInfoForce(L"[MarketMinePanel] group[%d] deleted.", group_id);
  right_clicked_ = nullptr;
  SelectGroup(0);
  if (!items_.empty())
    items_.front()->name_button()->Selected(true, false);
  RelayoutGroupTabs();
}

// Serves two signals of the centre. Code 0 means that the stocks of one group changed, and only
// its count is refreshed; code 3 means that the list of groups changed, and the whole bar is built
// anew. Other codes are ignored.
void MarketMinePanel::OnZxgPlateDateUpdate(int& code, int& arg, int& group) {
  ZxgMgrCenter* center = ZxgMgrCenter::GetInstance();
  if (code == 0) {
    const int count = center->GetPlateStockCount(group);
    if (CContainerzxgExUI* item = ItemOfGroup(group)) {
      item->stock_count = count;
      const std::wstring text = ShortenGroupName(item->name) + L"(" + std::to_wstring(count) + L")";
      // Sets only the caption. Going through SetOptionTexts would give the control a new name each
      // time a count changes.
      item->name_button()->SetText(text.c_str());
    }
    for (HiddenEntry& e : hidden_) {
      if (e.group_id == group)
        e.label =
            ShortenGroupName(center->GetPlateName(group)) + L"(" + std::to_wstring(count) + L")";
    }
    OnModelRefresh();
    LogGroups();
  } else if (code == 3) {
    fw::log::LogInfo(L"[MarketMinePanel] OnZxgPlateDateUpdate 收到分组改变的消息");
    // Guests cannot add groups, so the button follows the sign-in state carried by this signal.
    if (add_button_)
      add_button_->SetVisible(!center->is_guest());
    for (CContainerzxgExUI* item : items_) {
      if (bar_)
        bar_->Remove(item);
    }
    // The tabs have just been taken off the bar, so the pointers here and in right_clicked_ must
    // not be used again.
    items_.clear();
    right_clicked_ = nullptr;
    if (!hidden_.empty()) {
      hidden_.clear();
      if (hide_button_)
        hide_button_->SetVisible(false);
    }
    // Makes the next RelayoutGroupTabs build the tabs from the centre's new list.
    tabs_built_ = false;
    if (!ItemOfGroup(current_group_) && current_group_ != 0) {
      current_group_ = 0;
      if (model_)
        model_->SwitchGroup(0);
    }
    RelayoutGroupTabs();
    if (model_)
      model_->SwitchGroup(current_group_);
    LogGroups();
  }
}

// Handles the notices the panel sends to itself; those of child controls share this event and are
// skipped by the sender test.
bool MarketMinePanel::OnNotifyThis(void* param) {
  auto* msg = static_cast<DuiLib::TNotifyUI*>(param);
  if (!msg || msg->pSender != this)
    return true;
  const std::wstring& type = msg->sType.str();
  if (type == L"setzxggridfocus") {
    if (grid_)
      grid_->SetFocus();
  } else if (type == L"zxg_over_number_notify") {
    Ask(Text(L"IDR_MSGBOX_CATION_STR"), Text(L"IDR_TIP_ZXG_NUM_MAX"), false);
  } else if (type == L"gridlist_menu") {
    // Both pointers belong to the open menu's handler and are valid only during this call, so
    // nothing here may keep them.
    auto* click = reinterpret_cast<MenuZxgClick*>(msg->lParam);
    auto* selected = reinterpret_cast<std::vector<HQRowIndex>*>(msg->wParam);
    if (!click || !selected)
      return true;
    OnGridMenuCommand(*click, *selected);
  } else if (type == L"errorforioptionzxgmine") {
    const int r = static_cast<int>(msg->wParam);
    // The centre's result codes 7, 8 and 9 stand for too many stocks in one delete, copy or move.
    // Other codes have no text and show nothing.
    const wchar_t* k1 = r == 7   ? L"IDR_TIP_ZXG_DELETE_NUM_MAX_ONE_TIME_1"
                        : r == 8 ? L"IDR_TIP_ZXG_COPY_NUM_MAX_ONE_TIME_1"
                        : r == 9 ? L"IDR_TIP_ZXG_MOVE_NUM_MAX_ONE_TIME_1"
                                 : nullptr;
    if (!k1)
      return true;
    const wchar_t* k2 = r == 7   ? L"IDR_TIP_ZXG_DELETE_NUM_MAX_ONE_TIME_2"
                        : r == 8 ? L"IDR_TIP_ZXG_COPY_NUM_MAX_ONE_TIME_2"
                                 : L"IDR_TIP_ZXG_MOVE_NUM_MAX_ONE_TIME_2";
    // The message is two texts with the limit between them: 50 stocks for a delete (code 7), 10
    // for a copy or a move.
    Ask(Text(L"IDR_MSGBOX_CATION_STR"), Text(k1) + std::to_wstring(r == 7 ? 50 : 10) + Text(k2),
        false);
  } else if (type == L"renamegroup") {
    ReNameGroupOption();
  } else if (type == L"MarketMinePanel_group_delete_notify") {
    deleting_ = false;
    DeleteGroupOption();
  } else if (type == L"MarketMinePanel_group_add_notify") {
    ShowAddGroupDialog();
  }
  return true;
}

// ---- Grid ------------------------------------------------------------------------

void MarketMinePanel::ShowGridMenu(int16_t market,
                                   const std::string& code,
                                   const std::string& name,
                                   int x,
                                   int y,
                                   const std::vector<HQRowIndex>& selected) {
  // Collects the possible targets for copy and move. The group on display is left out; if it is
  // the only one, the menu drops both commands.
  std::vector<std::pair<std::wstring, int>> others;
  for (const ZxgPlateInfo& p : ZxgMgrCenter::GetInstance()->plate_list) {
    if (p.id != current_group_)
      others.push_back({p.name, p.id});
  }
  action_log_.push_back(L"grid menu " + sysapi::GbkToWide(code));
  auto* menu = new CMenuZXG(this, market, sysapi::GbkToWide(code), sysapi::GbkToWide(name),
                            std::move(others), selected);
  // The grid reports the click relative to the window, while the menu is placed in screen
  // coordinates.
  POINT pt{x, y};
  if (HWND w = GetOwnerHwnd())
    ::ClientToScreen(w, &pt);
  menu->Show(kMenuZxg, pt, paint_manager());
}

bool MarketMinePanel::GridUsable() const {
  return grid_ && grid_->IsVisible();
}

// Removes the given stocks from one group. The centre either takes the batch and returns 0 or
// returns a code, which goes to OnNotifyThis for its message; the selection then stays, so the
// user can reduce it.
void MarketMinePanel::RemoveRows(const std::vector<HQRowIndex>& rows, int group, bool check_grid) {
  if (check_grid && !GridUsable())
    return;
  std::vector<ZxgStockRecord> records;
  // Only market and code identify a stock for the centre, so both name fields stay empty.
  for (const HQRowIndex& r : rows)
    records.emplace_back(static_cast<short>(r.market), sysapi::GbkToWide(r.code), L"", L"");
  const int result = ZxgMgrCenter::GetInstance()->DelFromPlateBatch(records, group);
  if (result != 0) {
    SendSelf(L"errorforioptionzxgmine", static_cast<WPARAM>(result));
    return;
  }
  if (grid_) {
    // The selected rows are gone, and a selection kept by position would now cover other stocks.
    grid_->ClearSelectRows();
    grid_->Invalidate();
  }
}

// Opens the detail page of a stock. Flag 10 and flag 1 lead to two information pages, another
// value to the page that suits the stock's category. The displayed codes go along as a list with
// this stock's position in it.
void MarketMinePanel::OpenStockDetail(const HQRowIndex& row, int flag) {
  // The handler of the panel's own window comes first; the main panel's serves as a fallback when
  // that window has none.
  global::IPageTagHandler* pages = global::PageTagHandlerOfWindow(GetOwnerHwnd());
  if (!pages)
    pages = global::MainPanelPageHandler();
  if (!pages || !model_)
    return;
  data_center::KeySearchStockInfo info;
  data_center::CPTDBEngine::GetInstance()->GetMarketCodeInfo(static_cast<int16_t>(row.market),
                                                             row.code, &info);
  std::vector<StockKey> list;
  model_->GetDisplayedCodes(&list);
  auto entry = std::make_shared<SingleDetailListEnterInfo>();
  SingleDetailPanelListEnter::Create(
      SingleDetailPanelListEnter::FindIndex(static_cast<int16_t>(row.market), row.code, list), list,
      &entry->list);
  entry->list.f10 = flag == 10;
  entry->list.f1 = flag == 1;
  // The list is handed over before a page opens, and the id returned here tells that page which
  // list belongs to it.
  const int id = pages->UpdateShowSingleDetailEnterInfo(entry);
  const std::wstring code = sysapi::GbkToWide(row.code);
  // A row without a name takes the one from the code table.
  const std::wstring name = sysapi::GbkToWide(row.name.empty() ? info.name : row.name);
  const int16_t market = static_cast<int16_t>(row.market);
  if (flag == 10) {
    fw::log::LogInfo(L"[MarketMinePanel] OnNotifyGrid UpdateShowSingleDetailEnterInfo[%d]...", id);
    pages->ShowStockInfof10(market, name, code, id);
    fw::log::LogInfo(L"[MarketMinePanel] OnNotifyGrid ShowStockInfof10[%d]...", id);
    return;
  }
  if (flag == 1) {
    fw::log::LogInfo(L"[MarketMinePanel] OpenCJMXByF1 UpdateShowSingleDetailEnterInfo[%d]...", id);
    pages->ShowStockInfof1(market, name, code, id);
    fw::log::LogInfo(L"[MarketMinePanel] OpenCJMXByF1 ShowStockInfof1[%d]...", id);
    return;
  }
  fw::log::LogInfo(L"[MarketMinePanel] OnNotifyThis UpdateShowSingleDetailEnterInfo[%d]...", id);
  const int type = info.category;
  if (stockcategory::IsSingleStockType(type)) {
    fw::log::LogInfo(L"[MarketMinePanel] OnNotifyThis ShowSingleStock[%d]...", id);
    pages->ShowSingleStock(market, code, name, id, 0, 18, {});
  } else if (type == 1 || type == 6) {
    fw::log::LogInfo(L"[MarketMinePanel] OnNotifyThis ShowIndexStock[%d]...", id);
    pages->ShowIndexStock(market, code, name, id, 0, 18, {});
  } else if (type >= 22 && type <= 32) {
    fw::log::LogInfo(L"[MarketMinePanel] OnNotifyThis ShowIndexStock[%d]...", id);
    pages->ShowBlockStock(code, name, id, 0, 18, {});
  } else {
    fw::log::LogWarning(
        L"[KeyboardSearchFrame] OnJPJLSearchReturnNotify 无法打开不支持的股票类型... type[%d], "
        L"setcode[%d], code[%s], name[%s].",
        type, market, code.c_str(), name.c_str());
  }
}

// Carries out a command from the row menu. The return value tells whether it was done: false
// stands for an unknown command, an unusable grid, a move within the same group or a refusal by
// the centre.
bool MarketMinePanel::OnGridMenuCommand(const MenuZxgClick& click,
                                        const std::vector<HQRowIndex>& selected) {
  ZxgMgrCenter* center = ZxgMgrCenter::GetInstance();
  std::vector<ZxgStockRecord> records;
  for (const HQRowIndex& r : selected)
    records.emplace_back(static_cast<short>(r.market), sysapi::GbkToWide(r.code), L"", L"");
  const std::wstring& cmd = click.command;
  action_log_.push_back(L"menu " + cmd + L" " + std::to_wstring(click.tag));
  // This command and the next use the single stock in click, not the selection, and do not touch
  // the grid, so they come before the GridUsable test.
  if (cmd == L"menu_check") {
    OpenStockDetail({click.market, sysapi::WideToGbk(click.code), sysapi::WideToGbk(click.name)},
                    0);
    return true;
  }
  if (cmd == L"menu_move_to_top") {
    center->MoveToTop(click.market, click.code, current_group_);
    return true;
  }
  // The commands below work on the selected rows, and some use grid_ without testing it again, so
  // this test has to stay ahead of them.
  if (!GridUsable())
    return false;
  if (cmd == L"menu_add") {
    center->CopyZXGToPlateBatch(records, click.tag);
    return true;
  }
  if (cmd == L"menu_move") {
    // Moving stocks into the group they are already in would change nothing, so the centre is not
    // asked.
    if (click.tag == current_group_)
      return false;
    const int r = center->MoveZXGToPlateBatch(records, click.tag, current_group_);
    if (r != 0) {
      SendSelf(L"errorforioptionzxgmine", static_cast<WPARAM>(r));
      return false;
    }
    return true;
  }
  // Takes the stocks out of the current group only, whereas menu_delete below passes -1 in place
  // of a group.
  if (cmd == L"menu_remove") {
    const int r = center->DelFromPlateBatch(records, current_group_);
    if (r != 0) {
      SendSelf(L"errorforioptionzxgmine", static_cast<WPARAM>(r));
      return false;
    }
    grid_->ClearSelectRows();
    grid_->Invalidate();
    return true;
  }
  if (cmd == L"menu_delete") {
    center->DelFromZxgBatch(records, -1);
    grid_->ClearSelectRows();
    grid_->Invalidate();
    return true;
  }
  if (cmd == L"menu_warn") {
    if (global::IPageTagHandler* host = global::PageTagHandlerOfWindow(GetOwnerHwnd())) {
      if (MarketMineWarningFrame* alert = host->GetMineWarningFrame(0))
        alert->Show(click.market, sysapi::WideToGbk(click.code));
    }
    return true;
  }
  return false;
}

// Handles the keys the grid reports, with the row in wParam. F10 and F1 open the information
// pages, Enter is left to the model, and Delete removes the selected rows.
bool MarketMinePanel::OnNotifyGrid(void* param) {
  auto* msg = static_cast<DuiLib::TNotifyUI*>(param);
  if (!msg || !grid_ || !model_)
    return true;
  const std::wstring& type = msg->sType.str();
  const int row = static_cast<int>(msg->wParam);
  if (type == L"notify_grid_vk_f10" || type == L"notify_grid_vk_f1") {
    std::shared_ptr<HQRowIndex> rec = grid_->GetRowUserData(row);
    // A row without data, or one that IsZhiShu_Ansi picks out, has no such page to open.
    if (!rec || stockcategory::IsZhiShu_Ansi(static_cast<int16_t>(rec->market), rec->code.c_str()))
      return true;
    OpenStockDetail(*rec, type == L"notify_grid_vk_f10" ? 10 : 1);
  } else if (type == L"notify_grid_vk_return") {
    model_->OnEnterKeyDown(row);
  } else if (type == L"notify_grid_vk_delete") {
    std::vector<int> rows;
    if (grid_->grid())
      grid_->grid()->GetSelectRows(&rows);
    // The records are copied out first, because row numbers no longer fit once the removal has
    // begun. Rows without data are skipped, and an empty result sends nothing to the centre.
    std::vector<HQRowIndex> records;
    for (int r : rows) {
      if (std::shared_ptr<HQRowIndex> rec = grid_->GetRowUserData(r))
        records.push_back(*rec);
    }
    if (!records.empty())
      RemoveRows(records, model_->group_id(), false);
  }
  return true;
}

void MarketMinePanel::OnVisibleSet(DuiLib::TNotifyUI& msg) {
  // Child controls raise this notice too; only the panel's own visibility starts or stops the
  // data.
  if (msg.pSender == this)
    OnVisibleChanged(msg.wParam != 0);
}

// Starts or stops everything that costs data while the page is out of sight. The centre's
// current_group goes to 0 on hiding, but current_group_ is kept, so the same group comes back when
// the page is shown again.
void MarketMinePanel::OnVisibleChanged(bool visible) {
  visible_ = visible;
  ZxgMgrCenter* center = ZxgMgrCenter::GetInstance();
  if (model_) {
    if (visible) {
      model_->StartGetData();
      center->current_group = current_group_;
    } else {
      model_->StopGetData();
      center->current_group = 0;
    }
    model_->SetListVisible(visible);
  }
  for (CKLineChartPanelUI* chart : {kchart_, fchart_}) {
    if (chart)
      chart->OnVisible(visible);
  }
  if (visible)
    SendSelf(L"setzxggridfocus");
}

void MarketMinePanel::OnMainWndShowStateChanged(int state, HWND hwnd) {
  // The signal covers every main window, so others are sorted out by handle. A hidden page has
  // already been stopped by OnVisibleChanged and must not be started from here.
  if (!paint_manager() || paint_manager()->GetPaintWindow() != hwnd || !visible_ || !model_)
    return;
  // In states 0 and 3 the data stops, in all others it runs. visible_ is left alone, so a later
  // state change can start the data again.
  const bool active = state != 0 && state != 3;
  if (active)
    model_->StartGetData();
  else
    model_->StopGetData();
  model_->SetListVisible(active);
  action_log_.push_back(active ? L"data started" : L"data stopped");
}

void MarketMinePanel::OnMarketCodes(const data_center::structs::RegCodes_ans& ans,
                                    const data_center::structs::RegCodes_req&,
                                    const data_center::structs::ResultMsg& msg) {
  // Waits for a successful answer that marks the code table as complete; failed or partial ones
  // would give counts that are soon out of date.
  if (msg.code != 0 || ans.fullFlag == 0)
    return;
  ZxgMgrCenter* center = ZxgMgrCenter::GetInstance();
  // The centre counts again first, as the loop below only reads its stored numbers.
  center->UpdatePlateStockCount();
  for (CContainerzxgExUI* item : items_) {
    item->stock_count = center->GetPlateStockCount(item->group_id);
    const std::wstring text =
        ShortenGroupName(item->name) + L"(" + std::to_wstring(item->stock_count) + L")";
    item->name_button()->SetText(text.c_str());
  }
  LogGroups();
}
