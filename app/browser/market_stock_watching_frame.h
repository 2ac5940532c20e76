// MarketStockWatchingFrame: the small always-on-top window, docked at the
// main window's bottom-right corner, that lists the abnormal price and
// volume moves of A shares as they happen (the stock-watching feed: the
// ticks of the pseudo-security market 9, code "888001"). It shows one page
// of events, oldest at the top; it follows the newest events unless the user
// scrolled back; it can be limited to the watchlist's stocks; activating a
// row opens the stock's detail page.
//
// Becoming visible connects the signals (once) and asks for the feed;
// becoming hidden drops the records and every connection, so the next
// showing starts afresh.
//
// Threads: UI thread only (the data center emits its signals there).
// Ownership: the main panel owns the frame for its life; the window is made
// in the constructor and goes with the frame. |services| is not owned.
#ifndef APP_BROWSER_MARKET_STOCK_WATCHING_FRAME_H_
#define APP_BROWSER_MARKET_STOCK_WATCHING_FRAME_H_

#include <cstdint>
#include <map>
#include <string>

#include "app/duilib_base/frame_base.h"
#include "base/sigslot.h"
#include "datacenter/structs.h"

// One event of the feed as the window keeps it.
struct WatchingDataItem {
  uint16_t market = 0;
  std::string code;  // GBK
  int64_t key = 0;   // ordering key: one record per key
  int16_t time = 0;  // minutes since midnight
  double value1 = 0;
  int64_t value2 = 0;  // hundredths
  int16_t typeCode = 0;
  uint32_t colour = 0;  // ARGB
  std::string typeText;
  std::string valueFormat;
  // Carried along, never read here.
  int32_t auxValue = 0;
  double amount = 0;
  int32_t tickTime = 0;

  static WatchingDataItem FromTick(const data_center::structs::TickRecord& tick);
};

// What the window asks of the program: watchlist membership, security
// names and the feed request. The program's own answers are the default.
class IStockWatchingServices {
 public:
  virtual ~IStockWatchingServices() = default;
  // True when (market, code) is in any watchlist group.
  virtual bool IsInZxg(int16_t market, const std::wstring& code) = 0;
  // True when no watchlist group holds a stock (the filter keeps the
  // stocks of every group, so an empty default group alone is no reason
  // to say the watchlist is empty).
  virtual bool WatchlistEmpty() = 0;
  // The security's name; false when the store does not know it.
  virtual bool SecurityName(int16_t market, const std::string& code, std::wstring* name) = 0;
  // Sends the tick query of the feed.
  virtual bool RequestTicks(const data_center::structs::GetTickData_req& req) = 0;
};

// The program's services: the watchlist centre, the code store and the
// data center's request.
IStockWatchingServices* ProgramStockWatchingServices();

// The item-activate handler of the feed's lists: reads "%d%s" of
// (market × 100, code) from the sender's user data and opens the stock's
// detail page through the main panel's page handler (nothing without one).
// True when a page was asked for.
bool WatchingListItemHandler(const DuiLib::TNotifyUI& msg);

class MarketStockWatchingFrame : public duilib_base::FrameBase,
                                 public sigslot::has_slots<sigslot::multi_threaded_local> {
 public:
  static constexpr const wchar_t* kLayout =
      L"frame_layout/market_stock_watching_frame/market_stock_watching_frame.xml";
  static constexpr const wchar_t* kItemLayout = L"panel_layout/WatchingDataItem.xml";
  static constexpr int16_t kFeedMarket = 9;
  static constexpr const char* kFeedCode = "888001";
  static constexpr int kWidth = 470;
  static constexpr int kHeight = 460;
  static constexpr int kBottomGap = 35;
  static constexpr int kRowHeight = 30;
  static constexpr uint32_t kWatchlistNameColour = 0xFF02E2F4;
  static constexpr int kStockWatchingPageType = 38;

  // Creates the hidden window owned by |owner|; null |services| means the
  // program's own.
  explicit MarketStockWatchingFrame(HWND owner, IStockWatchingServices* services = nullptr);
  ~MarketStockWatchingFrame() override;

  // Docks the window top-most at the owner's bottom-right corner, shown
  // without taking the focus.
  void AdjustPosition();
  // Connects the signals on the first call; asks for the feed on every call.
  void RequestWatchingData();
  // Rebuilds the shown page from |start| (-1: the last page).
  void RefreshList(int start);
  // Moves one page forward or back.
  void ScrollPage(bool forward);

  void OnTickData(const data_center::structs::GetTickData_ans& ans,
                  const data_center::structs::GetTickData_req& req,
                  const data_center::structs::ResultMsg& result);
  void OnNetStatusChanged(const data_center::structs::NetStatus& status);
  void OnZxgStockAdded(int& result, int& arg1, int& arg2);
  void OnTradeDateChanged(const data_center::structs::RegCPTMin_ans& ans,
                          const data_center::structs::RegCPTMin_req& req,
                          const data_center::structs::ResultMsg& result);

  // Fills |row|'s labels from |record|.
  void FillItem(DuiLib::CControlUI* row, const WatchingDataItem& record);
  // The same for a row of another window's list (|pm| the row's manager):
  // the stock-watching page's columns show the records alike.
  static void FillItem(DuiLib::CPaintManagerUI* pm,
                       IStockWatchingServices* services,
                       DuiLib::CControlUI* row,
                       const WatchingDataItem& record);

  // The state, for the main panel and the tests.
  const std::map<int64_t, WatchingDataItem>& records() const { return records_; }
  int filter() const { return filter_; }
  int page_start() const { return page_start_; }
  bool connected() const { return connected_; }
  int RowsPerPage() const;
  DuiLib::CListUI* list() const { return list_; }
  // The selected page of the window's tab layout (-1 without one).
  int TabPage() const;
  // The filter buttons' click: 0 all events, 1 the watchlist's stocks.
  void SetFilter(int filter);

  void Notify(DuiLib::TNotifyUI& msg) override;

 protected:
  DuiLib::CDuiString GetSkinFile() override { return kLayout; }
  LPCTSTR GetWindowClassName() const override { return _T("MarketWatching"); }
  void InitWindow() override;
  void OnClick(DuiLib::TNotifyUI& msg) override;
  LRESULT HandleMessage(UINT msg, WPARAM wparam, LPARAM lparam) override;

 private:
  bool OnListNotify(void* param);
  void Disconnect();
  void DropRecords();

  IStockWatchingServices* services_;
  HWND owner_ = nullptr;
  std::map<int64_t, WatchingDataItem> records_;
  int filter_ = 0;
  int page_start_ = -1;
  bool connected_ = false;
  int32_t trade_date_ = 0;
  DuiLib::CTabLayoutUI* tab_ = nullptr;
  DuiLib::CListUI* list_ = nullptr;
  DuiLib::CScrollBarUI* scroll_bar_ = nullptr;
  DuiLib::CControlUI* scroll_container_ = nullptr;
  // What the last page line of the log said.
  int logged_rows_ = -1;
  int logged_filter_ = -1;
};

#endif  // APP_BROWSER_MARKET_STOCK_WATCHING_FRAME_H_
