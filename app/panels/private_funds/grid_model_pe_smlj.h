// GridModelPeSmlj: the model behind the paged fund grid of 私募英雄榜 and
// of the series list. It stands for the server's whole list (GetRowCount is
// the server's total) but holds only the rows fetched so far, so a list of
// 100,000 funds with two pages loaded keeps two pages of records. Cells:
// the fund name (a markup text with the "new" icon for new funds, the name
// escaped so that it cannot add markup of its own), counts, coloured
// percentages and the holding value in 万/亿 units. A header click does not
// sort here: it hands the column's server sort key to |on_sort_key|.
//
// UI thread only. The grid owns the model.
#ifndef APP_PANELS_PRIVATE_FUNDS_GRID_MODEL_PE_SMLJ_H_
#define APP_PANELS_PRIVATE_FUNDS_GRID_MODEL_PE_SMLJ_H_

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "app/grid/grid_model_hq_base.h"
#include "app/webapi/holder_records.h"

class GridModelPeSmlj : public GridModelHQBase {
 public:
  using Record = data_wapi_signal::CirHolderData;

  static constexpr COLORREF kFollowedName = RGB(0x02, 0xe2, 0xf4);
  static constexpr COLORREF kPlainName = RGB(0xf4, 0xf6, 0x36);
  static constexpr COLORREF kNeutral = RGB(0xe6, 0xe6, 0xe6);
  static constexpr COLORREF kRise = RGB(0xea, 0x28, 0x27);
  static constexpr COLORREF kFall = RGB(0x31, 0xed, 0x24);
  static constexpr COLORREF kSelectedBack = RGB(0x32, 0x33, 0x37);
  static constexpr COLORREF kBack = RGB(0x1c, 0x1d, 0x21);

  GridModelPeSmlj();
  ~GridModelPeSmlj() override;

  // The columns of the mode, the total, and |records| into rows 0, 1, ...;
  // returns how many were placed (records past the total are dropped).
  int SetData(const std::vector<Record>& records, bool fund_list, int total);
  // Puts |records| into the rows from |first| (0-based) on, only rows inside
  // [0, total), then refreshes.
  void FillRows(const std::vector<Record>& records, int first, int skip = 0);
  // Every row becomes empty (the count stays); the cell cache empties.
  void ClearRows();
  void SetAttentionId(int row, int id);
  // -1 outside the rows.
  int GetAttentionId(int row) const;
  // The row's record (an empty one for a row not fetched); false outside.
  bool RecordAt(int row, Record* out) const;
  // Rows fetched so far.
  size_t loaded_rows() const { return records_.size(); }
  int total() const { return total_; }
  bool fund_list() const { return fund_list_; }
  // The server sort key of a model column ("" outside the columns).
  std::wstring SortKeyOf(int column) const;
  // Receives the sort key of a clicked header.
  std::function<void(const std::wstring&)> on_sort_key;

  int GetRowCount() override;
  int GetCellData(int row,
                  int column,
                  bool selected,
                  std::wstring* text,
                  COLORREF* textColor,
                  COLORREF* tint,
                  UINT* format,
                  bool* markup) override;
  std::shared_ptr<HQRowIndex> GetRowUserData(int row) override;
  int SetSortColumn(int column, bool ascending) override;
  // A header click: hands the column's server sort key to |on_sort_key|.
  bool OnSortColumnChanged(int column) override;
  int SortRows(int column, bool order, int* currentRow, std::vector<int>* multiSelection) override;
  void StartGetData() override {}
  void StopGetData() override {}

 protected:
  void FillRowCache(int row) override;

 private:
  const Record& RowRecord(int row) const;
  GridCellData FormatRecordCell(const Record& r, int column_id) const;

  std::map<int, Record> records_;  // Fetched rows by index.
  std::vector<std::wstring> sort_keys_;
  int total_ = 0;
  bool fund_list_ = true;
};

namespace private_funds {
// |text| with the characters of the kit's markup tags ({ } < >) replaced by
// their full-width forms, so that a name shows as it is.
std::wstring EscapeMarkup(const std::wstring& text);
}  // namespace private_funds

#endif  // APP_PANELS_PRIVATE_FUNDS_GRID_MODEL_PE_SMLJ_H_
