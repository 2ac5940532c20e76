/*
 * Gives grid models neutral defaults for their hooks, so that a derived model overrides just what
 * it needs, and paints cells for all models that keep the shared drawing. DrawCell asks the model
 * for text, colours, tint and format, through the header methods for row or column -1 and
 * GetDrawCellData otherwise, and settles one text colour. It then takes one path: title with sort
 * arrow, text with image, markup, or plain text. NotifyViews runs the other way, passing a model's
 * changes to the handlers registered in |views|.
 */
#include "app/grid/grid_list_data_model.h"

#include <algorithm>

#include "app/grid/grid_paint.h"
#include "platform/duikit/render_engine.h"
#include "platform/gfx/gdiplus.h"

GridListDataModel::GridListDataModel() = default;
GridListDataModel::~GridListDataModel() = default;

// Leaves the colour untouched; DrawCell starts it at 0 and reads 0 as no column colour.
int GridListDataModel::GetColumnTextColor(int, COLORREF*) {
  return 0;
}

// Drops the second string, so DrawCell's image path is reached only with a model that overrides
// this.
int GridListDataModel::GetDrawCellData(int row,
                                       int column,
                                       bool selected,
                                       std::wstring* text,
                                       COLORREF* textColor,
                                       COLORREF* tint,
                                       UINT* format,
                                       std::wstring*,
                                       bool* markup) {
  return GetCellData(row, column, selected, text, textColor, tint, format, markup);
}

std::shared_ptr<HQRowIndex> GridListDataModel::GetRowUserData(int) {
  return nullptr;
}

void GridListDataModel::StartGetData() {}
void GridListDataModel::StopGetData() {}
int GridListDataModel::SetSortColumn(int, bool) {
  return 0;
}
int GridListDataModel::SortRows(int, bool, int*, std::vector<int>*) {
  return 0;
}
bool GridListDataModel::IsKeepSelectionOnSort() {
  return false;
}
void GridListDataModel::OnRowSelected(int, int) {}
void GridListDataModel::OnRowDoubleClicked(int, int) {}
void GridListDataModel::OnKeyReturn(int) {}
void GridListDataModel::OnKeyF10(int) {}
void GridListDataModel::OnKeyF5(int) {}
void GridListDataModel::OnRightClick(int, int, int, int) {}
void GridListDataModel::MoveRows(std::vector<int>, int) {}
void GridListDataModel::MoveColumn(int, int) {}
void GridListDataModel::OnButtonClicked(int) {}
void GridListDataModel::SetVisible(bool) {}
void GridListDataModel::OnActive(bool) {}
// An override that skips this must set |connected| itself, or the flag goes stale.
void GridListDataModel::OnConnectionChanged(bool c) {
  connected = c;
}
void GridListDataModel::SetPainting(bool) {}
bool GridListDataModel::OnHoverCellDraw(int, int, HDC, int, RECT*, POINT*, POINT*) {
  return false;
}
bool GridListDataModel::OnCellLeave(int, int, HDC, int, RECT*, POINT*, POINT*) {
  return false;
}
bool GridListDataModel::OnHoverTipDraw(int, int, HDC, RECT*, POINT*, POINT*) {
  return false;
}
void GridListDataModel::OnCellHover(int, int, int, int) {}
void GridListDataModel::ClearCache() {}
void GridListDataModel::GetStockList(std::vector<StockKey>*, int) {}
void GridListDataModel::OnScrolled() {}
void GridListDataModel::OnPageChanged(int, int, int) {}
void GridListDataModel::OnCellClicked(int, int) {}
// Unlike the other yes/no hooks here, this defaults to true: a model opts cells out, not in.
bool GridListDataModel::IsCellSelectable(int, int) {
  return true;
}
bool GridListDataModel::OnCellClickPopup(int, int, int, int) {
  return false;
}
bool GridListDataModel::OnSortColumnChanged(int) {
  return false;
}
void GridListDataModel::ResetPage() {}

void GridListDataModel::NotifyViews(int flag, int b) {
  // A negative flag turns into a huge unsigned WPARAM; a handler gets it back by casting to int.
  GridEventHandlers::Fire(views, static_cast<WPARAM>(flag), static_cast<LPARAM>(b));
}

namespace {

// COLORREF keeps red in the low byte and ARGB keeps it above green, so the bytes are swapped and
// full opacity added: 0x0000FF becomes 0xFFFF0000.
DWORD Argb(COLORREF c) {
  return 0xFF000000u | (static_cast<DWORD>(GetRValue(c)) << 16) |
         (static_cast<DWORD>(GetGValue(c)) << 8) | GetBValue(c);
}

SIZE MeasureSingleLine(HDC hdc, const std::wstring& text) {
  RECT calc{0, 0, 0, 0};
  // DT_CALCRECT only measures, with the font currently selected into |hdc|.
  DrawTextW(hdc, text.c_str(), -1, &calc, DT_CALCRECT | DT_SINGLELINE);
  return SIZE{calc.right - calc.left, calc.bottom - calc.top};
}

void DrawImagePart(HDC hdc, Gdiplus::Image* image, int x, int y, int w, int h, int sx, int sy) {
  // The width can reach zero or less when a title leaves no room for its arrow.
  if (w <= 0 || h <= 0)
    return;
  Gdiplus::Graphics g(hdc);
  // Source and target have the same size, so a narrowed arrow is cut off, not squeezed.
  g.DrawImage(image, Gdiplus::Rect(x, y, w, h), sx, sy, w, h, Gdiplus::UnitPixel);
}

}  // namespace

int GridListDataModel::DrawCell(int row,
                                int column,
                                HDC hdc,
                                RECT* cell,
                                bool selected,
                                int,
                                bool hotRow,
                                bool hotColumn,
                                int sortDirection,
                                Gdiplus::Image* arrowImage,
                                RECT* arrowSource,
                                DuiLib::CPaintManagerUI* paintManager) {
  if (!hdc || !cell)
    return 0;
  // Reused from cell to cell: a price text is past the string's inline
  // room, and a page of cells would allocate each of them anew.
  thread_local std::wstring text, second;
  // Both strings still hold the previous cell's content, which would show again if the model set
  // nothing.
  text.clear();
  second.clear();
  COLORREF text_color = 0x0000FF;  // #ff0000: a model that sets none shows red.
  COLORREF tint = 0, column_color = 0;
  UINT format = DT_SINGLELINE;
  bool markup = false;
  if (row == -1)
    GetColumnHeader(column, &text, &text_color, &tint, &format);
  else if (column == -1)
    GetRowHeader(row, selected, &text, &text_color, &tint, &format);
  else
    GetDrawCellData(row, column, selected, &text, &text_color, &tint, &format, &second, &markup);
  GetColumnTextColor(column, &column_color);

  // The hover tint replaces kTintBrown too; rose and fell survive because the text colour below
  // depends on them.
  if (row >= 0 && hotRow && !selected && tint != kTintRose && tint != kTintFell)
    tint = kGridRowBackColor;
  RECT tr{cell->left + 5, cell->top, cell->right - 5, cell->bottom};
  COLORREF color;
  // A tint wins over the hovered column's colour, which wins over the model's own.
  if (tint == kTintRose)
    color = kGridRiseTintTextColor;
  else if (tint == kTintFell)
    color = kGridFallColor;
  else if (column_color != 0 && hotRow && hotColumn)
    color = column_color;
  else
    color = text_color;
  // Constructed before the calls below change the DC, so that it sees the caller's state.
  grid_paint::ScopedTextState saved(hdc);
  SetBkMode(hdc, TRANSPARENT);
  SetTextColor(hdc, color);
  // With 5 pixels off each side, a cell 10 wide or less draws nothing.
  if (tr.right <= tr.left)
    return 0;
  const int height = cell->bottom - cell->top;

  if (row == -1 && column >= 0 && arrowImage && arrowSource && sortDirection != 0) {
    const SIZE title = MeasureSingleLine(hdc, text);
    const int aw = arrowSource->right - arrowSource->left;
    const int ah = arrowSource->bottom - arrowSource->top;
    int ax;
    int drawn_w = aw;
    if (format & (DT_RIGHT | DT_WORDBREAK)) {
      ax = tr.right - aw;
      // The title gives way to the arrow: with a right edge of 95 and an arrow 8 wide, the arrow
      // starts at 87 and the title ends at 82.
      tr.right = ax - 5;
      if (format & DT_WORDBREAK)
        tr.top = cell->top + (height - 2 * title.cy) / 2 + 1;
    } else if (format & DT_CENTER) {
      // Half the title's width past the middle: for 5 to 95 and a title 30 wide, the arrow starts
      // at 70.
      ax = tr.left + (tr.right - tr.left) / 2 + title.cx / 2 + 5;
      drawn_w = std::min(aw, static_cast<int>(tr.right) - ax);
    } else {
      ax = tr.left + title.cx + 5;
      drawn_w = std::min(aw, static_cast<int>(tr.right) - ax);
    }
    DrawTextW(hdc, text.c_str(), -1, &tr, format);
    DrawImagePart(hdc, arrowImage, ax, cell->top + (height - ah) / 2 + 2, drawn_w, ah,
                  arrowSource->left, arrowSource->top);
    return 0;
  }

  if (!second.empty()) {
    Gdiplus::Image* image = DuiLib::CRenderEngine::GetSkinImage(second.c_str());
    RECT text_rect = *cell;
    if (image) {
      const int iw = static_cast<int>(image->GetWidth());
      const int ih = static_cast<int>(image->GetHeight());
      int ix;
      if (format & DT_RIGHT) {
        ix = tr.right - iw;
        // For a cell ending at 100 and an image 16 wide, image start and text end are both 79.
        text_rect.right -= iw + 5;
      } else {
        ix = tr.left + MeasureSingleLine(hdc, text).cx + 5;
      }
      DrawTextW(hdc, text.c_str(), -1, &text_rect, format);
      Gdiplus::Graphics g(hdc);
      g.DrawImage(image, ix, cell->top + (height - ih) / 2 + 1, iw, ih);
    } else {
      DrawTextW(hdc, text.c_str(), -1, &text_rect, format);
    }
    return 0;
  }

  // Must come before the text, which it would cover. The last pixel column and row stay unfilled.
  if (row >= 0 && column >= 0 && (tint == kTintRose || tint == kTintFell || tint == kTintBrown))
    grid_paint::FillSolid(hdc, RECT{cell->left, cell->top, cell->right - 1, cell->bottom - 1},
                          tint);
  if (markup) {
    int links = 0;
    // Markup starts from the model's colour, not the one chosen above for tint or hover.
    DuiLib::CRenderEngine::DrawHtmlText(hdc, paintManager, tr, text.c_str(), Argb(text_color),
                                        nullptr, nullptr, links, -1, format);
    return 0;
  }
  if (format & DT_WORDBREAK) {
    const SIZE one = MeasureSingleLine(hdc, text);
    // Assumes two lines, as the header path does, whatever the text really needs.
    tr.top = cell->top + (height - 2 * one.cy) / 2 + 1;
  }
  DrawTextW(hdc, text.c_str(), -1, &tr, format);
  return 0;
}
