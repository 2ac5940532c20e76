/*
 * Shows a list of funds in a grid and, for the chosen one, its seats and the stocks it traded.
 * OnFunds fills the grid through ShowFunds, a row selection leads to ChooseFund, and that sends
 * the two requests answered by OnSeats and OnStocks. The ids stored at each request let late
 * replies be dropped. Following a fund or seat changes the screen at once and is put right if the
 * server refuses. The stock rows are sorted locally from values kept per list item, so the items
 * and sort_values_ must be rebuilt together.
 */
#include "app/panels/longhubang/lhb_yztp_panel.h"

#include <algorithm>
#include <cmath>
#include <cwchar>
#include <memory>

#include "app/controls/common_grid_services.h"
#include "app/controls/common_grid_ui.h"
#include "app/controls/msg_box_wnd.h"
#include "app/duilib_base/page_tag_handler.h"
#include "app/grid/grid_ctrl.h"
#include "app/grid/grid_ctrl_ui.h"
#include "app/panels/longhubang/grid_model_yztp.h"
#include "app/panels/longhubang/lhb_stock_facts.h"
#include "app/webapi/data_wapi.h"
#include "app/webapi/signal_hubs.h"
#include "base/log.h"
#include "base/number_format.h"
#include "datacenter/stock_hq_record.h"
#include "platform/duikit/dialog_builder.h"
#include "platform/duikit/list_ui.h"
#include "platform/duikit/option_ui.h"
#include "platform/duikit/resource_manager.h"
#include "platform/duikit/tab_layout_ui.h"
#include "platform/sysapi/encoding.h"
#include "platform/sysapi/format.h"

namespace {

// InitPage hooks these to OnControlNotify, which tells them apart by name. The retry buttons and
// the stock header cells are hooked separately.
constexpr const wchar_t* kWatched[] = {
    L"option_all_yz",    L"option_mylike_yz", L"zxsb_search_btn", L"zxsb_reset_filter_btn",
    L"btn_add_like",     L"btn_del_like",     L"op_period_5day",  L"op_period_10day",
    L"op_period_1month", L"op_period_3month", L"richedit_yztp",   L"list_yz_stock"};
// The order matters: Period sends the position plus one, so op_period_1month at index 2 is sent as
// 3.
constexpr const wchar_t* kPeriods[] = {L"op_period_5day", L"op_period_10day", L"op_period_1month",
                                       L"op_period_3month"};
// Two arrows 7 pixels wide and 9 high, side by side in one image.
constexpr const wchar_t* kAscending = L"file='common\\grid_arrow.png' source='0,0,7,9'";
constexpr const wchar_t* kDescending = L"file='common\\grid_arrow.png' source='7,0,14,9'";

DuiLib::CTabLayoutUI* AsTab(DuiLib::CControlUI* c) {
  return c ? static_cast<DuiLib::CTabLayoutUI*>(c->GetInterface(L"TabLayout")) : nullptr;
}
DuiLib::CListUI* AsList(DuiLib::CControlUI* c) {
  return c ? static_cast<DuiLib::CListUI*>(c->GetInterface(L"List")) : nullptr;
}
DuiLib::COptionUI* AsOption(DuiLib::CControlUI* c) {
  return c ? static_cast<DuiLib::COptionUI*>(c->GetInterface(L"Option")) : nullptr;
}
void Select(DuiLib::CTabLayoutUI* tab, int page) {
  if (tab)
    tab->SelectItem(page);
}
// Gives null for a null item, for one that is not a container and for a missing name. Put and
// SetColour accept null, so their calls can take the result without a test.
DuiLib::CControlUI* Child(DuiLib::CControlUI* item, const wchar_t* name) {
  auto* c = item ? static_cast<DuiLib::CContainerUI*>(item->GetInterface(L"Container")) : nullptr;
  return c ? c->FindSubControl(name) : nullptr;
}
void Put(DuiLib::CControlUI* c, const std::wstring& text) {
  if (c)
    c->SetText(text.c_str());
}
// COLORREF keeps red in its lowest byte, while the controls want it above green and blue, with
// alpha on top: RGB(0xF2, 0x4E, 0x36) becomes 0xFFF24E36.
DWORD Argb(COLORREF rgb) {
  return 0xFF000000u | (static_cast<DWORD>(GetRValue(rgb)) << 16) |
         (static_cast<DWORD>(GetGValue(rgb)) << 8) | GetBValue(rgb);
}
void SetColour(DuiLib::CControlUI* c, DWORD argb) {
  if (c)
    c->SetAttribute(L"textcolor", sysapi::FormatW(L"#%08X", argb).c_str());
}

// An empty result means the control is null, hidden, without a window or without area. OnPainted
// depends on this to notice when a button appears or goes away.
std::wstring ScreenRect(DuiLib::CControlUI* c) {
  if (!c || !c->GetManager() || !c->GetManager()->GetPaintWindow() || !c->IsVisible())
    return std::wstring();
  RECT r = c->GetPos();
  if (r.right <= r.left || r.bottom <= r.top)
    return std::wstring();
  POINT tl{r.left, r.top};
  POINT br{r.right, r.bottom};
  HWND w = c->GetManager()->GetPaintWindow();
  ::ClientToScreen(w, &tl);
  ::ClientToScreen(w, &br);
  return sysapi::FormatW(L"screen rect[%d,%d,%d,%d]", static_cast<int>(tl.x),
                         static_cast<int>(tl.y), static_cast<int>(br.x), static_cast<int>(br.y));
}

}  // namespace

// Keeps the first two non-blank lines and ends the second with three dots if there are more: ab,
// cd and ef on three lines become ab and c... on two. Text with at most two such lines is returned
// unchanged, blank lines included. The clipped result has two lines, so a second pass leaves it
// alone, which the text-changed handler needs.
std::wstring ClipToTwoLines(const std::wstring& text) {
  std::vector<std::wstring> lines;
  size_t from = 0;
  // A last line without a newline is taken up to the end of the text; from then becomes size + 1
  // and the loop stops. Empty text takes one pass and adds no line.
  while (from <= text.size()) {
    size_t at = text.find(L'\n', from);
    if (at == std::wstring::npos)
      at = text.size();
    std::wstring line = text.substr(from, at - from);
    if (!line.empty() && line.back() == L'\r')
      line.pop_back();
    if (!line.empty())
      lines.push_back(line);
    from = at + 1;
  }
  if (lines.size() <= 2)
    return text;
  std::wstring second = lines[1];
  // Blank lines were left out above, so there is a last character to replace. It becomes the first
  // of the three dots.
  second.back() = L'.';
  return lines[0] + L"\n" + second + L"..";
}

// The signal hub can have other listeners, so each handler checks the id of the request before it
// acts.
MarketLongHuBangYztpPanel::MarketLongHuBangYztpPanel(DuiLib::CPaintManagerUI* pm)
    : PanelBase(pm, L"market_hs_lhb_yztp_container") {
  auto& s = data_wapi_signal::GetCommonSignals();
  s.sigGetCapInfoList.connect(this, &MarketLongHuBangYztpPanel::OnFunds);
  s.sigGetCapSeatList.connect(this, &MarketLongHuBangYztpPanel::OnSeats);
  s.sigGetCapStockList.connect(this, &MarketLongHuBangYztpPanel::OnStocks);
  s.sigAddFollowCap.connect(this, &MarketLongHuBangYztpPanel::OnFollowCap);
  s.sigCancelFollowCap.connect(this, &MarketLongHuBangYztpPanel::OnUnfollowCap);
  s.sigAddFollowCapSeat.connect(this, &MarketLongHuBangYztpPanel::OnFollowSeat);
  s.sigCancelFollowCapSeat.connect(this, &MarketLongHuBangYztpPanel::OnUnfollowSeat);
  // A negative id means that no fund is chosen; FollowFund and the period options then do nothing.
  current_.refCapId = -1;
}

// Cuts the signals so that no reply can reach the panel once it is gone.
MarketLongHuBangYztpPanel::~MarketLongHuBangYztpPanel() {
  OnNotify -= DuiLib::MakeDelegate(this, &MarketLongHuBangYztpPanel::OnSelfNotify);
  disconnect_all();
}

LPVOID MarketLongHuBangYztpPanel::GetInterface(LPCTSTR name) {
  if (DuiLib::EqualNoCase(name, L"MarketLongHuBangYztpPanel"))
    return this;
  return PanelBase::GetInterface(name);
}

DuiLib::CControlUI* MarketLongHuBangYztpPanel::CreateControl(LPCTSTR pstrClass) {
  if (DuiLib::EqualNoCase(pstrClass, L"CGridCtrlUI"))
    return CGridCtrlUI::Create();
  return nullptr;
}

// Returns false when the layout can't be built; InitPage then doesn't run.
bool MarketLongHuBangYztpPanel::Create(DuiLib::CContainerUI* parent, DuiLib::CNotifyPump* pump) {
  if (!CreateFromXml(parent, kLayout, pump)) {
    fw::log::LogError(L"MarketLongHuBangYztpPanel::Create创建“龙虎榜-游资图谱”窗格失败！！！");
    return false;
  }
  InitPage();
  return true;
}

// Looks up the controls, hooks their events and asks for the full fund list. Missing controls
// leave null members, which are tested wherever they are used.
void MarketLongHuBangYztpPanel::InitPage() {
  OnNotify += DuiLib::MakeDelegate(this, &MarketLongHuBangYztpPanel::OnSelfNotify);
  fund_tab_ = AsTab(FindSubControl(L"tab_cap"));
  seat_tab_ = AsTab(FindSubControl(L"tab_yyb"));
  stock_tab_ = AsTab(FindSubControl(L"tab_cap_stock"));
  grid_ = dynamic_cast<CGridCtrlUI*>(FindSubControl(L"sm_series_grid"));
  seat_list_ = AsList(FindSubControl(L"yyb_list"));
  stock_list_ = AsList(FindSubControl(L"list_yz_stock"));
  if (grid_) {
    grid_->OnNotify += DuiLib::MakeDelegate(this, &MarketLongHuBangYztpPanel::OnGridNotify);
    grid_->OnPaint += DuiLib::MakeDelegate(this, &MarketLongHuBangYztpPanel::OnPainted);
    grid_->SetEmptyTips(L"暂无数据");
    // ShowFunds reads the column from the grid when it sorts a refilled model, so a starting
    // column is set here.
    if (GridCtrl* g = grid_->grid()) {
      g->default_sort_column = 1;
      g->sort_column = 1;
    }
  }
  if (DuiLib::CControlUI* h = FindSubControl(L"cap_stock_header")) {
    auto* header = static_cast<DuiLib::CContainerUI*>(h->GetInterface(L"Container"));
    // Column 0 is the row number and can't be sorted, so tagging starts at 1. The tag is the
    // column id that a header click hands to SortStocks, and it must equal a key used for
    // sort_values_ in RebuildStocks. The loop stops at the shorter of the header and the table.
    for (int i = 1;
         header && i < header->GetCount() && i < static_cast<int>(std::size(kStockColumns)); ++i) {
      header->GetItemAt(i)->SetTag(static_cast<UINT_PTR>(kStockColumns[i]));
      header->GetItemAt(i)->OnNotify +=
          DuiLib::MakeDelegate(this, &MarketLongHuBangYztpPanel::OnControlNotify);
    }
  }
  for (const wchar_t* name : kWatched) {
    if (DuiLib::CControlUI* c = FindSubControl(name))
      c->OnNotify += DuiLib::MakeDelegate(this, &MarketLongHuBangYztpPanel::OnControlNotify);
  }
  // Each area's error page has its own retry button.
  for (DuiLib::CTabLayoutUI* tab : {fund_tab_, seat_tab_, stock_tab_}) {
    // The buttons share one name, so each is looked up inside its own tab's page 4, the page shown
    // on failure. A tab with fewer pages is passed over.
    if (tab && tab->GetCount() > 4) {
      if (DuiLib::CControlUI* retry = Child(tab->GetItemAt(4), L"retry_load"))
        retry->OnNotify += DuiLib::MakeDelegate(this, &MarketLongHuBangYztpPanel::OnControlNotify);
    }
  }
  // With no fund chosen, the seat and stock areas start on their empty page while the fund area
  // shows its waiting page.
  Select(seat_tab_, 2);
  Select(stock_tab_, 2);
  followed_only_ = false;
  Select(fund_tab_, 1);
  funds_request_ = DataWapi::GetInstance()->GetCapInfoList(false);
}

// Puts the seat, stock and name areas back to having no fund. It leaves the fund grid and the
// enabled state of the buttons to the callers.
void MarketLongHuBangYztpPanel::ClearFund() {
  Select(seat_tab_, 2);
  Select(stock_tab_, 2);
  Put(FindSubControl(L"lbl_branch_title"), L"营业部(0)");
  Put(FindSubControl(L"lbl_yz_name"), L"--");
  Put(FindSubControl(L"richedit_yztp"), L"游资信息");
  current_ = data_wapi_signal::Cap{};
  // A fresh Cap must be marked explicitly, as the other methods test for a negative id.
  current_.refCapId = -1;
}

// Covers the controls that act on the chosen fund; the search and the list options stay usable.
void MarketLongHuBangYztpPanel::EnableControls(bool enabled) {
  for (const wchar_t* name : {L"btn_add_like", L"btn_del_like", L"op_period_5day",
                              L"op_period_10day", L"op_period_1month", L"op_period_3month"}) {
    if (DuiLib::CControlUI* c = FindSubControl(name))
      c->SetEnabled(enabled);
  }
}

// The buttons stay disabled until ShowFunds has a fund to select. Storing the new id makes the
// reply of the list left behind stale, so quick changes between the two options end with the last
// one chosen.
void MarketLongHuBangYztpPanel::SwitchFundList(bool followed_only) {
  EnableControls(false);
  ClearFund();
  followed_only_ = followed_only;
  Select(fund_tab_, 1);
  funds_request_ = DataWapi::GetInstance()->GetCapInfoList(followed_only);
}

// Shows the full list or the search matches. The model is created once, handed to the grid and
// refilled after that.
void MarketLongHuBangYztpPanel::ShowFunds(const std::vector<data_wapi_signal::Cap>& funds) {
  if (!grid_)
    return;
  if (!model_) {
    model_ = new GridModelYZTP;
    model_->SetFunds(funds);
    grid_->SetDataModel(model_, 0);
  } else {
    // New rows come in the order of the list passed in, so the grid's present sort is applied
    // again before the refresh.
    model_->SetFunds(funds);
    if (GridCtrl* g = grid_->grid())
      model_->SortRows(g->sort_column, g->sort_ascending != 0, nullptr, nullptr);
    model_->RefreshData();
  }
  // Going through row -1 makes row 0 a change of row even if it was current before. The grid's
  // selection event then leads to ChooseFund for the fund now in that row.
  grid_->ClearSelectRows();
  grid_->SelectRow(-1);
  if (!funds.empty()) {
    grid_->SelectRow(0);
    EnableControls(true);
  }
}

// A failed or empty reply shows its own page and never reaches ShowFunds, so the controls disabled
// by SwitchFundList stay that way.
void MarketLongHuBangYztpPanel::OnFunds(int ok, const data_wapi_signal::GetCapInfoListRsp& rsp) {
  if (rsp.request.requestId != funds_request_)
    return;
  if (!ok) {
    Select(fund_tab_, 4);
    return;
  }
  // The whole list is kept because SearchFunds filters it without asking the server.
  funds_ = rsp.items;
  fw::log::LogInfo(L"[MarketLongHuBangYztpPanel] funds: [%d].", static_cast<int>(funds_.size()));
  if (funds_.empty()) {
    Select(fund_tab_, 2);
    return;
  }
  Select(fund_tab_, 0);
  ShowFunds(funds_);
}

// Reads the choice from the options themselves, so no member has to be kept in step. Falls back to
// 1 if none is selected.
int MarketLongHuBangYztpPanel::Period() {
  for (int i = 0; i < 4; ++i) {
    DuiLib::COptionUI* o = AsOption(FindSubControl(kPeriods[i]));
    if (o && o->IsSelected())
      return i + 1;
  }
  return 1;
}

// Clears the old fund, shows the new one's name and follow button, then asks for its seats and
// stocks. The argument must not refer to current_, because ClearFund resets that before it is
// copied. Only one of the two follow buttons is made visible.
void MarketLongHuBangYztpPanel::ChooseFund(const data_wapi_signal::Cap& fund) {
  ClearFund();
  current_ = fund;
  Put(FindSubControl(L"lbl_yz_name"), fund.refCapName);
  if (DuiLib::CControlUI* add = FindSubControl(L"btn_add_like"))
    add->SetVisible(!fund.followFlag);
  if (DuiLib::CControlUI* del = FindSubControl(L"btn_del_like"))
    del->SetVisible(fund.followFlag);
  if (seat_list_)
    seat_list_->RemoveAll();
  Select(seat_tab_, 1);
  seats_request_ = DataWapi::GetInstance()->GetCapSeatList(fund.refCapId);
  if (stock_list_)
    stock_list_->RemoveAll();
  // The map is keyed by item pointers, and the items have just been removed.
  sort_values_.clear();
  Select(stock_tab_, 1);
  stocks_request_ = DataWapi::GetInstance()->GetCapStockList(fund.refCapId, Period());
}

// Takes only the seats of the fund chosen last, since ChooseFund stores a new id each time.
void MarketLongHuBangYztpPanel::OnSeats(int ok, const data_wapi_signal::GetCapSeatListRsp& rsp) {
  if (rsp.request.requestId != seats_request_)
    return;
  if (!ok) {
    Select(seat_tab_, 4);
    return;
  }
  seats_ = rsp.items;
  if (DuiLib::CControlUI* desc = FindSubControl(L"richedit_yztp")) {
    // The text-changed handler may cut the visible text to two lines; the tooltip keeps it in
    // full.
    desc->SetText(rsp.refCapDec.c_str());
    desc->SetToolTip(rsp.refCapDec.c_str());
  }
  RebuildSeats();
  Select(seat_tab_, seats_.empty() ? 2 : 0);
}

// Builds a row for each seat from a layout template. The ids needed later by the follow buttons
// are stored as text in the user data of two child controls, where OnItemNotify reads them back.
void MarketLongHuBangYztpPanel::RebuildSeats() {
  if (!seat_list_)
    return;
  seat_list_->RemoveAll();
  Put(FindSubControl(L"lbl_branch_title"),
      sysapi::FormatW(L"营业部(%d)", static_cast<int>(seats_.size())));
  // A type or strength not found in these maps keeps the colour given by the layout.
  static const std::map<std::wstring, COLORREF> kTypes = {
      {L"龙头席位", RGB(0xF2, 0x4E, 0x36)}, {L"机构", RGB(0x48, 0x83, 0xF1)},
      {L"特殊席位", RGB(0xAF, 0x32, 0x9D)}, {L"新股专家", RGB(0xF9, 0x98, 0x3D)},
      {L"敢死队", RGB(0x3C, 0xCA, 0xE1)},   {L"普通席位", RGB(0x48, 0x55, 0x62)}};
  static const std::map<std::wstring, COLORREF> kStrengths = {{L"实力雄厚", RGB(0xEA, 0x28, 0x27)},
                                                              {L"实力中等", RGB(0xFF, 0x8D, 0x27)},
                                                              {L"实力较弱", RGB(0x57, 0xB4, 0xF5)}};
  for (size_t i = 0; i < seats_.size(); ++i) {
    const data_wapi_signal::CapSeatItem& s = seats_[i];
    DuiLib::CDialogBuilder builder;
    DuiLib::CControlUI* item = builder.Create(kSeatItem, nullptr, nullptr, GetManager());
    // If the template can't be built, the remaining seats are left out, as they would use the same
    // one.
    if (!item)
      break;
    if (DuiLib::CControlUI* c = Child(item, L"index")) {
      c->SetText(sysapi::FormatW(L"%d", static_cast<int>(i + 1)).c_str());
      // Needed to cancel a follow, whereas the branch code stored on the name is needed to start
      // one.
      c->SetUserData(sysapi::FormatW(L"%d", s.followId).c_str());
    }
    if (DuiLib::CControlUI* c = Child(item, L"name")) {
      c->SetText(s.branchName.c_str());
      c->SetUserData(sysapi::FormatW(L"%d", s.branchCode).c_str());
    }
    // A seat with code -1 has no figures to show: it gets grey dashes in place of count and
    // strength, and neither follow button.
    const bool bare = s.branchCode == -1;
    auto show = [&](const wchar_t* name, bool on) {
      if (DuiLib::CControlUI* c = Child(item, name))
        c->SetVisible(on);
    };
    show(L"seat_def", bare);
    show(L"seat_type", !bare);
    show(L"ctl_def", bare);
    if (bare) {
      for (const wchar_t* name : {L"sb_times", L"money"}) {
        Put(Child(item, name), L"--");
        SetColour(Child(item, name), 0xFF999999);
      }
      show(L"btn_add_seat_like", false);
      show(L"btn_del_seat_like", false);
    } else {
      DuiLib::CControlUI* type = Child(item, L"seat_type");
      Put(type, s.seatType);
      auto t = kTypes.find(s.seatType);
      if (type && t != kTypes.end())
        type->SetBkColor(Argb(t->second));
      Put(Child(item, L"sb_times"), sysapi::FormatW(L"%d", s.onlistCount));
      Put(Child(item, L"money"), s.strengthType);
      auto m = kStrengths.find(s.strengthType);
      if (m != kStrengths.end())
        SetColour(Child(item, L"money"), Argb(m->second));
      show(L"btn_del_seat_like", s.followFlag);
      show(L"btn_add_seat_like", !s.followFlag);
      // Both buttons are hooked although one is hidden, as a click swaps them without rebuilding
      // the row.
      for (const wchar_t* name : {L"btn_add_seat_like", L"btn_del_seat_like"}) {
        if (DuiLib::CControlUI* b = Child(item, name))
          b->OnNotify += DuiLib::MakeDelegate(this, &MarketLongHuBangYztpPanel::OnItemNotify);
      }
    }
    seat_list_->Add(item);
  }
}

// A failure leaves stocks_ as it was and shows the error page; an empty reply clears the rows and
// shows the empty page.
void MarketLongHuBangYztpPanel::OnStocks(int ok, const data_wapi_signal::GetCapStockListRsp& rsp) {
  if (rsp.request.requestId != stocks_request_)
    return;
  if (!ok) {
    Select(stock_tab_, 4);
    return;
  }
  stocks_ = rsp.items;
  RebuildStocks();
  Select(stock_tab_, stocks_.empty() ? 2 : 0);
  fw::log::LogInfo(L"[MarketLongHuBangYztpPanel] stocks of fund [%d]: [%d].", current_.refCapId,
                   static_cast<int>(stocks_.size()));
}

// Rebuilds all rows and, beside each, the values it is sorted by. It also serves to refresh the
// colours after a watchlist change, so it works from stocks_ alone and needs no request.
void MarketLongHuBangYztpPanel::RebuildStocks() {
  if (!stock_list_)
    return;
  stock_list_->RemoveAll();
  sort_values_.clear();
  for (size_t i = 0; i < stocks_.size(); ++i) {
    const data_wapi_signal::CapStockItem& s = stocks_[i];
    DuiLib::CDialogBuilder builder;
    DuiLib::CControlUI* item = builder.Create(kStockItem, nullptr, nullptr, GetManager());
    if (!item)
      break;
    // OpenStock and ShowStockMenu read the security id back from here.
    item->SetUserData(sysapi::FormatW(L"%d", s.stockId).c_str());
    const auto mc = data_center::MarketCodeFromSecurityId(s.stockId);
    // Stocks in the watchlist get their own colour for code and name. It is worked out only while
    // the row is built.
    const DWORD colour =
        lhb::StockFacts().IsInWatchlist(mc.market, mc.code) ? 0xFF02E2F4 : 0xFFF4F636;
    // Stays valid while later rows are added, because inserting into a std::map does not move its
    // elements.
    std::map<int, SortValue>& values = sort_values_[item];
    Put(Child(item, L"index"), sysapi::FormatW(L"%d", static_cast<int>(i + 1)));
    Put(Child(item, L"code"), s.stockCode);
    Put(Child(item, L"name"), s.stockName);
    SetColour(Child(item, L"code"), colour);
    SetColour(Child(item, L"name"), colour);
    // The keys are column ids and the first member is the kind Less goes by: 1 for text, 2 for a
    // real number, 3 for an integer. The raw value is kept because the text shown is formatted and
    // would sort differently: as text, 10.00% comes before 9.00%.
    values[0] = SortValue{1, s.stockCode};
    values[1] = SortValue{1, s.stockName};
    const std::wstring date = std::to_wstring(s.tradeDate);
    // Eight digits are split into groups of 4, 2 and 2; any other length is shown as received.
    Put(Child(item, L"date"),
        date.size() == 8 ? date.substr(0, 4) + L"-" + date.substr(4, 2) + L"-" + date.substr(6, 2)
                         : date);
    values[232] = SortValue{3, {}, 0, s.tradeDate};
    if (DuiLib::CControlUI* c = Child(item, L"day_zf")) {
      c->SetText(sysapi::FormatW(L"%.2f%%", s.priceChg).c_str());
      c->SetUserData(sysapi::FormatW(L"%f", s.priceChg).c_str());
      SetColour(c, s.priceChg > 0 ? 0xFFEA2827 : 0xFF31ED24);
    }
    values[2] = SortValue{2, {}, static_cast<float>(s.priceChg)};
    if (DuiLib::CControlUI* c = Child(item, L"jingmai")) {
      c->SetText(miscutil::FormatAmountText(s.buyAllMoney).c_str());
      c->SetUserData(sysapi::FormatW(L"%f", s.buyAllMoney).c_str());
    }
    values[233] = SortValue{2, {}, static_cast<float>(s.buyAllMoney)};
    if (DuiLib::CControlUI* c = Child(item, L"xtyz")) {
      c->SetText(s.waveName.c_str());
      c->SetToolTip(s.waveName.c_str());
    }
    values[234] = SortValue{1, s.waveName};
    Put(Child(item, L"hyfl"), s.blockName);
    values[97] = SortValue{1, s.blockName};
    // Brings activation and right clicks on the row to OnItemNotify.
    item->OnNotify += DuiLib::MakeDelegate(this, &MarketLongHuBangYztpPanel::OnItemNotify);
    stock_list_->Add(item);
  }
  // Keeps the user's column and direction when another fund or period is loaded; -1 means nothing
  // has been sorted yet and the server's order stands.
  if (sort_column_ != -1) {
    const int column = sort_column_;
    sort_ascending_ = !sort_ascending_;  // SortStocks flips it back.
    SortStocks(column);
  }
}

// Compares two values of the same kind. Different kinds, and kind 0 for a missing value, count as
// equal, so neither goes before the other.
bool MarketLongHuBangYztpPanel::Less(const SortValue& a, const SortValue& b) {
  if (a.kind != b.kind || a.kind == 0)
    return false;
  if (a.kind == 1)
    return std::wcscmp(a.text.c_str(), b.text.c_str()) < 0;
  // Reals less than 1e-6 apart count as equal.
  if (a.kind == 2)
    return std::fabs(a.real - b.real) >= 1e-6 && a.real < b.real;
  return a.integer < b.integer;
}

// Sorts the rows on screen, moves the arrow in the header and numbers the rows again. The same
// column twice reverses the direction; a new column keeps the direction in force.
void MarketLongHuBangYztpPanel::SortStocks(int column_id) {
  if (!stock_list_)
    return;
  if (column_id == sort_column_)
    sort_ascending_ = !sort_ascending_;
  sort_column_ = column_id;
  std::vector<DuiLib::CControlUI*> items;
  for (int i = 0; i < stock_list_->GetCount(); ++i)
    items.push_back(stock_list_->GetItemAt(i));
  // Finds an item's value for this column. An item or column without one yields kNone, whose kind
  // Less treats as equal to the rest. It returns references, so the map must not change during the
  // sort.
  auto value = [&](DuiLib::CControlUI* item) -> const SortValue& {
    static const SortValue kNone;
    auto it = sort_values_.find(item);
    if (it == sort_values_.end())
      return kNone;
    auto v = it->second.find(column_id);
    return v == it->second.end() ? kNone : v->second;
  };
  // Descending compares the other way round: still a strict weak order.
  std::stable_sort(items.begin(), items.end(), [&](DuiLib::CControlUI* a, DuiLib::CControlUI* b) {
    return sort_ascending_ ? Less(value(a), value(b)) : Less(value(b), value(a));
  });
  // The flag keeps the removed items alive. They are added again in the new order, and
  // sort_values_ still refers to them by pointer.
  for (DuiLib::CControlUI* item : items)
    stock_list_->Remove(item, true);
  for (DuiLib::CControlUI* item : items)
    stock_list_->Add(item);
  if (DuiLib::CControlUI* h = FindSubControl(L"cap_stock_header")) {
    auto* header = static_cast<DuiLib::CContainerUI*>(h->GetInterface(L"Container"));
    for (int i = 0; header && i < header->GetCount(); ++i) {
      DuiLib::CControlUI* img = Child(header->GetItemAt(i), L"sort_img");
      if (!img)
        continue;
      // Only the sorted column shows an arrow. The test on i keeps it off the row number column,
      // whose tag InitPage does not set.
      const bool on = static_cast<int>(header->GetItemAt(i)->GetTag()) == column_id && i > 0;
      img->SetVisible(on);
      if (on)
        img->SetBkImage(sort_ascending_ ? kAscending : kDescending);
    }
  }
  Renumber();
}

// Numbers just the visible rows, from 1 without gaps: with the second of three rows hidden, the
// others get 1 and 2.
void MarketLongHuBangYztpPanel::Renumber() {
  int n = 0;
  for (int i = 0; stock_list_ && i < stock_list_->GetCount(); ++i) {
    DuiLib::CControlUI* item = stock_list_->GetItemAt(i);
    if (item->IsVisible())
      Put(Child(item, L"index"), sysapi::FormatW(L"%d", ++n));
  }
}

// Filters the funds already received by a part of their name; the server is not asked. Empty text
// shows the whole list again.
void MarketLongHuBangYztpPanel::SearchFunds() {
  DuiLib::CControlUI* edit = FindSubControl(L"zxsb_search_edit");
  std::wstring text = edit ? std::wstring(edit->GetText().GetData()) : std::wstring();
  // Every space is dropped, inner ones too, so "ab c" searches for "abc". Text made only of spaces
  // counts as empty.
  std::erase(text, L' ');
  if (text.empty()) {
    if (edit)
      edit->SetText(L"");
    ShowFunds(funds_);
    return;
  }
  // Comes before ShowFunds, whose row selection chooses the first match. If it came after, it
  // would wipe that choice; with no match the areas stay cleared.
  ClearFund();
  matched_.clear();
  for (const data_wapi_signal::Cap& f : funds_) {
    if (f.refCapName.find(text) != std::wstring::npos)
      matched_.push_back(f);
  }
  ShowFunds(matched_);
  // ShowFunds enables the buttons but never disables them, so the case without matches is handled
  // here.
  EnableControls(!matched_.empty());
}

// The flag is held in several places: the full list, the search matches, the grid's model and the
// chosen fund. All are updated so that a later search or row change doesn't bring back the old
// state. The buttons change only if the fund is still the chosen one.
void MarketLongHuBangYztpPanel::MarkFollowed(int id, bool followed) {
  for (auto* list : {&funds_, &matched_}) {
    for (data_wapi_signal::Cap& f : *list) {
      if (f.refCapId == id)
        f.followFlag = followed;
    }
  }
  if (model_) {
    model_->SetFollowed(id, followed);
    model_->RefreshData();
  }
  if (current_.refCapId == id) {
    current_.followFlag = followed;
    if (DuiLib::CControlUI* add = FindSubControl(L"btn_add_like"))
      add->SetVisible(!followed);
    if (DuiLib::CControlUI* del = FindSubControl(L"btn_del_like"))
      del->SetVisible(followed);
  }
}

// Shows the new state first and sends the request afterwards, so the user doesn't wait for the
// server. OnFollowCap undoes it if the request fails.
void MarketLongHuBangYztpPanel::FollowFund(bool follow) {
  if (current_.refCapId < 0)
    return;
  const int id = current_.refCapId;
  MarkFollowed(id, follow);
  const int64_t request = follow ? DataWapi::GetInstance()->AddFollowCap(id)
                                 : DataWapi::GetInstance()->CancelFollowCap(id);
  // Remembers which fund and direction the request was for, because another fund may be chosen
  // before the reply.
  follows_[request] = {id, follow};
  fw::log::LogInfo(L"[MarketLongHuBangYztpPanel] %ls fund [%d].", follow ? L"follow" : L"unfollow",
                   id);
}

// Serves follow and unfollow replies alike. An id not in follows_ belongs to a request this panel
// did not make and is ignored.
void MarketLongHuBangYztpPanel::OnFollowCap(int ok, const data_wapi_signal::AddFollowCapRsp& rsp) {
  auto it = follows_.find(rsp.request.requestId);
  if (it == follows_.end())
    return;
  // Copies the pair, so both values outlive the erase on the next line.
  const auto [id, follow] = it->second;
  follows_.erase(it);
  // A failure is undone on the fund it was asked for.
  if (!ok)
    MarkFollowed(id, !follow);
}

// Passed on as a follow reply, since OnFollowCap reads just the request id and finds the direction
// in follows_.
void MarketLongHuBangYztpPanel::OnUnfollowCap(int ok,
                                              const data_wapi_signal::CancelFollowCapRsp& rsp) {
  data_wapi_signal::AddFollowCapRsp same;
  same.request = rsp.request;
  OnFollowCap(ok, same);
}

// On success there is nothing to do, as OnItemNotify has already swapped the buttons. On failure
// the seats of the current fund are fetched again.
void MarketLongHuBangYztpPanel::OnFollowSeat(int ok,
                                             const data_wapi_signal::AddFollowCapSeatRsp& rsp) {
  // The erase comes first in the condition, so the entry is removed on success as well as on
  // failure.
  if (seat_follows_.erase(rsp.request.requestId) == 0 || ok)
    return;
  // The list shows the server's state again.
  Select(seat_tab_, 1);
  seats_request_ = DataWapi::GetInstance()->GetCapSeatList(current_.refCapId);
}

void MarketLongHuBangYztpPanel::OnUnfollowSeat(
    int ok,
    const data_wapi_signal::CancelFollowCapSeatRsp& rsp) {
  data_wapi_signal::AddFollowCapSeatRsp same;
  same.request = rsp.request;
  OnFollowSeat(ok, same);
}

// The row's user data is the security id in decimal. Text that isn't a number reads as 0, and
// OpenStockId opens nothing for an id that is not among the stocks.
void MarketLongHuBangYztpPanel::OpenStock(DuiLib::CControlUI* item) {
  if (item)
    OpenStockId(static_cast<int>(std::wcstol(item->GetUserData().GetData(), nullptr, 10)));
}

// Builds the quote menu for one stock row. The index test turns away controls that are not rows of
// the list. The command chosen comes back to OnSelfNotify as gridlist_menu, because this panel is
// given as the request's grid.
void MarketLongHuBangYztpPanel::ShowStockMenu(DuiLib::CControlUI* item, POINT screen) {
  if (!item || !stock_list_ || stock_list_->GetItemIndex(item) < 0)
    return;
  const int id = static_cast<int>(std::wcstol(item->GetUserData().GetData(), nullptr, 10));
  const auto mc = data_center::MarketCodeFromSecurityId(id);
  std::string name;
  // The name is taken from the records, as the row itself carries just the id.
  for (const data_wapi_signal::CapStockItem& s : stocks_) {
    if (s.stockId == id)
      name = sysapi::WideToGbk(s.stockName);
  }
  common_grid::ICommonGridServices& services = common_grid::CommonGridServices();
  common_grid::QuoteMenuRequest request;
  request.market = static_cast<int16_t>(mc.market);
  request.code = sysapi::GbkToWide(mc.code);
  request.name = sysapi::GbkToWide(name);
  request.grid = this;
  // The watchlist groups are offered only for a stock that isn't in the watchlist yet.
  request.not_in_zxg = !services.IsInZxg(request.market, mc.code, -1);
  if (request.not_in_zxg) {
    for (const common_grid::ZxgGroup& g : services.ZxgGroups())
      request.groups.emplace_back(g.name, g.id);
  }
  // HQRowIndex takes GBK text, while the request's own code and name are wide; hence both forms
  // are used here.
  request.selected = {HQRowIndex{request.market, mc.code, name}};
  request.skin = L"menu_layout/menu_hq.xml";
  request.screen_point = screen;
  request.main_manager = GetManager();
  services.ShowQuoteMenu(request);
}

// Opens the stock, adds it to a watchlist group or deletes it. Other commands are ignored, and so
// are adding and deleting while the stock list is hidden.
void MarketLongHuBangYztpPanel::OnMenuCommand(const common_grid::QuoteMenuItem& item,
                                              const std::vector<HQRowIndex>& stocks) {
  if (item.command == L"menu_check") {
    OpenStockId(data_center::SecurityIdFromMarketCode(item.code, item.market));
    return;
  }
  const bool add = item.command == L"menu_add";
  if ((!add && item.command != L"menu_delete") || !stock_list_ || !stock_list_->IsVisible())
    return;
  common_grid::ICommonGridServices& services = common_grid::CommonGridServices();
  const int result =
      add ? services.AddToZxgBatchEx(stocks, item.group_id) : services.DelFromZxgBatchEx(stocks);
  fw::log::LogInfo(L"[MarketLongHuBangYztpPanel] %s of %u stocks: result[%d]",
                   add ? L"add to the watchlist" : L"delete from the watchlist",
                   static_cast<unsigned>(stocks.size()), result);
  if (result == 0)
    RebuildStocks();  // the watchlist colour of the row changes
  // Sends the result to this panel's own OnSelfNotify, which passes it to OnZxgRefused. Without a
  // paint manager the call is made directly.
  if (DuiLib::CPaintManagerUI* pm = GetManager())
    pm->SendNotify(this, L"errorforioptionzxgzjxg", static_cast<WPARAM>(result), 0, false);
  else
    OnZxgRefused(result);
}

// Shows a message only when LimitText has one for the code; an empty text ends it quietly.
void MarketLongHuBangYztpPanel::OnZxgRefused(int code) {
  const std::wstring body = CCommonGridUI::LimitText(code);
  if (body.empty())
    return;
  // When refusal_ is set it receives the text, and no message box opens.
  if (refusal_) {
    refusal_(body);
    return;
  }
  DuiLib::CPaintManagerUI* pm = GetManager();
  CMsgBoxWnd::ShowMsgBox(
      pm ? pm->GetPaintWindow() : nullptr,
      DuiLib::CResourceManager::GetInstance()->GetText(L"IDR_MSGBOX_CATION_STR").GetData(), nullptr,
      body.c_str(), kMsgBoxOk, kMsgBoxIconWarning);
}

bool MarketLongHuBangYztpPanel::OnSelfNotify(void* param) {
  auto* msg = static_cast<DuiLib::TNotifyUI*>(param);
  if (!msg || msg->pSender != this)
    return true;
  if (msg->sType == L"gridlist_menu") {
    // Both parameters are pointers owned by the sender and must stay valid until this call
    // returns.
    const auto* item = reinterpret_cast<const common_grid::QuoteMenuItem*>(msg->lParam);
    const auto* stocks = reinterpret_cast<const std::vector<HQRowIndex>*>(msg->wParam);
    if (item && stocks)
      OnMenuCommand(*item, *stocks);
  } else if (msg->sType == L"errorforioptionzxgzjxg") {
    OnZxgRefused(static_cast<int>(msg->wParam));
  }
  return true;
}

// Passes all the fund's stocks with the position of the chosen one, in the order of stocks_ and
// not in the sorted order on screen.
void MarketLongHuBangYztpPanel::OpenStockId(int id) {
  std::vector<StockKey> list;
  int found = -1;
  for (const data_wapi_signal::CapStockItem& s : stocks_) {
    const auto mc = data_center::MarketCodeFromSecurityId(s.stockId);
    // The size before the push is the index this stock is about to get. If a stock is listed more
    // than once the last one counts: ids 5, 7, 5 searched for 5 give 2.
    if (s.stockId == id)
      found = static_cast<int>(list.size());
    list.push_back({static_cast<int16_t>(mc.market), sysapi::GbkToWide(mc.code)});
  }
  global::IPageTagHandler* pages = global::MainPanelPageHandler();
  if (found < 0 || !pages)
    return;
  auto entry = std::make_shared<SingleDetailListEnterInfo>();
  SingleDetailPanelListEnter::Create(found, list, &entry->list);
  const int entry_id = pages->UpdateShowSingleDetailEnterInfo(entry);
  pages->ShowSingleStock(list[found].market, list[found].code, L"", entry_id, 0, 18, {});
}

// ---- Notifications ----

bool MarketLongHuBangYztpPanel::OnControlNotify(void* param) {
  auto* msg = static_cast<DuiLib::TNotifyUI*>(param);
  if (!msg || !msg->pSender)
    return true;
  const std::wstring name = msg->pSender->GetName().GetData();
  const std::wstring type = msg->sType.GetData();
  if (type == DUI_MSGTYPE_HEADERCLICK) {
    // The tag holds the column id set in InitPage; the row number column is left out.
    if (name != L"index")
      SortStocks(static_cast<int>(msg->pSender->GetTag()));
  } else if (type == DUI_MSGTYPE_ITEMACTIVATE) {
    OpenStock(msg->pSender);
  } else if (type == DUI_MSGTYPE_TEXTCHANGED && name == L"richedit_yztp") {
    // Setting the text can raise this event again. Clipped text comes back unchanged from
    // ClipToTwoLines, so the second round ends here.
    const std::wstring text = msg->pSender->GetText().GetData();
    const std::wstring clipped = ClipToTwoLines(text);
    if (clipped != text)
      msg->pSender->SetText(clipped.c_str());
  } else if (type == DUI_MSGTYPE_CLICK) {
    if (name == L"option_all_yz" || name == L"option_mylike_yz") {
      SwitchFundList(name == L"option_mylike_yz");
    } else if (name == L"zxsb_search_btn") {
      SearchFunds();
    } else if (name == L"zxsb_reset_filter_btn") {
      // The search box is emptied before SearchFunds reads it, so the whole list is shown again
      // and its first fund chosen.
      ClearFund();
      if (DuiLib::CControlUI* edit = FindSubControl(L"zxsb_search_edit"))
        edit->SetText(L"");
      SearchFunds();
    } else if (name == L"btn_add_like" || name == L"btn_del_like") {
      FollowFund(name == L"btn_add_like");
    } else if (name == L"retry_load") {
      // The retry buttons have the same name, so the area is told by which list is hidden behind
      // another tab page, with the fund grid tested first.
      if (grid_ && !grid_->IsVisible()) {
        Select(fund_tab_, 1);
        funds_request_ = DataWapi::GetInstance()->GetCapInfoList(followed_only_);
      } else if (seat_list_ && !seat_list_->IsVisible()) {
        seat_list_->RemoveAll();
        seats_request_ = DataWapi::GetInstance()->GetCapSeatList(current_.refCapId);
      } else if (stock_list_ && !stock_list_->IsVisible()) {
        stock_list_->RemoveAll();
        stocks_request_ = DataWapi::GetInstance()->GetCapStockList(current_.refCapId, Period());
      }
    }
  } else if (type == DUI_MSGTYPE_SELECTCHANGED) {
    DuiLib::COptionUI* o = AsOption(msg->pSender);
    // Acts only for the option that became selected and only with a fund chosen. Period then finds
    // that same option selected.
    for (const wchar_t* p : kPeriods) {
      if (o && o->IsSelected() && name == p && current_.refCapId >= 0) {
        if (stock_list_)
          stock_list_->RemoveAll();
        Select(stock_tab_, 1);
        stocks_request_ = DataWapi::GetInstance()->GetCapStockList(current_.refCapId, Period());
      }
    }
  }
  return true;
}

// Handles events of the rows built at run time: opening and the menu for stock rows, and clicks on
// the follow buttons of seat rows.
bool MarketLongHuBangYztpPanel::OnItemNotify(void* param) {
  auto* msg = static_cast<DuiLib::TNotifyUI*>(param);
  if (!msg || !msg->pSender)
    return true;
  const std::wstring name = msg->pSender->GetName().GetData();
  const std::wstring type = msg->sType.GetData();
  if (type == DUI_MSGTYPE_ITEMACTIVATE) {
    OpenStock(msg->pSender);
    return true;
  }
  if (type == DUI_MSGTYPE_ITEMRCLICK) {
    // The mouse point is in client coordinates, while the menu wants screen coordinates.
    POINT screen = msg->ptMouse;
    if (DuiLib::CPaintManagerUI* pm = GetManager())
      ::ClientToScreen(pm->GetPaintWindow(), &screen);
    ShowStockMenu(msg->pSender, screen);
    return true;
  }
  if (type != DUI_MSGTYPE_CLICK)
    return true;
  // The seat item: the button's row.
  DuiLib::CControlUI* item = msg->pSender->GetParent();
  // Climbs from the button until it reaches a direct child of the seat list or a control that is a
  // list item. Child then finds the row's other controls from there.
  while (item && item->GetParent() && item->GetParent() != seat_list_ &&
         !item->GetInterface(L"ListItem"))
    item = item->GetParent();
  if (name == L"btn_add_seat_like") {
    DuiLib::CControlUI* n = Child(item, L"name");
    const int code = n ? static_cast<int>(std::wcstol(n->GetUserData().GetData(), nullptr, 10)) : 0;
    const std::string branch = n ? sysapi::WideToGbk(n->GetText().GetData()) : std::string();
    // Only the key matters to OnFollowSeat, which uses it to recognise its own requests. The
    // buttons are swapped without waiting for the reply.
    seat_follows_[DataWapi::GetInstance()->AddFollowCapSeat(code, branch)] = true;
    msg->pSender->SetVisible(false);
    if (DuiLib::CControlUI* del = Child(item, L"btn_del_seat_like"))
      del->SetVisible(true);
  } else if (name == L"btn_del_seat_like") {
    // Cancelling goes by the follow id that RebuildSeats stored on the index control, not by the
    // branch code.
    DuiLib::CControlUI* index = Child(item, L"index");
    const int follow =
        index ? static_cast<int>(std::wcstol(index->GetUserData().GetData(), nullptr, 10)) : 0;
    seat_follows_[DataWapi::GetInstance()->CancelFollowCapSeat(follow)] = false;
    msg->pSender->SetVisible(false);
    if (DuiLib::CControlUI* add = Child(item, L"btn_add_seat_like"))
      add->SetVisible(true);
  }
  return true;
}

// A row selection, whether by the user or by ShowFunds, is what loads a fund's seats and stocks.
bool MarketLongHuBangYztpPanel::OnGridNotify(void* param) {
  auto* msg = static_cast<DuiLib::TNotifyUI*>(param);
  if (!msg || !grid_ || msg->pSender != grid_ || msg->sType != L"notify_grid_select")
    return true;
  // The cast relies on GridModelYZTP being the only model this panel gives the grid. The local
  // pointer also keeps the fund alive while ChooseFund works with a reference to it.
  auto key = std::static_pointer_cast<YztpCapRowIndex>(
      grid_->GetRowUserData(static_cast<int>(msg->wParam)));
  if (key)
    ChooseFund(key->cap);
  return true;
}

bool MarketLongHuBangYztpPanel::OnPainted(void*) {
  // One line per change of the grid's or the follow buttons' places, for
  // the program's stages.
  const std::wstring place = ScreenRect(grid_) + ScreenRect(FindSubControl(L"btn_add_like")) +
                             ScreenRect(FindSubControl(L"btn_del_like"));
  // Runs at each paint but logs only when one of the three places changes. A hidden button adds
  // nothing to the text, so swapping the follow buttons shows up as a change too.
  if (place == painted_place_)
    return true;
  painted_place_ = place;
  fw::log::LogInfo(L"[MarketLongHuBangYztpPanel] fund grid %ls", ScreenRect(grid_).c_str());
  for (const wchar_t* name : {L"btn_add_like", L"btn_del_like", L"option_mylike_yz"}) {
    const std::wstring rect = ScreenRect(FindSubControl(name));
    if (!rect.empty())
      fw::log::LogInfo(L"[MarketLongHuBangYztpPanel] control[%ls] %ls", name, rect.c_str());
  }
  return true;
}
