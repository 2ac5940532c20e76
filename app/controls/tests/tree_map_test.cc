// The tree map: the squarified layout as golden rectangles, the picture,
// hover and the click timer on the test clock, and items replaced under a
// hover.
#include <gtest/gtest.h>

#include <algorithm>

#include "app/controls/tests/test_util.h"
#include "app/controls/tree_map_ui.h"
#include "platform/winc/clock.h"

namespace {

using charts_test::ChartWindow;
using charts_test::Pump;
using charts_test::Scene;

void ExpectRects(const std::vector<TreeMapRect>& want, const std::vector<TreeMapRect>& got) {
  ASSERT_EQ(want.size(), got.size());
  for (size_t i = 0; i < want.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_NEAR(want[i].w, got[i].w, 1e-4);
    EXPECT_NEAR(want[i].h, got[i].h, 1e-4);
    EXPECT_NEAR(want[i].x, got[i].x, 1e-4);
    EXPECT_NEAR(want[i].y, got[i].y, 1e-4);
  }
}

TEST(SquarifyLayoutTest, GoldenRectangles) {
  struct Case {
    const char* label;
    std::vector<float> weights;
    TreeMapRect area;
    std::vector<TreeMapRect> rects;  // w, h, x, y
  };
  const float third = 4.0f / 3;
  const Case kCases[] = {
      {"one weight takes the whole area", {7}, {300, 200, 10, 20}, {{300, 200, 10, 20}}},
      {"2, 1, 1 in 4 x 2: a square, then two stacked halves",
       {2, 1, 1},
       {4, 2, 0, 0},
       {{2, 2, 0, 0}, {2, 1, 2, 0}, {2, 1, 2, 1}}},
      {"four equal weights in 2 x 2",
       {1, 1, 1, 1},
       {2, 2, 0, 0},
       {{2, 0.5f, 0, 0},
        {third, 0.75f, 0, 0.5f},
        {third, 0.75f, 0, 1.25f},
        {2 - third, 1.5f, third, 0.5f}}},
      {"negative weights are not shares: nothing", {-1, -2}, {10, 10, 0, 0}, {}},
      {"weights summing to 0 share nothing out", {0, 0, 0}, {10, 10, 0, 0}, {}},
      {"no weights", {}, {10, 10, 0, 0}, {}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.label);
    ExpectRects(c.rects, SquarifyLayout(c.weights, c.area));
  }
  // A zero weight among others still gets a sliver: its share is the
  // smallest normal float, not 0.
  std::vector<TreeMapRect> with_zero = SquarifyLayout({5, 0, 5}, {100, 100, 0, 0});
  ASSERT_EQ(3u, with_zero.size());
  EXPECT_GT(with_zero[1].w, 0.0f);
  EXPECT_GT(with_zero[1].h, 0.0f);
  EXPECT_LT(std::min(with_zero[1].w, with_zero[1].h), 1e-30f);
  // Every layout covers the area.
  float area = 0;
  for (const TreeMapRect& r : SquarifyLayout({6, 6, 4, 3, 2, 2, 1}, {600, 400, 0, 0}))
    area += r.w * r.h;
  EXPECT_NEAR(600.0f * 400, area, 1.0f);
}

TreeMapItem Leaf(const wchar_t* name, double value, DWORD color, int id) {
  TreeMapItem item;
  item.name = name;
  item.label = value >= 0 ? L"+1.00%" : L"-1.00%";
  item.value = value;
  item.color = color;
  item.id = id;
  return item;
}

TEST(TreeMapPictureTest, LeavesFillTheirTilesAndParentsCarryATitle) {
  Scene s(400, 300, L"<TreeMap name=\"t\" titlefont=\"1\" contentfont=\"0\"/>");
  auto* map = s.Get<CTreeMapUI>(L"t");
  TreeMapItem parent;
  parent.name = L"半导体";
  parent.value = 6;
  parent.children = {Leaf(L"中芯", 4, 0xFFA5383D, 1), Leaf(L"北方", 2, 0xFF31AF55, 2)};
  map->items = {parent, Leaf(L"白酒", 3, 0xFFEF3F47, 3), Leaf(L"银行", -1, 0xFF245A36, 4)};
  map->Invalidate();
  s.Render();
  s.Save("tree_map");
  ASSERT_EQ(4u, map->leaves().size());
  for (const TreeMapItem& leaf : map->leaves()) {
    SCOPED_TRACE(leaf.id);
    const RECT& r = leaf.drawn_rect;
    EXPECT_LT(r.left, r.right);
    // Inside the tile (off the black outline) the leaf's colour.
    EXPECT_EQ(leaf.color & 0xFFFFFF, s.Color(r.left + 3, r.top + 3));
  }
  // The parent's children start below its 15-pixel title band.
  const RECT first = map->leaves()[0].drawn_rect;
  EXPECT_EQ(15, first.top);
  EXPECT_GT(s.Count(0, 0, 236, 15, 0xBCBFC4, 80), 5);  // The title "半导体".
  // The 4-pixel gap right of the parent's children shows the background.
  const int parent_right =
      std::max(map->leaves()[0].drawn_rect.right, map->leaves()[1].drawn_rect.right);
  EXPECT_EQ(0x090910u, s.Color(parent_right + 2, 100));
}

class TreeMapEventTest : public ::testing::Test {
 protected:
  void SetUp() override {
    winc::SetClock(&clock_);
    window_ =
        std::make_unique<ChartWindow>(charts_test::Window(200, 400, L"<TreeMap name=\"t\"/>"));
    ASSERT_NE(nullptr, window_->Create(nullptr, L"w", WS_POPUP | WS_VISIBLE, 0, 0, 0, 200, 400));
    Pump();
    map_ = static_cast<CTreeMapUI*>(window_->pm().FindControl(L"t"));
    ASSERT_NE(nullptr, map_);
    // Two tiles stacked: (0, 0) - (200, 200) and (0, 200) - (200, 400).
    map_->items = {Leaf(L"上", 1, 0xFFEF3F47, 7), Leaf(L"下", 1, 0xFF31AF55, 8)};
    Render();
    window_->recorder.log.clear();
  }
  void TearDown() override {
    DestroyWindow(window_->GetHWND());
    Pump();
    window_.reset();
    winc::SetClock(nullptr);
  }
  void Render() { DeleteObject(window_->pm().RenderToBitmap()); }
  void Send(int type, POINT pt) {
    DuiLib::TEventUI e;
    e.Type = type;
    e.ptMouse = pt;
    map_->Event(e);
  }
  size_t Count(const wchar_t* type) { return window_->recorder.Count(type); }

  winc::ManualClock clock_;
  std::unique_ptr<ChartWindow> window_;
  CTreeMapUI* map_ = nullptr;
};

TEST_F(TreeMapEventTest, ClickReportsAfter150MsAndADoubleClickReportsOnlyItself) {
  Send(DuiLib::UIEVENT_MOUSEMOVE, POINT{100, 50});
  EXPECT_EQ(1u, Count(L"selectchanged"));
  Render();  // The paint finds the hovered tile.
  ASSERT_NE(nullptr, map_->hovered_item());
  EXPECT_EQ(7, map_->hovered_item()->id);

  Send(DuiLib::UIEVENT_BUTTONUP, POINT{100, 50});
  clock_.AdvanceMs(149);
  Pump();
  EXPECT_EQ(0u, Count(L"click"));
  clock_.AdvanceMs(1);
  Pump();
  ASSERT_EQ(1u, Count(L"click"));
  EXPECT_EQ(7u, window_->recorder.log.back().wparam);
  clock_.AdvanceMs(500);
  Pump();
  EXPECT_EQ(1u, Count(L"click"));  // The timer ran once.

  // A second click within 150 ms: only "dbclick".
  Send(DuiLib::UIEVENT_BUTTONUP, POINT{100, 50});
  clock_.AdvanceMs(80);
  Pump();
  Send(DuiLib::UIEVENT_DBLCLICK, POINT{100, 50});
  clock_.AdvanceMs(500);
  Pump();
  EXPECT_EQ(1u, Count(L"click"));
  ASSERT_EQ(1u, Count(L"dbclick"));
  EXPECT_EQ(7u, window_->recorder.log.back().wparam);
}

TEST_F(TreeMapEventTest, SameIdAndRightEdgeSendsNoSelectChanged) {
  map_->items[1].id = 7;  // Both tiles report 7 and end at x = 200.
  Render();
  window_->recorder.log.clear();
  Send(DuiLib::UIEVENT_MOUSEMOVE, POINT{100, 50});
  EXPECT_EQ(1u, Count(L"selectchanged"));
  Send(DuiLib::UIEVENT_MOUSEMOVE, POINT{100, 300});
  EXPECT_EQ(1u, Count(L"selectchanged"));
  Send(DuiLib::UIEVENT_MOUSELEAVE, POINT{100, 300});
  EXPECT_EQ(2u, Count(L"selectchanged"));
  EXPECT_EQ(0, map_->hovered_id());
  EXPECT_EQ(nullptr, map_->hovered_item());
}

// The owner replaced the items (the old vector is released) while a tile
// was hovered: the click that follows reads the control's own copy of the
// tile it drew, never the released vector.
TEST_F(TreeMapEventTest, ItemsReplacedUnderAHoverThenAClickReadsNoReleasedTile) {
  Send(DuiLib::UIEVENT_MOUSEMOVE, POINT{100, 300});
  Render();
  ASSERT_EQ(8, map_->hovered_item()->id);
  map_->items = {Leaf(L"新", 5, 0xFFEF3F47, 99)};  // The old tiles are freed.
  map_->items.shrink_to_fit();
  Send(DuiLib::UIEVENT_BUTTONUP, POINT{100, 300});
  clock_.AdvanceMs(150);
  Pump();
  ASSERT_EQ(1u, Count(L"click"));
  EXPECT_EQ(8u, window_->recorder.log.back().wparam);  // The tile the user saw.

  // SetItems clears the hover: a click then reports nothing.
  map_->SetItems({Leaf(L"新", 5, 0xFFEF3F47, 99)});
  Send(DuiLib::UIEVENT_BUTTONUP, POINT{100, 300});
  clock_.AdvanceMs(150);
  Pump();
  EXPECT_EQ(1u, Count(L"click"));
  Render();
  EXPECT_EQ(99, map_->leaves().at(0).id);
}

}  // namespace
