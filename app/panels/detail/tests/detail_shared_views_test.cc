// The money-flow and valuation views the detail pages share, on loose
// controls found by name: which records the day count sums, which history
// answers are taken, the drawing of the pie, labels and bars, and the rule
// for valuation answers of either mode.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <memory>
#include <string>

#include "app/controls/bar_chart_ex_ui.h"
#include "app/controls/chart_pie_ui.h"
#include "app/controls/line_chart_val_s_ex_ui.h"
#include "app/panels/detail/money_flow_view.h"
#include "app/panels/detail/tests/support/single_stock_fixture.h"
#include "app/panels/detail/valuation_view.h"
#include "platform/duikit/duilib.h"

namespace {

namespace structs = data_center::structs;
using detail_views::MoneyFlowData;

// Dates here are plain yyyymmdd integers. The helpers step back by subtracting from this number,
// so kToday - 10 is 20240100: good for ordering and telling records apart, but not a calendar day.
constexpr int kToday = 20240110;

// A day's record: |in| into every class, half of it out, net 1 for the
// main force.
structs::MoneyFlowRecord Flow(int date, double in = 10) {
  structs::MoneyFlowRecord r;
  r.date = date;
  r.market = 0;
  std::strcpy(r.code, "399001");
  // Inflow and outflow of the four classes are interleaved, inflow at the even index. With the
  // default of 10, amounts holds 10, 5, 10, 5 and so on, and each net is 5.
  for (int k = 0; k < 4; ++k) {
    r.amounts[2 * k] = in;
    r.amounts[2 * k + 1] = in / 2;
    r.net[k] = in / 2;
  }
  r.extra[0] = 1;
  r.extra[1] = in;
  r.extra[2] = in / 2;
  return r;
}

structs::GetStockMFlow_ans Today(double in = 10) {
  structs::GetStockMFlow_ans a;
  // The assignment goes through the base reference, so it fills the record part of the answer and
  // leaves the other members as constructed.
  static_cast<structs::MoneyFlowRecord&>(a) = Flow(kToday, in);
  return a;
}

// The view's controls, owned here and found by name.
class Controls {
 public:
  Controls() {
    Add<CChartPieUI>(L"ChartView_Pie");
    Add<CBarChartExUI>(L"mainfuncflow");
    Add<CBarChartExUI>(L"recentfivedayposchange");
    for (const wchar_t* n :
         {L"superintotal", L"bigintotal", L"midintotal", L"smallintotal", L"superintrate",
          L"bigintrate", L"midinrate", L"smallinrate", L"superouttotal", L"bigouttotal",
          L"midouttotal", L"smallouttotal", L"superoutrate", L"bigoutrate", L"midoutrate",
          L"smalloutrate", L"totalmainin", L"totalmainout", L"totalmainnetin"})
      Add<DuiLib::CLabelUI>(n);
  }
  // The map keeps ownership and the caller gets a borrowed pointer. Adding a name a second time
  // destroys the earlier control and leaves pointers to it dangling.
  template <class T>
  T* Add(const wchar_t* name) {
    auto c = std::make_unique<T>();
    T* raw = c.get();
    controls_[name] = std::move(c);
    return raw;
  }
  // The returned function holds this, so the Controls object must outlive it and stay where it is.
  // An unknown name gives null, the way a page lacking that control would.
  detail_views::ControlFinder finder() {
    return [this](const wchar_t* name) -> DuiLib::CControlUI* {
      auto it = controls_.find(name);
      return it == controls_.end() ? nullptr : it->second.get();
    };
  }
  // at() throws for a name that was not added, so a misspelt name fails the test instead of
  // reading through a null pointer.
  std::wstring Text(const wchar_t* name) { return std::wstring(controls_.at(name)->GetText()); }
  template <class T>
  T* As(const wchar_t* name) {
    // The cast is unchecked: T must be the type the control was added as, or one of its bases.
    return static_cast<T*>(controls_.at(name).get());
  }

 private:
  std::map<std::wstring, std::unique_ptr<DuiLib::CControlUI>> controls_;
};

// Today takes one place in the count and the newest earlier days fill the rest. Twenty days over
// ten earlier ones give 10 + 1 = 11 records. More than one day without any history, or an empty
// today, gives no data rather than a partial sum.
TEST(MoneyFlowSumsTest, TheDayCountTakesTodayAndTheNewestEarlierDays) {
  struct Case {
    const char* label;
    int days;
    int history;         // days before today
    bool history_today;  // the history also holds today's record
    bool today_empty;
    int records;  // records summed (0: no data)
  } const cases[] = {
      {"one day, no history", 1, 0, false, false, 1},
      {"three days, no history", 3, 0, false, false, 0},
      {"five days, empty today", 5, 10, false, true, 0},
      {"five of ten", 5, 10, false, false, 5},
      {"twenty of ten", 20, 10, false, false, 11},
      {"twenty of twenty", 20, 20, false, false, 20},
      {"today in the history counts once", 3, 4, true, false, 3},
      {"twenty, history with today", 20, 20, true, false, 20},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    MoneyFlowData data;
    ASSERT_TRUE(detail_views::SetMoneyFlowDayCount(data, c.days));
    if (!c.today_empty)
      data.today = Today();
    // Pushed from the oldest to the newest, so the latest earlier day stands last in the list.
    for (int i = c.history; i >= 1; --i)
      data.days.push_back(Flow(kToday - i));
    // The duplicate of today carries 1000 instead of 10, so using it would show in the sum: the
    // three-day case must give 30, not 1020.
    if (c.history_today)
      data.days.push_back(Flow(kToday, 1000));
    const detail_views::MoneyFlowSums s = detail_views::SumMoneyFlow(data);
    EXPECT_EQ(s.records, c.records);
    if (c.records > 0)
      EXPECT_DOUBLE_EQ(s.in[0].v, 10.0 * c.records);
  }
}

TEST(MoneyFlowSumsTest, OnlyTheFiveDayCountsAreTaken) {
  MoneyFlowData data;
  for (int days : {0, 2, 7, 21, -1})
    EXPECT_FALSE(detail_views::SetMoneyFlowDayCount(data, days)) << days;
  // Refused counts leave the initial count of one day in place.
  EXPECT_EQ(data.day_count, 1);
  EXPECT_EQ(detail_views::MoneyFlowDayCountOf(L"fundflowtwentydayBtn"), 20);
  EXPECT_EQ(detail_views::MoneyFlowDayCountOf(L"fundflowfivedayBtn"), 5);
  // An unknown button name maps to 0, which is itself among the counts refused above.
  EXPECT_EQ(detail_views::MoneyFlowDayCountOf(L"other"), 0);
}

TEST(MoneyFlowHistoryTest, EmptyListsAreIgnoredAndStaleOnesOnlyWhereAsked) {
  const std::vector<structs::MoneyFlowRecord> newer = {Flow(20240108), Flow(20240109)};
  const std::vector<structs::MoneyFlowRecord> older = {Flow(20240101), Flow(20240102)};
  for (bool skip_stale : {true, false}) {
    SCOPED_TRACE(skip_stale);
    MoneyFlowData data;
    EXPECT_FALSE(detail_views::TakeMoneyFlowHistory(data, {}, skip_stale));
    EXPECT_TRUE(detail_views::TakeMoneyFlowHistory(data, newer, skip_stale));
    // The older list ends on 20240102, before the stored 20240109. With skip_stale it is refused
    // and the stored days stay; without it, it replaces them.
    EXPECT_EQ(detail_views::TakeMoneyFlowHistory(data, older, skip_stale), !skip_stale);
    EXPECT_EQ(data.days.front().date, skip_stale ? 20240108 : 20240101);
    // The very same list is taken without a copy.
    EXPECT_TRUE(detail_views::TakeMoneyFlowHistory(data, data.days, skip_stale));
  }
  MoneyFlowData data;
  data.today = Today();
  data.days = newer;
  detail_views::ResetMoneyFlow(data);
  EXPECT_TRUE(detail_views::IsEmptyMoneyFlow(data.today));
  EXPECT_TRUE(data.days.empty());
}

TEST(MoneyFlowDrawTest, SumsFillThePieLabelsAndBars) {
  Controls controls;
  MoneyFlowData data;
  data.today = Today();
  data.today.amounts[0] = 30;  // inflows 30, 10, 10, 10
  // The day count is still 1, so these two days feed the daily bars but not the sums: the total
  // stays 30 + 10 + 10 + 10 = 60.
  data.days = {Flow(20240105, 10), Flow(20240108, 10)};
  data.days[0].extra[0] = -2;
  EXPECT_EQ(detail_views::DrawMoneyFlowView(data, controls.finder()), L"60");
  const auto& slices = controls.As<CChartPieUI>(L"ChartView_Pie")->items();
  ASSERT_EQ(slices.size(), 8u);
  // Inflow and outflow share the pie half and half. The first inflow is 30 of 60, or 50 percent of
  // its side, and so 25 percent of the whole pie.
  EXPECT_EQ(slices[0].value, 25);  // trunc(50 * 0.5 + 0.5)
  EXPECT_EQ(slices[1].value, 8);   // trunc(16.67 * 0.5 + 0.5)
  EXPECT_EQ(slices[4].text, L"小单");
  EXPECT_EQ(controls.Text(L"superintrate"), L"25%");
  EXPECT_EQ(controls.Text(L"superintotal"), L"30");
  EXPECT_EQ(controls.Text(L"totalmainnetin"), L"1");
  EXPECT_EQ(controls.As<DuiLib::CLabelUI>(L"totalmainnetin")->GetTextColor(), 0xFFE42E37u);
  BarChartExItem bar;
  auto* days = controls.As<CBarChartExUI>(L"recentfivedayposchange");
  // The five bars are filled from the right, with the newest history day at index 4. Two days take
  // 4 and 3, and index 2 keeps an empty label.
  ASSERT_TRUE(days->GetItem(4, &bar));
  EXPECT_EQ(bar.x_label, L"01-08");
  ASSERT_TRUE(days->GetItem(3, &bar));
  EXPECT_EQ(bar.x_label, L"01-05");
  // The direction follows extra[0], set to -2 for this day above.
  EXPECT_FALSE(bar.up);
  ASSERT_TRUE(days->GetItem(2, &bar));
  EXPECT_EQ(bar.x_label, L"");

  // No inflow at all: the empty state, slices of 12.5, "---".
  data.today = structs::GetStockMFlow_ans{};
  EXPECT_EQ(detail_views::DrawMoneyFlowView(data, controls.finder()), L"---");
  for (const auto& s : controls.As<CChartPieUI>(L"ChartView_Pie")->items())
    EXPECT_EQ(s.value, 12.5);
  EXPECT_EQ(controls.Text(L"superintrate"), L"---");
  // The bars are emptied too, although data.days still holds its two records.
  EXPECT_FALSE(days->GetItem(0, &bar));
}

TEST(MoneyFlowDrawTest, APageWithoutTheControlsDrawsNothing) {
  MoneyFlowData data;
  data.today = Today();
  // The total comes from the data alone, 4 * 10 = 40, so it is returned even when no control is
  // found.
  EXPECT_EQ(detail_views::DrawMoneyFlowView(data, [](const wchar_t*) { return nullptr; }), L"40");
}

// ---- Valuation ----

const detail_views::ValuationNames kNames = {L"op_channel",
                                             L"op_seat",
                                             {L"c3", L"c5", L"c10"},
                                             {L"p3", L"p5", L"p10"},
                                             L"gztd_title",
                                             L"gzfw_title",
                                             nullptr,
                                             nullptr,
                                             nullptr,
                                             nullptr};

class ValuationViewTest : public ::testing::Test {
 protected:
  ValuationViewTest() {
    tab_ = controls_.Add<DuiLib::CTabLayoutUI>(L"gzkj_tab");
    // The view selects pages by index, up to 2: 0 shows the chart, 1 is selected while a request
    // is pending, and 2 stands for no data.
    for (int k = 0; k < 3; ++k)
      tab_->Add(new DuiLib::CControlUI);
    controls_.Add<CLineChartValSExUI>(L"linechart_gzkj");
    controls_.Add<DuiLib::CHorizontalLayoutUI>(L"gzfw_title");
    view_.Init(kToday, this);
    view_.SetSecurity(0, L"399001");
  }
  // This body runs before the members are destroyed, so tab_ still points at a live control owned
  // by controls_.
  ~ValuationViewTest() override { tab_->RemoveAll(); }

  // Items are keyed by date, so the dates must differ. They start at 20231201, inside the default
  // three-year period, which is why the filtered size equals the record count. Zero records make
  // an empty answer.
  data_wapi_signal::GetZbDataGztdRsp Channel(int64_t id, int records) {
    data_wapi_signal::GetZbDataGztdRsp rsp;
    rsp.request.requestId = id;
    for (int i = 0; i < records; ++i) {
      ZbGztdItem item;
      item.date = 20231201 + i;
      item.unused = 100000;
      rsp.items[item.date] = item;
    }
    return rsp;
  }
  data_wapi_signal::GetDataGzfwRsp PeBand(int64_t id, int records) {
    data_wapi_signal::GetDataGzfwRsp rsp;
    rsp.request.requestId = id;
    for (int i = 0; i < records; ++i) {
      ZbGzfwItem item;
      item.date = 20231201 + i;
      item.current = 120000;
      rsp.items[item.date] = item;
    }
    return rsp;
  }

  // Declaration order matters: view_ is built from the finder of controls_, so controls_ must come
  // before it, and members are destroyed in reverse, the view first.
  single_detail_test::RecordingServices services_;
  Controls controls_;
  DuiLib::CTabLayoutUI* tab_ = nullptr;
  detail_views::ValuationView view_{kNames, controls_.finder()};
};

TEST_F(ValuationViewTest, AnswersOfEitherModeFollowOneRule) {
  view_.RequestChannel();
  view_.RequestPeBand();
  ASSERT_EQ(services_.valuation_requests.size(), 2u);
  EXPECT_EQ(tab_->GetCurSel(), 1);
  // Another request's answer is not taken.
  EXPECT_FALSE(view_.OnChannelAnswer(1, Channel(view_.channel_request_id() + 7, 3)));
  // The first argument is the result, 1 for success and 0 for failure. An answer is matched by
  // request id, so the id is read from the view after the request.
  EXPECT_TRUE(view_.OnChannelAnswer(1, Channel(view_.channel_request_id(), 3)));
  EXPECT_EQ(tab_->GetCurSel(), 0);
  EXPECT_EQ(view_.channel_filtered_size(), 3u);
  // A failed P/E answer while the channel shows clears only its own data.
  EXPECT_TRUE(view_.OnPeBandAnswer(0, PeBand(view_.pe_request_id(), 0)));
  EXPECT_EQ(tab_->GetCurSel(), 0);
  EXPECT_EQ(view_.channel_filtered_size(), 3u);
  // A good P/E answer while the channel shows is left for its own mode.
  view_.RequestPeBand();
  EXPECT_FALSE(view_.OnPeBandAnswer(1, PeBand(view_.pe_request_id(), 2)));
  // The answer was not stored, so switching to the P/E mode has to fetch the data anew.
  EXPECT_EQ(view_.pe_size(), 0u);
  // The P/E mode asks again; its empty answer shows the page of no data.
  EXPECT_TRUE(view_.OnOption(L"op_seat", kToday));
  EXPECT_FALSE(view_.channel_mode());
  EXPECT_TRUE(view_.OnPeBandAnswer(1, PeBand(view_.pe_request_id(), 0)));
  EXPECT_EQ(tab_->GetCurSel(), 2);
  // The figures of the data that is gone are not left standing.
  EXPECT_FALSE(controls_.As<DuiLib::CControlUI>(L"gzfw_title")->IsOwnVisible());
  // The test makes no new request here: the empty answer did not use up the id, and a later answer
  // with the same id is still taken.
  EXPECT_TRUE(view_.OnPeBandAnswer(1, PeBand(view_.pe_request_id(), 2)));
  EXPECT_EQ(tab_->GetCurSel(), 0);
  EXPECT_EQ(view_.pe_filtered_size(), 2u);
  EXPECT_TRUE(controls_.As<DuiLib::CControlUI>(L"gzfw_title")->IsOwnVisible());
}

TEST_F(ValuationViewTest, PeriodOptionsRedrawWithoutARequest) {
  // The default period is three years back from the date given to Init: 20240110 becomes 20210110.
  EXPECT_EQ(view_.channel_start_date(), 20210110);
  EXPECT_TRUE(view_.OnOption(L"c10", kToday));
  EXPECT_EQ(view_.channel_start_date(), 20140110);
  EXPECT_TRUE(view_.OnOption(L"p5", kToday));
  EXPECT_EQ(view_.pe_start_date(), 20190110);
  // Changing the period only moves the start date.
  EXPECT_TRUE(services_.valuation_requests.empty());
  // This name is not among kNames, so the view reports the option as not its own.
  EXPECT_FALSE(view_.OnOption(L"op_single_channel", kToday));
}

}  // namespace
