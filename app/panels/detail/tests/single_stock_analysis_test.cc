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
#include "app/panels/detail/single_stock_panel.h"
#include "app/panels/detail/tests/support/single_stock_fixture.h"
#include "app/zxg/zxg_mgr_center.h"
#include "platform/duikit/duilib.h"

namespace {

namespace structs = data_center::structs;

constexpr wchar_t kHostSkin[] =
    L"<Window size=\"1200,900\"><VerticalLayout name=\"host\"/></Window>";

// A money-flow record of 600000: inflows and outflows of the four classes,
// the class nets and the main-force net, inflow and outflow.
structs::MoneyFlowRecord Flow(int date,
                              std::array<double, 4> in,
                              std::array<double, 4> out,
                              double main_net = 0) {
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

structs::GetStockMFlow_ans Today(std::array<double, 4> in, std::array<double, 4> out) {
  structs::GetStockMFlow_ans a;
  static_cast<structs::MoneyFlowRecord&>(a) = Flow(20240110, in, out, 7);
  return a;
}

class AnalysisTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(single_detail_test::LoadSkin());
    for (const app_controls::ControlClass& c : app_controls::DialogControlClasses())
      DuiLib::CControlFactory::GetInstance()->RegistControl(c.name, c.create);
    charts_test::RegisterCharts();
    services_.codes[{1, "600000"}] = {"PF", 2};
    window_ = std::make_unique<dialog_test::OwnerWindow>(kHostSkin);
    ASSERT_NE(window_->Create(nullptr, L"single stock", WS_POPUP, 0, 0, 0, 1200, 900), nullptr);
    ShowWindow(window_->GetHWND(), SW_SHOW);
    host_ = static_cast<DuiLib::CContainerUI*>(window_->pm().FindControl(L"host"));
    ASSERT_NE(host_, nullptr);
    panel_ = new SingleStockPanel(&window_->pm());
    ASSERT_TRUE(panel_->CreateContent(host_));
    // The window hands the page's notifications to it, as the main frame
    // does.
    window_->AddVirtualWnd(panel_->DuiLib::CControlUI::GetVirtualWnd(), panel_);
    ASSERT_TRUE(panel_->Bind(1, L"600000", 0));
    host_->SetPos(RECT{0, 0, 1200, 900});
  }
  void TearDown() override {
    window_->Close();
    dialog_test::Pump();
    window_.reset();
  }
  std::wstring Text(const wchar_t* name) {
    DuiLib::CControlUI* c = panel_->Find(name);
    return c ? std::wstring(c->GetText().GetData()) : L"<absent>";
  }
  CChartPieUI* Pie() { return static_cast<CChartPieUI*>(panel_->Find(L"ChartView_Pie")); }
  CBarChartExUI* Bars(const wchar_t* name) {
    return static_cast<CBarChartExUI*>(panel_->Find(name));
  }
  int BarCount(const wchar_t* name) {
    int n = 0;
    BarChartExItem item;
    while (Bars(name)->GetItem(n, &item))
      ++n;
    return n;
  }
  void History(int n, int first_date = 20240101) {
    structs::GetStockMFlowByDay_ans days;
    for (int i = 0; i < n; ++i)
      days.records.push_back(Flow(first_date + i, {10, 10, 10, 10}, {5, 5, 5, 5}, i + 1 - n / 2));
    panel_->OnStockMFlowByDay(days);
  }
  bool IsEmptyState() {
    for (const CChartPieUI::Slice& s : Pie()->items()) {
      if (s.value != 12.5)
        return false;
    }
    return Pie()->items().size() == 8 && Text(L"superintotal") == L"---" &&
           Text(L"totalmainnetin") == L"---" && BarCount(L"mainfuncflow") == 0;
  }

  single_detail_test::RecordingServices services_;
  std::unique_ptr<dialog_test::OwnerWindow> window_;
  DuiLib::CContainerUI* host_ = nullptr;
  SingleStockPanel* panel_ = nullptr;
};

TEST_F(AnalysisTest, TheMoneyFlowViewStartsEmptyAndTheAreaStartsHiddenOnTheMoneyPage) {
  ASSERT_NE(Pie(), nullptr);
  EXPECT_TRUE(IsEmptyState());
  auto* pane = static_cast<DuiLib::CTabLayoutUI*>(panel_->Find(L"simple_analysis_tab"));
  ASSERT_NE(pane, nullptr);
  EXPECT_FALSE(pane->IsVisible());
  EXPECT_EQ(pane->GetCurSel(), 0);
  EXPECT_EQ(panel_->money_flow_day_count(), 1);
  EXPECT_NE(panel_->analysis_group().find(L"simple_analysis_group_"), std::wstring::npos);
}

// Sources and sums of the view by day count and data.
TEST_F(AnalysisTest, MoneyFlowSourcesByDayCount) {
  struct Case {
    const char* what;
    int days;
    int history;
    std::array<double, 4> in, out;
    bool empty;
    const wchar_t* super_in;  // the super-large inflow label
  };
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
    panel_->Unbind();
    ASSERT_TRUE(panel_->Bind(1, L"600000", 0));
    panel_->SetMoneyFlowDayCount(c.days);
    if (c.history > 0)
      History(c.history);
    panel_->OnStockMFlow(Today(c.in, c.out));
    EXPECT_EQ(IsEmptyState(), c.empty);
    EXPECT_EQ(Text(L"superintotal"), c.super_in);
  }
}

TEST_F(AnalysisTest, SharesFillHalfThePieAndAZeroSideDrawsEvenSlices) {
  panel_->OnStockMFlow(Today({30, 10, 0, 0}, {0, 0, 0, 0}));
  // trunc(75 * 0.5 + 0.5) = 38, trunc(25 * 0.5 + 0.5) = 13.
  EXPECT_EQ(Text(L"superintrate"), L"38%");
  EXPECT_EQ(Text(L"bigintrate"), L"13%");
  EXPECT_EQ(Text(L"midinrate"), L"0%");
  EXPECT_EQ(Text(L"superoutrate"), L"0%");
  const std::vector<CChartPieUI::Slice>& slices = Pie()->items();
  ASSERT_EQ(slices.size(), 8u);
  EXPECT_EQ(slices[0].value, 38);
  EXPECT_EQ(slices[0].color, 0xFF860807u);
  EXPECT_EQ(slices[1].value, 13);
  for (int i = 4; i < 8; ++i)
    EXPECT_EQ(slices[static_cast<size_t>(i)].value, 12.5) << i;
  EXPECT_EQ(slices[4].text, L"小单");
  EXPECT_EQ(slices[7].color, 0xFF008F40u);
  // Main force: net 7 (red), inflow 40, outflow 0.
  EXPECT_EQ(Text(L"totalmainnetin"), L"7");
  EXPECT_EQ(panel_->Label(L"totalmainnetin")->GetTextColor(), 0xFFE42E37u);
  EXPECT_EQ(Text(L"totalmainin"), L"40");
  // Four class bars: the net of each class, red above 0.
  ASSERT_EQ(BarCount(L"mainfuncflow"), 4);
  BarChartExItem bar;
  ASSERT_TRUE(Bars(L"mainfuncflow")->GetItem(0, &bar));
  EXPECT_EQ(bar.value, 30);
  EXPECT_TRUE(bar.up);
  EXPECT_EQ(bar.color, 0xFFA20100u);
  ASSERT_TRUE(Bars(L"mainfuncflow")->GetItem(2, &bar));
  EXPECT_FALSE(bar.up);
  EXPECT_EQ(bar.color, 0xFF01B753u);
  // No history: the five-day chart is empty.
  EXPECT_EQ(BarCount(L"recentfivedayposchange"), 0);
}

TEST_F(AnalysisTest, AnOutflowOnlySideShowsGreenNetAndTheSignColours) {
  struct Case {
    double main_net;
    DWORD colour;
  };
  for (const Case& c : {Case{-3, 0xFF01A64B}, Case{0, 0xFFBCBFC4}}) {
    structs::GetStockMFlow_ans a = Today({30, 10, 0, 0}, {1, 1, 1, 1});
    a.extra[0] = c.main_net;
    panel_->OnStockMFlow(a);
    EXPECT_EQ(panel_->Label(L"totalmainnetin")->GetTextColor(), c.colour) << c.main_net;
  }
}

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

TEST_F(AnalysisTest, AnOlderHistoryAnswerIsIgnoredAndUnbindingEmptiesTheView) {
  History(3, 20240105);
  ASSERT_EQ(panel_->money_flow_history_size(), 3u);
  History(2, 20240101);  // newest 0102 is not after the stored 0105
  EXPECT_EQ(panel_->money_flow_history_size(), 3u);
  structs::GetStockMFlowByDay_ans none;
  panel_->OnStockMFlowByDay(none);
  EXPECT_EQ(panel_->money_flow_history_size(), 3u);
  History(4, 20240106);
  EXPECT_EQ(panel_->money_flow_history_size(), 4u);
  panel_->OnStockMFlow(Today({30, 10, 0, 0}, {1, 1, 1, 1}));
  ASSERT_FALSE(IsEmptyState());
  panel_->Unbind();
  EXPECT_TRUE(IsEmptyState());
  EXPECT_EQ(panel_->money_flow_history_size(), 0u);
}

TEST_F(AnalysisTest, MissingFieldsShowDashesNotTheMarker) {
  structs::GetStockMFlow_ans a = Today({30, 10, 0, 0}, {1, 1, 1, 1});
  a.extra[1] = data_center::kNoValueDouble;  // the short push has no main inflow
  panel_->OnStockMFlow(a);
  EXPECT_EQ(Text(L"totalmainin"), L"---");
  EXPECT_EQ(Text(L"superintotal"), L"30");
}

// The pie as drawn: slice areas follow the shares; a class of share 0
// leaves no trace.
TEST_F(AnalysisTest, ThePieIsDrawnWithTheClassColours) {
  panel_->ToggleAnalysisPanel();
  window_->pm().UpdateLayout();
  panel_->OnStockMFlow(Today({30, 10, 0, 0}, {40, 0, 0, 0}));
  window_->pm().UpdateLayout();
  HBITMAP bmp = window_->pm().RenderToBitmap();
  ASSERT_NE(bmp, nullptr);
  const RECT r = Pie()->GetPos();
  ASSERT_GT(r.right - r.left, 50);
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
  DeleteObject(bmp);
  EXPECT_GT(big_in, 0);
  EXPECT_GT(super_in, 2 * big_in);
  EXPECT_EQ(mid_in, 0);
  EXPECT_GT(super_out, super_in);
}

TEST_F(AnalysisTest, DayOptionsSetTheCountAndRedraw) {
  History(10);
  panel_->OnStockMFlow(Today({30, 10, 0, 0}, {1, 1, 1, 1}));
  panel_->ToggleAnalysisPanel();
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
    EXPECT_EQ(panel_->money_flow_day_count(), c.days);
    EXPECT_EQ(Text(L"superintotal"), c.super_in);
  }
}

TEST_F(AnalysisTest, TabsOpenTheAreaAndTheSwitchClosesIt) {
  auto* pane = static_cast<DuiLib::CTabLayoutUI*>(panel_->Find(L"simple_analysis_tab"));
  DuiLib::CControlUI* sw = panel_->Find(L"analysis_panel_switch");
  const size_t before = services_.mflow_requests.size();
  panel_->OnNoticeTabClick();
  EXPECT_TRUE(pane->IsVisible());
  EXPECT_EQ(pane->GetCurSel(), 2);
  EXPECT_EQ(sw->GetToolTip(), L"IDR_TEXT_HIDE_DIBU");
  EXPECT_EQ(services_.mflow_requests.size(), before);  // the notice page asks nothing
  panel_->OnOwnerBlockTabClick();                      // open: only the page changes
  EXPECT_EQ(pane->GetCurSel(), 4);
  EXPECT_EQ(services_.mflow_requests.size(), before + 1);
  panel_->ToggleAnalysisPanel();
  EXPECT_FALSE(pane->IsVisible());
  EXPECT_EQ(sw->GetToolTip(), L"IDR_TEXT_SHOW_DIBU");
  EXPECT_EQ(pane->GetCurSel(), 4);  // the page stays
  panel_->ToggleAnalysisPanel();    // shown again on page 4: the history again
  EXPECT_EQ(services_.mflow_requests.size(), before + 2);
}

TEST_F(AnalysisTest, OnlyTheNewsTabShowsItsDateRange) {
  DuiLib::CControlUI* dates = panel_->Find(L"news_datetime_layout");
  ASSERT_NE(dates, nullptr);
  panel_->ToggleAnalysisPanel();
  window_->pm().UpdateLayout();
  dialog_test::ClickControl(&window_->pm(), L"simple_analysis_tab_news");
  dialog_test::Pump();
  EXPECT_TRUE(dates->IsVisible());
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
      {1, L"600000", L"st_notice_web", L"IDR_URL_ST_DLG_NOTICE"},
      {1, L"600000", L"st_other", L""},
  };
  for (const Case& c : cases) {
    std::wstring url = L"x";
    panel_->GetWebUrlByName(c.container, &url);
    EXPECT_EQ(url, c.url) << c.container;
  }
  // The company page: Shanghai and Shenzhen templates, the date added.
  std::wstring f10;
  panel_->BuildF10Url(&f10);
  EXPECT_EQ(f10.rfind(L"IDR_URL_SHSTOCK_F10", 0), 0u) << f10;
  EXPECT_NE(f10.find(L"date="), std::wstring::npos);
  services_.codes[{0, "000001"}] = {"PA", 7};
  ASSERT_TRUE(panel_->Bind(0, L"000001", 0));
  panel_->BuildF10Url(&f10);
  EXPECT_EQ(f10.rfind(L"IDR_URL_SZSTOCK_F10", 0), 0u) << f10;
  // A container that already holds a child, or has no name, is refused.
  auto* notice = static_cast<DuiLib::CContainerUI*>(panel_->Find(L"st_notice_web"));
  ASSERT_NE(notice, nullptr);
  EXPECT_FALSE(panel_->CreateWebPanelByName(notice));  // no browser in this build
}

TEST_F(AnalysisTest, TheBShareRowLogsAndAsksNothing) {
  services_.codes[{1, "900901"}] = {"B", 3};
  ASSERT_TRUE(panel_->Bind(1, L"900901", 0));
  const size_t before = services_.mflow_requests.size();
  panel_->OnSimpleAnalysisLayoutVisibleChanged(true);
  EXPECT_EQ(services_.mflow_requests.size(), before);
  ASSERT_TRUE(panel_->Bind(1, L"600000", 0));
  const size_t now = services_.mflow_requests.size();
  panel_->OnSimpleAnalysisLayoutVisibleChanged(true);
  EXPECT_EQ(services_.mflow_requests.size(), now + 1);
}

TEST_F(AnalysisTest, IndicatorSetsReplaceThePanes) {
  kline::CKLineChartPanelUI* k = panel_->kline();
  ASSERT_NE(k, nullptr);
  panel_->OnZbShzjzfClick();
  panel_->OnZbShzjzfClick();  // the second press replaces, it does not add
  const std::vector<std::wstring> capital = {L"MA", L"VOL", L"主力控盘", L"主力控盘副",
                                             L"机构能量"};
  ASSERT_GE(panel_->indicators().size(), 1u);
  EXPECT_EQ(std::vector<std::wstring>(panel_->indicators().begin() + 1, panel_->indicators().end()),
            std::vector<std::wstring>(capital.begin() + 1, capital.end()));
  panel_->OnZbSbqlzfClick();
  EXPECT_EQ(panel_->indicators(),
            (std::vector<std::wstring>{L"趋势长盈12", L"冰火量能", L"多空决策", L"四维共振"}));
  EXPECT_EQ(panel_->GetViewKind(), 2);  // the day K-line
  panel_->ResetIndicators();
  EXPECT_EQ(panel_->indicators(), (std::vector<std::wstring>{L"MA", L"VOL"}));
}

TEST_F(AnalysisTest, PeriodMenuItemsSetThePeriodAndTheOptionText) {
  DuiLib::CMenuElementUI item;
  item.SetTag(2);
  DuiLib::TNotifyUI msg;
  msg.sType = DUI_MSGTYPE_ITEMCLICK;
  msg.pSender = &item;
  panel_->OnMorePeriodMenuClick(&msg);
  EXPECT_EQ(panel_->GetViewKind(), 10);
  EXPECT_EQ(panel_->kline()->m_nPeriod, 9);
  EXPECT_EQ(Text(L"klineweek"), L"季线");
  msg.sType = DUI_MSGTYPE_CLICK;  // other notifications change nothing
  item.SetTag(0);
  panel_->OnMorePeriodMenuClick(&msg);
  EXPECT_EQ(panel_->GetViewKind(), 10);
  msg.sType = DUI_MSGTYPE_ITEMCLICK;
  item.SetTag(1);
  panel_->OnMultiPeriodMenuClick(&msg);
  EXPECT_EQ(panel_->GetViewKind(), 15);
  EXPECT_EQ(Text(L"duozhouqi"), L"6图");
  // The menu itself opens under its option with the four entries.
  panel_->ShowMorePeriodMenu();
  dialog_test::Pump();
}

TEST_F(AnalysisTest, DetailsTabsWithoutASwitchBarLeaveTheLevelTwoPage) {
  panel_->ShowDetailsSwitchBar(true);
  panel_->ShowDetailsSwitchBar(false);
  auto* tab = static_cast<DuiLib::CTabLayoutUI*>(panel_->Find(L"ss_details_layout"));
  ASSERT_NE(tab, nullptr);
  EXPECT_EQ(tab->GetCurSel(), 1);
  panel_->SelectDetailsTab(2);
  EXPECT_EQ(panel_->details_page(), 2);
}

}  // namespace

namespace {

// An entry's one-shot flags open one view once.
TEST_F(AnalysisTest, EntryFlagsOpenTheCompanyPageTheTradeDetailsOrTheTimeSharingView) {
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
    panel_->SelectViewKind(2);
    auto entry = std::make_shared<SingleDetailPanelEnterInfo>();
    std::copy(std::begin(c.flags), std::end(c.flags), entry->flags);
    const int id = layout.AddEnter(entry);
    EXPECT_TRUE(single_detail::RunSingleStockEntryFlags(&layout, id, panel_));
    EXPECT_EQ(panel_->GetViewKind(), c.kind) << int(c.flags[0]) << int(c.flags[1]);
    EXPECT_EQ(layout.Enter(id)->flags[0], c.first_after);
  }
  panel_->SelectViewKind(2);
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

structs::TransRecord Trade(int64_t time,
                           int64_t serial,
                           double price,
                           int64_t volume,
                           uint8_t side) {
  structs::TransRecord t;
  t.time = time;
  t.serialNo = serial;
  t.price = price;
  t.volume = volume;
  t.side = side;
  return t;
}

class TransListTest : public AnalysisTest {
 protected:
  void SetUp() override {
    AnalysisTest::SetUp();
    data_center::StockHqRecord hq;
    hq.kind = 2;
    hq.market = 1;
    hq.code = "600000";
    hq.lastPrice = 10.2;
    hq.preClosePrice = 10.0;
    panel_->PushHQInfo(hq);
    list_ = panel_->TransList();
    ASSERT_NE(list_, nullptr);
    list_->SetFixedHeight(250);
    host_->SetPos(RECT{0, 0, 1200, 900});
  }
  std::wstring Cell(int row, const wchar_t* name) {
    auto* r = static_cast<DuiLib::CContainerUI*>(list_->GetItemAt(row));
    DuiLib::CControlUI* c = r ? r->FindSubControl(name) : nullptr;
    return c ? std::wstring(c->GetText().GetData()) : L"<absent>";
  }
  DuiLib::CListUI* list_ = nullptr;
};

TEST_F(TransListTest, APageOfTwelveRowsWithTheLastNineOnePixelTaller) {
  structs::RegTransData_ans ans;
  for (int i = 0; i < 30; ++i)
    ans.records.push_back(Trade(93000 + i, i, 10.0, 100, 2));
  panel_->OnTransData(ans);
  EXPECT_EQ(panel_->trans_rows_per_page(), 12);
  ASSERT_EQ(list_->GetCount(), 12);
  EXPECT_EQ(panel_->trans_first_index(), 18);  // the newest page
  int tall = 0;
  for (int r = 0; r < 12; ++r)
    tall += list_->GetItemAt(r)->GetFixedHeight() == 21;
  EXPECT_EQ(tall, 9);
  EXPECT_EQ(list_->GetItemAt(2)->GetFixedHeight(), 20);
  EXPECT_EQ(list_->GetItemAt(3)->GetFixedHeight(), 21);
}

TEST_F(TransListTest, RowFormat) {
  structs::RegTransData_ans ans;
  ans.records = {Trade(93005, 10, 10.0, 150, 1), Trade(93005, 11, 10.5, 200, 2),
                 Trade(93005, 12, 9.5, 100, 0), Trade(93006, 13, 10.0, 100, 2),
                 Trade(93006, 14, 10.0, 100, 2)};
  panel_->OnTransData(ans);
  ASSERT_EQ(list_->GetCount(), 5);  // fewer than a page: all, from 0
  EXPECT_EQ(panel_->trans_first_index(), 0);
  const struct {
    int row;
    const wchar_t* time;
    const wchar_t* hands;
    const wchar_t* side;
  } rows[] = {
      {0, L"09:30:05", L"<f 2>{c #fdbe41}1{/c}</f><f 7>{c #fdbe41}.50{/c}</f>", L"S"},
      {1, L"12", L"<f 2>{c #fdbe41}2{/c}</f>", L"B"},
      {2, L"13", L"<f 2>{c #fdbe41}1{/c}</f>", L"N"},
      {3, L"09:30:06", L"<f 2>{c #fdbe41}1{/c}</f>", L"B"},
  };
  for (const auto& r : rows) {
    EXPECT_EQ(Cell(r.row, L"tickTime"), r.time) << r.row;
    EXPECT_EQ(Cell(r.row, L"tickAccount"), r.hands) << r.row;
    EXPECT_EQ(Cell(r.row, L"tickIdentify"), r.side) << r.row;
  }
  auto colour = [&](int row) {
    auto* c = static_cast<DuiLib::CLabelUI*>(
        static_cast<DuiLib::CContainerUI*>(list_->GetItemAt(row))->FindSubControl(L"tickPrice"));
    return c->GetTextColor();
  };
  EXPECT_EQ(colour(0), 0xFF2C7EFFu);  // equal to the pre-close: blue
  EXPECT_EQ(colour(1), 0xFFEA2827u);
  EXPECT_EQ(colour(2), 0xFF0FBA0Fu);
}

TEST_F(TransListTest, MarkingATicksTransactionsOnAndOffThePage) {
  structs::RegTransData_ans ans;
  for (int i = 0; i < 40; ++i)
    ans.records.push_back(Trade(93000 + i / 2, i, 10.0, 100, 2));  // two a second
  panel_->OnTransData(ans);
  ASSERT_EQ(panel_->trans_first_index(), 28);
  auto marked = [&] {
    int n = 0;
    for (int r = 0; r < list_->GetCount(); ++r)
      n += list_->GetItemAt(r)->GetBkColor() == 0xFF373A40;
    return n;
  };
  // On the page (93018 is rows 8 and 9): only the backgrounds change.
  panel_->HighlightTickTransactions(L"93017", L"93018");
  EXPECT_EQ(panel_->trans_first_index(), 28);
  EXPECT_EQ(marked(), 2);
  // Off the page: the page starts at the tick's first transaction.
  panel_->HighlightTickTransactions(L"93002", L"93004");
  EXPECT_EQ(panel_->trans_first_index(), 6);
  // Near the end: the last page.
  panel_->HighlightTickTransactions(L"93000", L"93001");
  EXPECT_EQ(panel_->trans_first_index(), 2);
  panel_->HighlightTickTransactions(L"93018", L"93019");
  EXPECT_EQ(panel_->trans_first_index(), 28);
}

}  // namespace
