// The chart's data part on its own, with no chart and no window, on a
// recording stand-in of the data center and the store, answers emitted on
// the real hub: the requests of each period, refusals and time-outs, the
// answers of other parts and other securities, ex-rights copies in step,
// minute bars, the money-flow slots, the caches, and what the part tells
// its listener.
#include <gtest/gtest.h>

#include <cstring>

#include <filesystem>
#include <memory>
#include <utility>
#include <vector>

#include "app/charts/kline/kline_data.h"
#include "app/charts/kline/tests/support/kline_fixture.h"
#include "datacenter/data_center_signals.h"

namespace kline {
namespace {

namespace fs = std::filesystem;
using testing::EmitMinutes;
using testing::EmitQuote;
using testing::MakeDays;
using testing::MakeMinutes;
using testing::QX;
using testing::RecordingServices;
using testing::StartData;

constexpr int32_t kToday = 20261218;  // a Friday

BarMap History(const RecordingServices::Request& r) {
  return testing::StandInHistory(r, kToday);
}

void AnswerAll(RecordingServices& s, size_t from = 0) {
  testing::AnswerAll(s, kToday, from);
}

// Records what the data part tells its owner.
class RecordingListener : public IKLineDataListener {
 public:
  void OnTodayItemUpdated(int old_count, int new_count) override {
    today.emplace_back(old_count, new_count);
  }
  void OnPageMerged(int period, bool history) override { pages.emplace_back(period, history); }
  void OnCycleBarsBuilt() override { ++cycles; }
  void OnShownDataChanged() override { ++shown; }
  void OnNoDataChanged(bool no_data) override { no_data_calls.push_back(no_data); }
  bool OnOverlayBarsChanged() override {
    ++overlays;
    return true;
  }
  std::vector<std::pair<int, int>> today;
  std::vector<std::pair<int, bool>> pages;
  std::vector<bool> no_data_calls;
  int cycles = 0, shown = 0, overlays = 0;
};

class KLineDataTest : public ::testing::Test {
 protected:
  void SetUp() override { services_.SetTradeDate(kToday); }
  RecordingServices services_;
};

TEST_F(KLineDataTest, RequestsOfEachPeriod) {
  struct Case {
    int period;
    int32_t line_type;
    int32_t count;
  } cases[] = {
      {kPeriodDay, 0, 300},  {kPeriod1Min, 1, 2},   {kPeriod5Min, 2, 6},    {kPeriod15Min, 3, 19},
      {kPeriod30Min, 4, 38}, {kPeriod60Min, 5, 75}, {kPeriodWeek, 0, 1000}, {kPeriodYear, 0, 1000},
  };
  for (const Case& c : cases) {
    services_.requests.clear();
    KLineData data;
    StartData(&data, c.period, 1, L"600000");
    const auto* k = services_.Last("kline");
    ASSERT_NE(nullptr, k) << c.period;
    EXPECT_EQ(1, services_.Count("kline")) << c.period;
    EXPECT_EQ(c.line_type, k->line_type) << c.period;
    EXPECT_EQ(c.count, k->count) << c.period;
    EXPECT_EQ(1, k->push_flag);
    EXPECT_EQ(int64_t{kToday} * 10000, k->date);  // the market's trade date
    // The quote registration keeps an id of the counter, not the code.
    const auto* hq = services_.Last("hq+");
    ASSERT_NE(nullptr, hq);
    EXPECT_NE(600000, hq->id);
    EXPECT_EQ(hq->id, data.hq_req_id());
    EXPECT_EQ(c.period == kPeriodDay ? 1 : 0, services_.Count("mflow")) << c.period;
  }
}

// A money-flow answer that never comes holds the next money-flow request
// back only until the issued request times out.
TEST_F(KLineDataTest, AnUnansweredMoneyFlowRequestExpires) {
  KLineData data;
  StartData(&data, kPeriodDay, 1, L"600000");
  ASSERT_EQ(1, services_.Count("mflow"));
  ASSERT_EQ(1, services_.Count("mflowex"));
  data.ReqMFlowByDay();
  data.ReqMFlowByDayEx();
  EXPECT_EQ(1, services_.Count("mflow"));  // one page at a time
  data.set_issued_timeout_ms(0);
  data.ReqMFlowByDay();
  data.ReqMFlowByDayEx();
  EXPECT_EQ(2, services_.Count("mflow"));
  EXPECT_EQ(2, services_.Count("mflowex"));
  // The K-line push registration expired with them: a history page may go.
  EXPECT_EQ(kNoId, data.Series().GetCycleData(kPeriodDay)->nSyncPushReqID);
}

// An older page and then quotes adjust only what changed; the copies stay
// those of the whole series adjusted afresh.
TEST_F(KLineDataTest, OlderPagesKeepTheAdjustedCopiesInStep) {
  const QXList events = {QX(20251020, 2, 10), QX(20260304, 0.8, 0),
                         QX(20261215, 0, 0, 0, 0, 0, 0.95)};
  services_.SetQX(1, "600000", events);
  KLineData data;
  KLineSeries& series = data.Series();
  StartData(&data, kPeriodDay, 1, L"600000");
  AnswerAll(services_);
  auto in_step = [&](const char* when) {
    BarMap front, back;
    ASSERT_TRUE(AdjustSeriesPairInto(*series.m_pCurPeriodData, events, &front, &back));
    for (auto [got, want] :
         {std::pair{&series.m_mapFrontQX, &front}, std::pair{&series.m_mapBackQX, &back}}) {
      ASSERT_EQ(want->size(), got->size()) << when;
      for (auto x = got->begin(), y = want->begin(); x != got->end(); ++x, ++y) {
        ASSERT_EQ(y->first, x->first) << when;
        ASSERT_EQ(0, std::memcmp(&x->second, &y->second, sizeof(KLineBar)))
            << when << " key " << x->first;
      }
    }
  };
  in_step("first page");
  for (int page = 0; page < 2; ++page) {
    data.KLineDataReq(KLStruct::eZoomOut, false);
    const auto* hist = services_.Last("kline");
    ASSERT_EQ(0, hist->push_flag);
    services_.EmitKLine(
        *hist, MakeDays(series.m_pCurPeriodData->begin()->second.date, 300, 9, 3 + page), false);
    in_step(page == 0 ? "second page" : "third page");
  }
  EXPECT_EQ(899u, series.m_pCurPeriodData->size());
  EmitQuote(1, "600000", kToday, 10.2, 9.8, 10.0, 10.3, 9.9, 5000, 51000);
  in_step("a quote");
}

TEST_F(KLineDataTest, EveryDataPartTakesOnlyItsOwnAnswers) {
  KLineData a, b;
  StartData(&a, kPeriodDay, 1, L"600000");
  const auto req_a = *services_.Last("kline");
  StartData(&b, kPeriodDay, 1, L"600000");
  const auto req_b = *services_.Last("kline");
  EXPECT_NE(req_a.id, req_b.id);
  services_.EmitKLine(req_a, History(req_a));
  EXPECT_EQ(301u, a.Series().m_pCurPeriodData->size());
  EXPECT_TRUE(b.Series().m_pCurPeriodData->empty());
  // A short answer to A never stops B; an id nobody issued changes nothing.
  auto foreign = req_b;
  foreign.id = 4242;
  services_.EmitKLine(foreign, MakeDays(kToday - 1, 3, 1, 1));
  EXPECT_TRUE(b.Series().m_pCurPeriodData->empty());
  EXPECT_FALSE(b.Series().m_bNoMoreHis);
  // Shenzhen 000001 and Shanghai 000001 share their number, not their data.
  KLineData sh, sz;
  StartData(&sh, kPeriodDay, 1, L"000001");
  const auto req_sh = *services_.Last("kline");
  StartData(&sz, kPeriodDay, 0, L"000001");
  EXPECT_NE(sh.hq_req_id(), sz.hq_req_id());
  services_.EmitKLine(req_sh, History(req_sh));
  const BarMap& sh_bars = *sh.Series().m_pCurPeriodData;
  EXPECT_EQ(301u, sh_bars.size());
  EXPECT_TRUE(sz.Series().m_pCurPeriodData->empty());
  // A quote of the Shenzhen security is not the Shanghai part's bar.
  const KLineBar stand_in = sh_bars.rbegin()->second;
  EmitQuote(0, "000001", kToday, 99, 98, 98.5, 99.5, 97, 1000, 99000);
  EXPECT_EQ(stand_in.close, sh_bars.rbegin()->second.close);
  EXPECT_EQ(0, sh_bars.rbegin()->second.volume);
  EXPECT_TRUE(sz.Series().m_pCurPeriodData->empty());  // live updates wait for its first page
}

TEST_F(KLineDataTest, MinuteBarsFollowTheMinutePoints) {
  KLineData data;
  StartData(&data, kPeriod5Min, 1, L"600000");
  AnswerAll(services_);
  const BarMap& bars = *data.Series().m_pCurPeriodData;
  const size_t held = bars.size();
  EmitMinutes(1, "600000", MakeMinutes(kToday, 12, 10, 2));
  EXPECT_EQ(held + 3, bars.size());
  EXPECT_EQ(202612180945, bars.rbegin()->first);
  // Another security's minutes are not this part's.
  EmitMinutes(0, "600000", MakeMinutes(kToday, 30, 10, 2));
  EXPECT_EQ(held + 3, bars.size());
}

TEST_F(KLineDataTest, CompactMoneyFlowSlotsAreCutByDisconnect) {
  KLineData data;
  data.set_mflow_in_compact(true);
  data.Series().m_nPeriod = kPeriodDay;
  ASSERT_EQ(1, data.Series().m_nChartMode);  // compact
  data.Bind(1, L"600000");
  data.Connect();
  data.Connect();
  EXPECT_TRUE(data.mflow_connected());
  data.Disconnect();
  EXPECT_FALSE(data.connected());
  structs::GetStockMFlow_ans push;
  push.date = kToday;
  push.market = 1;
  std::strcpy(push.code, "600000");
  data_center::DataCenterSignals::GetInstance()->stockMFlow(push, {}, {});
  EXPECT_TRUE(data.Series().m_mapMFlowByDay.empty());
  data.Connect();
  data_center::DataCenterSignals::GetInstance()->stockMFlow(push, {}, {});
  EXPECT_EQ(1u, data.Series().m_mapMFlowByDay.size());
  // Without money flow the compact part leaves those slots alone.
  KLineData plain;
  plain.Bind(1, L"600000");
  plain.Connect();
  EXPECT_TRUE(plain.connected());
  EXPECT_FALSE(plain.mflow_connected());
  data_center::DataCenterSignals::GetInstance()->stockMFlow(push, {}, {});
  EXPECT_TRUE(plain.Series().m_mapMFlowByDay.empty());
}

TEST_F(KLineDataTest, CachesAreWrittenByTheRequesterOnly) {
  const fs::path root = fs::temp_directory_path() / "kline_data_cache_test";
  fs::remove_all(root);
  services_.folder = root.wstring();
  services_.cache = true;
  {
    KLineData a, b;
    EXPECT_TRUE(a.use_local_cache());
    StartData(&a, kPeriodDay, 1, L"600000");
    StartData(&b, kPeriodDay, 0, L"399001");
    const auto req_b = *services_.Last("kline");
    services_.EmitKLine(req_b, History(req_b));
    EXPECT_TRUE(fs::exists(root / "kline" / "0_399001.data"));
    EXPECT_FALSE(fs::exists(root / "kline" / "1_600000.data"));
    // A second part of 399001 opens with the cached bars and asks only
    // for what is missing.
    KLineData c;
    StartData(&c, kPeriodDay, 0, L"399001");
    EXPECT_EQ(300u, c.Series().m_pCurPeriodData->size());  // 299 cached and the stand-in Friday
    EXPECT_EQ(2, services_.Last("kline")->count);          // Thursday held, Friday wanted
  }
  fs::remove_all(root);
}

// The owner hears of every merged page (older or newer), of today's bar
// counts, of week bars built from the day bars, and of "no data" while a
// failed series has no bars; a failure is asked for once more, then no
// more.
TEST_F(KLineDataTest, TheListenerHearsOfPagesCountsAndNoData) {
  {
    RecordingListener heard;
    KLineData data;
    data.SetListener(&heard);
    StartData(&data, kPeriodDay, 1, L"600000");
    AnswerAll(services_);
    ASSERT_EQ(1u, heard.pages.size());
    EXPECT_EQ(std::make_pair(int{kPeriodDay}, false), heard.pages[0]);
    // The page of 300 days and Friday's stand-in bar.
    ASSERT_FALSE(heard.today.empty());
    EXPECT_EQ(std::make_pair(300, 301), heard.today.back());
    data.KLineDataReq(KLStruct::eZoomOut, false);
    const auto hist = *services_.Last("kline");
    ASSERT_EQ(0, hist.push_flag);
    services_.EmitKLine(hist,
                        MakeDays(data.Series().m_pCurPeriodData->begin()->second.date, 300, 9, 3));
    ASSERT_EQ(2u, heard.pages.size());
    EXPECT_EQ(std::make_pair(int{kPeriodDay}, true), heard.pages[1]);
    EXPECT_TRUE(heard.no_data_calls.empty());
    EXPECT_EQ(0, heard.cycles);
    data.SetListener(nullptr);
  }
  {
    RecordingListener heard;
    KLineData week;
    week.SetListener(&heard);
    StartData(&week, kPeriodWeek, 1, L"600000");
    AnswerAll(services_, services_.requests.size() - 1);
    EXPECT_EQ(1, heard.cycles);
    EXPECT_TRUE(heard.pages.empty());
    EXPECT_FALSE(week.Series().m_pCurPeriodData->empty());
    week.SetListener(nullptr);
  }
  RecordingListener heard;
  KLineData data;
  data.SetListener(&heard);
  StartData(&data, kPeriodDay, 1, L"600000");
  const auto first = *services_.Last("kline");
  const int klines = services_.Count("kline");
  services_.EmitKLine(first, {}, true, 1);
  EXPECT_TRUE(data.no_data());
  EXPECT_EQ(std::vector<bool>{true}, heard.no_data_calls);
  ASSERT_EQ(klines + 1, services_.Count("kline"));  // once more
  const auto again = *services_.Last("kline");
  EXPECT_EQ(first.date, again.date);
  EXPECT_EQ(first.count, again.count);
  EXPECT_EQ(first.push_flag, again.push_flag);
  ASSERT_EQ(1u, data.issued().count(again.id));
  EXPECT_EQ(1, data.issued().at(again.id).failures);
  services_.EmitKLine(again, {}, true, 1);
  EXPECT_EQ(klines + 1, services_.Count("kline"));  // then no more
  EXPECT_TRUE(data.issued().count(again.id) == 0);
  // Bars of a new registration end the "no data".
  data.KLineDataReq(KLStruct::ePushRegist, true);
  ASSERT_EQ(klines + 2, services_.Count("kline"));
  services_.EmitKLine(*services_.Last("kline"), History(*services_.Last("kline")));
  EXPECT_FALSE(data.no_data());
  EXPECT_EQ((std::vector<bool>{true, true, false}), heard.no_data_calls);
  EXPECT_EQ(301u, data.Series().m_pCurPeriodData->size());
  data.SetListener(nullptr);
}

}  // namespace
}  // namespace kline
