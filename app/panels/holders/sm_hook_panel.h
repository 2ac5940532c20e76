// 私募被套股: the stocks private funds hold, by their latest holding
// records, whose latest price has fallen below the close price recorded
// with the holding. The records come from the private funds' dated file
// "beddStock.xml.gz" (DatedFileChain); beside the quote grid the selected
// stock's top-10 holders of the record's report date are split into
// private funds (私募) and the others (非私募) in a list, four labels and a
// pie. Page switcher "tab_main": 0 the grid, 1 loading, 3 load failed with
// "retry_load".
//
// UI thread only. The private-fund container's "tab_main" owns the panel;
// the grid owns its model.
#ifndef APP_PANELS_HOLDERS_SM_HOOK_PANEL_H_
#define APP_PANELS_HOLDERS_SM_HOOK_PANEL_H_

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/grid/grid_model_hq_base.h"
#include "app/panels/holders/dated_file_chain.h"
#include "app/panels/holders/holder_containers.h"
#include "app/webapi/holder_records.h"
#include "base/sigslot.h"

class CCommonGridUI;

namespace holders {

// One hooked-stock candidate of the data file.
struct CirHolderRecordVO {
  int market = 0;
  std::string code;
  std::string endDateStr;  // yyyymmdd.
  double declareClosePrice = 0;
  int64_t totalHoldNum = 0;
  int totalNum = 0;
};
// The records of the data file (root "list", one "cirHolderRecordVO"
// each) in file order; ok false when the XML does not parse.
bool ParseSmHookText(const std::string& bytes, std::vector<CirHolderRecordVO>* records);
// Whether private funds sit on a loss: the latest price is a traded price
// (above 0.00001 and not the no-value mark) strictly below the price
// recorded with the holding.
bool IsHooked(double latest, double declare_price);
// "当前私募分析（2023年3季报）" for the report date 20230930.
std::wstring HookAnalysisTitle(const std::string& report_date);

// The row user data: the stock and the report date of its record.
struct HQSmHookStockRowIndex : public HQRowIndex {
  std::string endDateStr;
};

class GridModelSmHookStock : public GridModelHQBase {
 public:
  GridModelSmHookStock();
  ~GridModelSmHookStock() override;
  static std::vector<int> ColumnIds() {
    return {0, 1, 2, 3, 133, 135, 5, 6, 16, 20, 18, 21, 23, 22, 24};
  }
  void InitColumns(const std::vector<CirHolderRecordVO>& records);
  CirHolderRecordVO FindRecord(int market, const std::string& code) const;
  std::shared_ptr<HQRowIndex> GetRowUserData(int row) override;
  void StartGetData() override;
  void StopGetData() override;
  GridCellData FormatCell(const QuoteRow& row,
                          const data_center::StockHqRecord& quote,
                          const data_center::CWRecord& finance,
                          const data_center::KeySearchStockInfo& info,
                          int columnId) override;
  GridSortKey GetSortValue(int row, int columnId) override;
  bool getting_data() const { return getting_; }

 private:
  void OnListAnswer(const data_center::structs::RegType2StockSimple_ans& ans,
                    const data_center::structs::RegType2StockSimple_req& req,
                    const data_center::structs::ResultMsg& msg);
  std::map<int32_t, CirHolderRecordVO> records_;
  std::map<int, bool> list_types_;
  bool getting_ = false;
  int32_t req_id_ = 0;
};

class MarketSmHookStockPanel : public HolderPoolBase, public sigslot::has_slots<> {
 public:
  MarketSmHookStockPanel(DuiLib::CPaintManagerUI* pm, const std::wstring& title);
  ~MarketSmHookStockPanel() override;

  bool Create(DuiLib::CContainerUI* parent, DuiLib::CNotifyPump* pump) override;
  DuiLib::CControlUI* CreateControl(LPCTSTR pstrClass) override;

  void RefreshStockGrid();
  void RequestTop10Holders(int market, const std::string& code, const std::string& date);
  void OnTop10Holders(int ok, const data_wapi_signal::GetStockTop10HoldersRsp& rsp);
  void ShowHolderAnalysis(const std::vector<data_wapi_signal::StockTop10HolderItem>& holders);
  void ResetHolderAnalysis();
  void Retry() { chain_.Retry(); }
  void OnImportPickVisual();

  int page() const;
  int failed_step() const { return chain_.failed_step(); }
  const std::vector<CirHolderRecordVO>& records() const { return records_; }
  int shown_rows() const;
  int holder_rows() const;
  std::wstring LabelText(const wchar_t* name) const;
  DatedFileChain& chain() { return chain_; }
  // Stands in for the store's latest price (tests).
  void set_price_source(std::function<double(int, const std::string&)> source) {
    price_ = std::move(source);
  }

 private:
  bool OnPanelNotify(void* param);
  void OnFileReady(const std::wstring& xml_path);
  void SelectPage(int page);
  void SetLabel(const wchar_t* name, const std::wstring& text);

  DatedFileChain chain_;
  std::vector<CirHolderRecordVO> records_;
  std::string reportDate_;
  int64_t top10Id_ = 0;
  CCommonGridUI* grid_ = nullptr;
  std::function<double(int, const std::string&)> price_;
};

}  // namespace holders

#endif  // APP_PANELS_HOLDERS_SM_HOOK_PANEL_H_
