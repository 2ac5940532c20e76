// GridModelHSHQ: the quote list of one Shanghai/Shenzhen market segment, of
// one block's constituents or of one index's constituents. It builds the
// 26 columns of the list (the industry column on request), keeps the
// segment's market lists subscribed while the grid shows it, repaints from
// the market store on every accepted market-list answer, rebuilds its rows
// when a market's code list is fetched anew, adds the industry and N-day
// change cells, saves the user's column order and can sort the selected
// rows to the top.
//
// List types (rows by security kind of markets 1, 0 and 3; kinds
// subscribed; answers accepted from market):
//   0 kinds 2,4,9,10,7   EBT_SH_A, EBT_SZ_A   any
//   1 kinds 2,4          EBT_SH_A             1
//   2 kinds 9,10,7       EBT_SZ_A             0
//   3 kind 4             EBT_SH_A             1
//   4 kind 9             EBT_SZ_A             0
//   5 kind 10            EBT_SZ_A             0
//   6 kind 75            kind 10              none
//   7 kinds 3,8          EBT_SH_B, EBT_SZ_B   any
//   9 a block's constituents, 10 an index's  EBT_SH_A, EBT_SZ_A  any
//   8 and every other type: no rows, nothing subscribed.
//
// The owner calls, in order: the constructor, Configure,
// SetKeepSelectionOnSort when wanted, SetColumnOrderFile and
// ApplyColumnOrder when a file is used, then hands the model to its grid,
// which owns it. An empty file path (no user folder yet) reads
// and writes no column order.
//
// UI thread only: the data center's answers arrive on the UI thread.
#ifndef APP_PANELS_MARKET_GRID_MODEL_HSHQ_H_
#define APP_PANELS_MARKET_GRID_MODEL_HSHQ_H_

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "app/grid/grid_model_hq_base.h"

namespace market {

// Column id of the industry column (not in the column table).
inline constexpr int kIndustryColumnId = 40;
// Its text colour in the header table and in the cells.
inline constexpr COLORREF kIndustryHeaderColor = 0xFF8A00;
inline constexpr COLORREF kIndustryCellColor = 0x2C7EFF;
// The block category of the industry cell (申万二级).
inline constexpr int kIndustryBlockCategory = 6;

// The market-list kinds a list type subscribes, in key order.
std::vector<int32_t> SubscribedKindsOf(int listType);
// The rows of a list type from the market store (types 9 and 10 read the
// block's or index's constituents of |blockCode|).
std::vector<QuoteRow> RowsOf(int listType, const std::string& blockCode);

// The signed-in user's folder (SignedInUser: ending with a separator; the
// guest has one too) and a file path in it: empty while there is no user
// folder (before the sign-in has made it).
void SetCurrentUserFolder(const std::wstring& folder);
std::wstring CurrentUserFolder();
std::wstring GetUserFilePath(const std::wstring& fileName);

}  // namespace market

class GridModelHSHQ : public GridModelHQBase {
 public:
  GridModelHSHQ();
  ~GridModelHSHQ() override;

  virtual void Configure(int listType, const std::string& blockCode, bool withIndustryColumn);
  void SetColumnOrderFile(const std::wstring& path, const std::wstring& key);
  void ApplyColumnOrder();

  void StartGetData() override;
  void StopGetData() override;
  void RegType2StockSimpleHandleData(const data_center::structs::RegType2StockSimple_ans& ans,
                                     const data_center::structs::RegType2StockSimple_req& req,
                                     const data_center::structs::ResultMsg& msg) override;
  void RegCodesHandleData(const data_center::structs::RegCodes_ans& ans,
                          const data_center::structs::RegCodes_req& req,
                          const data_center::structs::ResultMsg& msg) override;

  // List types that take no answers (6) take no quote ticks either.
  void OnQuotesChanged(const data_center::QuoteDirtySet& set) override;
  int SortRows(int column, bool order, int* currentRow, std::vector<int>* multiSelection) override;
  GridCellData FormatCell(const QuoteRow& row,
                          const data_center::StockHqRecord& quote,
                          const data_center::CWRecord& finance,
                          const data_center::KeySearchStockInfo& info,
                          int columnId) override;
  GridSortKey GetSortValue(int row, int columnId) override;
  void MoveColumn(int fromDisplayColumn, int toDisplayColumn) override;
  void OnCellClicked(int row, int column) override;

  int list_type() const { return listType_; }
  const std::string& block_code() const { return blockCode_; }
  bool started() const { return started_; }
  const std::map<int32_t, bool>& subscribed_kinds() const { return subscribedKinds_; }
  // (market, code) → (industry block code, name).
  const std::map<std::pair<int16_t, std::string>, std::pair<std::string, std::string>>&
  industry_cache() const {
    return industryCache_;
  }

 private:
  bool AcceptsMarket(int32_t market) const;
  // The industry block of a row: from the cache, else looked up and cached.
  const std::pair<std::string, std::string>* Industry(const QuoteRow& row);
  std::vector<int> SavedOrCurrentOrder() const;

  std::wstring columnOrderFile_;
  std::wstring columnOrderKey_;
  int listType_ = 8;
  std::string blockCode_;
  std::map<int32_t, bool> subscribedKinds_;
  // Keyed by (market, code): two securities may share a name.
  std::map<std::pair<int16_t, std::string>, std::pair<std::string, std::string>> industryCache_;
  bool started_ = false;
  int32_t reqId_ = 0;
};

#endif  // APP_PANELS_MARKET_GRID_MODEL_HSHQ_H_
