// The basic shapes: lines, rectangles, triangles, polylines, notes and arrow
// marks over the default linear mapping (bar i at x = 8 i + 4 for bars 0 to
// 99; price p at y = (12 - p) * 100; pane 0, 0, 800, 400).
#include <cmath>

#include <gtest/gtest.h>

#include "app/charts/drawing/draw_canvas.h"
#include "app/charts/drawing/draw_image.h"
#include "app/charts/drawing/draw_line.h"
#include "app/charts/drawing/draw_polygonal.h"
#include "app/charts/drawing/draw_rect.h"
#include "app/charts/drawing/draw_text.h"
#include "app/charts/drawing/draw_triangle.h"
#include "app/charts/drawing/internal/shape_geometry.h"
#include "app/charts/tests/drawing_test_util.h"

namespace {

using drawing_test::DrawFixture;

class DrawShapesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(drawing_test::LoadSkin());
    f_.Paint();  // Sets the manager's pane.
  }
  CDrawManager& m() { return f_.manager(); }
  DrawFixture f_;
};

TEST_F(DrawShapesTest, FreeLinesAreDrawnWhenTheirAnchorIsOffScreen) {
  // Bar 150 has no column; price 20 lies above the pane.
  auto* h = static_cast<CDrawLine*>(f_.Add(1, {{150, 11.0}}));
  auto* v = static_cast<CDrawLine*>(f_.Add(10, {{20, 20.0}}));
  auto* seg = f_.Add(21, {{150, 11.0}, {20, 10.0}});
  f_.Repaint();
  EXPECT_EQ(1, h->segments_drawn());
  EXPECT_EQ(0, h->segment().x1);
  EXPECT_EQ(800, h->segment().x2);
  EXPECT_EQ(100, h->segment().y1);
  EXPECT_EQ(1, v->segments_drawn());
  EXPECT_EQ(164, v->segment().x1);
  EXPECT_EQ(0, v->segment().y1);
  EXPECT_EQ(400, v->segment().y2);
  EXPECT_EQ(0xFF0000u, f_.Pixel(400, 100));  // Across the pane in the shape colour.
  EXPECT_EQ(0xFF0000u, f_.Pixel(164, 300));
  EXPECT_EQ(0, seg->segments_drawn());  // A plain segment hides with its point.
}

TEST_F(DrawShapesTest, LineKindsStoreTheSegmentTheyDraw) {
  struct Case {
    int type;
    drawing::internal::Seg seg;
  };
  // P0 (bar 10, 11.0) = (84, 100), P1 (bar 20, 10.0) = (164, 200).
  const Case kCases[] = {
      {21, {84, 100, 164, 200}}, {57, {84, 100, 164, 200}},
      {58, {84, 100, 164, 200}}, {20, {4, 0, 404, 500}},  // Clipped to the pane: its crossings.
      {22, {84, 100, 404, 500}},                          // From P0 through P1 to the border.
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.type);
    auto* line = static_cast<CDrawLine*>(f_.Add(c.type, {{10, 11.0}, {20, 10.0}}));
    f_.Repaint();
    drawing::internal::Seg s = line->segment();
    if (c.type == 20 || c.type == 22) {
      // The clipped line ends on the pane border.
      EXPECT_TRUE(s.x2 == 0 || s.x2 == 800 || s.y2 == 0 || s.y2 == 400);
      EXPECT_NEAR(1.25, static_cast<double>(s.y2 - s.y1) / (s.x2 - s.x1), 0.02);
    } else {
      EXPECT_EQ(c.seg.x1, s.x1);
      EXPECT_EQ(c.seg.y1, s.y1);
      EXPECT_EQ(c.seg.x2, s.x2);
      EXPECT_EQ(c.seg.y2, s.y2);
    }
    if (c.type == 22) {
      EXPECT_EQ(84, s.x1);  // A ray starts at P0 and runs through P1.
      EXPECT_GT(s.y2, 200);
    }
    m().ClearShapes();
  }
}

TEST_F(DrawShapesTest, ArrowHeadsAreFilledAtTheirEnds) {
  f_.Add(57, {{10, 11.0}, {40, 11.0}});  // (84, 100) to (324, 100).
  f_.Add(58, {{10, 9.0}, {40, 9.0}});    // (84, 400 - 100) both ends.
  f_.Repaint();
  // 12 pixels back from the tip at 20 degrees: the head spans y 96..104.
  EXPECT_EQ(0xFF0000u, f_.Pixel(316, 101));
  EXPECT_EQ(0xFF0000u, f_.Pixel(316, 99));
  EXPECT_EQ(0u, f_.Pixel(90, 96));  // No head at the single arrow's start.
  EXPECT_EQ(0xFF0000u, f_.Pixel(88, 301));
  EXPECT_EQ(0xFF0000u, f_.Pixel(316, 299));
}

TEST_F(DrawShapesTest, SegmentHitsAreInclusiveAtSixPixels) {
  auto* line = f_.Add(21, {{10, 11.0}, {60, 10.5}});  // (84, 100) to (484, 150).
  f_.Repaint();
  int exact = 0;
  int just_beyond = 0;
  for (int y = 80; y <= 170; ++y) {
    for (int x = 60; x <= 510; x += 3) {
      double d = drawing::internal::SegmentDistance(POINT{x, y}, POINT{84, 100}, POINT{484, 150});
      EXPECT_EQ(d <= 6, f_.Hit(line, POINT{x, y})) << x << "," << y << " at " << d;
      exact += d == 6;
      just_beyond += d > 6 && d <= 6.05;
    }
  }
  EXPECT_GT(exact + just_beyond, 0);
  // Exactly 6 pixels beside a flat segment is a hit.
  auto* flat = f_.Add(21, {{10, 9.0}, {60, 9.0}});
  f_.Repaint();
  EXPECT_TRUE(f_.Hit(flat, POINT{200, 306}));
  EXPECT_FALSE(f_.Hit(flat, POINT{200, 307}));
}

TEST_F(DrawShapesTest, HandlesAreTheFirstPointWithinSixPixels) {
  auto* line = f_.Add(21, {{10, 11.0}, {11, 11.0}});  // (84, 100) and (92, 100).
  f_.Repaint();
  int handle = -2;
  EXPECT_TRUE(f_.Hit(line, POINT{88, 100}, &handle));
  EXPECT_EQ(0, handle);  // Both are near: the first wins.
  EXPECT_TRUE(f_.Hit(line, POINT{98, 100}, &handle));
  EXPECT_EQ(1, handle);
  EXPECT_EQ(-1, line->HitHandle(POINT{84, 107}, &m()));
  EXPECT_EQ(0, line->HitHandle(POINT{84 + 6, 100}, &m()));
}

TEST_F(DrawShapesTest, PointsOutsideThePaneOrTheDataAreRefused) {
  auto* line = f_.Add(21, {{10, 11.0}, {20, 10.0}});
  const DrawPoint p1 = line->point(1);
  line->SetPoint(POINT{800, 200}, 1, &m());  // On the right edge: not strictly inside.
  line->SetPoint(POINT{300, 0}, 1, &m());
  line->SetPoint(POINT{500, 200}, 2, &m());  // Beyond the point count.
  EXPECT_EQ(p1.key, line->point(1).key);
  EXPECT_EQ(0, line->point(2).key);
  line->SetPoint(POINT{244, 250}, 1, &m());
  EXPECT_EQ(f_.Pt(30, 9.5).key, line->point(1).key);
  EXPECT_DOUBLE_EQ(9.5, line->point(1).price);
  // A move that takes one point out of the pane moves nothing.
  const DrawPoint p0 = line->point(0);
  line->MoveBy(-84, 0, &m());
  EXPECT_EQ(p0.key, line->point(0).key);
  line->MoveBy(16, -50, &m());
  EXPECT_EQ(f_.Pt(12, 11.5).key, line->point(0).key);
  EXPECT_DOUBLE_EQ(11.5, line->point(0).price);
  EXPECT_EQ(f_.Pt(32, 10.0).key, line->point(1).key);
}

// A canvas other than the manager: the fixture's mapping moved 100 pixels
// to the right, over a pane that ends at x = 400.
class ShiftedCanvas : public IDrawCanvas {
 public:
  explicit ShiftedCanvas(IRectMapData* map) : map_(map) {}
  IRectMapData* host() const override { return map_; }
  const RECT& pane_rect() const override { return pane_; }
  DrawPoint PixelToPoint(int x, int y) override {
    return DrawPoint{map_->XToTime(x - 100), map_->YToPrice(y)};
  }
  POINT PointToPixel(int64_t key, double price) override {
    return POINT{map_->TimeToX(key) + 100, map_->PriceToY(price)};
  }

 private:
  IRectMapData* map_;
  RECT pane_{0, 0, 400, 400};
};

TEST_F(DrawShapesTest, AShapeMapsItsPointsThroughTheCanvasItIsGiven) {
  // (84, 100) and (164, 200) on the manager.
  auto* line = static_cast<CDrawLine*>(f_.Add(21, {{10, 11.0}, {20, 10.0}}));
  ShiftedCanvas canvas(&f_.map());
  EXPECT_EQ(0, line->HitHandle(POINT{184, 100}, &canvas));
  EXPECT_EQ(-1, line->HitHandle(POINT{84, 100}, &canvas));
  line->Draw(f_.dc(), canvas.pane_rect(), &canvas);
  EXPECT_EQ(184, line->segment().x1);
  EXPECT_EQ(100, line->segment().y1);
  EXPECT_EQ(264, line->segment().x2);
  EXPECT_EQ(200, line->segment().y2);
  int handle = -2;
  EXPECT_TRUE(line->HitTest(POINT{224, 150}, &handle, &canvas));  // The segment's middle.
  EXPECT_EQ(-1, handle);
  EXPECT_FALSE(line->HitTest(POINT{124, 150}, &handle, &canvas));
  const DrawPoint p1 = line->point(1);
  struct Case {
    POINT pt;
    bool taken;
    int bar;
    double price;
  };
  const Case cases[] = {
      {POINT{500, 200}, false, 0, 0},  // Inside the manager's pane, beyond the canvas's.
      {POINT{400, 200}, false, 0, 0},  // On the canvas pane's right edge.
      {POINT{344, 250}, true, 30, 9.5},
      {POINT{184, 150}, true, 10, 10.5},
  };
  for (const Case& c : cases) {
    line->set_point(1, p1);
    line->SetPoint(c.pt, 1, &canvas);
    if (c.taken) {
      EXPECT_EQ(f_.Pt(c.bar, c.price).key, line->point(1).key) << c.pt.x;
      EXPECT_DOUBLE_EQ(c.price, line->point(1).price) << c.pt.x;
    } else {
      EXPECT_EQ(p1.key, line->point(1).key) << c.pt.x;
      EXPECT_DOUBLE_EQ(p1.price, line->point(1).price) << c.pt.x;
    }
  }
}

TEST_F(DrawShapesTest, ACircleTakesTheShorterSideAndHitsItsRing) {
  // P1 far to the right but only slightly below P0: a square of the
  // vertical distance.
  auto* circle = static_cast<CDrawRect*>(f_.Add(44, {{10, 11.0}, {60, 10.9}}));
  f_.Repaint();
  EXPECT_EQ((RECT{84, 100, 94, 110}).right, circle->box().right);
  EXPECT_EQ(110, circle->box().bottom);
  EXPECT_DOUBLE_EQ(5, circle->radius());
  auto* tall = static_cast<CDrawRect*>(f_.Add(44, {{10, 10.0}, {12, 9.0}}));  // w 16, h 100.
  f_.Repaint();
  EXPECT_EQ(200 + 16, tall->box().bottom);
  EXPECT_EQ(100, tall->box().right);
  EXPECT_DOUBLE_EQ(8, tall->radius());
  // Centre (92, 208), radius 8: the ring hits within 6 pixels.
  EXPECT_TRUE(f_.Hit(tall, POINT{92 + 8 + 6, 208}));
  EXPECT_FALSE(f_.Hit(tall, POINT{92 + 8 + 7, 208}));
  EXPECT_FALSE(f_.Hit(tall, POINT{92, 208}));  // The centre is 8 from the ring.
}

TEST_F(DrawShapesTest, RectanglesAndEllipsesHitTheirOutline) {
  auto* rect = f_.Add(41, {{10, 11.0}, {40, 10.0}});     // (84, 100) to (324, 200).
  auto* ellipse = f_.Add(45, {{50, 11.0}, {80, 10.0}});  // (404, 100) to (644, 200).
  f_.Repaint();
  EXPECT_TRUE(f_.Hit(rect, POINT{200, 106}));
  EXPECT_TRUE(f_.Hit(rect, POINT{330, 150}));
  EXPECT_FALSE(f_.Hit(rect, POINT{200, 150}));  // Inside is not the outline.
  // Semi-axes 120 and 50 around (524, 150).
  EXPECT_TRUE(f_.Hit(ellipse, POINT{524, 103}));
  EXPECT_TRUE(f_.Hit(ellipse, POINT{640, 150}));
  EXPECT_TRUE(f_.Hit(ellipse, POINT{524, 198}));
  EXPECT_FALSE(f_.Hit(ellipse, POINT{524, 150}));
  EXPECT_FALSE(f_.Hit(ellipse, POINT{524, 90}));
}

// Regression: the ellipse hit test divided by the squared semi-axes, which
// are 0 for a flat ellipse, and never hit it.
TEST_F(DrawShapesTest, AFlatEllipseIsHitLikeTheSegmentItIs) {
  auto* flat = f_.Add(45, {{10, 10.0}, {40, 10.0}});  // b = 0: (84..324, 200).
  auto* thin = f_.Add(45, {{20, 11.0}, {20, 9.0}});   // a = 0: (164, 100..300).
  auto* dot = f_.Add(45, {{60, 11.5}, {60, 11.5}});   // Both 0.
  f_.Repaint();
  EXPECT_TRUE(f_.Hit(flat, POINT{200, 204}));
  EXPECT_FALSE(f_.Hit(flat, POINT{200, 210}));
  EXPECT_TRUE(f_.Hit(thin, POINT{168, 250}));
  EXPECT_FALSE(f_.Hit(thin, POINT{175, 250}));
  EXPECT_TRUE(f_.Hit(dot, POINT{486, 52}));
  EXPECT_FALSE(f_.Hit(dot, POINT{500, 50}));
}

TEST_F(DrawShapesTest, AParallelogramCornerOffTheDataSpringsBack) {
  // P0 bar 95, P1 bar 90: the fourth corner P0 + (P2 - P1).
  auto* p = f_.Add(42, {{95, 10.0}, {90, 11.0}, {92, 10.5}});
  ASSERT_TRUE(p->CompletePoints(&m()));  // D at bar 97.
  const DrawPoint before = p->point(2);
  p->SetPoint(f_.Px(98, 10.5), 2, &m());  // D would be bar 103: beyond the last bar.
  EXPECT_EQ(before.key, p->point(2).key);
  p->SetPoint(f_.Px(94, 10.4), 2, &m());  // D at bar 99: taken.
  EXPECT_EQ(f_.Pt(94, 10.4).key, p->point(2).key);
  // A move that pushes D past the data moves nothing.
  const DrawPoint p0 = p->point(0);
  p->MoveBy(8, 0, &m());
  EXPECT_EQ(p0.key, p->point(0).key);
  p->MoveBy(-8, 0, &m());
  EXPECT_EQ(f_.Pt(94, 10.0).key, p->point(0).key);
  POINT d = CDrawTriangle::FourthCorner({100, 100}, {200, 100}, {250, 200});
  EXPECT_EQ(150, d.x);
  EXPECT_EQ(200, d.y);
  d = CDrawTriangle::FourthCorner({100, 100}, {200, 100}, {200, 100});  // P2 on P1.
  EXPECT_EQ(100, d.x);
  EXPECT_EQ(100, d.y);
}

TEST_F(DrawShapesTest, TrianglesAndParallelogramsHitTheirEdges) {
  auto* tri = f_.Add(43, {{10, 11.0}, {30, 11.0}, {20, 10.0}});  // (84,100) (244,100) (164,200).
  auto* par = f_.Add(42, {{50, 11.0}, {70, 11.0}, {75, 10.0}});  // D = (444, 200).
  f_.Repaint();
  EXPECT_TRUE(f_.Hit(tri, POINT{164, 104}));
  EXPECT_TRUE(f_.Hit(tri, POINT{124, 150}));
  EXPECT_FALSE(f_.Hit(tri, POINT{164, 140}));
  EXPECT_EQ(4, par->segments_drawn());
  EXPECT_TRUE(f_.Hit(par, POINT{500, 200}));  // The edge P2-D.
  EXPECT_TRUE(f_.Hit(par, POINT{424, 150}));  // The edge D-P0.
  EXPECT_FALSE(f_.Hit(par, POINT{500, 150}));
}

TEST_F(DrawShapesTest, PatternsComputeTheirPointsFromTwoClicks) {
  struct Case {
    int type;
    int count;
    // Computed pixel points P2 ... from P0 (84, 300), P1 (164, 200).
    std::vector<POINT> points;
  };
  // w = 80, v = -100, B = 80.
  const Case kCases[] = {
      {35, 5, {{244, 300}, {324, 200}, {404, 300}}},
      {36, 7, {{244, 300}, {324, 100}, {404, 300}, {484, 200}, {564, 300}}},
      {37, 4, {{244, 300 - 33}, {324, 300 - 33 - 100}}},
      {38, 6, {{244, 225}, {324, 300 - 287}, {404, 300 - 262}, {484, 300 - 362}}},
      {39,
       9,
       {{244, 300 - 66},
        {324, 300 - 266},
        {404, 300 - 116},
        {484, 300 - 341},
        {564, 300 - 229},
        {644, 300 - 285},
        {724, 300 - 173}}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.type);
    CDrawBase* shape = f_.Add(c.type, {{10, 9.0}, {20, 10.0}});
    EXPECT_EQ(2, shape->GetClickCount());
    EXPECT_EQ(c.count, shape->GetPointCount());
    bool ok = shape->CompletePoints(&m());
    EXPECT_EQ(c.count, shape->count());
    for (size_t i = 0; i < c.points.size(); ++i) {
      POINT p = m().PointToPixel(shape->point(2 + static_cast<int>(i)));
      EXPECT_EQ(c.points[i].x, p.x) << i;
      if (p.y >= 0) {  // PriceToY answers -1 above the pane.
        EXPECT_EQ(c.points[i].y, p.y) << i;
      }
    }
    // 38 and 39 reach above the pane; every one of them still has data.
    EXPECT_TRUE(ok);
    m().ClearShapes();
  }
  // A computed point beyond the last bar has no data.
  CDrawBase* late = f_.Add(35, {{80, 9.0}, {90, 10.0}});
  EXPECT_FALSE(late->CompletePoints(&m()));
}

TEST_F(DrawShapesTest, TheEightWavePatternStepsOnePixelOnOneColumn) {
  CDrawBase* waves = f_.Add(39, {{20, 9.0}, {20, 10.0}});  // Both at x 164.
  ASSERT_TRUE(waves->CompletePoints(&m()));
  for (int k = 1; k <= 7; ++k) {
    // x = 164 + k lies on bar 20 (x 160..167) or 21: the key follows the bar.
    EXPECT_EQ(f_.map().XToTime(164 + k), waves->point(1 + k).key) << k;
  }
}

TEST_F(DrawShapesTest, AFreePolylineTakesAHundredPoints) {
  CDrawBase* free = f_.Add(59, {{10, 9.0}});
  EXPECT_EQ(100, free->GetPointCount());
  EXPECT_EQ(100, free->GetClickCount());
  EXPECT_TRUE(free->CompletePoints(&m()));
  f_.Repaint();
  EXPECT_EQ(0, free->segments_drawn());  // Nothing with one point.
}

TEST_F(DrawShapesTest, NoteBoxesFollowTheirLines) {
  struct Case {
    const wchar_t* text;
    int width;
    int height;
  };
  const Case kCases[] = {
      {L"ab\rcde", 12 * 4, 32},     // Two lines; the longer has n + d + 1 = 4.
      {L"ab\r", 12 * 3, 16},        // A carriage return at the end adds no line.
      {L"中文", 12 * 5, 16},        // Double-width characters count twice.
      {L"a\r\nbc", 12 * 5, 32},     // The line feed after CR counts double.
      {L"", 12, 16},                // An empty note keeps a box.
      {L"\U0001F600", 12 * 4, 16},  // Two UTF-16 units, the second's low byte 0.
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::PrintToString(std::wstring(c.text)));
    auto* note = static_cast<CDrawText*>(f_.Add(54, {{10, 11.0}}));
    note->SetText(c.text);
    f_.Repaint();
    EXPECT_EQ(c.width, note->box_width());
    EXPECT_EQ(c.height, note->box_height());
    EXPECT_TRUE(f_.Hit(note, POINT{84 + c.width, 100 + c.height}));
    EXPECT_FALSE(f_.Hit(note, POINT{84 + c.width + 1, 100}));
    m().ClearShapes();
  }
  auto* note = static_cast<CDrawText*>(f_.Add(54, {{10, 11.0}}));
  note->SetText(std::wstring(20000, L'x'));
  EXPECT_EQ(CDrawText::kMaxTextChars, note->text().size());
  EXPECT_EQ(16, note->font().lfHeight);
  EXPECT_EQ(12, note->font().lfWidth);
  EXPECT_STREQ(L"宋体", note->font().lfFaceName);
}

TEST_F(DrawShapesTest, ArrowMarksHitFivePixelsAroundTheirImage) {
  auto* up = static_cast<CDrawImage*>(f_.Add(55, {{20, 10.0}}));  // (164, 200).
  auto* down = static_cast<CDrawImage*>(f_.Add(56, {{40, 10.0}}));
  EXPECT_TRUE(up->has_image());
  EXPECT_TRUE(down->has_image());
  f_.Repaint();
  int handle = 0;
  EXPECT_TRUE(f_.Hit(up, POINT{164 - 10, 200}, &handle));  // 5 pixels left of the image.
  EXPECT_EQ(-1, handle);
  EXPECT_FALSE(f_.Hit(up, POINT{164 - 11, 200}));
  EXPECT_TRUE(f_.Hit(up, POINT{164 + 10, 200 + 17}));
  EXPECT_FALSE(f_.Hit(up, POINT{164, 200 + 18}));
  EXPECT_FALSE(f_.Hit(up, POINT{164, 194}));
  // The red arrow is drawn below the point, centred on it.
  COLORREF c = f_.Pixel(164, 206);
  EXPECT_GT(GetRValue(c), 150);
  EXPECT_LT(GetGValue(c), 100);
}

TEST_F(DrawShapesTest, AnArrowMarkWithoutItsImageStaysButDrawsNothing) {
  DuiLib::CPaintManagerUI::CloseResourceZip();
  auto* mark = static_cast<CDrawImage*>(f_.Add(55, {{20, 10.0}}));
  ASSERT_TRUE(drawing_test::LoadSkin());
  EXPECT_FALSE(mark->has_image());
  f_.Repaint();
  EXPECT_EQ(0u, f_.Pixel(164, 206));
  EXPECT_TRUE(f_.Hit(mark, POINT{164, 206}));
  EXPECT_EQ(1u, m().shapes().size());
  // The cases after this one find the package open again.
  EXPECT_TRUE(drawing_test::OpenSkin());
}

}  // namespace
