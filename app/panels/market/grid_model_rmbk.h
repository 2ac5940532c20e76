// GridModelRMBK: the blocks of one block kind with their live block quotes,
// the list of the hot-block page (热门板块). Kinds: 0 all blocks of the
// five categories, 1 industry ("HYBK"), 2 concept ("CONCEPT"), 3 region
// ("DYBK"), 4 style ("FGBK"), 5 industrial chain ("CYBK"), 7 the blocks
// whose codes are passed in; any other kind lists nothing.
//
// Columns: the row number 序号 (id 218) first, for style blocks a check box
// (id 217) before it, then 代码, 名称 and the block quote columns (涨幅 …
// 近一年涨幅): 20 columns for kind 4, 19 for the others. The model keeps the
// set of checked block codes (a click on the box toggles it without
// moving the selection) and can show only the checked blocks. The box and
// the row number neither sort nor move; the user's column order is kept
// like that of the quote list ("rmbk_main_colorder").
//
// Listeners: check (the checked set changed), layout (the grid needs a new
// layout) and rows (the shown rows changed), each told with (0, 0).
//
// UI thread only. The page configures the model and hands it to its grid,
// which owns it.
#ifndef APP_PANELS_MARKET_GRID_MODEL_RMBK_H_
#define APP_PANELS_MARKET_GRID_MODEL_RMBK_H_

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/grid/grid_handler.h"
#include "app/grid/grid_model_hq_base.h"

namespace market {
// Column ids of the box and the row number.
inline constexpr int kRmbkCheckColumnId = 217;
inline constexpr int kRmbkRowNumberColumnId = 218;
// The box image of a DPI scale in percent: "common\check_box_1.png", at
// another scale than 100 "common\check_box_1@<scale>.png".
std::wstring CheckBoxImageName(int scalePercent);
// Its side in pixels: max(12, scale × 15 / 100).
int CheckBoxSide(int scalePercent);
// The saved style-block filter's text: the security ids of |codes| (market
// 8: 800000000 + the numeric code) joined by "," in the set's order; a
// code that is not all digits (or too long for an id) is left out.
std::wstring FilterIds(const std::set<std::string>& codes);
// The value of "stockIdStr=" in a request text, up to the next "&" or the
// end; false when there is no such parameter.
bool StockIdStrOf(const std::wstring& request, std::wstring* value);
// True when |value| holds nothing but spaces, tabs, carriage returns and
// line feeds (a saved filter of no block).
bool IsBlankFilter(const std::wstring& value);
}  // namespace market

class GridModelRMBK : public GridModelHQBase {
 public:
  enum Listener { kCheckListener, kLayoutListener, kRowsListener };

  GridModelRMBK();
  ~GridModelRMBK() override;

  virtual void Configure(int blockKind, const std::vector<std::string>& codes);
  virtual void ReloadBlocks(const data_center::structs::ResultMsg& msg);
  void LoadBlocks(const std::vector<std::string>& codes);
  void ApplyFilter();
  void SetShowCheckedOnly(bool on);
  void ClearChecked();
  bool IsChecked(const std::string& code) const { return checked_.count(code) != 0; }
  void Check(const std::string& code) { checked_.insert(code); }
  template <class T>
  void AddListener(Listener which, T* object, void (T::*method)(WPARAM, LPARAM)) {
    Listeners(which).push_back(std::make_unique<MemHandler<T>>(object, method));
  }
  void SetColumnOrderFile(const std::wstring& path, const std::wstring& key);
  void ApplyColumnOrder();

  void StartGetData() override;
  void StopGetData() override;
  int DrawCell(int row,
               int column,
               HDC hdc,
               RECT* cell,
               bool selected,
               int unused,
               bool hotRow,
               bool hotColumn,
               int sortDirection,
               Gdiplus::Image* arrowImage,
               RECT* arrowSource,
               DuiLib::CPaintManagerUI* paintManager) override;
  int GetDrawCellData(int row,
                      int column,
                      bool selected,
                      std::wstring* text,
                      COLORREF* textColor,
                      COLORREF* tint,
                      UINT* format,
                      std::wstring* imagePath,
                      bool* markup) override;
  int SortRows(int column, bool order, int* currentRow, std::vector<int>* multiSelection) override;
  void MoveColumn(int fromDisplayColumn, int toDisplayColumn) override;
  void OnCellClicked(int row, int column) override;
  bool IsCellSelectable(int row, int column) override;
  void RegType2StockSimpleHandleData(const data_center::structs::RegType2StockSimple_ans& ans,
                                     const data_center::structs::RegType2StockSimple_req& req,
                                     const data_center::structs::ResultMsg& msg) override;
  GridCellData FormatCell(const QuoteRow& row,
                          const data_center::StockHqRecord& quote,
                          const data_center::CWRecord& finance,
                          const data_center::KeySearchStockInfo& info,
                          int columnId) override;
  GridSortKey GetSortValue(int row, int columnId) override;

  int block_kind() const { return blockKind_; }
  bool show_checked_only() const { return showCheckedOnly_; }
  const std::set<std::string>& checked() const { return checked_; }
  const std::vector<QuoteRow>& all_rows() const { return allRows_; }
  bool started() const { return started_; }

 private:
  GridEventList& Listeners(Listener which);
  void Tell(Listener which);
  int ColumnId(int column) const;

  std::wstring columnOrderFile_;
  std::wstring columnOrderKey_;
  std::vector<QuoteRow> allRows_;
  int blockKind_ = -1;
  std::set<std::string> checked_;
  bool showCheckedOnly_ = false;
  GridEventList checkListeners_;
  GridEventList layoutListeners_;
  GridEventList rowsListeners_;
  bool started_ = false;
  int32_t reqId_ = 0;
};

#endif  // APP_PANELS_MARKET_GRID_MODEL_RMBK_H_
