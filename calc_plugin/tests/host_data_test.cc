// Host-data functions and the market-index series against a scripted host:
// the exact request of each (code, market, kind, count, marks, flag and the
// 9th argument), what lands on the bars, and the hostile counts.

#include <gtest/gtest.h>

#include <cstring>

#include "calc_plugin/tests/test_util.h"

namespace extcalc::testing {
namespace {

using harness::HostCall;

class HostDataTest : public ScriptedHostTest {
 protected:
  void SetUp() override {
    ScriptedHostTest::SetUp();
    kernel.SetCode(1, "600000");
    kernel.record()->requestFlag = 7;
    kernel.SetQuoteRequest(&harness::HostScript::QuoteRequest);
  }
  // The single request both runs of CallBothWays made, checked alike.
  HostCall OnlyCall(size_t expected = 2) {
    const std::vector<HostCall> calls = script.calls();
    EXPECT_EQ(calls.size(), expected);
    if (calls.empty())
      return HostCall{};
    for (const HostCall& c : calls) {
      EXPECT_EQ(c.kind, calls[0].kind);
      EXPECT_EQ(c.code, calls[0].code);
    }
    return calls.back();
  }
  harness::HarnessKernel kernel;
};

const std::vector<harness::Arg> kStkindiArgs = {harness::Arg::Text("000001"),
                                                harness::Arg::Text("C")};

std::vector<float> Ramp(size_t n, float start) {
  std::vector<float> v(n);
  for (size_t i = 0; i < n; ++i)
    v[i] = start + static_cast<float>(i);
  return v;
}

// Direct requests: the host writes the series into the output; the kind is
// the family's base + N (16 bits), count barCount, the kernel as 9th.
TEST_F(HostDataTest, DirectKinds) {
  kernel.SetBars(FlatBars(4));
  struct Case {
    const char* name;
    std::vector<harness::Arg> args;
    uint16_t kind;
  };
  const std::vector<Case> cases = {
      {"GPJYVALUE", {K(3), K(1), K(1)}, 603},
      {"YUN_GUZHITONGDAO", {K(2)}, 252},
      {"YUN_HUOCHOUSANWEI_STATIC", {}, 214},
      {"YUN_HUOCHOUSANWEI_DYNAMIC", {}, 215},
      {"YUN_GONGZHENZHUIZHANG", {K(1)}, 231},
      {"YUN_QIANGSHIQIBAO", {K(4)}, 239},
      {"YUN_STAFF", {K(1)}, 541},
      {"YUN_CI", {K(2)}, 552},
      {"YUN_EMOTION", {K(3)}, 703},
      {"YUN_VORTELIAN", {K(5)}, 805},
      {"YUN_PRIVATEPLACEMENTCHANGE", {K(1)}, 851},
      {"L2_BIGIN", {K(300)}, 300},
      {"L2_SMALLOUT", {K(300)}, 300},
      {"L2_MIDIN", {K(530)}, 530},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    harness::HostScript local;
    RegisterExternCalc(nullptr, &harness::HostScript::Request);
    Serve(local, c.kind, BytesOf(std::vector<float>{1.5f, 2.5f, 3.5f}), 0);
    const harness::CallOutcome o = CallBothWays(kernel, c.name, c.args);
    ExpectSeries(o, {1.5, 2.5, 3.5, U});  // the host's result is not looked at
    const std::vector<HostCall> calls = local.calls();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].kind, c.kind);
    EXPECT_EQ(calls[0].code, "600000");
    EXPECT_EQ(calls[0].market, 1);
    EXPECT_EQ(calls[0].count, 4u);
    EXPECT_EQ(calls[0].flag, 7);
    EXPECT_EQ(calls[0].kernel, kernel.record());
    EXPECT_TRUE(local.failures().empty());
  }
  RegisterExternCalc(nullptr, &harness::HostScript::Request);
}

// N outside 0..99 asks nothing: GPJYVALUE(-497) would ask for capital
// records (kind 103) into the series and hand the kernel as a date list.
TEST_F(HostDataTest, DirectKindsStayInTheirFamily) {
  kernel.SetBars(FlatBars(3));
  for (float n : {-497.0f, -1.0f, 100.0f, 1e9f})
    ExpectSeries(CallBothWays(kernel, "GPJYVALUE", {K(n), K(1), K(1)}), {U, U, U});
  ExpectSeries(CallBothWays(kernel, "YUN_EMOTION", {K(-596)}), {U, U, U});
  EXPECT_TRUE(script.calls().empty());
}

// Money flow: one field per bar, the kind by the parameter; records the
// host leaves untouched give 0.
TEST_F(HostDataTest, MoneyFlowKindsAndFields) {
  kernel.SetBars(FlatBars(3));
  std::vector<MoneyFlowRecord> flow(2);
  for (size_t i = 0; i < flow.size(); ++i) {
    const float b = 10.0f * static_cast<float>(i + 1);
    flow[i] = {0, b + 1, b + 2, b + 3, b + 4, b + 5, b + 6, b + 7, b + 8};
  }
  struct Case {
    const char* name;
    std::vector<harness::Arg> args;
    uint16_t kind;
    std::vector<double> want;
  };
  const std::vector<Case> cases = {
      {"L2_SUPERIN", {K(2)}, 166, {11, 21, 0}},   {"L2_SUPERIN", {K(7)}, 167, {11, 21, 0}},
      {"L2_SUPERIN", {K(0)}, 0, {11, 21, 0}},     {"L2_SUPEROUT", {K(1)}, 165, {12, 22, 0}},
      {"L2_BIGOUT", {K(3.9f)}, 167, {14, 24, 0}}, {"SYS_SUPERIN", {}, 164, {11, 21, 0}},
      {"SYS_SUPEROUT", {}, 164, {12, 22, 0}},     {"SYS_BIGIN", {}, 164, {13, 23, 0}},
      {"SYS_BIGOUT", {}, 164, {14, 24, 0}},       {"SYS_MIDIN", {}, 164, {15, 25, 0}},
      {"SYS_MIDOUT", {}, 164, {16, 26, 0}},       {"SYS_SMALLIN", {}, 164, {17, 27, 0}},
      {"SYS_SMALLOUT", {}, 164, {18, 28, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " kind " + std::to_string(c.kind));
    Serve(script, c.kind, BytesOf(flow), 0);
    ExpectSeries(CallBothWays(kernel, c.name, c.args), c.want);
    const HostCall call = script.calls().back();
    EXPECT_EQ(call.kind, c.kind);
    EXPECT_EQ(call.count, 3u);
    EXPECT_EQ(call.kernel, kernel.record());
  }
}

// The book of the snapshot through quoteRequest: flag 1, count 1, no kernel;
// levels limited to 1-5 (ask) and 1-10 (bid); a failed request gives 0.
TEST_F(HostDataTest, SnapshotBook) {
  kernel.SetBars(FlatBars(2));
  QuoteSnapshot q;
  std::memset(&q, 0, sizeof q);
  for (int k = 0; k < 10; ++k) {
    q.bidPrice[k] = 10.0f - 0.01f * static_cast<float>(k);
    q.bidVolume[k] = 100u * static_cast<uint32_t>(k + 1);
    q.askPrice[k] = 10.01f + 0.01f * static_cast<float>(k);
    q.askVolume[k] = 4000000000u - static_cast<uint32_t>(k);
  }
  q.outerVolume = 123456;
  struct Case {
    const char* name;
    std::vector<harness::Arg> args;
    double want;
  };
  const std::vector<Case> cases = {
      {"ASKPRICE", {K(9)}, q.askPrice[4]},
      {"ASKPRICE", {K(0)}, q.askPrice[0]},
      {"BIDPRICE", {K(9)}, q.bidPrice[8]},
      {"BIDPRICE", {K(-3)}, q.bidPrice[0]},
      {"BIDPRICE", {K(12)}, q.bidPrice[9]},
      {"ASKVOL", {K(2)}, 3999999999.0},
      {"BIDVOL", {K(10)}, 1000},
      {"BUYVOL", {K(0)}, 123456},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Serve(script, 104, BytesOf(q), 1, true);
    const float want = static_cast<float>(c.want);
    ExpectSeries(CallBothWays(kernel, c.name, c.args), {want, want});
    const HostCall call = script.calls().back();
    EXPECT_TRUE(call.quote);
    EXPECT_EQ(call.kind, 104);
    EXPECT_EQ(call.count, 1u);
    EXPECT_EQ(call.flag, 1);
    EXPECT_EQ(call.kernel, nullptr);
  }
  Serve(script, 104, BytesOf(q), -1, true);
  ExpectSeries(CallBothWays(kernel, "ASKPRICE", {K(1)}), {0, 0});
  kernel.SetQuoteRequest(nullptr);
  ExpectSeries(CallBothWays(kernel, "BUYVOL", {K(0)}), {0, 0});
}

std::vector<BarRecord> IndexBars(const std::vector<BarRecord>& like, size_t from, size_t count) {
  std::vector<BarRecord> out;
  for (size_t i = from; i < from + count && i < like.size(); ++i) {
    BarRecord b = like[i];
    b.open = 3000.0f + static_cast<float>(i);
    b.high = b.open + 10;
    b.low = b.open - 10;
    b.close = b.open + 1;
    b.amount = 1e9f + static_cast<float>(i);
    b.volume = int64_t{5000000000} + static_cast<int64_t>(i);
    b.advancing = static_cast<uint16_t>(1000 + i);
    b.declining = static_cast<uint16_t>(500 + i);
    out.push_back(b);
  }
  return out;
}

// ADVANCE and DECLINE: d delivered bars over the last d bars; d limited to
// 0..barCount; the index code by market, kind = period, no kernel pointer.
TEST_F(HostDataTest, BreadthByPosition) {
  kernel.SetBars(DayBars(Ramp(100, 10)));
  kernel.SetPeriod(kPeriodDay);
  const std::vector<BarRecord> index = IndexBars(kernel.bars(), 0, 60);
  Serve(script, kPeriodDay, BytesOf(index), 60);
  const harness::CallOutcome adv = CallBothWays(kernel, "ADVANCE", {});
  for (size_t i = 0; i < 100; ++i) {
    if (i < 40)
      EXPECT_TRUE(adv.Untouched(i)) << i;
    else
      EXPECT_EQ(adv.out[i], 1000.0f + static_cast<float>(i - 40)) << i;
  }
  const HostCall call = script.calls().back();
  EXPECT_EQ(call.code, "000001");
  EXPECT_EQ(call.market, 1);
  EXPECT_EQ(call.kind, kPeriodDay);
  EXPECT_EQ(call.count, 100u);
  EXPECT_EQ(call.kernel, nullptr);

  // A count above what was asked is limited to barCount (no index before
  // bar 0); none or a negative count writes nothing.
  kernel.SetCode(0, "000002");
  Serve(script, kPeriodDay, BytesOf(index), 5000);
  const harness::CallOutcome dec = CallBothWays(kernel, "DECLINE", {});
  EXPECT_EQ(dec.out[0], 500.0f);
  EXPECT_EQ(dec.out[59], 559.0f);
  EXPECT_EQ(script.calls().back().code, "399001");
  for (int result : {0, -5}) {
    Serve(script, kPeriodDay, BytesOf(index), result);
    ExpectSeries(CallBothWays(kernel, "ADVANCE", {}), std::vector<double>(100, U));
  }
}

// STKINDI: index closes matched by date; a missing date and a close below
// 0.001 repeat the previous bar; unmatched bar 0 keeps the oldest close.
TEST_F(HostDataTest, StkindiByDate) {
  kernel.SetBars(DayBars(Ramp(6, 10)));
  std::vector<BarRecord> index = IndexBars(kernel.bars(), 1, 5);  // bars 1..5
  index.erase(index.begin() + 2);                                 // bar 3 missing
  index[2].close = 0.0f;                                          // bar 4's close 0
  Serve(script, kPeriodDay, BytesOf(index), 4);
  ExpectSeries(CallBothWays(kernel, "STKINDI", kStkindiArgs), {3002, 3002, 3003, 3003, 3003, 3006});
  EXPECT_EQ(script.calls().back().kernel, nullptr);
  // A count past 32,767 is read as 32 bits and limited to barCount.
  Serve(script, kPeriodDay, BytesOf(index), 40000);
  ExpectSeries(CallBothWays(kernel, "STKINDI", kStkindiArgs), {3002, 3002, 3003, 3003, 3003, 3006});
  Serve(script, kPeriodDay, BytesOf(index), 0);
  ExpectSeries(CallBothWays(kernel, "STKINDI", kStkindiArgs), {U, U, U, U, U, U});
}

// INDEX*: each field matched by date over records below barCount; a zero
// field repeats the previous bar; the kernel is the 9th argument.
TEST_F(HostDataTest, IndexSeriesFields) {
  kernel.SetBars(DayBars(Ramp(4, 10)));
  const std::vector<BarRecord> index = IndexBars(kernel.bars(), 0, 4);
  struct Case {
    const char* name;
    std::vector<double> want;
  };
  const std::vector<Case> cases = {
      {"INDEXO", {3000, 3001, 3002, 3003}},         {"INDEXH", {3010, 3011, 3012, 3013}},
      {"INDEXL", {2990, 2991, 2992, 2993}},         {"INDEXC", {3001, 3002, 3003, 3004}},
      {"INDEXA", {1e9, 1e9 + 1, 1e9 + 2, 1e9 + 3}}, {"INDEXV", {5e9, 5e9 + 1, 5e9 + 2, 5e9 + 3}},
      {"INDEXADV", {1000, 1001, 1002, 1003}},       {"INDEXDEC", {500, 501, 502, 503}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Serve(script, kPeriodDay, BytesOf(index), 0);
    ExpectSeries(CallBothWays(kernel, c.name, {}), c.want);
    const HostCall call = script.calls().back();
    EXPECT_EQ(call.kernel, kernel.record());
    EXPECT_EQ(call.count, 4u);
    EXPECT_EQ(call.code, "000001");
  }
  // A zero amount repeats bar 1; records at and past barCount never match.
  std::vector<BarRecord> gaps = IndexBars(kernel.bars(), 0, 2);
  gaps[1].amount = 0.0f;
  std::vector<BarRecord> late = IndexBars(kernel.bars(), 2, 2);
  gaps.insert(gaps.end(), {late[0], late[0], late[0], late[1]});  // bar 3 at position 5
  Serve(script, kPeriodDay, BytesOf(gaps), 0);
  ExpectSeries(CallBothWays(kernel, "INDEXA", {}), {1e9, 1e9, 1e9 + 2, 1e9 + 2});
}

// Intraday: bars of one day match that day's index records in order.
TEST_F(HostDataTest, IntradayIndexMatchesByOrder) {
  std::vector<BarRecord> bars = FlatBars(4);
  for (BarRecord& b : bars)
    b.day = 5;
  kernel.SetBars(bars);
  kernel.SetPeriod(kPeriodMin1);
  std::vector<BarRecord> index = IndexBars(bars, 0, 2);
  Serve(script, kPeriodMin1, BytesOf(index), 2);
  ExpectSeries(CallBothWays(kernel, "INDEXC", {}), {3001, 3002, 3002, 3002});
}

// Without a host: INDEX* give 0 on every bar, the others write nothing.
TEST_F(HostDataTest, NoHost) {
  RegisterExternCalc(nullptr, nullptr);
  kernel.SetBars(FlatBars(3));
  ExpectSeries(CallBothWays(kernel, "INDEXC", {}), {0, 0, 0});
  ExpectSeries(CallBothWays(kernel, "STKINDI", kStkindiArgs), {U, U, U});
  for (const char* name : {"ADVANCE", "SYS_BIGIN", "YUN_HUOCHOUSANWEI_STATIC"}) {
    SCOPED_TRACE(name);
    ExpectSeries(CallBothWays(kernel, name, {}), {U, U, U});
  }
  ExpectSeries(CallBothWays(kernel, "L2_BIGIN", {K(300)}), {U, U, U});
  EXPECT_TRUE(script.calls().empty());
}

}  // namespace
}  // namespace extcalc::testing
