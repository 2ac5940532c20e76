/*
 * Checks the seasonal statistics from the bottom up: first the data container and the cell colours
 * on hand-made bars, then the whole panel, then the tip on its own. The panel tests create the
 * page on a fake set of services that records K-line requests. They look up the id the page stored
 * for a year and line type, and emit an answer with that id on the global data-center signal. The
 * page files the bars, after which the tests read its grid, chart and tip. The order matters
 * throughout: services and skin come before the page, and an id must be looked up while its
 * registration is still current.
 */
#include "app/panels/sector_tools/seasonal_panel.h"

#include <gtest/gtest.h>
#include <cfloat>

#include <ctime>
#include <memory>

#include "app/browser/block_category_menu_frame.h"
#include "app/controls/line_chart_ex_ui.h"
#include "app/panels/sector_tools/season_line_chart_frame.h"
#include "app/panels/sector_tools/seasonal_data.h"
#include "app/panels/sector_tools/tests/sector_test_util.h"
#include "datacenter/data_center_signals.h"

namespace {

namespace structs = data_center::structs;
using seasonal::kNoValue;

// Monthly cases pass 0 for pre_close because their expected changes are measured from the
// preceding bar's close. Daily cases do the reverse: they give pre_close and leave high and low at
// 0.
structs::KLineBar Bar(int32_t date,
                      double close,
                      double pre_close,
                      double high = 0,
                      double low = 0) {
  structs::KLineBar b;
  b.date = date;
  b.close = close;
  b.preClose = pre_close;
  b.high = high;
  b.low = low;
  return b;
}

// Keys the bars as an answer carries them. Two bars with the same date share a key, so the later
// one in the vector replaces the earlier.
std::map<int64_t, structs::KLineBar> Bars(const std::vector<structs::KLineBar>& bars) {
  std::map<int64_t, structs::KLineBar> out;
  for (const structs::KLineBar& b : bars)
    out[structs::KLineBarKey(b.date, 0)] = b;
  return out;
}

// Uses local time, and tm_year counts from 1900. The panel's default end year is compared with
// this value.
int ThisYear() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return local.tm_year + 1900;
}

TEST(SeasonalDataTest, JanuaryTakesDecemberAsItsBaseAndOnlyTheNewestYearCounts) {
  seasonal::SeasonalData data;
  // The return value is the newest year among the bars, here 2023, although the first two bars
  // belong to 2022.
  EXPECT_EQ(data.TakeMonthly(Bars({Bar(20221130, 90, 0), Bar(20221230, 100, 0),
                                   Bar(20230131, 110, 0, 115, 95), Bar(20230228, 99, 0, 112, 99)})),
            2023);
  // Asserted rather than expected, because the at(2023) calls below throw when the year is
  // missing.
  ASSERT_TRUE(data.HasMonthly(2023));
  const seasonal::MonthMap& change = data.change().at(2023);
  ASSERT_EQ(change.size(), 2u);  // December 2022 is only January's base
  // Base 100 from the December close: (110 - 100) / 100 gives 10 %, and the amplitude (115 - 95) /
  // 100 gives 20 %. The amplitude is thus measured against the previous close, not against the
  // month's own low.
  EXPECT_DOUBLE_EQ(change.at(1), 10.0);
  EXPECT_DOUBLE_EQ(data.amplitude().at(2023).at(1), 20.0);
  // February's base is January's close of 110: (99 - 110) / 110 is -10 %, and (112 - 99) / 110 is
  // about 11.82 %, written below as 13 / 1.1.
  EXPECT_DOUBLE_EQ(change.at(2), -10.0);
  EXPECT_NEAR(data.amplitude().at(2023).at(2), 13 / 1.1, 1e-9);
  // A single bar has no base: the year has no months.
  EXPECT_EQ(data.TakeMonthly(Bars({Bar(20240131, 5, 0)})), 2024);
  // The year is entered even without months; otherwise at(2024) would throw here.
  EXPECT_TRUE(data.change().at(2024).empty());
  // With no bars there is no newest year, which is reported as 0.
  EXPECT_EQ(data.TakeMonthly({}), 0);
}

TEST(SeasonalDataTest, DaysAlignEachMonthPathStartsAtZeroAndPushesMerge) {
  seasonal::SeasonalData data;
  // 2023 trades 0103..0201 with a gap on 0105; 2024 begins on 0104.
  data.TakeDaily(Bars({Bar(20221230, 1, 1), Bar(20230103, 100, 98), Bar(20230104, 102, 100),
                       Bar(20230106, 105, 102), Bar(20230201, 104, 105)}));
  data.TakeDaily(Bars({Bar(20240104, 50, 49), Bar(20240105, 51, 50), Bar(20240106, 49, 51)}));
  // The day list, the aligned days and the month paths are read after this call, which follows
  // both years' bars. The last push in this test is not followed by a rebuild, and there only
  // raw() is read.
  data.Rebuild();
  // The stop bar of another year still gives its day.
  EXPECT_EQ(data.days(), (std::set<int>{103, 104, 105, 106, 201, 1230}));
  const seasonal::DayMap& y23 = data.aligned().at(2023);
  // A gap inside a year repeats the last pair before it: 0105 takes the close and previous close
  // of 0104.
  EXPECT_EQ(y23.at(105), (seasonal::DayPair{102, 100}));  // the day before
  EXPECT_EQ(y23.at(1230), seasonal::DayPair{});           // after its last day
  // Nothing is carried backwards: before a year's first bar the pair stays at its default, just as
  // it does after the last one.
  EXPECT_EQ(data.aligned().at(2024).at(103), seasonal::DayPair{});
  // by_day fills the same gap the other way round. 0105 of 2023 takes 0106's pair here, whereas
  // aligned() gave 0104's, so the two views can't be swapped for one another.
  EXPECT_EQ(data.by_day().at(105).at(2023), (seasonal::DayPair{105, 102}));  // next real day
  // With no later bar in the year to look forward to, by_day marks both values with -1.
  EXPECT_EQ(data.by_day().at(1230).at(2024), (seasonal::DayPair{-1, -1}));

  const auto& january = data.month_paths().at(1);
  // Four points, one for each January day of the merged list (103, 104, 105, 106), although 2023
  // itself traded on three of them.
  ASSERT_EQ(january.at(2023).size(), 4u);
  EXPECT_DOUBLE_EQ(january.at(2023)[0], 0.0);
  // The base is the first day's previous close, 98, so the second point is about 4.08 %. The first
  // point is still 0 and not the 2.04 % that its own close of 100 would give.
  EXPECT_NEAR(january.at(2023)[1], (102 - 98) / 98.0 * 100, 1e-9);
  // 2024 has no previous close on 0103: its path starts on 0104.
  EXPECT_EQ(january.at(2024)[0], kNoValue);
  EXPECT_DOUBLE_EQ(january.at(2024)[1], 0.0);
  // Index 3 is 0106, where the close of 49 equals the base of 49 taken from 0104's previous close,
  // so the path is back at zero.
  EXPECT_NEAR(january.at(2024)[3], (49 - 49) / 49.0 * 100, 1e-9);
  EXPECT_EQ(data.month_start().at(1), 0);
  // A month's start is an index into the merged day list: four January days come before 201, so
  // February starts at 4.
  EXPECT_EQ(data.month_start().at(2), 4);
  // A pushed update of the newest day keeps the year's other days.
  data.TakeDaily(Bars({Bar(20240106, 48, 51)}));
  // Still 0104, 0105 and 0106: the pushed bar replaces the pair of its own day and adds none.
  EXPECT_EQ(data.raw().at(2024).size(), 3u);
  EXPECT_EQ(data.raw().at(2024).at(106), (seasonal::DayPair{48, 51}));
}

TEST(SeasonalDataTest, CellColoursAtTheBandEdges) {
  // The values sit on or beside the band limits. For changes, -12 already has another colour than
  // -12.5, 0 has a colour to itself, and 0.1 begins the rising side. A negative amplitude has no
  // band.
  struct Case {
    bool change;
    double value;
    DWORD colour;  // 0: left as it is
  } cases[] = {
      {true, -12.5, 0xFF34CC5C}, {true, -12, 0xFF31AF55}, {true, -4, 0xFF193A27},
      {true, 0, 0xFF3B3D46},     {true, 0.1, 0xFF35191E}, {true, 4, 0xFFA5383D},
      {true, 8, 0xFFEF3F47},     {true, 12, 0xFFFF383B},  {false, 0, 0xFF153240},
      {false, 14.9, 0xFF1B3966}, {false, 25, 0xFF5C12AA}, {false, -0.5, 0},
  };
  for (const Case& c : cases) {
    // Reset for each case, so that a refused value can be seen to leave the output untouched.
    DWORD colour = 0;
    // The expected colour also gives the expected result: 0 stands for a call that returns false.
    EXPECT_EQ(seasonal::CellColour(c.change, c.value, &colour), c.colour != 0) << c.value;
    EXPECT_EQ(colour, c.colour) << c.change << " " << c.value;
  }
}

// Adds nothing to the base pump. Create takes one, while the tests hand their messages to the
// panel directly or through the paint manager.
class WindowPump : public DuiLib::CNotifyPump {};

// The page's K-line requests with their ids, as the quote access's fake
// recorded them.
class KLineServices : public sector_test::FakeServices {
 public:
  // One block name has initials, the one SetUp adds; other names give an empty string.
  std::wstring PyInitials(const std::wstring& name) override {
    return name == L"银行" ? L"YH" : L"";
  }
  // The registrations by the id each took.
  std::map<int32_t, structs::RegKLine_req> Klines() const {
    // A cancellation doesn't take its registration out of this map, so the size is a running
    // total. Tests therefore compare it with an earlier count, as in asked + 40.
    std::map<int32_t, structs::RegKLine_req> out;
    for (const Request& r : requests) {
      // The request log also holds other kinds, and a cancellation is logged as a K-line request
      // with another push flag, so both fields are tested.
      if (r.kind == "kline" && r.push_flag != structs::E_HQ_PUSH_CANCEL)
        out[r.id] = kline_requests[r.index];
    }
    return out;
  }
  // The ids of the cancellations, in order.
  std::vector<int32_t> Cancelled() const {
    std::vector<int32_t> out;
    for (const Request& r : requests) {
      if (r.kind == "kline" && r.push_flag == structs::E_HQ_PUSH_CANCEL)
        out.push_back(r.id);
    }
    return out;
  }
};

// Builds a live page over one industry block. Creating the page already sends its registrations,
// so each test starts with ten years asked for and nothing answered.
class SeasonalPanelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(sector_test::LoadSkin());
    // The name is given in GBK bytes. The later check that the category button shows the block's
    // name depends on this entry.
    services_.AddCode(8, "801780", "\xD2\xF8\xD0\xD0", 8);  // 银行
    services_.categories["SWYJHYBK"] = {{"801780", "\xD2\xF8\xD0\xD0"}};
    owner_ = std::make_unique<sector_test::OwnerWindow>();
    host_ = new DuiLib::CVerticalLayoutUI;
    pm_.Init(owner_->GetHWND());
    pm_.AttachDialog(host_);
    panel_ = new MarketHuShenToolSeasonalPanel(&pm_);
    // Comes last among the set-up steps that matter to the page: the skin, the market data, the
    // window and the root must be in place when it builds its controls and sends its requests.
    ASSERT_TRUE(panel_->Create(host_, &pump_));
    year_ = ThisYear();
  }
  DuiLib::CControlUI* Find(const wchar_t* name) { return panel_->FindSubControl(name); }
  DuiLib::CComboUI* Combo(const wchar_t* name) {
    return static_cast<DuiLib::CComboUI*>(Find(name)->GetInterface(L"Combo"));
  }
  // Calls the panel's NotifyPump directly, so the handler has run by the time this returns. A null
  // sender fails the assertion, which leaves this helper but not the calling test.
  void Send(const wchar_t* type, DuiLib::CControlUI* sender, WPARAM w = 0) {
    DuiLib::TNotifyUI msg;
    msg.sType = type;
    msg.pSender = sender;
    msg.wParam = w;
    ASSERT_TRUE(sender);
    panel_->NotifyPump(msg);
  }
  void Select(const wchar_t* combo, int index) {
    // The item is selected before the notification goes out, so the handler finds the combo
    // already at its new position.
    Combo(combo)->SelectItem(index, false, false);
    Send(L"itemselect", Find(combo));
  }
  // The page's own id of |year|'s request of |line|; 0 when none.
  int32_t IdOf(int year, int line) {
    for (const auto& [id, req] : panel_->own_requests()) {
      // A request is known by its line type (0 daily, 8 monthly) and by an end date at 31 December
      // with four digits appended: 2024 gives 202412310000. That exceeds 32 bits, hence the
      // int64_t.
      if (req.eLineType == line && req.lDate == (int64_t{year} * 10000 + 1231) * 10000)
        return id;
    }
    return 0;
  }
  void Answer(int32_t id, int line, const std::vector<structs::KLineBar>& bars) {
    structs::RegKLine_ans ans;
    ans.mapKLine = Bars(bars);
    structs::RegKLine_req req;
    req.eLineType = line;
    structs::ResultMsg msg;
    msg.reqId = id;
    // Emitted on the shared signal, where the page must pick out its own answers. The request
    // passed along holds just the line type, so the match has to come from reqId.
    data_center::DataCenterSignals::GetInstance()->regKLine(ans, req, msg);
  }
  // Row 0 is the end year and the summary rows follow the years. Column 0 holds the row's label
  // and columns 1 to 12 the months.
  std::wstring Cell(int row, int column) {
    auto* list = static_cast<DuiLib::CListUI*>(Find(L"list_season_month")->GetInterface(L"List"));
    auto* r = static_cast<DuiLib::CContainerUI*>(list->GetItemAt(row)->GetInterface(L"Container"));
    return r->GetItemAt(column)->GetText().str();
  }
  int Rows() {
    return static_cast<DuiLib::CListUI*>(Find(L"list_season_month")->GetInterface(L"List"))
        ->GetCount();
  }

  // Declared first and so destroyed last: the window and the paint manager below go while the
  // services are still registered.
  KLineServices services_;
  WindowPump pump_;
  std::unique_ptr<sector_test::OwnerWindow> owner_;
  DuiLib::CPaintManagerUI pm_;
  DuiLib::CVerticalLayoutUI* host_ = nullptr;
  MarketHuShenToolSeasonalPanel* panel_ = nullptr;
  int year_ = 0;
};

TEST_F(SeasonalPanelTest, CreationAsksEachYearOnceAndOnlyItsOwnAnswersCount) {
  // The security string is the market digit, two zeros and the six-digit code: 1 and 000001 here,
  // 200399006 for market 2 and 800801780 for the block of market 8.
  EXPECT_EQ(panel_->security(), "100000001");
  EXPECT_EQ(panel_->range(), 10);
  EXPECT_EQ(panel_->end_year(), year_);
  // The list runs from 2010 to this year inclusive; in 2024 that would be 15 entries.
  EXPECT_EQ(Combo(L"com_end_year")->GetCount(), year_ - 2010 + 1);
  // Ten years with one daily and one monthly registration each.
  ASSERT_EQ(services_.Klines().size(), 20u);
  const structs::RegKLine_req first = services_.Klines().begin()->second;
  EXPECT_EQ(first.market, 1);
  EXPECT_EQ(first.code, "000001");
  // The lowest id belongs to the oldest year: a range of ten that ends this year starts at year_ -
  // 9.
  EXPECT_EQ(first.lDate, (int64_t{year_ - 9} * 10000 + 1231) * 10000);
  EXPECT_EQ(first.iWantNum, 250);
  EXPECT_EQ(first.ePushFlag, structs::E_HQ_PUSH_REG);
  // The monthly request follows the daily one of the same year and wants 13 bars: twelve months
  // and the December before them as January's base.
  EXPECT_EQ(std::next(services_.Klines().begin())->second.iWantNum, 13);

  const int y = year_;
  // Another page's K-line (an id the page never asked) changes nothing.
  Answer(9999, 0, {Bar(y * 10000 + 102, 10, 9)});
  EXPECT_FALSE(panel_->data().HasDaily(y));
  Answer(IdOf(y, 0), 0, {Bar(y * 10000 + 102, 10, 9), Bar(y * 10000 + 103, 11, 10)});
  ASSERT_TRUE(panel_->data().HasDaily(y));
  Answer(IdOf(y - 1, 0), 0, {Bar((y - 1) * 10000 + 102, 20, 19)});
  CLineChartExUI* chart = panel_->chart();
  // The chart's maps are read next, so a missing chart must end the test here.
  ASSERT_TRUE(chart);
  // A year's colour is its slot (end year − year); the end year is drawn wider.
  EXPECT_EQ(chart->marker_values.size(), 2u);
  EXPECT_TRUE(chart->marker_values.count(seasonal::kYearColours[0]));
  EXPECT_TRUE(chart->marker_values.count(seasonal::kYearColours[1]));
  // Slot 0 is the end year, whose line has width 2.
  EXPECT_EQ(chart->line_widths.at(seasonal::kYearColours[0]), 2);

  // The December bar of the year before is January's base: 104 against 100 gives the 4.00%
  // expected below.
  Answer(IdOf(y, 8), 8,
         {Bar((y - 1) * 10000 + 1231, 100, 0), Bar(y * 10000 + 131, 104, 0, 110, 96)});
  ASSERT_EQ(Rows(), 13);  // ten years and the three summary rows
  EXPECT_EQ(Cell(0, 0), std::to_wstring(y));
  EXPECT_EQ(Cell(0, 1), L"4.00%");
  EXPECT_EQ(Cell(0, 2), L"--");
  EXPECT_EQ(Cell(1, 1), L"--");
  EXPECT_EQ(Cell(10, 0), L"10年最小");
  // Years without a January value are left out of the average. Counting the nine empty years as
  // zero would show 0.40% instead.
  EXPECT_EQ(Cell(12, 1), L"4.00%");
  EXPECT_EQ(Cell(12, 13), L"10年平均");
}

TEST_F(SeasonalPanelTest, ANewRangeHidingAndDestructionCancelAndTwentyYearsAreTheMost) {
  // Copied before the range changes, since the page then replaces its registrations and the old
  // ids could no longer be read from it.
  const std::map<int32_t, structs::RegKLine_req> before = panel_->own_requests();
  auto* item = new DuiLib::CListLabelElementUI;
  // 25 lies above the limit, so the page must cut it to 20 years, which makes 40 registrations.
  item->SetUserData(L"25");
  Combo(L"com_code_range")->Add(item);
  Select(L"com_code_range", Combo(L"com_code_range")->GetCount() - 1);
  EXPECT_EQ(panel_->range(), 20);
  EXPECT_EQ(panel_->own_requests().size(), 40u);
  ASSERT_EQ(services_.Cancelled().size(), 20u);
  for (int32_t id : services_.Cancelled())
    EXPECT_TRUE(before.count(id)) << id;
  // An old registration's answer is no longer the page's.
  Answer(before.rbegin()->first, 8, {Bar(20231231, 1, 0), Bar(20240131, 2, 0, 2, 1)});
  // The bars would fill a row if they were accepted; an empty grid shows that the replaced id was
  // ignored.
  EXPECT_EQ(Rows(), 0);
  // Hiding cancels every registration, showing asks again, destruction cancels.
  Send(L"visibleseted", panel_, 0);
  EXPECT_TRUE(panel_->own_requests().empty());
  // 20 cancelled by the new range and 40 by hiding.
  EXPECT_EQ(services_.Cancelled().size(), 60u);
  Send(L"visibleseted", panel_, 1);
  EXPECT_EQ(panel_->own_requests().size(), 40u);
  // A reconnection asks again only for a page in view.
  auto net = [](int state) {
    structs::NetStatus status;
    status.state = state;
    data_center::DataCenterSignals::GetInstance()->netStatus(status);
  };
  // Taken while the page is shown, so each later total can be read as an increase over it.
  const size_t asked = services_.Klines().size();
  net(structs::NET_STATE_DISCONNECTED);
  // A lost connection empties the page's own list without sending cancellations; the final count
  // in this test depends on that.
  EXPECT_TRUE(panel_->own_requests().empty());
  net(structs::NET_STATE_CONNECTED);
  EXPECT_EQ(services_.Klines().size(), asked + 40);
  Send(L"visibleseted", panel_, 0);
  net(structs::NET_STATE_DISCONNECTED);
  net(structs::NET_STATE_CONNECTED);
  // Unchanged since the last check: the hidden page let the reconnection pass without asking.
  EXPECT_EQ(services_.Klines().size(), asked + 40);
  Send(L"visibleseted", panel_, 1);
  // With true the container lets go of the panel without deleting it, so the delete below runs the
  // destructor exactly once.
  host_->Remove(panel_, true);
  delete panel_;
  // 60 from before, 40 from the second hiding and 40 from the destructor. The disconnections add
  // nothing.
  EXPECT_EQ(services_.Cancelled().size(), 140u);
  panel_ = nullptr;
}

TEST_F(SeasonalPanelTest, EventsReachTheirHandlers) {
  // itemselect of com_typeL/R: both combos, the colour keys, the grid mode.
  Select(L"com_typeR", 1);
  EXPECT_FALSE(panel_->change_mode());
  EXPECT_EQ(Combo(L"com_typeL")->GetCurSel(), 1);
  EXPECT_FALSE(Find(L"hlay_zhangf_color")->IsVisible());
  EXPECT_TRUE(Find(L"hlay_zhenf_color")->IsVisible());
  // Uses the other combo to switch back, which shows that either one sets the mode for both.
  Select(L"com_typeL", 0);
  EXPECT_TRUE(panel_->change_mode());
  // itemselect of com_code_type and com_end_year ask again.
  size_t asked = services_.Klines().size();
  Select(L"com_code_type", 2);
  EXPECT_EQ(panel_->security(), "200399006");
  // The highest id is taken as the latest request, which must carry the newly chosen code.
  EXPECT_EQ(services_.Klines().rbegin()->second.code, "399006");
  EXPECT_EQ(services_.Klines().size(), asked + 20);
  Select(L"com_end_year", 2);
  // The years are listed newest first, so index 2 is two years back.
  EXPECT_EQ(panel_->end_year(), year_ - 2);
  // hy_category_btn opens the category menu of the Shenwan industries.
  Send(L"click", Find(L"hy_category_btn"));
  ASSERT_TRUE(panel_->category_menu());
  EXPECT_TRUE(::IsWindowVisible(panel_->category_menu()->GetHWND()));
  EXPECT_EQ(services_.blks_reads["SWEJHYBK"], 1);
  // The category menu's choice: the block's name on the button.
  const std::wstring code = L"801780";
  // wParam carries the address of the local string, so code has to stay alive until the handler
  // has read it.
  pm_.SendNotify(panel_, BlockCategoryMenuFrame::kChosenNotify, reinterpret_cast<WPARAM>(&code), 0);
  EXPECT_EQ(panel_->security(), "800801780");
  EXPECT_EQ(std::wstring(Find(L"hy_category_btn")->GetText().GetData()), L"银行");
  // An industry block and an index exclude each other: the index combo is locked until the filter
  // is cleared.
  EXPECT_FALSE(Find(L"com_code_type")->IsEnabled());
  // btn_clear_filter: back to the first index, ten years, this year.
  Send(L"click", Find(L"btn_clear_filter"));
  EXPECT_EQ(panel_->security(), "100000001");
  EXPECT_EQ(panel_->range(), 10);
  EXPECT_EQ(panel_->end_year(), year_);
  EXPECT_TRUE(Find(L"com_code_type")->IsEnabled());
  EXPECT_EQ(std::wstring(Find(L"hy_category_btn")->GetText().GetData()), L"行业名称");

  // The legend: a pressed year is hidden; btn_select_all shows all again.
  pm_.SendNotify(panel_, MarketHuShenToolSeasonalPanel::kUpdateYearColour, 0, 0);
  auto* legend =
      static_cast<DuiLib::CContainerUI*>(Find(L"vlay_year_color")->GetInterface(L"Container"));
  ASSERT_GT(legend->GetCount(), 0);
  auto* option = dynamic_cast<DuiLib::COptionUI*>(panel_->FindSubControl(L"option_year"));
  ASSERT_TRUE(option);
  option->Selected(true);
  // The index is the colour slot, not the calendar year: the first option found stands for the end
  // year.
  EXPECT_TRUE(panel_->year_hidden(0));
  Send(L"click", panel_->FindSubControl(L"btn_select_all"));
  EXPECT_FALSE(panel_->year_hidden(0));

  // selectchanged of a month header opens the month pop-up; setfocus and a
  // hidden page end it; a year column's header does nothing.
  const int y = year_;
  Answer(IdOf(y, 0), 0, {Bar(y * 10000 + 102, 10, 9), Bar(y * 10000 + 203, 11, 10)});
  auto* header =
      static_cast<DuiLib::CListUI*>(Find(L"list_season_month")->GetInterface(L"List"))->GetHeader();
  // Each header column wraps its option in a container. Column 0 is the year, so the column index
  // equals the month number.
  auto header_option = [&](int i) {
    auto* box =
        static_cast<DuiLib::CContainerUI*>(header->GetItemAt(i)->GetInterface(L"Container"));
    return dynamic_cast<DuiLib::COptionUI*>(box->FindSubControl(L"opt_list_header"));
  };
  DuiLib::COptionUI* february = header_option(2);
  ASSERT_TRUE(february);
  // Selected without raising an event; the notification is then sent by hand, so the handler runs
  // once.
  february->Selected(true, false);
  Send(L"selectchanged", february);
  EXPECT_TRUE(panel_->chart()->marker_shown);
  // The day list is 102, 203, so February begins at index 1.
  EXPECT_EQ(panel_->chart()->marker_slot, 1);
  // One year has data, hence one series in the pop-up.
  EXPECT_EQ(panel_->chart()->frame_series.size(), 1u);
  Send(L"setfocus", Find(L"com_code_range"));
  EXPECT_FALSE(panel_->chart()->marker_shown);
  EXPECT_FALSE(february->IsSelected());
  Send(L"visibleseted", Find(L"com_code_range"), 0);  // not the page itself
  // Taken for the page's own message, the combo's hiding would have cancelled the registrations
  // and left this list empty.
  EXPECT_FALSE(panel_->own_requests().empty());
}

TEST_F(SeasonalPanelTest, TheCrossHairTipListsTheShownYearsAndTheirSummary) {
  const int y = year_;
  Answer(IdOf(y, 0), 0, {Bar(y * 10000 + 102, 10, 9)});
  Answer(IdOf(y - 1, 0), 0, {Bar((y - 1) * 10000 + 102, 30, 29)});
  CLineChartExUI* chart = panel_->chart();
  ::DeleteObject(pm_.RenderToBitmap());
  // Read after the page has been rendered once, because the mouse point below is computed from
  // this rectangle.
  const RECT plot = chart->inner_plot_rect();
  DuiLib::TNotifyUI msg;
  msg.sType = L"mousemove_when_drawcross";
  msg.pSender = chart;
  msg.wParam = 0;
  msg.lParam = 1;
  // Five pixels inside the left edge falls on the first day, 01-02, the one day both years have.
  msg.ptMouse = POINT{plot.left + 5, (plot.top + plot.bottom) / 2};
  panel_->OnChartNotify(&msg);
  SeasonLineChartFrame* tip = panel_->tip();
  EXPECT_TRUE(tip->Visible());
  EXPECT_EQ(tip->DateText(), L"01-02");
  ASSERT_EQ(tip->RowCount(1), 2);
  EXPECT_EQ(tip->RowText(1, 0, L"lbl_year"), std::to_wstring(y));
  EXPECT_EQ(tip->RowText(1, 1, L"lbl_value"), L"30.00");
  // The summary covers the two years shown: the average of 10 and 30 is 20.00, and the third row
  // holds the lowest value, 10.00.
  ASSERT_EQ(tip->RowCount(2), 3);
  EXPECT_EQ(tip->RowText(2, 0, L"lbl_year"), L"2年平均");
  EXPECT_EQ(tip->RowText(2, 0, L"lbl_value"), L"20.00");
  EXPECT_EQ(tip->RowText(2, 2, L"lbl_value"), L"10.00");
  // An index beyond the days must hide the tip that the previous message opened.
  msg.wParam = INT_MAX;  // no day under the mouse
  panel_->OnChartNotify(&msg);
  EXPECT_FALSE(tip->Visible());
}

}  // namespace

TEST_F(SeasonalPanelTest, TheTipFillsTwoColumnsAndDropsTheRest) {
  SeasonLineChartFrame tip(nullptr);
  ASSERT_NE(nullptr, tip.GetHWND());
  tip.ClearContent();
  tip.SetDate(L"03-15");
  // Thirty years fill both columns; the rows beyond them are dropped.
  for (int k = 0; k < 30; ++k)
    tip.AddYearItem(k == 1 ? -1 : 1.5 * k, 1996 + k, k);
  // The capacity of a column is read from the tip and not fixed here; the test asks just that it
  // is above 0, below 30 and equal in both columns.
  const int per_column = tip.RowCount(1);
  EXPECT_GT(per_column, 0);
  EXPECT_LT(per_column, 30);
  EXPECT_EQ(per_column, tip.RowCount(2));
  EXPECT_EQ(L"1997", tip.RowText(1, 1, L"lbl_year"));
  // Year values of -1 mean no data and are drawn as a dash, but the row itself stays. The next row
  // is k = 2, with 1.5 * 2 = 3.00.
  EXPECT_EQ(L"-", tip.RowText(1, 1, L"lbl_value"));
  EXPECT_EQ(L"3.00", tip.RowText(1, 2, L"lbl_value"));
  tip.AddSummaryItem(2.0, L"30年平均");  // The second column is full.
  EXPECT_EQ(per_column, tip.RowCount(2));
  // Summaries go into the second column; a value still at its start is "-".
  tip.ClearContent();
  tip.AddYearItem(2.5, 2025, 0);
  tip.AddSummaryItem(DBL_MAX, L"1年最高");
  tip.AddSummaryItem(2.5, L"1年平均");
  EXPECT_EQ(1, tip.RowCount(1));
  // Both summaries go to the second column although the first has room after a single year.
  EXPECT_EQ(2, tip.RowCount(2));
  EXPECT_EQ(L"-", tip.RowText(2, 0, L"lbl_value"));
  EXPECT_EQ(L"2.50", tip.RowText(2, 1, L"lbl_value"));
  EXPECT_GT(tip.GetTipWidth(), 0);
}
