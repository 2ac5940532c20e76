// The column spans of dense charts: the picture they paint is the one of
// their spans drawn one after the other (fills, and lines through a
// cosmetic pen), in few fills; and the pane rows match the chart's mapping.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "app/charts/kline/kline_columns.h"
#include "platform/gfx/recording_dc.h"

namespace kline {
namespace {

constexpr int kW = 64, kH = 48;

struct Dc {
  Dc() : dc(gfx::CreateRecordingDc(kW, kH)) {}
  ~Dc() { DeleteDC(dc); }
  HDC dc;
};

// Every pixel of the two DCs is the same.
void ExpectSamePixels(HDC a, HDC b, int seed) {
  int differ = 0;
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x)
      differ += GetPixel(a, x, y) != GetPixel(b, x, y);
  EXPECT_EQ(differ, 0) << "seed " << seed;
}

// One shape of the test: a fill, or a line from (l, t) to (r, b).
struct Shape {
  bool line;
  int l, t, r, b;
  COLORREF colour;
};

TEST(ColumnSpansTest, PaintsWhatDrawingOneAfterTheOtherLeaves) {
  const COLORREF colours[] = {RGB(234, 40, 39), RGB(2, 226, 244), RGB(188, 191, 196)};
  for (int seed = 0; seed < 40; ++seed) {
    std::mt19937 rng(static_cast<unsigned>(seed));
    auto in = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    std::vector<Shape> shapes;
    // Overlapping sticks of a few columns over a common bottom, wicks
    // anywhere, a few slanted and flat lines, some off the surface.
    const int count = in(1, 120);
    for (int i = 0; i < count; ++i) {
      const COLORREF c = colours[in(0, 2)];
      switch (in(0, 3)) {
        case 0: {
          const int x = in(-2, kW);
          shapes.push_back({false, x, in(-3, kH - 1), x + in(1, 3), kH - 4, c});
          break;
        }
        case 1: {
          const int x = in(0, kW - 1);
          shapes.push_back({true, x, in(-2, kH + 2), x, in(-2, kH + 2), c});
          break;
        }
        case 2:
          shapes.push_back({true, in(-2, kW), in(-2, kH), in(-2, kW), in(-2, kH), c});
          break;
        default: {
          const int y = in(0, kH - 1);
          shapes.push_back({true, in(0, kW), y, in(0, kW), y, c});
        }
      }
    }
    Dc one_by_one, spans_dc;
    for (const Shape& s : shapes) {
      if (s.line) {
        HPEN pen = CreatePen(PS_SOLID, 1, s.colour);
        HGDIOBJ old = SelectObject(one_by_one.dc, pen);
        MoveToEx(one_by_one.dc, s.l, s.t, nullptr);
        LineTo(one_by_one.dc, s.r, s.b);
        SelectObject(one_by_one.dc, old);
        DeleteObject(pen);
      } else {
        HBRUSH brush = CreateSolidBrush(s.colour);
        RECT r{s.l, s.t, s.r, s.b};
        FillRect(one_by_one.dc, &r, brush);
        DeleteObject(brush);
      }
    }
    ColumnSpans spans;
    for (const Shape& s : shapes) {
      if (s.line)
        spans.AddLine(s.l, s.t, s.r, s.b, s.colour);
      else
        spans.AddRect(s.l, s.t, s.r, s.b, s.colour);
    }
    gfx::TakeRecordedOps(spans_dc.dc);
    spans.Paint(spans_dc.dc);
    EXPECT_TRUE(spans.empty());
    ExpectSamePixels(one_by_one.dc, spans_dc.dc, seed);
    // Never more fills than spans.
    int fills = 0;
    for (const gfx::DcOp& op : gfx::TakeRecordedOps(spans_dc.dc))
      fills += op.kind == gfx::DcOp::kFillRect;
    int columns = 0;
    for (const Shape& s : shapes)
      columns += s.line ? std::max(std::abs(s.r - s.l), std::abs(s.b - s.t)) : s.r - s.l;
    EXPECT_LE(fills, columns) << "seed " << seed;
  }
}

TEST(ColumnSpansTest, HiddenAndJoinedSpansMakeFewFills) {
  struct Case {
    const char* what;
    std::vector<Shape> shapes;
    int fills;
  } cases[] = {
      {"a later span hides an earlier one it covers",
       {{false, 5, 10, 6, 20, RGB(255, 0, 0)}, {false, 5, 8, 6, 22, RGB(0, 255, 0)}},
       1},
      {"one colour over neighbouring columns is one fill",
       {{false, 5, 10, 7, 20, RGB(255, 0, 0)}, {false, 7, 10, 9, 20, RGB(255, 0, 0)}},
       1},
      {"spans of one colour meeting in a column are one fill",
       {{false, 5, 10, 6, 20, RGB(255, 0, 0)}, {false, 5, 20, 6, 30, RGB(255, 0, 0)}},
       1},
      {"an earlier span shows above and below a later shorter one",
       {{false, 5, 10, 6, 30, RGB(255, 0, 0)}, {false, 5, 15, 6, 20, RGB(0, 255, 0)}},
       3},
  };
  for (const Case& c : cases) {
    Dc dc;
    ColumnSpans spans;
    for (const Shape& s : c.shapes)
      spans.AddRect(s.l, s.t, s.r, s.b, s.colour);
    spans.Paint(dc.dc);
    int fills = 0;
    for (const gfx::DcOp& op : gfx::TakeRecordedOps(dc.dc))
      fills += op.kind == gfx::DcOp::kFillRect;
    EXPECT_EQ(fills, c.fills) << c.what;
  }
}

TEST(PaneRowsTest, MapsLikeThePaneScale) {
  _tagTREGION pane(nullptr, nullptr, 0, 0);
  pane.inner = {0, 100, 50, 200};
  pane.min = 10;
  pane.max = 20;
  const PaneRows rows(&pane);
  EXPECT_EQ(rows.Y(10), 200);
  EXPECT_EQ(rows.Y(20), 100);
  EXPECT_EQ(rows.Y(15), 150);
  EXPECT_EQ(rows.Y(9.99), INT_MAX);
  EXPECT_EQ(rows.Y(20.01), INT_MAX);
  EXPECT_EQ(rows.Y(DBL_MAX), INT_MAX);
  pane.max = 10;
  EXPECT_EQ(PaneRows(&pane).Y(10), 150);  // one value: the middle
  pane.inner.bottom = 100;
  EXPECT_EQ(PaneRows(&pane).Y(10), INT_MAX);  // no height
  _tagTREGION unset(nullptr, nullptr, 0, 0);
  EXPECT_EQ(PaneRows(&unset).Y(0), INT_MAX);
  EXPECT_EQ(PaneRows(nullptr).Y(0), INT_MAX);
}

}  // namespace
}  // namespace kline
