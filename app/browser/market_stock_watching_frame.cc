/*
 * Collects stock-watching ticks in a map and shows one page of them as list rows. Showing the
 * window connects the data centre's signals and requests the feed; hiding it drops the records and
 * disconnects. Answers arrive in OnTickData, which stores the ticks and calls RefreshList; filter
 * buttons, wheel, scroll bar and a new trade date end there too. RefreshList alone builds rows and
 * picks the tab page, and page_start_ carries the first row's index between calls, with -1 asking
 * for the last page. Watchlist, names and requests go through IStockWatchingServices, so a caller
 * can supply its own.
 */
#include "app/browser/market_stock_watching_frame.h"

#include <algorithm>
#include <cstdio>
#include <cwchar>

#include "app/duilib_base/page_tag_handler.h"
#include "app/store/cptdb_engine.h"
#include "app/zxg/zxg_mgr_center.h"
#include "base/log.h"
#include "base/time_format.h"
#include "datacenter/data_center_signals.h"
#include "datacenter/hq_request_api.h"
#include "datacenter/stock_category.h"
#include "platform/duikit/dialog_builder.h"
#include "platform/sysapi/encoding.h"

namespace structs = data_center::structs;

// The serial number becomes the map key, so a tick sent twice is one record. Texts stay in GBK as
// they came and are converted when a row is filled.
WatchingDataItem WatchingDataItem::FromTick(const structs::TickRecord& tick) {
  WatchingDataItem item;
  item.market = static_cast<uint16_t>(tick.market);
  item.code = tick.code;
  item.key = tick.serialNo;
  item.time = tick.minutes;
  item.value1 = tick.price;
  item.value2 = tick.volume;
  item.typeCode = tick.kind;
  item.colour = tick.colour;
  item.typeText = tick.eventName;
  item.valueFormat = tick.valueFormat;
  item.auxValue = tick.auxValue;
  item.amount = tick.amount;
  item.tickTime = tick.time;
  return item;
}

namespace {

class ProgramServices : public IStockWatchingServices {
 public:
  bool IsInZxg(int16_t market, const std::wstring& code) override {
    return ZxgMgrCenter::GetInstance()->IsInZxg(market, code, -1) != 0;
  }
  bool WatchlistEmpty() override {
    // Group -1 holds every stock of the user's groups once.
    return ZxgMgrCenter::GetInstance()->GetPlateStockCount(-1) <= 0;
  }
  bool SecurityName(int16_t market, const std::string& code, std::wstring* name) override {
    data_center::KeySearchStockInfo info;
    if (!data_center::CPTDBEngine::GetInstance()->GetMarketCodeInfo(market, code, &info))
      return false;
    *name = sysapi::GbkToWide(info.name);
    return true;
  }
  bool RequestTicks(const structs::GetTickData_req& req) override {
    // The request's id is not kept: OnTickData tells the feed's answers by market and code.
    int32_t id = 0;
    return datacenter::net::HQ_GetTickData(req, &id);
  }
};

// The type codes whose value column shows two values, and those that show one.
bool ShowsTwoValues(int code) {
  // Both ends of a range count. No code is in both this list and the next, and a code in neither
  // shows dashes.
  return code == 10300 || code == 10301 || (code >= 11100 && code <= 11102) ||
         (code >= 11600 && code <= 11800) || code == 11900 || code == 11901 ||
         (code >= 12000 && code <= 12007);
}

bool ShowsOneValue(int code) {
  return (code >= 10400 && code <= 10900) || code == 11000 || code == 11001 || code == 12200 ||
         code == 12201 || code == 12900 || code == 13000;
}

// |format| applied to the values. The format comes from the quote server:
// only the double conversions it is meant for are let through, so a stray
// "%s" or "%n" can never read or write memory it was not given.
std::wstring FormatValues(const std::wstring& format, int count, double a, double b) {
  // Counts the conversions let through. With |count| 1, "%.2f" passes while "%.2f/%.2f" gives
  // dashes at the second one. A "*" or a length modifier as in "%lf" is refused too, since only
  // flags, digits and a point may stand before the letter.
  int used = 0;
  for (size_t i = 0; i < format.size(); ++i) {
    if (format[i] != L'%')
      continue;
    if (i + 1 < format.size() && format[i + 1] == L'%') {
      ++i;
      continue;
    }
    size_t j = i + 1;
    while (j < format.size() && std::wcschr(L"-+ #0123456789.", format[j]))
      ++j;
    if (j >= format.size() || !std::wcschr(L"fFeEgG", format[j]) || ++used > count)
      return L"---";
    i = j;
  }
  wchar_t buf[256];
  // Both values are passed whatever the format; an argument it does not use is ignored. A text
  // that does not fit the buffer makes swprintf return a negative number.
  const int n = std::swprintf(buf, 256, format.c_str(), a, b);
  return n < 0 ? L"---" : std::wstring(buf);
}

}  // namespace

IStockWatchingServices* ProgramStockWatchingServices() {
  static ProgramServices services;
  return &services;
}

bool WatchingListItemHandler(const DuiLib::TNotifyUI& msg) {
  global::IPageTagHandler* handler = global::MainPanelPageHandler();
  if (!handler || !msg.pSender)
    return false;
  const std::wstring data = msg.pSender->GetUserData().str();
  if (data.empty() || data.find_first_not_of(L"0123456789") != std::wstring::npos)
    return false;
  // The number is market * 100000000 + code: 100600000 gives market 1 and code 600000. Leading
  // zeros are lost in the number, so "0000001" gives market 0 and code 1, padded back to "000001".
  const long long id = std::wcstoll(data.c_str(), nullptr, 10);
  wchar_t code[16];
  std::swprintf(code, 16, L"%06lld", id % 100000000LL);
  int16_t market = static_cast<int16_t>(id / 100000000LL);
  if (market == 2)
    market = 0;
  auto entry = SingleDetailPanelJPJLEnter::Create();
  entry->flags[0] = 1;
  const int entry_id = handler->UpdateShowSingleDetailEnterInfo(entry);
  fw::log::LogInfo(L"[KeyboardSearchFrame] OnItemSelected UpdateShowSingleDetailEnterInfo[%d]...",
                   entry_id);
  return handler->ShowSingleStock(market, code, L"", entry_id, 0, 18, {});
}

MarketStockWatchingFrame::MarketStockWatchingFrame(HWND owner, IStockWatchingServices* services)
    : services_(services ? services : ProgramStockWatchingServices()), owner_(owner) {
  // Nothing is requested yet: the feed starts with the WM_SHOWWINDOW of the first showing.
  Create(owner, _T("MarketWatching"), WS_OVERLAPPEDWINDOW, WS_EX_NOACTIVATE, 0, 0, kWidth, kHeight);
  if (m_hWnd)
    ::ShowWindow(m_hWnd, SW_HIDE);
}

MarketStockWatchingFrame::~MarketStockWatchingFrame() {
  Disconnect();
  // The list calls this frame back: the window goes while the frame is whole.
  if (m_hWnd && ::IsWindow(m_hWnd))
    ::DestroyWindow(m_hWnd);
  records_.clear();
}

void MarketStockWatchingFrame::InitWindow() {
  DuiLib::CControlUI* c = m_pm.FindControl(L"stock_watching_tab");
  tab_ = c ? static_cast<DuiLib::CTabLayoutUI*>(c->GetInterface(_T("TabLayout"))) : nullptr;
  c = m_pm.FindControl(L"stock_watching_list");
  list_ = c ? static_cast<DuiLib::CListUI*>(c->GetInterface(_T("List"))) : nullptr;
  c = m_pm.FindControl(L"scrollbar_for_stock_watching_list");
  scroll_bar_ = c ? static_cast<DuiLib::CScrollBarUI*>(c->GetInterface(_T("ScrollBar"))) : nullptr;
  scroll_container_ = m_pm.FindControl(L"watching_list_scroll_container");
  if (list_)
    list_->OnNotify += DuiLib::MakeDelegate(this, &MarketStockWatchingFrame::OnListNotify);
  // Until the first events arrive the window says there are none.
  if (tab_)
    tab_->SelectItem(1);
  // The bar is a control of its own beside the list, so it is styled by hand here, and RefreshList
  // gives it range and position.
  if (scroll_bar_ && scroll_container_) {
    if (LPCTSTR style = m_pm.GetDefaultAttributeList(L"VScrollBar"))
      scroll_bar_->ApplyAttributeList(style);
    scroll_container_->SetVisible(false);
  }
}

// Puts the window in the owner's lower right corner, kBottomGap above its lower edge, with sizes
// scaled by the window's own paint manager. Showing a hidden window sends WM_SHOWWINDOW, so
// docking it also starts the feed. It is shown without activation, so the owner keeps the
// keyboard.
void MarketStockWatchingFrame::AdjustPosition() {
  if (!m_hWnd || !owner_)
    return;
  RECT owner{};
  ::GetWindowRect(owner_, &owner);
  const int scale = m_pm.GetScale();
  auto px = [scale](int v) { return v * scale / 100; };
  const int x = owner.right - px(kWidth);
  const int y = owner.bottom - px(kHeight) - px(kBottomGap);
  ::SetWindowPos(m_hWnd, HWND_TOPMOST, x, y, px(kWidth), px(kHeight), SWP_NOREDRAW);
  ::ShowWindow(m_hWnd, SW_SHOWNOACTIVATE);
  if (::GetForegroundWindow() != m_hWnd)
    ::SetWindowPos(m_hWnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  fw::log::LogInfo(L"[MarketStockWatchingFrame] docked, screen rect[%d,%d,%d,%d].", x, y,
                   x + px(kWidth), y + px(kHeight));
}

void MarketStockWatchingFrame::RequestWatchingData() {
  // The signals are connected once and before the request: a second connection would run each
  // handler twice, and an answer must find its handler in place.
  if (!connected_) {
    auto* signals = data_center::DataCenterSignals::GetInstance();
    signals->netStatus.connect(this, &MarketStockWatchingFrame::OnNetStatusChanged);
    GetZxgStockAddedSignal().connect(this, &MarketStockWatchingFrame::OnZxgStockAdded);
    signals->regCPTMin.connect(this, &MarketStockWatchingFrame::OnTradeDateChanged);
    signals->tickData.connect(this, &MarketStockWatchingFrame::OnTickData);
    connected_ = true;
  }
  structs::GetTickData_req req;
  req.market = kFeedMarket;
  req.code = kFeedCode;
  if (!services_->RequestTicks(req))
    fw::log::LogError(L"[MarketStockWatchingFrame] the stock-watching feed request failed.");
}

// Does no harm when nothing is connected, as in the destructor of a frame never shown or already
// hidden.
void MarketStockWatchingFrame::Disconnect() {
  auto* signals = data_center::DataCenterSignals::GetInstance();
  signals->netStatus.disconnect(this);
  GetZxgStockAddedSignal().disconnect(this);
  signals->regCPTMin.disconnect(this);
  signals->tickData.disconnect(this);
  connected_ = false;
}

void MarketStockWatchingFrame::DropRecords() {
  records_.clear();
}

int MarketStockWatchingFrame::RowsPerPage() const {
  if (!list_)
    return 0;
  // While another page of the tab shows, the list has no place of its own;
  // it fills the tab's page when shown.
  int height = list_->GetHeight();
  if (height <= 0 && tab_)
    height = tab_->GetHeight();
  return height / kRowHeight;
}

int MarketStockWatchingFrame::TabPage() const {
  return tab_ ? tab_->GetCurSel() : -1;
}

// |start| is an index into the filtered events, not into records_; a negative one asks for the
// last page. The list is emptied first, so the early returns leave no old rows behind the message
// pages.
void MarketStockWatchingFrame::RefreshList(int start) {
  if (!list_)
    return;
  list_->RemoveAll();
  std::vector<const WatchingDataItem*> shown;
  // Page 0 holds the list, 1 says there are no events and 2 is for an empty watchlist. Pages
  // without rows are logged here, and only on a change.
  auto select = [this](int page) {
    if (tab_)
      tab_->SelectItem(page);
    if (page != 0 && (logged_rows_ != 0 || logged_filter_ != filter_)) {
      logged_rows_ = 0;
      logged_filter_ = filter_;
      fw::log::LogInfo(L"[MarketStockWatchingFrame] filter %d: page %d, no rows", filter_, page);
    }
  };
  if (filter_ == 0) {
    if (records_.empty()) {
      select(1);
      return;
    }
    for (const auto& [key, record] : records_)
      shown.push_back(&record);
  } else {
    // Asked before the records, so an empty watchlist shows its page even when no event has come.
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
  const int rows = RowsPerPage();
  // The last page is kept full: with 25 events and 10 rows a start of 20 becomes 15, and so does
  // -1. With 6 events 6 - 10 is negative, and the line below makes it 0.
  if (start < 0 || total < start + rows)
    start = total - rows;
  start = std::max(start, 0);
  page_start_ = start;
  if (scroll_bar_) {
    if (rows < total) {
      // The range counts events and the position is the first row's index, so Notify can use the
      // position as a start as it is.
      scroll_bar_->SetScrollRange(total);
      scroll_bar_->SetScrollPos(start);
      if (scroll_container_)
        scroll_container_->SetVisible(true);
    } else {
      scroll_bar_->SetScrollRange(0);
      scroll_bar_->SetScrollPos(0);
      if (scroll_container_)
        scroll_container_->SetVisible(false);
    }
  }
  const int shown_rows = std::max(0, std::min(rows, total - start));
  if (shown_rows != logged_rows_ || filter_ != logged_filter_) {
    // Scripted runs follow the page here; a line per change, not per event.
    logged_rows_ = shown_rows;
    logged_filter_ = filter_;
    fw::log::LogInfo(L"[MarketStockWatchingFrame] filter %d: %d rows of %d events shown", filter_,
                     shown_rows, total);
  }
  for (int i = start; i < start + rows && i < total; ++i) {
    DuiLib::CDialogBuilder builder;
    DuiLib::CControlUI* row = builder.Create(kItemLayout, nullptr, nullptr, &m_pm);
    if (!row) {
      fw::log::LogError(L"[MarketStockWatchingFrame] the row layout %s is missing.", kItemLayout);
      return;
    }
    FillItem(row, *shown[i]);
    // The market times 100 followed by a six-digit code reads as one number: market 1 and "600000"
    // give "100600000", which WatchingListItemHandler takes apart.
    const std::wstring data =
        std::to_wstring(shown[i]->market * 100) + sysapi::GbkToWide(shown[i]->code);
    row->SetUserData(data.c_str());
    // A list that refuses the row has not taken ownership of it.
    if (!list_->Add(row))
      delete row;
  }
}

void MarketStockWatchingFrame::FillItem(DuiLib::CControlUI* row, const WatchingDataItem& record) {
  FillItem(&m_pm, services_, row, record);
}

// Works on its arguments only, so rows outside this frame's list can be filled the same way.
void MarketStockWatchingFrame::FillItem(DuiLib::CPaintManagerUI* pm,
                                        IStockWatchingServices* services,
                                        DuiLib::CControlUI* row,
                                        const WatchingDataItem& record) {
  if (!pm || !services || !row)
    return;
  IStockWatchingServices* services_ = services;
  auto label = [pm, row](const wchar_t* name) {
    DuiLib::CControlUI* c = pm->FindSubControlByName(row, name);
    return c ? static_cast<DuiLib::CLabelUI*>(c->GetInterface(_T("Label"))) : nullptr;
  };
  if (auto* time = label(L"time")) {
    time->SetText(miscutil::FormatMinSec(record.time).c_str());
    time->SetTextColor(record.colour);
  }
  if (auto* name = label(L"name")) {
    std::wstring text;
    if (services_->SecurityName(static_cast<int16_t>(record.market), record.code, &text)) {
      name->SetText(text.c_str());
      const bool watched =
          services_->IsInZxg(static_cast<int16_t>(record.market), sysapi::GbkToWide(record.code));
      name->SetTextColor(watched ? kWatchlistNameColour : record.colour);
    }
  }
  if (auto* type = label(L"type")) {
    type->SetText(sysapi::GbkToWide(record.typeText).c_str());
    type->SetTextColor(record.colour);
  }
  if (auto* value = label(L"value")) {
    std::wstring text = L"---";
    const std::wstring format = sysapi::GbkToWide(record.valueFormat);
    // The volume is shown in hundreds: 250000 is formatted as 2500.
    if (ShowsTwoValues(record.typeCode))
      text = FormatValues(format, 2, record.value1, static_cast<double>(record.value2) * 0.01);
    else if (ShowsOneValue(record.typeCode))
      text = FormatValues(format, 1, record.value1, 0);
    value->SetText(text.c_str());
    value->SetTextColor(record.colour);
  }
}

void MarketStockWatchingFrame::OnTickData(const structs::GetTickData_ans& ans,
                                          const structs::GetTickData_req& req,
                                          const structs::ResultMsg&) {
  // Only the feed's own answers: other securities' tick answers go by on
  // the same signal.
  if (req.market != kFeedMarket || req.code != kFeedCode)
    return;
  // Tested before the new ticks are stored. With 30 events and 10 rows, a page starting at 20
  // shows the end and so follows it when more arrive, while one starting at 5 stays there.
  if (page_start_ + RowsPerPage() >= static_cast<int>(records_.size()))
    page_start_ = -1;
  for (const structs::TickRecord& tick : ans.ticks) {
    if (stockcategory::Is_A_stock(tick.market, sysapi::GbkToWide(tick.code)))
      records_[tick.serialNo] = WatchingDataItem::FromTick(tick);
  }
  RefreshList(page_start_);
}

void MarketStockWatchingFrame::OnNetStatusChanged(const structs::NetStatus& status) {
  if (m_hWnd && ::IsWindowVisible(m_hWnd) && status.state == structs::NET_STATE_CONNECTED)
    RequestWatchingData();
}

void MarketStockWatchingFrame::OnZxgStockAdded(int& result, int&, int&) {
  if (m_hWnd && ::IsWindowVisible(m_hWnd) && result == 0 && filter_ == 1)
    RefreshList(-1);
}

void MarketStockWatchingFrame::OnTradeDateChanged(const structs::RegCPTMin_ans& ans,
                                                  const structs::RegCPTMin_req&,
                                                  const structs::ResultMsg&) {
  // 0 means no date has come yet, so the first answer only notes it. On a change the old day's
  // events go and the list is redrawn before the new request.
  if (trade_date_ != 0 && trade_date_ != ans.dwTradeDate) {
    DropRecords();
    RefreshList(-1);
    RequestWatchingData();
  }
  trade_date_ = ans.dwTradeDate;
}

void MarketStockWatchingFrame::ScrollPage(bool forward) {
  const int rows = RowsPerPage();
  int start = page_start_;
  if (forward) {
    // Running past the end is left to RefreshList, which pulls the start back and stores it.
    start += rows;
  } else {
    if (start == 0)
      return;
    start -= rows;
  }
  // Needed here, since RefreshList reads a negative start as the last page: going back 10 rows
  // from 3 gives -7 and must show the top.
  start = std::max(start, 0);
  page_start_ = start;
  RefreshList(start);
}

bool MarketStockWatchingFrame::OnListNotify(void* param) {
  auto* msg = static_cast<DuiLib::TNotifyUI*>(param);
  if (!msg || msg->sType != _T("mousewheel"))
    return true;
  if (msg->wParam == 0)
    ScrollPage(true);
  else if (msg->wParam == 1)
    ScrollPage(false);
  if (msg->pSender && !msg->pSender->IsFocused())
    msg->pSender->SetFocus();
  return true;
}

void MarketStockWatchingFrame::SetFilter(int filter) {
  if (!tab_)
    return;
  filter_ = filter;
  // The old index counted rows of another selection, so the new one starts at its last page.
  page_start_ = -1;
  RefreshList(-1);
}

void MarketStockWatchingFrame::OnClick(DuiLib::TNotifyUI& msg) {
  const std::wstring name = msg.pSender ? msg.pSender->GetName().str() : L"";
  global::IPageTagHandler* handler = global::MainPanelPageHandler();
  // Closing and minimising both just hide, so the frame can be shown again. With a main panel the
  // hiding is left to it.
  if (name == L"closebtn" || name == L"minbtn") {
    if (handler)
      handler->HideStockWatching();
    else
      ::ShowWindow(m_hWnd, SW_HIDE);
  } else if (name == L"maxbtn") {
    if (handler) {
      handler->HideStockWatching();
      handler->NavigateToPageType(kStockWatchingPageType);
    }
  } else if (name == L"op_watching_hs") {
    SetFilter(0);
  } else if (name == L"op_watching_zx") {
    SetFilter(1);
  }
}

void MarketStockWatchingFrame::Notify(DuiLib::TNotifyUI& msg) {
  if (msg.sType == DUI_MSGTYPE_ITEMACTIVATE) {
    WatchingListItemHandler(msg);
    return;
  }
  if (msg.sType == DUI_MSGTYPE_SCROLL && msg.pSender == scroll_bar_) {
    if (!records_.empty() && scroll_bar_) {
      page_start_ = scroll_bar_->GetScrollPos();
      RefreshList(page_start_);
    }
    return;
  }
  FrameBase::Notify(msg);
}

LRESULT MarketStockWatchingFrame::HandleMessage(UINT msg, WPARAM wparam, LPARAM lparam) {
  switch (msg) {
    case WM_SHOWWINDOW:
      if (wparam) {
        RequestWatchingData();
      } else {
        // The next showing requests the feed afresh, so nothing is kept meanwhile.
        DropRecords();
        Disconnect();
      }
      break;
    case WM_NCLBUTTONDOWN:
      if (wparam == HTCAPTION) {
        const LONG style = ::GetWindowLongW(m_hWnd, GWL_STYLE);
        ::SetWindowLongW(m_hWnd, GWL_STYLE, style & ~static_cast<LONG>(WS_THICKFRAME));
      }
      break;
    case WM_NCLBUTTONDBLCLK:
      // Swallowed, because the default handling would maximise the window.
      return 0;
    case WM_KEYDOWN:
    case WM_KEYUP:
      if (wparam == VK_ESCAPE) {
        // Hides on release, with the press swallowed; hiding on the press would send the release
        // to another window.
        if (msg == WM_KEYUP)
          ::ShowWindow(m_hWnd, SW_HIDE);
        return 0;
      }
      // Other key presses go to the owner, whose result is returned; releases are not passed on.
      if (msg == WM_KEYDOWN && owner_)
        return ::SendMessageW(owner_, msg, wparam, lparam);
      break;
    case WM_CHAR:
      if (owner_) {
        ::PostMessageW(owner_, msg, wparam, lparam);
        return 0;
      }
      break;
    default:
      break;
  }
  return FrameBase::HandleMessage(msg, wparam, lparam);
}
