// MarketLongHuBangXwjjPanel (席位追踪), page 3 of the dragon-tiger
// container: the broker seats of a look-back period with their on-list
// counts, success rates and average moves after listing, all seats or the
// followed ones, searched and sorted on the server and fetched in slices
// around the rows on screen; the selected seat's stocks page by page; an
// embedded page told which seat is chosen.
//
// Slices: the first request takes two screens of rows; a scroll asks for
// at most three pages around the window, skipping pages already loaded,
// and nothing while a slice is awaited. Row numbers sent are 1-based and
// inclusive. Every reply is taken only with the id of the latest request
// of its kind.
//
// UI thread only. The container's tab layout owns the panel; the grids own
// their models.
#ifndef APP_PANELS_LONGHUBANG_LHB_XWJJ_PANEL_H_
#define APP_PANELS_LONGHUBANG_LHB_XWJJ_PANEL_H_

#include <cstdint>
#include <string>
#include <vector>

#include "app/duilib_base/panel_base.h"
#include "app/webapi/lhb_records.h"
#include "base/sigslot.h"

namespace DuiLib {
class CTabLayoutUI;
}
class CGridCtrlUI;
class CCefWebUI;
class GridModelBranchSeat;

class MarketLongHuBangXwjjPanel : public duilib_base::PanelBase,
                                  public sigslot::has_slots<sigslot::multi_threaded_local> {
 public:
  static constexpr const wchar_t* kLayout =
      L"panel_layout\\market_hushenpanel\\market_hushen_longhubang_panel\\"
      L"market_hushen_longhubang_xwjj_panel.xml";
  static constexpr int kRetryList = 4;

  explicit MarketLongHuBangXwjjPanel(DuiLib::CPaintManagerUI* pm);
  ~MarketLongHuBangXwjjPanel() override;

  bool Create(DuiLib::CContainerUI* parent, DuiLib::CNotifyPump* pump);
  LPVOID GetInterface(LPCTSTR name) override;
  DuiLib::CControlUI* CreateControl(LPCTSTR pstrClass) override;

  // The grid's size: the page size and, the first time, the list.
  void OnGridSized(int visible_rows);
  void ReloadSeatList(bool keep_model);
  void RequestSeatRows(int first, int last);
  void OnSeatRows(int ok, const data_wapi_signal::GetLhbHeroBranchStatRsp& rsp);
  // The grid's top row moved to |top|.
  void OnScrolled(int top);
  void OnSortField(const std::wstring& field);
  void RequestSeatStocks(int period, int page, const std::string& code);
  void OnSeatStocks(int ok, const data_wapi_signal::GetLhbBranchSeatStockRsp& rsp);
  // The page's script call for the selected seat: every argument JSON.
  std::string PageFunctionScript() const;
  void OnPageLoaded(const std::wstring& url);

  int page_size() const { return page_size_; }
  int total() const { return total_; }
  bool in_flight() const { return in_flight_; }
  const std::vector<bool>& loaded_pages() const { return loaded_; }
  const std::wstring& sort_field() const { return sort_field_; }
  bool sort_ascending() const { return sort_ascending_; }
  const std::string& selected_code() const { return selected_code_; }
  GridModelBranchSeat* model() const { return model_; }
  DuiLib::CTabLayoutUI* list_tab() const { return list_tab_; }
  DuiLib::CTabLayoutUI* stock_tab() const { return stock_tab_; }
  CGridCtrlUI* seat_grid() const { return seat_grid_; }
  CGridCtrlUI* stock_grid() const { return stock_grid_; }

 private:
  void InitPage();
  void SelectSeat(int row);
  void RunPageFunction();
  void OpenStockDetail(int row);
  bool OnSelfNotify(void* param);
  bool OnControlNotify(void* param);
  bool OnSeatGridNotify(void* param);
  bool OnSeatGridSize(void* param);
  bool OnStockGridNotify(void* param);
  bool OnPainted(void* param);

  int period_ = 1;
  int scope_ = 1;  // 1 all seats, 2 the followed ones.
  std::wstring sort_field_;
  bool sort_ascending_ = false;
  int page_size_ = 0;
  int total_ = 0;
  int64_t list_request_ = 0;
  int64_t stocks_request_ = 0;
  bool in_flight_ = false;
  bool new_model_ = false;
  int top_seen_ = 0;
  std::vector<bool> loaded_;
  GridModelBranchSeat* model_ = nullptr;  // Owned by the seat grid.
  std::string selected_code_;
  int32_t selected_id_ = -1;
  int retry_ = 0;
  data_wapi_signal::ListPageInfo page_info_;
  std::wstring painted_place_;

  DuiLib::CTabLayoutUI* list_tab_ = nullptr;  // Owned by the layout, as below.
  DuiLib::CTabLayoutUI* stock_tab_ = nullptr;
  DuiLib::CTabLayoutUI* web_tab_ = nullptr;
  CGridCtrlUI* seat_grid_ = nullptr;
  CGridCtrlUI* stock_grid_ = nullptr;
  CCefWebUI* web_ = nullptr;
};

#endif  // APP_PANELS_LONGHUBANG_LHB_XWJJ_PANEL_H_
