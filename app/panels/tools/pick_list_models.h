// The quote-grid models of three stock pickers:
// - GridModelPickStockList: the signal pool's stocks, each at the trade
//   day its signal fired (代码 名称 日期 and the quote columns); a stock hit
//   on two days gives two rows.
// - GridModelPickFormList: the stocks that show a K-line form, each with
//   the form's interval; a stock listed twice gives two rows, both with the
//   interval of its later entry.
// - GridModelMutilSignal: the stocks of 多信号共振 with the K-line forms
//   each showed over the period ("[name] " per form in 形态信号, red for
//   buy signals, green for sell signals).
// - GridModelPickZhanFaList: the stocks of a tactic at the day of the hit
//   (代码 名称 日期, for the categories 2 and 3 also 指标信号 with the
//   signals' names in red or green by the direction).
// Rows keep the reply's order (the grid sorts the view); the names come
// from the market store (empty for a security it does not know). A stock
// that does not trade (market status 2, or a latest price of at most
// 0.00001) shows "--" in grey in its price columns; one suspended or not
// yet listed (status 3) also in its volume columns and its date.
//
// While shown both keep the Shanghai and Shenzhen A-share lists and the
// block list pushed (kinds 0, 2 and 30).
//
// UI thread only. The grid owns a model once it is set.
#ifndef APP_PANELS_TOOLS_PICK_LIST_MODELS_H_
#define APP_PANELS_TOOLS_PICK_LIST_MODELS_H_

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "app/grid/grid_model_hq_base.h"
#include "app/webapi/pick_records.h"

namespace HuShenTool {

// One stock of a tactic at its day, with the names of its signals (GBK).
struct IndexTactics {
  int16_t market = 0;
  std::string code;
  std::string name;
  int date = 0;
  std::vector<std::string> names;
};

// One stock of the form list and the form's interval (the server's
// numbers, yyyymmdd).
struct ShapeStock : HQRowIndex {
  int64_t start = 0;
  int64_t end = 0;
};

}  // namespace HuShenTool

// What the two models share: the subscription and the "--" cells.
class GridModelPickBase : public GridModelHQBase {
 public:
  explicit GridModelPickBase(const char* class_name);
  ~GridModelPickBase() override;

  void StartGetData() override;
  void StopGetData() override;
  GridCellData FormatCell(const QuoteRow& row,
                          const data_center::StockHqRecord& quote,
                          const data_center::CWRecord& finance,
                          const data_center::KeySearchStockInfo& info,
                          int columnId) override;
  bool getting_data() const { return getting_data_; }

 protected:
  // The trading status of |row|: the market store's, 2 without a price.
  static int TradingStatus(const QuoteRow& row, const data_center::StockHqRecord& quote);
  // Columns of the table positions |ids| with the quote field ids; rows of
  // |stocks| with the store's names.
  void BuildColumns(const std::vector<int>& ids);
  void AddRow(int16_t market, const std::string& code, int user);

 private:
  const char* class_name_;
  std::map<int, int32_t> request_ids_;
  bool getting_data_ = false;
};

class GridModelPickStockList : public GridModelPickBase {
 public:
  GridModelPickStockList();
  ~GridModelPickStockList() override;

  // Columns (代码 名称 日期 ...) and one row per reply row, in order.
  void InitColumns(const std::vector<data_wapi_signal::IndexSignalItem>& rows);
  GridCellData FormatCell(const QuoteRow& row,
                          const data_center::StockHqRecord& quote,
                          const data_center::CWRecord& finance,
                          const data_center::KeySearchStockInfo& info,
                          int columnId) override;
  GridSortKey GetSortValue(int row, int columnId) override;
};

class GridModelPickFormList : public GridModelPickBase {
 public:
  GridModelPickFormList();
  ~GridModelPickFormList() override;

  // Columns and one row per record, in order; the map keeps the last
  // record of each stock.
  void InitColumns(const std::vector<data_wapi_signal::ShapeStockListItem>& records);
  // The row's stock with the interval of its map record.
  std::shared_ptr<HQRowIndex> GetRowUserData(int row) override;
  // The record of a security id; null when the list lacks it.
  const HuShenTool::ShapeStock* Find(int32_t security_id) const;

 private:
  std::map<int32_t, HuShenTool::ShapeStock> stocks_;
};

class GridModelMutilSignal : public GridModelPickBase {
 public:
  GridModelMutilSignal();
  ~GridModelMutilSignal() override;

  // Columns and one row per item, in order (a later item of a stock
  // replaces the earlier one in the map; both rows stay).
  void SetStockList(const std::vector<data_wapi_signal::MultiSignalStockItem>& items,
                    int trade_type);
  // The 形态信号 text of a security id: "[name] " per form; empty when the
  // list lacks it or it has no forms.
  std::wstring ShapeText(int32_t security_id) const;
  GridCellData FormatCell(const QuoteRow& row,
                          const data_center::StockHqRecord& quote,
                          const data_center::CWRecord& finance,
                          const data_center::KeySearchStockInfo& info,
                          int columnId) override;
  GridSortKey GetSortValue(int row, int columnId) override;
  int trade_type() const { return trade_type_; }

 private:
  int trade_type_ = 1;
  std::map<int32_t, data_wapi_signal::MultiSignalStockItem> items_;
};

class GridModelPickZhanFaList : public GridModelPickBase {
 public:
  GridModelPickZhanFaList();
  ~GridModelPickZhanFaList() override;

  // Columns of |category| and one row per record, in order.
  void SetStockList(const std::vector<HuShenTool::IndexTactics>& records,
                    int category,
                    int direction);
  GridCellData FormatCell(const QuoteRow& row,
                          const data_center::StockHqRecord& quote,
                          const data_center::CWRecord& finance,
                          const data_center::KeySearchStockInfo& info,
                          int columnId) override;
  GridSortKey GetSortValue(int row, int columnId) override;
  // The record of (market, code, date); null when there is none.
  const HuShenTool::IndexTactics* Find(int16_t market, const std::string& code, int date) const;

 private:
  int category_ = 0;
  int direction_ = 1;
  std::vector<HuShenTool::IndexTactics> records_;
};

#endif  // APP_PANELS_TOOLS_PICK_LIST_MODELS_H_
