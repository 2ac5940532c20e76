// Drawing-layer speed: full redraws of the screens the client paints most,
// and the quote grid control over the same grid as the grid peer.
#include <benchmark/benchmark.h>
#include <cairo.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "app/grid/grid_ctrl.h"
#include "app/grid/grid_list_data_model.h"
#include "platform/gfx/candle_painter.h"
#include "platform/gfx/cell_grid_painter.h"
#include "platform/gfx/font_config.h"
#include "platform/gfx/gdi.h"
#include "platform/gfx/gdiplus.h"
#include "platform/gfx/text_engine.h"
#include "platform/sysapi/encoding.h"
#include "platform/winc/winc.h"

namespace {

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;

class Frame {
 public:
  Frame() {
    dc_ = CreateCompatibleDC(nullptr);
    bitmap_ = CreateCompatibleBitmap(dc_, kWidth, kHeight);
    old_ = SelectObject(dc_, bitmap_);
  }
  ~Frame() {
    SelectObject(dc_, old_);
    DeleteObject(bitmap_);
    DeleteDC(dc_);
  }
  HDC dc() const { return dc_; }

 private:
  HDC dc_;
  HBITMAP bitmap_;
  HGDIOBJ old_;
};

// The quote grid of the grid benchmarks: 60 rows x 20 columns of prices
// with the security names in column 1, and the live changes of a frame.
constexpr int kGridRows = 60;
constexpr int kGridColumns = 20;

std::vector<std::wstring> GridTexts() {
  static const wchar_t* kNames[] = {L"浦发银行", L"中国平安", L"贵州茅台", L"招商银行",
                                    L"万科Ａ",   L"五粮液",   L"璞泰来",   L"瀚蓝环境"};
  std::vector<std::wstring> texts(kGridRows * kGridColumns);
  for (int r = 0; r < kGridRows; ++r)
    for (int c = 0; c < kGridColumns; ++c) {
      wchar_t buf[32];
      if (c == 1)
        std::swprintf(buf, 32, L"%ls", kNames[r % 8]);
      else
        std::swprintf(buf, 32, L"%.2f", 10.0 + r * 0.37 + c * 1.11);
      texts[static_cast<size_t>(r * kGridColumns + c)] = buf;
    }
  return texts;
}

// Gives |percent| % of the price cells a new price for frame |tick| (names
// stay); the changed cells go to |changed| when given.
void ChangeGridTexts(std::vector<std::wstring>* texts,
                     int64_t percent,
                     unsigned tick,
                     std::vector<int>* changed = nullptr) {
  const int count = static_cast<int>(kGridRows * kGridColumns * percent / 100);
  for (int i = 0; i < count; ++i) {
    const int cell = static_cast<int>((tick * 7919u + static_cast<unsigned>(i) * 104729u) %
                                      (kGridRows * kGridColumns));
    if (cell % kGridColumns == 1)
      continue;
    wchar_t buf[32];
    std::swprintf(buf, 32, L"%.2f", 10.0 + (tick % 1000) * 0.01 + i);
    (*texts)[static_cast<size_t>(cell)] = buf;
    if (changed)
      changed->push_back(cell);
  }
}

// One 1920 x 1080 redraw of a quote grid of 60 rows x 20 columns: row bands,
// a text per cell (right-aligned, vertically centred, clipped), the grid
// lines. state.range(0) is the percentage of cells whose text changes per
// frame (live quotes).
void BM_GridRedraw1080p(benchmark::State& state) {
  Frame frame;
  HDC dc = frame.dc();
  const int rows = kGridRows, cols = kGridColumns, row_h = kHeight / rows, col_w = kWidth / cols;
  HFONT font =
      CreateFontW(-13, 0, 0, 0, FW_NORMAL, 0, 0, 0, GB2312_CHARSET, 0, 0, 0, 0, L"微软雅黑");
  HBRUSH back = CreateSolidBrush(RGB(16, 9, 9));
  HBRUSH odd = CreateSolidBrush(RGB(24, 20, 20));
  HPEN grid = CreatePen(PS_SOLID, 1, RGB(50, 51, 55));
  std::vector<std::wstring> texts = GridTexts();
  unsigned tick = 0;
  for (auto _ : state) {
    ChangeGridTexts(&texts, state.range(0), tick);
    ++tick;
    RECT all{0, 0, kWidth, kHeight};
    FillRect(dc, &all, back);
    HGDIOBJ old_font = SelectObject(dc, font);
    HGDIOBJ old_pen = SelectObject(dc, grid);
    SetBkMode(dc, TRANSPARENT);
    for (int r = 0; r < rows; ++r) {
      int y = r * row_h;
      if (r % 2) {
        RECT band{0, y, kWidth, y + row_h};
        FillRect(dc, &band, odd);
      }
      for (int c = 0; c < cols; ++c) {
        RECT cell{c * col_w + 2, y, (c + 1) * col_w - 6, y + row_h};
        SetTextColor(dc, (r + c) % 3 ? RGB(234, 40, 39) : RGB(15, 186, 15));
        const std::wstring& t = texts[r * cols + c];
        DrawTextW(dc, t.c_str(), static_cast<int>(t.size()), &cell,
                  DT_SINGLELINE | DT_VCENTER | DT_RIGHT | DT_END_ELLIPSIS | DT_NOPREFIX);
      }
      MoveToEx(dc, 0, y + row_h - 1, nullptr);
      LineTo(dc, kWidth, y + row_h - 1);
    }
    for (int c = 1; c < cols; ++c) {
      MoveToEx(dc, c * col_w - 1, 0, nullptr);
      LineTo(dc, c * col_w - 1, kHeight);
    }
    SelectObject(dc, old_pen);
    SelectObject(dc, old_font);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * rows * cols);
  DeleteObject(grid);
  DeleteObject(odd);
  DeleteObject(back);
  DeleteObject(font);
}
BENCHMARK(BM_GridRedraw1080p)->Arg(0)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond);

// The same grid and the same changes through gfx::CellGridPainter, which
// fills and draws only the cells whose text changed (for the comparison
// with the full redraw above and with the Pango peer below).
void BM_CellGridPainter1080p(benchmark::State& state) {
  Frame frame;
  HDC dc = frame.dc();
  const int rows = kGridRows, cols = kGridColumns;
  HFONT font =
      CreateFontW(-13, 0, 0, 0, FW_NORMAL, 0, 0, 0, GB2312_CHARSET, 0, 0, 0, 0, L"微软雅黑");
  std::vector<std::wstring> texts = GridTexts();
  gfx::CellGridLayout layout;
  layout.rows = rows;
  layout.columns = cols;
  layout.row_height = kHeight / rows;
  layout.column_width = kWidth / cols;
  layout.background = RGB(16, 9, 9);
  layout.band = RGB(24, 20, 20);
  layout.line = RGB(50, 51, 55);
  layout.font = font;
  std::vector<gfx::CellGridCell> cells(texts.size());
  auto refresh = [&] {
    for (size_t i = 0; i < texts.size(); ++i) {
      const int r = static_cast<int>(i) / cols, c = static_cast<int>(i) % cols;
      cells[i] = gfx::CellGridCell{texts[i], (r + c) % 3 ? RGB(234, 40, 39) : RGB(15, 186, 15)};
    }
  };
  refresh();
  gfx::CellGridPainter painter;
  painter.Paint(dc, layout, cells);
  unsigned tick = 0;
  int64_t painted = 0;
  for (auto _ : state) {
    ChangeGridTexts(&texts, state.range(0), tick);
    ++tick;
    refresh();
    painter.Paint(dc, layout, cells);
    painted += painter.repainted_cells();
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * rows * cols);
  state.counters["cells_per_frame"] =
      static_cast<double>(painted) / static_cast<double>(state.iterations());
  DeleteObject(font);
}
BENCHMARK(BM_CellGridPainter1080p)->Arg(0)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond);

// The quote grid itself (GridCtrl, its model painting every cell) over the
// same texts and changes: 60 rows of 18 px under the header, a row-number
// column and 20 columns, painted into the same DC frame after frame, so
// that only changed cells are painted again. "Whole" paints into two DCs
// in turn, so that every frame is a whole paint (the grid before it went
// through the painter).
class BenchGridModel : public GridListDataModel {
 public:
  explicit BenchGridModel(const std::vector<std::wstring>* texts) : texts_(texts) {}
  int GetColumnCount() override { return kGridColumns; }
  int GetRowCount() override { return kGridRows; }
  int GetColumnWidth(int) override { return (kWidth - 56) / kGridColumns; }
  int GetColumnHeader(int column,
                      std::wstring* title,
                      COLORREF* text,
                      COLORREF* back,
                      UINT* format) override {
    *title = column < 0 ? L"" : L"列" + std::to_wstring(column);
    *text = RGB(200, 200, 200);
    *back = 0;
    *format = DT_SINGLELINE | DT_VCENTER | DT_CENTER;
    return 0;
  }
  int GetRowHeader(int row, bool, std::wstring* text, COLORREF* color, COLORREF* tint, UINT* format)
      override {
    *text = std::to_wstring(row + 1);
    *color = RGB(200, 200, 200);
    *tint = 0;
    *format = DT_SINGLELINE | DT_VCENTER | DT_CENTER;
    return 0;
  }
  int GetCellData(int row,
                  int column,
                  bool,
                  std::wstring* text,
                  COLORREF* color,
                  COLORREF* tint,
                  UINT* format,
                  bool* markup) override {
    *text = (*texts_)[static_cast<size_t>(row * kGridColumns + column)];
    *color = (row + column) % 3 ? RGB(234, 40, 39) : RGB(15, 186, 15);
    *tint = 0;
    *format = DT_SINGLELINE | DT_VCENTER | DT_RIGHT | DT_END_ELLIPSIS | DT_NOPREFIX;
    *markup = false;
    return 0;
  }

 private:
  const std::vector<std::wstring>* texts_;
};

LRESULT BenchHostProc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
  return DefWindowProcW(hwnd, msg, wparam, lparam);
}

void RunGridCtrl(benchmark::State& state, bool whole) {
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof(wc);
  wc.lpfnWndProc = BenchHostProc;
  wc.lpszClassName = L"GfxBenchGridHost";
  RegisterClassExW(&wc);
  HWND host = CreateWindowExW(0, L"GfxBenchGridHost", L"grid", WS_POPUP | WS_VISIBLE, 0, 0, kWidth,
                              kHeight, nullptr, nullptr, nullptr, nullptr);
  ShowWindow(host, SW_SHOW);
  std::vector<std::wstring> texts = GridTexts();
  {
    GridCtrl grid;
    grid.base_row_height = (kHeight - 28 - 10) / kGridRows;
    grid.Create(0, 0, kWidth, kHeight, host, 0);
    grid.grid_lines = 1;
    grid.setDataModel(new BenchGridModel(&texts), true, 0);
    grid.Layout();
    Frame frames[2];
    grid.Draw(frames[0].dc(), 0, 0);
    unsigned tick = 0;
    int64_t painted = 0;
    for (auto _ : state) {
      ChangeGridTexts(&texts, state.range(0), tick);
      ++tick;
      grid.Draw(frames[whole ? tick % 2 : 0].dc(), 0, 0);
      painted += grid.repainted_cells();
      benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kGridRows * kGridColumns);
    state.counters["rows"] = grid.rows_per_page;
    state.counters["cells_per_frame"] =
        static_cast<double>(painted) / static_cast<double>(state.iterations());
  }
  DestroyWindow(host);
}

void BM_GridCtrl1080p(benchmark::State& state) {
  RunGridCtrl(state, false);
}
BENCHMARK(BM_GridCtrl1080p)->Arg(0)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond);

void BM_GridCtrl1080pWhole(benchmark::State& state) {
  RunGridCtrl(state, true);
}
BENCHMARK(BM_GridCtrl1080pWhole)->Arg(0)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond);

// The grid as above with the texts drawn through Cairo's glyph calls
// instead of blended from the text engine's glyph masks (the grid before
// the masks, in the same run).
void BM_GridCtrl1080pCairoGlyphs(benchmark::State& state) {
  gfx::TextEngine::Current()->set_glyph_masks_enabled(false);
  RunGridCtrl(state, false);
  gfx::TextEngine::Current()->set_glyph_masks_enabled(true);
}
BENCHMARK(BM_GridCtrl1080pCairoGlyphs)->Arg(0)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond);

// 5,000 candles of a made-up price walk on a 1920 x 1080 chart, mapped to
// pixels once: the column of each candle, its wick and body rows, and the
// 20-bar moving average's points.
struct CandleSeries {
  std::vector<int> x, high, low, body_top, body_bottom;
  std::vector<bool> rising;
  std::vector<Gdiplus::PointF> ma;
};

const CandleSeries& Candles() {
  static const CandleSeries series = [] {
    const int n = 5000;
    std::vector<double> open(n), close(n), high(n), low(n);
    double price = 50;
    for (int i = 0; i < n; ++i) {
      open[i] = price;
      price += std::sin(i * 0.9) * 1.5 + std::cos(i * 0.037) * 0.8;
      close[i] = price;
      high[i] = std::max(open[i], close[i]) + 1;
      low[i] = std::min(open[i], close[i]) - 1;
    }
    const double lo = *std::min_element(low.begin(), low.end());
    const double hi = *std::max_element(high.begin(), high.end());
    auto y = [&](double v) {
      return static_cast<int>(kHeight - 20 - (v - lo) * (kHeight - 40) / (hi - lo));
    };
    CandleSeries s;
    double sum = 0;
    for (int i = 0; i < n; ++i) {
      s.x.push_back(static_cast<int>(i * kWidth / static_cast<double>(n)));
      s.high.push_back(y(high[i]));
      s.low.push_back(y(low[i]));
      s.body_top.push_back(std::min(y(open[i]), y(close[i])));
      s.body_bottom.push_back(std::max(y(open[i]), y(close[i])) + 1);
      s.rising.push_back(close[i] >= open[i]);
      sum += close[i];
      if (i >= 20)
        sum -= close[i - 20];
      if (i >= 19)
        s.ma.emplace_back(static_cast<float>(i * kWidth / static_cast<double>(n)),
                          static_cast<float>(y(sum / 20)));
    }
    return s;
  }();
  return series;
}

// A made-up chart drawn one candle at a time (wick line and body
// rectangle, GDI) with an anti-aliased moving-average line (GDI+); a model
// of drawing candles one by one, not the K-line chart's own pass (that one,
// KLinePainter::DrawCandles, is kline_paint_bench's BM_DrawCandles);
// state.range(0) = 0 leaves the average out to show the share of the
// candles alone.
void BM_Candles5000WithMovingAverage(benchmark::State& state) {
  Frame frame;
  HDC dc = frame.dc();
  const CandleSeries& d = Candles();
  const int n = static_cast<int>(d.x.size());
  HBRUSH back = CreateSolidBrush(RGB(16, 9, 9));
  HBRUSH up = CreateSolidBrush(RGB(234, 40, 39));
  HBRUSH down = CreateSolidBrush(RGB(2, 226, 244));
  HPEN up_pen = CreatePen(PS_SOLID, 1, RGB(234, 40, 39));
  HPEN down_pen = CreatePen(PS_SOLID, 1, RGB(2, 226, 244));
  for (auto _ : state) {
    RECT all{0, 0, kWidth, kHeight};
    FillRect(dc, &all, back);
    HGDIOBJ old = SelectObject(dc, up_pen);
    for (int i = 0; i < n; ++i) {
      SelectObject(dc, d.rising[i] ? up_pen : down_pen);
      MoveToEx(dc, d.x[i], d.high[i], nullptr);
      LineTo(dc, d.x[i], d.low[i]);
      RECT body{d.x[i], d.body_top[i], d.x[i] + 1, d.body_bottom[i]};
      FillRect(dc, &body, d.rising[i] ? up : down);
    }
    SelectObject(dc, old);
    if (state.range(0)) {
      Gdiplus::Graphics g(dc);
      g.SetSmoothingMode(Gdiplus::SmoothingModeAntiAlias);
      Gdiplus::Pen pen(Gdiplus::Color(0xfff0f888), 1.0f);
      g.DrawLines(&pen, d.ma.data(), static_cast<INT>(d.ma.size()));
    }
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * n);
  state.SetLabel("model of one-by-one candles, not the K-line chart's path");
  DeleteObject(up_pen);
  DeleteObject(down_pen);
  DeleteObject(up);
  DeleteObject(down);
  DeleteObject(back);
}
BENCHMARK(BM_Candles5000WithMovingAverage)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

// The same made-up chart through the library painter gfx::CandlePainter,
// for the comparison with the candles drawn one by one above and with the
// plain Cairo peer below. The K-line chart does not paint with it (its
// candles keep hollow rising bodies, flat and highlight colours and the
// grid lines under them, which the painter's solid background and filled
// bodies would change); the chart's own pass is kline_paint_bench's
// BM_DrawCandles. state.range(0) = 0: every frame is painted whole (a
// scroll or zoom); 1: a live frame, the last candle's close and the
// average's last point move and the painter repaints the columns they
// reach.
void BM_GfxCandlePainterNotTheChart5000WithMovingAverage(benchmark::State& state) {
  Frame frame;
  HDC dc = frame.dc();
  const CandleSeries& d = Candles();
  std::vector<gfx::CandleBar> bars(d.x.size());
  for (size_t i = 0; i < bars.size(); ++i)
    bars[i] = gfx::CandleBar{d.x[i],        d.high[i],        d.low[i],
                             d.body_top[i], d.body_bottom[i], static_cast<bool>(d.rising[i])};
  std::vector<Gdiplus::PointF> ma = d.ma;
  const gfx::CandleLine lines[] = {{ma, 0xfff0f888, 1.0f}};
  const gfx::CandleStyle style{RGB(16, 9, 9), RGB(234, 40, 39), RGB(2, 226, 244), 1};
  const RECT area{0, 0, kWidth, kHeight};
  gfx::CandlePainter painter;
  painter.Paint(dc, area, bars, lines, style);
  const bool live = state.range(0) != 0;
  const int last_body = bars.back().body_top;
  const float last_ma = ma.back().Y;
  int tick = 0;
  int64_t columns = 0;
  for (auto _ : state) {
    if (live) {
      ++tick;
      bars.back().body_top = last_body - tick % 7;
      ma.back().Y = last_ma - static_cast<float>(tick % 5);
    } else {
      painter.Invalidate();
    }
    painter.Paint(dc, area, bars, lines, style);
    columns += painter.repainted_columns();
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(bars.size()));
  state.counters["columns_per_frame"] =
      static_cast<double>(columns) / static_cast<double>(state.iterations());
  state.SetLabel("gfx::CandlePainter, not the K-line chart's path");
}
BENCHMARK(BM_GfxCandlePainterNotTheChart5000WithMovingAverage)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond);

// The moving average of the candle benchmarks alone through DrawLines on
// a 1080p frame (drawn over itself frame after frame): the cost of one
// dense anti-aliased chart line, from the points to the blended pixels.
void BM_DenseLine1080p(benchmark::State& state) {
  Frame frame;
  Gdiplus::Graphics g(frame.dc());
  g.SetSmoothingMode(Gdiplus::SmoothingModeAntiAlias);
  Gdiplus::Pen pen(Gdiplus::Color(0xfff0f888), 1.0f);
  const std::vector<Gdiplus::PointF>& ma = Candles().ma;
  for (auto _ : state) {
    g.DrawLines(&pen, ma.data(), static_cast<INT>(ma.size()));
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(ma.size()));
}
BENCHMARK(BM_DenseLine1080p)->Unit(benchmark::kMicrosecond);

// The peer of BM_GridRedraw1080p: the same grid drawn with plain Pango and
// Cairo as a GTK program would, one PangoLayout per cell whose text is set
// (and so laid out again) on every frame. state.range(0) as above.
void BM_GridRedraw1080pPangoPeer(benchmark::State& state) {
  const int rows = kGridRows, cols = kGridColumns, row_h = kHeight / rows, col_w = kWidth / cols;
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, kWidth, kHeight);
  cairo_t* cr = cairo_create(surface);
  gfx::EnsureFontConfig();  // The same fonts as the drawing layer.
  PangoFontDescription* font = pango_font_description_from_string("Noto Sans CJK SC");
  pango_font_description_set_absolute_size(font, 13 * PANGO_SCALE);
  std::vector<PangoLayout*> layouts(static_cast<size_t>(rows * cols));
  for (PangoLayout*& l : layouts) {
    l = pango_cairo_create_layout(cr);
    pango_layout_set_font_description(l, font);
    pango_layout_set_width(l, (col_w - 8) * PANGO_SCALE);
    pango_layout_set_ellipsize(l, PANGO_ELLIPSIZE_END);
    pango_layout_set_alignment(l, PANGO_ALIGN_RIGHT);
    pango_layout_set_single_paragraph_mode(l, TRUE);
  }
  std::vector<std::wstring> wide = GridTexts();
  std::vector<std::string> texts(wide.size());
  for (size_t i = 0; i < wide.size(); ++i)
    texts[i] = sysapi::WideToUtf8(wide[i]);
  unsigned tick = 0;
  std::vector<int> changed;
  for (auto _ : state) {
    changed.clear();
    ChangeGridTexts(&wide, state.range(0), tick, &changed);
    for (int cell : changed)
      texts[static_cast<size_t>(cell)] = sysapi::WideToUtf8(wide[static_cast<size_t>(cell)]);
    ++tick;
    cairo_set_source_rgb(cr, 16 / 255.0, 9 / 255.0, 9 / 255.0);
    cairo_paint(cr);
    for (int r = 0; r < rows; ++r) {
      const int y = r * row_h;
      if (r % 2) {
        cairo_set_source_rgb(cr, 24 / 255.0, 20 / 255.0, 20 / 255.0);
        cairo_rectangle(cr, 0, y, kWidth, row_h);
        cairo_fill(cr);
      }
      for (int c = 0; c < cols; ++c) {
        PangoLayout* l = layouts[static_cast<size_t>(r * cols + c)];
        const std::string& t = texts[static_cast<size_t>(r * cols + c)];
        pango_layout_set_text(l, t.data(), static_cast<int>(t.size()));
        int w = 0, h = 0;
        pango_layout_get_pixel_size(l, &w, &h);
        if ((r + c) % 3)
          cairo_set_source_rgb(cr, 234 / 255.0, 40 / 255.0, 39 / 255.0);
        else
          cairo_set_source_rgb(cr, 15 / 255.0, 186 / 255.0, 15 / 255.0);
        cairo_move_to(cr, c * col_w + 2, y + (row_h - h) / 2);
        pango_cairo_show_layout(cr, l);
      }
    }
    cairo_set_source_rgb(cr, 50 / 255.0, 51 / 255.0, 55 / 255.0);
    cairo_set_line_width(cr, 1);
    for (int r = 0; r < rows; ++r) {
      cairo_move_to(cr, 0, r * row_h + row_h - 0.5);
      cairo_line_to(cr, kWidth, r * row_h + row_h - 0.5);
    }
    for (int c = 1; c < cols; ++c) {
      cairo_move_to(cr, c * col_w - 0.5, 0);
      cairo_line_to(cr, c * col_w - 0.5, kHeight);
    }
    cairo_stroke(cr);
    cairo_surface_flush(surface);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * rows * cols);
  for (PangoLayout* l : layouts)
    g_object_unref(l);
  pango_font_description_free(font);
  cairo_destroy(cr);
  cairo_surface_destroy(surface);
}
BENCHMARK(BM_GridRedraw1080pPangoPeer)->Arg(0)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond);

// The peer of BM_Candles5000WithMovingAverage: the same chart in plain Cairo
// (a wick stroke and a body fill per candle, the average as one
// anti-aliased stroke), as a chart written straight on Cairo draws it.
void BM_Candles5000PlainCairoPeer(benchmark::State& state) {
  const CandleSeries& d = Candles();
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, kWidth, kHeight);
  cairo_t* cr = cairo_create(surface);
  cairo_set_line_width(cr, 1);
  for (auto _ : state) {
    cairo_set_source_rgb(cr, 16 / 255.0, 9 / 255.0, 9 / 255.0);
    cairo_paint(cr);
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
    for (size_t i = 0; i < d.x.size(); ++i) {
      if (d.rising[i])
        cairo_set_source_rgb(cr, 234 / 255.0, 40 / 255.0, 39 / 255.0);
      else
        cairo_set_source_rgb(cr, 2 / 255.0, 226 / 255.0, 244 / 255.0);
      cairo_move_to(cr, d.x[i] + 0.5, d.high[i]);
      cairo_line_to(cr, d.x[i] + 0.5, d.low[i]);
      cairo_stroke(cr);
      cairo_rectangle(cr, d.x[i], d.body_top[i], 1, d.body_bottom[i] - d.body_top[i]);
      cairo_fill(cr);
    }
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_DEFAULT);
    cairo_set_source_rgb(cr, 0xf0 / 255.0, 0xf8 / 255.0, 0x88 / 255.0);
    cairo_move_to(cr, d.ma[0].X, d.ma[0].Y);
    for (size_t i = 1; i < d.ma.size(); ++i)
      cairo_line_to(cr, d.ma[i].X, d.ma[i].Y);
    cairo_stroke(cr);
    cairo_surface_flush(surface);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(d.x.size()));
  cairo_destroy(cr);
  cairo_surface_destroy(surface);
}
BENCHMARK(BM_Candles5000PlainCairoPeer)->Unit(benchmark::kMillisecond);

}  // namespace
