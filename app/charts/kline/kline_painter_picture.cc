// KLinePainter: the body picture (drawn once into a memory bitmap and
// copied on every paint), the body it holds, the pane header strips and
// the paint objects.
//
// Coordinates are the window's; the memory bitmap covers the chart and its
// DC's origin is moved so the same coordinates land in it.
#include "app/charts/indicators/chart_colors.h"
#include "app/charts/indicators/chart_draw.h"
#include "app/charts/indicators/zb_region_mgr.h"
#include "app/charts/kline/kline_data.h"
#include "app/charts/kline/kline_paint_util.h"
#include "app/charts/kline/kline_painter.h"
#include "app/charts/kline/kline_window.h"

namespace kline {

using paint::FillArgb;

// FreePaintObjects tests and nulls each handle, so it makes no difference here which of them a
// paint has created.
KLinePainter::~KLinePainter() {
  FreePaintObjects();
}

// Creates just the handles that are null, so a repeated call is cheap once they exist.
// FreePaintObjects nulls them, and this must run again after it before a font or the pen is
// selected.
void KLinePainter::EnsureFonts() {
  if (!font_chart_)
    font_chart_ = ChartCreateFont(font_height_, FW_NORMAL, font_face_.c_str());
  if (!font_title_)
    font_title_ = ChartCreateFont(title_font_height_, FW_NORMAL, font_face_.c_str());
  if (!font_small_)
    font_small_ = ChartCreateFont(-12, FW_NORMAL, font_face_.c_str());
  if (!pen_black_)
    pen_black_ = CreatePen(PS_SOLID, 1, RGB(0, 0, 0));
}

// Both sizes are created at the first call, whichever is asked for. The painter owns the returned
// handle: a caller must not delete it, nor keep it past a PaintBody that makes a new bitmap,
// because FreePaintObjects deletes the mark fonts too.
HFONT KLinePainter::MarkFont(bool hover) {
  if (!font_mark_)
    font_mark_ = ChartCreateFont(19, FW_NORMAL, font_face_.c_str());
  if (!font_mark_hover_)
    font_mark_hover_ = ChartCreateFont(22, FW_NORMAL, font_face_.c_str());
  return hover ? font_mark_hover_ : font_mark_;
}

void KLinePainter::FreePaintObjects() {
  if (cache_dc_) {
    // GDI does not delete a bitmap that is still selected into a DC, so the DC gets its first
    // bitmap back before cache_bitmap_ is deleted.
    if (cache_old_bitmap_)
      SelectObject(cache_dc_, cache_old_bitmap_);
    DeleteDC(cache_dc_);
  }
  if (cache_bitmap_)
    DeleteObject(cache_bitmap_);
  cache_dc_ = nullptr;
  cache_bitmap_ = nullptr;
  cache_old_bitmap_ = nullptr;
  // The fonts go after the memory DC, which may still have one of them selected. Nulling each
  // handle is what makes EnsureFonts and MarkFont create it again.
  for (HFONT* f : {&font_chart_, &font_title_, &font_small_, &font_mark_, &font_mark_hover_}) {
    if (*f)
      DeleteObject(*f);
    *f = nullptr;
  }
  if (pen_black_)
    DeleteObject(pen_black_);
  pen_black_ = nullptr;
}

// Redraws the picture when *rebuild is set or there is no memory DC, then copies it to hdc.
// *rebuild is cleared once a bitmap holds the new drawing and is left as passed when the drawing
// went straight to hdc.
void KLinePainter::PaintBody(HDC hdc, const RECT& client, bool* rebuild) {
  EnsureFonts();
  SelectObject(hdc, font_chart_);
  const int width = client.right - client.left;
  const int height = client.bottom - client.top;
  bool copied = false;
  // The picture of the same size is painted over in place: no new bitmap
  // (and no clearing of one) per rebuild.
  if (*rebuild && cache_dc_ && cache_bitmap_) {
    BITMAP info{};
    GetObjectW(cache_bitmap_, sizeof info, &info);
    // After a resize the sizes differ and *rebuild stays true, which leads into the branch below
    // that allocates a new bitmap.
    if (info.bmWidth == width && info.bmHeight == height) {
      SelectObject(cache_dc_, font_chart_);
      // With client.left = 10 the origin becomes -10, so window x 10 lands on bitmap column 0.
      SetViewportOrgEx(cache_dc_, -client.left, -client.top, nullptr);
      DrawBody(cache_dc_, client);
      // The BitBlt below reads the source DC from 0, 0, so the origin has to be back at zero by
      // then.
      SetViewportOrgEx(cache_dc_, 0, 0, nullptr);
      *rebuild = false;
    }
  }
  if (*rebuild || !cache_dc_) {
    // The bitmap is made compatible with hdc, not with the memory DC: a fresh memory DC holds a
    // 1x1 monochrome bitmap and would give a monochrome picture.
    HBITMAP bitmap = CreateCompatibleBitmap(hdc, width, height);
    HDC mem = bitmap ? CreateCompatibleDC(hdc) : nullptr;
    if (bitmap && mem) {
      // The new picture replaces the old one.
      FreePaintObjects();
      // The call above deleted font_chart_ with the rest, so the fonts are made anew and both DCs
      // are given the new handle.
      EnsureFonts();
      SelectObject(hdc, font_chart_);
      cache_old_bitmap_ = SelectObject(mem, bitmap);
      cache_dc_ = mem;
      cache_bitmap_ = bitmap;
      SetBkMode(mem, TRANSPARENT);
      SelectObject(mem, font_chart_);
      SetViewportOrgEx(mem, -client.left, -client.top, nullptr);
      DrawBody(mem, client);
      SetViewportOrgEx(mem, 0, 0, nullptr);
      *rebuild = false;
    } else {
      // No picture: paint straight into the screen and try again next time.
      if (bitmap)
        DeleteObject(bitmap);
      DrawBody(hdc, client);
      copied = true;
    }
  }
  if (!copied && cache_dc_)
    BitBlt(hdc, client.left, client.top, width, height, cache_dc_, 0, 0, SRCCOPY);
}

// Paints from back to front, so moving a call changes what covers what. The fill has to come first
// because a reused bitmap still holds the previous picture.
void KLinePainter::DrawBody(HDC hdc, const RECT& client) {
  FillArgb(hdc, client, colours_.back);
  ++body_rebuilds_;
  const KLineSeries& series = data_.Series();
  // A time-sharing period or an empty series leaves the plain background, and the rebuild is still
  // counted.
  if (IsTimeSharing(series.m_nPeriod) || !series.m_pShowData || series.m_pShowData->empty())
    return;
  DrawChartFrame(hdc);
  for (const PaneAxis& axis : host_.PaintAxes()) {
    if (!axis.bValid)
      continue;
    if (axis.bPercent)
      DrawPercentAxis(hdc, axis);
    else
      DrawValueAxis(hdc, axis);
  }
  DrawDateAxis(hdc);
  DrawCandles(hdc);
  if (data_.overlay_on() && series.m_nChartMode == 0 && series.m_nPeriod == kPeriodDay)
    DrawOverlayCandles(hdc);
  if (gap_count() > 0)
    DrawPriceGaps(hdc);
  DrawExtremeMarks(hdc);
  DrawPaneHeaders(hdc);
  host_.PaintBodyMarks(hdc);
}

void KLinePainter::DrawPaneHeaders(HDC hdc) {
  ZBRegionMgr* panes = host_.PaintPanes();
  if (!panes)
    return;
  const int axis_top = host_.PaintRects().date_axis.top;
  for (int i = 0; i < panes->region_count(); ++i) {
    _tagTREGION* pane = panes->GetRegion(i);
    if (!pane)
      continue;
    if (host_.PaintHeaderShown(i)) {
      RECT strip;
      pane->GetHeaderRect(&strip);
      // Below the first pane the strip gives up its top pixel row, so the fill and the line start
      // one pixel lower.
      if (i > 0)
        strip.top += 1;
      if (strip.bottom > strip.top) {
        const bool maxed = panes->maximised && panes->maximised_index == i;
        HBRUSH b = CreateSolidBrush(Gdi(maxed ? colours_.pane_selected : colours_.pane_header));
        FillRect(hdc, &strip, b);
        DeleteObject(b);
        if (maxed) {
          const int c = Rgb(colours_.pane_selected);
          // The maximised pane is framed down to the date axis, not just along its header. RECT's
          // right edge is exclusive, hence right - 1.
          ChartDrawStyledLine(hdc, strip.left, strip.top, strip.left, axis_top, c, PS_SOLID);
          ChartDrawStyledLine(hdc, strip.right - 1, strip.top, strip.right - 1, axis_top, c,
                              PS_SOLID);
          ChartDrawStyledLine(hdc, strip.left, axis_top, strip.right - 1, axis_top, c, PS_SOLID);
        } else {
          const int c = Rgb(colours_.pane_line);
          ChartDrawStyledLine(hdc, strip.left, strip.bottom - 1, strip.right, strip.bottom - 1, c,
                              PS_SOLID);
          if (i > 0)
            ChartDrawStyledLine(hdc, strip.left, strip.top, strip.right, strip.top, c, PS_SOLID);
        }
      }
    }
    // This stands outside the header test: a pane whose header is hidden still gets its formulas
    // drawn.
    DrawPaneFormulas(hdc, i);
  }
}

}  // namespace kline
