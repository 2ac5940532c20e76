// The stock grid of the sector-positioning page (卡位): the ticked rotating
// groups' stocks with their live quotes and one column "卡位属性" listing
// the groups each stock belongs to. While the grid shows data the model
// keeps the two A-share market lists registered (once, however often the
// grid starts it), so the cached quotes it formats stay current.
//
// UI thread only.
#ifndef APP_PANELS_SECTOR_TOOLS_GRID_MODEL_KAWEI_STOCK_H_
#define APP_PANELS_SECTOR_TOOLS_GRID_MODEL_KAWEI_STOCK_H_

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "app/grid/grid_model_hq_base.h"

struct KaWeiStockItem {
  int16_t market = 0;
  std::string code;
  std::set<std::string> attributes;  // GBK
};

class GridModelKaWeiStock : public GridModelHQBase {
 public:
  static constexpr int kColumnIds[] = {0, 1, 2, 3, 18, 16, 181};
  static constexpr int kAttributeColumn = 181;

  GridModelKaWeiStock() = default;
  ~GridModelKaWeiStock() override;

  void StartGetData() override;
  void StopGetData() override;
  // The rows of |items| in order (a repeated security keeps its last item).
  virtual void SetStocks(const std::vector<KaWeiStockItem>& items);
  KaWeiStockItem GetStockItem(int16_t market, const std::string& code) const;
  bool started() const { return started_; }

  GridCellData FormatCell(const QuoteRow& row,
                          const data_center::StockHqRecord& quote,
                          const data_center::CWRecord& finance,
                          const data_center::KeySearchStockInfo& info,
                          int columnId) override;
  GridSortKey GetSortValue(int row, int columnId) override;

 protected:
  void ReadRecords(const QuoteRow& row,
                   data_center::StockHqRecord* quote,
                   data_center::CWRecord* finance,
                   data_center::KeySearchStockInfo* info) override;

 private:
  void SendLists(int32_t action);

  bool started_ = false;
  std::map<int, bool> lists_;
  std::map<int32_t, KaWeiStockItem> items_;
};

#endif  // APP_PANELS_SECTOR_TOOLS_GRID_MODEL_KAWEI_STOCK_H_
