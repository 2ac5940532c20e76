// The watchlist container and its chart view headless over the built skin
// package: paging, the shrunken group, the period options, the charts each
// layout wires and the keys.
#include "app/panels/watchlist/market_optional_stock_panel.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "app/charts/kline/kline_chart.h"
#include "app/charts/timesharing/fs_line_chart.h"
#include "app/controls/tests/dialog_test_util.h"
#include "app/store/cptdb_engine.h"
#include "app/store/market_store_bridge.h"
#include "app/store/tests/store_test_util.h"
#include "app/zxg/zxg_mgr_center.h"
#include "app/zxg/zxg_object.h"
#include "platform/duikit/tab_layout_ui.h"
#include "platform/sysapi/encoding.h"

namespace {

// An empty notify pump, needed only because Create takes one.
class WindowPump : public DuiLib::CNotifyPump {};

// Code(7) gives "600007"; values from 0 to 999 give six characters, which fit the buffer with
// their terminator.
std::string Code(int i) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "600%03d", i);
  return buf;
}

// The store gets thirty shares of market 1, more than the largest list used here (20). Tests
// either give the chart view its stocks directly or fill group 0 and let the container pass them
// on.
class OptionalStockPanelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dialog_test::LoadSkin());
    data_center::SetMarketStore(&bridge_);
    data_center::MarketCodesAnswer a;
    a.market = 1;
    a.fullFlag = 1;
    for (int i = 0; i < 30; ++i) {
      data_center::KeySearchStockInfo info;
      info.code = Code(i);
      info.name = "N";
      info.category = 2;
      a.codes.push_back(info);
    }
    data_center::CPTDBEngine::GetInstance()->UpdateMarketCodes(1, a);
    SetZxgListedLookup([](short, const std::wstring&) { return true; });
    host_ = new DuiLib::CVerticalLayoutUI;
    pm_.AttachDialog(host_);
  }
  void TearDown() override {
    // Group 0 and the market's codes live outside the fixture, so they are emptied for the next
    // test.
    ZxgGroupStore::GetGroup(0).SetRows({});
    data_center::ForgetMarketCodes(1);
    // The bridge is a member and is about to be destroyed, so the global pointer to it must go
    // first.
    data_center::SetMarketStore(nullptr);
  }
  static void SetGroup(int n) {
    std::vector<ZxgStockRecord> rows;
    for (int i = 0; i < n; ++i)
      rows.emplace_back(1, sysapi::GbkToWide(Code(i)), L"", L"");
    ZxgGroupStore::GetGroup(0).SetRows(std::move(rows));
  }
  static std::vector<std::pair<int16_t, std::string>> Stocks(int n) {
    std::vector<std::pair<int16_t, std::string>> s;
    for (int i = 0; i < n; ++i)
      s.push_back({1, Code(i)});
    return s;
  }
  // The code on chart i, or an empty string for a chart that has been cleared; the market is read
  // only because GetStock wants somewhere to put it.
  static std::wstring Shown(MarketOptionalDuoGuTongLiePanel* v, int i) {
    uint16_t market = 0;
    return v->chart(i)->GetStock(&market);
  }
  MarketOptionalDuoGuTongLiePanel* MakeView() {
    auto* v = new MarketOptionalDuoGuTongLiePanel(&pm_);
    EXPECT_TRUE(v->Create(host_, &pump_));
    return v;
  }
  // Calls the control's own OnNotify handlers directly, so no window or mouse message is needed.
  void Click(DuiLib::CControlUI* c, const wchar_t* type) {
    DuiLib::TNotifyUI msg;
    msg.sType = type;
    msg.pSender = c;
    c->OnNotify(&msg);
  }
  data_center::CPTDBMarketStore bridge_{data_center::CPTDBEngine::GetInstance()};
  WindowPump pump_;
  DuiLib::CPaintManagerUI pm_;
  DuiLib::CVerticalLayoutUI* host_ = nullptr;
};

TEST_F(OptionalStockPanelTest, PagesOfTenStocksInFourCharts) {
  auto* v = MakeView();
  ASSERT_EQ(v->count(), 4);
  v->SetStocks(Stocks(10));
  v->Refresh();
  EXPECT_EQ(v->first(), 0);
  EXPECT_EQ(Shown(v, 0), L"600000");
  v->PageDown();
  // A page is as long as the number of charts: 0, 4 and 8 are the first stocks, and chart 3 on the
  // second page shows stock 4 + 3 = 7.
  EXPECT_EQ(v->first(), 4);
  EXPECT_EQ(Shown(v, 3), L"600007");
  v->PageDown();
  EXPECT_EQ(v->first(), 8);
  EXPECT_EQ(Shown(v, 1), L"600009");
  EXPECT_EQ(Shown(v, 2), L"") << "past the group's end: cleared";
  EXPECT_EQ(Shown(v, 3), L"");
  // The next page would begin at 12, past the ten stocks, so the view stays where it is.
  v->PageDown();
  EXPECT_EQ(v->first(), 8) << "no page after the last";
  v->PageUp();
  EXPECT_EQ(v->first(), 4);
  // Nine stocks: from 4 the next page starts at 8 with one chart filled.
  v->SetStocks(Stocks(9));
  // 4 + 4 = 8 is still below 9, so this page exists even though it has a single stock.
  v->PageDown();
  EXPECT_EQ(v->first(), 8);
  EXPECT_EQ(Shown(v, 0), L"600008");
  EXPECT_EQ(Shown(v, 1), L"");
}

TEST_F(OptionalStockPanelTest, AShrunkenGroupStillShowsItsLastStock) {
  SetGroup(20);
  auto* box = new MarketOptionalStockPanel(&pm_);
  ASSERT_TRUE(box->Create(host_, &pump_));
  ASSERT_NE(box->FindPanel(1), nullptr) << "starts on the list view";
  box->SwitchToPanel(2);
  // GetInterface looks the view up by name and returns an untyped pointer, so the name and the
  // cast have to agree.
  auto* v = static_cast<MarketOptionalDuoGuTongLiePanel*>(
      box->FindPanel(2)->GetInterface(L"MarketOptionalDuoGuTongLiePanel"));
  ASSERT_NE(v, nullptr);
  EXPECT_EQ(box->tab()->GetCurSel(), box->tab()->GetItemIndex(v));
  EXPECT_EQ(v->stocks().size(), 20u);
  // Four pages of four lead from 0 to 16, the last full page of twenty stocks.
  for (int i = 0; i < 4; ++i)
    v->PageDown();
  ASSERT_EQ(v->first(), 16);
  SetGroup(10);
  // Leaving the chart view and coming back makes the container hand it the group's present rows,
  // now ten instead of twenty.
  box->SwitchToPanel(1);
  box->SwitchToPanel(2);
  EXPECT_EQ(v->stocks().size(), 10u);
  // Position 16 lies past the end of ten stocks, so first is pulled back to 10 - 4 = 6, which
  // fills all four charts.
  EXPECT_EQ(v->first(), 6);
  EXPECT_EQ(Shown(v, 3), L"600009") << "the last stock is on the last chart";
  // From 16 charts back to 4 keeps first; Page Up from 6 goes to 2, from 3 to 0.
  v->SetLayout(2, v->period());
  v->SetLayout(0, v->period());
  EXPECT_EQ(v->first(), 6);
  v->PageUp();
  // Page Up steps back by the chart count, 6 - 4 = 2, and does not snap to a multiple of four.
  EXPECT_EQ(v->first(), 2);
}

TEST_F(OptionalStockPanelTest, PeriodOptionsSetEveryChartOfTheLayout) {
  auto* v = MakeView();
  v->SetStocks(Stocks(20));
  // Layout buttons react to a click and period options to a selection change, so the message type
  // matters as much as the sender.
  Click(v->FindSubControl(L"dgtl_bt_9"), DUI_MSGTYPE_CLICK);
  ASSERT_EQ(v->count(), 9);
  Click(v->FindSubControl(L"klineweek"), DUI_MSGTYPE_SELECTCHANGED);
  EXPECT_EQ(v->period(), 7);
  for (int i = 0; i < 9; ++i)
    EXPECT_EQ(v->chart(i)->Period(), 7) << i;
  Click(v->FindSubControl(L"dgtl_bt_16"), DUI_MSGTYPE_CLICK);
  ASSERT_EQ(v->count(), 16);
  // Chart 15 was not part of the nine-chart layout when the period was chosen; switching layouts
  // has to carry the period over.
  EXPECT_EQ(v->chart(15)->Period(), 7);
  Click(v->FindSubControl(L"dgtl_bt_4"), DUI_MSGTYPE_CLICK);
  Click(v->FindSubControl(L"dgtl_bt_9"), DUI_MSGTYPE_SELECTCHANGED);  // Not a period.
  EXPECT_EQ(v->period(), 7);
  // An option name that stands for no period gives -1, which lets the view tell it from a real
  // period.
  EXPECT_EQ(MarketOptionalDuoGuTongLiePanel::PeriodOfOption(L"kline6"), -1);
}

// Every chart of the shown layout reports to the view and takes the
// watchlist keys; only the four-chart layout shows the day's high and low;
// the charts of a layout left report no more.
TEST_F(OptionalStockPanelTest, EachLayoutWiresItsCharts) {
  auto* v = MakeView();
  // The charts store the listener as an interface pointer, whose address can differ from that of
  // the view, so the view is converted before the comparison.
  const auto* self = static_cast<IChartInfoChangedInterface*>(v);
  const struct {
    int mode;
    int count;
    bool high_low;
  } kLayouts[] = {{0, 4, true}, {1, 9, false}, {2, 16, false}, {0, 4, true}};
  kline::CKLineChartPanelUI* previous = nullptr;
  for (const auto& l : kLayouts) {
    v->SetLayout(l.mode, v->period());
    ASSERT_EQ(v->count(), l.count);
    for (int i = 0; i < l.count; ++i) {
      kline::CKLineChartPanelUI* c = v->chart(i);
      ASSERT_NE(c, nullptr) << l.mode << " " << i;
      EXPECT_TRUE(c->WatchlistKeys()) << l.mode << " " << i;
      EXPECT_EQ(c->m_pPeriodListener, self) << l.mode << " " << i;
      ASSERT_NE(c->FsChart(), nullptr);
      EXPECT_EQ(c->FsChart()->showHighLow, l.high_low) << l.mode << " " << i;
    }
    // A listener left on a chart of the previous layout would let a hidden chart change the view's
    // period.
    if (previous)
      EXPECT_EQ(previous->m_pPeriodListener, nullptr) << "left layout " << l.mode;
    // Chart 0 is kept past the switch, so the charts of a layout must stay alive when another
    // layout is shown.
    previous = v->chart(0);
  }
}

TEST_F(OptionalStockPanelTest, PageKeysOnlyWhileShown) {
  auto* v = MakeView();
  v->SetStocks(Stocks(10));
  v->Refresh();
  const shortcut_rel::ShortCutKey key;
  // OnShortCut returns true when the key is left for others and false when it was used; a hidden
  // view must leave it.
  v->SetVisible(false);
  EXPECT_TRUE(v->OnShortCut(17, false, key)) << "hidden: handed on";
  EXPECT_EQ(v->first(), 0);
  v->SetVisible(true);
  EXPECT_FALSE(v->OnShortCut(17, false, key));
  EXPECT_EQ(v->first(), 4);
  // The second argument marks the release. It is swallowed without paging, since otherwise one
  // press would turn two pages.
  EXPECT_FALSE(v->OnShortCut(17, true, key)) << "the release is used too";
  EXPECT_EQ(v->first(), 4);
  EXPECT_FALSE(v->OnShortCut(16, false, key));
  EXPECT_EQ(v->first(), 0);
  EXPECT_TRUE(v->OnShortCut(4, false, key)) << "F1 is never taken";
  // The wheel pages too.
  DuiLib::TEventUI wheel;
  wheel.Type = DuiLib::UIEVENT_SCROLLWHEEL;
  // A wParam of 1 pages forward and 0 pages back, as keys 17 and 16 do.
  wheel.wParam = 1;
  v->DoEvent(wheel);
  EXPECT_EQ(v->first(), 4);
  wheel.wParam = 0;
  v->DoEvent(wheel);
  EXPECT_EQ(v->first(), 0);
}

}  // namespace
