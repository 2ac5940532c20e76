// The quarterly holder stock pools: in which stocks foreign institutions
// (外资股票池, MarketHuShenToolForeignStockPoolPanel) or private funds
// (私募动态, MarketHuShenToolSmTrendsPanel) appear among the reported holders
// of tradable shares, quarter by quarter. The server lists up to eight
// quarters; each has its own data file ("foreign2023-S3.xml.gz",
// "dynamicCondition2023-S3.xml.gz") fetched through a DatedFileChain whose
// local time list is named by the quarter's position
// ("foreign_s1_time.xml" ...). Three pools per quarter: 0 every stock, 1
// the stocks a holder of the class added to, 2 those one newly entered.
// Beside the quote grid the time-sharing and K-line charts and a summary
// list show the selected stock's holders of the class.
//
// Page switcher "tab_main": 0 the grid, 1 loading, 3 failed with
// "retry_load" (also for an empty or failed quarter list).
//
// UI thread only. The container's "tab_main" owns the panel; the grid owns
// its model.
#ifndef APP_PANELS_HOLDERS_QUARTER_POOL_PANEL_H_
#define APP_PANELS_HOLDERS_QUARTER_POOL_PANEL_H_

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
namespace kline {
class CKLineChartPanelUI;
}

namespace holders {

// One holder of the class in a stock; a value the file lacks keeps kNoValue.
struct CirHolderTotalItem {
  double holdNum = kNoValue;
  double addNum = kNoValue;
  double newNum = kNoValue;
  double reduceNum = kNoValue;
};

// One stock of the foreign-capital quarterly file ("cirStockStatVO").
struct ForeignCirStockStat {
  int id = 0;
  int market = -1;
  std::string code;
  std::string stockName;  // GBK.
  std::string declareDate, endDate;
  double declareClosePrice = 0;
  std::string declareTradeDate;
  int foreignAddHolderNum = 0;
  double foreignAddHoldNum = 0, foreignAddNum = 0;
  int foreignNewHolderNum = 0;
  double foreignNewHoldNum = 0, foreignNewNum = 0;
  int foreignReduceHolderNum = 0;
  double foreignReduceHoldNum = 0, foreignReduceNum = 0;
  int foreignQuitHolderNum = 0;
  double foreignQuitHoldNum = 0;
  double foreignHoldPct = 0;
  int holderForeignNum = 0;
  double foreignHoldNum = 0;
  double totalForeignInputCapital = 0;
  std::map<std::string, CirHolderTotalItem> cirHolderTotal;  // Name (GBK) → values.
};

// One stock of the private funds' quarterly file.
struct SmCirStockStat {
  int id = -1;
  int market = -1;
  std::string code;
  std::string stockName;
  std::string declareDate, endDate;
  double declareClosePrice = 0;
  std::string declareTradeDate;
  int retailAddHolderNum = 0;
  double retailAddHoldNum = 0, retailAddNum = 0;
  int retailNewHolderNum = 0;
  double retailNewHoldNum = 0, retailNewNum = 0;
  int retailReduceHolderNum = 0;
  double retailReduceHoldNum = 0, retailReduceNum = 0;
  int retailQuitHolderNum = 0;
  double retailQuitHoldNum = 0;
  double retailHoldPct = 0;
  int holderNum = 0, holderRetailOrgNum = 0, holderRetailPersonalNum = 0;
  double retailHoldNum = 0, holdNum = 0;
  int totalRetailNum = 0;
  double totalRetailInputCapital = 0;
  std::map<std::string, CirHolderTotalItem> cirHolderTotal;
};

// Reads a quarterly file (root "list", one "cirStockStatVO" each) keyed
// by security id, a later record of a stock
// replacing the earlier; false (and |records| empty) when it does not parse.
bool ParseForeignPoolText(const std::string& bytes,
                          std::map<int32_t, ForeignCirStockStat>* records);
bool ParseSmPoolText(const std::string& bytes, std::map<int32_t, SmCirStockStat>* records);

// The holder count of pool |kind| (0 all, 1 added, 2 entered); -1 for
// another kind. Whether a record belongs to the pool of |kind|.
int PoolHolderCount(const ForeignCirStockStat& r, int kind);
int PoolHolderCount(const SmCirStockStat& r, int kind);
bool InPool(const ForeignCirStockStat& r, int kind);
bool InPool(const SmCirStockStat& r, int kind);

// "%d年%d季度" and the data-file name of a quarter for |foreign| or the
// private funds ("foreign2022-S4.xml.gz", "dynamicCondition2022-S4.xml.gz").
std::wstring QuarterText(int year, int quarter);
std::wstring QuarterDataName(bool foreign, int year, int quarter);
// The summary's volume text: "---" unless above 0 and a value, else
// "1.2亿股"-like with the amount unit.
std::wstring HolderVolumeText(double volume);

// The quote grid model of a pool: code, name, the pool's holder count,
// holding ratio, capital put in, latest price, change and two dates.
template <class Stat>
class GridModelPoolStock : public GridModelHQBase {
 public:
  ~GridModelPoolStock() override;
  static std::vector<int> ColumnIds();
  void InitColumns(const std::vector<Stat>& records, int pool_kind);
  // The record of a stock; presets when there is none.
  Stat FindRecord(int market, const std::string& code) const;
  void StartGetData() override;
  void StopGetData() override;
  GridCellData FormatCell(const QuoteRow& row,
                          const data_center::StockHqRecord& quote,
                          const data_center::CWRecord& finance,
                          const data_center::KeySearchStockInfo& info,
                          int columnId) override;
  GridSortKey GetSortValue(int row, int columnId) override;
  int pool_kind() const { return kind_; }
  bool getting_data() const { return getting_; }

 protected:
  GridModelPoolStock();

 private:
  void OnListAnswer(const data_center::structs::RegType2StockSimple_ans& ans,
                    const data_center::structs::RegType2StockSimple_req& req,
                    const data_center::structs::ResultMsg& msg);
  int kind_ = 0;
  std::map<int32_t, Stat> records_;
  std::map<int, bool> list_types_;
  bool getting_ = false;
  int32_t req_id_ = 0;
};

class GridModelForeignPoolStock : public GridModelPoolStock<ForeignCirStockStat> {};
class GridModelSmPoolStock : public GridModelPoolStock<SmCirStockStat> {};

// The private-fund container's pool kind switch.
class IMarketHushenSmPoolHandler {
 public:
  virtual ~IMarketHushenSmPoolHandler() = default;
  virtual void SetPoolKind(int kind) = 0;
};

// The quarterly pool panel of one holder class.
template <class Stat>
class QuarterPoolPanel : public HolderPoolBase, public sigslot::has_slots<> {
 public:
  // The panel's failed step: 1 quarter list (2 and 3 are the chain's).
  static constexpr int kQuarterListStep = 1;

  QuarterPoolPanel(DuiLib::CPaintManagerUI* pm, const std::wstring& title);
  ~QuarterPoolPanel() override;

  bool Create(DuiLib::CContainerUI* parent, DuiLib::CNotifyPump* pump) override;
  DuiLib::CControlUI* CreateControl(LPCTSTR pstrClass) override;
  // Logs where the pool options and the retry lie on the screen.
  void SetPos(RECT rc, bool bNeedInvalidate = true) override;

  void RequestQuarterList();
  void OnQuarterList(int ok, const data_wapi_signal::GetCirHolderSeasonsRsp& rsp);
  // Starts the chain of quarter |index| (the combo's choice).
  void SelectQuarter(int index);
  void SetKind(int kind);
  void RefreshStockGrid();
  void OnStockSelected(int market, const std::string& code);
  void Retry();

  int page() const;
  int failed_step() const;
  int pool_kind() const { return kind_; }
  int quarter_index() const { return quarter_; }
  const std::vector<data_wapi_signal::CirHolderSeason>& quarters() const { return quarters_; }
  const std::map<int32_t, Stat>& records() const { return records_; }
  int shown_rows() const;
  int summary_rows() const;
  // The text of control |name| of summary row |row| of the current kind.
  std::wstring SummaryText(int row, const wchar_t* name) const;
  DatedFileChain& chain() { return chain_; }
  int64_t quarter_list_id() const { return seasonsId_; }

 protected:
  bool OnPanelNotify(void* param);
  void OnFileReady(const std::wstring& xml_path);
  void SelectPage(int page);
  void OnFrameState(int state, HWND window);
  DuiLib::CContainerUI* SummaryList() const;

  DatedFileChain chain_;
  std::vector<data_wapi_signal::CirHolderSeason> quarters_;
  std::map<int32_t, Stat> records_;
  int kind_ = 0;
  int quarter_ = 0;
  bool quarterFailed_ = false;
  int64_t seasonsId_ = 0;
  CCommonGridUI* grid_ = nullptr;
  kline::CKLineChartPanelUI* kchart_ = nullptr;
  kline::CKLineChartPanelUI* fchart_ = nullptr;
  std::wstring loggedRects_;
};

class MarketHuShenToolForeignStockPoolPanel : public QuarterPoolPanel<ForeignCirStockStat> {
 public:
  using QuarterPoolPanel::QuarterPoolPanel;
};

class MarketHuShenToolSmTrendsPanel : public QuarterPoolPanel<SmCirStockStat>,
                                      public IMarketHushenSmPoolHandler {
 public:
  using QuarterPoolPanel::QuarterPoolPanel;
  LPVOID GetInterface(LPCTSTR name) override;
  void SetPoolKind(int kind) override { SetKind(kind); }
};

}  // namespace holders

#endif  // APP_PANELS_HOLDERS_QUARTER_POOL_PANEL_H_
