// MarketStockWatchingPanel: the stock-watching page (盯盘) of the
// Shanghai/Shenzhen area. It lists the market's abnormal moves of A shares
// (the ticks of the pseudo-security market 9, code "888001") in side-by-side
// columns that fill top to bottom and left to right, for the whole market or
// only for the watchlist's stocks, pages through them with the wheel and
// Page Up / Page Down, and opens a record's stock when it is activated. Its
// rows look like the stock-watching window's (MarketStockWatchingFrame).
//
// Shown, it connects its signals and asks for the feed; hidden, it drops
// the records and every connection. Only the feed's own answers are taken
// (market 9 and code "888001" both), and the watchlist filter keeps the
// stocks of every watchlist group.
//
// UI thread only. The parent container owns the panel; |services| is not
// owned and outlives it.
#ifndef APP_PANELS_DECISION_MARKET_STOCK_WATCHING_PANEL_H_
#define APP_PANELS_DECISION_MARKET_STOCK_WATCHING_PANEL_H_

#include <cstdint>
#include <map>

#include "app/browser/market_stock_watching_frame.h"
#include "app/controls/template_layouts.h"
#include "app/duilib_base/panel_base.h"
#include "app/grid/shortcut_handler.h"
#include "base/sigslot.h"
#include "datacenter/structs.h"

class MarketStockWatchingPanel : public duilib_base::PanelBase,
                                 public shortcut_rel::IShortCutHandler,
                                 public sigslot::has_slots<sigslot::multi_threaded_local> {
 public:
  static constexpr const wchar_t* kLayout =
      L"panel_layout\\market_hushenpanel\\market_hushen_other_panel\\market_watching_panel.xml";
  static constexpr const wchar_t* kHeaderLayout = L"panel_layout\\WatchingDetailsListHead.xml";
  static constexpr const wchar_t* kColumnLayout = L"panel_layout\\TradeDetailsList.xml";
  static constexpr int kRowHeight = 30;
  static constexpr int kShortcutPageUp = 16;
  static constexpr int kShortcutPageDown = 17;

  // |services| null takes the program's.
  explicit MarketStockWatchingPanel(DuiLib::CPaintManagerUI* pm,
                                    IStockWatchingServices* services = nullptr);
  ~MarketStockWatchingPanel() override;

  LPVOID GetInterface(LPCTSTR name) override;
  bool Create(DuiLib::CContainerUI* parent, DuiLib::CNotifyPump* pump);

  // Connects the signals once; asks for the feed every time.
  void StartWatching();
  // Rebuilds the columns from |start| (-1: the newest page).
  void RefreshList(int start);
  // One page (columns × rows) or one column of rows forward or back.
  void PageBy(bool forward);
  void ScrollRows(bool forward);

  // shortcut_rel::IShortCutHandler: Page Up (16) and Page Down (17).
  bool OnShortCut(int id, bool keyUp, const shortcut_rel::ShortCutKey& key) override;

  void OnTickData(const data_center::structs::GetTickData_ans& ans,
                  const data_center::structs::GetTickData_req& req,
                  const data_center::structs::ResultMsg& result);
  void OnNetStatusChanged(const data_center::structs::NetStatus& status);
  void OnZxgStockAdded(int& result, int& arg1, int& arg2);
  void OnTradeDateChanged(const data_center::structs::RegCPTMin_ans& ans,
                          const data_center::structs::RegCPTMin_req& req,
                          const data_center::structs::ResultMsg& result);
  // Shown (true) starts watching; hidden drops the records and connections.
  void OnShown(bool shown);
  // 0 the whole market, 1 the watchlist.
  void SetMode(int mode);

  int mode() const { return mode_; }
  int window_start() const { return window_start_; }
  int columns() const { return columns_; }
  int RowsPerColumn() const;
  bool connected() const { return connected_; }
  const std::map<int64_t, WatchingDataItem>& records() const { return records_; }
  // The selected page of the tab layout (-1 without one).
  int TabPage() const;
  // The user data of the rows of column |column|, top to bottom.
  std::vector<std::wstring> ColumnRows(int column) const;

  void OnVisibleNotify(DuiLib::TNotifyUI& msg);
  // 沪深 ("op_watching_hs") and 自选 ("op_watching_zx").
  void OnClickAllStocks(DuiLib::TNotifyUI& msg);
  void OnClickWatchlist(DuiLib::TNotifyUI& msg);
  void OnItemActivate(DuiLib::TNotifyUI& msg);

 protected:
  DUI_DECLARE_MESSAGE_MAP()

 private:
  bool OnColumnsAdded(void* param);
  bool OnColumnsRemoved(void* param);
  bool OnListResized(void* param);
  bool OnListWheel(void* param);
  void AppendColumns(int count);
  DuiLib::CListUI* ColumnList(int column) const;
  void Disconnect();
  bool Visible() const;

  IStockWatchingServices* services_;  // Not owned.
  std::map<int64_t, WatchingDataItem> records_;
  int mode_ = 0;
  int window_start_ = -1;
  int columns_ = 3;
  bool connected_ = false;
  int32_t trade_date_ = 0;
  // Controls; owned by the control tree.
  DuiLib::CTabLayoutUI* tab_ = nullptr;
  DuiLib::CContainerUI* header_ = nullptr;
  DuiLib::CHorizontalLayoutExUI* list_container_ = nullptr;
};

#endif  // APP_PANELS_DECISION_MARKET_STOCK_WATCHING_PANEL_H_
