// Panes and instances: the toggle's result codes, shared instances, the
// default panes, the bars handed to the kernels, the layouts and the value
// ranges.
#include "app/charts/indicators/zb_region_mgr.h"

#include <gtest/gtest.h>

#include <climits>

#include "app/charts/indicators/tests/test_util.h"
#include "platform/duikit/control_ui.h"
#include "platform/duikit/paint_manager_ui.h"

namespace {

using KLineBar = data_center::structs::KLineBar;
using MinutePoint = data_center::structs::MinutePoint;

ZBRegionMgr::KLineBars DayBars(int count) {
  ZBRegionMgr::KLineBars bars;
  for (int i = 0; i < count; ++i) {
    KLineBar b;
    b.date = 20200101 + (i / 28) * 100 + i % 28;
    b.close = 10 + (i % 9) * 0.3;
    b.open = b.close - 0.2;
    b.high = b.close + 0.4;
    b.low = b.open - 0.4;
    b.amount = 1e6;
    b.volume = 1000 + 37 * (i % 11);
    bars[data_center::structs::KLineBarKey(b.date, 0)] = b;
  }
  return bars;
}

class RegionMgrTest : public ::testing::Test {
 protected:
  void SetUp() override {
    zb_testing::InitZBMgr();
    ZBMgr::GetInstance()->ClearStores();
  }
  int Toggle(ZBRegionMgr& mgr, const std::wstring& name, int* pane) {
    return mgr.SetZB(name, pane);
  }
};

TEST_F(RegionMgrTest, DefaultPanesOfTheKLineChart) {
  ZBRegionMgr mgr(nullptr, nullptr, kZBChartKLine);
  mgr.SetChartKind(1);
  ASSERT_EQ(mgr.region_count(), 2);
  EXPECT_EQ(mgr.GetRegionZBNames(0), L"MA");
  EXPECT_EQ(mgr.GetRegionZBNames(1), L"VOL");
  EXPECT_TRUE(mgr.GetRegion(0)->main);
  EXPECT_FALSE(mgr.GetRegion(1)->main);
  // A second call keeps MA on the price pane (pane 0 is only emptied).
  mgr.SetChartKind(0);
  ASSERT_EQ(mgr.region_count(), 2);
  EXPECT_EQ(mgr.GetRegionZBNames(0), L"MA");
  EXPECT_EQ(mgr.GetRegionZBNames(1), L"VOL");
  mgr.SetChartKind(2);
  EXPECT_EQ(mgr.region_count(), 1);
  EXPECT_EQ(mgr.GetRegionZBNames(0), L"");
  ZBRegionMgr ts(nullptr, nullptr, kZBChartTimeSharing);
  ts.SetChartKind(1);
  EXPECT_EQ(ts.region_count(), 0);
}

TEST_F(RegionMgrTest, ToggleResultCodes) {
  ZBRegionMgr mgr(nullptr, nullptr, kZBChartKLine);
  mgr.SetChartKind(1);
  int pane = -9;
  EXPECT_EQ(Toggle(mgr, L"", &pane), -1);
  EXPECT_EQ(Toggle(mgr, L"没有", &pane), -1);
  EXPECT_EQ(Toggle(mgr, L"MACD", &pane), 5);
  EXPECT_EQ(pane, 2);
  EXPECT_EQ(Toggle(mgr, L"KDJ", &pane), 5);
  EXPECT_EQ(pane, 3);
  // A main-chart formula replaces the price pane's indicator.
  EXPECT_EQ(Toggle(mgr, L"BOLL", &pane), 0);
  EXPECT_EQ(pane, 0);
  EXPECT_EQ(mgr.GetRegionZBNames(0), L"BOLL");
  // Toggling a shown name removes it: pane 3 goes (6), pane 0 is emptied (2).
  EXPECT_EQ(Toggle(mgr, L"KDJ", &pane), 6);
  EXPECT_EQ(pane, 3);
  EXPECT_EQ(mgr.region_count(), 3);
  EXPECT_EQ(Toggle(mgr, L"BOLL", &pane), 2);
  EXPECT_EQ(pane, 0);
  EXPECT_EQ(mgr.region_count(), 3);
  // A maximised pane takes the new indicator (3).
  mgr.maximised = true;
  mgr.maximised_index = 2;
  EXPECT_EQ(Toggle(mgr, L"RSI", &pane), 3);
  EXPECT_EQ(mgr.GetRegionZBNames(2), L"RSI");
}

TEST_F(RegionMgrTest, ASeventhPaneDropsTheOldestSubPane) {
  ZBRegionMgr mgr(nullptr, nullptr, kZBChartKLine);
  mgr.SetChartKind(1);
  int pane = 0;
  for (const wchar_t* name : {L"MACD", L"KDJ", L"RSI", L"WR"})
    ASSERT_EQ(Toggle(mgr, name, &pane), 5);
  ASSERT_EQ(mgr.region_count(), 6);
  EXPECT_EQ(Toggle(mgr, L"DMI", &pane), 5);
  EXPECT_EQ(pane, 5);
  EXPECT_EQ(mgr.region_count(), 6);
  EXPECT_EQ(mgr.FindRegionByZB(L"VOL"), -1);
  EXPECT_EQ(mgr.FindRegionByZB(L"DMI"), 5);
  // Buttons follow the renumbering.
  const _tagTREGION* p = mgr.GetRegion(4);
  EXPECT_EQ(p->drop_button.id, 4);
  EXPECT_EQ(p->explain_button.id, 4 + 0x10000);
  EXPECT_EQ(p->close_button.id, 4 + 0x80000);
}

TEST_F(RegionMgrTest, PanesShareOneInstance) {
  ZBRegionMgr mgr(nullptr, nullptr, kZBChartKLine);
  mgr.NewRegion();
  ASSERT_TRUE(mgr.AddObjectToRegion(1, L"MACD"));
  ASSERT_TRUE(mgr.AddObjectToRegion(2, L"MACD"));
  ZBModul* shared = mgr.GetRegion(1)->moduls[0];
  EXPECT_EQ(mgr.GetRegion(2)->moduls[0], shared);
  EXPECT_EQ(shared->refs, 2);
  EXPECT_EQ(shared->decimals, 3);
  EXPECT_TRUE(mgr.AddObjectToRegion(1, L"MACD"));  // already there
  EXPECT_EQ(mgr.GetRegion(1)->moduls.size(), 1u);
  EXPECT_TRUE(mgr.DeleteRegion(1));
  EXPECT_EQ(shared->refs, 1);
  const ZBRegionMgr::KLineBars bars = DayBars(60);
  mgr.SetBarData(0, 1, "600000", &bars, static_cast<int>(bars.size()), 1);
  EXPECT_EQ(mgr.GetRegion(1)->moduls[0]->output_count, 3);
  EXPECT_FALSE(mgr.AddObjectToRegion(-1, L"MACD"));
  EXPECT_FALSE(mgr.AddObjectToRegion(1, L"没有"));
  EXPECT_FALSE(mgr.DeleteRegion(7));
  // "MACD" alone gets three decimals.
  ASSERT_TRUE(mgr.AddObjectToRegion(2, L"macd"));
  EXPECT_EQ(mgr.GetRegion(2)->moduls[0]->decimals, 2);
  std::vector<std::wstring> names;
  mgr.GetAllZBNames(&names);
  EXPECT_EQ(names, (std::vector<std::wstring>{L"MACD", L"macd"}));
}

TEST_F(RegionMgrTest, KLineBarsBecomeKernelBarsAndOutputs) {
  ZBRegionMgr mgr(nullptr, nullptr, kZBChartKLine);
  mgr.SetChartKind(1);
  int pane = 0;
  ASSERT_EQ(mgr.SetZB(L"MACD", &pane), 5);
  const ZBRegionMgr::KLineBars bars = DayBars(120);
  mgr.SetBarData(0, 1, "600000", &bars, 120, 2);
  EXPECT_EQ(mgr.bar_count(), 120);
  EXPECT_EQ(mgr.period_code(), kPeriodDay);
  const BarRecord& r = mgr.bars()[29];
  EXPECT_EQ(+r.year, 2020);
  EXPECT_EQ(+r.month, 2);
  EXPECT_EQ(+r.day, 2);
  EXPECT_EQ(+r.volume, (1000 + 37 * (29 % 11)) * 100);
  ZBModul* macd = mgr.GetRegion(2)->moduls[0];
  EXPECT_EQ(macd->bar_count, 120);
  EXPECT_EQ(macd->output_count, 3);
  EXPECT_EQ(macd->buffer_length, 120 + 360);  // room on a daily chart
  EXPECT_FALSE(ZBIsNoValue(macd->outputs[0][119]));
  // More bars than before: every buffer is made again with the room.
  const ZBRegionMgr::KLineBars more = DayBars(600);
  mgr.SetBarData(0, 1, "600000", &more, 600, 2);
  EXPECT_EQ(macd->buffer_length, 960);
  EXPECT_EQ(macd->outputs[1].size(), 960u);
  // Fewer bars reuse the buffers; the bars past the count keep no value.
  mgr.SetBarData(2, 1, "600000", &bars, 50, 2);
  EXPECT_EQ(mgr.period_code(), kPeriodMin5);
  EXPECT_EQ(macd->buffer_length, 960);
  EXPECT_EQ(macd->bar_count, 50);
}

TEST_F(RegionMgrTest, TimeSharingMinutesAndPeriodCodes) {
  EXPECT_EQ(ZBKernelPeriod(100), kPeriodIntraday);
  EXPECT_EQ(ZBKernelPeriod(101), kPeriodMultiDay);
  EXPECT_EQ(ZBKernelPeriod(6), -1);
  ZBRegionMgr mgr(nullptr, nullptr, kZBChartTimeSharing);
  mgr.NewRegion();
  ASSERT_TRUE(mgr.AddObjectToRegion(1, L"VOL"));
  ZBRegionMgr::MinuteDays days;
  for (int d = 0; d < 3; ++d) {
    for (int m = 0; m < 241; ++m) {
      MinutePoint p;
      p.minute = static_cast<int16_t>(570 + m);
      p.price = 10 + d + m * 0.001;
      p.volume = 100 + m;
      p.amount = p.price * p.volume;
      days[20240102 + d].push_back(p);
    }
  }
  mgr.SetBarData(100, 1, "600000", &days, 2, 0);
  EXPECT_EQ(mgr.bar_count(), 482);  // the last two days
  EXPECT_EQ(mgr.period_code(), kPeriodIntraday);
  EXPECT_EQ(+mgr.bars()[0].day, 3);
  EXPECT_EQ(+mgr.bars()[0].hour, 9);
  EXPECT_EQ(+mgr.bars()[0].minute, 30);
  ZBModul* vol = mgr.GetRegion(1)->moduls[0];
  EXPECT_EQ(vol->buffer_length, 482);   // no room for intraday
  EXPECT_EQ(vol->outputs[0][1], 1.0f);  // 101 shares in hundreds
  // A source without points clears every output and computes nothing.
  ZBRegionMgr::MinuteDays empty{{20240102, {}}};
  mgr.SetBarData(100, 1, "600000", &empty, 1, 0);
  EXPECT_EQ(vol->buffer_length, 0);
  EXPECT_TRUE(vol->outputs[0].empty());
}

TEST_F(RegionMgrTest, LayoutStacksThreeUnitsAndOne) {
  ZBRegionMgr mgr(nullptr, nullptr, kZBChartKLine);
  mgr.SetChartKind(1);
  mgr.NewRegion();
  const RECT area{0, 0, 800, 500};  // 3 panes: unit 100
  mgr.Layout(0, 0, area, true, true, false);
  EXPECT_EQ(mgr.GetRegion(0)->rc.bottom, 300);
  EXPECT_EQ(mgr.GetRegion(1)->rc.top, 300);
  EXPECT_EQ(mgr.GetRegion(2)->rc.bottom, 500);
  EXPECT_EQ(mgr.GetRegion(1)->inner.left, 70);
  EXPECT_EQ(mgr.GetRegion(1)->inner.top, 320);
  EXPECT_EQ(mgr.GetRegion(1)->inner.right, 730);
  mgr.Layout(0, 0, area, false, false, true);
  EXPECT_EQ(mgr.GetRegion(1)->inner.left, 150);
  EXPECT_EQ(mgr.GetRegion(1)->inner.top, 300);
  // Maximised: the pane takes the room of every sub-pane.
  mgr.maximised = true;
  mgr.maximised_index = 2;
  mgr.Layout(0, 0, area, true, true, false);
  EXPECT_EQ(mgr.GetRegion(2)->rc.top, 300);
  EXPECT_EQ(mgr.GetRegion(2)->rc.bottom, 500);
  EXPECT_EQ(mgr.GetRegion(1)->rc.bottom - mgr.GetRegion(1)->rc.top, 0);
}

// Sub-panes that would keep less than a readable plot below their header
// are hidden whole, the last first; the others share the area.
TEST_F(RegionMgrTest, PanesThatCannotFitAreHiddenWholeNeverCut) {
  ZBRegionMgr mgr(nullptr, nullptr, kZBChartKLine);
  mgr.SetChartKind(1);
  while (mgr.region_count() < 5)
    mgr.NewRegion();
  ASSERT_EQ(mgr.region_count(), 5);
  const struct {
    int height;
    bool headers;
    int shown;
  } kCases[] = {
      {800, true, 5},   // Unit 114.
      {280, true, 5},   // Unit 40: a plot of 20 below the header.
      {279, true, 4},   // Unit 39 would leave 19: four panes, unit 46.
      {200, true, 3},   // Unit 40 with three panes.
      {200, false, 5},  // No headers: unit 28 is all plot.
      {60, true, 1},    // Only the main pane.
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.height);
    mgr.Layout(0, 0, RECT{0, 0, 800, c.height}, true, c.headers, false);
    EXPECT_EQ(mgr.shown_region_count(), c.shown);
    const int unit = c.height / (c.shown + 2);
    EXPECT_EQ(mgr.GetRegion(0)->rc.bottom, 3 * unit);
    for (int n = 1; n < 5; ++n) {
      const _tagTREGION* pane = mgr.GetRegion(n);
      if (n < c.shown) {
        EXPECT_EQ(pane->rc.bottom - pane->rc.top, unit) << n;
        EXPECT_GE(pane->inner.bottom - pane->inner.top, ZBRegionMgr::kMinSubPanePlot) << n;
      } else {
        EXPECT_TRUE(IsRectEmpty(&pane->rc)) << n;
      }
    }
  }
}

TEST_F(RegionMgrTest, RangesSkipInstancesWithoutAValueInView) {
  ZBRegionMgr mgr(nullptr, nullptr, kZBChartKLine);
  mgr.SetChartKind(1);
  ASSERT_TRUE(mgr.AddObjectToRegion(2, L"STICKS"));
  ASSERT_TRUE(mgr.AddObjectToRegion(2, L"NOVALUE"));
  ASSERT_TRUE(mgr.AddObjectToRegion(3, L"NOVALUE"));
  const ZBRegionMgr::KLineBars bars = DayBars(40);
  mgr.SetBarData(0, 1, "600000", &bars, 40, 1);
  mgr.Layout(0, 0, RECT{0, 0, 800, 600}, true, true, false);
  mgr.UpdateAllMaxMin(10, 40, 12.0, 9.0);
  const _tagTREGION* sticks = mgr.GetRegion(2);
  // C-O is 0.2 on every bar; the series without any value does not pull
  // the range to 0.
  EXPECT_NEAR(sticks->max, 0.2, 1e-4);
  EXPECT_NEAR(sticks->min, 0.2, 1e-4);
  EXPECT_GT(sticks->max, sticks->min);
  EXPECT_FALSE(ZBIsUnset(sticks->max));
  EXPECT_TRUE(ZBIsUnset(mgr.GetRegion(3)->max));
  // The price pane: MA widened by the prices handed in.
  const _tagTREGION* price = mgr.GetRegion(0);
  EXPECT_GE(price->max, 12.0);
  EXPECT_EQ(price->min, 9.0);
  EXPECT_DOUBLE_EQ(price->scale, (price->inner.bottom - price->inner.top) / (price->max - 9.0));
  // The volume pane starts at 0 (volume sticks).
  EXPECT_EQ(mgr.GetRegion(1)->min, 0.0);
}

TEST_F(RegionMgrTest, TimeSharingRangeTakesTheDaysAndOffset) {
  ZBRegionMgr mgr(nullptr, nullptr, kZBChartTimeSharing);
  mgr.NewRegion();
  ASSERT_TRUE(mgr.AddObjectToRegion(1, L"VOL"));
  mgr.SetPointsPerDay(241);
  ZBRegionMgr::MinuteDays days;
  for (int m = 0; m < 241; ++m) {
    MinutePoint p;
    p.minute = static_cast<int16_t>(570 + m);
    p.price = 10;
    p.volume = 100 * (m + 1);
    days[20240105].push_back(p);
  }
  mgr.SetBarData(101, 1, "600000", &days, 5, 0);
  mgr.Layout(0, 0, RECT{0, 0, 1034, 400}, true, true, false);
  // Five days shown, one with data: the data's bars start four days in.
  mgr.UpdateRegionMaxMin(1, 1, 5, 0, 0);
  const _tagTREGION* p = mgr.GetRegion(1);
  EXPECT_EQ(p->days, 5);
  EXPECT_EQ(p->first_bar_offset, 4 * 241);
  EXPECT_EQ(p->begin, 0);
  EXPECT_EQ(p->end, 241);
  // x of the first bar lies 4/5 along the pane; the cursor maps back to it.
  const int x0 = p->XOfBar(0);
  EXPECT_NEAR(x0 - p->inner.left, 0.8 * (p->inner.right - p->inner.left), 2);
  EXPECT_EQ(p->XOfBar(p->BarAtX(x0)), x0);
  EXPECT_EQ(p->XOfBar(p->BarAtX(p->XOfBar(240))), p->XOfBar(240));
  EXPECT_LT(p->BarAtX(x0 - 1), 0);
  // A point far off the pane (the chart's "no mouse" INT_MAX after a day
  // count change) lies beyond the last bar, one far left before the
  // first: no overflow on the way.
  EXPECT_GE(p->BarAtX(INT_MAX), 240);
  EXPECT_LT(p->BarAtX(INT_MIN), 0);
  mgr.UpdateRegionMaxMin(1, 0, 0, 0, 0);  // no days: nothing changes
  EXPECT_EQ(p->days, 5);
}

}  // namespace

namespace {

LRESULT PlainProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  return DefWindowProcW(hwnd, msg, wp, lp);
}

struct NotifyLog : DuiLib::INotifyUI {
  void Notify(DuiLib::TNotifyUI& msg) override {
    types.push_back(msg.sType.str());
    senders.push_back(msg.pSender);
    params.push_back(msg.wParam);
  }
  std::vector<std::wstring> types;
  std::vector<DuiLib::CControlUI*> senders;
  std::vector<WPARAM> params;
};

// The header buttons of a time-sharing sub-pane: made once the chart has a
// window, placed at the header's right and left, and a click reaches the
// chart as "ZB_BTN_CLICK" with the button's id.
TEST_F(RegionMgrTest, TimeSharingSubPanesGetHeaderButtons) {
  zb_testing::LoadSkinTexts();
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof(wc);
  wc.lpfnWndProc = PlainProc;
  wc.lpszClassName = L"ZBPaneTest";
  RegisterClassExW(&wc);
  HWND host = CreateWindowExW(0, L"ZBPaneTest", L"", WS_POPUP, 0, 0, 800, 600, nullptr, nullptr,
                              nullptr, nullptr);
  ASSERT_NE(host, nullptr);
  DuiLib::CPaintManagerUI pm;
  pm.Init(host);
  DuiLib::CControlUI owner, target;
  owner.SetManager(&pm, nullptr, false);
  NotifyLog log;
  pm.AddNotifier(&log);
  {
    ZBRegionMgr mgr(&target, &owner, kZBChartTimeSharing);
    mgr.SetChartKind(0);
    mgr.NewRegion();
    ASSERT_TRUE(mgr.AddObjectToRegion(1, L"VOL"));
    _tagTREGION* main = mgr.GetRegion(0);
    _tagTREGION* sub = mgr.GetRegion(1);
    EXPECT_FALSE(main->close_button.created());
    ASSERT_TRUE(sub->drop_button.created());
    ASSERT_TRUE(sub->close_button.created());
    EXPECT_EQ(sub->close_button.image(0), L"kline\\images\\close_normal.png");
    EXPECT_EQ(sub->explain_button.image(2), L"kline\\images\\zbjs_sel.png");
    EXPECT_EQ(sub->explain_button.tip(), L"指标说明");
    EXPECT_EQ(sub->close_button.tip(), L"关闭副图");
    mgr.Layout(0, 0, RECT{0, 0, 800, 600}, true, true, false);
    RECT h;
    sub->GetHeaderRect(&h);
    const int yc = (h.bottom - h.top - 12) / 2 + h.top;
    EXPECT_EQ(sub->close_button.rect.left, h.right - 8 - 12);
    EXPECT_EQ(sub->close_button.rect.top, yc);
    EXPECT_EQ(sub->explain_button.rect.left, sub->close_button.rect.left - 82);
    EXPECT_EQ(sub->explain_button.rect.right - sub->explain_button.rect.left, 74);
    EXPECT_EQ(sub->drop_button.rect.left, h.left + 8);
    sub->close_button.Click();
    EXPECT_TRUE(log.types.empty());  // sent asynchronously
    pm.ProcessAsyncNotify();
    ASSERT_EQ(log.types.size(), 1u);
    EXPECT_EQ(log.types[0], L"ZB_BTN_CLICK");
    EXPECT_EQ(log.senders[0], &target);
    EXPECT_EQ(log.params[0], static_cast<WPARAM>(1 + 0x80000));
    // Layout variant 1 has the drop-down button alone.
    ZBRegionMgr compact(&target, &owner, kZBChartTimeSharing);
    compact.NewRegion();
    compact.NewRegion();
    EXPECT_TRUE(compact.GetRegion(1)->drop_button.created());
    EXPECT_FALSE(compact.GetRegion(1)->close_button.created());
  }
  pm.RemoveNotifier(&log);
  DestroyWindow(host);
}

}  // namespace
