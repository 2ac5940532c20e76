// Drawing functions: every drawing handler's copy layout against its
// descriptor's argument kinds and drawing slots, the copy of every position
// into its slot (series whole, values as the first element's four bytes,
// texts cut to 255 characters and NUL-padded), FILLRGN's zeroed slots,
// left-out optional arguments and absent slots, DRAWGBK's two slots (its
// handler used to read six positions for a two-argument descriptor), and
// the series outputs RGB and DRAWRECTREL.

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "calc_plugin/drawing_functions.h"
#include "calc_plugin/tests/test_util.h"

namespace extcalc::testing {
namespace {

using harness::Arg;
using harness::CallOptions;
using harness::HarnessKernel;
using harness::RegisteredFunction;

constexpr int64_t kBars = 4;

float FloatAt(const std::string& bytes, size_t index) {
  float v;
  std::memcpy(&v, bytes.data() + index * 4, 4);
  return v;
}

uint32_t WordAt(const std::string& bytes, size_t index) {
  uint32_t w;
  std::memcpy(&w, bytes.data() + index * 4, 4);
  return w;
}

std::vector<const RegisteredFunction*> DrawingEntries() {
  std::vector<const RegisteredFunction*> out;
  for (const RegisteredFunction& f : LinkedRegistry().entries())
    if (!f.arg_kinds.empty() && f.arg_kinds[0] == 'E' && f.drawing == 1)
      out.push_back(&f);
  return out;
}

// An argument of |kind| whose values tell position |p| apart.
Arg ArgFor(char kind, size_t p) {
  const float base = 100.0f * static_cast<float>(p + 1);
  switch (kind) {
    case '1':
      return Arg::Text("text" + std::to_string(p));
    case 'B': {
      std::vector<std::string> texts;
      for (int64_t i = 0; i < kBars; ++i)
        texts.push_back("bar" + std::to_string(i) + "-" + std::to_string(p));
      return Arg::TextPerBar(texts);
    }
    default: {
      std::vector<float> v;
      for (int64_t i = 0; i < kBars; ++i)
        v.push_back(base + static_cast<float>(i));
      return S(v);
    }
  }
}

bool CopyFitsArg(char copy, char arg_kind) {
  switch (copy) {
    case 'S':
      return arg_kind == '2';
    case 'V':
      return arg_kind == '0' || arg_kind == '2';
    case 'T':
      return arg_kind == '1';
    case 'P':
      return arg_kind == 'B';
    default:
      return false;
  }
}

// Every drawing row (FILLRGN apart) copies one argument per slot, each into
// a slot of the kind the row lists and from an argument of the listed kind,
// so no copy leaves the buffers the kernel allocates from the row.
TEST(DrawingFunctionsTest, LayoutsMatchTheRows) {
  const std::vector<const RegisteredFunction*> rows = DrawingEntries();
  // The 27 drawing rows less DRAWRECTREL, whose output is a series.
  EXPECT_EQ(rows.size(), 26u);
  for (const RegisteredFunction* f : rows) {
    SCOPED_TRACE(f->name);
    const char* copies = DrawingCopies(f->handler);
    if (f->name == "FILLRGN") {
      EXPECT_EQ(copies, nullptr);
      continue;
    }
    ASSERT_NE(copies, nullptr);
    ASSERT_EQ(std::strlen(copies), f->drawing_slots.size());
    ASSERT_EQ(f->listed_args(), f->drawing_slots.size());
    for (size_t p = 0; p < f->drawing_slots.size(); ++p) {
      EXPECT_TRUE(CopyFitsSlot(copies[p], f->drawing_slots[p])) << "position " << p;
      EXPECT_TRUE(CopyFitsArg(copies[p], f->ReadKind(p))) << "position " << p;
    }
  }
  EXPECT_EQ(DrawingCopies(LinkedRegistry().FindFirst("MA")->handler), nullptr);
}

TEST(DrawingFunctionsTest, EveryPositionReachesItsSlot) {
  HarnessKernel kernel;
  kernel.SetBars(FlatBars(kBars));
  for (const RegisteredFunction* f : DrawingEntries()) {
    const char* copies = DrawingCopies(f->handler);
    if (copies == nullptr)
      continue;
    SCOPED_TRACE(f->name);
    std::vector<Arg> args;
    for (size_t p = 0; p < f->listed_args(); ++p)
      args.push_back(ArgFor(f->ReadKind(p), p));
    const harness::CallOutcome o = CallBothWays(kernel, f->name, args);
    EXPECT_EQ(o.returned, nullptr);
    EXPECT_TRUE(o.mutations.empty());
    ASSERT_EQ(o.slots.size(), std::strlen(copies));
    for (size_t p = 0; p < o.slots.size(); ++p) {
      SCOPED_TRACE("position " + std::to_string(p));
      const std::string& slot = o.slots[p];
      const float base = 100.0f * static_cast<float>(p + 1);
      switch (copies[p]) {
        case 'S':
          for (int64_t i = 0; i < kBars; ++i)
            EXPECT_EQ(FloatAt(slot, i), base + static_cast<float>(i));
          break;
        case 'V':
          EXPECT_EQ(FloatAt(slot, 0), base);
          // A value in a series slot leaves the slot's other bars alone.
          for (size_t i = 1; i < slot.size() / 4; ++i)
            EXPECT_EQ(WordAt(slot, i), harness::kCanaryWord);
          break;
        case 'T':
          EXPECT_EQ(slot, "text" + std::to_string(p) +
                              std::string(kCalcTextSlotSize - 4 - std::to_string(p).size(), '\0'));
          break;
        case 'P':
          for (int64_t i = 0; i < kBars; ++i)
            EXPECT_STREQ(slot.c_str() + i * kCalcTextSlotSize,
                         ("bar" + std::to_string(i) + "-" + std::to_string(p)).c_str());
          break;
      }
    }
  }
}

TEST(DrawingFunctionsTest, StickLineCopiesFiveSeries) {
  HarnessKernel kernel;
  kernel.SetBars(FlatBars(3));
  const harness::CallOutcome o = CallBothWays(
      kernel, "STICKLINE", {S({1, 0, 1}), S({10, 11, 12}), S({9, 10, 11}), K(3), K(0)});
  ASSERT_EQ(o.slots.size(), 5u);
  EXPECT_EQ(Texts(o), (std::vector<std::string>{"1", "0", "1", "10", "11", "12", "9", "10", "11",
                                                "3", "3", "3", "0", "0", "0"}));
}

TEST(DrawingFunctionsTest, TextsKeep255Characters) {
  HarnessKernel kernel;
  kernel.SetBars(FlatBars(2));
  const std::string long_text(300, 'k');
  const harness::CallOutcome o =
      CallBothWays(kernel, "DRAWTEXTABS", {S({5, 6}), S({7, 8}), Arg::Text(long_text)});
  ASSERT_EQ(o.slots.size(), 3u);
  // X and Y: the first element only, not the series.
  EXPECT_EQ(FloatAt(o.slots[0], 0), 5.0f);
  EXPECT_EQ(WordAt(o.slots[0], 1), harness::kCanaryWord);
  EXPECT_EQ(FloatAt(o.slots[1], 0), 7.0f);
  EXPECT_EQ(WordAt(o.slots[1], 1), harness::kCanaryWord);
  EXPECT_EQ(o.slots[2], std::string(255, 'k') + '\0');
}

TEST(DrawingFunctionsTest, DrawGbkFillsItsTwoSlots) {
  HarnessKernel kernel;
  kernel.SetBars(FlatBars(2));
  const harness::CallOutcome o =
      CallBothWays(kernel, "DRAWGBK", {S({1, 0}), Arg::Text("STRIP(RGB(255,0,0),0,1)")});
  ASSERT_EQ(o.slots.size(), 2u);
  EXPECT_EQ(FloatAt(o.slots[0], 0), 1.0f);
  EXPECT_EQ(FloatAt(o.slots[0], 1), 0.0f);
  EXPECT_STREQ(o.slots[1].c_str(), "STRIP(RGB(255,0,0),0,1)");
}

TEST(DrawingFunctionsTest, LeftOutOptionalArgumentsLeaveTheirSlots) {
  HarnessKernel kernel;
  kernel.SetBars(FlatBars(2));
  harness::CallOutcome icon = CallBothWays(kernel, "DRAWICON", {S({1, 0}), S({9, 9}), K(1)});
  ASSERT_EQ(icon.slots.size(), 4u);
  EXPECT_EQ(FloatAt(icon.slots[2], 1), 1.0f);
  EXPECT_EQ(WordAt(icon.slots[3], 0), harness::kCanaryWord);
  icon = CallBothWays(kernel, "DRAWICON", {S({1, 0}), S({9, 9}), K(1), K(2)});
  EXPECT_EQ(FloatAt(icon.slots[3], 0), 2.0f);
  harness::CallOutcome part = CallBothWays(kernel, "PARTLINE", {S({3, 4}), S({255, 255})});
  ASSERT_EQ(part.slots.size(), 3u);
  EXPECT_EQ(FloatAt(part.slots[1], 1), 255.0f);
  EXPECT_EQ(WordAt(part.slots[2], 0), harness::kCanaryWord);
  EXPECT_EQ(WordAt(part.slots[2], 1), harness::kCanaryWord);
}

TEST(DrawingFunctionsTest, FillRgnZeroesTheSlotsOfLeftOutPairs) {
  HarnessKernel kernel;
  kernel.SetBars(FlatBars(2));
  harness::CallOutcome o =
      CallBothWays(kernel, "FILLRGN", {S({5, 6}), S({3, 4}), S({1, 0}), K(255)});
  ASSERT_EQ(o.slots.size(), 32u);
  EXPECT_EQ(FloatAt(o.slots[0], 1), 6.0f);
  EXPECT_EQ(FloatAt(o.slots[1], 1), 4.0f);
  EXPECT_EQ(FloatAt(o.slots[2], 0), 1.0f);
  EXPECT_EQ(FloatAt(o.slots[2], 1), 0.0f);
  EXPECT_EQ(o.slots[3].size(), 4u);
  EXPECT_EQ(FloatAt(o.slots[3], 0), 255.0f);
  for (size_t p = 4; p < 32; ++p) {
    SCOPED_TRACE(p);
    EXPECT_EQ(WordAt(o.slots[p], 0), 0u);
    if (p % 2 == 0) {  // a COND slot: only its first word
      EXPECT_EQ(WordAt(o.slots[p], 1), harness::kCanaryWord);
    }
  }
  // A left-out price leaves its slot as it is.
  o = CallBothWays(kernel, "FILLRGN", {S({5, 6}), Arg::LeftOut(), S({1, 0}), K(255)});
  EXPECT_EQ(FloatAt(o.slots[0], 0), 5.0f);
  EXPECT_EQ(WordAt(o.slots[1], 0), harness::kCanaryWord);
  EXPECT_EQ(FloatAt(o.slots[3], 0), 255.0f);
}

// The kernel may leave slots without a buffer; those are skipped.
TEST(DrawingFunctionsTest, AbsentSlotsAreSkipped) {
  HarnessKernel kernel;
  kernel.SetBars(FlatBars(2));
  CallOptions options;
  options.canary_output = true;
  options.absent_slots = {0, 5, 31};
  const harness::CallOutcome fill =
      kernel.Call(LinkedRegistry(), "FILLRGN", {S({5, 6}), S({3, 4}), S({1, 0}), K(255)}, options);
  EXPECT_EQ(WordAt(fill.slots[0], 0), harness::kCanaryWord);
  EXPECT_EQ(FloatAt(fill.slots[1], 0), 3.0f);
  EXPECT_EQ(WordAt(fill.slots[5], 0), harness::kCanaryWord);
  EXPECT_EQ(WordAt(fill.slots[31], 0), harness::kCanaryWord);
  EXPECT_EQ(WordAt(fill.slots[30], 0), 0u);
  options.absent_slots = {1};
  const harness::CallOutcome text = kernel.Call(
      LinkedRegistry(), "DRAWTEXT", {S({1, 0}), S({9, 9}), Arg::TextPerBar({"a", "b"})}, options);
  EXPECT_EQ(FloatAt(text.slots[0], 0), 1.0f);
  EXPECT_EQ(WordAt(text.slots[1], 0), harness::kCanaryWord);
  EXPECT_STREQ(text.slots[2].c_str() + kCalcTextSlotSize, "b");
}

TEST(DrawingFunctionsTest, RgbPacksTheLowBytes) {
  HarnessKernel kernel;
  kernel.SetBars(FlatBars(3));
  struct Case {
    float r, g, b;
    double want;
  };
  const Case cases[] = {
      {255, 0, 0, 255},          {0, 0, 255, 16711680}, {300, 0, 0, 44}, {0, 255, 0, 65280},
      {12.9f, 1, 1, 65793 + 11}, {-1, 0, 0, 255},       {NAN, 0, 0, 0},  {255, 255, 255, 16777215},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.want);
    const harness::CallOutcome o = CallBothWays(kernel, "RGB", {K(c.r), K(c.g), K(c.b)});
    EXPECT_TRUE(o.returned_out);
    ExpectSeries(o, {c.want, U, U});
  }
}

TEST(DrawingFunctionsTest, DrawRectRelCopiesFiveFirstElements) {
  HarnessKernel kernel;
  kernel.SetBars(FlatBars(6));
  const harness::CallOutcome o =
      CallBothWays(kernel, "DRAWRECTREL", {S({100, 1, 1, 1, 1, 1}), K(200), K(300), K(400), K(NV)});
  EXPECT_TRUE(o.returned_out);
  ExpectSeries(o, {100, 200, 300, 400, NV, U});
  // Fewer than five bars: only the elements the output has.
  kernel.SetBars(FlatBars(3));
  ExpectSeries(CallBothWays(kernel, "DRAWRECTREL", {K(1), K(2), K(3), K(4), K(5)}), {1, 2, 3});
}

}  // namespace
}  // namespace extcalc::testing
