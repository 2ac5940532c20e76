// MarketLongHuBangZxsbPanel (最新上榜), page 1 of the dragon-tiger
// container, the page the second edition opens on: the stocks on the
// dragon-tiger list of one trading day in a quote grid with their listing
// data, the selected stock's day K-line and time-sharing charts and its
// buying and selling seats, a date picker, an industry search and the
// stock's detail page.
//
// Answers are taken only with the id of the page's latest request of
// their kind; a list answer moves the date picker to its trade date.
//
// UI thread only. The container's tab layout owns the panel; the layout
// owns the controls; the grid owns its model.
#ifndef APP_PANELS_LONGHUBANG_LHB_ZXSB_PANEL_H_
#define APP_PANELS_LONGHUBANG_LHB_ZXSB_PANEL_H_

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/duilib_base/panel_base.h"
#include "app/webapi/lhb_records.h"
#include "base/sigslot.h"

namespace DuiLib {
class CTabLayoutUI;
class CListUI;
class CDateTimeExUI;
}  // namespace DuiLib
namespace kline {
class CKLineChartPanelUI;
}
class CGridCtrlUI;
class BlockCategoryMenuFrame;

class MarketLongHuBangZxsbPanel : public duilib_base::PanelBase,
                                  public sigslot::has_slots<sigslot::multi_threaded_local> {
 public:
  static constexpr const wchar_t* kLayout =
      L"panel_layout\\market_hushenpanel\\market_hushen_longhubang_panel\\"
      L"market_hushen_longhubang_zxsb_panel.xml";

  explicit MarketLongHuBangZxsbPanel(DuiLib::CPaintManagerUI* pm);
  ~MarketLongHuBangZxsbPanel() override;

  bool Create(DuiLib::CContainerUI* parent, DuiLib::CNotifyPump* pump);
  LPVOID GetInterface(LPCTSTR name) override;
  DuiLib::CControlUI* CreateControl(LPCTSTR pstrClass) override;

  // The picker's date as yyyymmdd; 0 without a date.
  int GetSelectedDate();
  void LoadList(int date);
  void OnListRsp(int ok, const data_wapi_signal::GetLhbLastestOnListStockRsp& rsp);
  void OnSeatRsp(int ok, const data_wapi_signal::GetLhbLastestOnListStockBranchRsp& rsp);
  // Rows whose stock is in the industry |name| (wide text).
  void ShowIndustry(const std::wstring& name, bool from_search);
  void SearchIndustry();
  void ResetIndustry();
  // The menu's choice: the block |code| (wide text) of market 8.
  void OnIndustryChosen(const std::wstring& code);
  BlockCategoryMenuFrame* menu() const { return menu_.get(); }

  const std::vector<data_wapi_signal::LhbOnListStockItem>& rows() const { return rows_; }
  const std::vector<std::pair<std::string, std::string>>& industries() const { return industries_; }
  DuiLib::CTabLayoutUI* list_tab() const { return list_tab_; }
  DuiLib::CTabLayoutUI* seat_tab() const { return seat_tab_; }
  CGridCtrlUI* grid() const { return grid_; }
  DuiLib::CDateTimeExUI* date_picker() const { return date_picker_; }

 private:
  void InitPage();
  void ShowRows(const std::vector<data_wapi_signal::LhbOnListStockItem>& rows);
  void SelectRow(int row);
  void OpenDetail(int row);
  bool OnSelfNotify(void* param);
  bool OnControlNotify(void* param);
  bool OnGridNotify(void* param);
  bool OnPainted(void* param);

  std::vector<data_wapi_signal::LhbOnListStockItem> rows_;
  std::vector<data_wapi_signal::LhbBranchItem> buy_seats_;
  std::vector<data_wapi_signal::LhbBranchItem> sell_seats_;
  std::vector<std::pair<std::string, std::string>> industries_;  // GBK (code, name).
  int64_t list_request_ = 0;
  int64_t seat_request_ = 0;
  std::wstring painted_place_;
  std::unique_ptr<BlockCategoryMenuFrame> menu_;

  DuiLib::CTabLayoutUI* list_tab_ = nullptr;  // Owned by the layout, as below.
  DuiLib::CTabLayoutUI* seat_tab_ = nullptr;
  DuiLib::CTabLayoutUI* kline_tab_ = nullptr;
  CGridCtrlUI* grid_ = nullptr;
  DuiLib::CDateTimeExUI* date_picker_ = nullptr;
  DuiLib::CListUI* buy_list_ = nullptr;
  DuiLib::CListUI* sell_list_ = nullptr;
  kline::CKLineChartPanelUI* kchart_ = nullptr;
  kline::CKLineChartPanelUI* fchart_ = nullptr;
};

#endif  // APP_PANELS_LONGHUBANG_LHB_ZXSB_PANEL_H_
