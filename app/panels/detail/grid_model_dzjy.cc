/*
 * Turns a list of block trades into grid cells: titles, widths, text and colours by column number,
 * with rows numbered from 1. The owner replaces the trades as a whole through SetTrades, and both
 * GetRowCount and GetCellData work from that one list. Painting fills the model's own background
 * first and leaves the rest to the base class. A right click runs GetCellData again to obtain the
 * text for the owner's callback.
 */
#include "app/panels/detail/grid_model_dzjy.h"

#include "app/grid/grid_paint.h"
#include "base/log.h"
#include "platform/sysapi/format.h"

namespace {

constexpr COLORREF kText = 0xC4BFBC;
constexpr COLORREF kValue = 0xE5E5E5;
constexpr COLORREF kBranch = 0x36F6F4;
// COLORREF keeps red in the low byte: 0x2728EA is red EA, green 28, blue 27, so premiums show red
// and discounts green.
constexpr COLORREF kPremium = 0x2728EA;
constexpr COLORREF kDiscount = 0x24ED31;
// Centred both ways on one line; cells also end with an ellipsis.
constexpr UINT kHeaderFormat = 37;
// The header's 37 is 0x25; this adds the end-ellipsis bit 0x8000.
constexpr UINT kCellFormat = 0x8025;
// The index is the column number, so this order must match the cases of GetCellData and the widths
// of GetColumnWidth.
constexpr const wchar_t* kTitles[GridModelDZJY::kColumns] = {
    L"日期", L"行为", L"成交价", L"成交量(万股)", L"成交额(万元)", L"买入营业部", L"卖出营业部"};

}  // namespace

GridModelDZJY::GridModelDZJY(RightClick on_right_click,
                             COLORREF row_bk,
                             COLORREF header_bk,
                             COLORREF selected_bk)
    : m_clrRowBk(row_bk),
      m_clrHeaderBk(header_bk),
      m_clrSelectedBk(selected_bk),
      m_fnRClick(std::move(on_right_click)) {}

GridModelDZJY::~GridModelDZJY() {
  fw::log::LogInfo(L"GridModelDZJY::~GridModelDZJY|~GridModelDZJY():%x",
                   static_cast<unsigned>(reinterpret_cast<uintptr_t>(this)));
}

// Five columns of 120 and two of 400 make 1400 in all; any other column gets 0.
int GridModelDZJY::GetColumnWidth(int column) {
  if (column >= 0 && column <= 4)
    return 120;
  if (column == 5 || column == 6)
    return 400;
  return 0;
}

// Column -1 is the row-number column. Any other unknown column leaves the title as the caller
// passed it, while colours and format are still set.
int GridModelDZJY::GetColumnHeader(int column,
                                   std::wstring* title,
                                   COLORREF* textColor,
                                   COLORREF* backColor,
                                   UINT* format) {
  if (column == -1)
    *title = L"序号";
  else if (column >= 0 && column < kColumns)
    *title = kTitles[column];
  *textColor = kText;
  *backColor = m_clrHeaderBk;
  *format = kHeaderFormat;
  return 0;
}

int GridModelDZJY::GetRowHeader(int row,
                                bool selected,
                                std::wstring* text,
                                COLORREF* textColor,
                                COLORREF* backColor,
                                UINT* format) {
  *text = sysapi::FormatW(L"%d", row + 1);
  *textColor = kText;
  *backColor = selected ? m_clrSelectedBk : m_clrRowBk;
  *format = kHeaderFormat;
  return 0;
}

int GridModelDZJY::GetCellData(int row,
                               int column,
                               bool selected,
                               std::wstring* text,
                               COLORREF* textColor,
                               COLORREF* tint,
                               UINT* format,
                               bool* markup) {
  // On -1 none of the outputs has been written, so a caller that reads them must preset them.
  if (m_vecTrades.empty() || row < 0 || row >= GetRowCount() || column < 0 || column > 6)
    return -1;
  const data_wapi_signal::BlockTradeItem& t = m_vecTrades[static_cast<size_t>(row)];
  switch (column) {
    case 0:
      *text = t.tradeDate.substr(0, 10);
      *textColor = kText;
      break;
    case 1:
      // Type 1 is a premium, 2 a discount, 3 neither. A ratio of 0.05 prints 溢5.00%. A discount's
      // ratio is expected to be negative, so -0.05 times -100 prints 折5.00%.
      if (t.premiunRatioType == 1) {
        *text = sysapi::FormatW(L"溢%.2f%%", t.premiunRatio * 100);
        *textColor = kPremium;
      } else if (t.premiunRatioType == 2) {
        *text = sysapi::FormatW(L"折%.2f%%", t.premiunRatio * -100);
        *textColor = kDiscount;
      } else if (t.premiunRatioType == 3) {
        *text = L"平0%";
        *textColor = kValue;
      } else {
        text->clear();
      }
      break;
    case 2:
      *text = sysapi::FormatW(L"%.2f", t.dealPrice);
      *textColor = kValue;
      break;
    // A dealVolume of 250000 prints 25.00, in the 万股 unit that the title names; the amount below
    // is scaled the same way.
    case 3:
      *text = sysapi::FormatW(L"%.2f", t.dealVolume / 10000.0);
      *textColor = kValue;
      break;
    case 4:
      *text = sysapi::FormatW(L"%.2f", t.dealAmt / 10000.0);
      *textColor = kValue;
      break;
    case 5:
      *text = t.buyerName;
      *textColor = kBranch;
      break;
    default:
      *text = t.sellerName;
      *textColor = kBranch;
      break;
  }
  *tint = selected ? m_clrSelectedBk : m_clrRowBk;
  *format = kCellFormat;
  *markup = false;
  return 0;
}

int GridModelDZJY::DrawCell(int row,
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
                            DuiLib::CPaintManagerUI* paintManager) {
  // The model's own backgrounds under the base's text.
  if (hdc && cell) {
    // Row -1 is the header. The fill must come before the base call, or it would cover the text.
    const COLORREF bk = row == -1 ? m_clrHeaderBk : (selected ? m_clrSelectedBk : m_clrRowBk);
    grid_paint::FillSolid(hdc, *cell, bk);
  }
  return GridListDataModel::DrawCell(row, column, hdc, cell, selected, unused, hotRow, hotColumn,
                                     sortDirection, arrowImage, arrowSource, paintManager);
}

void GridModelDZJY::OnRightClick(int row, int displayColumn, int x, int y) {
  if (!m_fnRClick)
    return;
  std::wstring text;
  COLORREF colour = 0, tint = 0;
  UINT format = 0;
  bool markup = false;
  // The result is ignored: for a click on no valid cell the callback still runs, with an empty
  // text.
  GetCellData(row, displayColumn, false, &text, &colour, &tint, &format, &markup);
  m_fnRClick(row, displayColumn, text, POINT{x, y});
}
