// The single-stock page's money-flow view, analysis area, details pages,
// indicator sets and period menus, on the page built from the skin in a
// headless window.
#include <gtest/gtest.h>

#include <cstring>

#include "app/charts/kline/kline_chart.h"
#include "app/controls/bar_chart_ex_ui.h"
#include "app/controls/chart_controls.h"
#include "app/controls/chart_pie_ui.h"
#include "app/controls/tests/dialog_test_util.h"
#include "app/controls/tests/test_util.h"
#include "app/grid/grid_ctrl_ui.h"
#include "app/grid/stock_list_model.h"
#include "app/panels/detail/grid_model_dzjy.h"
#include "app/panels/detail/grid_model_ggbk.h"
#include "app/panels/detail/single_stock_entry_flags.h"
#include "app/panels/detail/single_stock_panel.h"
#include "app/panels/detail/tests/single_stock_page_test.h"
#include "app/panels/detail/tests/support/single_stock_fixture.h"
#include "app/webapi/signal_hubs.h"
#include "app/zxg/zxg_mgr_center.h"
#include "platform/desktop/clipboard.h"
#include "platform/duikit/duilib.h"
#include "platform/sysapi/encoding.h"
#include "platform/webview/cef_web_ui.h"
#include "platform/webview/page_bridge.h"
#include "platform/webview/web_page.h"

namespace {

namespace structs = data_center::structs;

// A money-flow record of 600000: inflows and outflows of the four classes,
// the class nets and the main-force net, inflow and outflow.
structs::MoneyFlowRecord Flow(int date,
                              std::array<double, 4> in,
                              std::array<double, 4> out,
                              double main_net = 0) {
  // The flows are interleaved: amounts[2k] holds the inflow of class k and amounts[2k + 1] its
  // outflow. The main force is the first two classes, so inflows {30, 10, 0, 0} give a main inflow
  // of 40. The main net is passed in separately and not derived, so a test can give it a value
  // that differs from inflow minus outflow.
  structs::MoneyFlowRecord r;
  r.date = date;
  r.market = 1;
  std::strcpy(r.code, "600000");
  for (int k = 0; k < 4; ++k) {
    r.amounts[2 * k] = in[k];
    r.amounts[2 * k + 1] = out[k];
    r.net[k] = in[k] - out[k];
  }
  r.extra[0] = main_net;
  r.extra[1] = in[0] + in[1];
  r.extra[2] = out[0] + out[1];
  return r;
}

// Today's answer is dated 20240110 and has a fixed main net of 7. Only the record part of the
// answer is assigned, through a reference to its base; other members stay as constructed.
structs::GetStockMFlow_ans Today(std::array<double, 4> in, std::array<double, 4> out) {
  structs::GetStockMFlow_ans a;
  static_cast<structs::MoneyFlowRecord&>(a) = Flow(20240110, in, out, 7);
  return a;
}

// Fixture for the tests below: it opens the page and offers shortcuts to the pie, the bar charts
// and generated history. The tests feed answers straight into panel_ and read the result back from
// the controls.
class AnalysisTest : public single_detail_test::SingleStockPageTest {
 protected:
  void SetUp() override {
    // A fatal failure inside OpenPage returns only from OpenPage. The wrapper stops SetUp as well,
    // so host_ is not used after a failed opening.
    ASSERT_NO_FATAL_FAILURE(OpenPage(L"single stock", 1200, 900, false));
    host_->SetPos(RECT{0, 0, 1200, 900});
  }
  CChartPieUI* Pie() { return static_cast<CChartPieUI*>(panel_->Find(L"ChartView_Pie")); }
  CBarChartExUI* Bars(const wchar_t* name) {
    return static_cast<CBarChartExUI*>(panel_->Find(name));
  }
  // Counts by asking for items 0, 1, 2 and so on until GetItem refuses an index, so an empty chart
  // gives 0. The named chart must exist, because the result of Bars is used unchecked.
  int BarCount(const wchar_t* name) {
    int n = 0;
    BarChartExItem item;
    while (Bars(name)->GetItem(n, &item))
      ++n;
    return n;
  }
  // Builds n daily records, oldest first. Dates are made by plain integer addition, so a run must
  // stay inside one month. The main nets rise by 1 from 1 - n/2: three days give 0, 1, 2 and ten
  // days give -4 to 5. Each class has an inflow of 10 and an outflow of 5 per day.
  void History(int n, int first_date = 20240101) {
    structs::GetStockMFlowByDay_ans days;
    for (int i = 0; i < n; ++i)
      days.records.push_back(Flow(first_date + i, {10, 10, 10, 10}, {5, 5, 5, 5}, i + 1 - n / 2));
    panel_->OnStockMFlowByDay(days);
  }
  // The empty view has eight even slices of 100 / 8 = 12.5, dashes in the labels and no class
  // bars. An empty slice list would pass the loop, so the size check below is needed too.
  bool IsEmptyState() {
    for (const CChartPieUI::Slice& s : Pie()->items()) {
      if (s.value != 12.5)
        return false;
    }
    return Pie()->items().size() == 8 && Text(L"superintotal") == L"---" &&
           Text(L"totalmainnetin") == L"---" && BarCount(L"mainfuncflow") == 0;
  }
};

TEST_F(AnalysisTest, TheMoneyFlowViewStartsEmptyAndTheAreaStartsHiddenOnTheMoneyPage) {
  ASSERT_NE(Pie(), nullptr);
  EXPECT_TRUE(IsEmptyState());
  auto* pane = static_cast<DuiLib::CTabLayoutUI*>(panel_->Find(L"simple_analysis_tab"));
  ASSERT_NE(pane, nullptr);
  EXPECT_FALSE(pane->IsVisible());
  EXPECT_EQ(pane->GetCurSel(), 0);
  // A page that has received no data already has a day count of 1, so the first push of today's
  // record is enough to fill the view.
  EXPECT_EQ(panel_->analysis().money_flow_day_count(), 1);
  EXPECT_NE(panel_->analysis().analysis_group().find(L"simple_analysis_group_"),
            std::wstring::npos);
}

// Sources and sums of the view by day count and data.
TEST_F(AnalysisTest, MoneyFlowSourcesByDayCount) {
  // One row per combination of day count, stored history and today's flows. The history length is
  // the number of days handed to History, and 0 means that no history is sent.
  struct Case {
    const char* what;
    int days;
    int history;
    std::array<double, 4> in, out;
    bool empty;
    const wchar_t* super_in;  // the super-large inflow label
  };
  // Each history day adds a super-large inflow of 10 to today's 30. Twenty days over ten stored
  // give 30 + 10 * 10 = 130, and three days give 30 + 2 * 10 = 50. More than one day without
  // history stays empty even though today has data, and so does a view whose inflows are all 0.
  const Case cases[] = {
      {"one day, today only", 1, 0, {30, 10, 0, 0}, {1, 1, 1, 1}, false, L"30"},
      {"three days without history", 3, 0, {30, 10, 0, 0}, {1, 1, 1, 1}, true, L"---"},
      {"twenty days over ten stored: all eleven",
       20,
       10,
       {30, 10, 0, 0},
       {1, 1, 1, 1},
       false,
       L"130"},
      {"three days over ten stored: today and two",
       3,
       10,
       {30, 10, 0, 0},
       {1, 1, 1, 1},
       false,
       L"50"},
      {"no inflow but outflows", 1, 0, {0, 0, 0, 0}, {5, 5, 5, 5}, true, L"---"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Unbinding drops the history of the previous case. Otherwise the ten days stored by one case
    // would still be there for the next one, which may expect none.
    panel_->Unbind();
    ASSERT_TRUE(panel_->Bind(1, L"600000", 0));
    panel_->analysis().SetMoneyFlowDayCount(c.days);
    if (c.history > 0)
      History(c.history, 20231201);  // all before today's record
    panel_->OnStockMFlow(Today(c.in, c.out));
    EXPECT_EQ(IsEmptyState(), c.empty);
    EXPECT_EQ(Text(L"superintotal"), c.super_in);
  }
}

TEST_F(AnalysisTest, SharesFillHalfThePieAndAZeroSideDrawsEvenSlices) {
  // The inflows total 40, so the shares are 75% and 25%, and each side fills half of the pie. The
  // outflow side totals 0, which must not lead to a division by zero.
  panel_->OnStockMFlow(Today({30, 10, 0, 0}, {0, 0, 0, 0}));
  // trunc(75 * 0.5 + 0.5) = 38, trunc(25 * 0.5 + 0.5) = 13.
  EXPECT_EQ(Text(L"superintrate"), L"38%");
  // Both halves round up, 37.5 to 38 and 12.5 to 13, so the inflow labels add up to 51 and not 50.
  EXPECT_EQ(Text(L"bigintrate"), L"13%");
  EXPECT_EQ(Text(L"midinrate"), L"0%");
  // On a side without flows the label says 0% while its four slices are still drawn at 12.5 each,
  // so label and slice values differ here.
  EXPECT_EQ(Text(L"superoutrate"), L"0%");
  const std::vector<CChartPieUI::Slice>& slices = Pie()->items();
  ASSERT_EQ(slices.size(), 8u);
  EXPECT_EQ(slices[0].value, 38);
  EXPECT_EQ(slices[0].color, 0xFF860807u);
  EXPECT_EQ(slices[1].value, 13);
  for (int i = 4; i < 8; ++i)
    EXPECT_EQ(slices[static_cast<size_t>(i)].value, 12.5) << i;
  // Slices 0 to 3 are the inflows from super-large down. The outflow half runs the other way, from
  // the small orders at 4 to the super-large ones at 7, so index 4 + k is not class k.
  EXPECT_EQ(slices[4].text, L"小单");
  EXPECT_EQ(slices[7].color, 0xFF008F40u);
  // Main force: net 7 (red), inflow 40, outflow 0.
  EXPECT_EQ(Text(L"totalmainnetin"), L"7");
  // The shown net is the 7 sent in the record. Inflow minus outflow would give 40, so this also
  // proves that the label is not computed from the other two figures.
  EXPECT_EQ(panel_->Label(L"totalmainnetin")->GetTextColor(), 0xFFE42E37u);
  EXPECT_EQ(Text(L"totalmainin"), L"40");
  // Four class bars: the net of each class, red above 0.
  ASSERT_EQ(BarCount(L"mainfuncflow"), 4);
  BarChartExItem bar;
  ASSERT_TRUE(Bars(L"mainfuncflow")->GetItem(0, &bar));
  EXPECT_EQ(bar.value, 30);
  EXPECT_TRUE(bar.up);
  EXPECT_EQ(bar.color, 0xFFA20100u);
  // The class at index 2 has no flows, so its net is 0. Zero counts as not up and takes the green
  // of a falling bar.
  ASSERT_TRUE(Bars(L"mainfuncflow")->GetItem(2, &bar));
  EXPECT_FALSE(bar.up);
  EXPECT_EQ(bar.color, 0xFF01B753u);
  // No history: the five-day chart is empty.
  EXPECT_EQ(BarCount(L"recentfivedayposchange"), 0);
}

// Covers the two signs that the pie test leaves out. A main net of 7 is red there; here -3 must be
// green and 0 grey.
TEST_F(AnalysisTest, AnOutflowOnlySideShowsGreenNetAndTheSignColours) {
  struct Case {
    double main_net;
    DWORD colour;
  };
  for (const Case& c : {Case{-3, 0xFF01A64B}, Case{0, 0xFFBCBFC4}}) {
    structs::GetStockMFlow_ans a = Today({30, 10, 0, 0}, {1, 1, 1, 1});
    // Replaces the fixed 7 that Today puts in. The flows stay the same in both rounds, so only the
    // net can change the colour.
    a.extra[0] = c.main_net;
    panel_->OnStockMFlow(a);
    EXPECT_EQ(panel_->Label(L"totalmainnetin")->GetTextColor(), c.colour) << c.main_net;
  }
}

// The chart has five slots. Three stored days leave slots 0 and 1 as unlabelled padding and fill 2
// to 4 with 01-05, 01-06 and 01-07. Today's record of 01-10 gets no bar of its own.
TEST_F(AnalysisTest, RecentDaysFillTheRightmostBarsOldestFirst) {
  panel_->OnStockMFlow(Today({30, 10, 0, 0}, {1, 1, 1, 1}));
  History(3, 20240105);
  ASSERT_EQ(BarCount(L"recentfivedayposchange"), 5);
  BarChartExItem bar;
  ASSERT_TRUE(Bars(L"recentfivedayposchange")->GetItem(0, &bar));
  EXPECT_TRUE(bar.x_label.empty());
  ASSERT_TRUE(Bars(L"recentfivedayposchange")->GetItem(1, &bar));
  EXPECT_TRUE(bar.x_label.empty());
  ASSERT_TRUE(Bars(L"recentfivedayposchange")->GetItem(2, &bar));
  EXPECT_EQ(bar.x_label, L"01-05");
  ASSERT_TRUE(Bars(L"recentfivedayposchange")->GetItem(4, &bar));
  EXPECT_EQ(bar.x_label, L"01-07");
  EXPECT_EQ(bar.color, 0xFFE42E37u);  // main net 2 > 0
}

// A history answer is taken only when it is newer than what is stored, so a late answer cannot
// replace fresher days.
TEST_F(AnalysisTest, AnOlderHistoryAnswerIsIgnoredAndUnbindingEmptiesTheView) {
  History(3, 20240105);
  ASSERT_EQ(panel_->analysis().money_flow_history_size(), 3u);
  History(2, 20240101);  // newest 0102 is not after the stored 0105
  EXPECT_EQ(panel_->analysis().money_flow_history_size(), 3u);
  structs::GetStockMFlowByDay_ans none;
  // An answer without records has no newest date to compare; it must neither clear the stored days
  // nor fail.
  panel_->OnStockMFlowByDay(none);
  EXPECT_EQ(panel_->analysis().money_flow_history_size(), 3u);
  // These days run from 0106 to 0109 and overlap the stored 0105 to 0107. The size becomes 4, not
  // the 5 of a merge or the 7 of an append, so an accepted answer replaces the stored days.
  History(4, 20240106);
  EXPECT_EQ(panel_->analysis().money_flow_history_size(), 4u);
  panel_->OnStockMFlow(Today({30, 10, 0, 0}, {1, 1, 1, 1}));
  // Makes sure that there is something to clear; without it the check after Unbind could pass on a
  // view that was never filled.
  ASSERT_FALSE(IsEmptyState());
  panel_->Unbind();
  EXPECT_TRUE(IsEmptyState());
  EXPECT_EQ(panel_->analysis().money_flow_history_size(), 0u);
}

TEST_F(AnalysisTest, MissingFieldsShowDashesNotTheMarker) {
  structs::GetStockMFlow_ans a = Today({30, 10, 0, 0}, {1, 1, 1, 1});
  // The marker is an ordinary double, so it would be printed as a number if the label did not test
  // for it. Only the label of the missing field turns to dashes; the super-large inflow still
  // shows 30.
  a.extra[1] = data_center::kNoValueDouble;  // the short push has no main inflow
  panel_->OnStockMFlow(a);
  EXPECT_EQ(Text(L"totalmainin"), L"---");
  EXPECT_EQ(Text(L"superintotal"), L"30");
}

// The pie as drawn: slice areas follow the shares; a class of share 0
// leaves no trace.
TEST_F(AnalysisTest, ThePieIsDrawnWithTheClassColours) {
  // The area starts hidden, so it has to be opened and laid out before the pie has a rectangle to
  // draw in.
  panel_->analysis().ToggleAnalysisPanel();
  window_->pm().UpdateLayout();
  // Inflow shares are 38 and 13 as in the label test. The only outflow takes its whole side,
  // trunc(100 * 0.5 + 0.5) = 50. That gives the order checked below: 50 above 38, and 38 above
  // twice 13.
  panel_->OnStockMFlow(Today({30, 10, 0, 0}, {40, 0, 0, 0}));
  window_->pm().UpdateLayout();
  HBITMAP bmp = window_->pm().RenderToBitmap();
  ASSERT_NE(bmp, nullptr);
  const RECT r = Pie()->GetPos();
  ASSERT_GT(r.right - r.left, 50);
  // Counts the pixels of the pie's rectangle that lie within a colour distance of 2 from the given
  // colour. The alpha byte is masked off, since only red, green and blue are compared.
  auto count = [&](uint32_t argb) {
    int n = 0;
    for (int y = r.top; y < r.bottom; ++y)
      for (int x = r.left; x < r.right; ++x)
        n += charts_test::ColorDistance(charts_test::Rgb(charts_test::PixelOf(bmp, x, y)),
                                        argb & 0xFFFFFF) <= 2;
    return n;
  };
  const int super_in = count(0xFF860807), big_in = count(0xFFAC141B);
  const int mid_in = count(0xFFE42E37), super_out = count(0xFF008F40);
  // The test owns the rendered bitmap. It is freed only after all four counts, because the lambda
  // reads its pixels.
  DeleteObject(bmp);
  EXPECT_GT(big_in, 0);
  EXPECT_GT(super_in, 2 * big_in);
  EXPECT_EQ(mid_in, 0);
  EXPECT_GT(super_out, super_in);
}

// The data is sent once, before the clicks. Each new sum must therefore come from the stored
// records: 30 + 4 * 10 = 70 for five days, all eleven records for twenty, and today's 30 alone for
// one.
TEST_F(AnalysisTest, DayOptionsSetTheCountAndRedraw) {
  History(10, 20231201);
  panel_->OnStockMFlow(Today({30, 10, 0, 0}, {1, 1, 1, 1}));
  panel_->analysis().ToggleAnalysisPanel();
  const struct {
    const wchar_t* button;
    int days;
    const wchar_t* super_in;
  } cases[] = {{L"fundflowfivedayBtn", 5, L"70"},
               {L"fundflowtwentydayBtn", 20, L"130"},
               {L"fundflowonedayBtn", 1, L"30"}};
  for (const auto& c : cases) {
    dialog_test::ClickControl(&window_->pm(), c.button);
    dialog_test::Pump();
    EXPECT_EQ(panel_->analysis().money_flow_day_count(), c.days);
    EXPECT_EQ(Text(L"superintotal"), c.super_in);
  }
}

TEST_F(AnalysisTest, TabsOpenTheAreaAndTheSwitchClosesIt) {
  auto* pane = static_cast<DuiLib::CTabLayoutUI*>(panel_->Find(L"simple_analysis_tab"));
  DuiLib::CControlUI* sw = panel_->Find(L"analysis_panel_switch");
  // Opening the page may already have sent requests, so the test compares with this starting count
  // and not with 0.
  const size_t before = services_.mflow_requests.size();
  // A tab click on a hidden area both opens it and selects the page, here page 2.
  panel_->analysis().OnNoticeTabClick();
  EXPECT_TRUE(pane->IsVisible());
  EXPECT_EQ(pane->GetCurSel(), 2);
  // The tooltip names what the next press will do: hide the area while it is open, show it while
  // it is closed.
  EXPECT_EQ(sw->GetToolTip(), L"隐藏底部");
  EXPECT_EQ(services_.mflow_requests.size(), before);  // the notice page asks nothing
  panel_->analysis().OnOwnerBlockTabClick();           // open: only the page changes
  EXPECT_EQ(pane->GetCurSel(), 4);
  EXPECT_EQ(services_.mflow_requests.size(), before + 1);
  panel_->analysis().ToggleAnalysisPanel();
  EXPECT_FALSE(pane->IsVisible());
  EXPECT_EQ(sw->GetToolTip(), L"显示底部");
  EXPECT_EQ(pane->GetCurSel(), 4);           // the page stays
  panel_->analysis().ToggleAnalysisPanel();  // shown again on page 4: the history again
  EXPECT_EQ(services_.mflow_requests.size(), before + 2);
}

// The date range belongs to the news page alone, so it must appear with that tab and vanish as
// soon as another tab is chosen.
TEST_F(AnalysisTest, OnlyTheNewsTabShowsItsDateRange) {
  DuiLib::CControlUI* dates = panel_->Find(L"news_datetime_layout");
  ASSERT_NE(dates, nullptr);
  panel_->analysis().ToggleAnalysisPanel();
  window_->pm().UpdateLayout();
  dialog_test::ClickControl(&window_->pm(), L"simple_analysis_tab_news");
  dialog_test::Pump();
  EXPECT_TRUE(dates->IsVisible());
  // Showing the date range can move its neighbours, so the layout is brought up to date before the
  // next tab is clicked.
  window_->pm().UpdateLayout();
  dialog_test::ClickControl(&window_->pm(), L"simple_analysis_tab_notice");
  dialog_test::Pump();
  EXPECT_FALSE(dates->IsVisible());
}

TEST_F(AnalysisTest, WebPageAddresses) {
  struct Case {
    int market;
    const wchar_t* code;
    const wchar_t* container;
    const wchar_t* url;
  };
  const Case cases[] = {
      {1, L"600000", L"st_notice_web",
       L"https://www.svc.vska.test/stock/notice?market=1&code=600000&versioncode=5"},
      {1, L"600000", L"st_other", L""},
  };
  for (const Case& c : cases) {
    // Starts non-empty so that the unknown container really tests something: the function must
    // overwrite the string with an empty one, not just leave it alone.
    std::wstring url = L"x";
    panel_->analysis().GetWebUrlByName(c.container, &url);
    EXPECT_EQ(url, c.url) << c.container;
  }
  // The company page: Shanghai and Shenzhen templates filled, the date added.
  std::wstring f10;
  panel_->analysis().BuildF10Url(&f10);
  // rfind with position 0 matches only at the start, so this is a prefix test. The date part
  // changes from day to day, so only its presence is checked.
  EXPECT_EQ(f10.rfind(L"https://www.svc.vska.test/f10?market=1&code=600000&", 0), 0u) << f10;
  EXPECT_NE(f10.find(L"date="), std::wstring::npos);
  // The code is registered with the services before the page is bound to it. Binding another
  // market then checks that both the market and the code in the address follow the bound stock.
  services_.AddCode(0, "000001", "PA", 7);
  ASSERT_TRUE(panel_->Bind(0, L"000001", 0));
  panel_->analysis().BuildF10Url(&f10);
  EXPECT_EQ(f10.rfind(L"https://www.svc.vska.test/f10?market=0&code=000001&", 0), 0u) << f10;
  // The web view moves into an empty named container; one that already
  // holds a child, or has no name, is refused.
  auto* notice = static_cast<DuiLib::CContainerUI*>(panel_->Find(L"st_notice_web"));
  ASSERT_NE(notice, nullptr);
  EXPECT_TRUE(panel_->analysis().CreateWebPanelByName(notice));
  EXPECT_EQ(notice->GetItemAt(0), panel_->analysis().analysis_web());
  // The first call has just put the web view into this container, so the same call is now refused.
  EXPECT_FALSE(panel_->analysis().CreateWebPanelByName(notice));
  // This container is empty, so the missing name is the only reason left for the refusal.
  DuiLib::CVerticalLayoutUI unnamed;
  EXPECT_FALSE(panel_->analysis().CreateWebPanelByName(&unnamed));
}

TEST_F(AnalysisTest, TheBShareRowLogsAndAsksNothing) {
  services_.AddCode(1, "900901", "B", 3);
  ASSERT_TRUE(panel_->Bind(1, L"900901", 0));
  // The count is taken after Bind, here and again for 600000, so requests sent by binding are not
  // mistaken for those of the visibility change.
  const size_t before = services_.mflow_requests.size();
  // The same call is made for both stocks. It must send nothing for 900901 and exactly one history
  // request for 600000, which shows that the kind of stock decides.
  panel_->analysis().OnSimpleAnalysisLayoutVisibleChanged(true);
  EXPECT_EQ(services_.mflow_requests.size(), before);
  ASSERT_TRUE(panel_->Bind(1, L"600000", 0));
  const size_t now = services_.mflow_requests.size();
  panel_->analysis().OnSimpleAnalysisLayoutVisibleChanged(true);
  EXPECT_EQ(services_.mflow_requests.size(), now + 1);
}

TEST_F(AnalysisTest, IndicatorSetsReplaceThePanes) {
  kline::CKLineChartPanelUI* k = panel_->kline();
  ASSERT_NE(k, nullptr);
  panel_->indicators().OnShzjzfClick();
  panel_->indicators().OnShzjzfClick();  // the second press replaces, it does not add
  const std::vector<std::wstring> capital = {L"MA", L"VOL", L"主力控盘", L"主力控盘副",
                                             L"机构能量"};
  // The comparison below starts at the second name on both lists. This check keeps begin() + 1
  // valid should the list be empty.
  ASSERT_GE(panel_->indicators().names().size(), 1u);
  EXPECT_EQ(std::vector<std::wstring>(panel_->indicators().names().begin() + 1,
                                      panel_->indicators().names().end()),
            std::vector<std::wstring>(capital.begin() + 1, capital.end()));
  // This set replaces the main pane's indicator too, and it also brings the chart to the day
  // K-line, as the view kind below shows.
  panel_->indicators().OnSbqlzfClick();
  EXPECT_EQ(panel_->indicators().names(),
            (std::vector<std::wstring>{L"趋势长盈12", L"冰火量能", L"多空决策", L"四维共振"}));
  EXPECT_EQ(panel_->GetViewKind(), 2);  // the day K-line
  panel_->indicators().Reset();
  EXPECT_EQ(panel_->indicators().names(), (std::vector<std::wstring>{L"MA", L"VOL"}));
}

TEST_F(AnalysisTest, PeriodMenuItemsSetThePeriodAndTheOptionText) {
  // The item stands alone and is not part of an open menu. The handlers are driven by the message
  // type and the sender's tag, and the tag is the index of the entry.
  DuiLib::CMenuElementUI item;
  item.SetTag(2);
  DuiLib::TNotifyUI msg;
  msg.sType = DUI_MSGTYPE_ITEMCLICK;
  msg.pSender = &item;
  panel_->OnMorePeriodMenuClick(&msg);
  EXPECT_EQ(panel_->GetViewKind(), 10);
  EXPECT_EQ(panel_->kline()->Period(), 9);
  EXPECT_EQ(Text(L"klineweek"), L"季线");
  msg.sType = DUI_MSGTYPE_CLICK;  // other notifications change nothing
  // Tag 0 is a valid entry, so only the notification type can be the reason that the view stays at
  // 10.
  item.SetTag(0);
  panel_->OnMorePeriodMenuClick(&msg);
  EXPECT_EQ(panel_->GetViewKind(), 10);
  msg.sType = DUI_MSGTYPE_ITEMCLICK;
  item.SetTag(1);
  panel_->OnMultiPeriodMenuClick(&msg);
  EXPECT_EQ(panel_->GetViewKind(), 15);
  EXPECT_EQ(Text(L"duozhouqi"), L"6图");
  // 4 lies just past the last entry and -1 just before the first. Both handlers get both tags, and
  // neither the view nor either option text may move.
  for (const int tag : {4, -1}) {  // no such entry: nothing changes
    item.SetTag(tag);
    panel_->OnMultiPeriodMenuClick(&msg);
    panel_->OnMorePeriodMenuClick(&msg);
    EXPECT_EQ(panel_->GetViewKind(), 15) << tag;
    EXPECT_EQ(Text(L"duozhouqi"), L"6图") << tag;
    EXPECT_EQ(Text(L"klineweek"), L"季线") << tag;
  }
  // The menu itself opens under its option with the four entries.
  panel_->ShowMorePeriodMenu();
  dialog_test::Pump();
}

// The page hands the clicks of the details tabs to the details column; the
// indicator sets stay as they are.
TEST_F(AnalysisTest, ClicksOfTheDetailsTabsReachTheDetailsColumn) {
  struct Case {
    const wchar_t* name;
    int page;  // the details page afterwards
    bool chips_shown;
  };
  // The chip tab comes twice: the second time it is reached from another page, so the chip view
  // must be shown again after it was hidden.
  const Case cases[] = {
      {L"details_tab_chip", 1, true},
      {L"details_tab_holder", 2, false},
      {L"details_tab_info", 0, false},
      {L"details_tab_chip", 1, true},
  };
  // Gives a known set of indicators, so any change made by the tab clicks would show in the
  // comparison below.
  panel_->indicators().Reset();
  for (const Case& c : cases) {
    DuiLib::CControlUI* sender = panel_->Find(c.name);
    ASSERT_NE(sender, nullptr) << c.name;
    // The last argument makes the notification synchronous, so the results can be checked at once
    // without pumping messages.
    window_->pm().SendNotify(sender, L"click", 0, 0, false);
    EXPECT_EQ(panel_->details().page(), c.page) << c.name;
    EXPECT_EQ(panel_->details().chip_view().m_bShown, c.chips_shown) << c.name;
    EXPECT_EQ(panel_->indicators().names(), (std::vector<std::wstring>{L"MA", L"VOL"})) << c.name;
  }
}

TEST_F(AnalysisTest, DetailsTabsWithoutASwitchBarLeaveTheLevelTwoPage) {
  // The bar is shown first so that hiding it is a real change. Afterwards the tab layout must be
  // on page 1, and selecting a tab must still work without the bar.
  panel_->details().ShowSwitchBar(true);
  panel_->details().ShowSwitchBar(false);
  auto* tab = static_cast<DuiLib::CTabLayoutUI*>(panel_->Find(L"ss_details_layout"));
  ASSERT_NE(tab, nullptr);
  EXPECT_EQ(tab->GetCurSel(), 1);
  panel_->details().SelectTab(2);
  EXPECT_EQ(panel_->details().page(), 2);
}

}  // namespace

namespace {

// An entry's one-shot flags open one view once.
TEST_F(AnalysisTest, EntryFlagsOpenTheCompanyPageTheTradeDetailsOrTheTimeSharingView) {
  // The flags are tried in order and the first one set decides the view: 13 for flags[0], 12 for
  // flags[1] and 0 for flags[2].
  struct Case {
    uint8_t flags[3];
    int16_t kind;  // the view kind afterwards
    uint8_t first_after;
  };
  const Case cases[] = {
      {{1, 1, 1}, 13, 0},  // the first flag wins and is cleared
      {{0, 1, 0}, 12, 0},
      {{0, 0, 1}, 0, 0},
  };
  CSingleDetailTabLayoutUI layout;
  for (const Case& c : cases) {
    // Every round starts from the day K-line, so the view checked afterwards was set by this entry
    // and not by the one before.
    panel_->SelectViewKind(2);
    auto entry = std::make_shared<SingleDetailPanelEnterInfo>();
    std::copy(std::begin(c.flags), std::end(c.flags), entry->flags);
    const int id = layout.AddEnter(entry);
    EXPECT_TRUE(single_detail::RunSingleStockEntryFlags(&layout, id, panel_));
    EXPECT_EQ(panel_->GetViewKind(), c.kind) << int(c.flags[0]) << int(c.flags[1]);
    // Reads the entry back through the layout, so the flag has to be cleared in the stored entry.
    // If it stayed set, the same entry would open its view again the next time.
    EXPECT_EQ(layout.Enter(id)->flags[0], c.first_after);
  }
  panel_->SelectViewKind(2);
  // An unknown entry id and a host that is not such a tab layout both give false and leave the
  // view alone.
  EXPECT_FALSE(single_detail::RunSingleStockEntryFlags(&layout, 9999, panel_));
  EXPECT_FALSE(single_detail::RunSingleStockEntryFlags(host_, 1, panel_));
  EXPECT_EQ(panel_->GetViewKind(), 2);
}

}  // namespace

namespace {

TEST_F(AnalysisTest, StocksAddedElsewhereSwitchTheWatchlistButtonsOfAShownPage) {
  DuiLib::CControlUI* add = panel_->Find(L"level2_addSelfBtn");
  DuiLib::CControlUI* del = panel_->Find(L"level2_delSelfBtn");
  ASSERT_TRUE(add && del);
  ASSERT_TRUE(add->IsVisible());
  // The stock is put on the watchlist before the signal fires, because the signal carries three
  // numbers and no stock code. The first signal then changes nothing although the stock is already
  // listed, so its first argument alone makes the difference.
  services_.watchlist.emplace_back(1, L"600000");
  int order = 1, detail = 0, group = 0;
  GetZxgStockAddedSignal()(order, detail, group);  // an order change: nothing
  EXPECT_TRUE(add->IsVisible());
  int added = 0;
  GetZxgStockAddedSignal()(added, detail, group);
  EXPECT_FALSE(add->IsVisible());
  EXPECT_TRUE(del->IsVisible());
}

}  // namespace

namespace {

TEST_F(AnalysisTest, WebPageCommands) {
  // $NAME$ and $CODE$ are replaced by the bound stock's name and code, which gives PF(600000)公告 in
  // the first case.
  services_.texts[L"IDR_TEXT_WEB_CAPTION_STOCK_NOTICE"] = L"$NAME$($CODE$)公告";
  std::vector<std::string> common;
  // The handler is static, so it is shared by all panels and outlives this test unless reset. It
  // also refers to a local vector and must be removed before that vector goes away.
  single_detail::SingleStockAnalysis::SetCommonCommandHandler(
      [&common](const std::string& name, const std::string&, const std::wstring&) {
        common.push_back(name);
        return true;
      });
  // The caption pointer has two special values: null expects no pop-up, while an empty string
  // expects a pop-up with an empty caption, as for a sender without a caption text.
  const struct {
    const char* name;
    const char* json;
    const wchar_t* sender;
    const wchar_t* caption;  // null: no pop-up
    const wchar_t* url;
    bool reaches_common;
  } kCases[] = {
      {"open.zx-info-list", R"({"url":"https://n.test/a?id=1"})", L"st_notice_web",
       L"PF(600000)公告", L"https://n.test/a?id=1", true},
      {"open.zx-info-list", R"({"url":"https://n.test/b"})", L"other", L"", L"https://n.test/b",
       true},
      {"open.zx-info-list", R"({"url":""})", L"st_notice_web", nullptr, nullptr, false},
      {"open.zx-info-list", R"({"url":null})", L"st_news_web", nullptr, nullptr, false},
      {"open.web", R"({"url":"https://w.test/","title":"标题","popuptype":1})", L"stockInfoWeb",
       L"标题", L"https://w.test/", true},
      {"open.web", R"({"url":"https://w.test/","title":"标题","popuptype":0})", L"stockInfoWeb",
       nullptr, nullptr, true},
      {"open.web", R"({"url":"https://w.test/","title":5,"popuptype":1})", L"stockInfoWeb", nullptr,
       nullptr, true},
      {"open.web", R"({"url":)", L"stockInfoWeb", nullptr, nullptr, false},
      {"open.web", R"([1,2])", L"stockInfoWeb", nullptr, nullptr, true},
      {"userbase.info", "{}", L"stockInfoWeb", nullptr, nullptr, true},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.json);
    services_.popups.clear();
    common.clear();
    // The handler above returns true, so the return value tells whether the command got that far.
    // An empty or null address and unfinished JSON stop it. An array, a numeric title or a
    // popuptype of 0 only prevent the pop-up, and the command is still passed on.
    EXPECT_EQ(panel_->analysis().OnjsCallback(c.name, c.json, c.sender), c.reaches_common);
    if (c.caption) {
      ASSERT_EQ(services_.popups.size(), 1u);
      EXPECT_EQ(services_.popups[0].first, c.caption);
      EXPECT_EQ(services_.popups[0].second, c.url);
    } else {
      EXPECT_TRUE(services_.popups.empty());
    }
    EXPECT_EQ(common.size(), c.reaches_common ? 1u : 0u);
  }
  single_detail::SingleStockAnalysis::SetCommonCommandHandler(nullptr);
}

// The pages register their commands on the page interface.
TEST_F(AnalysisTest, TheWebPagesRegisterTheirCommands) {
  panel_->analysis().OnNewsTabClick();
  auto* page = static_cast<webview::FakeWebPage*>(panel_->analysis().analysis_page());
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page->commands, std::vector<std::wstring>{L"open.zx-info-list"});
  ASSERT_EQ(page->loads.size(), 1u);
  EXPECT_EQ(page->loads[0].rfind(L"https://www.svc.vska.test/stock/news?market=1&code=600000&", 0),
            0u);
  // News and notices share one web page. The pointer stays the same and the new address is simply
  // loaded into it, hence the check on the last load.
  panel_->analysis().OnNoticeTabClick();  // the same page shows the notices
  EXPECT_EQ(panel_->analysis().analysis_page(), page);
  EXPECT_EQ(
      page->loads.back().rfind(L"https://www.svc.vska.test/stock/notice?market=1&code=600000&", 0),
      0u);
  // The company page is a page of its own with another set of commands, and it is created when its
  // option is selected.
  panel_->SelectCompanyPageOption();
  auto* company = static_cast<webview::FakeWebPage*>(panel_->analysis().company_page());
  ASSERT_NE(company, nullptr);
  EXPECT_EQ(company->commands, (std::vector<std::wstring>{L"open.web", L"userbase.info"}));
  ASSERT_EQ(company->loads.size(), 1u);
  EXPECT_EQ(company->loads[0].rfind(L"https://www.svc.vska.test/f10?market=1&code=600000&", 0), 0u);
}

// A command sent by either page reaches the panel's handler with the
// control the page shows over as its sender.
TEST_F(AnalysisTest, CommandsSentByThePagesReachTheHandler) {
  std::vector<std::wstring> senders;
  single_detail::SingleStockAnalysis::SetCommonCommandHandler(
      [&senders](const std::string&, const std::string&, const std::wstring& sender) {
        senders.push_back(sender);
        return true;
      });
  // The pages' frames are of an origin the program loaded.
  webview::AllowPageOrigin("https://n.test/");
  panel_->analysis().OnNewsTabClick();
  auto* page = static_cast<webview::FakeWebPage*>(panel_->analysis().analysis_page());
  ASSERT_NE(page, nullptr);
  ASSERT_TRUE(page->SendCommand({"open.zx-info-list", "0", R"({"url":"https://n.test/a"})"},
                                "https://n.test/news"));
  panel_->SelectCompanyPageOption();
  auto* company = static_cast<webview::FakeWebPage*>(panel_->analysis().company_page());
  ASSERT_NE(company, nullptr);
  ASSERT_TRUE(company->SendCommand({"userbase.info", "0", "{}"}, "https://n.test/f10"));
  // A frame of another origin commands nothing.
  EXPECT_TRUE(company->SendCommand({"userbase.info", "0", "{}"}, "https://evil.test/f10"));
  // SendCommand returns true for the foreign origin as well, so its result does not show whether
  // the command was carried out. The proof is that only the first two commands arrived here.
  ASSERT_EQ(senders.size(), 2u);
  EXPECT_FALSE(senders[0].empty());
  EXPECT_EQ(senders[1], L"stockInfoWeb");
  single_detail::SingleStockAnalysis::SetCommonCommandHandler(nullptr);
}

// The analysis area's tabs leave the chart alone: on the day K-line, the
// clicks on 大宗交易 and then 所属板块 (with their grids filled and the
// block grid choosing its rows, as it does when its rows arrive) keep the
// day period and the 日K option, with no other view option selected.
TEST_F(AnalysisTest, AnalysisTabsKeepTheChartPeriod) {
  dialog_test::ClickControl(&window_->pm(), L"klineday");
  dialog_test::Pump();
  ASSERT_EQ(panel_->kline()->Period(), 0);
  // The tab is made visible by hand so that the later clicks have a control to land on.
  panel_->Find(L"simple_analysis_tab_block_trade")->SetVisible(true);
  dialog_test::ClickControl(&window_->pm(), L"analysis_panel_switch");
  dialog_test::Pump();
  auto* pane = static_cast<DuiLib::CTabLayoutUI*>(panel_->Find(L"simple_analysis_tab"));
  auto* blocks = dynamic_cast<CGridCtrlUI*>(panel_->Find(L"grid_block"));
  ASSERT_NE(blocks, nullptr);
  // Checks that the period is still the day and that, of the five view options, only klineday is
  // selected. A fatal failure here leaves only the lambda, not the test.
  auto expect_day_view = [this](const char* step) {
    SCOPED_TRACE(step);
    EXPECT_EQ(panel_->kline()->Period(), 0);
    for (const wchar_t* name : {L"timeline", L"moretimeline", L"klineday", L"kline1", L"kline5"}) {
      auto* o = static_cast<DuiLib::COptionUI*>(panel_->Find(name));
      ASSERT_NE(o, nullptr);
      EXPECT_EQ(o->IsSelected(), std::wstring(name) == L"klineday")
          << std::string(name, name + std::wcslen(name));
    }
  };
  // The second round reaches the block trades from the block page with both grids already filled,
  // a state that the first round does not have.
  for (int round = 0; round < 2; ++round) {
    dialog_test::ClickControl(&window_->pm(), L"simple_analysis_tab_block_trade");
    dialog_test::Pump();
    EXPECT_EQ(pane->GetCurSel(), 5);
    data_wapi_signal::GetBlockTradeListRsp rsp;
    // The id is read after the tab click, so the answer matches the request that the list holds
    // now.
    rsp.request.requestId = panel_->lists().block_trade_request_id();
    rsp.items = {single_detail_test::Trade(L"2026-12-18", 1, 0.01),
                 single_detail_test::Trade(L"2026-12-11", 2, -0.01)};
    data_wapi_signal::GetCommonSignals().sigGetBlockTradeList(1, rsp);
    dialog_test::Pump();
    expect_day_view("block trades");
    dialog_test::ClickControl(&window_->pm(), L"simple_analysis_tab_owner_block");
    dialog_test::Pump();
    EXPECT_EQ(pane->GetCurSel(), 4);
    GridModelGGBK* model = panel_->lists().block_model();
    ASSERT_NE(model, nullptr);
    // The rows are put straight into the model in place of a server answer. There are two, so that
    // the choice can move from one to the other.
    model->rows = {QuoteRow{8, "880471", sysapi::WideToGbk(L"银行"), 0},
                   QuoteRow{8, "885001", sysapi::WideToGbk(L"证金持股"), 0}};
    // The block grid's selection messages go through the window, as the
    // grid sends them: row, column.
    for (WPARAM row : {0, 1})
      window_->pm().SendNotify(blocks, L"notify_grid_select", row, 1, false);
    dialog_test::Pump();
    // Rows 0 and 1 were selected in turn, so the last one, 885001, must be the chosen block.
    EXPECT_EQ(panel_->lists().chosen_block_code(), "885001");
    expect_day_view("owner blocks");
  }
}

}  // namespace
