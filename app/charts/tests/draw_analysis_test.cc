// The analysis shapes: level sets, time lines, rulers, fans, grids and
// channels, over a linear mapping with prices 9 to 13 on a 400-pixel pane
// (price p at y = (13 - p) * 100) unless a case says otherwise.
#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/charts/drawing/draw_channels.h"
#include "app/charts/drawing/draw_levels.h"
#include "app/charts/drawing/draw_time_lines.h"
#include "app/charts/tests/drawing_test_util.h"

namespace {

using drawing_test::DrawFixture;

LinearMapSpec Spec(int bar = 8) {
  LinearMapSpec spec;
  spec.high = 13;
  spec.low = 9;
  spec.bar = bar;
  return spec;
}

class DrawAnalysisTest : public ::testing::Test {
 protected:
  explicit DrawAnalysisTest(int bar = 8) : f_(Spec(bar)) {}
  void SetUp() override { f_.Paint(); }
  CDrawManager& m() { return f_.manager(); }
  // Coloured pixels of row |y| between x 200 and 790 (right of the labels).
  int RowInk(int y) {
    int ink = 0;
    for (int x = 200; x < 790; ++x)
      ink += f_.Pixel(x, y) != 0;
    return ink;
  }
  int ColumnInk(int x) {
    int ink = 0;
    for (int y = 60; y < 390; ++y)
      ink += f_.Pixel(x, y) != 0;
    return ink;
  }
  DrawFixture f_;
};

TEST_F(DrawAnalysisTest, GoldenSectionFromTenToTwelve) {
  auto* g = static_cast<CDrawGoldenRatio*>(f_.Add(2, {{10, 10.0}, {30, 12.0}}));
  f_.Repaint();
  const double kLevels[] = {10.00, 10.764, 11.00, 11.236, 12.00};
  ASSERT_EQ(5, g->level_count());
  for (int i = 0; i < 5; ++i)
    EXPECT_NEAR(kLevels[i], g->level(i), 1e-9) << i;
  const std::vector<std::wstring> kLabels = {L"10.00  0.0%", L"10.76  38.2%", L"11.00  50.0%",
                                             L"11.24  61.8%", L"12.00  100.0%"};
  EXPECT_EQ(kLabels, g->labels_drawn());
  // Only the first and the last line are solid.
  EXPECT_EQ(590, RowInk(300));
  EXPECT_EQ(590, RowInk(100));
  for (int y : {224, 200, 176}) {
    EXPECT_GT(RowInk(y), 100) << y;
    EXPECT_LT(RowInk(y), 500) << y;
  }
  // Within 5 pixels of a level, not 6.
  EXPECT_TRUE(f_.Hit(g, POINT{500, 224 + 5}));
  EXPECT_FALSE(f_.Hit(g, POINT{500, 224 + 6 + 6}));
  EXPECT_FALSE(f_.Hit(g, POINT{500, 188 + 6}));
  EXPECT_TRUE(g->free_x());
}

TEST_F(DrawAnalysisTest, PercentLevelsAreElevenEighthsAndThirds) {
  auto* g = static_cast<CDrawGoldenRatio*>(f_.Add(5, {{10, 10.0}, {30, 12.0}}));
  f_.Repaint();
  ASSERT_EQ(11, g->level_count());
  EXPECT_EQ(L"10.67  33.3%", g->labels_drawn()[3]);
  EXPECT_EQ(L"11.33  66.7%", g->labels_drawn()[7]);
  EXPECT_EQ(L"12.00  100.0%", g->labels_drawn()[10]);
}

TEST_F(DrawAnalysisTest, ExtendedGoldenStopsAtThePaneAndLabelsTheLowerSetNegative) {
  auto* up = static_cast<CDrawGoldenRatioEx*>(f_.Add(3, {{10, 10.0}, {20, 10.5}}));
  f_.Repaint();
  // Upper: 10 + 0.5 e up to the first level above the pane top (e = 6.618).
  EXPECT_EQ(11, up->level_count());
  // Lower: 10 - 0.5 e down to the first level less than 24 pixels above the
  // bottom (9.191 at y 381 > 376).
  EXPECT_EQ(3, up->lower_count());
  const auto& labels = up->labels_drawn();
  ASSERT_EQ(14u, labels.size());
  EXPECT_EQ(L"10.00  0.0%", labels[0]);
  EXPECT_EQ(L"10.50  100.0%", labels[1]);
  EXPECT_EQ(L"12.81  561.8%", labels[10]);
  EXPECT_EQ(L"9.50  -100.0%", labels[11]);
  EXPECT_EQ(L"9.25  -150.0%", labels[13]);
  EXPECT_TRUE(f_.Hit(up, POINT{500, 350}));
  m().ClearShapes();
  // A set running downwards stops 24 pixels above the bottom.
  auto* down = static_cast<CDrawGoldenRatioEx*>(f_.Add(3, {{10, 10.0}, {20, 9.8}}));
  f_.Repaint();
  EXPECT_EQ(9, down->level_count());  // 9.2764 at y 372 is the last.
}

TEST_F(DrawAnalysisTest, AForecastIsDrawnFromTheFirstPointsBar) {
  auto* fc = static_cast<CDrawForecast*>(f_.Add(4, {{50, 10.0}, {50, 11.0}, {50, 10.5}}));
  fc->SetPoint(f_.Px(60, 11.5), 1, &m());  // Another bar: it takes P0's key.
  EXPECT_EQ(f_.Pt(50, 0).key, fc->point(1).key);
  EXPECT_DOUBLE_EQ(11.5, fc->point(1).price);
  fc->SetPoint(f_.Px(40, 10.0), 0, &m());  // P0 moves: the others follow its key.
  EXPECT_EQ(f_.Pt(40, 0).key, fc->point(1).key);
  EXPECT_EQ(f_.Pt(40, 0).key, fc->point(2).key);
  f_.Repaint();
  // 10.5 + 1.5 r for r = 0.6, 1, 1.6, from x 324 to the right edge.
  const std::vector<std::wstring> kLabels = {L"11.40  60.0%", L"12.00  100.0%", L"12.90  160.0%"};
  EXPECT_EQ(kLabels, fc->labels_drawn());
  EXPECT_TRUE(f_.Hit(fc, POINT{500, 105}));
  EXPECT_FALSE(f_.Hit(fc, POINT{300, 100}));  // Left of P0's bar.
  EXPECT_FALSE(f_.Hit(fc, POINT{500, 106}));
}

TEST_F(DrawAnalysisTest, AnOctaveScaleDrawsTheRowsInThePane) {
  auto* s = static_cast<CDrawScale*>(f_.Add(6, {{10, 10.0}}));
  f_.Repaint();
  std::vector<int> rows;
  for (int i = 0; i < s->row_count(); ++i)
    rows.push_back(s->row(i));
  // (20, 10): rows 300, 175, 50; (10, 5): 356 (eight ninths) and 300.
  EXPECT_EQ((std::vector<int>{300, 175, 50, 356, 300}), rows);
  EXPECT_EQ(s->row_count(), s->segments_drawn());
  EXPECT_TRUE(f_.Hit(s, POINT{700, 180}));
  EXPECT_FALSE(f_.Hit(s, POINT{700, 181}));
}

// A mapping whose scale is flat: every price sits on one row.
class FlatMap : public LinearRectMap {
 public:
  FlatMap() : LinearRectMap(Spec()) {}
  double PriceToYUnclamped(double) override { return 200; }
};

// Regression: the octave loops never ended for a price at or below 0, and
// the halving and doubling loops were unbounded (the UI thread hung).
TEST_F(DrawAnalysisTest, OctaveLoopsEndForAnyPriceAndMapping) {
  for (double price : {0.0, -5.0, 1e-300, 1e300}) {
    SCOPED_TRACE(price);
    auto* s = static_cast<CDrawScale*>(f_.Add(6, {{10, price}}));
    s->Draw(f_.dc(), f_.map().pane(), &m());
    EXPECT_LE(s->row_count(), CDrawScale::kMaxRows);
    if (price <= 0) {
      EXPECT_EQ(0, s->row_count());
    }
    m().ClearShapes();
  }
  FlatMap flat;
  CDrawManager on_flat(&flat);
  on_flat.Draw(f_.dc(), flat.pane());
  auto* s = static_cast<CDrawScale*>(on_flat.CreateShape(6));
  s->set_point(0, DrawPoint{5, 10.0});
  s->set_count(1);
  s->Draw(f_.dc(), flat.pane(), &on_flat);
  EXPECT_EQ(CDrawScale::kMaxRows, s->row_count());  // Full, and stopped.
  EXPECT_EQ(s->row_count(), s->segments_drawn());
  LinearMapSpec inverted = Spec();
  std::swap(inverted.high, inverted.low);
  LinearRectMap upside_down(inverted);
  CDrawManager on_inverted(&upside_down);
  on_inverted.Draw(f_.dc(), upside_down.pane());
  auto* t = static_cast<CDrawScale*>(on_inverted.CreateShape(6));
  t->set_point(0, DrawPoint{5, 10.0});
  t->set_count(1);
  t->Draw(f_.dc(), upside_down.pane(), &on_inverted);  // Ends after 64 octaves.
  EXPECT_LE(t->row_count(), CDrawScale::kMaxRows);
}

TEST_F(DrawAnalysisTest, EqualCyclesLabelTheBarsTheySpan) {
  // Two bars wide: lines every 16 pixels from x 84, labelled 2, 4, 6, ...
  auto* c = static_cast<CDrawCycle*>(f_.Add(11, {{10, 10.0}, {12, 10.0}}));
  f_.Repaint();
  EXPECT_EQ(44, c->line_count());  // k * 16 < 716 - 20.
  const auto& labels = c->labels_drawn();
  ASSERT_EQ(43u, labels.size());  // The first line has none.
  EXPECT_EQ(L"2", labels[0]);
  EXPECT_EQ(L"4", labels[1]);
  EXPECT_EQ(L"6", labels[2]);
  EXPECT_TRUE(f_.Hit(c, POINT{84 + 5 * 16 + 5, 200}));
  EXPECT_FALSE(f_.Hit(c, POINT{84 + 5 * 16 + 8, 200}));
  EXPECT_TRUE(c->free_y());
  // A step under 3 pixels draws nothing but the shape stays.
  auto* flat = static_cast<CDrawCycle*>(f_.Add(11, {{10, 10.0}, {10, 11.0}}));
  f_.Repaint();
  EXPECT_EQ(0, flat->line_count());
  EXPECT_EQ(2u, m().shapes().size());
}

class FibonacciTest : public DrawAnalysisTest {
 protected:
  FibonacciTest() : DrawAnalysisTest(10) {}
};

TEST_F(FibonacciTest, LinesAtTheFibonacciOffsetsOfTheStep) {
  // s = 10 pixels from x0 = 105.
  auto* c = static_cast<CDrawCycle*>(f_.Add(15, {{10, 10.0}, {11, 10.0}}));
  f_.Repaint();
  const int kOffsets[] = {0, 1, 2, 3, 5, 8, 13, 21, 34, 55};
  ASSERT_EQ(10, c->line_count());
  for (int i = 0; i < 10; ++i) {
    EXPECT_EQ(std::to_wstring(kOffsets[i]), c->labels_drawn()[i]);
    EXPECT_GT(ColumnInk(105 + kOffsets[i] * 10), 300) << i;
  }
  EXPECT_EQ(0, ColumnInk(105 + 4 * 10));
  EXPECT_TRUE(f_.Hit(c, POINT{155 + 5, 200}));
  EXPECT_FALSE(f_.Hit(c, POINT{145, 200}));
}

TEST_F(DrawAnalysisTest, GoldenTimeLinesAndTheirRepeats) {
  auto* g = static_cast<CDrawGoldenTime*>(f_.Add(13, {{10, 10.0}, {30, 10.0}}));  // s = 160.
  f_.Repaint();
  std::vector<int> xs;
  for (int i = 0; i < g->line_count(); ++i)
    xs.push_back(g->line_x(i));
  EXPECT_EQ((std::vector<int>{84, 145, 164, 182, 244}), xs);
  EXPECT_TRUE(f_.Hit(g, POINT{150, 300}));
  EXPECT_FALSE(f_.Hit(g, POINT{152, 300}));
  m().ClearShapes();
  auto* ex = static_cast<CDrawGoldenTime*>(f_.Add(14, {{10, 10.0}, {15, 10.0}}));  // s = 40.
  f_.Repaint();
  EXPECT_EQ(100, ex->line_count());  // 20 sets from x 4.
  EXPECT_EQ(4, ex->line_x(0));
  m().ClearShapes();
  // Drawn right to left, the repeated set draws nothing; a span under 30
  // pixels draws nothing.
  auto* back = static_cast<CDrawGoldenTime*>(f_.Add(14, {{30, 10.0}, {10, 10.0}}));
  auto* short_span = static_cast<CDrawGoldenTime*>(f_.Add(13, {{10, 10.0}, {13, 10.0}}));
  f_.Repaint();
  EXPECT_EQ(0, back->line_count());
  EXPECT_EQ(0, short_span->line_count());
  EXPECT_EQ(2u, m().shapes().size());
}

TEST_F(DrawAnalysisTest, ARulerIsNeverHitAndGoesOnlyWithDeleteAll) {
  auto* price = f_.Add(9, {{10, 10.0}, {20, 11.0}});
  auto* time = f_.Add(19, {{30, 10.0}, {40, 11.0}});
  f_.Repaint();
  EXPECT_EQ(3, price->segments_drawn());
  EXPECT_EQ(3, time->segments_drawn());
  int handle = 7;
  EXPECT_FALSE(f_.Hit(price, f_.Px(10, 10.0), &handle));  // Not even its handle.
  EXPECT_FALSE(f_.Hit(time, POINT{244, 250}));
  m().SelectAt(84, 300);
  EXPECT_EQ(nullptr, m().selected());
  m().DeleteSelected();
  EXPECT_EQ(2u, m().shapes().size());
  m().ClearShapes();
  EXPECT_TRUE(m().shapes().empty());
}

TEST_F(DrawAnalysisTest, FansKeepTheirRayEnds) {
  struct Case {
    int type;
    int ends;
  };
  for (const Case& c : {Case{32, 3}, Case{33, 4}, Case{34, 9}}) {
    SCOPED_TRACE(c.type);
    auto* fan = static_cast<CDrawGannLine*>(f_.Add(c.type, {{10, 10.0}, {30, 11.0}}));
    f_.Repaint();
    ASSERT_EQ(c.ends, fan->end_count());
    EXPECT_EQ(c.ends, fan->segments_drawn());
    if (c.type == 33) {
      EXPECT_EQ(244, fan->end(3).x);  // The segment to P1 itself.
      EXPECT_EQ(200, fan->end(3).y);
    }
    for (int i = 0; i < fan->end_count(); ++i) {
      POINT e = fan->end(i);
      POINT mid{(84 + e.x) / 2, (300 + e.y) / 2};
      EXPECT_TRUE(f_.Hit(fan, mid)) << i;
    }
    m().ClearShapes();
  }
}

TEST_F(DrawAnalysisTest, AGridPointStaysThirtyPixelsFromTheOther) {
  auto* grid = static_cast<CDrawGrid*>(f_.Add(8, {{10, 10.0}, {20, 11.0}}));  // (84,300) (164,200).
  const DrawPoint before = grid->point(1);
  grid->SetPoint(POINT{84 + 29, 150}, 1, &m());
  EXPECT_EQ(before.key, grid->point(1).key);
  grid->SetPoint(POINT{300, 300 - 29}, 1, &m());
  EXPECT_DOUBLE_EQ(before.price, grid->point(1).price);
  grid->SetPoint(POINT{204, 250}, 1, &m());
  EXPECT_EQ(f_.Pt(25, 0).key, grid->point(1).key);
  grid->SetPoint(POINT{164, 200}, 1, &m());
  f_.Repaint();
  // Columns 80 and rows 100 wide: x 4, 84, ... and y 0, 100, 200, 300.
  ASSERT_EQ(14, grid->segment_count());
  EXPECT_EQ(4, grid->segment(0).x1);
  EXPECT_EQ(0, grid->segment(10).y1);
  EXPECT_EQ(300, grid->segment(13).y1);
  EXPECT_TRUE(f_.Hit(grid, POINT{4 + 80 * 3 + 6, 50}));
  EXPECT_FALSE(f_.Hit(grid, POINT{4 + 80 * 3 + 20, 50}));
}

TEST_F(DrawAnalysisTest, AGannGridCrossesThePaneBothWays) {
  auto* grid = static_cast<CDrawGrid*>(f_.Add(26, {{10, 10.0}, {20, 11.0}}));
  f_.Repaint();
  EXPECT_GT(grid->segment_count(), 4);
  EXPECT_LE(grid->segments_drawn(), grid->segment_count());
  for (int i = 0; i < grid->segment_count(); ++i) {
    const auto& s = grid->segment(i);
    EXPECT_TRUE(f_.Hit(grid, POINT{(s.x1 + s.x2) / 2, (s.y1 + s.y2) / 2})) << i;
  }
}

TEST_F(DrawAnalysisTest, AParallelChannelAndPalisades) {
  auto* channel = static_cast<CDrawParallel*>(f_.Add(23, {{10, 10.0}, {30, 11.0}, {20, 9.5}}));
  f_.Repaint();
  ASSERT_EQ(2, channel->segment_count());
  const auto& a = channel->segment(0);
  const auto& b = channel->segment(1);
  // The same slope, through P2 (164, 350).
  EXPECT_NEAR(static_cast<double>(a.y2 - a.y1) / (a.x2 - a.x1),
              static_cast<double>(b.y2 - b.y1) / (b.x2 - b.x1), 0.01);
  EXPECT_TRUE(f_.Hit(channel, POINT{164, 352}));
  m().ClearShapes();
  auto* palisades = static_cast<CDrawParallel*>(f_.Add(24, {{10, 10.0}, {30, 11.0}, {20, 9.5}}));
  f_.Repaint();
  EXPECT_GT(palisades->segment_count(), 3);
  EXPECT_EQ(palisades->segment_count(), palisades->segments_drawn());  // All distinct.
}

// Regression: palisades allowed 4,000 lines in each direction into a store
// of 4,000; copies translated along their own line never leave the pane.
TEST_F(DrawAnalysisTest, PalisadesAlongTheirOwnLineStopAtOneCapForBothWays) {
  // P0 (84, 300), P1 (164, 220) and P2 (124, 260) on one line of slope -1:
  // every copy of it is the line itself.
  auto* p = static_cast<CDrawParallel*>(f_.Add(24, {{10, 10.0}, {20, 10.8}, {15, 10.4}}));
  f_.Repaint();
  EXPECT_EQ(CDrawParallel::kMaxSegments, p->segment_count());
  EXPECT_LE(p->segments_drawn(), 2);  // Copies on the line are not painted again.
}

// Every line a paint draws is one its store holds, so it can be hit, on a
// pane of 4,000 by 4,000 pixels with random points.
TEST(DrawCapacityTest, APaintNeverDrawsMoreThanItsStoreHolds) {
  LinearMapSpec spec;
  spec.pane = RECT{0, 0, 4000, 4000};
  spec.bar = 4;
  spec.bars = 1000;
  spec.high = 100;
  spec.low = 0;
  DrawFixture f(spec, 400, 400);
  f.Paint();
  std::mt19937 rng(4000);
  std::uniform_int_distribution<int> bar(0, 999);
  std::uniform_real_distribution<double> price(0.5, 99.5);
  std::uniform_int_distribution<int> near(-3, 3);
  const int kTypes[] = {6, 8, 13, 14, 23, 24, 26};
  for (int round = 0; round < 105; ++round) {
    const int type = kTypes[round % std::size(kTypes)];
    SCOPED_TRACE(testing::Message() << "round " << round << " type " << type);
    const int b0 = bar(rng);
    // Every third shape has its points close together: small steps, many lines.
    const bool tight = round % 3 == 0;
    const int b1 = tight ? std::clamp(b0 + near(rng), 0, 999) : bar(rng);
    const double p0 = price(rng);
    const double p1 = tight ? std::clamp(p0 + near(rng) * 0.05, 0.5, 99.5) : price(rng);
    CDrawBase* shape = f.Add(type, {{b0, p0}, {b1, p1}, {bar(rng), price(rng)}});
    f.Repaint();
    int stored = 0;
    int capacity = 0;
    std::vector<POINT> probes;
    if (auto* g = dynamic_cast<CDrawGrid*>(shape)) {
      stored = g->segment_count();
      capacity = CDrawGrid::kMaxSegments;
      for (int i = 0; i < stored; i += std::max(1, stored / 10))
        probes.push_back(POINT{(g->segment(i).x1 + g->segment(i).x2) / 2,
                               (g->segment(i).y1 + g->segment(i).y2) / 2});
    } else if (auto* p = dynamic_cast<CDrawParallel*>(shape)) {
      stored = p->segment_count();
      capacity = CDrawParallel::kMaxSegments;
      for (int i = 0; i < stored; i += std::max(1, stored / 10))
        probes.push_back(POINT{(p->segment(i).x1 + p->segment(i).x2) / 2,
                               (p->segment(i).y1 + p->segment(i).y2) / 2});
    } else if (auto* t = dynamic_cast<CDrawGoldenTime*>(shape)) {
      stored = t->line_count();
      capacity = CDrawGoldenTime::kMaxLines;
      for (int i = 0; i < stored; i += std::max(1, stored / 10))
        probes.push_back(POINT{t->line_x(i), 2000});
    } else if (auto* s = dynamic_cast<CDrawScale*>(shape)) {
      stored = s->row_count();
      capacity = CDrawScale::kMaxRows;
      for (int i = 0; i < stored; i += std::max(1, stored / 10))
        probes.push_back(POINT{2000, s->row(i)});
    }
    EXPECT_LE(stored, capacity);
    EXPECT_LE(shape->segments_drawn(), stored);
    EXPECT_GT(shape->segments_drawn() + (stored == 0), 0);
    for (POINT probe : probes) {
      int handle;
      EXPECT_TRUE(shape->HitTest(probe, &handle, &f.manager()));
    }
    f.manager().ClearShapes();
  }
  // The densest rectangular grid fills its store exactly.
  auto* dense = static_cast<CDrawGrid*>(f.Add(8, {{500, 50.0}, {500, 50.0}}));
  f.Repaint();
  EXPECT_EQ(CDrawGrid::kMaxSegments, dense->segment_count());
}

}  // namespace
