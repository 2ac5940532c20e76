/*
 * Collects the abnormal-move feed and lays it out as pages of rows across side-by-side columns.
 * Being shown connects the signals and sends the request; the answers land in records_, keyed by
 * serial number, and RefreshList then rebuilds the visible page from that map. Paging, the wheel,
 * mode clicks, column changes and resizes also end in RefreshList, which settles window_start_,
 * the index of the first row shown. A start of -1 stands for the newest page throughout. Hiding
 * the panel clears the records and disconnects, so the next showing starts from an empty map.
 */
#include "app/panels/decision/market_stock_watching_panel.h"

#include <algorithm>
#include <string>
#include <vector>

#include "app/controls/template_layouts.h"
#include "app/grid/grid_services.h"
#include "app/zxg/zxg_mgr_center.h"
#include "base/log.h"
#include "datacenter/data_center_signals.h"
#include "datacenter/stock_category.h"
#include "platform/duikit/dialog_builder.h"
#include "platform/sysapi/encoding.h"

namespace structs = data_center::structs;

// The two clicks are bound by control name, so these names must match the layout's. The other two
// entries are bound by message type alone, so they are not tied to one sender: OnVisibleNotify
// checks the sender itself, and OnItemActivate serves the lists of all columns, which are created
// at run time.
DUI_BEGIN_MESSAGE_MAP(MarketStockWatchingPanel, duilib_base::PanelBase)
DUI_ON_MSGTYPE(L"visibleseted", MarketStockWatchingPanel::OnVisibleNotify)
DUI_ON_CLICK_CTRNAME(L"op_watching_hs", MarketStockWatchingPanel::OnClickAllStocks)
DUI_ON_CLICK_CTRNAME(L"op_watching_zx", MarketStockWatchingPanel::OnClickWatchlist)
DUI_ON_MSGTYPE(L"itemactivate", MarketStockWatchingPanel::OnItemActivate)
DUI_END_MESSAGE_MAP()

MarketStockWatchingPanel::MarketStockWatchingPanel(DuiLib::CPaintManagerUI* pm,
                                                   IStockWatchingServices* services)
    : PanelBase(pm, L"market_hs_container"),
      services_(services ? services : ProgramStockWatchingServices()) {
  HWND window = pm ? pm->GetPaintWindow() : nullptr;
  grid::GridShellServices().RegisterShortcutHandler(kShortcutPageUp, this, window);
  grid::GridShellServices().RegisterShortcutHandler(kShortcutPageDown, this, window);
}

// The shortcut service was given this pointer in the constructor, so both keys must be
// unregistered before the object goes. Disconnect covers the four signals of StartWatching, and
// disconnect_all whatever else is still connected.
MarketStockWatchingPanel::~MarketStockWatchingPanel() {
  grid::GridShellServices().UnRegisterShortcutHandler(kShortcutPageUp, this);
  grid::GridShellServices().UnRegisterShortcutHandler(kShortcutPageDown, this);
  records_.clear();
  Disconnect();
  disconnect_all();
}

LPVOID MarketStockWatchingPanel::GetInterface(LPCTSTR name) {
  if (DuiLib::EqualNoCase(name, L"MarketStockWatchingPanel"))
    return this;
  return PanelBase::GetInterface(name);
}

// Only a failed layout makes this return false. A missing tab, header or list container leaves its
// pointer null and the panel still counts as created, which is why later methods test these
// pointers.
bool MarketStockWatchingPanel::Create(DuiLib::CContainerUI* parent, DuiLib::CNotifyPump* pump) {
  if (!CreateFromXml(parent, kLayout, pump)) {
    fw::log::LogError(L"[MarketStockWatchingPanel] 创建“沪深”窗格失败！！！");
    return false;
  }
  if (DuiLib::CControlUI* c = FindSubControl(L"stock_watching_tab"))
    tab_ = static_cast<DuiLib::CTabLayoutUI*>(c->GetInterface(L"TabLayout"));
  if (DuiLib::CControlUI* c = FindSubControl(L"headerContainer"))
    header_ = static_cast<DuiLib::CContainerUI*>(c->GetInterface(L"Container"));
  if (DuiLib::CControlUI* c = FindSubControl(L"listContainer"))
    list_container_ =
        static_cast<DuiLib::CHorizontalLayoutExUI*>(c->GetInterface(L"HorizontalLayoutEx"));
  // Columns are not built here: the container reports its column count through these events, and
  // the handlers add or remove columns to match.
  if (list_container_) {
    list_container_->OnItemsAdded +=
        DuiLib::MakeDelegate(this, &MarketStockWatchingPanel::OnColumnsAdded);
    list_container_->OnItemsRemoved +=
        DuiLib::MakeDelegate(this, &MarketStockWatchingPanel::OnColumnsRemoved);
    list_container_->OnHeightChanged +=
        DuiLib::MakeDelegate(this, &MarketStockWatchingPanel::OnListResized);
  }
  return true;
}

// True when the control is visible and its window is neither hidden nor minimised. A manager
// without a window counts as visible; no manager at all counts as hidden.
bool MarketStockWatchingPanel::Visible() const {
  DuiLib::CPaintManagerUI* pm = const_cast<MarketStockWatchingPanel*>(this)->GetManager();
  if (!pm || !IsVisible())
    return false;
  HWND w = pm->GetPaintWindow();
  return !w || (::IsWindowVisible(w) && !::IsIconic(w));
}

void MarketStockWatchingPanel::StartWatching() {
  // Connecting the same slots twice would deliver each tick twice, hence the flag. The request
  // below stays outside the guard because a restored connection or a new trading day needs a fresh
  // one while the slots are still connected.
  if (!connected_) {
    auto* signals = data_center::DataCenterSignals::GetInstance();
    signals->tickData.connect(this, &MarketStockWatchingPanel::OnTickData);
    signals->netStatus.connect(this, &MarketStockWatchingPanel::OnNetStatusChanged);
    signals->regCPTMin.connect(this, &MarketStockWatchingPanel::OnTradeDateChanged);
    GetZxgStockAddedSignal().connect(this, &MarketStockWatchingPanel::OnZxgStockAdded);
    connected_ = true;
  }
  structs::GetTickData_req req;
  req.market = MarketStockWatchingFrame::kFeedMarket;
  req.code = MarketStockWatchingFrame::kFeedCode;
  if (!services_->RequestTicks(req))
    fw::log::LogError(L"[MarketStockWatchingPanel] the stock-watching feed request failed.");
}

void MarketStockWatchingPanel::Disconnect() {
  auto* signals = data_center::DataCenterSignals::GetInstance();
  signals->tickData.disconnect(this);
  signals->netStatus.disconnect(this);
  signals->regCPTMin.disconnect(this);
  GetZxgStockAddedSignal().disconnect(this);
  connected_ = false;
}

void MarketStockWatchingPanel::OnShown(bool shown) {
  if (shown) {
    StartWatching();
    return;
  }
  records_.clear();
  Disconnect();
}

void MarketStockWatchingPanel::OnVisibleNotify(DuiLib::TNotifyUI& msg) {
  // Visibility messages of other controls must not start the feed or drop the records.
  if (msg.pSender != this)
    return;
  OnShown(msg.wParam != 0);
}

// Either mode opens at its newest page, because a start index from one list means nothing in the
// other. Without the tab layout the mode does not change.
void MarketStockWatchingPanel::SetMode(int mode) {
  if (!tab_)
    return;
  mode_ = mode;
  window_start_ = -1;
  RefreshList(-1);
}

void MarketStockWatchingPanel::OnClickAllStocks(DuiLib::TNotifyUI&) {
  SetMode(0);
}

void MarketStockWatchingPanel::OnClickWatchlist(DuiLib::TNotifyUI&) {
  SetMode(1);
}

void MarketStockWatchingPanel::OnItemActivate(DuiLib::TNotifyUI& msg) {
  WatchingListItemHandler(msg);
}

void MarketStockWatchingPanel::OnNetStatusChanged(const structs::NetStatus& status) {
  if (status.state == structs::NET_STATE_CONNECTED && Visible())
    StartWatching();
}

// Only the watchlist mode depends on the group contents, so the whole-market list is left alone,
// as it is when result is not 0.
void MarketStockWatchingPanel::OnZxgStockAdded(int& result, int&, int&) {
  if (Visible() && result == 0 && mode_ == 1)
    RefreshList(-1);
}

void MarketStockWatchingPanel::OnTradeDateChanged(const structs::RegCPTMin_ans& ans,
                                                  const structs::RegCPTMin_req&,
                                                  const structs::ResultMsg&) {
  // The first answer only stores the date, since 0 means none is known yet. A different date later
  // empties the records, so two days never mix in the map, and asks for the feed again.
  if (trade_date_ != 0 && trade_date_ != static_cast<int32_t>(ans.dwTradeDate)) {
    records_.clear();
    RefreshList(-1);
    StartWatching();
  }
  trade_date_ = static_cast<int32_t>(ans.dwTradeDate);
}

void MarketStockWatchingPanel::OnTickData(const structs::GetTickData_ans& ans,
                                          const structs::GetTickData_req& req,
                                          const structs::ResultMsg&) {
  // The feed's own answers only: other requesters' tick answers of any
  // security go by on the same signal.
  if (req.market != MarketStockWatchingFrame::kFeedMarket ||
      req.code != MarketStockWatchingFrame::kFeedCode)
    return;
  // Decided before the new ticks go in: a window that reaches the end of the records follows the
  // newest, an earlier one stays put. In whole-market mode with 200 records and a page of 60,
  // start 140 gives 200 >= 200 and becomes -1, while start 80 gives 140 and is kept.
  if (window_start_ + columns_ * RowsPerColumn() >= static_cast<int>(records_.size()))
    window_start_ = -1;
  for (const structs::TickRecord& tick : ans.ticks) {
    // Assigning by serial number makes a repeated tick replace its record instead of adding a row.
    if (stockcategory::Is_A_stock(tick.market, sysapi::GbkToWide(tick.code)))
      records_[tick.serialNo] = WatchingDataItem::FromTick(tick);
  }
  RefreshList(window_start_);
}

// Whole rows only: a height of 605 gives 605 / 30 = 20. A negative height, or no container, gives
// 0, and RefreshList then adds no rows.
int MarketStockWatchingPanel::RowsPerColumn() const {
  return list_container_ ? std::max(0, list_container_->GetHeight()) / kRowHeight : 0;
}

int MarketStockWatchingPanel::TabPage() const {
  return tab_ ? tab_->GetCurSel() : -1;
}

// Each column layout is a container whose first child is the list. Null is returned for a bad
// index or a column not built that way, so callers must test it.
DuiLib::CListUI* MarketStockWatchingPanel::ColumnList(int column) const {
  if (!list_container_ || column < 0 || column >= list_container_->GetCount())
    return nullptr;
  auto* box = static_cast<DuiLib::CContainerUI*>(
      list_container_->GetItemAt(column)->GetInterface(L"Container"));
  if (!box || box->GetCount() == 0)
    return nullptr;
  return static_cast<DuiLib::CListUI*>(box->GetItemAt(0)->GetInterface(L"List"));
}

std::vector<std::wstring> MarketStockWatchingPanel::ColumnRows(int column) const {
  std::vector<std::wstring> out;
  if (DuiLib::CListUI* list = ColumnList(column)) {
    for (int i = 0; i < list->GetCount(); ++i)
      out.push_back(list->GetItemAt(i)->GetUserData().str());
  }
  return out;
}

// The lists are emptied first, so the early returns below leave no stale rows behind the message
// pages: tab page 1 when there is nothing to show, page 2 when the watchlist is empty. Those
// returns also leave window_start_ as it was.
void MarketStockWatchingPanel::RefreshList(int start) {
  const int column_count = list_container_ ? list_container_->GetCount() : 0;
  for (int c = 0; c < column_count; ++c) {
    if (DuiLib::CListUI* list = ColumnList(c))
      list->RemoveAll();
  }
  const int rows = RowsPerColumn();
  const int page = columns_ * rows;
  std::vector<const WatchingDataItem*> shown;
  auto select = [this](int p) {
    if (tab_)
      tab_->SelectItem(p);
  };
  if (mode_ == 0) {
    if (records_.empty()) {
      select(1);
      return;
    }
    // The map iterates in ascending serial number, so the highest comes last. The pointers stay
    // valid because records_ is not changed while the page is built.
    for (const auto& [key, record] : records_)
      shown.push_back(&record);
  } else {
    // The stocks of every watchlist group count: an empty default group
    // alone does not make the watchlist empty.
    if (services_->WatchlistEmpty()) {
      select(2);
      return;
    }
    for (const auto& [key, record] : records_) {
      if (services_->IsInZxg(static_cast<int16_t>(record.market), sysapi::GbkToWide(record.code)))
        shown.push_back(&record);
    }
    if (shown.empty()) {
      select(1);
      return;
    }
  }
  select(0);
  const int total = static_cast<int>(shown.size());
  // A start that would leave the page partly empty is pulled back: with 200 rows and a page of 60,
  // start 170 becomes 140. With only 25 rows the result is -35, which the next line raises to 0.
  if (start < 0 || start + page > total)
    start = total - page;
  start = std::max(start, 0);
  window_start_ = start;
  DuiLib::CPaintManagerUI* pm = GetManager();
  // The row layout is read once and built again for every row.
  DuiLib::CDialogBuilder builder;
  for (int i = 0; i < page && start + i < total; ++i) {
    // Rows fill a column before moving right: with 20 rows per column, i = 45 goes to column 2.
    DuiLib::CListUI* list = rows > 0 ? ColumnList(i / rows) : nullptr;
    if (!list)
      break;
    DuiLib::CControlUI* row =
        i > 0 ? builder.Create(nullptr, pm)
              : builder.Create(MarketStockWatchingFrame::kItemLayout, nullptr, nullptr, pm);
    if (!row) {
      fw::log::LogError(L"[MarketStockWatchingPanel] the row layout %s is missing.",
                        MarketStockWatchingFrame::kItemLayout);
      return;
    }
    const WatchingDataItem& record = *shown[static_cast<size_t>(start + i)];
    MarketStockWatchingFrame::FillItem(pm, services_, row, record);
    // The user data is market times 100 followed by the code, so market 1 and code "600000" give
    // "100600000".
    const std::wstring data = std::to_wstring(record.market * 100) + sysapi::GbkToWide(record.code);
    row->SetUserData(data.c_str());
    // A row the list did not take still belongs to this method.
    if (!list->Add(row))
      delete row;
  }
  fw::log::LogInfo(
      L"[MarketStockWatchingPanel] mode[%d] records[%d] start[%d] columns[%d] rows[%d].", mode_,
      total, start, columns_, rows);
}

void MarketStockWatchingPanel::PageBy(bool forward) {
  const int page = columns_ * RowsPerColumn();
  // The clamp matters because RefreshList reads a negative start as the newest page: paging back
  // from 30 by 60 must stop at 0, not jump to the end.
  window_start_ = std::max(0, window_start_ + (forward ? page : -page));
  RefreshList(window_start_);
}

void MarketStockWatchingPanel::ScrollRows(bool forward) {
  const int rows = RowsPerColumn();
  window_start_ = std::max(0, window_start_ + (forward ? rows : -rows));
  RefreshList(window_start_);
}

// Returns false only for the two page keys while the panel is visible. The list moves on the
// key-up call alone; the key-down call returns false without moving it.
bool MarketStockWatchingPanel::OnShortCut(int id, bool keyUp, const shortcut_rel::ShortCutKey&) {
  if (!Visible())
    return true;
  if (id != kShortcutPageUp && id != kShortcutPageDown)
    return true;
  if (keyUp && list_container_ && list_container_->IsVisible()) {
    if (id == kShortcutPageUp) {
      PageBy(false);
    } else {
      // No upper limit is needed here, since RefreshList pulls a start past the end back to the
      // last full page.
      window_start_ += columns_ * RowsPerColumn();
      RefreshList(window_start_);
    }
  }
  return false;
}

// Adds a header cell and a list column per step. It uses list_container_ unchecked, because it is
// reached only through that container's own event.
void MarketStockWatchingPanel::AppendColumns(int count) {
  DuiLib::CPaintManagerUI* pm = GetManager();
  for (int i = 0; i < count; ++i) {
    DuiLib::CDialogBuilder head_builder;
    if (DuiLib::CControlUI* head = head_builder.Create(kHeaderLayout, nullptr, nullptr, pm)) {
      if (!header_ || !header_->Add(head))
        delete head;
    }
    DuiLib::CDialogBuilder column_builder;
    DuiLib::CControlUI* column = column_builder.Create(kColumnLayout, nullptr, nullptr, pm);
    if (!column)
      continue;
    if (!list_container_->Add(column)) {
      delete column;
      continue;
    }
    // The column just added is the last one, so its list is found by the new count less one.
    if (DuiLib::CListUI* list = ColumnList(list_container_->GetCount() - 1))
      list->OnEvent += DuiLib::MakeDelegate(this, &MarketStockWatchingPanel::OnListWheel);
  }
}

bool MarketStockWatchingPanel::OnColumnsAdded(void* param) {
  auto* box = static_cast<DuiLib::CHorizontalLayoutExUI*>(param);
  if (!box)
    return true;
  const int now = box->GetCurrentCount();
  const int before = box->GetPreviousCount();
  // Set before the refresh, which takes its page size from columns_.
  columns_ = now;
  AppendColumns(before != 0 ? now - before : now);
  RefreshList(-1);
  return true;
}

bool MarketStockWatchingPanel::OnColumnsRemoved(void* param) {
  auto* box = static_cast<DuiLib::CHorizontalLayoutExUI*>(param);
  if (!box)
    return true;
  const int now = box->GetCurrentCount();
  const int before = box->GetPreviousCount();
  columns_ = now;
  // Header cells and columns are removed from the right in pairs, so the remaining headers stay
  // above their lists.
  for (int i = 0; i < before - now; ++i) {
    if (header_ && header_->GetCount() > 0)
      header_->RemoveAt(header_->GetCount() - 1);
    if (list_container_->GetCount() > 0)
      list_container_->RemoveAt(list_container_->GetCount() - 1);
  }
  RefreshList(-1);
  return true;
}

// A new height changes the rows per column and so the page size; the list is laid out again from
// the newest page.
bool MarketStockWatchingPanel::OnListResized(void*) {
  RefreshList(-1);
  return true;
}

bool MarketStockWatchingPanel::OnListWheel(void* param) {
  auto* event = static_cast<DuiLib::TEventUI*>(param);
  if (!event || event->Type != DuiLib::UIEVENT_SCROLLWHEEL)
    return true;
  // Down (any code but 0) moves forward, to newer records.
  ScrollRows(LOWORD(event->wParam) != 0);
  return false;
}
