// The indicator manager's data provider over a store of hand-made records:
// every request kind's source, alignment and value, the day-period rule,
// today's fallbacks, the valuation windows and the destination's capacity.
#include <gtest/gtest.h>

#include <cmath>

#include "app/charts/indicators/tests/test_util.h"
#include "app/charts/indicators/zb_mgr.h"

namespace {

using zb_testing::RecordBuilder;

constexpr float kUntouched = -7.0f;
const std::string kCode = "600000";

class DataProviderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    zb_testing::InitZBMgr();
    mgr_ = ZBMgr::GetInstance();
    mgr_->ClearStores();
    mgr_->SetMarketData(&data_);
    mgr_->SetLocalDateForTest([] { return 20240110; });
    data_.today = 20240105;
    bars_ = zb_testing::BarsOn({20240102, 20240103, 20240104, 20240105});
  }
  void TearDown() override {
    mgr_->SetMarketData(nullptr);
    mgr_->SetLocalDateForTest(nullptr);
  }

  // Asks for |kind| over the bars with a destination of |floats_per_bar|
  // floats per bar pre-filled with kUntouched; |count| is the capacity in
  // records (default: one per bar).
  std::vector<float> Ask(int kind,
                         uint16_t period = kPeriodDay,
                         int floats_per_bar = 1,
                         int market = 1,
                         int count = -1) {
    ICalcKernel k = zb_testing::KernelOver(bars_, period);
    std::vector<float> out(bars_.size() * floats_per_bar + 4, kUntouched);
    const uint32_t capacity = count < 0 ? static_cast<uint32_t>(bars_.size()) : count;
    result_ = mgr_->Provide(kCode.c_str(), static_cast<uint16_t>(market),
                            static_cast<uint16_t>(kind), out.data(), capacity, &k);
    return out;
  }

  ZBMgr* mgr_ = nullptr;
  zb_testing::FixtureMarketData data_;
  std::vector<BarRecord> bars_;
  int result_ = 0;
};

TEST_F(DataProviderTest, UnknownKindsWriteNothingAndDeliverNothing) {
  for (int kind : {0, 99, 105, 300, 999}) {
    SCOPED_TRACE(kind);
    const std::vector<float> out = Ask(kind);
    EXPECT_EQ(result_, 0);
    for (float v : out)
      EXPECT_EQ(v, kUntouched);
  }
}

TEST_F(DataProviderTest, DayKindsWriteNothingOnAWeeklyChart) {
  mgr_->Shx(1, kCode)[20240101] = RecordBuilder(28).At<int64_t>(0, 5).Build();
  mgr_->MarginDelta(1, kCode)[20240102] = RecordBuilder(40).At<int64_t>(24, 100).Build();
  for (int kind :
       {601, 541, 551, 701, 801, 851, 251, 231, 164, 165, 200, 202, 214, 510, 512, 520, 522, 530}) {
    SCOPED_TRACE(kind);
    const std::vector<float> out = Ask(kind, kPeriodWeek, 9);
    EXPECT_EQ(result_, 0);
    for (float v : out)
      EXPECT_EQ(v, kUntouched);
  }
}

TEST_F(DataProviderTest, ShxLastOnOrBefore) {
  mgr_->Shx(1, kCode)[20240103] =
      RecordBuilder(28).At<int64_t>(0, 1234).At<int64_t>(20, 56789).Build();
  std::vector<float> out = Ask(601);
  EXPECT_EQ(result_, 4);
  EXPECT_EQ(out[0], 0.0f);  // nothing before: 0
  EXPECT_EQ(out[1], 1234.0f);
  EXPECT_EQ(out[3], 1234.0f);
  out = Ask(602);
  EXPECT_FLOAT_EQ(out[2], 5.6789f);
}

TEST_F(DataProviderTest, StaffExactAndTodaysFallbacks) {
  auto rec = [](int64_t first, int64_t second) {
    return RecordBuilder(52).At<int64_t>(4, first).At<int64_t>(12, second).Build();
  };
  mgr_->Wxppe(1, kCode)[20240102] = rec(11, 21);
  mgr_->Wxppe(1, kCode)[20240103] = rec(12, 22);
  data_.quotes[{1, kCode}] = {12.5, 1.2};
  std::vector<float> out = Ask(541);
  EXPECT_EQ(out[0], 11.0f);
  EXPECT_EQ(out[1], 12.0f);
  EXPECT_EQ(out[2], kUntouched);  // no record, not today
  EXPECT_EQ(out[3], 125000.0f);   // today: the last price x 10000
  out = Ask(542);
  EXPECT_EQ(out[3], 22.0f);  // today: the newest record's value
  // A suspended stock today: the newest record's first value.
  data_.quotes[{1, kCode}] = {0.0, 0.0};
  EXPECT_EQ(Ask(541)[3], 12.0f);
  data_.quotes[{1, kCode}] = {12.5, 7654321.0};
  EXPECT_EQ(Ask(541)[3], 12.0f);
}

TEST_F(DataProviderTest, CiExactAndToday) {
  const int32_t ref1 = 100000001, ref2 = 200000001;  // 1/000001 and 0/000001
  mgr_->CI(1, kCode)[20240103] = RecordBuilder(28)
                                     .At<int32_t>(4, ref1)
                                     .At<int32_t>(8, ref2)
                                     .At<int64_t>(12, 50000)
                                     .At<int64_t>(20, -20000)
                                     .Build();
  data_.quotes[{1, kCode}] = {10.0, 2.0};
  data_.quotes[{1, "000001"}] = {3000.0, 1.0};
  data_.quotes[{0, "000001"}] = {0.0, 5.0};  // suspended: counts as 0
  std::vector<float> out = Ask(551);
  EXPECT_EQ(out[1], 50000.0f);
  EXPECT_EQ(out[0], kUntouched);
  const double want551 = ((50000 * 1e-4 / 100 + 1) * 102.0 / 101.0 - 1) * 100 * 10000;
  EXPECT_FLOAT_EQ(out[3], static_cast<float>(want551));
  out = Ask(552);
  EXPECT_EQ(out[1], -20000.0f);
  const double want552 = ((-20000 * 1e-4 / 100 + 1) * 102.0 / 100.0 - 1) * 100 * 10000;
  EXPECT_FLOAT_EQ(out[3], static_cast<float>(want552));
  // Market 8 gives 0 for today's 552.
  mgr_->CI(8, kCode) = mgr_->CI(1, kCode);
  EXPECT_EQ(Ask(552, kPeriodDay, 1, 8)[3], 0.0f);
}

TEST_F(DataProviderTest, EmotionVortelianAndHolderChange) {
  mgr_->Rdqx()[20240102] =
      RecordBuilder(16).At<int32_t>(4, 1).At<int32_t>(8, 2).At<int32_t>(12, 3).Build();
  EXPECT_EQ(Ask(702)[0], 2.0f);
  EXPECT_EQ(Ask(703)[1], kUntouched);
  EXPECT_EQ(Ask(704)[0], kUntouched);
  mgr_->Szcs(1, kCode)[20240104] = RecordBuilder(24).At<int32_t>(20, 55).Build();
  EXPECT_EQ(Ask(805)[2], 55.0f);
  EXPECT_EQ(Ask(806)[2], kUntouched);
  mgr_->HolderChange()[20240103] =
      RecordBuilder(36).At<int64_t>(12, 900).At<double>(28, 1.5).Build();
  std::vector<float> out = Ask(851);
  EXPECT_EQ(out[0], 900.0f);  // first on or after
  EXPECT_EQ(out[1], 900.0f);
  EXPECT_EQ(out[2], 0.0f);  // none after: 0
  EXPECT_EQ(Ask(852)[0], 1.5f);
  EXPECT_EQ(Ask(853)[0], kUntouched);
}

TEST_F(DataProviderTest, GzzzAndQsqbHistoryThenLatest) {
  auto rec = [](int32_t date, int32_t v1) {
    return RecordBuilder(28)
        .At<int32_t>(0, date)
        .At<int32_t>(4, v1)
        .At<int32_t>(8, 999999999)
        .Build();
  };
  // An empty history writes nothing even when the latest record has a date.
  mgr_->GzzzLatest(1, kCode) = rec(20240105, 40000);
  EXPECT_EQ(Ask(231)[3], kUntouched);
  EXPECT_EQ(result_, 0);
  mgr_->GzzzHistory(1, kCode)[20240102] = rec(20240102, 10000);
  std::vector<float> out = Ask(231);
  EXPECT_EQ(out[0], 1.0f);
  EXPECT_EQ(out[1], kUntouched);
  EXPECT_EQ(out[3], 4.0f);             // the latest record, dated the bar's day
  EXPECT_EQ(Ask(232)[0], kUntouched);  // 999999999 leaves the output
  mgr_->QsqbHistory(1, kCode)[20240103] = rec(20240103, 25000);
  EXPECT_EQ(Ask(236)[1], 2.5f);
}

TEST_F(DataProviderTest, ShareHistoryTakesTheDateList) {
  data_.shares[{1, kCode}] = {{{20240103, 1000}, {20240105, 2000}}, {{20240101, 500}}};
  const uint32_t dates[] = {20240102, 20240104, 20240106};
  std::vector<float> out(8, kUntouched);
  EXPECT_EQ(mgr_->Provide(kCode.c_str(), 1, 103, out.data(), 3, const_cast<uint32_t*>(dates)), 3);
  EXPECT_EQ(out[0], 1000.0f);  // all later: the earliest
  EXPECT_EQ(out[1], 500.0f);
  EXPECT_EQ(out[2], 1000.0f);
  EXPECT_EQ(out[4], 2000.0f);
  EXPECT_EQ(out[6], kUntouched);  // past the capacity
  data_.shares[{1, kCode}].second.clear();
  std::vector<float> none(8, kUntouched);
  EXPECT_EQ(mgr_->Provide(kCode.c_str(), 1, 103, none.data(), 3, const_cast<uint32_t*>(dates)), 0);
  EXPECT_EQ(none[0], kUntouched);
  // Kind 820: the finance record's shares on every bar.
  data_.finance[{1, kCode}] = {3e9, 1e9};
  std::vector<float> cap(8, kUntouched);
  EXPECT_EQ(mgr_->Provide(kCode.c_str(), 1, 820, cap.data(), 2, const_cast<uint32_t*>(dates)), 2);
  EXPECT_EQ(cap[0], 3e9f);
  EXPECT_EQ(cap[3], 1e9f);
  EXPECT_EQ(cap[4], kUntouched);
}

TEST_F(DataProviderTest, QuoteSnapshot) {
  data_.quotes[{1, kCode}] = {10.5, 1.0, 10.0, 10.1, 10.8, 9.9, 123456, 1.5e6};
  std::vector<uint8_t> snap(kQuoteSnapshotSize, 0);
  EXPECT_EQ(mgr_->Provide(kCode.c_str(), 1, 104, snap.data(), 1, nullptr), 1);
  float f = 0;
  std::memcpy(&f, &snap[2], 4);
  EXPECT_EQ(f, 10.0f);
  std::memcpy(&f, &snap[18], 4);
  EXPECT_EQ(f, 10.5f);
  uint32_t volume = 0;
  std::memcpy(&volume, &snap[22], 4);
  EXPECT_EQ(volume, 123456u);
  std::memcpy(&f, &snap[30], 4);
  EXPECT_EQ(f, 1.5e6f);
  std::vector<uint8_t> none(kQuoteSnapshotSize, 0);
  EXPECT_EQ(mgr_->Provide("999999", 1, 104, none.data(), 1, nullptr), 0);
}

TEST_F(DataProviderTest, MoneyFlowNineFloatsPerBarWithinTheCapacity) {
  RecordBuilder rec(192);
  for (int f = 0; f < 8; ++f)
    rec.At<double>(16 + 8 * f, 100.0 + f);
  rec.At<double>(120, 77.0);
  mgr_->SetMFlowByDayData(1, kCode, {{20240102, rec.Build()}, {20240105, rec.Build()}});
  std::vector<float> out = Ask(164, kPeriodDay, 9);
  EXPECT_EQ(out[0], kUntouched);  // [9i] is left
  EXPECT_EQ(out[1], 100.0f);
  EXPECT_EQ(out[8], 107.0f);
  EXPECT_EQ(out[9 + 1], kUntouched);  // no record on the second bar
  EXPECT_EQ(out[27 + 8], 107.0f);
  out = Ask(165, kPeriodDay, 9);
  EXPECT_EQ(out[1], 77.0f);
  EXPECT_EQ(out[2], 0.0f);
  // A destination of two records gets two records, not four.
  out = Ask(164, kPeriodDay, 9, 1, 2);
  EXPECT_EQ(out[27 + 1], kUntouched);
  EXPECT_EQ(out[36], kUntouched);
}

TEST_F(DataProviderTest, StoresWithoutWriterGiveZeros) {
  std::vector<float> out = Ask(200);
  EXPECT_EQ(out[3], 0.0f);
  out = Ask(202);
  EXPECT_EQ(out[0], 0.0f);
  EXPECT_EQ(out[1], kUntouched);
  EXPECT_EQ(result_, 1);
}

TEST_F(DataProviderTest, HcswStopsAtTodayWithoutTodaysRecord) {
  mgr_->Hcsw(1, kCode)[20240103] = RecordBuilder(12).At<int32_t>(4, 7).At<int32_t>(8, 8).Build();
  std::vector<float> out = Ask(214);
  EXPECT_EQ(out[0], kUntouched);  // older than the first record
  EXPECT_EQ(out[1], 7.0f);
  EXPECT_EQ(out[2], 7.0f);
  EXPECT_EQ(out[3], kUntouched);  // today, and the record found is not today's
  mgr_->Hcsw(1, kCode)[20240105] = RecordBuilder(12).At<int32_t>(8, 9).Build();
  EXPECT_EQ(Ask(215)[3], 9.0f);
}

TEST_F(DataProviderTest, ForeignHoldingAndMargin) {
  mgr_->ForeignHold(1, kCode)[20240103] =
      RecordBuilder(20).At<int32_t>(8, 12345).At<int64_t>(12, 888).Build();
  std::vector<float> out = Ask(510);
  EXPECT_FLOAT_EQ(out[0], 1.2345f);
  EXPECT_EQ(out[3], 0.0f);
  EXPECT_EQ(Ask(511)[1], 888.0f);
  EXPECT_EQ(Ask(512)[0], 1.0f);
  mgr_->MarginDelta(1, kCode)[20240104] =
      RecordBuilder(40).At<int64_t>(24, 12345).At<int64_t>(32, -500).Build();
  out = Ask(520);
  EXPECT_FLOAT_EQ(out[2], 123.45f);
  EXPECT_EQ(out[0], 0.0f);
  EXPECT_EQ(Ask(521)[2], -5.0f);
  out = Ask(522);
  EXPECT_EQ(out[0], 1.0f);
  EXPECT_EQ(out[3], 1.0f);
  mgr_->SetMFlowByDayExData(1, kCode,
                            {{20240105, RecordBuilder(192).At<double>(120, 3.5).Build()}});
  out = Ask(530);
  EXPECT_EQ(out[3], 3.5f);
  EXPECT_EQ(out[0], 0.0f);
}

class ValuationTest : public DataProviderTest {
 protected:
  // Band values per window (3, 5, 10 years) at the record's offsets.
  static ZBDayRecord Bands(int32_t three, int32_t five, int32_t ten) {
    RecordBuilder r(128);
    for (int k = 0; k < 5; ++k) {
      r.At<int32_t>(8 + 4 * k, three == 0 ? 0 : three + k);
      r.At<int32_t>(28 + 4 * k, five == 0 ? 0 : five + k);
      r.At<int32_t>(48 + 4 * k, ten == 0 ? 0 : ten + k);
    }
    return r.Build();
  }
};

TEST_F(ValuationTest, TheYearSettingPicksTheWindowAndTheCutOff) {
  bars_ = zb_testing::BarsOn({20130105, 20150105, 20200105, 20240105});
  for (const auto& b : bars_)
    mgr_->Valuation(1, kCode).records[b.year * 10000 + b.month * 100 + b.day] =
        Bands(300, 500, 1000);
  // Three years (the default): only the last bar lies after 20210110.
  std::vector<float> out = Ask(251);
  EXPECT_EQ(out[2], kUntouched);
  EXPECT_EQ(out[3], 300.0f);
  EXPECT_EQ(mgr_->Valuation(1, kCode).window_flags[0], 1);
  // Ten years: from 20140110 on, the ten-year bands.
  mgr_->GetParamOverride("\xB9\xC0\xD6\xB5\xCD\xA8\xB5\xC0").first = 10;
  out = Ask(253);
  EXPECT_EQ(out[0], kUntouched);
  EXPECT_EQ(out[1], 1002.0f);
  EXPECT_EQ(out[3], 1002.0f);
  EXPECT_EQ(mgr_->Valuation(1, kCode).window_flags[2], 1);
  mgr_->GetParamOverride("\xB9\xC0\xD6\xB5\xCD\xA8\xB5\xC0").first = 5;
  EXPECT_EQ(Ask(255)[3], 504.0f);
  EXPECT_EQ(Ask(258)[3], kUntouched);  // no band of that id
}

TEST_F(ValuationTest, ANonPositiveValueStepsBackToAnEarlierRecord) {
  ZBDatedMap& records = mgr_->Valuation(1, kCode).records;
  records[20240102] = Bands(300, 0, 0);
  records[20240103] = Bands(0, 0, 0);
  records[20240104] = Bands(-5, 0, 0);
  records[20240105] = Bands(310, 0, 0);
  std::vector<float> out = Ask(251);
  EXPECT_EQ(out[0], 300.0f);
  EXPECT_EQ(out[1], 300.0f);  // stepped back
  EXPECT_EQ(out[2], 300.0f);
  EXPECT_EQ(out[3], 310.0f);
  out = Ask(261);
  EXPECT_EQ(out[0], 0.0f);
  EXPECT_EQ(out[1], 1.0f);  // zero band: flag 1
  EXPECT_EQ(out[2], 1.0f);  // negative band: flag 1
  // The map's first record with no value gives the id minus 250.
  records[20240102] = Bands(0, 0, 0);
  EXPECT_EQ(Ask(261)[0], 11.0f);
}

TEST_F(ValuationTest, SingleRecordBandValue) {
  float v = 0;
  EXPECT_TRUE(mgr_->ValuationBandValue(252, &v, Bands(300, 500, 1000)));
  EXPECT_EQ(v, 301.0f);
  EXPECT_TRUE(mgr_->ValuationBandValue(265, &v, Bands(300, 500, 1000)));
  EXPECT_EQ(v, 304.0f);
  EXPECT_FALSE(mgr_->ValuationBandValue(257, &v, Bands(300, 500, 1000)));
  EXPECT_FALSE(mgr_->ValuationBandValue(251, &v, std::string(10, '\0')));
}

// The searches go on from the last bar's record; bars out of date order
// still find theirs.
TEST_F(DataProviderTest, BarsOutOfOrderStillFindTheirRecords) {
  bars_ = zb_testing::BarsOn({20240105, 20240102, 20240104, 20240103});
  mgr_->Szcs(1, kCode)[20240102] = RecordBuilder(8).At<int32_t>(4, 2).Build();
  mgr_->Szcs(1, kCode)[20240105] = RecordBuilder(8).At<int32_t>(4, 5).Build();
  std::vector<float> out = Ask(801);
  EXPECT_EQ(out[0], 5.0f);
  EXPECT_EQ(out[1], 2.0f);
  EXPECT_EQ(out[2], kUntouched);
  mgr_->Shx(1, kCode)[20240103] = RecordBuilder(8).At<int64_t>(0, 3).Build();
  out = Ask(601);
  EXPECT_EQ(out[0], 3.0f);
  EXPECT_EQ(out[1], 0.0f);
  EXPECT_EQ(out[2], 3.0f);
  EXPECT_EQ(out[3], 3.0f);
}

// The provider as the kernel reaches it: the registered function answers
// with the records delivered.
TEST_F(DataProviderTest, RegisteredProviderAnswersThroughTheHostShape) {
  mgr_->Shx(1, kCode)[20240101] = RecordBuilder(28).At<int64_t>(0, 5).Build();
  ICalcKernel k = zb_testing::KernelOver(bars_, kPeriodDay);
  std::vector<float> out(4, kUntouched);
  EXPECT_EQ(ZBMgr::DataProvider(kCode.c_str(), 1, 601, out.data(), 4, RequestMark{}, RequestMark{},
                                0, &k),
            4);
  EXPECT_EQ(out[3], 5.0f);
}

// A formula of host data through the calc kernel, the plug-in and this
// provider: money flow of the bars with records (0 on the others), the last
// bar's floating shares in units of 100 on every bar, and the ask of a
// snapshot that carries no book (0).
TEST_F(DataProviderTest, HostDataFormulaThroughTheKernel) {
  RecordBuilder rec(192);
  for (int f = 0; f < 8; ++f)
    rec.At<double>(16 + 8 * f, 100.0 + f);
  mgr_->SetMFlowByDayData(1, kCode, {{20240102, rec.Build()}, {20240104, rec.Build()}});
  data_.shares[{1, kCode}] = {{{20240101, 9000000}}, {{20240101, 3000000}, {20240104, 4000000}}};
  data_.quotes[{1, kCode}] = {10.5, 1.0, 10.0, 10.1, 10.8, 9.9, 123456, 1.5e6};
  const CalcFormulaRecord* record = mgr_->self()->GetFormula(0, "HOSTDATA");
  ASSERT_NE(record, nullptr);
  quantcore::IKernelObject* kernel = NewCalcKernel();
  ASSERT_TRUE(kernel->Bind(record->id, 0, 0));
  kernel->SetData(kPeriodDay, 1, kCode.c_str(), bars_.data(), static_cast<uint32_t>(bars_.size()),
                  1, 0);
  ASSERT_TRUE(kernel->Calc());
  int32_t count = 0;
  const CalcOutputDesc* outs = kernel->GetOutputs(&count);
  ASSERT_EQ(count, 3);
  auto series = [&](int k) {
    return std::vector<float>(outs[k].value.series, outs[k].value.series + bars_.size());
  };
  EXPECT_EQ(series(0), (std::vector<float>{102, 0, 102, 0}));
  EXPECT_EQ(series(1), std::vector<float>(4, 40000));
  EXPECT_EQ(series(2), std::vector<float>(4, 0));
  DelCalcKernel(kernel);
}

}  // namespace
