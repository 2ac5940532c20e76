// The chart's data: the security and mode, requests, pushed minutes, the
// multi-day completion, a new trading day, overlays and minute files, fed
// through the data center's signal hub over a recording stand-in.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "app/charts/timesharing/fs_line_chart.h"
#include "app/charts/timesharing/min_file.h"
#include "app/charts/timesharing/tests/support/fs_fixture.h"
#include "datacenter/data_center_signals.h"
#include "platform/sysapi/encoding.h"

namespace fsline {
namespace {

using testing::EmitBatch;
using testing::EmitCPTMin;
using testing::EmitMinutes;
using testing::MakeDay;
using testing::RecordingServices;

// Each test starts from a live chart of market 1, code 600000, since SetUp passes INT_MAX where
// the history tests pass a date. Tests emit data through the testing helpers, then read the
// chart's public fields and the requests recorded in services.
class FsDataTest : public ::testing::Test {
 protected:
  void SetUp() override {
    chart.SetPos({0, 0, 800, 500});
    chart.SetStock(1, L"600000", INT_MAX, false);
  }
  // The lookup uses operator[], so calling this for a day that is not held inserts an empty one.
  // Tests that expect mapDayPoints itself to be empty must check the map directly and not call
  // this first.
  const std::vector<MinutePoint>& Today() {
    return chart.mapDayPoints[services.current_minute.dwTradeSequence];
  }
  // Minutes count from midnight, so 9:30 is 570. The amount is price times volume, which keeps a
  // pushed point consistent with its own average price.
  structs::MinutePoint Push(int minute, double price) {
    structs::MinutePoint p;
    p.minute = static_cast<int16_t>(minute);
    p.price = price;
    p.volume = 1000;
    p.amount = price * 1000;
    return p;
  }

  // Declared before the chart, so it is constructed first and destroyed last, and the recorder
  // outlives the chart that sends it requests.
  RecordingServices services;
  CFSLineChartPanelUI chart;
};

TEST_F(FsDataTest, PushedMinutesReplaceAppendOrResubscribeOnce) {
  EmitMinutes(1, "600000", MakeDay(10, 1, 100), 10);  // up to 11:08
  ASSERT_EQ(Today().size(), 100u);
  // The last of the 100 points is 11:08, or 668. The pushes below therefore hit 668 (same minute,
  // replaced), 669 (next minute, appended) and 671 (670 is missing, so the day is dropped and
  // asked for again).
  const int last = Today().back().nTime;
  EmitMinutes(1, "600000", {Push(last, 10.5)}, 10);
  EXPECT_EQ(Today().size(), 100u);
  EXPECT_DOUBLE_EQ(Today().back().dPrice, 10.5);
  EmitMinutes(1, "600000", {Push(last + 1, 10.6)}, 10);
  EXPECT_EQ(Today().size(), 101u);
  const int subscribed = services.Count("hq+");
  const int cancelled = services.Count("hq-");
  EmitMinutes(1, "600000", {Push(last + 3, 10.7)}, 10);
  EXPECT_TRUE(Today().empty());
  EXPECT_EQ(services.Count("hq+"), subscribed + 1);
  // The chart's subscription is renewed, not doubled: the data center sends
  // the day's minutes only to a new one.
  EXPECT_EQ(services.Count("hq-"), cancelled + 1);
  // The ASSERT guards the size() - 2 index, which would wrap on a shorter list. The order matters
  // too: the cancel has to come before the new subscription.
  ASSERT_GE(services.requests.size(), 2u);
  EXPECT_EQ("hq-", services.requests[services.requests.size() - 2].kind);
  EXPECT_EQ("hq+", services.requests.back().kind);
}

// A chart that joins a subscription another chart of the security holds
// gets only the later minutes: the first lone minute of a day it never got
// makes it ask for the day again (once); the day that answers fills it,
// and a gap after it is asked for again.
TEST_F(FsDataTest, ALaterMinuteOfAMissedDayAsksForTheDayAgain) {
  // SetUp has already run SetStock, so the counts are compared with these starting values and not
  // with zero.
  const int subscribed = services.Count("hq+");
  const int cancelled = services.Count("hq-");
  // The day's first minute into an empty day is no miss.
  EmitMinutes(1, "600000", {Push(9 * 60 + 30, 10.0)}, 10);
  EXPECT_EQ(Today().size(), 1u);
  EXPECT_EQ(services.Count("hq+"), subscribed);
  // A chart that never got its day.
  chart.mapDayPoints.clear();
  // 10:31 is not the day's first minute and no earlier point is held, so the chart discards the
  // point and renews its subscription.
  EmitMinutes(1, "600000", {Push(10 * 60 + 31, 10.5)}, 10);
  EXPECT_TRUE(Today().empty());
  EXPECT_EQ(services.Count("hq-"), cancelled + 1);
  EXPECT_EQ(services.Count("hq+"), subscribed + 1);
  // No day came: the next lone minute is taken as it is.
  EmitMinutes(1, "600000", {Push(10 * 60 + 32, 10.6)}, 10);
  // The lone 10:32 point is kept although the minutes before it are missing. Asking again for each
  // such point would repeat without end when no day is available.
  ASSERT_EQ(Today().size(), 1u);
  EXPECT_EQ(services.Count("hq+"), subscribed + 1);
  // The day arrives; a gap after it is asked for again.
  EmitMinutes(1, "600000", MakeDay(10, 1, 100), 10);
  ASSERT_EQ(Today().size(), 100u);
  // The day ends at 668, so this push at 673 leaves 669 to 672 missing. A second renewal shows
  // that the arrival of a day lifts the ask-once limit.
  EmitMinutes(1, "600000", {Push(Today().back().nTime + 5, 10.7)}, 10);
  EXPECT_TRUE(Today().empty());
  EXPECT_EQ(services.Count("hq+"), subscribed + 2);
}

TEST_F(FsDataTest, MiddayBreakIsNoGap) {
  // 11:29 → 13:00 as the data center numbers the minutes, and 11:30 → 13:00.
  for (int morning_close : {689, 690}) {
    EmitMinutes(1, "600000", MakeDay(10, 1, 121), 10);  // up to 11:29
    if (morning_close == 690)
      EmitMinutes(1, "600000", {Push(690, 10.1)}, 10);
    // Measured after the morning is in place, so the same checks serve both passes, whether the
    // morning ends at 689 or at 690.
    const size_t before = Today().size();
    const int subscribed = services.Count("hq+");
    // 780 is 13:00, a jump of 91 minutes from 689 or 90 from 690. Either would count as a gap
    // within a session, yet here the point must simply be appended.
    EmitMinutes(1, "600000", {Push(780, 10.2)}, 10);
    EXPECT_EQ(Today().size(), before + 1) << morning_close;
    EXPECT_EQ(services.Count("hq+"), subscribed) << morning_close;
    EmitMinutes(1, "600000", {Push(781, 10.3)}, 10);
    EXPECT_EQ(Today().size(), before + 2) << morning_close;
  }
}

TEST_F(FsDataTest, OtherSecuritiesAndAnswersWithoutTradingDayAreIgnored) {
  // The same code in another market, then another code in the same market: both parts have to
  // match before the chart takes the minutes.
  EmitMinutes(0, "600000", MakeDay(10, 1), 10);
  EmitMinutes(1, "600001", MakeDay(10, 1), 10);
  EXPECT_TRUE(chart.mapDayPoints.empty());
  // Minutes are stored under the trading day's sequence. With cptMin zeroed there is no day to
  // file them under, so even the right security's minutes are dropped.
  chart.cptMin = {};
  EmitMinutes(1, "600000", MakeDay(10, 1), 10);
  EXPECT_TRUE(chart.mapDayPoints.empty());
}

TEST_F(FsDataTest, SetStockSameDoesNothingInvalidKeepsOtherDateSwitchesMode) {
  EmitMinutes(1, "600000", MakeDay(10, 1), 10);
  chart.SetStock(1, L"600000", INT_MAX, false);
  EXPECT_FALSE(chart.mapDayPoints.empty());
  // A code the chart cannot resolve leaves the current security and its points as they were.
  chart.SetStock(1, L"999999", INT_MAX, false);
  EXPECT_EQ(chart.strCode, L"600000");
  EXPECT_FALSE(chart.mapDayPoints.empty());
  // Only the date differs, but that is enough to clear the points and make the given date the
  // chart's trading day.
  chart.SetStock(1, L"600000", 20261201, false);
  EXPECT_EQ(chart.nTLineDate, 20261201);
  EXPECT_TRUE(chart.mapDayPoints.empty());
  EXPECT_EQ(chart.cptMin.dwTradeSequence, 20261201);
  // A history chart refuses live minutes.
  EmitMinutes(1, "600000", MakeDay(10, 1), 10);
  EXPECT_TRUE(chart.mapDayPoints.empty());
}

TEST_F(FsDataTest, OnConnectAsksForTheMissingDays) {
  const int32_t today = services.current_minute.dwTradeSequence;
  auto days = testing::PastDays(today, 2);
  // want_count is day_num less the complete days already held. In the second case two days hold
  // 242 points and today only 10, so 7 - 2 = 5 days are asked for, today among them.
  struct Case {
    int day_num;
    bool stored;
    int32_t want_day;
    int want_count;
  } cases[] = {{5, false, today, 5}, {7, true, today, 5}, {6, false, today, 6}};
  for (const auto& c : cases) {
    CFSLineChartPanelUI ch;
    ch.SetPos({0, 0, 800, 500});
    ch.SetStock(1, L"600000", INT_MAX, false);
    ch.nDayNum = c.day_num;
    if (c.stored) {
      ch.mapDayPoints[days[0]] = std::vector<MinutePoint>(242);
      ch.mapDayPoints[days[1]] = std::vector<MinutePoint>(242);
      ch.mapDayPoints[today] = std::vector<MinutePoint>(10);
    }
    // Drops what SetStock recorded, so the counts below cover OnConnect alone.
    services.requests.clear();
    ASSERT_TRUE(ch.OnConnect());
    ASSERT_EQ(services.Count("batch"), 1) << c.day_num;
    const auto& r = services.requests.back();
    EXPECT_EQ(r.date, c.want_day) << c.day_num;
    EXPECT_EQ(r.count, c.want_count) << c.day_num;
    EXPECT_EQ(services.Count("hq+"), 1);
  }
}

TEST_F(FsDataTest, ADayShortOfTheMarketsPointCountIsIncomplete) {
  const int32_t today = services.current_minute.dwTradeSequence;
  auto days = testing::PastDays(today, 2);
  chart.nDayNum = 4;
  chart.mapDayPoints[days[0]] = std::vector<MinutePoint>(242);
  chart.mapDayPoints[days[1]] = std::vector<MinutePoint>(241);  // one short of 242
  services.requests.clear();
  chart.OnConnect();
  ASSERT_EQ(services.Count("batch"), 1);
  // One of four days is complete, so 4 - 1 = 3 are requested, and the request is dated by the
  // short day, not by today.
  EXPECT_EQ(services.requests.back().date, days[1]);
  EXPECT_EQ(services.requests.back().count, 3);
}

TEST_F(FsDataTest, NewTradingDayGoesBySequence) {
  EmitMinutes(1, "600000", MakeDay(10, 1), 10);
  // The same trading day announced with another calendar date (a night
  // session) is no new day.
  EmitCPTMin(1, services.current_minute.dwTradeSequence,
             services.current_minute.dwTradeSequence + 1, 1500);
  EXPECT_EQ(chart.mapDayPoints.size(), 1u);
  // A changed sequence is what makes a new day. The single day held is dropped and the chart moves
  // on to the new sequence.
  EmitCPTMin(1, 20261221, 20261221, 930);
  EXPECT_TRUE(chart.mapDayPoints.empty());
  EXPECT_EQ(chart.cptMin.dwTradeSequence, 20261221);
}

TEST_F(FsDataTest, NewTradingDayDropsTheOldestOfSeveral) {
  const int32_t today = services.current_minute.dwTradeSequence;
  auto days = testing::PastDays(today, 2);
  chart.nDayNum = 3;
  EmitBatch(1, "600000", {{days[0], MakeDay(10, 1)}, {days[1], MakeDay(10, 2)}},
            {{days[0], 10}, {days[1], 10}});
  EmitMinutes(1, "600000", MakeDay(10, 3), 10);
  ASSERT_EQ(chart.mapDayPoints.size(), 3u);
  EmitCPTMin(1, 20261221, 20261221, 930);
  // With nDayNum at 3, one of the three held days goes to make room for the new one. The first key
  // left is days[1], so days[0] was the one dropped.
  ASSERT_EQ(chart.mapDayPoints.size(), 2u);
  EXPECT_EQ(chart.mapDayPoints.begin()->first, days[1]);
}

TEST_F(FsDataTest, AverageIsRunningAmountOverVolumeAndAnIndexsIsItsPrice) {
  EmitMinutes(1, "600000", MakeDay(10, 1, 50), 10);
  double amount = 0;
  int64_t volume = 0;
  for (const auto& p : Today()) {
    amount += p.dAmount;
    volume += p.llVolume;
    // Until something has traded there is no volume to divide by, so such points are not compared.
    if (volume > 0) {
      EXPECT_NEAR(p.dAvgPrice, amount / volume, 1e-9);
    }
  }
  // A second chart listens on the same signals as the fixture's. Each takes only its own security,
  // so these minutes reach this one alone.
  CFSLineChartPanelUI index;
  index.SetStock(1, L"000001", INT_MAX, false);
  ASSERT_TRUE(index.bIsIndex);
  EmitMinutes(1, "000001", MakeDay(3000, 1, 50), 3000);
  for (const auto& p : index.mapDayPoints[services.current_minute.dwTradeSequence])
    EXPECT_DOUBLE_EQ(p.dAvgPrice, p.dPrice);
}

TEST_F(FsDataTest, QuoteWithoutOpenLeavesOpenUnknown) {
  testing::EmitQuote(1, "600000", 10.2, 10.0, 0);
  EXPECT_DOUBLE_EQ(chart.dNow, 10.2);
  EXPECT_DOUBLE_EQ(chart.dPreClose, 10.0);
  // An open of 0 in the quote means there is none yet. It must become kNoPrice, or it could be
  // taken for a real price of zero.
  EXPECT_EQ(chart.dOpen, kNoPrice);
}

TEST_F(FsDataTest, OverlaysAreKeyedByMarketAndCodeAndAskedOnce) {
  EXPECT_TRUE(chart.RequestOverlay(0, "000001"));
  EXPECT_TRUE(chart.RequestOverlay(1, "000001"));
  ASSERT_EQ(services.Count("min"), 2);
  // Both requests carry the same code, so the id is what ties an answer to its market. Only the
  // second is answered at first; the first id is kept for the late answer below.
  const int32_t id_sz = services.requests[services.requests.size() - 2].id;
  const int32_t id_sh = services.requests.back().id;
  EXPECT_NE(id_sz, id_sh);
  EXPECT_EQ(chart.mapOverlays.size(), 2u);
  structs::GetOverlayMinData_ans ans;
  ans.preClose = 12;
  for (const auto& p : MakeDay(12, 1, 30))
    ans.points[p.minute] = p;
  structs::ResultMsg msg;
  msg.reqId = id_sh;
  data_center::DataCenterSignals::GetInstance()->overlayMinData(ans, {}, msg);
  EXPECT_EQ(chart.mapOverlayData.count({1, "000001"}), 1u);
  EXPECT_EQ(chart.mapOverlayData.count({0, "000001"}), 0u);
  // Four at most.
  EXPECT_TRUE(chart.RequestOverlay(0, "399001"));
  EXPECT_TRUE(chart.RequestOverlay(1, "601318"));
  // Two overlays are held from above and two were just added, so this fifth request is refused.
  EXPECT_FALSE(chart.RequestOverlay(1, "600000"));
  // Removed overlays drop later answers.
  chart.RemoveAllOverlays();
  msg.reqId = id_sz;
  data_center::DataCenterSignals::GetInstance()->overlayMinData(ans, {}, msg);
  EXPECT_TRUE(chart.mapOverlayData.empty());
  EXPECT_FALSE(chart.bOverlay);
}

// The minute-file corpus: whole files load and take their final name; cut,
// misaligned, disordered and HTML files are rejected and deleted.
class MinFileCorpusTest : public FsDataTest {
 protected:
  // The base SetUp runs first, then the chart is switched to the history day whose file is loaded.
  // The process id in the folder name keeps parallel runs apart.
  void SetUp() override {
    FsDataTest::SetUp();
    dir = std::filesystem::temp_directory_path() / ("fs_minfile_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir / "work" / "min");
    services.home_dir = sysapi::Utf8ToWide(dir.string() + "/");
    chart.SetStock(1, L"600000", 20261201, false);
  }
  void TearDown() override { std::filesystem::remove_all(dir); }
  // Builds one 44-byte record: index at offset 4, open at 12, price at 24, volume at 28 and amount
  // at 36, with the other bytes zero. Prices are scaled by 10000 and amounts by 100, so 100000
  // loads as 10.0 and 1000000 as 10000. The 8-byte volume sits at an offset that is not a multiple
  // of 8, hence memcpy.
  static std::string Record(int index, uint32_t open, uint32_t price, int64_t vol, int64_t amount) {
    std::string r(44, '\0');
    std::memcpy(&r[4], &index, 4);
    std::memcpy(&r[12], &open, 4);
    std::memcpy(&r[24], &price, 4);
    std::memcpy(&r[28], &vol, 8);
    std::memcpy(&r[36], &amount, 8);
    return r;
  }
  // 241 records cover 120 morning minutes from 9:30 to 11:29, then the afternoon from 13:00.
  std::string WholeDay() {
    std::string s;
    for (int i = 0; i < 241; ++i)
      s += Record(i, 100000, 100000 + i * 10, 1000, 1000000);
    return s;
  }
  // Plays the part of the downloader. The request's text holds two paths joined by '|', and the
  // bytes go to the second, local one. The request must be the last one recorded when its text is
  // read. The temporary stream closes at the end of its statement, so the file is complete before
  // it is loaded.
  std::filesystem::path Write(const std::string& bytes) {
    chart.RequestLocalMinFile(1, "600000", 20261201);
    const std::wstring both = services.requests.back().text;
    const std::wstring local = both.substr(both.find(L'|') + 1);
    const std::filesystem::path p(sysapi::WideToUtf8(local));
    std::ofstream(p, std::ios::binary) << bytes;
    return p;
  }
  std::filesystem::path dir;
};

TEST_F(MinFileCorpusTest, WholeFileLoadsAndIsRenamed) {
  const auto p = Write(WholeDay());
  EXPECT_NE(services.requests.back().text.find(L"/playback_data/2026/12/01/min_100600000.dat"),
            std::wstring::npos);
  ASSERT_TRUE(chart.LoadLocalMinFile(sysapi::Utf8ToWide(p.string())));
  auto final_path = p;
  // Without an argument this strips the extension, which turns the download's temporary name into
  // the final one.
  final_path.replace_extension();
  EXPECT_FALSE(std::filesystem::exists(p));
  EXPECT_TRUE(std::filesystem::exists(final_path));
  const auto& day = chart.mapDayPoints[20261201];
  // The 241 records become 242 points because a point with time 0 is put in front. Record i
  // therefore lands at day[i + 1].
  ASSERT_EQ(day.size(), 242u);
  EXPECT_EQ(day[0].nTime, 0);
  EXPECT_DOUBLE_EQ(day[0].dPrice, 10.0);
  EXPECT_EQ(day[120].nTime, 689);  // index 119
  EXPECT_EQ(day[121].nTime, 780);  // index 120
  EXPECT_DOUBLE_EQ(day[1].dAmount, 10000);
}

TEST_F(MinFileCorpusTest, BadFilesAreRejectedAndDeleted) {
  // Index 3 follows 5, so the records run backwards although each is well formed and within the
  // day.
  std::string disordered = Record(0, 1, 1, 1, 1) + Record(5, 1, 1, 1, 1) + Record(3, 1, 1, 1, 1);
  // The truncated file is 100 records plus 17 bytes. The misaligned one is 3 + 438 = 441 bytes,
  // one over ten records, with its fields shifted by 3. Index 400 lies past the last valid one,
  // 240. The empty file has a length divisible by 44, so a length check alone would let it
  // through.
  const struct {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"truncated", WholeDay().substr(0, 44 * 100 + 17)},
      {"misaligned", std::string(3, '\0') + WholeDay().substr(0, 44 * 10 - 3 + 1)},
      {"disordered", disordered},
      {"beyond the day", Record(0, 1, 1, 1, 1) + Record(400, 1, 1, 1, 1)},
      {"html", "<html><body>404 Not Found</body></html>\n\n\n\n"},
      {"empty", ""},
  };
  for (const auto& c : cases) {
    const auto p = Write(c.bytes);
    EXPECT_FALSE(chart.LoadLocalMinFile(sysapi::Utf8ToWide(p.string()))) << c.name;
    EXPECT_FALSE(std::filesystem::exists(p)) << c.name;
    // A file rejected part way must leave no partial day behind, not even the records before the
    // bad one.
    EXPECT_TRUE(chart.mapDayPoints.empty()) << c.name;
  }
}

TEST_F(MinFileCorpusTest, FailedDownloadLoadsNothing) {
  const auto p = Write(WholeDay());
  // The bytes are a valid whole day, so only the false flag, which reports a failed download, can
  // cause the refusal. The file is still deleted.
  EXPECT_FALSE(chart.LoadLocalMinFile(sysapi::Utf8ToWide(p.string()), false));
  EXPECT_FALSE(std::filesystem::exists(p));
  EXPECT_TRUE(chart.mapDayPoints.empty());
}

}  // namespace
}  // namespace fsline
