// Scripted input: the keyboard cursor, the day count, the right drag and
// its interval, the handles, the cursor information rows and the
// right-click menu's items.
#include <gtest/gtest.h>

#include "app/charts/base_line.h"
#include "app/charts/timesharing/fs_line_chart.h"
#include "app/charts/timesharing/tests/support/fs_fixture.h"
#include "platform/winc/constants.h"

namespace fsline {
namespace {

using testing::RecordingServices;

// Takes the place of the information box, so a test can read the last rows and style the chart
// sent without opening a window.
class RecordingInfo : public ICursorInfoSink {
 public:
  bool IsShown() override { return shown; }
  void Show(int, int) override { shown = true; }
  void SetRows(const std::vector<CursorInfoRow>& r, int s) override {
    rows = r;
    style = s;
  }
  // The rows and the style outlive a hide, so filled rows do not prove that the box is visible;
  // check shown for that.
  void Hide() override { shown = false; }
  bool shown = false;
  std::vector<CursorInfoRow> rows;
  int style = 0;
};

// Counts the calls and keeps the last figures. A count of 0 shows that a gesture was refused,
// which the data alone could not tell from a default record.
class RecordingInterval : public IIntervalSink {
 public:
  void ShowInterval(const IntervalStatData& d, const RECT&, bool) override {
    data = d;
    ++shows;
  }
  void HideInterval() override { ++hides; }
  IntervalStatData data;
  int shows = 0, hides = 0;
};

// Packs a client position as mouse messages carry it, x in the low word and y in the high word, 16
// bits for each.
LPARAM At(int x, int y) {
  return MAKELPARAM(x, y);
}

// The crosshair flag is a global that outlives the chart, so it is cleared on both sides of a
// test; left on, it would change what the first arrow key of the next test does.
class FsInputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_bShowCross = false;
    chart.SetCursorInfoSink(&info);
    chart.SetIntervalSink(&interval);
  }
  void TearDown() override { g_bShowCross = false; }
  // Stands before the chart, so it is constructed first and destroyed after it.
  RecordingServices services;
  RecordingInfo info;
  RecordingInterval interval;
  CFSLineChartPanelUI chart;  // last: it talks to the sinks while it goes
};

// Point indexes count from 1, so the last point's index equals the total count. With the crosshair
// off, the left key enters at that end and the right key at index 1.
TEST_F(FsInputTest, ArrowKeysSwitchTheCrosshairOnAtTheEnds) {
  testing::FillChart(&chart, 900, 560, 1, false);
  chart.MessageHandler(WM_KEYDOWN, VK_LEFT, 0);
  EXPECT_TRUE(g_bShowCross);
  EXPECT_EQ(chart.nCursorIndex, chart.GetTotalPointCount());
  ASSERT_TRUE(info.shown);
  EXPECT_EQ(info.style, 1);
  EXPECT_EQ(info.rows[0].value, L"12/18 15:00");
  // Clearing the flag by hand makes the next key a first press again. The cursor still stands at
  // the last point, yet the right key goes to 1: the entry point comes from the key, not from the
  // old index.
  g_bShowCross = false;
  chart.MessageHandler(WM_KEYDOWN, VK_RIGHT, 0);
  EXPECT_EQ(chart.nCursorIndex, 1);
  // The first point carries a label for the opening price in its header row where other points
  // show date and time.
  EXPECT_EQ(info.rows[0].value, L"开盘价");
  chart.MessageHandler(WM_KEYDOWN, VK_RIGHT, 0);
  EXPECT_EQ(chart.nCursorIndex, 2);
  chart.MessageHandler(WM_KEYDOWN, VK_LEFT, 0);
  // The first press goes from 2 to 1 and the second stays there, as no auction strip is shown to
  // the left.
  chart.MessageHandler(WM_KEYDOWN, VK_LEFT, 0);
  EXPECT_EQ(chart.nCursorIndex, 1);
}

// Days without data still take up index slots. With three days laid out and one filled, two empty
// days come first, so the first usable index is twice the points of a day, plus 1.
TEST_F(FsInputTest, RightKeyStartsAfterTheMissingDays) {
  testing::FillChart(&chart, 900, 560, 1, false);
  chart.nDayNum = 3;
  chart.nPeriod = 101;
  // The fields are set directly, past SetDayNum and its request for the missing days, so the
  // layout has to be recalculated by hand.
  chart.Recalculate(false);
  chart.MessageHandler(WM_KEYDOWN, VK_RIGHT, 0);
  EXPECT_EQ(chart.nCursorIndex, 2 * chart.GetDayPointCount(1) + 1);
}

// Region 2 is the main area and region 1 the auction strip. The strip's cursor counts from 0, so
// its last entry is size - 1, while the main cursor counts from 1; a step across the border has to
// change both the region and the base.
TEST_F(FsInputTest, LeftKeyFromTheFirstPointEntersTheAuctionStrip) {
  testing::FillChart(&chart, 900, 560, 1, true);
  ASSERT_TRUE(chart.bShowAuction);
  g_bShowCross = true;
  chart.nMouseRegion = 2;
  chart.nCursorIndex = 1;
  chart.ShiftLeft();
  EXPECT_EQ(chart.nMouseRegion, 1);
  EXPECT_EQ(chart.nAuctionCursor, static_cast<int>(chart.vecAuction.size()) - 1);
  EXPECT_EQ(info.style, 3);
  chart.ShiftRight();  // at the strip's last point: into the main area
  EXPECT_EQ(chart.nMouseRegion, 2);
  EXPECT_EQ(chart.nCursorIndex, 1);
}

// A cursor can be left over from a longer list: 9 is out of range once three entries, 0 to 2,
// remain. The rows are emptied first, so finding them empty afterwards shows that no stale entry
// was sent.
TEST_F(FsInputTest, AuctionCursorBeyondAShorterListShowsNothing) {
  testing::FillChart(&chart, 900, 560, 1, true);
  g_bShowCross = true;
  chart.nMouseRegion = 1;
  chart.nAuctionCursor = 9;
  chart.vecAuction.resize(3);
  info.rows.clear();
  chart.ShowAuctionCursorInfo();
  EXPECT_TRUE(info.rows.empty());
}

TEST_F(FsInputTest, DayCountIsClampedAndAsksForTheMissingDays) {
  testing::FillChart(&chart, 900, 560, 1, false);
  // Drops what was recorded while the chart was filled, so the one batch counted below belongs to
  // SetDayNum.
  services.requests.clear();
  chart.bShowAuction = true;
  // 25 is cut to 20. One day is already there, so the request asks for 20 - 1 = 19. Going to
  // several days also changes the period from 100 to 101 and switches the auction strip off.
  chart.SetDayNum(25, true);
  EXPECT_EQ(chart.nDayNum, 20);
  EXPECT_EQ(chart.nPeriod, 101);
  EXPECT_FALSE(chart.bShowAuction);
  ASSERT_EQ(services.Count("batch"), 1);
  EXPECT_EQ(services.requests.back().count, 19);
  chart.SetDayNum(0, true);
  EXPECT_EQ(chart.nDayNum, 1);
  EXPECT_EQ(chart.nPeriod, 100);
  // The down key adds a day and the up key takes one away, through the same period and limits as
  // above.
  chart.MessageHandler(WM_KEYDOWN, VK_DOWN, 0);
  EXPECT_EQ(chart.nDayNum, 2);
  chart.MessageHandler(WM_KEYDOWN, VK_UP, 0);
  EXPECT_EQ(chart.nDayNum, 1);
  // A history day refuses.
  CFSLineChartPanelUI history;
  history.SetStock(1, L"600000", 20261201, false);
  history.SetDayNum(5, true);
  EXPECT_EQ(history.nDayNum, 1);
}

// A press and release on the same pixel must leave no interval, since the right click also serves
// the menu. After a real drag the stored indexes have to agree with the pixel edges nX1 and nX2
// put through XToIndex.
TEST_F(FsInputTest, RightClickWithoutDragIsNoIntervalWithDragSelectsOne) {
  testing::FillChart(&chart, 900, 560, 1, false);
  const int y = (chart.rcPrice.top + chart.rcPrice.bottom) / 2;
  const int x = chart.rcPrice.left + 200;
  chart.MessageHandler(WM_RBUTTONDOWN, 0, At(x, y));
  chart.MessageHandler(WM_RBUTTONUP, 0, At(x, y));
  EXPECT_FALSE(chart.bInterval);
  EXPECT_EQ(interval.shows, 0);
  chart.MessageHandler(WM_RBUTTONDOWN, 0, At(x, y));
  chart.MessageHandler(WM_MOUSEMOVE, 0, At(x + 150, y + 20));
  chart.MessageHandler(WM_RBUTTONUP, 0, At(x + 150, y + 20));
  ASSERT_TRUE(chart.bInterval);
  ASSERT_EQ(interval.shows, 1);
  EXPECT_EQ(chart.nIntervalBegin, chart.XToIndex(chart.nX1));
  EXPECT_EQ(chart.nIntervalEnd, chart.XToIndex(chart.nX2));
  EXPECT_GT(interval.data.nPoints, 10);
  EXPECT_GE(interval.data.dHigh, interval.data.dLow);
}

TEST_F(FsInputTest, HandleDraggedOntoTheFirstPointSnapsToTheSecond) {
  testing::FillChart(&chart, 900, 560, 1, false);
  const int y = (chart.rcPrice.top + chart.rcPrice.bottom) / 2;
  chart.MessageHandler(WM_RBUTTONDOWN, 0, At(chart.rcPrice.left + 100, y));
  chart.MessageHandler(WM_MOUSEMOVE, 0, At(chart.rcPrice.left + 300, y));
  chart.MessageHandler(WM_RBUTTONUP, 0, At(chart.rcPrice.left + 300, y));
  // The press below aims at rcLeftHandle, so the marks must be drawn first. A memory DC is enough
  // because the pixels are not looked at.
  HDC dc = CreateCompatibleDC(nullptr);
  chart.DrawIntervalMarks(dc);  // stores the handles
  DeleteDC(dc);
  const int hx = (chart.rcLeftHandle.left + chart.rcLeftHandle.right) / 2;
  chart.MessageHandler(WM_LBUTTONDOWN, 0, At(hx, y));
  ASSERT_TRUE(chart.bDragLeft);
  // The left edge of the price pane belongs to point 1, which an interval does not accept as its
  // start; the result is 2.
  chart.MessageHandler(WM_MOUSEMOVE, 0, At(chart.rcPrice.left, y));
  chart.MessageHandler(WM_LBUTTONUP, 0, At(chart.rcPrice.left, y));
  EXPECT_EQ(chart.nIntervalBegin, 2);
  // The same mapping on button-up and mouse-leave.
  const int begin = chart.nIntervalBegin, end = chart.nIntervalEnd;
  // Sets the drag state without a press, so that mouse-leave has a drag to end. Turning the pixel
  // edges back into indexes must not shift either end.
  chart.bDragBody = true;
  chart.MessageHandler(WM_MOUSELEAVE, 0, 0);
  EXPECT_EQ(chart.nIntervalBegin, begin);
  EXPECT_EQ(chart.nIntervalEnd, end);
}

// Moves the band in single pixels, where rounding to whole points at each step would add up to a
// drift. It starts at 100 to 200 from the pane's left edge, so 60 pixels to the right put its left
// edge near 160, and the way back ends near 100.
TEST_F(FsInputTest, BandDragKeepsItsWidthAndFollowsTheMouse) {
  testing::FillChart(&chart, 900, 560, 1, false);
  const int y = (chart.rcPrice.top + chart.rcPrice.bottom) / 2;
  chart.MessageHandler(WM_RBUTTONDOWN, 0, At(chart.rcPrice.left + 100, y));
  chart.MessageHandler(WM_MOUSEMOVE, 0, At(chart.rcPrice.left + 200, y));
  chart.MessageHandler(WM_RBUTTONUP, 0, At(chart.rcPrice.left + 200, y));
  HDC dc = CreateCompatibleDC(nullptr);
  chart.DrawIntervalMarks(dc);
  DeleteDC(dc);
  const int w = chart.nX2 - chart.nX1;
  const int mid = (chart.nX1 + chart.nX2) / 2;
  chart.MessageHandler(WM_LBUTTONDOWN, 0, At(mid, y));
  ASSERT_TRUE(chart.bDragBody);
  for (int dx = 1; dx <= 60; ++dx)
    chart.MessageHandler(WM_MOUSEMOVE, 0, At(mid + dx, y));
  EXPECT_EQ(chart.nX2 - chart.nX1, w);
  // The width must match exactly, but the position may be off by one point's width plus 2 pixels,
  // because the ends settle on points.
  EXPECT_NEAR(chart.nX1, chart.rcPrice.left + 160, chart.dPointWidth + 2);
  for (int dx = 59; dx >= 0; --dx)
    chart.MessageHandler(WM_MOUSEMOVE, 0, At(mid + dx, y));
  EXPECT_NEAR(chart.nX1, chart.rcPrice.left + 100, chart.dPointWidth + 2);
  chart.MessageHandler(WM_LBUTTONUP, 0, At(mid, y));
  EXPECT_FALSE(chart.bDragBody);
}

// Times are minutes after midnight, so 600 is 10:00 and the prices before it become 0. The
// interval from point 2 starts in that stretch, and a percentage of a zero start must come out as
// dashes instead of a division.
TEST_F(FsInputTest, IntervalFromAZeroStartPriceShowsNoChange) {
  testing::FillChart(&chart, 900, 560, 1, false);
  for (auto& p : chart.mapDayPoints.begin()->second)
    p.dPrice = p.nTime < 600 ? 0 : p.dPrice;
  // Removes the previous closes too, so they cannot supply a reference price in place of the zero.
  chart.mapPreClose.clear();
  chart.dPreClose = 0;
  IntervalStatData d;
  ASSERT_TRUE(chart.ComputeIntervalStatistics(2, 60, &d));
  EXPECT_EQ(d.dStartPrice, 0);
  EXPECT_EQ(FormatChangePercent(d.dStartPrice, d.dClose, true), L"---");
}

TEST_F(FsInputTest, DoubleClickTogglesTheCrosshairUnlessNotAllowed) {
  testing::FillChart(&chart, 900, 560, 1, false);
  const LPARAM in = At(chart.rcPrice.left + 50, chart.rcPrice.top + 50);
  chart.MessageHandler(WM_LBUTTONDBLCLK, 0, in);
  EXPECT_TRUE(g_bShowCross);
  // The crosshair is still on from the first double click. With the setting off, the next double
  // click leaves it off and the one after does not bring it back.
  chart.SetDblClickCross(false);
  chart.MessageHandler(WM_LBUTTONDBLCLK, 0, in);
  EXPECT_FALSE(g_bShowCross);
  chart.MessageHandler(WM_LBUTTONDBLCLK, 0, in);
  EXPECT_FALSE(g_bShowCross);
}

TEST_F(FsInputTest, InfoRowsColourByTheDaysReference) {
  testing::FillChart(&chart, 900, 560, 1, false);
  // The price of 10.5 is shown as 5.00%, which puts the reference at 10: 0.5 / 10. Being above it,
  // the price row is red.
  MinutePoint p{600, 10.5, 10.2, 123400, 1295700};
  auto rows = chart.CursorInfoRows(p, services.current_minute.dwTradeSequence);
  ASSERT_EQ(rows.size(), 7u);
  EXPECT_EQ(rows[1].value, L"10.50");
  EXPECT_EQ(rows[1].color, RGB(0xea, 0x28, 0x27));
  EXPECT_EQ(rows[4].value, L"5.00%");
  MinutePoint none{600, 0, 0, 0, 0};
  rows = chart.CursorInfoRows(none, services.current_minute.dwTradeSequence);
  // Starts at 1 because row 0 is the header, which has a text even when the point has no figures.
  for (size_t i = 1; i < rows.size(); ++i)
    EXPECT_EQ(rows[i].value, L"---") << i;
}

TEST_F(FsInputTest, RightMenuItemMatrix) {
  testing::FillChart(&chart, 900, 560, 1, false);
  struct Case {
    const wchar_t* text;
    bool in_zxg, cross, auction, live_bar;
    int days, compact;
    bool shown;
    int tag;
  } cases[] = {
      {L"添加自选", false, false, false, false, 1, 0, true, 0},
      {L"添加自选", true, false, false, false, 1, 0, false, 0},
      {L"删除自选", true, false, false, false, 1, 0, true, 1},
      {L"显示十字线", false, false, false, false, 1, 0, true, 4},
      {L"显示十字线", false, true, false, false, 1, 0, false, 4},
      {L"隐藏十字线", false, true, false, false, 1, 0, true, 5},
      {L"开启集合竞价", false, false, false, false, 1, 0, true, 6},
      {L"关闭集合竞价", false, false, false, false, 1, 0, false, 7},
      {L"关闭集合竞价", false, false, true, false, 1, 0, true, 7},
      {L"超级盘口", false, false, false, false, 1, 0, true, 8},
      {L"分时重播", false, false, false, true, 1, 0, true, 11},
      {L"分时重播", false, false, false, false, 1, 0, false, 11},
      {L"分时重播", false, false, false, true, 5, 0, false, 11},
      {L"分时重播", false, false, false, true, 1, 1, false, 11},
      {L"其他", false, false, false, false, 1, 0, false, -1},
  };
  // Sets all the state an item depends on for each case, so the cases do not depend on their
  // order.
  for (const auto& c : cases) {
    g_bShowCross = c.cross;
    chart.bShowAuction = c.auction;
    chart.nCompactMode = c.compact;
    chart.nDayNum = c.days;
    // Five days in the normal mode give 0, so the replay item is refused by this flag. The compact
    // case keeps 1 and must be refused because of the compact mode itself.
    chart.bReplayAllowed = (c.compact == 0 && c.days > 1) ? 0 : 1;
    int tag = 0;
    EXPECT_EQ(chart.RightMenuItem(c.text, c.in_zxg, c.live_bar, &tag), c.shown)
        << std::string(reinterpret_cast<const char*>(c.text), 0) << c.tag << " " << c.days;
    // The tag is checked for hidden items as well: closing the auction strip while it is off is
    // not offered but still reports 7. An unknown text reports -1.
    EXPECT_EQ(tag, c.tag);
  }
  // An index offers no auction strip.
  CFSLineChartPanelUI index;
  index.SetStock(1, L"000001", INT_MAX, false);
  int tag = 0;
  EXPECT_FALSE(index.RightMenuItem(L"开启集合竞价", false, false, &tag));
  EXPECT_FALSE(index.RightMenuItem(L"关闭集合竞价", false, false, &tag));
  EXPECT_FALSE(index.RightMenuItem(L"超级盘口", false, false, &tag));
}

}  // namespace
}  // namespace fsline

namespace fsline {
namespace {

LRESULT PlainProc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
  return DefWindowProcW(hwnd, msg, wparam, lparam);
}

HWND MakeHost() {
  // The static runs the registration once per process; registering the same class name a second
  // time would fail.
  static const bool registered = [] {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof(wc);
    wc.lpfnWndProc = PlainProc;
    wc.lpszClassName = L"FsChartTestHost";
    return RegisterClassExW(&wc) != 0;
  }();
  (void)registered;
  return CreateWindowExW(0, L"FsChartTestHost", L"chart", WS_POPUP | WS_VISIBLE, 0, 0, 900, 560,
                         nullptr, nullptr, nullptr, nullptr);
}

// The inner block destroys the chart while its host window still exists. The window handle is set
// before CreateIt, and the buttons get their places when the chart is filled.
TEST(FsButtonsTest, ToolButtonsSitInTheHeaderAndDispatchByCommand) {
  testing::RecordingServices services;
  HWND host = MakeHost();
  ASSERT_NE(host, nullptr);
  {
    CFSLineChartPanelUI chart;
    chart.m_hWnd = host;
    chart.CreateIt();
    testing::FillChart(&chart, 900, 560, 1, false);
    // The help button is 74 × 12 inside the 20-pixel header.
    const RECT& help = chart.toolButtons[1].rect;
    EXPECT_EQ(help.right - help.left, 74);
    EXPECT_EQ(help.bottom - help.top, 12);
    EXPECT_LE(help.bottom, CFSLineChartPanelUI::kTitleHeight);
    EXPECT_FALSE(chart.zbButton.visible);
    EXPECT_EQ(chart.toolButtons[4].rect.left, 900 - 20);
    // Button 3 adds a day, 4 takes one away, 2 goes back to the default.
    chart.OnButtonClick(0x30000);
    EXPECT_EQ(chart.nDayNum, 2);
    chart.OnButtonClick(0x30000);
    chart.OnButtonClick(0x40000);
    EXPECT_EQ(chart.nDayNum, 2);
    chart.OnButtonClick(0x190000);  // beyond the commands: nothing
    EXPECT_EQ(chart.nDayNum, 2);
    chart.OnButtonClick(0x20000);
    EXPECT_EQ(chart.nDayNum, 5);  // the default of several days
    // Compact: the tool buttons hide, "指标" sits at the bottom right.
    chart.SetCompactMode(1);
    for (const auto& b : chart.toolButtons)
      EXPECT_FALSE(b.visible);
    EXPECT_TRUE(chart.zbButton.visible);
    // The button runs from 845 to 885, which leaves 15 pixels to the chart's right edge.
    EXPECT_EQ(chart.zbButton.rect.left, 900 - 55);
    EXPECT_EQ(chart.zbButton.rect.right - chart.zbButton.rect.left, 40);
  }
  DestroyWindow(host);
}

}  // namespace
}  // namespace fsline
