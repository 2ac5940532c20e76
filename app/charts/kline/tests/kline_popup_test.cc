// The K-line interval statistics dialog in a real window (the figures, the
// "---" of a start price at 0, the heights by the user's setting and the
// overlay rows, the edge buttons) and the period tab strip (cells, hover,
// clicks, repaint requests, painting).
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "app/charts/kline/kline_chart.h"
#include "app/charts/kline/kline_interval_dlg.h"
#include "app/charts/kline/kline_period_strip.h"
#include "app/charts/kline/kline_period_tabs.h"
#include "app/charts/kline/kline_setting_wnd.h"
#include "app/charts/kline/tests/support/kline_fixture.h"
#include "app/charts/timesharing/tests/support/fs_fixture.h"
#include "platform/duikit/combo_ui.h"
#include "platform/duikit/option_ui.h"
#include "platform/gfx/gdi.h"
#include "platform/gfx/paint.h"
#include "platform/winc/winc.h"

namespace kline {
namespace {

// Every test gets a fresh singleton dialog on its own host window. The dialog belongs to the class
// behind GetInstance, so dialog_ is a borrowed pointer that is valid only until TearDown.
class KLineIntervalDlgTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(fsline::testing::LoadSkinPackage());
    host_ = std::make_unique<testing::HostWindow>();
    dialog_ = CIntervalStatisticsDlg::GetInstance(host_->GetHWND());
    ASSERT_NE(nullptr, dialog_);
  }
  // The dialog goes first, while the host window it was created on still exists. The setting is a
  // process-wide global that the height test leaves at 1, so it is put back to 0 for whatever runs
  // next.
  void TearDown() override {
    CIntervalStatisticsDlg::DestroyInstance();
    host_.reset();
    g_nKLineSettingQjtj = 0;
  }
  std::wstring Text(const wchar_t* name) {
    DuiLib::CControlUI* c = dialog_->GetPaintManager()->FindControl(name);
    return c ? c->GetText().GetData() : L"<none>";
  }
  std::unique_ptr<testing::HostWindow> host_;
  CIntervalStatisticsDlg* dialog_ = nullptr;
};

// The figures agree with each other: change 11 - 10 = 1, ratio 1 / 10 = 0.1, amplitude (11.2 -
// 9.9) / 10 = 0.13, and 2 rising + 1 falling + 1 flat = 4 periods. Inflow and outflow stay at
// their defaults, which the "no money flow" check relies on.
KLineIntervalRecord Record() {
  KLineIntervalRecord r;
  r.name = L"浦发银行";
  r.code = L"600000";
  r.begin_time = L"2026-12-14";
  r.end_time = L"2026-12-17";
  r.count = 4;
  r.start_price = 10;
  r.end_price = 11;
  r.high = 11.2;
  r.low = 9.9;
  r.change = 1;
  r.change_ratio = 0.1;
  r.amplitude = 0.13;
  r.has_ratios = true;
  r.volume = 123456;
  r.amount = 1.5e8;
  r.rising = 2;
  r.falling = 1;
  r.flat = 1;
  return r;
}

TEST_F(KLineIntervalDlgTest, FillsTheFiguresAndGuardsAZeroStart) {
  dialog_->SetData(Record());
  EXPECT_EQ(L"4", Text(L"cycle_num"));
  EXPECT_EQ(L"10.00", Text(L"qsj"));
  EXPECT_EQ(L"10.00%", Text(L"zdf"));
  EXPECT_EQ(L"13.00%", Text(L"zf"));
  EXPECT_EQ(L"2", Text(L"yang"));
  EXPECT_EQ(L"1", Text(L"yin"));
  EXPECT_EQ(L"1", Text(L"px"));
  EXPECT_EQ(L"---", Text(L"duo_amount_label"));  // no money flow
  // A start price of 0 leaves nothing to divide by, so has_ratios is cleared along with it. The
  // same dialog is refilled, so the percentages of the first record must be overwritten too.
  KLineIntervalRecord zero = Record();
  zero.start_price = 0;
  zero.has_ratios = false;
  dialog_->SetData(zero);
  EXPECT_EQ(L"---", Text(L"zdf"));
  EXPECT_EQ(L"---", Text(L"zf"));
}

TEST_F(KLineIntervalDlgTest, HeightFollowsTheSettingAndTheOverlayRows) {
  // The two conditions add up independently: overlay rows add 38 (253 to 291, 502 to 540) and the
  // setting adds 249 (253 to 502, 291 to 540).
  struct Case {
    int qjtj;
    bool overlays;
    int height;
  } cases[] = {{0, false, 253}, {0, true, 291}, {1, false, 502}, {1, true, 540}};
  for (const Case& c : cases) {
    // The global has to be set before SetData, since the height is checked straight after that
    // call. One dialog serves all cases, so the third also proves that the overlay rows of the
    // second are taken away again.
    g_nKLineSettingQjtj = c.qjtj;
    KLineIntervalRecord r = Record();
    if (c.overlays)
      r.overlay_changes = {{L"上证指数", 0.05f}, {L"深证成指", 0.0f}};
    dialog_->SetData(r);
    EXPECT_EQ(c.height, dialog_->height()) << c.qjtj << c.overlays;
    if (c.overlays) {
      EXPECT_EQ(L"上证指数:", Text(L"dj1"));
      EXPECT_EQ(L"5.00%", Text(L"dj_zdf1"));
      // An overlay change of exactly 0 shows as "--", neither "0.00%" nor the "---" used for
      // figures that can't be computed.
      EXPECT_EQ(L"--", Text(L"dj_zdf2"));
    }
  }
}

TEST_F(KLineIntervalDlgTest, MoneyFlowBarsScaleToTheLargerSide) {
  KLineIntervalRecord r = Record();
  r.inflow = 300;
  r.outflow = 100;
  r.inflow_ratio = 0.75;
  r.outflow_ratio = 0.25;
  dialog_->SetData(r);
  auto* pm = dialog_->GetPaintManager();
  // The larger flow gets the full 69 pixels and the other its share of that: 69 * 100 / 300 = 23.
  EXPECT_EQ(69, pm->FindControl(L"in_amount_bar")->GetFixedHeight());
  EXPECT_EQ(23, pm->FindControl(L"out_amount_bar")->GetFixedHeight());
  EXPECT_EQ(L"75.00%", Text(L"in_amount_ratio_label"));
}

struct StripEvents {
  std::vector<std::pair<int, int>> calls;
};
// The strip's callback is a plain function pointer and can't carry a capture, so the recorder is
// reached through this global. It must be set before a strip notifies, because Record dereferences
// it unchecked.
StripEvents* g_events = nullptr;
// Overloads the record builder above; the type of m_pfnNotify picks this one when its address is
// taken. The third argument is dropped, as a single strip is observed here.
void Record(int code, int id, int) {
  g_events->calls.push_back({code, id});
}

TEST(PeriodTabStripTest, CellsHoverClicksAndRepaints) {
  StripEvents events;
  g_events = &events;
  PeriodTabStrip s;
  s.m_nPaintMode = 1;
  s.m_pfnNotify = &Record;
  s.AddItem({L"日线", 0, 60, 30});
  s.AddItem({L"周线", 7, 60, 30});
  s.AddItem({L"重复", 7, 80, 30});  // an id already there: unchanged
  ASSERT_EQ(2u, s.m_vecItems.size());
  EXPECT_EQ(L"周线", s.m_vecItems[1].text);
  s.SetPosition(100, 10, 300, 32);
  // 100 + 2 + 2 * 62 = 226: the item area ends with the two cells, not at the 300 given to
  // SetPosition. Had the duplicate been added or had it widened its cell to 80, this sum would
  // differ.
  EXPECT_EQ(100 + 2 * 1 + 2 * (60 + 2), s.m_rcItems.right);
  // Not found is reported as the item count, so a caller must compare the result with the size
  // before using it as an index.
  EXPECT_EQ(2, s.SelectItemById(99));  // none: the count, selection kept
  EXPECT_EQ(0, s.m_nSelected);
  events.calls.clear();
  const RECT week = s.ItemRect(1);
  s.HandleMessage(WM_MOUSEMOVE, 0, MAKELPARAM(week.left + 5, week.top + 5));
  EXPECT_EQ(1, s.m_nHover);
  // One pixel left of the cell lies in the spacing between cells. The hover stays on the last cell
  // there and does not drop to -1; only WM_MOUSELEAVE clears it.
  s.HandleMessage(WM_MOUSEMOVE, 0, MAKELPARAM(week.left - 1, week.top + 5));  // the gap
  EXPECT_EQ(1, s.m_nHover);
  s.HandleMessage(WM_LBUTTONDOWN, 0, MAKELPARAM(week.left - 1, week.top + 5));
  s.HandleMessage(WM_LBUTTONDOWN, 0, MAKELPARAM(week.left + 5, week.top + 5));
  s.HandleMessage(WM_LBUTTONDOWN, 0, MAKELPARAM(week.left + 5, week.top + 5));  // again
  s.HandleMessage(WM_MOUSELEAVE, 0, 0);
  EXPECT_EQ(-1, s.m_nHover);
  // Three presses give two click events: the one in the gap is ignored, while the repeated one on
  // the already selected cell is still reported.
  const std::vector<std::pair<int, int>> expected = {{WM_PAINT, -100},    {WM_PAINT, -100},
                                                     {WM_LBUTTONDOWN, 7}, {WM_PAINT, -100},
                                                     {WM_LBUTTONDOWN, 7}, {WM_PAINT, -100}};
  EXPECT_EQ(expected, events.calls);
  EXPECT_EQ(1, s.m_nSelected);
  s.m_bEnabled = false;
  events.calls.clear();
  // Aims at cell 0 while cell 1 is selected, so a click that got through would show in m_nSelected
  // as well as in the events.
  s.HandleMessage(WM_LBUTTONDOWN, 0, MAKELPARAM(s.ItemRect(0).left + 5, week.top + 5));
  s.HandleMessage(WM_PAINT, 0, 0);
  EXPECT_TRUE(events.calls.empty());
  EXPECT_EQ(1, s.m_nSelected);
  // events is a local of this test, so the global would dangle after the return.
  g_events = nullptr;
}

TEST(PeriodTabStripTest, PaintsTheSelectedCellInItsColours) {
  PeriodTabStrip s;
  // The strip's colours are 0xAARRGGBB, while GetPixel returns a COLORREF with red in the low
  // byte. The checks below therefore rebuild the values with RGB().
  s.m_clrBack = 0xFF2A2D36;
  s.m_clrSelected[0] = 0xFF40464F;
  // With no margins or spacing the cells cover x 0 to 59 and 60 to 119, so x = 62 is inside the
  // selected cell and x = 150 is past both. Lines are off so that none can colour a sampled pixel.
  s.m_nMarginLeft = s.m_nMarginTop = s.m_nSpacing = 0;
  s.m_bDrawLines = false;
  s.AddItem({L"日线", 0, 60, 30});
  s.AddItem({L"周线", 7, 60, 30});
  s.SetPosition(0, 0, 200, 30);
  s.SelectItemById(7);
  HDC screen = ::GetDC(nullptr);
  HDC dc = ::CreateCompatibleDC(screen);
  // Made from the screen DC: a new memory DC holds a monochrome bitmap, and one compatible with it
  // would lose the colours.
  HBITMAP bitmap = ::CreateCompatibleBitmap(screen, 200, 30);
  HGDIOBJ old = ::SelectObject(dc, bitmap);
  s.Paint(dc);
  EXPECT_EQ(RGB(0x40, 0x46, 0x4F), ::GetPixel(dc, 62, 3));    // selected cell
  EXPECT_EQ(RGB(0x2A, 0x2D, 0x36), ::GetPixel(dc, 150, 15));  // strip background
  s.Paint(nullptr);                                           // nothing
  ::SelectObject(dc, old);
  ::DeleteObject(bitmap);
  ::DeleteDC(dc);
  ::ReleaseDC(nullptr, screen);
}

TEST(PeriodTabStripTest, TheChartSwitchesPeriodByItsCells) {
  testing::RecordingServices services;
  CKLineChartPanelUI chart;
  testing::ShowChart(&chart, kPeriodDay, 1, L"600000");
  chart.SetPeriodStripOn(true);
  PeriodTabStrip& s = chart.PeriodTabs().Strip();
  ASSERT_EQ(12u, s.m_vecItems.size());
  const RECT week = s.ItemRect(8);
  EXPECT_EQ(kPeriodWeek, s.m_vecItems[8].id);
  EXPECT_GE(chart.Window().rcPlot.top, s.m_rcStrip.bottom);
  // The press enters through the chart, not the strip, so this covers the whole way from the
  // chart's message handler through the strip's cell back to the period of the loaded series.
  chart.MessageHandler(WM_LBUTTONDOWN, 0, MAKELPARAM(week.left + 5, week.top + 5));
  EXPECT_EQ(kPeriodWeek, chart.Data().Series().m_nPeriod);
}

// Records what a period strip asks of its chart.
struct RecordingTabsHost : IKLinePeriodTabsHost {
  void PeriodTabsRepaint() override { ++repaints; }
  void PeriodTabChosen(int period) override { chosen.push_back(period); }
  int repaints = 0;
  std::vector<int> chosen;
};

TEST(PeriodTabStripTest, EachStripTellsItsOwnChartAndAGoneStripNoOne) {
  RecordingTabsHost first_host, second_host;
  KLinePeriodTabs first(first_host);
  // Held by pointer so that it can be destroyed in mid-test while second_host lives on to record a
  // stray notification.
  auto second = std::make_unique<KLinePeriodTabs>(second_host);
  first.Init(kPeriodDay);
  second->Init(kPeriodWeek);
  EXPECT_EQ(0, first.Height());  // off until switched on
  const RECT item{0, 0, 800, 600};
  struct Case {
    bool on;
    int cell;
    int period;  // -1: no click reaches the chart
  };
  // A hidden strip takes no clicks; a shown one tells the period of the
  // cell under the mouse (cell 3 is 1 minute, cell 9 month).
  for (const Case& c : {Case{false, 3, -1}, Case{true, 3, 1}, Case{true, 9, kPeriodMonth}}) {
    // Both strips get the same state and rectangle, so a click delivered to the wrong chart would
    // show in second_host. Each round lays out with the day period (cell 2), so cells 3 and 9 are
    // a real change.
    for (KLinePeriodTabs* tabs : {&first, second.get()}) {
      tabs->SetOn(c.on);
      tabs->Layout(item, kPeriodDay);
    }
    // While the strip is off, the point is worked out from the cell width, e.g. x = 3 * kCellWidth
    // + 5, instead of asking for a cell rectangle.
    const RECT cell =
        c.on ? first.Strip().ItemRect(c.cell) : RECT{c.cell * KLinePeriodTabs::kCellWidth, 0, 0, 0};
    first_host.chosen.clear();
    first_host.repaints = second_host.repaints = 0;  // placing repaints
    first.HandleMessage(WM_LBUTTONDOWN, 0, MAKELPARAM(cell.left + 5, cell.top + 5));
    EXPECT_EQ(c.on ? std::vector<int>{c.period} : std::vector<int>{}, first_host.chosen)
        << "cell " << c.cell << " on " << c.on;
    EXPECT_EQ(c.on ? KLinePeriodTabs::kCellHeight : 0, first.Height());
    EXPECT_EQ(c.on, first_host.repaints > 0);  // the selected cell changed
    EXPECT_EQ(0, second_host.repaints);
  }
  EXPECT_TRUE(second_host.chosen.empty());
  // Init again keeps one registration: a click still reaches the chart once.
  first.Init(kPeriodDay);
  first.SetOn(true);
  first.Layout(item, kPeriodDay);
  first_host.chosen.clear();
  const RECT day = first.Strip().ItemRect(2);
  first.HandleMessage(WM_LBUTTONDOWN, 0, MAKELPARAM(day.left + 5, day.top + 5));
  // Exactly one entry is expected; a second registration would make it two. Day is also the period
  // just laid out, so pressing the current cell is still reported.
  EXPECT_EQ(std::vector<int>{kPeriodDay}, first_host.chosen);
  // A notification of a strip that is gone reaches no chart.
  const PeriodTabStrip::NotifyFn notify = second->Strip().m_pfnNotify;
  const int gone = second->Strip().m_nNotifyData;
  ASSERT_NE(nullptr, notify);
  second.reset();
  second_host.repaints = 0;
  notify(WM_LBUTTONDOWN, kPeriodYear, gone);
  notify(WM_PAINT, -100, gone);
  EXPECT_TRUE(second_host.chosen.empty());
  EXPECT_EQ(0, second_host.repaints);
}

}  // namespace
}  // namespace kline

namespace kline {
namespace {

class RecordingSettingStore : public IKLineSettingStore {
 public:
  // The values are recorded even when the answer is false. The return value tells the dialog
  // whether it may take them over into the globals.
  bool StoreKLineSettings(int q, int k, int g) override {
    stored = {q, k, g};
    return known;
  }
  bool known = true;
  std::vector<int> stored;
};

TEST(KLineSettingTest, SelectsByTheStoredValuesAndStoresOnOk) {
  ASSERT_TRUE(fsline::testing::LoadSkinPackage());
  testing::HostWindow host;
  struct Case {
    int gpdb;
    int combo;
    // The combo index is the stored value less one (3 gives 2, 1 gives 0). For 0 the other option
    // is selected and -1 skips the combo check.
    const wchar_t* option;
  } cases[] = {{0, -1, L"op_gpdb_bqy"}, {3, 2, L"op_gpdb_qy"}, {1, 0, L"op_gpdb_qy"}};
  for (const Case& c : cases) {
    // The globals are set before Create because the dialog picks its initial options from them.
    g_nKLineSettingQjtj = 1;
    g_nKLineSettingKxdq = 0;
    g_nKLineSettingGpdb = c.gpdb;
    RecordingSettingStore store;
    KLine_Setting dialog(&store);
    ASSERT_NE(nullptr, dialog.Create(host.GetHWND(), _T("KLine_Setting"), WS_POPUP, 0, 0, 0,
                                     KLine_Setting::kWidth, KLine_Setting::kHeight));
    auto* pm = dialog.GetPaintManager();
    auto selected = [&](const wchar_t* name) {
      auto* o = static_cast<DuiLib::COptionUI*>(pm->FindControl(name));
      return o != nullptr && o->IsSelected();
    };
    EXPECT_TRUE(selected(L"op_pkzjtj"));
    EXPECT_TRUE(selected(L"op_kxdq_bqy"));
    EXPECT_TRUE(selected(c.option)) << c.gpdb;
    auto* combo = static_cast<DuiLib::CComboUI*>(pm->FindControl(L"select_condition_combo"));
    if (c.combo >= 0) {
      EXPECT_EQ(c.combo, combo->GetCurSel());
    }
    // OK with a known user: stored and taken by the process.
    static_cast<DuiLib::COptionUI*>(pm->FindControl(L"op_kxdq_qy"))->Selected(true, false);
    // The click is built by hand and passed straight to Notify, so no mouse input or message loop
    // is needed.
    DuiLib::TNotifyUI ok;
    ok.sType = DUI_MSGTYPE_CLICK;
    ok.pSender = pm->FindControl(L"okbtn");
    dialog.Notify(ok);
    // Only the middle value differs from what the dialog opened with: the option selected above
    // turned 0 into 1.
    EXPECT_EQ((std::vector<int>{1, 1, c.gpdb}), store.stored);
    EXPECT_EQ(1, g_nKLineSettingKxdq);
    ::DestroyWindow(dialog.GetHWND());
  }
  // A user the store does not know keeps nothing.
  g_nKLineSettingKxdq = 0;
  RecordingSettingStore unknown;
  unknown.known = false;
  KLine_Setting dialog(&unknown);
  ASSERT_NE(nullptr, dialog.Create(host.GetHWND(), _T("KLine_Setting"), WS_POPUP, 0, 0, 0,
                                   KLine_Setting::kWidth, KLine_Setting::kHeight));
  static_cast<DuiLib::COptionUI*>(dialog.GetPaintManager()->FindControl(L"op_kxdq_qy"))
      ->Selected(true, false);
  DuiLib::TNotifyUI ok;
  ok.sType = DUI_MSGTYPE_CLICK;
  ok.pSender = dialog.GetPaintManager()->FindControl(L"okbtn");
  dialog.Notify(ok);
  // The option was switched on, yet the global keeps its 0 because the store returned false.
  EXPECT_EQ(0, g_nKLineSettingKxdq);
  ::DestroyWindow(dialog.GetHWND());
  g_nKLineSettingQjtj = g_nKLineSettingGpdb = 0;
}

}  // namespace
}  // namespace kline
