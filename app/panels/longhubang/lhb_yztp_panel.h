// MarketLongHuBangYztpPanel (游资图谱), page 4 of the dragon-tiger
// container: the hot-money funds (all or the followed ones, searched by
// name) in a grid, the chosen fund's seats with its description and the
// stocks it traded over a period, sortable by any column; funds and seats
// can be followed.
//
// Answers are taken only with the id of the latest request of their kind.
// A follow of a fund that fails is undone on the fund it was asked for,
// whichever fund is shown by then.
//
// UI thread only. The container's tab layout owns the panel; the grid
// owns its model.
#ifndef APP_PANELS_LONGHUBANG_LHB_YZTP_PANEL_H_
#define APP_PANELS_LONGHUBANG_LHB_YZTP_PANEL_H_

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "app/controls/common_grid_services.h"
#include "app/duilib_base/panel_base.h"
#include "app/webapi/lhb_records.h"
#include "base/sigslot.h"

namespace DuiLib {
class CTabLayoutUI;
class CListUI;
}  // namespace DuiLib
class CGridCtrlUI;
class GridModelYZTP;

// The text of a fund description clipped to two lines: with more than two
// non-empty lines, the first and the second whose last character becomes
// "...". Other texts stay as they are.
std::wstring ClipToTwoLines(const std::wstring& text);

class MarketLongHuBangYztpPanel : public duilib_base::PanelBase,
                                  public sigslot::has_slots<sigslot::multi_threaded_local> {
 public:
  static constexpr const wchar_t* kLayout =
      L"panel_layout\\market_hushenpanel\\market_hushen_longhubang_panel\\"
      L"market_hushen_longhubang_yztp_panel.xml";
  static constexpr const wchar_t* kSeatItem =
      L"panel_layout\\market_hushenpanel\\market_hushen_longhubang_panel\\"
      L"market_hushen_longhubang_yztp_yyb_item_template.xml";
  static constexpr const wchar_t* kStockItem =
      L"panel_layout\\market_hushenpanel\\market_hushen_longhubang_panel\\"
      L"market_hushen_longhubang_yztp_stock_item_template.xml";
  // The stock list's column ids in header order.
  static constexpr int kStockColumns[] = {-1, 0, 1, 232, 2, 233, 234, 97};

  explicit MarketLongHuBangYztpPanel(DuiLib::CPaintManagerUI* pm);
  ~MarketLongHuBangYztpPanel() override;

  bool Create(DuiLib::CContainerUI* parent, DuiLib::CNotifyPump* pump);
  LPVOID GetInterface(LPCTSTR name) override;
  DuiLib::CControlUI* CreateControl(LPCTSTR pstrClass) override;

  void SwitchFundList(bool followed_only);
  void ChooseFund(const data_wapi_signal::Cap& fund);
  void SearchFunds();
  void FollowFund(bool follow);
  void SortStocks(int column_id);

  void OnFunds(int ok, const data_wapi_signal::GetCapInfoListRsp& rsp);
  void OnSeats(int ok, const data_wapi_signal::GetCapSeatListRsp& rsp);
  void OnStocks(int ok, const data_wapi_signal::GetCapStockListRsp& rsp);
  void OnFollowCap(int ok, const data_wapi_signal::AddFollowCapRsp& rsp);
  void OnUnfollowCap(int ok, const data_wapi_signal::CancelFollowCapRsp& rsp);
  void OnFollowSeat(int ok, const data_wapi_signal::AddFollowCapSeatRsp& rsp);
  void OnUnfollowSeat(int ok, const data_wapi_signal::CancelFollowCapSeatRsp& rsp);

  // The stock list's quote menu: opened for a stock item at |screen|, its
  // commands ("menu_check", "menu_add", "menu_delete") and the refusal of a
  // watchlist change (the body of CCommonGridUI::LimitText; none for 0).
  void ShowStockMenu(DuiLib::CControlUI* item, POINT screen);
  void OnMenuCommand(const common_grid::QuoteMenuItem& item, const std::vector<HQRowIndex>& stocks);
  void OnZxgRefused(int code);
  // Tests replace the message box of a refused watchlist change.
  void set_refusal(std::function<void(const std::wstring&)> show) { refusal_ = std::move(show); }

  const data_wapi_signal::Cap& current() const { return current_; }
  const std::vector<data_wapi_signal::Cap>& funds() const { return funds_; }
  GridModelYZTP* model() const { return model_; }
  DuiLib::CTabLayoutUI* fund_tab() const { return fund_tab_; }
  DuiLib::CTabLayoutUI* seat_tab() const { return seat_tab_; }
  DuiLib::CTabLayoutUI* stock_tab() const { return stock_tab_; }
  DuiLib::CListUI* seat_list() const { return seat_list_; }
  DuiLib::CListUI* stock_list() const { return stock_list_; }
  CGridCtrlUI* grid() const { return grid_; }
  int sort_column() const { return sort_column_; }
  bool sort_ascending() const { return sort_ascending_; }

 private:
  // One stored sort value of a stock item.
  struct SortValue {
    int kind = 0;  // 0 none, 1 text, 2 real, 3 integer.
    std::wstring text;
    double real = 0;
    int64_t integer = 0;
  };

  void InitPage();
  void ClearFund();
  void EnableControls(bool enabled);
  void ShowFunds(const std::vector<data_wapi_signal::Cap>& funds);
  void RebuildSeats();
  void RebuildStocks();
  void Renumber();
  int Period();
  void MarkFollowed(int id, bool followed);
  void OpenStock(DuiLib::CControlUI* item);
  void OpenStockId(int id);
  bool OnSelfNotify(void* param);
  static bool Less(const SortValue& a, const SortValue& b);
  bool OnControlNotify(void* param);
  bool OnGridNotify(void* param);
  bool OnItemNotify(void* param);
  bool OnPainted(void* param);

  int64_t funds_request_ = 0;
  int64_t seats_request_ = 0;
  int64_t stocks_request_ = 0;
  // A fund follow awaited: its fund and the flag it asked for.
  std::map<int64_t, std::pair<int, bool>> follows_;
  std::map<int64_t, bool> seat_follows_;
  bool followed_only_ = false;
  data_wapi_signal::Cap current_;
  std::vector<data_wapi_signal::Cap> funds_;
  std::vector<data_wapi_signal::Cap> matched_;
  std::vector<data_wapi_signal::CapSeatItem> seats_;
  std::vector<data_wapi_signal::CapStockItem> stocks_;
  std::map<DuiLib::CControlUI*, std::map<int, SortValue>> sort_values_;
  int sort_column_ = -1;
  bool sort_ascending_ = false;
  GridModelYZTP* model_ = nullptr;  // Owned by the grid.
  std::wstring painted_place_;
  std::function<void(const std::wstring&)> refusal_;

  DuiLib::CTabLayoutUI* fund_tab_ = nullptr;  // Owned by the layout, as below.
  DuiLib::CTabLayoutUI* seat_tab_ = nullptr;
  DuiLib::CTabLayoutUI* stock_tab_ = nullptr;
  CGridCtrlUI* grid_ = nullptr;
  DuiLib::CListUI* seat_list_ = nullptr;
  DuiLib::CListUI* stock_list_ = nullptr;
};

#endif  // APP_PANELS_LONGHUBANG_LHB_YZTP_PANEL_H_
