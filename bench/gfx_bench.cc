// Drawing-layer speed: full redraws of the screens the client paints most.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/gfx/gdi.h"
#include "platform/gfx/gdiplus.h"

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

// One 1920 x 1080 redraw of a quote grid of 60 rows x 20 columns: row bands,
// a text per cell (right-aligned, vertically centred, clipped), the grid
// lines. state.range(0) is the percentage of cells whose text changes per
// frame (live quotes).
void BM_GridRedraw1080p(benchmark::State& state) {
  Frame frame;
  HDC dc = frame.dc();
  const int rows = 60, cols = 20, row_h = kHeight / rows, col_w = kWidth / cols;
  HFONT font =
      CreateFontW(-13, 0, 0, 0, FW_NORMAL, 0, 0, 0, GB2312_CHARSET, 0, 0, 0, 0, L"微软雅黑");
  HBRUSH back = CreateSolidBrush(RGB(16, 9, 9));
  HBRUSH odd = CreateSolidBrush(RGB(24, 20, 20));
  HPEN grid = CreatePen(PS_SOLID, 1, RGB(50, 51, 55));
  static const wchar_t* kNames[] = {L"浦发银行", L"中国平安", L"贵州茅台", L"招商银行",
                                    L"万科Ａ",   L"五粮液",   L"璞泰来",   L"瀚蓝环境"};
  std::vector<std::wstring> texts(rows * cols);
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < cols; ++c) {
      wchar_t buf[32];
      if (c == 1)
        std::swprintf(buf, 32, L"%s", kNames[r % 8]);
      else
        std::swprintf(buf, 32, L"%.2f", 10.0 + r * 0.37 + c * 1.11);
      texts[r * cols + c] = buf;
    }
  const int changed = static_cast<int>(rows * cols * state.range(0) / 100);
  unsigned tick = 0;
  for (auto _ : state) {
    for (int i = 0; i < changed; ++i) {
      int cell =
          static_cast<int>((tick * 7919u + static_cast<unsigned>(i) * 104729u) % (rows * cols));
      if (cell % cols == 1)
        continue;
      wchar_t buf[32];
      std::swprintf(buf, 32, L"%.2f", 10.0 + (tick % 1000) * 0.01 + i);
      texts[static_cast<size_t>(cell)] = buf;
    }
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

// 5,000 candles (wick line and body rectangle, GDI) with an anti-aliased
// moving-average line (GDI+) on a 1920 x 1080 chart; state.range(0) = 0
// leaves the average out to show the share of the candles alone.
void BM_Candles5000WithMovingAverage(benchmark::State& state) {
  Frame frame;
  HDC dc = frame.dc();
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
  double lo = *std::min_element(low.begin(), low.end());
  double hi = *std::max_element(high.begin(), high.end());
  auto y = [&](double v) {
    return static_cast<int>(kHeight - 20 - (v - lo) * (kHeight - 40) / (hi - lo));
  };
  std::vector<Gdiplus::PointF> ma;
  double sum = 0;
  for (int i = 0; i < n; ++i) {
    sum += close[i];
    if (i >= 20)
      sum -= close[i - 20];
    if (i >= 19)
      ma.emplace_back(static_cast<float>(i * kWidth / static_cast<double>(n)),
                      static_cast<float>(y(sum / 20)));
  }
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
      bool rising = close[i] >= open[i];
      int x = static_cast<int>(i * kWidth / static_cast<double>(n));
      SelectObject(dc, rising ? up_pen : down_pen);
      MoveToEx(dc, x, y(high[i]), nullptr);
      LineTo(dc, x, y(low[i]));
      RECT body{x, std::min(y(open[i]), y(close[i])), x + 1, std::max(y(open[i]), y(close[i])) + 1};
      FillRect(dc, &body, rising ? up : down);
    }
    SelectObject(dc, old);
    if (state.range(0)) {
      Gdiplus::Graphics g(dc);
      g.SetSmoothingMode(Gdiplus::SmoothingModeAntiAlias);
      Gdiplus::Pen pen(Gdiplus::Color(0xfff0f888), 1.0f);
      g.DrawLines(&pen, ma.data(), static_cast<INT>(ma.size()));
    }
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * n);
  DeleteObject(up_pen);
  DeleteObject(down_pen);
  DeleteObject(up);
  DeleteObject(down);
  DeleteObject(back);
}
BENCHMARK(BM_Candles5000WithMovingAverage)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

}  // namespace
