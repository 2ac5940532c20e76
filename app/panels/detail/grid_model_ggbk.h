// GridModelGGBK: the grid model of the blocks (sectors and concepts) the
// shown stock belongs to, as quote rows of the block market (8) with the
// block's kind in its own column. Its rows come from the block file data;
// while it is shown it keeps a whole-market list subscription of the data
// center so its quotes stay current.
//
// UI thread only. The grid owns the model once it is set.
#ifndef APP_PANELS_DETAIL_GRID_MODEL_GGBK_H_
#define APP_PANELS_DETAIL_GRID_MODEL_GGBK_H_

#include <cstdint>
#include <string>

#include "app/grid/grid_model_hq_base.h"

class GridModelGGBK : public GridModelHQBase {
 public:
  // The name of a block kind (1 to 9); null for any other kind.
  static const wchar_t* KindName(int kind);
  // The columns the page gives it: 名称, 代码, 涨幅, 板块.
  static constexpr int kColumnIds[] = {1, 0, 2, 211};

  GridModelGGBK();
  ~GridModelGGBK() override;

  void SetStock(int16_t market, const std::wstring& code) {
    m_nMarket = market;
    m_strCode = code;
  }
  // Replaces the rows by the stock's blocks, in the order the block data
  // gives them.
  void ReloadBlocks();
  // The block data changed: rows again, then a refresh.
  void OnBlockDataChanged();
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
  bool subscribed() const { return m_bSubscribed; }

 private:
  void Subscribe(int32_t operation);

  std::wstring m_strCode;
  int16_t m_nMarket = 1;
  bool m_bSubscribed = false;
  int32_t req_id_ = 0;
};

#endif  // APP_PANELS_DETAIL_GRID_MODEL_GGBK_H_
