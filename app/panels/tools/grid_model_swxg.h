// GridModelSwxg: the quote grid of 四维追踪榜, the stocks of one pool of the
// server's four-dimension model (代码 名称 最新 涨幅, for the all-lit pool
// 四维共振亮灯天数, then 近3日涨幅 所属板块 板块成色 and the concept blocks).
// It keeps each stock's record by its security id; rows are the stocks the
// market store knows, in list order. UpdateRows brings the rows in line with
// a new list in place (rows that left are removed, the others keep their
// order and cells, new ones go last), so the grid keeps its scroll position
// and selection while the local filter follows the quotes.
//
// While shown it keeps the Shanghai and Shenzhen A-share lists pushed
// (kinds 0 and 2) and calls its listeners after each answer of those lists.
// A click on a 所属板块 cell opens the sector's block page.
//
// UI thread only. The grid owns the model once it is set.
#ifndef APP_PANELS_TOOLS_GRID_MODEL_SWXG_H_
#define APP_PANELS_TOOLS_GRID_MODEL_SWXG_H_

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "app/grid/grid_model_hq_base.h"
#include "app/webapi/pick_records.h"

using SwxgStockItem = data_wapi_signal::FourDimensionsStockItem;
using IndexStatus = data_wapi_signal::FourDimensionsIndexItem;

class GridModelSwxg : public GridModelHQBase {
 public:
  // The model's own column ids.
  static constexpr int kResonanceDays = 219;
  static constexpr int kThreeDayChange = 220;
  static constexpr int kSector = 221;
  static constexpr int kSectorColour = 222;
  static constexpr int kConceptBlocks = 223;

  using Listener = std::function<void(GridModelSwxg*)>;
  // What a sector cell's click opens: (the sector's market, GBK code, GBK
  // name); the program's default opens its block page.
  using SectorOpener = std::function<void(int16_t, const std::string&, const std::string&)>;

  GridModelSwxg();
  ~GridModelSwxg() override;

  // The columns for |pool_type| (219 only for pools other than 1 and 2)
  // and one row per stock of |stocks| the market store knows.
  void InitColumns(int pool_type, const std::vector<SwxgStockItem>& stocks);
  // Brings the rows in line with |stocks| without rebuilding the model.
  void UpdateRows(const std::vector<SwxgStockItem>& stocks);

  void StartGetData() override;
  void StopGetData() override;
  void RegType2StockSimpleHandleData(const data_center::structs::RegType2StockSimple_ans& ans,
                                     const data_center::structs::RegType2StockSimple_req& req,
                                     const data_center::structs::ResultMsg& msg) override;
  GridCellData FormatCell(const QuoteRow& row,
                          const data_center::StockHqRecord& quote,
                          const data_center::CWRecord& finance,
                          const data_center::KeySearchStockInfo& info,
                          int columnId) override;
  GridSortKey GetSortValue(int row, int columnId) override;
  void OnCellClicked(int row, int column) override;

  void AddListener(Listener listener) { listeners_.push_back(std::move(listener)); }
  void set_sector_opener(SectorOpener opener) { sector_opener_ = std::move(opener); }
  // The record of a security id; null when the model has none.
  const SwxgStockItem* Find(int32_t security_id) const;
  bool getting_data() const { return getting_data_; }

  // The 近3日涨幅 of a quote: "---" when the price is below 0.00001 or the
  // change has no value.
  static std::wstring ThreeDayChangeText(const data_center::StockHqRecord& quote);
  // The three-day change of a quote in percent; the no-value marker
  // (7654321.0) when it has none.
  static double ThreeDayChange(const data_center::StockHqRecord& quote);

 private:
  const SwxgStockItem* RowStock(const QuoteRow& row) const;

  std::map<int32_t, SwxgStockItem> stocks_;
  std::map<int, int32_t> request_ids_;
  bool getting_data_ = false;
  std::vector<Listener> listeners_;
  SectorOpener sector_opener_;
};

#endif  // APP_PANELS_TOOLS_GRID_MODEL_SWXG_H_
