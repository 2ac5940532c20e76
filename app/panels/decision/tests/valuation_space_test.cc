/*
 * Exercises the valuation page from its plain data functions up to the panel, its tip window and a
 * download over local HTTP. Day tables come in as answers keyed by date, are cut to a period of 3,
 * 5 or 10 years, and end as chart lines, legend values and label texts. The panel tests build an
 * answer, give it the id of the panel's current request and read the result back from the
 * controls. Multiples and PE values travel as integers in units of 1/10000.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include "app/browser/kline_chart_gzkj_frame.h"
#include "app/controls/chart_controls.h"
#include "app/controls/layout_controls.h"
#include "app/controls/tests/dialog_test_util.h"
#include "app/panels/decision/market_gzkj_panel.h"
#include "app/panels/decision/valuation_space_data.h"
#include "app/store/cptdb_engine.h"
#include "app/webapi/data_wapi.h"
#include "app/webapi/signal_hubs.h"
#include "app/webapi/tests/wapi_test_util.h"
#include "base/sigslot.h"
#include "base/time_format.h"
#include "datacenter/stock_hq_record.h"
#include "platform/sysapi/encoding.h"

namespace decision {
namespace {

constexpr int kToday = 20261229;

// Weekdays from |first| for |days| calendar days, as yyyymmdd.
std::vector<int> Days(int first_ymd, int days) {
  // Each pass stores the date and then steps one calendar day, so the result holds one entry per
  // day in ascending order. Days(20250102, 730) ends at 20270101.
  std::vector<int> out;
  int y = first_ymd / 10000, m = first_ymd / 100 % 100, d = first_ymd % 100;
  static const int kMonth[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  for (int i = 0; i < days; ++i) {
    out.push_back(y * 10000 + m * 100 + d);
    const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
    // The added bool counts as 1 in a leap February. After 20280228 the day becomes 29, which is
    // not above 28 + 1; after 20280229 it becomes 30 and rolls over to 1 March.
    if (++d > kMonth[m - 1] + (m == 2 && leap)) {
      d = 1;
      if (++m > 12) {
        m = 1;
        ++y;
      }
    }
  }
  return out;
}

// Builds a channel answer whose values can be recognised in the labels. The index p is the period,
// 0 for 3 years, 1 for 5 and 2 for 10, and k runs over five lines from high to low. For p = 0
// |seconds| goes from 300000 down to 140000, which the page shows as 30.00x and 14.00x.
data_wapi_signal::GetZbDataGztdRsp GztdAnswer(int64_t id, const std::vector<int>& dates) {
  data_wapi_signal::GetZbDataGztdRsp rsp;
  rsp.request.requestId = id;
  int i = 0;
  for (int date : dates) {
    ZbGztdItem item;
    item.date = date;
    item.unused = 120000 + i * 10;
    for (int p = 0; p < 3; ++p) {
      for (int k = 0; k < 5; ++k) {
        item.lines[p][k] = 200000 - k * 20000;
        item.seconds[p][k] = 300000 - k * 40000 - p * 1000;
      }
    }
    rsp.items[date] = item;
    ++i;
  }
  return rsp;
}

// Builds a percentile answer. The PE rises by 100 per record from 150000, while the three levels
// are the same on each day, so a level label can be checked without regard to the day.
data_wapi_signal::GetDataGzfwRsp GzfwAnswer(int64_t id, const std::vector<int>& dates) {
  data_wapi_signal::GetDataGzfwRsp rsp;
  rsp.request.requestId = id;
  int i = 0;
  for (int date : dates) {
    ZbGzfwItem item;
    item.date = date;
    item.current = 150000 + i * 100;
    for (int p = 0; p < 3; ++p) {
      item.ranges[p][0] = 250000;
      item.ranges[p][1] = 180000;
      item.ranges[p][2] = 110000;
      // The percentile tells both period and day: the second record has 40 + 2 * 10 + 1 = 61 for
      // ten years.
      const int32_t percentile = 40 + p * 10 + i % 5;
      // The three percentiles lie one after another in |reserved| as 4-byte integers. Copying the
      // bytes avoids writing through a cast pointer, which would need the right alignment.
      std::memcpy(item.reserved + p * 4, &percentile, 4);
    }
    rsp.items[date] = item;
    ++i;
  }
  return rsp;
}

// Gives each test a panel laid out at 1280 by 720 inside a host layout. The tests play the data
// service themselves by calling the panel's On...Rsp methods.
class ValuationSpaceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dialog_test::LoadSkin());
    DuiLib::CControlFactory* factory = DuiLib::CControlFactory::GetInstance();
    for (const auto& list :
         {app_controls::LayoutControlClasses(), app_controls::ChartControlClasses()}) {
      for (const app_controls::ControlClass& c : list) {
        // The factory is a singleton that outlives a test, so from the second test on the classes
        // are already registered.
        if (!factory->IsRegistered(c.name))
          factory->RegistControl(c.name, c.create);
      }
    }
    // Set before the panel exists, so that its periods count back from 20261229 and not from the
    // clock of the machine.
    MarketGZKJPanel::SetTodayForTesting(kToday);
    host_ = new DuiLib::CVerticalLayoutUI;
    pm_.AttachDialog(host_);
    panel_ = new MarketGZKJPanel(&pm_);
    ASSERT_TRUE(panel_->Create(host_, nullptr));
    host_->SetPos(RECT{0, 0, 1280, 720});
  }
  // The date is static and would otherwise reach the tests that run afterwards.
  void TearDown() override { MarketGZKJPanel::SetTodayForTesting(0); }

  DuiLib::CPaintManagerUI pm_;
  DuiLib::CVerticalLayoutUI* host_ = nullptr;
  MarketGZKJPanel* panel_ = nullptr;
};

TEST(ValuationSpaceDataTest, YearsBackKeepTheDayAndMoveTwentyNinthFebruary) {
  // 2025 and 2018 have no 29 February, so those cases fall back to the 28th, while 2024 has one
  // and keeps it.
  struct Case {
    int ymd, years, want;
  } cases[] = {{20261229, 3, 20231229},
               {20280229, 3, 20250228},
               {20280229, 4, 20240229},
               {20280229, 10, 20180228}};
  for (const Case& c : cases)
    EXPECT_EQ(c.want, YmdYearsBefore(c.ymd, c.years)) << c.ymd << " " << c.years;
}

TEST(ValuationSpaceDataTest, LabelsAtFirstMiddleAndLastAndOneForASingleRecord) {
  std::vector<GztdDayRecord> part;
  for (int d : Days(20250102, 730)) {
    GztdDayRecord r;
    r.date = d;
    r.price = 100000;
    part.push_back(r);
  }
  // 730 records are labelled at the positions 0, 730 / 2 = 365 and 729.
  ValuationChartSet set = BuildGztdChart(part, 10);
  ASSERT_EQ(3u, set.header.x_labels.size());
  EXPECT_EQ(L"2025-01-02", set.header.x_labels[0]);
  EXPECT_EQ(L"2027-01-01", set.header.x_labels[729]);
  EXPECT_EQ(1u, set.header.x_labels.count(365));
  EXPECT_EQ(730u, set.lines[ValuationColours()[0]].size());
  // Colour 0 is the price and the colours 1 to 5 are the five multiples.
  EXPECT_EQ(6u, set.lines.size());
  // With a single record first, middle and last are all position 0 and share one label.
  part.resize(1);
  set = BuildGztdChart(part, 3);
  ASSERT_EQ(1u, set.header.x_labels.size());
  EXPECT_EQ(L"2025-01-02", set.header.x_labels[0]);
}

TEST(ValuationSpaceDataTest, NewestNegativePeDrawsZeroesAndThePositiveLevels) {
  std::vector<GzfwDayRecord> part(3);
  const int pes[] = {150000, 160000, -20000};
  for (int i = 0; i < 3; ++i) {
    part[i].date = 20261201 + i;
    part[i].pe = pes[i];
    part[i].levels[0][0] = 250000;
    part[i].levels[0][1] = 180000;
    part[i].levels[0][2] = i == 2 ? 0 : 110000;  // The newest low level is 0.
  }
  const auto& c = ValuationColours();
  // The newest record decides. Its PE of -20000 is drawn as 0 while the 160000 before it stays
  // 16.0, and its low level of 0 drops that whole line although both earlier records have 110000.
  ValuationChartSet set = BuildGzfwChart(part, 3);
  // Asserted first, because operator[] below would insert an empty line for a missing colour,
  // which is then read at position 2.
  ASSERT_EQ(1u, set.lines.count(c[6]));
  EXPECT_DOUBLE_EQ(0.0, set.lines[c[6]][2].value);
  EXPECT_DOUBLE_EQ(16.0, set.lines[c[6]][1].value);
  EXPECT_EQ(1u, set.lines.count(c[7]));
  EXPECT_EQ(1u, set.lines.count(c[8]));
  EXPECT_EQ(0u, set.lines.count(c[9]));
  // The extra parentheses keep the macro from splitting the braced list at its commas.
  EXPECT_EQ((std::map<DWORD, int>{{c[6], 0}, {c[7], 1}, {c[8], 2}}), set.order);
  EXPECT_TRUE(SentenceOf(part[2], 3).negative);
  EXPECT_EQ(kNegativePeText, SentenceOf(part[2], 3).start);
  // Only negative PEs: no level line, the PE line as it is.
  for (GzfwDayRecord& r : part)
    r.pe = -5;
  set = BuildGzfwChart(part, 3);
  EXPECT_EQ(1u, set.lines.size());
  // With no positive PE in the part the values are not raised to 0: -5 / 10000 is drawn as it is.
  EXPECT_DOUBLE_EQ(-0.0005, set.lines[c[6]][0].value);
}

TEST(ValuationSpaceDataTest, TheCrossHairReadsOnlyPositionsBelowTheCount) {
  std::vector<GzfwDayRecord> part(4);
  for (int i = 0; i < 4; ++i)
    part[i].pe = 100000;
  // Four records make 3 the last valid position; the count itself, larger values and negative ones
  // give null.
  EXPECT_EQ(&part[3], HoveredRecord(part, 3, true));
  for (int position : {4, 5, -1, INT_MAX})
    EXPECT_EQ(nullptr, HoveredRecord(part, position, true)) << position;
  EXPECT_EQ(nullptr, HoveredRecord(part, 0, false));
  for (GzfwDayRecord& r : part)
    r.pe = 0;
  // With the PE at 0 throughout, even a valid position on the chart gives no record.
  EXPECT_EQ(nullptr, HoveredRecord(part, 0, true));
}

TEST(ValuationSpaceDataTest, TheLegendTakesEachMultipleFromTheNewestPositiveDay) {
  std::vector<GztdDayRecord> part(3);
  // The first digit tells the multiple and the last the day: 30002 is k = 2 on day 2.
  for (int i = 0; i < 3; ++i)
    for (int k = 0; k < 5; ++k)
      part[i].multiples[1][k] = (k + 1) * 10000 + i;
  // Multiple 3 is not positive on the two newest days, so it is taken from day 0 as 40000. The
  // other four still come from day 2.
  part[2].multiples[1][3] = 0;
  part[1].multiples[1][3] = -4;
  std::array<int32_t, 5> m{};
  ASSERT_TRUE(LegendMultiples(part, 5, &m));
  EXPECT_EQ((std::array<int32_t, 5>{10002, 20002, 30002, 40000, 50002}), m);
  // Now multiple 3 is positive on no day, and one multiple without a value is enough to fail the
  // whole legend.
  part[0].multiples[1][3] = 0;
  EXPECT_FALSE(LegendMultiples(part, 5, &m));
}

TEST_F(ValuationSpaceTest, OnlyTheLastRequestOfEachChartIsDrawn) {
  ASSERT_EQ(22, panel_->RowCount());
  panel_->SelectSource(1);
  ASSERT_EQ(8, panel_->RowCount());
  EXPECT_EQ(100000001, panel_->RowSecurityId(0));
  EXPECT_EQ(200399006, panel_->RowSecurityId(7));
  const int64_t first_gztd = panel_->gztd_request();
  // Selecting a row makes a new request, so |first_gztd| is out of date from here on.
  panel_->SelectRow(1);
  const int64_t second_gztd = panel_->gztd_request();
  ASSERT_NE(first_gztd, second_gztd);
  const std::vector<int> two_years = Days(20250101, 730);
  // Page 0 of the tab is the chart, 1 is shown while an answer is awaited and 2 is the no-data
  // page. The late answer changes neither the page nor the part.
  panel_->OnGztdRsp(1, GztdAnswer(first_gztd, two_years));
  EXPECT_EQ(1, panel_->TabPage(L"gztd_tab"));
  EXPECT_TRUE(panel_->gztd_part().empty());
  panel_->OnGztdRsp(1, GztdAnswer(second_gztd, two_years));
  EXPECT_EQ(0, panel_->TabPage(L"gztd_tab"));
  const size_t three_years = panel_->gztd_part().size();
  // The table starts at 20250101, after the three-year start of 20231229, so nothing is cut.
  EXPECT_EQ(two_years.size(), three_years);
  EXPECT_EQ(L"30.00x", panel_->LabelText(L"lbl_max"));
  EXPECT_EQ(L"14.00x", panel_->LabelText(L"lbl_min"));
  // A failed or cut file of the same request: the no-data page, the chart kept.
  panel_->OnGztdRsp(0, GztdAnswer(second_gztd, {}));
  EXPECT_EQ(2, panel_->TabPage(L"gztd_tab"));
  EXPECT_EQ(three_years, panel_->gztd_part().size());
  // The percentile chart keeps its own id.
  panel_->OnGzfwRsp(1, GzfwAnswer(panel_->gztd_request(), two_years));
  EXPECT_EQ(1, panel_->TabPage(L"gzfw_tab"));
  panel_->OnGzfwRsp(1, GzfwAnswer(panel_->gzfw_request(), two_years));
  EXPECT_EQ(0, panel_->TabPage(L"gzfw_tab"));
  EXPECT_EQ(L"高于近", panel_->LabelText(L"lbl_gzfw_msg_start"));
  EXPECT_EQ(L"三年", panel_->LabelText(L"lbl_gzfw_year"));
  EXPECT_EQ(L"25.00", panel_->LabelText(L"lbl_height"));
}

TEST_F(ValuationSpaceTest, PeriodsCutTheTableAndTheCrossHairNamesTheHoveredDay) {
  // Ten years of records: 3, 5 and 10 years show ever more of them.
  const std::vector<int> days = Days(20161229, 3653);
  panel_->OnGzfwRsp(1, GzfwAnswer(panel_->gzfw_request(), days));
  const size_t three = panel_->gzfw_part().size();
  panel_->SetPeriod(false, 5);
  const size_t five = panel_->gzfw_part().size();
  panel_->SetPeriod(false, 10);
  const size_t ten = panel_->gzfw_part().size();
  EXPECT_LT(three, five);
  EXPECT_LT(five, ten);
  EXPECT_EQ(days.size(), ten);
  EXPECT_EQ(L"十年", panel_->LabelText(L"lbl_gzfw_year"));
  const std::wstring newest = panel_->LabelText(L"lbl_gzfw_value");
  panel_->HoverPercentile(static_cast<int>(ten), true);  // At the count: nothing.
  EXPECT_EQ(newest, panel_->LabelText(L"lbl_gzfw_value"));
  panel_->HoverPercentile(1, true);
  EXPECT_EQ(L"61.00%", panel_->LabelText(L"lbl_gzfw_value"));
  // Position 2 holds 62 percent, so the unchanged text shows that the flag was obeyed.
  panel_->HoverPercentile(2, false);  // Off the chart: the last hovered text stays.
  EXPECT_EQ(L"61.00%", panel_->LabelText(L"lbl_gzfw_value"));
}

TEST_F(ValuationSpaceTest, ASuspendedIndexShowsItsPreviousCloseInGrey) {
  // The security is entered first and its quote second, both before the source is selected and the
  // cells are read. Row 0 is 100000001, that is market 1 and code 000001.
  data_center::MarketCodesAnswer codes;
  codes.market = 1;
  codes.fullFlag = 1;
  codes.codes.push_back(data_center::KeySearchStockInfo{});
  codes.codes.back().code = "000001";
  codes.codes.back().name = "\xC9\xCF\xD6\xA4\xD6\xB8\xCA\xFD";  // 上证指数 in GBK
  codes.codes.back().decimals = 2;
  codes.codes.back().category = 1;
  data_center::CPTDBEngine::GetInstance()->UpdateMarketCodes(1, codes);
  data_center::StockQuoteData q;
  q.market = 1;
  q.code = "000001";
  q.preClosePrice = 3321.456;
  q.lastPrice = 3321.456;  // A suspended security repeats its previous close.
  q.statusByte = 9;
  data_center::StockDataUpdateInfo info;
  info.answerName = "stockHq";
  info.groupSelector = 15;
  std::vector<data_center::StockHqRecord> out;
  data_center::CPTDBEngine::GetInstance()->UpdateCurrStockData({q}, info, &out);
  panel_->SelectSource(0);
  EXPECT_EQ(L"上证指数", panel_->RowCell(0, L"name"));
  EXPECT_EQ(L"000001", panel_->RowCell(0, L"code"));
  EXPECT_EQ(L"3321.46", panel_->RowCell(0, L"price"));
  EXPECT_EQ(0xFF999999u, panel_->RowCellColor(0, L"price"));
  // Both prices are equal, yet the cell shows dashes and not a change of zero.
  EXPECT_EQ(L"---", panel_->RowCell(0, L"rate"));
  // Unknown securities show "---" and no name.
  EXPECT_EQ(L"---", panel_->RowCell(1, L"price"));
}

TEST_F(ValuationSpaceTest, SortingIsOneOrderWithRowsWithoutAValueLast) {
  // PE-TTM for three indices only; the others keep no key in that column.
  data_wapi_signal::GetDataPEDailyRsp pe;
  pe.request.requestId = panel_->pe_request() + 1;
  pe.items[200399006].peTtm = 350000;
  panel_->OnPeDailyRsp(1, pe);  // Another request's answer: ignored.
  EXPECT_EQ(L"---", panel_->RowCell(16, L"pe_ttm"));
  pe.request.requestId = panel_->pe_request();
  // |pe| is reused, so 200399006 keeps its 350000 in this answer and is the third index with a
  // value.
  pe.items[100000300].peTtm = 120000;
  pe.items[100000016].peTtm = 95000;
  panel_->OnPeDailyRsp(1, pe);
  EXPECT_EQ(L"35.00", panel_->RowCell(16, L"pe_ttm"));
  panel_->SortByColumn(5);
  const std::vector<int32_t> ascending = {100000016, 100000300, 200399006};
  for (int i = 0; i < 3; ++i)
    EXPECT_EQ(ascending[i], panel_->RowSecurityId(i)) << i;
  // The number is the position in the sorted list and is not carried along with its security.
  EXPECT_EQ(L"1", panel_->RowCell(0, L"index"));
  EXPECT_EQ(L"22", panel_->RowCell(21, L"index"));
  panel_->SortByColumn(5);  // The same column again: the other way round.
  for (int i = 0; i < 3; ++i)
    EXPECT_EQ(ascending[2 - i], panel_->RowSecurityId(i)) << i;
  // The rows without a value stay last, in their order, both ways.
  EXPECT_EQ(100000001, panel_->RowSecurityId(3));
  EXPECT_EQ(200399550, panel_->RowSecurityId(21));
}

TEST_F(ValuationSpaceTest, TheTipIs74HighForOneRowAnd150ForMore) {
  KLineChartGZKJFrame tip(nullptr, &pm_, nullptr);
  ASSERT_NE(nullptr, tip.GetHWND());
  tip.ClearContent();
  tip.SetDate(20261229, L"2026-12-29");
  tip.AddTextItem(3047.7, L"股价", 0xFFEF3E46);
  EXPECT_EQ(1, tip.GetRowCount());
  EXPECT_EQ(74, tip.GetTipHeight());
  EXPECT_EQ(L"股价", tip.RowText(0, L"lbl_times"));
  EXPECT_EQ(L"3047.70", tip.RowText(0, L"lbl_value"));
  // Clearing drops the date along with the rows, which is why the date text is empty at the end of
  // the test.
  tip.ClearContent();
  for (int k = 0; k < 5; ++k)
    tip.AddValueItem(20.5 - k * 2, 3000 - k * 100, ValuationColours()[1 + k]);
  EXPECT_EQ(5, tip.GetRowCount());
  EXPECT_EQ(150, tip.GetTipHeight());
  // A value item shows its first number as a multiple in this cell, where a text item has its
  // caption.
  EXPECT_EQ(L"20.50x", tip.RowText(0, L"lbl_times"));
  EXPECT_EQ(6, tip.rows_per_column());
  EXPECT_EQ(L"", tip.DateText());
}

// The day tables the web-API simulator makes for the page's indices.
struct FileAnswers : sigslot::has_slots<sigslot::multi_threaded_local> {
  // Only this test's requests (9000 and above): other tests' downloads may
  // still end while it runs.
  void Gztd(int ok, const data_wapi_signal::GetZbDataGztdRsp& rsp) {
    if (rsp.request.requestId >= 9000)
      gztd.push_back({ok, rsp});
  }
  void Gzfw(int ok, const data_wapi_signal::GetDataGzfwRsp& rsp) {
    if (rsp.request.requestId >= 9000)
      gzfw.push_back({ok, rsp});
  }
  std::vector<std::pair<int, data_wapi_signal::GetZbDataGztdRsp>> gztd;
  std::vector<std::pair<int, data_wapi_signal::GetDataGzfwRsp>> gzfw;
};

TEST(ValuationSimulatorTest, TwoYearsOverTenShowThreeLabelsAndTheNegativeNewestPe) {
  wapi_test::AppLoopsEnv loops;
  wapi_test::TempDir dir;
  wapi_test::WapiSim sim(nullptr, "", dir.path() + "/served");
  ASSERT_TRUE(sim.ok());
  // The server makes the valuation files of a security once made answers
  // are on, as the program's simulators have them.
  Json::Value order;
  order["made_answers"] = true;
  ASSERT_TRUE(sim.Control(order));
  wapi_test::UseRuntimeHttp("", "");
  FileAnswers answers;
  // The hub is shared by the process and |answers| is a local. It is connected before the first
  // fetch, so that no answer is missed, and disconnected before it goes out of scope.
  data_wapi_signal::CommonSignals& hub = data_wapi_signal::GetCommonSignals();
  hub.sigGetZbDataGztd.connect(&answers, &FileAnswers::Gztd);
  hub.sigGetDataGzfw.connect(&answers, &FileAnswers::Gzfw);
  const std::string base = "http://127.0.0.1:" + std::to_string(sim.http_port());
  const std::wstring domain = sysapi::Utf8ToWide("127.0.0.1:" + std::to_string(sim.http_port()));
  // Downloads one file directly through DataWapi, the channel table for true and the percentile
  // table for false. The answer arrives through the hub, so the caller has to run the loops until
  // it is there.
  auto fetch = [&](bool channel, int id) {
    const std::string name = (channel ? "gztd_" : "gzfw_") + std::to_string(id) + "_0.dat.gz";
    HttpRequestFileInfo request;
    // 200399550 gives 9550 and 200399002 gives 9002, both in the range that FileAnswers keeps.
    request.requestId = 9000 + id % 1000;
    request.url = sysapi::Utf8ToWide(base + "/zb/" + std::to_string(id) + "/" + name);
    request.localPath = sysapi::Utf8ToWide(dir.path() + "/" + name);
    if (channel)
      DataWapi::GetInstance()->DoGetZbDataGztd(request, id, domain, domain);
    else
      DataWapi::GetInstance()->DoGetDataGzfw(request, id, domain, domain);
  };
  // 央视50: two years; period 10 draws them all, labelled first, middle, last.
  fetch(true, 200399550);
  ASSERT_TRUE(loops.RunUntil([&] { return !answers.gztd.empty(); }));
  ASSERT_EQ(1, answers.gztd[0].first);
  const GztdTable two_years = GztdTableOf(answers.gztd[0].second.items);
  const auto part = PartFrom(two_years, YmdYearsBefore(miscutil::TodayYmd(), 10));
  EXPECT_EQ(two_years.size(), part.size());
  // Two years have about 522 weekdays, which the bounds admit, but 730 calendar days, which they
  // do not.
  EXPECT_GT(part.size(), 500u);
  EXPECT_LT(part.size(), 530u);
  EXPECT_EQ(3u, BuildGztdChart(part, 10).header.x_labels.size());
  std::array<int32_t, 5> multiples{};
  EXPECT_TRUE(LegendMultiples(part, 10, &multiples));
  // 深成指R: its earnings turned negative lately; the older PEs were positive.
  fetch(false, 200399002);
  ASSERT_TRUE(loops.RunUntil([&] { return !answers.gzfw.empty(); }));
  ASSERT_EQ(1, answers.gzfw[0].first);
  // A start of 0 lies before any date, so the whole table is kept.
  const auto pe = PartFrom(GzfwTableOf(answers.gzfw[0].second.items), 0);
  ASSERT_FALSE(pe.empty());
  EXPECT_LT(pe.back().pe, 0);
  // At least one PE is positive, and that is the condition for drawing the newest negative one as
  // 0 below.
  EXPECT_LT(CountNonPositivePe(pe), static_cast<int>(pe.size()));
  EXPECT_TRUE(SentenceOf(pe.back(), 3).negative);
  const ValuationChartSet set = BuildGzfwChart(pe, 3);
  // |set| is const, so the line is read with at(), which throws if the colour is missing.
  EXPECT_DOUBLE_EQ(0.0, set.lines.at(ValuationColours()[6]).back().value);
  hub.sigGetZbDataGztd.disconnect(&answers);
  hub.sigGetDataGzfw.disconnect(&answers);
}

}  // namespace
}  // namespace decision
