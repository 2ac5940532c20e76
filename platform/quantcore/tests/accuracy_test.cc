// The indicators over long series against a reference that sums every
// window afresh in double: MA60, BOLL and CCI over 100,000 bars of a random
// walk and of a fall from 100 to 5 stay within a relative 1e-6 of it, and
// their two- and three-decimal texts equal its texts on every bar. The
// reference rounds each window's mean, deviation and mean deviation to a
// float, as the plug-in stores them, and composes the lines with the
// kernel's float operators.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "platform/quantcore/tests/test_util.h"

namespace quantcore {
namespace {

using testing::IsNV;
using testing::NV;
using testing::OutputValues;
using testing::RunFormula;
using testing::TempProgram;

constexpr size_t kBars = 100000;

// Day bars over |closes|, high and low a little around them.
std::vector<BarRecord> BarsOf(const std::vector<float>& closes) {
  std::vector<BarRecord> bars(closes.size());
  for (size_t i = 0; i < closes.size(); ++i) {
    BarRecord& b = bars[i];
    b = {};
    b.year = static_cast<uint16_t>(2000 + i / 250);
    b.month = static_cast<uint8_t>(1 + i / 21 % 12);
    b.day = static_cast<uint8_t>(1 + i % 21);
    // Copies: std::max would bind references to the packed record's fields.
    const float c = closes[i];
    const float open = i == 0 ? c : closes[i - 1];
    b.open = open;
    b.close = c;
    b.high = std::max(open, c) * 1.003f;
    b.low = std::min(open, c) * 0.997f;
    b.volume = 100000 + static_cast<int64_t>(i % 97) * 1000;
    b.amount = c * static_cast<float>(b.volume);
  }
  return bars;
}

// A random walk of 1% steps from 10, kept between 2 and 200.
std::vector<float> RandomWalk() {
  std::mt19937 rng(11);
  std::normal_distribution<float> step(0.0f, 0.01f);
  std::vector<float> c(kBars);
  float price = 10.0f;
  for (float& v : c) {
    price = std::min(200.0f, std::max(2.0f, price * (1.0f + step(rng))));
    v = price;
  }
  return c;
}

// A fall from 100 to 5 with small steps both ways, in cents.
std::vector<float> Fall() {
  std::mt19937 rng(5);
  std::normal_distribution<double> noise(0.0, 0.004);
  std::vector<float> c(kBars);
  for (size_t i = 0; i < kBars; ++i) {
    const double t = static_cast<double>(i) / (kBars - 1);
    const double price = 100.0 * std::pow(0.05, t) * (1.0 + noise(rng));
    c[i] = static_cast<float>(std::round(price * 100.0) / 100.0);
  }
  return c;
}

// The reference of one window line: y[k] for k from n - 1, NO_VALUE before.
template <class Window>
std::vector<float> PerWindow(const std::vector<float>& x, size_t n, Window window) {
  std::vector<float> y(x.size(), NV);
  for (size_t k = n - 1; k < x.size(); ++k)
    y[k] = window(k + 1 - n);
  return y;
}

std::vector<float> MeanOf(const std::vector<float>& x, size_t n) {
  return PerWindow(x, n, [&](size_t lo) {
    double s = 0.0;
    for (size_t l = lo; l < lo + n; ++l)
      s += x[l];
    return static_cast<float>(s / static_cast<double>(n));
  });
}

std::vector<float> SampleStdOf(const std::vector<float>& x, size_t n) {
  return PerWindow(x, n, [&](size_t lo) {
    double s = 0.0;
    for (size_t l = lo; l < lo + n; ++l)
      s += x[l];
    const double mean = s / static_cast<double>(n);
    double dev = 0.0;
    for (size_t l = lo; l < lo + n; ++l)
      dev += (x[l] - mean) * (x[l] - mean);
    return static_cast<float>(std::sqrt(dev / static_cast<double>(n - 1)));
  });
}

std::vector<float> MeanDeviationOf(const std::vector<float>& x, size_t n) {
  return PerWindow(x, n, [&](size_t lo) {
    double s = 0.0;
    for (size_t l = lo; l < lo + n; ++l)
      s += x[l];
    const double mean = s / static_cast<double>(n);
    double dev = 0.0;
    for (size_t l = lo; l < lo + n; ++l)
      dev += std::fabs(x[l] - mean);
    return static_cast<float>(dev / static_cast<double>(n));
  });
}

// The kernel's operators on floats: NO_VALUE gives NO_VALUE, x / 0 gives 0.
float Add(float a, float b) {
  return IsNV(a) || IsNV(b) ? NV : a + b;
}
float Sub(float a, float b) {
  return IsNV(a) || IsNV(b) ? NV : a - b;
}
float Mul(float a, float b) {
  return IsNV(a) || IsNV(b) ? NV : a * b;
}
float Div(float a, float b) {
  return IsNV(a) || IsNV(b) ? NV : (b == 0.0f ? 0.0f : a / b);
}

std::string Text(float v, int decimals) {
  if (IsNV(v))
    return "-";
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.*f", decimals, static_cast<double>(v));
  return buf;
}

// Every bar: the same texts at two and three decimals and, where |scale|
// says so, a relative error of at most 1e-6.
void ExpectLine(const std::string& name,
                const std::vector<float>& got,
                const std::vector<float>& want,
                bool relative) {
  SCOPED_TRACE(name);
  ASSERT_EQ(got.size(), want.size());
  int reported = 0;
  for (size_t k = 0; k < got.size() && reported < 5; ++k) {
    const bool same_texts =
        Text(got[k], 2) == Text(want[k], 2) && Text(got[k], 3) == Text(want[k], 3);
    bool close = IsNV(got[k]) == IsNV(want[k]);
    if (close && relative && !IsNV(want[k]))
      close = std::fabs(static_cast<double>(got[k]) - want[k]) <=
              1e-6 * std::fabs(static_cast<double>(want[k]));
    if (!same_texts || !close) {
      ADD_FAILURE() << "bar " << k << ": " << Text(got[k], 6) << ", reference " << Text(want[k], 6);
      ++reported;
    }
  }
}

const std::vector<float>& Line(const std::vector<OutputValues>& out, const std::string& name) {
  for (const OutputValues& o : out)
    if (o.name == name)
      return o.values;
  static const std::vector<float> none;
  ADD_FAILURE() << "no output " << name;
  return none;
}

class AccuracyTest : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    closes_ = GetParam() ? Fall() : RandomWalk();
    bars_ = BarsOf(closes_);
  }
  std::vector<float> closes_;
  std::vector<BarRecord> bars_;
};

TEST_P(AccuracyTest, Ma60AndBollMatchTheWindowsSummedAfresh) {
  testing::RootPtr root = testing::OpenRoot(testing::BinDir());
  ASSERT_NE(root, nullptr);
  testing::KernelPtr kernel(NewCalcKernel());
  std::vector<OutputValues> ma, boll;
  ASSERT_TRUE(RunFormula(root.get(), kernel.get(), "MA", bars_, &ma));
  ExpectLine("MA60", Line(ma, "MA4"), MeanOf(closes_, 60), true);
  ASSERT_TRUE(RunFormula(root.get(), kernel.get(), "BOLL", bars_, &boll));
  const std::vector<float> mid = MeanOf(closes_, 20);
  const std::vector<float> dev = SampleStdOf(closes_, 20);
  std::vector<float> ub(kBars), lb(kBars);
  for (size_t k = 0; k < kBars; ++k) {
    ub[k] = Add(mid[k], Mul(2.0f, dev[k]));
    lb[k] = Sub(mid[k], Mul(2.0f, dev[k]));
  }
  ExpectLine("BOLL", Line(boll, "BOLL"), mid, true);
  ExpectLine("UB", Line(boll, "UB"), ub, true);
  ExpectLine("LB", Line(boll, "LB"), lb, true);
}

TEST_P(AccuracyTest, CciMatchesTheWindowsSummedAfresh) {
  TempProgram program(
      "[CCI]\nparam = N, 14, 2, 100\nsource =\nTYP:=(HIGH+LOW+CLOSE)/3;\n"
      "M:MA(TYP,N);\nD:AVEDEV(TYP,N);\nCCI:(TYP-MA(TYP,N))/(0.015*AVEDEV(TYP,N));\n");
  testing::RootPtr root = testing::OpenRoot(program.folder());
  ASSERT_NE(root, nullptr);
  testing::KernelPtr kernel(NewCalcKernel());
  std::vector<OutputValues> out;
  ASSERT_TRUE(RunFormula(root.get(), kernel.get(), "CCI", bars_, &out));
  std::vector<float> typ(kBars);
  for (size_t k = 0; k < kBars; ++k)
    typ[k] = Div(Add(Add(+bars_[k].high, +bars_[k].low), +bars_[k].close), 3.0f);
  const std::vector<float> mean = MeanOf(typ, 14);
  const std::vector<float> dev = MeanDeviationOf(typ, 14);
  std::vector<float> cci(kBars);
  for (size_t k = 0; k < kBars; ++k)
    cci[k] = Div(Sub(typ[k], mean[k]), Mul(0.015f, dev[k]));
  ExpectLine("MA(TYP,14)", Line(out, "M"), mean, true);
  ExpectLine("AVEDEV(TYP,14)", Line(out, "D"), dev, true);
  // CCI's own relative error is unbounded near 0; its texts must agree.
  ExpectLine("CCI", Line(out, "CCI"), cci, false);
}

INSTANTIATE_TEST_SUITE_P(Series,
                         AccuracyTest,
                         ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return info.param ? std::string("FallFrom100To5")
                                             : std::string("RandomWalk");
                         });

// STD, STDP, VAR and VARP write only the current bar; the kernel calls them
// for every bar, so that each gives the statistic of the N bars ending at
// every bar that has N bars before it, and nothing before.
TEST(CurrentBarStatisticsTest, GiveALineOverEveryWindow) {
  TempProgram program(
      "[S]\nsource =\nSA:STD(CLOSE,5);\nSP:STDP(CLOSE,5);\nVA:VAR(CLOSE,5);\nVP:VARP(CLOSE,5);\n"
      "SL:Std(CLOSE,5);\n");
  testing::RootPtr root = testing::OpenRoot(program.folder());
  ASSERT_NE(root, nullptr);
  testing::KernelPtr kernel(NewCalcKernel());
  const std::vector<BarRecord> bars = testing::MakeBars(300);
  std::vector<OutputValues> out;
  ASSERT_TRUE(RunFormula(root.get(), kernel.get(), "S", bars, &out));
  for (size_t k = 0; k < bars.size(); ++k) {
    SCOPED_TRACE(k);
    if (k < 5) {
      for (const char* name : {"SA", "SP", "VA", "VP"})
        EXPECT_TRUE(IsNV(Line(out, name)[k])) << name;
      continue;
    }
    double s1 = 0.0, s2 = 0.0;
    for (size_t l = k - 4; l <= k; ++l) {
      s1 += bars[l].close;
      s2 += static_cast<double>(bars[l].close) * bars[l].close;
    }
    const double spread = 5.0 * s2 - s1 * s1;
    const double var = spread / 20.0, varp = spread / 25.0;
    // A constant window has nothing written (0 is not written).
    auto expect = [&](const char* name, double want) {
      const float got = Line(out, name)[k];
      if (want == 0.0)
        EXPECT_TRUE(IsNV(got) || got == 0.0f) << name;
      else
        EXPECT_NEAR(got, want, 1e-6 * want) << name;
    };
    expect("SA", std::sqrt(var));
    expect("SP", std::sqrt(varp));
    expect("VA", var);
    expect("VP", varp);
    if (var != 0.0)
      EXPECT_NEAR(Line(out, "SA")[k], Line(out, "SL")[k], 1e-6 * Line(out, "SL")[k]);
  }
}

}  // namespace
}  // namespace quantcore
