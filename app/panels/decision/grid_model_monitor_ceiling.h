// GridModelMonitorCeiling: the model behind each grid of the limit-up
// monitor. It holds one list of MonitorCeilingRow records and shows them
// with the columns of its kind: on the live day the price, change, volume,
// amount and turnover cells come from the market store's live quotes (the
// Shanghai and Shenzhen A-share lists stay subscribed while the grid shows
// them), on a past day every cell comes from the file's row, untinted, so
// the day is shown as it was. Its own columns: the board count ("首板",
// "%d连板"), the seal volume in lots, the seal amount, the three limit times,
// the industry and the concept blocks.
//
// Sorting is the base's stable sort (equal keys keep their order, rows
// without a value go last, the current row and the selection follow their
// records); the model remembers the last sort and applies it again to every
// new list, so a 30-second refresh keeps the order the user chose. Live rows
// sort by the values shown. The industry column sorts by each record's rank
// among the list's industry texts in their GBK order (equal texts, equal
// ranks), worked out once per list.
//
// UI thread only. The grid owns the model.
#ifndef APP_PANELS_DECISION_GRID_MODEL_MONITOR_CEILING_H_
#define APP_PANELS_DECISION_GRID_MODEL_MONITOR_CEILING_H_

#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "app/grid/grid_model_hq_base.h"
#include "app/panels/decision/monitor_ceiling_files.h"

class GridModelMonitorCeiling : public GridModelHQBase {
 public:
  // Colours of the model's own columns (COLORREF).
  static constexpr COLORREF kBoardColor = 0xC4BFBC;
  static constexpr COLORREF kSealVolumeColor = 0xF4E202;
  static constexpr COLORREF kSealAmountColor = 0x59FFF1;
  static constexpr COLORREF kTimeColor = 0xC4BFBC;
  static constexpr COLORREF kBlockColor = 0xE0E0E0;

  GridModelMonitorCeiling();
  ~GridModelMonitorCeiling() override;

  // The column ids of a kind's grid, in order.
  static std::vector<int> ColumnIdsOf(int kind);

  // Kind, live flag, the kind's columns and a copy of |records|; the sort
  // memory stays.
  virtual void SetMonitorData(int kind,
                              bool live,
                              const std::vector<decision::MonitorCeilingRow>& records);
  // Replaces the records keeping the order the user sees: each current row
  // takes the first new record of its stock, the new stocks follow in their
  // own order; then the remembered sort, if any, applies again.
  virtual void UpdateMonitorData(int kind,
                                 bool live,
                                 const std::vector<decision::MonitorCeilingRow>& records);
  // The index of the first row of (code, market); the last row when none
  // (-1 for an empty list).
  int FindRow(const std::string& code, int16_t market) const;

  void StartGetData() override;
  void StopGetData() override;
  int SortRows(int column, bool order, int* currentRow, std::vector<int>* multiSelection) override;
  GridCellData FormatCell(const QuoteRow& row,
                          const data_center::StockHqRecord& quote,
                          const data_center::CWRecord& finance,
                          const data_center::KeySearchStockInfo& info,
                          int columnId) override;
  GridSortKey GetSortValue(int row, int columnId) override;

  int kind() const { return kind_; }
  bool live() const { return live_; }
  bool started() const { return started_; }
  bool sorted() const { return sorted_; }
  // The records in the order shown.
  std::vector<decision::MonitorCeilingRow> ShownRecords() const;
  const std::map<int, bool>& registered() const { return registered_; }

 protected:
  // The industry of a security as the industry column shows it.
  virtual std::wstring IndustryText(int16_t market, const std::string& code);

 private:
  void RebuildRows();
  // The answers of the subscribed market lists: the base's handling.
  void OnListAnswer(const data_center::structs::RegType2StockSimple_ans& ans,
                    const data_center::structs::RegType2StockSimple_req& req,
                    const data_center::structs::ResultMsg& msg);
  const decision::MonitorCeilingRow* RecordOf(const QuoteRow& row) const;
  // The industry rank of record |index| (kNoValueInt without an industry).
  int IndustryRank(size_t index);

  int kind_ = 0;
  bool live_ = true;
  // The records; each row's |user| is its record's index here.
  std::vector<decision::MonitorCeilingRow> records_;
  // The last sort: column index, order, current row, multi-selection.
  bool sorted_ = false;
  int sort_index_ = -1;
  bool sort_order_ = false;
  int sort_current_ = -1;
  std::vector<int> sort_multi_;
  std::map<int, bool> registered_;  // Market-list kind → registered.
  // The industry texts (GBK) the industry sort read, by market and code:
  // a security's industry does not change within the day.
  std::unordered_map<std::string, std::string> industry_texts_;
  // Per record, its industry rank; empty until the first industry sort of
  // the present records.
  std::vector<int> industry_ranks_;
  bool started_ = false;
  int32_t req_id_ = 0;
};

#endif  // APP_PANELS_DECISION_GRID_MODEL_MONITOR_CEILING_H_
