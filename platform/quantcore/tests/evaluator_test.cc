// How formulas compute: the operators bar by bar, constants, parameters,
// drawing attributes, argument copies and the descriptors handed out.
#include "platform/quantcore/formula_evaluator.h"

#include <gtest/gtest.h>
#include <omp.h>

#include <bit>
#include <cmath>
#include <cstring>

#include "platform/quantcore/tests/test_util.h"

namespace quantcore {
namespace {

using testing::IsNV;
using testing::KernelPtr;
using testing::NV;
using testing::OpenRoot;
using testing::OutputValues;
using testing::RunFormula;
using testing::TempProgram;

TEST(OperatorTest, OneBar) {
  struct Case {
    NodeOp op;
    float x, y, want;
  };
  const Case kCases[] = {
      {NodeOp::kAdd, 1.5f, 2.0f, 3.5f}, {NodeOp::kSub, 1.5f, 2.0f, -0.5f},
      {NodeOp::kMul, 1.5f, 2.0f, 3.0f}, {NodeOp::kDiv, 3.0f, 2.0f, 1.5f},
      {NodeOp::kDiv, 3.0f, 0.0f, 0.0f}, {NodeOp::kDiv, 0.0f, 0.0f, 0.0f},
      {NodeOp::kLt, 1.0f, 2.0f, 1.0f},  {NodeOp::kLe, 2.0f, 2.0f, 1.0f},
      {NodeOp::kGt, 1.0f, 2.0f, 0.0f},  {NodeOp::kGe, 2.0f, 2.0f, 1.0f},
      {NodeOp::kEq, 2.0f, 2.0f, 1.0f},  {NodeOp::kNe, 2.0f, 2.0f, 0.0f},
      {NodeOp::kAnd, 1.0f, 0.0f, 0.0f}, {NodeOp::kAnd, 2.0f, -1.0f, 1.0f},
      {NodeOp::kOr, 0.0f, 0.0f, 0.0f},  {NodeOp::kOr, 0.0f, 3.0f, 1.0f},
      {NodeOp::kAdd, NV, 1.0f, NV},     {NodeOp::kDiv, 1.0f, NV, NV},
      {NodeOp::kGt, NV, 0.0f, NV},      {NodeOp::kOr, NV, 1.0f, NV},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(::testing::Message() << static_cast<int>(c.op) << " " << c.x << " " << c.y);
    const float got = ApplyBinary(c.op, c.x, c.y);
    if (IsNV(c.want))
      EXPECT_TRUE(IsNV(got));
    else
      EXPECT_EQ(got, c.want);
  }
}

class EvaluatorTest : public ::testing::Test {
 protected:
  void Run(const std::string& body, size_t bars = 12) {
    program_ = std::make_unique<TempProgram>(
        "[T]\nparam = N, 5, 1, 100\nparam = M, 2, 1, 10\nsource =\n" + body + "\n");
    root_ = OpenRoot(program_->folder());
    ASSERT_EQ(root_->GetFailedCount(), 0);
    kernel_.reset(NewCalcKernel());
    bars_ = testing::MakeBars(bars);
    ASSERT_TRUE(RunFormula(root_.get(), kernel_.get(), "T", bars_, &out_));
  }
  const OutputValues& Out(const std::string& name) const {
    for (const OutputValues& o : out_)
      if (o.name == name)
        return o;
    static const OutputValues none;
    ADD_FAILURE() << "no output " << name;
    return none;
  }

  std::unique_ptr<TempProgram> program_;
  testing::RootPtr root_;
  KernelPtr kernel_;
  std::vector<BarRecord> bars_;
  std::vector<OutputValues> out_;
};

TEST_F(EvaluatorTest, SeriesOperatorsCarryNoValue) {
  // MA(C,3) has no value on bars 0 and 1.
  Run("X:=MA(C,3);\nA:X+1;\nB:1-X;\nD:X/0;\nE:X>C;\nF:NOT X;\nG:-X;\nHH:C*2;");
  for (const char* name : {"A", "B", "D", "E", "F", "G"}) {
    SCOPED_TRACE(name);
    ASSERT_EQ(Out(name).values.size(), bars_.size());
    EXPECT_TRUE(IsNV(Out(name).values[0]));
    EXPECT_TRUE(IsNV(Out(name).values[1]));
    EXPECT_FALSE(IsNV(Out(name).values[2]));
  }
  const float ma2 = (bars_[0].close + bars_[1].close + bars_[2].close) / 3.0f;
  EXPECT_FLOAT_EQ(Out("A").values[2], ma2 + 1.0f);
  EXPECT_FLOAT_EQ(Out("B").values[2], 1.0f - ma2);
  EXPECT_EQ(Out("D").values[2], 0.0f);
  EXPECT_EQ(Out("E").values[2], ma2 > bars_[2].close ? 1.0f : 0.0f);
  EXPECT_EQ(Out("F").values[2], 0.0f);
  EXPECT_FLOAT_EQ(Out("G").values[2], -ma2);
  EXPECT_EQ(Out("HH").values[0], bars_[0].close * 2.0f);
}

TEST_F(EvaluatorTest, NumbersAndParametersAreConstantOutputs) {
  Run("L50:50,DOTLINE;\nP:N*M+1;\nZERO:0;\nNEG:-N;");
  EXPECT_EQ(Out("L50").kind, '0');
  EXPECT_EQ(Out("L50").constant, 50.0f);
  EXPECT_EQ(+Out("L50").desc->style, kLineStyleDotLine);
  EXPECT_EQ(Out("P").kind, '0');
  EXPECT_EQ(Out("P").constant, 11.0f);
  EXPECT_EQ(Out("ZERO").kind, '0');
  EXPECT_EQ(Out("ZERO").constant, 0.0f);
  EXPECT_EQ(Out("NEG").constant, -5.0f);
}

TEST_F(EvaluatorTest, AttributesSetColourStyleAndWidth) {
  Run("A:C,COLORRED,LINETHICK3;\nB:C,COLOR00FF80;\nS:C-O,COLORSTICK;\nVV:VOL,VOLSTICK;\n"
      "K:C,STICK;\nP:C,POINTDOT;\nHH:C,NODRAW;\nPLAIN:C;");
  struct Want {
    const char* name;
    bool own;
    uint32_t color;
    int32_t style;
    int32_t width;
  };
  const Want kWants[] = {
      {"A", true, 0x0000FF, kLineStyleLine, 3}, {"B", true, 0x80FF00, kLineStyleLine, 1},
      {"S", false, 0, kLineStyleColorStick, 1}, {"VV", false, 0, kLineStyleVolStick, 1},
      {"K", false, 0, kLineStyleStick, 1},      {"P", false, 0, kLineStylePointDot, 1},
      {"HH", false, 0, kLineStyleNoDraw, 1},    {"PLAIN", false, 0, kLineStyleLine, 1},
  };
  for (const Want& w : kWants) {
    SCOPED_TRACE(w.name);
    const CalcOutputDesc* d = Out(w.name).desc;
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->ownColor != 0, w.own);
    EXPECT_EQ(+d->color, w.color);
    EXPECT_EQ(+d->style, w.style);
    EXPECT_EQ(+d->width, w.width);
    EXPECT_EQ(+d->directive, 0);
    EXPECT_EQ(d->kind, '2');
  }
  // Every output is its own drawing.
  for (size_t k = 0; k < out_.size(); ++k)
    EXPECT_EQ(+out_[k].desc->groupId, k + 1);
}

// A function may change its argument (MA fills a missing bar from the one
// before in place); the formula's own value must not change with it.
TEST_F(EvaluatorTest, FunctionsWorkOnCopiesOfTheirArguments) {
  Run("X:=MA(C,3);\nA:MA(X,2);\nB:X;\nD:MA(X,2)+X;");
  EXPECT_TRUE(IsNV(Out("B").values[0]));
  EXPECT_TRUE(IsNV(Out("B").values[1]));
  EXPECT_FALSE(IsNV(Out("A").values[3]));
  EXPECT_TRUE(IsNV(Out("D").values[1]));
  EXPECT_FLOAT_EQ(Out("D").values[5], Out("A").values[5] + Out("B").values[5]);
}

// A series used last by a function goes to it without a copy, unless an
// operator reads it afterwards: the function's change (MA fills a missing
// bar from the one before) must not reach that operator.
TEST_F(EvaluatorTest, AHandedOverSeriesIsNotReadAfterwards) {
  // X has no value where the close is 12 or less (COST writes nothing).
  Run("X:=IFF(C>12,C,COST(50));\nA:X*1;\nB:MA(X,2);\nD:B+X;\nY:=IFF(C>12,C,COST(50))*2;\n"
      "E:MA(Y,2);",
      30);
  for (size_t i = 0; i < bars_.size(); ++i) {
    SCOPED_TRACE(i);
    const float close = bars_[i].close;
    EXPECT_EQ(IsNV(Out("A").values[i]), close <= 12.0f);
    EXPECT_EQ(IsNV(Out("D").values[i]), close <= 12.0f || IsNV(Out("B").values[i]));
  }
  // MA filled the gaps of its own copy: it has values where X has none.
  int filled = 0;
  for (size_t i = 1; i < bars_.size(); ++i)
    filled += IsNV(Out("A").values[i]) && !IsNV(Out("B").values[i]) ? 1 : 0;
  EXPECT_GT(filled, 0);
  // Y's only reader took it over; E equals MA over twice X all the same.
  for (size_t i = 0; i < bars_.size(); ++i) {
    if (IsNV(Out("B").values[i]))
      continue;
    EXPECT_FLOAT_EQ(Out("E").values[i], 2 * Out("B").values[i]);
  }
}

// Long series run the pure calls of one step at the same time; the results
// are those of one thread, bit for bit.
TEST_F(EvaluatorTest, CallsRunTogetherOnLongSeriesGiveTheSameBits) {
  const char* body = "A:MA(C,5);\nB:MA(C,N);\nD:EMA(C,12);\nE:SMA(C,M+3,1);\nF:A-D;";
  omp_set_num_threads(1);
  Run(body, 70000);
  const std::vector<OutputValues> one = out_;
  omp_set_num_threads(omp_get_num_procs());
  testing::KernelPtr other(NewCalcKernel());
  std::vector<OutputValues> many;
  ASSERT_TRUE(RunFormula(root_.get(), other.get(), "T", bars_, &many));
  ASSERT_EQ(one.size(), many.size());
  for (size_t k = 0; k < one.size(); ++k) {
    SCOPED_TRACE(one[k].name);
    ASSERT_EQ(one[k].values.size(), 70000u);
    EXPECT_EQ(0, std::memcmp(one[k].values.data(), many[k].values.data(), 70000 * 4));
  }
}

// A chain of operators whose inner results nothing else reads runs as one
// pass over blocks of bars: the bits are those of one operator at a time,
// NO_VALUE and the division by 0 included, over more bars than one block.
TEST_F(EvaluatorTest, ChainsOfOperatorsGiveTheBitsOfOneOperatorAtATime) {
  Run("X:=MA(C,3);\nA:(X-C)*2+O;\nB:-(X-C)/(H-H);\nD:NOT(X>C) AND C>O;\nE:(X-C)*2;\n"
      "XX:X;\nY:=(X-H)*3;\nU:Y+O;\nW:O-Y;",
      1500);
  auto nv = [](float v) { return IsNV(v); };
  for (size_t i = 0; i < bars_.size(); ++i) {
    SCOPED_TRACE(i);
    const BarRecord& b = bars_[i];
    const float c = b.close, o = b.open;
    if (i < 2) {
      for (const char* name : {"A", "B", "D", "E", "U", "W"})
        EXPECT_TRUE(nv(Out(name).values[i])) << name;
      continue;
    }
    const float e = Out("E").values[i];
    ASSERT_FALSE(nv(e));
    // E is (X - C) * 2; A adds O to the same product, B divides by 0.
    const float a = e + o;
    EXPECT_EQ(std::bit_cast<uint32_t>(Out("A").values[i]), std::bit_cast<uint32_t>(a));
    EXPECT_EQ(Out("B").values[i], 0.0f);
    // Y, read by two chains, computed in each of them.
    const float x = Out("XX").values[i];
    const float y = (x - b.high) * 3.0f;
    EXPECT_EQ(std::bit_cast<uint32_t>(Out("U").values[i]), std::bit_cast<uint32_t>(y + o));
    EXPECT_EQ(std::bit_cast<uint32_t>(Out("W").values[i]), std::bit_cast<uint32_t>(o - y));
    const float diff = e / 2.0f;  // X - C, exactly (a product by 2)
    const float d = (diff > 0.0f ? 0.0f : 1.0f) != 0.0f && c > o ? 1.0f : 0.0f;
    EXPECT_EQ(Out("D").values[i], d);
  }
}

// The fields of the bars are read once per SetData: new bars, even as many
// as before, give new values; a Calc without SetData keeps them.
TEST_F(EvaluatorTest, BarFieldsFollowSetData) {
  Run("A:C;\nB:MA(C,2);\nD:H-L;", 50);
  std::vector<BarRecord> other = bars_;
  for (BarRecord& b : other) {
    b.close = b.close + 1.0f;
    b.high = b.high + 2.0f;
  }
  std::vector<OutputValues> again;
  ASSERT_TRUE(RunFormula(root_.get(), kernel_.get(), "T", other, &again));
  for (size_t i = 0; i < other.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(again[0].values[i], +other[i].close);
    EXPECT_EQ(again[2].values[i], other[i].high - other[i].low);
  }
  ASSERT_TRUE(kernel_->Calc());
  int32_t count = 0;
  const CalcOutputDesc* d = kernel_->GetOutputs(&count);
  for (size_t i = 0; i < other.size(); ++i)
    EXPECT_EQ(d[0].value.series[i], +other[i].close);
}

// A series without a gap goes to every call that reads it, unchanged; one
// with gaps is still the formula's own after calls that fill them.
TEST_F(EvaluatorTest, SharedSeriesStayUnchanged) {
  Run("X:=C*1;\nA:MA(X,3);\nB:MA(X,4);\nD:X;\nY:=IFF(C>12,C,COST(50));\nE:MA(Y,2);\n"
      "F:MA(Y,3);\nG:Y;",
      40);
  for (size_t i = 0; i < bars_.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(Out("D").values[i], +bars_[i].close);
    EXPECT_EQ(IsNV(Out("G").values[i]), bars_[i].close <= 12.0f);
  }
}

TEST_F(EvaluatorTest, ParametersStartFromDefaultsAndStayInBounds) {
  Run("A:MA(C,N);\nP:N;");
  int32_t count = 0;
  CalcParamEntry** params = kernel_->GetParams(&count);
  ASSERT_EQ(count, 2);
  EXPECT_STREQ(params[0]->name, "N");
  EXPECT_EQ(+params[0]->value, 5.0f);
  EXPECT_EQ(+params[0]->minValue, 1.0f);
  EXPECT_EQ(+params[0]->maxValue, 100.0f);
  params[0]->value = 3.0f;
  ASSERT_TRUE(kernel_->Calc());
  int32_t n = 0;
  CalcOutputDesc* d = kernel_->GetOutputs(&n);
  EXPECT_TRUE(IsNV(d[0].value.series[1]));
  EXPECT_FALSE(IsNV(d[0].value.series[2]));
  params[0]->value = 1e6f;
  ASSERT_TRUE(kernel_->Calc());
  EXPECT_EQ(+kernel_->GetOutputs(&n)[1].value.constant, 100.0f);
  EXPECT_EQ(+params[0]->value, 100.0f);
  // Binding again starts from the defaults.
  ASSERT_TRUE(kernel_->Bind(root_->GetFormula(0, "T")->id, 0, 0));
  EXPECT_EQ(+kernel_->GetParams(&count)[0]->value, 5.0f);
}

TEST_F(EvaluatorTest, OutputsAreListedBeforeTheFirstCalc) {
  Run("A:C;");
  testing::KernelPtr fresh(NewCalcKernel());
  ASSERT_TRUE(fresh->Bind(root_->GetFormula(0, "T")->id, 0, 0));
  int32_t count = 0;
  CalcOutputDesc* d = fresh->GetOutputs(&count);
  ASSERT_EQ(count, 1);
  EXPECT_STREQ(d[0].name, "A");
  EXPECT_EQ(+d[0].value.series, nullptr);
}

TEST_F(EvaluatorTest, DrawingsBecomeDirectiveRecords) {
  Run("DRAWTEXT(C>O,L,'买'),COLORRED;\nFILLRGN(H,L,C>O,255);\nR:RGB(255,0,0);\nW:WINNER(C);");
  ASSERT_EQ(out_.size(), 4u);
  const CalcOutputDesc* text = out_[0].desc;
  EXPECT_EQ(text->kind, 'E');
  EXPECT_EQ(text->subKind, '2');
  EXPECT_EQ(+text->directive, 1);
  EXPECT_STREQ(text->directiveName, "DRAWTEXT");
  EXPECT_EQ(+text->color, 0x0000FFu);
  EXPECT_EQ(static_cast<void*>(text->value.series), +text->params[0]);
  EXPECT_NE(+text->params[2], nullptr);
  EXPECT_EQ(+text->params[3], nullptr);
  // FILLRGN's 32 slots fill the 24 parameter places.
  const CalcOutputDesc* fill = out_[1].desc;
  for (size_t s = 0; s < kCalcOutputParamSlots; ++s)
    EXPECT_NE(+fill->params[s], nullptr);
  EXPECT_EQ(out_[2].kind, '2');
  EXPECT_EQ(out_[2].directive, false);
  // A non-drawing record function (WINNER) is a series of its first slot.
  EXPECT_EQ(out_[3].kind, '2');
  EXPECT_EQ(out_[3].values.size(), bars_.size());
}

TEST_F(EvaluatorTest, RepeatedRunsAreBitIdentical) {
  Run("K:SMA((C-LLV(L,N))/(HHV(H,N)-LLV(L,N))*100,3,1);\nD:EMA(K,M);", 400);
  const std::vector<OutputValues> first = out_;
  ASSERT_TRUE(RunFormula(root_.get(), kernel_.get(), "T", bars_, &out_));
  testing::KernelPtr other(NewCalcKernel());
  std::vector<OutputValues> third;
  ASSERT_TRUE(RunFormula(root_.get(), other.get(), "T", bars_, &third));
  for (size_t k = 0; k < first.size(); ++k) {
    ASSERT_EQ(first[k].values.size(), out_[k].values.size());
    EXPECT_EQ(
        0, std::memcmp(first[k].values.data(), out_[k].values.data(), first[k].values.size() * 4));
    EXPECT_EQ(
        0, std::memcmp(first[k].values.data(), third[k].values.data(), first[k].values.size() * 4));
  }
}

// Chains of calls and operators over long series run a stretch of bars at
// a time (MACD's EMAs and lines, BOLL's MA, Std and bands, MA's calls over
// one series, averages of a series with gaps, which they fill forward in a
// copy of their own, also when the first gap comes late): every output has the bits of the calls
// run whole, for stretches of any length, the last one short.
TEST_F(EvaluatorTest, StretchGroupsGiveTheBitsOfWholeCalls) {
  const char* body =
      "G:=IFF(C>REF(C,1),C,DRAWNULL);\nDIF:EMA(C,12)-EMA(C,26);\nDEA:EMA(DIF,9);\n"
      "BAR:(DIF-DEA)*2;\nMID:MA(C,20);\nUB:MID+2*Std(C,20);\nLB:MID-2*Std(C,20);\n"
      "A:MA(G,7);\nB:EMA(G,5);\nE:EMA(A-B,N);\nF:MA(E,M+3);\nS:Std(A,10);\nGG:G;\n"
      "LATE:=IFF(BARPOS<100000 OR C>REF(C,1),C,DRAWNULL);\nLA:MA(LATE,9);\nLE:EMA(LATE*2,4);";
  constexpr size_t kBars = 150001;
  const int64_t saved = Evaluation::StretchBars();
  Evaluation::SetStretchBars(0);
  Run(body, kBars);
  const std::vector<OutputValues> whole = out_;
  for (int64_t stretch : {int64_t{65536}, int64_t{4096}, int64_t{777}}) {
    SCOPED_TRACE(stretch);
    Evaluation::SetStretchBars(stretch);
    testing::KernelPtr other(NewCalcKernel());
    std::vector<OutputValues> got;
    ASSERT_TRUE(RunFormula(root_.get(), other.get(), "T", bars_, &got));
    ASSERT_EQ(whole.size(), got.size());
    for (size_t k = 0; k < whole.size(); ++k) {
      SCOPED_TRACE(whole[k].name);
      ASSERT_EQ(got[k].values.size(), kBars);
      EXPECT_EQ(0, std::memcmp(whole[k].values.data(), got[k].values.data(), kBars * 4));
    }
  }
  Evaluation::SetStretchBars(saved);
  // The series with gaps has them, and the averages over it fill them.
  size_t gaps = 0;
  for (float v : Out("GG").values)
    gaps += IsNV(v) ? 1 : 0;
  EXPECT_GT(gaps, kBars / 10);
  EXPECT_FALSE(IsNV(Out("A").values[kBars - 1]));
  EXPECT_FALSE(IsNV(Out("S").values[kBars - 1]));
  EXPECT_FALSE(IsNV(Out("BAR").values[kBars - 1]));
}

// MACD's shape, EMA(X,A)-EMA(X,B) then EMA of the difference, runs as one
// chained call: every output has the bits of the three calls and the
// operator run one by one, for long and short series, periods that change
// or are missing, a series with gaps, values too large for the lanes, the
// averages shown themselves and a chain that cannot be made (its average
// read by a call of the same step).
TEST_F(EvaluatorTest, DifferenceChainsGiveTheBitsOfTheirCalls) {
  const char* body =
      "DIF:EMA(C,12)-EMA(C,26);\nDEA:EMA(DIF,9);\nBAR:(DIF-DEA)*2;\nBAR2:(DIF-DEA)*(N+M/3);\n"
      "S:=EMA(C,5);\nLL:=EMA(C,N*20);\nD2:S-LL;\nE2:EMA(D2,3);\nSS:S;\n"
      "G:=IFF(C>REF(C,1),C,DRAWNULL);\nD3:EMA(G,4)-EMA(G,7);\nE3:EMA(D3,2);\n"
      "PP:=IFF(BARPOS<5000,10,20);\nD4:EMA(C,PP)-EMA(C,30);\nE4:EMA(D4,PP);\n"
      "D5:EMA(C*10000000000000000000000000000000,3)-EMA(C,4);\nE5:EMA(D5,5);\n"
      "D6:EMA(H,400)-EMA(H,900);\nE6:EMA(D6,250);\n"
      "D7:EMA(L,0.5)-EMA(L,1);\nE7:EMA(D7,-3);\n"
      "X8:=EMA(O,6);\nD8:X8-EMA(O,8);\nE8:EMA(D8,3)+EMA(X8,2);";
  const bool saved = Evaluation::DifferenceChains();
  for (size_t bars : {size_t{150001}, size_t{9000}, size_t{300}}) {
    SCOPED_TRACE(bars);
    Evaluation::SetDifferenceChains(false);
    Run(body, bars);
    const std::vector<OutputValues> calls = out_;
    Evaluation::SetDifferenceChains(true);
    testing::KernelPtr other(NewCalcKernel());
    std::vector<OutputValues> got;
    ASSERT_TRUE(RunFormula(root_.get(), other.get(), "T", bars_, &got));
    ASSERT_EQ(calls.size(), got.size());
    for (size_t k = 0; k < calls.size(); ++k) {
      SCOPED_TRACE(calls[k].name);
      ASSERT_EQ(got[k].values.size(), bars);
      EXPECT_EQ(0, std::memcmp(calls[k].values.data(), got[k].values.data(), bars * 4));
    }
  }
  Evaluation::SetDifferenceChains(saved);
  EXPECT_FALSE(IsNV(Out("DEA").values.back()));
  EXPECT_FALSE(IsNV(Out("E3").values.back()));
  EXPECT_FALSE(IsNV(Out("E2").values.back()));
}

// Two arithmetic operators, the second over the first (BOLL's bands, RSI's
// ratio), run as one loop: the bits of the two operators run one after the
// other (the first shown as a line of its own), for every pair of +, -, *
// and /, the first's result on either side, scalars on either side, gaps
// and divisions by zero.
TEST_F(EvaluatorTest, OperatorPairsGiveTheBitsOfTwoOperators) {
  std::string body = "G:=IFF(C>REF(C,1),C-O,DRAWNULL);\nZ:=IFF(C>O,0,H-L);\n";
  const char* ops = "+-*/";
  int line = 0;
  for (int p = 0; p < 4; ++p) {
    for (int q = 0; q < 4; ++q) {
      for (const char* form : {"(G%cZ)%c3", "N%c(G%cZ)", "(2%cG)%cZ", "Z%c(G%cN)"}) {
        char first[64], whole[64];
        const bool inner_left = form[0] == '(';
        std::snprintf(whole, sizeof whole, form, inner_left ? ops[p] : ops[q],
                      inner_left ? ops[q] : ops[p]);
        // The same first operator as a line of its own, then the second.
        const std::string w = whole;
        const size_t open = w.find('('), close = w.find(')');
        const std::string inner = w.substr(open + 1, close - open - 1);
        std::snprintf(first, sizeof first, "I%d:%s;\n", line, inner.c_str());
        body += first;
        body += "S" + std::to_string(line) + ":" + w.substr(0, open) + "I" + std::to_string(line) +
                w.substr(close + 1) + ";\n";
        body += "F" + std::to_string(line) + ":" + w + ";\n";
        ++line;
      }
    }
  }
  Run(body, 5000);
  for (int k = 0; k < line; ++k) {
    SCOPED_TRACE(k);
    const OutputValues& split = Out("S" + std::to_string(k));
    const OutputValues& fused = Out("F" + std::to_string(k));
    ASSERT_EQ(split.values.size(), fused.values.size());
    EXPECT_EQ(0, std::memcmp(split.values.data(), fused.values.data(), split.values.size() * 4));
  }
}

// BOLL's shape, MA(X,M) and Std(X,M) over the same X and M, runs as one
// call: every output has the bits of the two calls run one by one, for a
// series whose window sums stay exact, one whose values jump by many
// binades after a while or at once (from there MA goes on alone), one
// that starts late (before or inside a later stretch), one with gaps, a
// period that changes, a period of one bar and short series.
TEST_F(EvaluatorTest, WindowPairsGiveTheBitsOfTheirCalls) {
  const char* body =
      "MID:MA(C,20);\nUB:MID+2*Std(C,20);\nLB:MID-2*Std(C,20);\n"
      "J:=IFF(BARPOS>90000,C/100000000000000000000,C);\nJM:MA(J,N);\nJS:Std(J,N);\n"
      "K:=IFF(BARPOS>70000,IFF(BARPOS>70100,C,C*100000000000000000000),DRAWNULL);\n"
      "KM:MA(K,7);\nKS:Std(K,7)*3;\n"
      "Q:=IFF(BARPOS>131000,IFF(BARPOS>131300,C,C*100000000000000000000),DRAWNULL);\n"
      "QM:MA(Q,150);\nQS:Std(Q,150);\n"
      "G:=IFF(C>REF(C,1),C,DRAWNULL);\nGM:MA(G,5);\nGS:Std(G,5);\n"
      "PP:=IFF(BARPOS<5000,10,20);\nPM:MA(C,PP);\nPS:Std(C,PP);\n"
      "OM:MA(O,1);\nOS:Std(O,1);\n"
      "W:=IFF(BARPOS<50,C*100000000000000000000,C);\nWM:MA(W,4);\nWS:Std(W,4);";
  const bool saved = Evaluation::DifferenceChains();
  for (size_t bars : {size_t{15}, size_t{300}, size_t{9000}, size_t{150001}}) {
    SCOPED_TRACE(bars);
    Evaluation::SetDifferenceChains(false);
    Run(body, bars);
    const std::vector<OutputValues> calls = out_;
    Evaluation::SetDifferenceChains(true);
    testing::KernelPtr other(NewCalcKernel());
    std::vector<OutputValues> got;
    ASSERT_TRUE(RunFormula(root_.get(), other.get(), "T", bars_, &got));
    ASSERT_EQ(calls.size(), got.size());
    for (size_t k = 0; k < calls.size(); ++k) {
      SCOPED_TRACE(calls[k].name);
      ASSERT_EQ(got[k].values.size(), bars);
      EXPECT_EQ(0, std::memcmp(calls[k].values.data(), got[k].values.data(), bars * 4));
    }
  }
  Evaluation::SetDifferenceChains(saved);
  EXPECT_FALSE(IsNV(Out("UB").values.back()));
}

}  // namespace
}  // namespace quantcore
