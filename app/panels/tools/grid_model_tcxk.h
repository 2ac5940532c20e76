// GridModelTcxk: the stock lists of 题材星空's lower part (the current
// theme's stocks and the stocks common to the chosen themes). Columns 代码,
// 名称, 最新, 涨幅, 开盘涨幅, 换手率, 涨停标签 and 所属题材; the rows are
// the given stocks in the given order. While shown it keeps the Shanghai
// and Shenzhen A-share lists pushed (kinds 0 and 2), so its rows follow the
// market whatever their number.
//
// 开盘涨幅 is the open against the previous close; 涨停标签 reads the
// consecutive limit-up days the quote carries for a stock ("首板",
// "N连板"); 所属题材 joins the stock's concept blocks with "|".
//
// UI thread only. The grid owns a model once it is set; a model still
// subscribed cancels its lists when it is destroyed.
#ifndef APP_PANELS_TOOLS_GRID_MODEL_TCXK_H_
#define APP_PANELS_TOOLS_GRID_MODEL_TCXK_H_

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "app/grid/grid_model_hq_base.h"

class GridModelTcxk : public GridModelHQBase {
 public:
  // Column ids of the columns this model formats itself.
  static constexpr int kLastColumn = 3;
  static constexpr int kOpenChangeColumn = 187;
  static constexpr int kLimitUpTagColumn = 190;
  static constexpr int kThemesColumn = 191;

  // The names of a stock's concept blocks (market, GBK code).
  using ThemeNames = std::function<std::vector<std::wstring>(int16_t, const std::string&)>;

  GridModelTcxk();
  ~GridModelTcxk() override;

  // Columns and rows of |list| (GBK codes and names), in order.
  void SetStocks(const std::vector<QuoteRow>& list);
  void StartGetData() override;
  void StopGetData() override;
  bool getting_data() const { return !request_ids_.empty(); }
  void set_theme_names(ThemeNames names) { theme_names_ = std::move(names); }

  GridCellData FormatCell(const QuoteRow& row,
                          const data_center::StockHqRecord& quote,
                          const data_center::CWRecord& finance,
                          const data_center::KeySearchStockInfo& info,
                          int columnId) override;
  GridSortKey GetSortValue(int row, int columnId) override;

  // The open against the previous close in percent (0 without a previous
  // close).
  static double OpenChange(const data_center::StockHqRecord& quote);

 private:
  // Quote-list kind → the request id of its subscription.
  std::map<int, int32_t> request_ids_;
  ThemeNames theme_names_;
};

#endif  // APP_PANELS_TOOLS_GRID_MODEL_TCXK_H_
