/*
 * Checks the number and text helpers behind the stock diagnosis view with plain values, then
 * drives a MarketDiagnosisStockPanel hosted in a bare vertical layout. For the panel tests,
 * Listing and CountRegistration stand in for the listing-date lookup and the quote registrar.
 * Answers are passed straight to the panel's On...Rsp methods, and each carries a request id read
 * back from the panel, so LoadStock has to come first. The calls to the registrar collect in the
 * static list behind Registrations(), which SetUp empties for each panel test.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/controls/chart_controls.h"
#include "app/controls/layout_controls.h"
#include "app/controls/tests/dialog_test_util.h"
#include "app/panels/decision/diagnosis_data.h"
#include "app/panels/decision/market_diagnosis_stock_panel.h"

namespace decision {
namespace {

using data_wapi_signal::DiagnoseCapitalFlowDay;
using data_wapi_signal::kDiagnoseNoId;

// Scores are clamped at both ends, so -5 gives 0 and 120 gives 100, and the no-value marker reads
// as 0.
TEST(DiagnosisDataTest, TheRingHoldsZeroToHundred) {
  struct Case {
    double in, out;
  } cases[] = {{-5, 0}, {120, 100}, {86.5, 86.5}, {data_wapi_signal::kDiagnoseNoValue, 0}};
  for (const Case& c : cases)
    EXPECT_DOUBLE_EQ(c.out, RingScore(c.in)) << c.in;
}

// Dates are yyyymmdd integers, so the age has to be counted on the calendar: 20261229 - 20261129
// is 100 as plain numbers but 30 in days. The limit itself still counts as new.
TEST(DiagnosisDataTest, NewStocksAreThoseListedThirtyDaysOrFewerAgo) {
  EXPECT_TRUE(IsNewStock(20261129, 20261229));   // 30 days
  EXPECT_FALSE(IsNewStock(20261128, 20261229));  // 31 days
  EXPECT_FALSE(IsNewStock(0, 20261229));         // no finance record
}

// Prices are integers scaled by 10000. For 170000 the distance from the top is (180000 - 170000) /
// 20000 = 0.5, so the line sits at 0.5 * 180 = 90 and the marker, centred on it, at 90 - 20 / 2 =
// 80.
TEST(DiagnosisDataTest, TheMarkerStaysOnTheGaugeAtAndBeyondTheBounds) {
  // Gauge 180 high between 18.00 (top) and 16.00 (bottom); marker 20, line 2.
  struct Case {
    double price;
    // Both are offsets from the top of the gauge. At the support the marker ends at 180 - 20 = 160
    // and the line at 180 - 2 = 178. Below it only the marker is held: for 150000 the line goes on
    // to 1.5 * 180 - 2 = 268.
    int marker_y, line_y;
  } cases[] = {
      {180000, 0, 0},      // at the resistance: held at the top
      {170000, 80, 90},    // the middle
      {160000, 160, 178},  // at the support: held at the bottom
      {150000, 160, 268},  // below the support: the marker stays at the bottom
      {190000, -90, -90},  // above the resistance: above the top
  };
  for (const Case& c : cases) {
    const PriceMarker m = PlacePrice(180, 20, 2, 180000, 160000, c.price);
    EXPECT_EQ(c.marker_y, m.marker_y) << c.price;
    EXPECT_EQ(c.line_y, m.line_y) << c.price;
  }
  // Equal bounds or a missing one: the middle.
  EXPECT_EQ(80, PlacePrice(180, 20, 2, 170000, 170000, 150000).marker_y);
  // Without two different bounds there is no span to divide by, so the marker takes the centre,
  // (180 - 20) / 2 = 80, whatever the price is.
  EXPECT_EQ(80, PlacePrice(180, 20, 2, kDiagnoseNoId, 160000, 150000).marker_y);
}

// 0 and kDiagnoseNoId both count as a missing bound. Two missing bounds collapse into a single
// "---", while one missing bound keeps its own dashes beside the other price.
TEST(DiagnosisDataTest, ZonesReadTheirBoundsOrDashes) {
  EXPECT_EQ(L"17.20-17.45", ZoneText(172000, 174500));
  EXPECT_EQ(L"---", ZoneText(0, kDiagnoseNoId));
  EXPECT_EQ(
      L"---"
      L"-17.45",
      ZoneText(kDiagnoseNoId, 174500));
  // The upper bound wins when it is present, then the lower one, and 0 is left when neither is
  // known.
  EXPECT_EQ(174500, ZoneBound(172000, 174500));
  EXPECT_EQ(172000, ZoneBound(172000, 0));
  EXPECT_EQ(0, ZoneBound(kDiagnoseNoId, kDiagnoseNoId));
}

TEST(DiagnosisDataTest, AHistoryEndingTodayFillsFourDaysAndBucketsOfFourThenFive) {
  std::vector<DiagnoseCapitalFlowDay> days;
  // Day i has a net flow of i million, so the sum of a bucket shows exactly which days went into
  // it.
  for (int i = 1; i <= 30; ++i)
    days.push_back({20261100 + i, i * 1e6, 1e8});
  MoneyFlowMap daily, five;
  MoneyFlowDay today;
  BucketMoneyFlow(days, 20261130, &daily, &five, &today);
  EXPECT_EQ(20261130, today.date);
  // Today is split off into its own record, which leaves four daily bars and room for today's as
  // the fifth.
  ASSERT_EQ(4u, daily.size());
  EXPECT_EQ(20261126, daily.begin()->first);
  EXPECT_EQ(20261129, daily.rbegin()->first);
  ASSERT_EQ(5u, five.size());
  // From the newest: 4 days (29..26), then 5 each (25..21, 20..16, ...); a
  // bucket is dated by its newest day.
  const std::vector<std::pair<int, double>> want = {{20261110, (6 + 7 + 8 + 9 + 10) * 1e6},
                                                    {20261115, (11 + 12 + 13 + 14 + 15) * 1e6},
                                                    {20261120, (16 + 17 + 18 + 19 + 20) * 1e6},
                                                    {20261125, (21 + 22 + 23 + 24 + 25) * 1e6}};
  // The map runs from the oldest date to the newest, the same order as the wanted list. The newest
  // bucket holds four days instead of five and is checked on its own below. Days 1 to 5 fall
  // outside the five buckets.
  auto it = five.begin();
  for (int k = 0; k < 4; ++k, ++it) {
    EXPECT_EQ(want[k].first, it->first) << k;
    EXPECT_DOUBLE_EQ(want[k].second, it->second.net) << k;
  }
  EXPECT_DOUBLE_EQ((26 + 27 + 28 + 29) * 1e6, five.rbegin()->second.net);
  EXPECT_EQ(20261129, five.rbegin()->first);
  // Today's live record: its own bar (daily), added to the newest bucket (five-day).
  EXPECT_EQ(5u, MoneyFlowBars(daily, today, 0).items.size());
  // Adding today turns 110 million into 140 million and moves the key of the newest bucket from
  // 20261129 to 20261130, so the number of buckets stays at five.
  const MoneyFlowMap five_shown = WithToday(five, today, 1);
  EXPECT_EQ(5u, five_shown.size());
  EXPECT_DOUBLE_EQ((26 + 27 + 28 + 29 + 30) * 1e6, five_shown.rbegin()->second.net);
  EXPECT_EQ(20261130, five_shown.rbegin()->first);
}

TEST(DiagnosisDataTest, AllBarsBelowTenThousandDrawNoBars) {
  MoneyFlowMap daily = {{20261201, {20261201, 9999, 1e6}}, {20261202, {20261202, -500, 1e6}}};
  BarChartData data = MoneyFlowBars(daily, MoneyFlowDay{}, 0);
  ASSERT_EQ(2u, data.items.size());
  for (const BarChartItem& item : data.items)
    EXPECT_TRUE(item.segments.empty());
  // The maximum must stay above zero even when there is nothing to draw.
  EXPECT_GT(data.maximum, 0);
  daily[20261203] = {20261203, -2e8, 1e9};
  data = MoneyFlowBars(daily, MoneyFlowDay{}, 0);
  // Bars are measured in units of ten thousand and by size without sign: -2e8 becomes 20000, and
  // the axis leaves 30% of headroom above it, giving 26000.
  EXPECT_DOUBLE_EQ(1.3 * 20000, data.maximum);
  EXPECT_EQ(L"12/03", data.items.back().x_label);
  EXPECT_EQ(1u, data.items.back().segments.count(20000));
}

// The quote registrations the panel makes.
std::vector<std::pair<int32_t, int32_t>>& Registrations() {
  static std::vector<std::pair<int32_t, int32_t>> r;  // (operation, request id)
  return r;
}

// A flag of 1 hands out a new id, 700 for the first call on an empty list. With another flag the
// caller's id is left alone and recorded, which lets a test compare the id of a cancel with the
// one given out earlier.
bool CountRegistration(const data_center::structs::RegStockHq_req& req, int32_t* id) {
  if (req.ePushFlag == 1)
    *id = 700 + static_cast<int32_t>(Registrations().size());
  Registrations().push_back({req.ePushFlag, *id});
  return true;
}

int Listing(int16_t, const std::string& code) {
  if (code == "600030")
    return 20261129;  // 30 days before today
  if (code == "600031")
    return 20261128;  // 31 days
  return 20100104;
}

class DiagnosisPanelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dialog_test::LoadSkin());
    DuiLib::CControlFactory* factory = DuiLib::CControlFactory::GetInstance();
    for (const auto& list :
         {app_controls::LayoutControlClasses(), app_controls::ChartControlClasses()}) {
      for (const app_controls::ControlClass& c : list) {
        // The factory is one instance for the whole process, so an earlier test may already have
        // registered these names.
        if (!factory->IsRegistered(c.name))
          factory->RegistControl(c.name, c.create);
      }
    }
    Registrations().clear();
    // Both hooks are static and outlive a panel, so they are set before the panel is built and put
    // back in TearDown.
    MarketDiagnosisStockPanel::SetListingDateForTesting(&Listing, 20261229);
    MarketDiagnosisStockPanel::SetQuoteRegistrarForTesting(&CountRegistration);
    host_ = new DuiLib::CVerticalLayoutUI;
    pm_.AttachDialog(host_);
    panel_ = new MarketDiagnosisStockPanel(&pm_);
    ASSERT_TRUE(panel_->Create(host_, nullptr));
  }
  void TearDown() override {
    host_->Remove(panel_);
    MarketDiagnosisStockPanel::SetListingDateForTesting(nullptr, 0);
    MarketDiagnosisStockPanel::SetQuoteRegistrarForTesting(nullptr);
  }
  DuiLib::CPaintManagerUI pm_;
  DuiLib::CVerticalLayoutUI* host_ = nullptr;
  MarketDiagnosisStockPanel* panel_ = nullptr;
};

TEST_F(DiagnosisPanelTest, NewStocksShowTheTipAndTheSameStockSendsNothing) {
  panel_->LoadStock(100600030);
  EXPECT_EQ(0, panel_->requests_sent());
  EXPECT_FALSE(panel_->Text(L"new_stock_tips_lb").empty());
  panel_->LoadStock(100600031);
  // 600031 is one day past the limit and gets the full set of four requests. Loading it again
  // leaves the count at 4.
  EXPECT_EQ(4, panel_->requests_sent());
  EXPECT_EQ("600031", panel_->code());
  panel_->LoadStock(100600031);
  EXPECT_EQ(4, panel_->requests_sent());
}

TEST_F(DiagnosisPanelTest, OnlyTheRegistrationMadeIsCancelled) {
  panel_->LoadStock(100600000);
  // Another stock before the capital flow came: nothing was registered.
  panel_->LoadStock(100600036);
  EXPECT_TRUE(Registrations().empty());
  data_wapi_signal::GetDiagnoseCapitalFlowAnalysisRsp flow;
  flow.request.requestId = panel_->capital_request() + 1;
  panel_->OnCapitalFlowRsp(1, flow);  // Another request's answer.
  EXPECT_TRUE(Registrations().empty());
  flow.request.requestId = panel_->capital_request();
  panel_->OnCapitalFlowRsp(0, flow);  // A failed answer still registers.
  ASSERT_EQ(1u, Registrations().size());
  // Changing the stock now sends a second call with flag 2, the cancel, carrying the id that the
  // first call received.
  panel_->LoadStock(100600519);
  ASSERT_EQ(2u, Registrations().size());
  EXPECT_EQ(2, Registrations()[1].first);
  EXPECT_EQ(Registrations()[0].second, Registrations()[1].second);
}

TEST_F(DiagnosisPanelTest, TheDetailFillsTheRingAndTheSupportAnswerTheGauge) {
  panel_->LoadStock(100600519);
  data_wapi_signal::GetDiagnoseStockDetailRsp detail;
  detail.request.requestId = panel_->detail_request();
  detail.stockName = L"贵州茅台";
  detail.stockCode = L"600519";
  detail.industryName = L"白酒";
  detail.totalScore = 120;
  // The ratio is a fraction and is shown as a percentage, 0.92 as 92.00%.
  detail.peerBetterRatio = 0.92;
  detail.pe.value = -3;
  panel_->OnStockDetailRsp(1, detail);
  EXPECT_EQ(L"白酒", panel_->Text(L"hy_name_lb"));
  EXPECT_EQ(L"92.00%", panel_->Text(L"zdjg_value_lb"));
  // A negative PE shows only the negative-value text.
  EXPECT_FALSE(panel_->Find(L"gzsp_gyss_value_lb")->IsVisible());
  EXPECT_TRUE(panel_->Find(L"gzsp_gyss_lesszeromsg")->IsVisible());
  data_wapi_signal::GetDiagnoseTechnicalAnalysisSupportResistanceRsp sr;
  sr.request.requestId = panel_->support_request();
  // These prices use the same scale of 10000, so 16905000 reads 1690.50. It lies between the lower
  // zone, which ends at 1678.00, and the upper one, which starts at 1720.00.
  sr.price = 16905000;
  sr.upperRangeFrom = 17200000;
  sr.upperRangeTo = 17450000;
  sr.lowerRangeFrom = 16500000;
  sr.lowerRangeTo = 16780000;
  panel_->OnSupportResistanceRsp(1, sr);
  EXPECT_EQ(L"1720.00-1745.00", panel_->Text(L"skill_zlw_lb"));
  EXPECT_EQ(L"1690.50", panel_->Text(L"skill_stock_dqj_lb"));
  EXPECT_TRUE(panel_->Find(L"skill_now_price_vl")->IsVisible());
}

}  // namespace
}  // namespace decision
