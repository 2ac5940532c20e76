// GridModelDZJY: the grid model of the single-stock page's block trades
// (大宗交易): one row per trade of the shown stock with its date, premium or
// discount, price, volume, amount and the buying and selling branches. Its
// owner fills the list from the web API's answer; the model subscribes to
// nothing. Each cell is painted on the model's own background colours; a
// right click on a cell hands the cell's text to the owner's callback.
//
// UI thread only. The grid owns the model once it is set.
#ifndef APP_PANELS_DETAIL_GRID_MODEL_DZJY_H_
#define APP_PANELS_DETAIL_GRID_MODEL_DZJY_H_

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "app/grid/grid_list_data_model.h"
#include "app/webapi/data_wapi_records.h"
#include "base/sigslot.h"

class GridModelDZJY : public GridListDataModel,
                      public sigslot::has_slots<sigslot::multi_threaded_local> {
 public:
  // (row, column, cell text, point in grid coordinates).
  using RightClick = std::function<void(int, int, const std::wstring&, POINT)>;
  static constexpr int kColumns = 7;

  // Colours are 0x00BBGGRR: the cells, the header cells and the cells of
  // the selected row.
  GridModelDZJY(RightClick on_right_click,
                COLORREF row_bk,
                COLORREF header_bk,
                COLORREF selected_bk);
  ~GridModelDZJY() override;

  void SetStock(int16_t market, const std::wstring& code) {
    m_nMarket = market;
    m_strCode = code;
  }
  void SetTrades(const std::vector<data_wapi_signal::BlockTradeItem>& trades) {
    m_vecTrades = trades;
  }
  const std::vector<data_wapi_signal::BlockTradeItem>& trades() const { return m_vecTrades; }
  int16_t market() const { return m_nMarket; }
  const std::wstring& code() const { return m_strCode; }

  int GetColumnCount() override { return kColumns; }
  int GetRowCount() override { return static_cast<int>(m_vecTrades.size()); }
  int GetColumnWidth(int column) override;
  int GetColumnHeader(int column,
                      std::wstring* title,
                      COLORREF* textColor,
                      COLORREF* backColor,
                      UINT* format) override;
  int GetRowHeader(int row,
                   bool selected,
                   std::wstring* text,
                   COLORREF* textColor,
                   COLORREF* backColor,
                   UINT* format) override;
  // -1 without trades, for a row out of range or a column above 6.
  int GetCellData(int row,
                  int column,
                  bool selected,
                  std::wstring* text,
                  COLORREF* textColor,
                  COLORREF* tint,
                  UINT* format,
                  bool* markup) override;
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
  void OnRightClick(int row, int displayColumn, int x, int y) override;

 private:
  std::wstring m_strCode;
  int16_t m_nMarket = 1;
  std::vector<data_wapi_signal::BlockTradeItem> m_vecTrades;
  COLORREF m_clrRowBk;
  COLORREF m_clrHeaderBk;
  COLORREF m_clrSelectedBk;
  RightClick m_fnRClick;
};

#endif  // APP_PANELS_DETAIL_GRID_MODEL_DZJY_H_
