// 员工持股 (page 70): the listed companies' employee stock-ownership plans
// of a period, a page of 100 at a time, as a quote grid with the
// employees' holding price and its distance to the latest price; the
// selected plan's sources of shares and funds, participants and name, and
// a day K-line and a time-sharing chart of its stock. Its page switcher
// "tab_main" shows 0 the grid, 1 loading, 2 no plan, 3 load failed with
// "retry_load".
//
// UI thread only. The market tab owns the panel; the grid owns its model.
#ifndef APP_PANELS_HOLDERS_STAFF_STOCK_PANEL_H_
#define APP_PANELS_HOLDERS_STAFF_STOCK_PANEL_H_

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "app/duilib_base/panel_base.h"
#include "app/grid/grid_model_hq_base.h"
#include "app/webapi/exec_records.h"
#include "app/webapi/lhb_records.h"
#include "base/sigslot.h"

class CCommonGridUI;
namespace kline {
class CKLineChartPanelUI;
}

namespace holders {

// The "DAYTYPE" of period item |index| (0 to 3): 1, 2, 4 or 8; 0 (none
// sent) for another index.
int StaffDayType(int index);

class GridModelStaffStock : public GridModelHQBase {
 public:
  GridModelStaffStock();
  ~GridModelStaffStock() override;

  static std::vector<int> ColumnIds() { return {0, 1, 92, 179, 180, 3, 2}; }
  void InitColumns(const std::vector<data_wapi_signal::StaffStockItem>& plans);
  // The plan of a stock; an empty plan when there is none.
  data_wapi_signal::StaffStockItem FindRecord(int market, const std::string& code) const;

  void StartGetData() override;
  void StopGetData() override;
  GridCellData FormatCell(const QuoteRow& row,
                          const data_center::StockHqRecord& quote,
                          const data_center::CWRecord& finance,
                          const data_center::KeySearchStockInfo& info,
                          int columnId) override;
  GridSortKey GetSortValue(int row, int columnId) override;
  // The latest price the difference column sorts by (the store's by
  // default; tests stand in for it).
  void set_price_source(std::function<double(int, const std::string&)> source) {
    price_ = std::move(source);
  }

 private:
  void OnListAnswer(const data_center::structs::RegType2StockSimple_ans& ans,
                    const data_center::structs::RegType2StockSimple_req& req,
                    const data_center::structs::ResultMsg& msg);
  std::map<int32_t, data_wapi_signal::StaffStockItem> records_;
  std::map<int, bool> list_types_;
  bool getting_ = false;
  int32_t req_id_ = 0;
  std::function<double(int, const std::string&)> price_;
};

class MarketHuShenToolStaffStockPanel : public duilib_base::PanelBase,
                                        public sigslot::has_slots<sigslot::multi_threaded_local> {
 public:
  explicit MarketHuShenToolStaffStockPanel(DuiLib::CPaintManagerUI* pm);
  ~MarketHuShenToolStaffStockPanel() override;

  bool Create(DuiLib::CContainerUI* parent, DuiLib::CNotifyPump* pump);
  LPVOID GetInterface(LPCTSTR name) override;
  DuiLib::CControlUI* CreateControl(LPCTSTR pstrClass) override;
  void SetPos(RECT rc, bool bNeedInvalidate = true) override;

  void RequestStaffStock(int page);
  void OnStaffStock(int ok, const data_wapi_signal::GetStaffStockRsp& rsp);
  void SelectPeriod(int index);
  void PageUp();
  void PageDown();
  void Retry() { RequestStaffStock(1); }
  // A plan chosen in the grid: its charts and texts.
  void OnStockSelected(int32_t security_id);
  void OnImportPickVisual();

  int page() const;
  int period() const { return period_; }
  int64_t request_id() const { return requestId_; }
  const std::map<int32_t, data_wapi_signal::StaffStockItem>& plans() const { return plans_; }
  const data_wapi_signal::ListPageInfo& paging() const { return paging_; }
  CCommonGridUI* grid() const { return grid_; }
  std::wstring LabelText(const wchar_t* name) const;

 private:
  bool OnPanelNotify(void* param);
  void OnMainFrameStateChanged(int state, HWND window);
  void SetChartsActive(bool active);
  void SelectPage(int page);

  int period_ = 3;
  int64_t requestId_ = 0;
  std::map<int32_t, data_wapi_signal::StaffStockItem> plans_;
  data_wapi_signal::ListPageInfo paging_;
  CCommonGridUI* grid_ = nullptr;
  kline::CKLineChartPanelUI* kchart_ = nullptr;
  kline::CKLineChartPanelUI* fchart_ = nullptr;
  std::wstring logged_rects_;
};

}  // namespace holders

#endif  // APP_PANELS_HOLDERS_STAFF_STOCK_PANEL_H_
