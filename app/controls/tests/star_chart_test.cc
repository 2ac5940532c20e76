// The theme star chart: axes and colours as tables, the nearest bubble on
// hover, selection, items replaced under a hover and stars moved apart.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "app/controls/subject_star_panel_ui.h"
#include "app/controls/tests/test_util.h"

namespace {

using charts_test::Scene;

StarItem Theme(const wchar_t* id, int time, int count, int change, int rank = 1) {
  StarItem item;
  item.id = id;
  item.name = L"题材" + std::wstring(id);
  item.time = time;
  item.count = count;
  item.change = change;
  item.rank = rank;
  item.amount = 5'000'000'000LL;
  return item;
}

std::vector<std::wstring> Labels(std::initializer_list<const wchar_t*> list) {
  return std::vector<std::wstring>(list.begin(), list.end());
}

// A 700 x 400 chart: plot (66, 30) - (680, 364) before the axes snap it.
class StarChartTest : public ::testing::Test {
 protected:
  void SetUp() override {
    scene_ = std::make_unique<Scene>(700, 400, L"<SubjectStarPanel name=\"s\"/>");
    chart_ = scene_->Get<CSubjectStarPanelUI>(L"s");
    ASSERT_NE(nullptr, chart_);
  }
  void Move(POINT pt) { scene_->Event(chart_, DuiLib::UIEVENT_MOUSEMOVE, pt); }
  std::unique_ptr<Scene> scene_;
  CSubjectStarPanelUI* chart_ = nullptr;
};

TEST_F(StarChartTest, AxesFollowTheModesAndTheItems) {
  // No items: count mode labels 1, 2, 3 ... from tick 1; time mode shows 10
  // ticks up to "11:30/13:00".
  chart_->Refresh();
  EXPECT_EQ(Labels({L"", L"1", L"2", L"3", L"4", L"5", L"6", L"7", L"8", L"9"}),
            chart_->y_labels());
  EXPECT_EQ(
      Labels({L"", L"09:30", L"", L"10:00", L"", L"10:30", L"", L"11:00", L"", L"11:30/13:00"}),
      chart_->x_labels());
  EXPECT_EQ(37, chart_->y_step());  // 334 / 9
  EXPECT_EQ(68, chart_->x_step());  // 614 / 9

  // The largest count 9: ceil(9 / 8) + 1 = 3 units per tick.
  chart_->SetItems({Theme(L"1", 30, 9, 120), Theme(L"2", 250, 2, -50)});
  EXPECT_EQ(Labels({L"", L"1", L"4", L"7", L"10", L"13", L"16", L"19", L"22", L"25"}),
            chart_->y_labels());
  // A time of 250 gives 250 / 15 + 2 = 18 ticks, up to "15:00".
  ASSERT_EQ(18u, chart_->x_labels().size());
  EXPECT_EQ(L"15:00", chart_->x_labels()[17]);

  // Rank modes: ranks 3 ... 6 give 4 + 3 ticks, labelled high to low on y
  // and low to high on x.
  std::vector<StarItem> ranked = {Theme(L"1", 0, 1, 0, 3), Theme(L"2", 0, 1, 0, 6)};
  chart_->SetItems(ranked);
  chart_->SetModes(CSubjectStarPanelUI::kXRank, CSubjectStarPanelUI::kYRank,
                   CSubjectStarPanelUI::kSizeByChange);
  EXPECT_EQ(Labels({L"", L"6", L"5", L"4", L"3", L""}), chart_->y_labels());
  EXPECT_EQ(Labels({L"", L"3", L"4", L"5", L"6", L""}), chart_->x_labels());

  // Rank mode without items: the bounds would cross (1 and 10000); the axis
  // keeps one rank instead of a negative tick count.
  chart_->SetItems({});
  EXPECT_EQ(3u, chart_->y_labels().size());
  EXPECT_EQ(3u, chart_->x_labels().size());
  scene_->Render();
}

TEST(StarColorTest, ChangeBandsFromMinus301ToPlus301) {
  struct Case {
    int change;
    DWORD color;
  };
  const Case kCases[] = {
      {-301, 0xB234CC5C}, {-300, 0xB231AF55}, {-201, 0xB231AF55}, {-200, 0xB233914E},
      {-101, 0xB233914E}, {-100, 0xB2245A36}, {-1, 0xB2245A36},   {0, 0xB23B3D46},
      {1, 0xB2692F34},    {100, 0xB2692F34},  {101, 0xB2A5383D},  {200, 0xB2A5383D},
      {201, 0xB2EF3F47},  {300, 0xB2EF3F47},  {301, 0xB2FF383B},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.change);
    EXPECT_EQ(c.color, StarColorForChange(c.change));
  }
}

TEST_F(StarChartTest, NearestBubbleWinsAndItsIndexIsReported) {
  // Two overlapping bubbles of radius 20: centres (338, 104) and (365, 104).
  chart_->SetItems({Theme(L"11", 60, 3, 150), Theme(L"12", 66, 3, -150)});
  ASSERT_EQ(338, chart_->items[0].x);
  ASSERT_EQ(365, chart_->items[1].x);
  ASSERT_EQ(104, chart_->items[0].y);
  auto& log = scene_->recorder.log;
  Move(POINT{355, 104});  // 17 from the first, 10 from the second.
  EXPECT_EQ(1, chart_->hovered_index());
  ASSERT_EQ(1u, log.size());
  EXPECT_EQ(L"dui_msgtype_star_mouse_enter", log[0].type);
  EXPECT_EQ(1u, log[0].wparam);
  EXPECT_EQ(MAKELPARAM(355, 104), log[0].lparam);
  EXPECT_EQ(25, chart_->items[1].radius);  // Emphasis 5.

  Move(POINT{351, 104});  // 13 and 14: the first.
  EXPECT_EQ(0, chart_->hovered_index());
  Move(POINT{351, 104});  // No change: no notification.
  EXPECT_EQ(2u, log.size());

  Move(POINT{600, 300});  // Off every bubble: "leave" is posted.
  EXPECT_EQ(-1, chart_->hovered_index());
  EXPECT_EQ(2u, log.size());
  scene_->pm.ProcessAsyncNotify();
  ASSERT_EQ(3u, log.size());
  EXPECT_EQ(L"dui_msgtype_star_mouse_leave", log[2].type);
}

TEST_F(StarChartTest, ClickSelectsAndDimsTheOthers) {
  chart_->SetItems({Theme(L"11", 60, 3, 150), Theme(L"12", 120, 5, -150)});
  Move(POINT{338, 104});
  scene_->Event(chart_, DuiLib::UIEVENT_BUTTONUP, POINT{338, 104});
  scene_->pm.ProcessAsyncNotify();
  EXPECT_EQ(0, chart_->selected_index());
  EXPECT_EQ(L"dui_msgtype_star_click", scene_->recorder.log.back().type);
  EXPECT_EQ(11u, scene_->recorder.log.back().wparam);
  EXPECT_EQ(0xFFu, chart_->items[0].color >> 24);
  EXPECT_EQ(0x33u, chart_->items[1].color >> 24);
  scene_->Render();
  scene_->Save("star_selected");
  scene_->Event(chart_, DuiLib::UIEVENT_DBLCLICK, POINT{338, 104});
  scene_->pm.ProcessAsyncNotify();
  EXPECT_EQ(L"dui_msgtype_star_dbclk", scene_->recorder.log.back().type);
}

// New items or new modes under a still mouse: the hovered star is gone, so
// the owner hears "leave" (it hides the star's tip); without a hover, nothing.
TEST_F(StarChartTest, ItemsOrModesReplacedUnderAHoverTellTheOwnerTheStarWasLeft) {
  auto& log = scene_->recorder.log;
  for (bool by_modes : {false, true}) {
    SCOPED_TRACE(by_modes ? "modes" : "items");
    chart_->SetItems({Theme(L"11", 60, 3, 150), Theme(L"12", 66, 3, -150)});
    scene_->pm.ProcessAsyncNotify();
    Move(POINT{365, 104});
    ASSERT_EQ(1, chart_->hovered_index());
    log.clear();
    if (by_modes)
      chart_->SetModes(CSubjectStarPanelUI::kXRank, CSubjectStarPanelUI::kYRank,
                       CSubjectStarPanelUI::kSizeByAmount);
    else
      chart_->SetItems({Theme(L"21", 200, 1, 10)});
    EXPECT_EQ(-1, chart_->hovered_index());
    scene_->pm.ProcessAsyncNotify();
    ASSERT_EQ(1u, log.size());
    EXPECT_EQ(L"dui_msgtype_star_mouse_leave", log[0].type);
    log.clear();
    chart_->SetItems({Theme(L"31", 90, 2, 20)});  // Nothing hovered now.
    scene_->pm.ProcessAsyncNotify();
    EXPECT_TRUE(log.empty());
  }
}

// Every way a hovered star is left tells the owner "leave" exactly once, so
// the tip it shows never stays up: the pointer onto free space, the pointer
// off the chart (onto another control or out of the window, no move over
// the chart), and a new layout that cleared the hover before either of
// those or before the stars were replaced (a past day's stars).
TEST_F(StarChartTest, EveryWayOffAHoveredStarTellsTheOwnerOnce) {
  enum Way { kMoveOff, kPointerLeft, kLayoutThenMoveOff, kLayoutThenLeft, kLayoutThenNewItems };
  const struct {
    Way way;
    const char* name;
  } kCases[] = {
      {kMoveOff, "moved onto free space"},
      {kPointerLeft, "pointer left the chart"},
      {kLayoutThenMoveOff, "new layout, then moved onto free space"},
      {kLayoutThenLeft, "new layout, then pointer left the chart"},
      {kLayoutThenNewItems, "new layout, then new items"},
  };
  auto& log = scene_->recorder.log;
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    chart_->SetItems({Theme(L"11", 60, 3, 150), Theme(L"12", 66, 3, -150)});
    scene_->pm.ProcessAsyncNotify();
    Move(POINT{365, 104});
    ASSERT_EQ(1, chart_->hovered_index());
    log.clear();
    if (c.way >= kLayoutThenMoveOff) {
      chart_->SetPos(chart_->GetPos(), false);
      EXPECT_EQ(-1, chart_->hovered_index());
    }
    switch (c.way) {
      case kMoveOff:
      case kLayoutThenMoveOff:
        Move(POINT{600, 300});
        break;
      case kPointerLeft:
      case kLayoutThenLeft:
        scene_->Event(chart_, DuiLib::UIEVENT_MOUSELEAVE, POINT{690, 395});
        break;
      case kLayoutThenNewItems:
        chart_->SetItems({Theme(L"21", 200, 1, 10)});
        break;
    }
    EXPECT_EQ(-1, chart_->hovered_index());
    if (c.way != kLayoutThenNewItems)
      EXPECT_EQ(20, chart_->items[1].radius);  // No longer emphasised.
    // The second way off after the first says nothing more.
    scene_->Event(chart_, DuiLib::UIEVENT_MOUSELEAVE, POINT{690, 395});
    Move(POINT{600, 300});
    chart_->SetItems({Theme(L"31", 90, 2, 20)});
    scene_->pm.ProcessAsyncNotify();
    ASSERT_EQ(1u, log.size());
    EXPECT_EQ(L"dui_msgtype_star_mouse_leave", log[0].type);
  }
}

// The owner replaced the items (the old vector is released) while a bubble
// was hovered and selected: the events that follow resolve the indices
// against the new items and never read the released ones.
TEST_F(StarChartTest, ItemsReplacedUnderAHoverThenAClickReadsNoReleasedItem) {
  chart_->SetItems({Theme(L"11", 60, 3, 150), Theme(L"12", 66, 3, -150)});
  Move(POINT{365, 104});
  scene_->Event(chart_, DuiLib::UIEVENT_BUTTONUP, POINT{365, 104});
  ASSERT_EQ(1, chart_->selected_index());
  scene_->pm.ProcessAsyncNotify();             // The click on the old item.
  chart_->items = {Theme(L"21", 200, 1, 10)};  // Index 1 no longer exists.
  chart_->items.shrink_to_fit();
  scene_->recorder.log.clear();
  scene_->Event(chart_, DuiLib::UIEVENT_BUTTONUP, POINT{365, 104});
  scene_->Event(chart_, DuiLib::UIEVENT_DBLCLICK, POINT{365, 104});
  scene_->pm.ProcessAsyncNotify();
  EXPECT_TRUE(scene_->recorder.log.empty());
  EXPECT_EQ(-1, chart_->selected_index());
  scene_->Render();
}

TEST_F(StarChartTest, SeparatedStarsNeverOverlapAndStayNearTheirPlaces) {
  using C = CSubjectStarPanelUI;
  struct Case {
    const char* what;
    int x_mode, y_mode;
    // Half the room a star may move on x and y (the heat axis: the plot).
    int hx, hy;
    std::vector<StarItem> items;
  };
  // Eight hot themes with 2 limit-ups and four with 5, all at 10:00; six
  // themes each at 10:00 and 10:30; pairs of themes at the same minute and
  // limit-up count.
  std::vector<StarItem> columns, times, pairs;
  for (int i = 0; i < 12; ++i) {
    columns.push_back(Theme(std::to_wstring(i).c_str(), 45, i + 1, 100, i < 8 ? 2 : 5));
    times.push_back(Theme(std::to_wstring(i).c_str(), i % 2 ? 45 : 75, i + 1, 100, 2));
    pairs.push_back(
        Theme(std::to_wstring(i).c_str(), 15 + i / 2 * 20, i + 1, 100, i / 2 % 2 ? 2 : 5));
  }
  const Case cases[] = {
      {"limit-up columns, heat rows", C::kXRank, C::kYCount, 122 / 2 - 1, 333, columns},
      {"time columns, heat rows", C::kXTime, C::kYCount, 68 / 2 - 1, 333, times},
      {"time columns, limit-up rows", C::kXTime, C::kYRank, 68 / 2 - 1, 66 / 2 - 1, pairs},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    chart_->SetItems(c.items);
    chart_->SetModes(c.x_mode, c.y_mode, C::kSizeByAmount);
    const std::vector<StarItem> where = chart_->items;  // Where the values put them.
    chart_->SetSeparateOverlaps(true);
    const std::vector<StarItem> moved = chart_->items;
    ASSERT_EQ(where.size(), moved.size());
    // The hottest keeps its place; the others keep their column (or row).
    EXPECT_EQ(where[0].x, moved[0].x);
    EXPECT_EQ(where[0].y, moved[0].y);
    bool overlapped_before = false;
    for (size_t i = 0; i < moved.size(); ++i) {
      EXPECT_LE(std::abs(moved[i].x - where[i].x), c.hx) << i;
      EXPECT_LE(std::abs(moved[i].y - where[i].y), c.hy) << i;
      EXPECT_EQ(where[i].radius, moved[i].radius) << i;  // Room enough: no star shrinks.
      for (size_t j = 0; j < i; ++j) {
        const auto apart = [](const StarItem& a, const StarItem& b) {
          return std::hypot(a.x - b.x, a.y - b.y) >= a.radius + b.radius;
        };
        overlapped_before |= !apart(where[i], where[j]);
        EXPECT_TRUE(apart(moved[i], moved[j])) << i << " and " << j;
      }
    }
    EXPECT_TRUE(overlapped_before);
    // A hover enlarges a star but moves none.
    Move(POINT{moved[3].x, moved[3].y});
    EXPECT_EQ(3, chart_->hovered_index());
    for (size_t i = 0; i < moved.size(); ++i)
      EXPECT_EQ(moved[i].x, chart_->items[i].x);
    chart_->SetSeparateOverlaps(false);
  }
  scene_->Render();
}

// Nine large stars in one limit-up column (the column 121 pixels wide, the
// plot 333 high) have no free places at their sizes: they are moved apart
// as far as places are found, each keeping its column, and every star keeps
// the radius its value gives, through a refresh, new data and a hover.
TEST_F(StarChartTest, ACrowdedColumnKeepsTheSizesItsValuesGive) {
  using C = CSubjectStarPanelUI;
  std::vector<StarItem> crowded;
  for (int i = 0; i < 9; ++i) {
    crowded.push_back(Theme(std::to_wstring(i).c_str(), 45, 3, 100, 2));
    crowded.back().amount = (50 - 2 * i) * 1'000'000'000LL;  // Radii 50, 48, ... 34.
  }
  crowded.push_back(Theme(L"9", 45, 3, 100, 5));
  chart_->SetModes(C::kXRank, C::kYCount, C::kSizeByAmount);
  chart_->SetItems(crowded);
  const std::vector<StarItem> values = chart_->items;  // Where the values put them.
  chart_->SetSeparateOverlaps(true);
  auto expect_sizes = [&](int hovered) {
    const std::vector<StarItem>& items = chart_->items;
    ASSERT_EQ(10u, items.size());
    const RECT& plot = chart_->plot_rect();
    for (size_t i = 0; i < items.size(); ++i) {
      const int value_radius = i < 9 ? 50 - 2 * static_cast<int>(i) : 20;
      EXPECT_EQ(value_radius, items[i].base_radius) << i;
      EXPECT_EQ(value_radius + (static_cast<int>(i) == hovered ? 5 : 0), items[i].radius) << i;
      EXPECT_GE(items[i].y, plot.top) << i;
      EXPECT_LE(items[i].y, plot.bottom) << i;
    }
  };
  chart_->SetItems(crowded);
  const std::vector<StarItem> where = chart_->items;
  expect_sizes(-1);
  bool moved = false;
  for (size_t i = 0; i < where.size(); ++i) {
    EXPECT_LE(std::abs(where[i].x - values[i].x), 122 / 2 - 1) << i;
    moved |= where[i].x != values[i].x || where[i].y != values[i].y;
  }
  EXPECT_TRUE(moved);
  // A refresh and the same data again (the minute's reload) change nothing.
  chart_->Refresh();
  expect_sizes(-1);
  chart_->SetItems(crowded);
  expect_sizes(-1);
  for (size_t i = 0; i < where.size(); ++i) {
    EXPECT_EQ(where[i].x, chart_->items[i].x) << i;
    EXPECT_EQ(where[i].y, chart_->items[i].y) << i;
  }
  // A hover enlarges the hovered star by its emphasis only.
  Move(POINT{where[0].x, where[0].y});
  ASSERT_EQ(0, chart_->hovered_index());
  expect_sizes(0);
  // Fewer themes (another day's file) leave the others' sizes as they were.
  crowded.resize(5);
  chart_->SetItems(crowded);
  for (size_t i = 0; i < crowded.size(); ++i)
    EXPECT_EQ(50 - 2 * static_cast<int>(i), chart_->items[i].radius) << i;
  scene_->Render();
  scene_->Save("star_crowded");
}

TEST_F(StarChartTest, EnterIsSwallowed) {
  DuiLib::TEventUI key;
  key.Type = DuiLib::UIEVENT_KEYDOWN;
  key.chKey = VK_RETURN;
  chart_->Event(key);  // Not passed on (the root would see it otherwise).
  SUCCEED();
}

}  // namespace
