// The painters of a time-sharing pane over hand-made output descriptors:
// group ids, gaps, sticks, directives, FILLRGN, the header's texts, the
// scale and the cursor label.
#include <gtest/gtest.h>

#include <bit>
#include <cstring>
#include <deque>

#include "app/charts/indicators/chart_colors.h"
#include "app/charts/indicators/tests/test_util.h"
#include "app/charts/indicators/zb_paint.h"
#include "app/charts/indicators/zb_region.h"

namespace {

const COLORREF kBack = RGB(0, 0, 0);
const float NV = std::bit_cast<float>(NO_VALUE);

// A kernel that hands out descriptors the test made.
class HandMadeKernel : public quantcore::IKernelObject {
 public:
  bool Bind(uint32_t, int32_t, int32_t) override { return true; }
  void SetData(uint16_t, uint16_t, const char*, const BarRecord*, uint32_t, uint8_t, int32_t)
      override {}
  bool Calc() override {
    ++calcs;
    return true;
  }
  CalcParamEntry** GetParams(int32_t* count) override {
    ptrs.clear();
    for (CalcParamEntry& p : params)
      ptrs.push_back(&p);
    *count = static_cast<int32_t>(ptrs.size());
    return ptrs.data();
  }
  CalcOutputDesc* GetOutputs(int32_t* count) override {
    *count = static_cast<int32_t>(descs.size());
    return descs.data();
  }

  std::vector<CalcOutputDesc> descs;
  std::vector<CalcParamEntry> params;
  std::vector<CalcParamEntry*> ptrs;
  int calcs = 0;
};

constexpr int kBars = 27;

class PaintTest : public ::testing::Test {
 protected:
  void SetUp() override {
    zb_testing::InitZBMgr();
    pane_.Place(RECT{0, 0, 340, 200}, false, false);  // inner 70..270 x 0..200
    pane_.days = 1;
    pane_.points_per_day = kBars;
    pane_.begin = 0;
    pane_.end = kBars;
    pane_.max = 10;
    pane_.min = 0;
    m_.name = "MACD";  // a formula the kernel knows
    m_.kernel = &kernel_;
    m_.shared_kernel = true;
    m_.bar_count = kBars;
    pane_.moduls.push_back(&m_);
  }
  void TearDown() override { pane_.moduls.clear(); }

  // Adds a plain output over |values| (kind '2').
  size_t AddPlain(const char* name, std::vector<float> values, uint32_t group, int32_t style = 0) {
    CalcOutputDesc d;
    std::memset(&d, 0, sizeof d);
    d.kind = '2';
    std::strcpy(d.name, name);
    d.style = style;
    d.width = 1;
    d.groupId = group;
    store_.push_back(std::move(values));
    kernel_.descs.push_back(d);
    Sync();
    return kernel_.descs.size() - 1;
  }

  // Gives output |k| its own colour.
  void Colour(size_t k, uint32_t color) {
    kernel_.descs[k].ownColor = 1;
    kernel_.descs[k].color = color;
  }

  // Adds a directive whose parameters are |params| (series of the bars,
  // or one value where the vector holds one element).
  size_t AddDirective(const char* name, std::vector<std::vector<float>> params, uint32_t group) {
    CalcOutputDesc d;
    std::memset(&d, 0, sizeof d);
    d.kind = 'E';
    d.subKind = '2';
    d.directive = 1;
    std::strcpy(d.directiveName, name);
    d.width = 1;
    d.groupId = group;
    for (auto& p : params)
      param_store_.push_back(std::move(p));
    first_param_.push_back(param_store_.size() - params.size());
    param_count_.push_back(params.size());
    store_.push_back(param_store_.empty() ? std::vector<float>(kBars, NV)
                                          : param_store_[first_param_.back()]);
    kernel_.descs.push_back(d);
    Sync();
    return kernel_.descs.size() - 1;
  }

  // Points every descriptor at its storage and copies the instance's
  // buffers (what the pane calculation does).
  void Sync() {
    m_.output_count = static_cast<int32_t>(kernel_.descs.size());
    size_t directive = 0;
    for (size_t k = 0; k < kernel_.descs.size(); ++k) {
      CalcOutputDesc& d = kernel_.descs[k];
      d.value.series = store_[k].data();
      if (d.directive) {
        for (size_t s = 0; s < param_count_[directive]; ++s)
          d.params[s] = param_store_[first_param_[directive] + s].data();
        d.value.series = static_cast<float*>(d.params[0]);
        ++directive;
      }
      m_.outputs[k] = store_[k];
    }
  }

  int X(int i) const { return pane_.XOfBar(i); }

  _tagTREGION pane_{nullptr, nullptr, kZBChartTimeSharing, 1};
  HandMadeKernel kernel_;
  ZBModul m_;
  std::vector<std::vector<float>> store_;
  std::deque<std::vector<float>> param_store_;
  std::vector<size_t> first_param_;
  std::vector<size_t> param_count_;
};

std::vector<float> Flat(float v) {
  return std::vector<float>(kBars, v);
}

TEST_F(PaintTest, ColoursFollowTheGroupsAndOwnColours) {
  Colour(AddPlain("A", Flat(2), 1), RGB(255, 0, 0));
  AddPlain("B", Flat(4), 2);
  AddPlain("C", Flat(6), 2);
  Colour(AddPlain("D", Flat(8), 3), 0x1000000);  // not a colour: the palette's
  const std::vector<COLORREF> colors = ZBOutputColors(kernel_.descs.data(), 4);
  EXPECT_EQ(colors[0], RGB(255, 0, 0));
  EXPECT_EQ(colors[1], ChartPaletteColor(1));
  EXPECT_EQ(colors[2], ChartPaletteColor(1));
  EXPECT_EQ(colors[3], ChartPaletteColor(2));
}

TEST_F(PaintTest, OneGroupIsDrawnOnce) {
  Colour(AddPlain("A", Flat(5), 1), RGB(255, 0, 0));
  Colour(AddPlain("B", Flat(2), 1), RGB(0, 255, 0));
  zb_testing::ImageDc image(340, 200, kBack);
  ZBDrawIndicator(image.dc(), pane_, &m_);
  const RECT all{0, 0, 340, 200};
  EXPECT_GT(image.Count(all, RGB(255, 0, 0)), 100);
  EXPECT_EQ(image.CountNot(RECT{0, pane_.YOfValue(2) - 3, 340, pane_.YOfValue(2) + 3}, kBack), 0);
  // The range counts the group once too.
  m_.UpdateMaxMin(0, kBars);
  EXPECT_EQ(m_.max, 5.0);
  EXPECT_EQ(m_.min, 5.0);
}

TEST_F(PaintTest, AGapEndsThePolyline) {
  std::vector<float> v = Flat(5);
  for (int i = 10; i < 17; ++i)
    v[i] = NV;
  Colour(AddPlain("A", v, 1), RGB(255, 255, 0));
  zb_testing::ImageDc image(340, 200, kBack);
  ZBDrawIndicator(image.dc(), pane_, &m_);
  const int y = pane_.YOfValue(5);
  EXPECT_GT(image.Count(RECT{X(1), y - 1, X(8), y + 2}, RGB(255, 255, 0)), 0);
  EXPECT_EQ(image.CountNot(RECT{X(10) + 2, 0, X(16) - 2, 200}, kBack), 0);
  EXPECT_GT(image.Count(RECT{X(18), y - 1, X(25), y + 2}, RGB(255, 255, 0)), 0);
}

TEST_F(PaintTest, SticksNeedARange) {
  std::vector<float> v = Flat(0.0004f);
  AddPlain("S", v, 1, kLineStyleColorStick);
  pane_.max = 0.0005;
  pane_.min = 0.0;
  zb_testing::ImageDc narrow(340, 200, kBack);
  ZBDrawIndicator(narrow.dc(), pane_, &m_);
  EXPECT_EQ(narrow.CountNot(RECT{0, 0, 340, 200}, kBack), 0);
  // With a range: red above 0, the fall colour below.
  for (int i = 0; i < kBars; ++i)
    store_[0][i] = m_.outputs[0][i] = (i % 2 == 0) ? 4.0f : -4.0f;
  pane_.max = 5;
  pane_.min = -5;
  pane_.max = 5.5;  // keep the midpoint off zero
  zb_testing::ImageDc wide(340, 200, kBack);
  ZBDrawIndicator(wide.dc(), pane_, &m_);
  EXPECT_GT(wide.Count(RECT{0, 0, 340, 200}, ChartColor(kChartRise)), 50);
  EXPECT_GT(wide.Count(RECT{0, 0, 340, 200}, ChartColor(kChartFall)), 50);
}

TEST_F(PaintTest, SticksSharingAColumnLeaveThePixelsOfDrawingThemInOrder) {
  // 27 bars over 10 columns: up and down sticks of different lengths share
  // columns; what shows is what drawing every stick in bar order leaves.
  std::vector<float> v(kBars);
  for (int i = 0; i < kBars; ++i)
    v[i] = (i % 3 == 0 ? -1.0f : 1.0f) * static_cast<float>(1 + (i * 7) % 9);
  v[5] = 0;
  v[11] = NV;
  AddPlain("S", v, 1, kLineStyleColorStick);
  pane_.Place(RECT{0, 0, 150, 200}, false, false);
  pane_.max = 10;
  pane_.min = -10;
  zb_testing::ImageDc painted(150, 200, kBack), drawn(150, 200, kBack);
  ZBDrawIndicator(painted.dc(), pane_, &m_);
  HPEN up = CreatePen(PS_SOLID, 1, ChartColor(kChartRise));
  HPEN down = CreatePen(PS_SOLID, 1, ChartColor(kChartFall));
  HGDIOBJ old = SelectObject(drawn.dc(), up);
  const int y0 = pane_.YOfValue(0);
  for (int i = 0; i < kBars; ++i) {
    if (i == 11)
      continue;
    SelectObject(drawn.dc(), v[i] > 0.001f ? up : down);
    MoveToEx(drawn.dc(), pane_.XOfBar(i), y0, nullptr);
    LineTo(drawn.dc(), pane_.XOfBar(i), pane_.YOfValue(v[i]));
  }
  SelectObject(drawn.dc(), old);
  DeleteObject(up);
  DeleteObject(down);
  int differ = 0;
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 150; ++x)
      differ += painted.Pixel(x, y) != drawn.Pixel(x, y);
  EXPECT_EQ(0, differ);
  EXPECT_GT(painted.Count(RECT{0, 0, 150, 200}, ChartColor(kChartRise)), 20);
  EXPECT_GT(painted.Count(RECT{0, 0, 150, 200}, ChartColor(kChartFall)), 20);
}

TEST_F(PaintTest, StickLineAndTextDirectives) {
  std::vector<float> cond(kBars, 0.0f);
  cond[5] = 1.0f;
  Colour(AddDirective("STICKLINE", {cond, Flat(2), Flat(8), Flat(1), Flat(0)}, 1), RGB(0, 0, 255));
  zb_testing::ImageDc image(340, 200, kBack);
  ZBDrawIndicator(image.dc(), pane_, &m_);
  EXPECT_GT(image.Count(RECT{X(5), pane_.YOfValue(8), X(5) + 1, pane_.YOfValue(2)}, RGB(0, 0, 255)),
            20);
  EXPECT_EQ(image.CountNot(RECT{X(6), 0, 340, 200}, kBack), 0);
  // On a pane whose range is centred on zero every directive is drawn as a
  // plain series of its first parameter.
  pane_.max = 5;
  pane_.min = -5;
  zb_testing::ImageDc plain(340, 200, kBack);
  ZBDrawIndicator(plain.dc(), pane_, &m_);
  EXPECT_GT(plain.Count(RECT{0, pane_.YOfValue(0) - 1, 340, pane_.YOfValue(0) + 2}, RGB(0, 0, 255)),
            100);
}

TEST_F(PaintTest, KLineDirectiveWidensTheRangeButDrawsNothing) {
  std::vector<float> high = Flat(9), open = Flat(3), low = Flat(1), close = Flat(7);
  high[20] = 12;
  AddDirective("DRAWKLINE", {high, open, low, close}, 1);
  zb_testing::ImageDc image(340, 200, kBack);
  ZBDrawIndicator(image.dc(), pane_, &m_);
  EXPECT_EQ(image.CountNot(RECT{0, 0, 340, 200}, kBack), 0);
  m_.UpdateMaxMin(0, kBars);
  EXPECT_EQ(m_.max, 12.0);
  EXPECT_EQ(m_.min, 1.0);
  // Outside the bars the range is refused and left.
  m_.UpdateMaxMin(0, kBars + 1);
  EXPECT_EQ(m_.max, 12.0);
}

TEST_F(PaintTest, FillRegionTakesTheLastMatchingPairAndSplitsAtCrossings) {
  std::vector<float> upper(kBars), lower(kBars), cond_a(kBars, 1.0f), cond_b(kBars, 0.0f);
  for (int i = 0; i < kBars; ++i) {
    upper[i] = 2.0f + 6.0f * i / (kBars - 1);  // rises from 2 to 8
    lower[i] = 8.0f - 6.0f * i / (kBars - 1);  // falls from 8 to 2: they cross at the middle
  }
  for (int i = 14; i < kBars; ++i)
    cond_b[i] = 1.0f;
  const float red = static_cast<float>(RGB(255, 0, 0));
  const float green = static_cast<float>(RGB(0, 255, 0));
  AddDirective("FILLRGN", {upper, lower, cond_a, {red}, cond_b, {green}}, 1);
  zb_testing::ImageDc image(340, 200, kBack);
  ZBDrawIndicator(image.dc(), pane_, &m_);
  const int mid = pane_.YOfValue(5);
  // Left of the crossing only the first pair holds: red; right of it the
  // second pair is the last that holds: green.
  EXPECT_EQ(image.Pixel(X(4), (pane_.YOfValue(upper[4]) + pane_.YOfValue(lower[4])) / 2),
            RGB(255, 0, 0));
  EXPECT_EQ(image.Pixel(X(20), (pane_.YOfValue(upper[20]) + pane_.YOfValue(lower[20])) / 2),
            RGB(0, 255, 0));
  EXPECT_EQ(image.Pixel(X(4), mid - 60), kBack);
  double x = 0, y = 0;
  EXPECT_TRUE(ZBSegmentsCross(0, 0, 10, 10, 0, 10, 10, 0, &x, &y));
  EXPECT_DOUBLE_EQ(x, 5);
  EXPECT_FALSE(ZBSegmentsCross(0, 0, 10, 0, 0, 1, 10, 1, &x, &y));
  EXPECT_FALSE(ZBSegmentsCross(0, 0, 4, 4, 0, 10, 10, 9, &x, &y));
}

TEST_F(PaintTest, HeaderTitleListsParametersAboveZero) {
  kernel_.params.resize(2);
  std::memset(kernel_.params.data(), 0, sizeof(CalcParamEntry) * 2);
  kernel_.params[0].value = 0;
  kernel_.params[1].value = 5;
  AddPlain("DIF", Flat(1.5f), 1);
  zb_testing::ImageDc image(340, 200, kBack);
  const std::vector<ZBHeaderItem> items = pane_.HeaderItems(image.dc());
  ASSERT_GE(items.size(), 2u);
  EXPECT_EQ(items[0].text, L"MACD(5) ");
  EXPECT_EQ(items[0].color, ChartColor(kChartAxisText));
  EXPECT_EQ(items[1].text, L"DIF : 1.50");
}

TEST_F(PaintTest, HeaderValuesSkipDumpsAndStopWhenFull) {
  std::vector<float> rising(kBars);
  for (int i = 0; i < kBars; ++i)
    rising[i] = static_cast<float>(i);
  AddPlain("dump1", Flat(1), 1);
  AddPlain("xIFF", Flat(1), 2);
  AddPlain("up", rising, 3);
  AddPlain("S", Flat(-2), 4, kLineStyleColorStick);
  for (int k = 0; k < 12; ++k)
    AddPlain(("V" + std::to_string(k)).c_str(), Flat(1234.5f), 5 + k);
  zb_testing::ImageDc image(340, 200, kBack);
  std::vector<ZBHeaderItem> items = pane_.HeaderItems(image.dc());
  ASSERT_GE(items.size(), 3u);
  // Names are tested as written: "dump1" is shown (upper-cased), "xIFF" is not.
  EXPECT_EQ(items[1].text, L"DUMP1 : 1.00");
  EXPECT_EQ(items[2].text, L"UP : 26.00");  // the cursor is hidden: the last bar
  EXPECT_EQ(items[3].color, ChartColor(kChartFall));
  // Values that do not fit are dropped from the first that does not.
  RECT h;
  pane_.GetHeaderRect(&h);
  EXPECT_LT(items.size(), 16u);
  EXPECT_LE(items.back().rect.right, h.right - 40 + 2);
  // With the cursor on bar 3 the values are bar 3's.
  pane_.cursor_shown = true;
  pane_.selected_bar = 3;
  items = pane_.HeaderItems(image.dc());
  EXPECT_EQ(items[2].text, L"UP : 3.00");
}

TEST_F(PaintTest, ScaleNeedsMoreThanTwentyPixels) {
  AddPlain("A", Flat(1), 1);
  pane_.Place(RECT{0, 0, 340, 20}, false, false);
  zb_testing::ImageDc small(340, 40, kBack);
  pane_.DrawScale(small.dc());
  EXPECT_EQ(small.CountNot(RECT{0, 0, 340, 40}, kBack), 0);
  pane_.Place(RECT{0, 0, 340, 130}, false, false);
  pane_.max = 3e6;
  pane_.min = 0;
  zb_testing::ImageDc tall(340, 130, kBack);
  pane_.DrawScale(tall.dc());
  EXPECT_EQ(pane_.bottom_remainder, 130 - (130 / 6) * 6);
  EXPECT_GT(tall.Count(RECT{70, 0, 270, 130}, ChartColor(kChartGrid)), 100);
  EXPECT_GT(tall.Count(RECT{0, 0, 65, 20}, kBack), 0);
  EXPECT_GT(tall.CountNot(RECT{0, 0, 65, 14}, kBack), 5);  // the top label is drawn
}

TEST(ScaleLabelTest, Formats) {
  zb_testing::LoadSkinTexts();
  EXPECT_EQ(ZBScaleLabel(1.5, 2), L"1.50");
  EXPECT_EQ(ZBScaleLabel(1.5, 3), L"1.500");
  EXPECT_EQ(ZBScaleLabel(12345.6, 2), L"12346");
  EXPECT_EQ(ZBScaleLabel(2500000, 2), L"250万");
  EXPECT_EQ(ZBScaleLabel(-3.2e8, 2), L"-3.2亿");
}

TEST_F(PaintTest, CursorLabelUsesTheBarMapping) {
  AddPlain("A", Flat(1), 1);
  pane_.days = 2;
  pane_.points_per_day = 14;
  pane_.first_bar_offset = 14;  // the first day has no data
  pane_.selected_bar = 0;
  zb_testing::ImageDc image(340, 200, kBack);
  pane_.DrawCursorLabel(image.dc(), RGB(255, 255, 255), true);
  const int x = pane_.XOfBar(0);
  EXPECT_GT(x, 70 + 90);
  EXPECT_GT(image.Count(RECT{x, 0, x + 1, 200}, RGB(255, 255, 255)), 50);
  // No bar selected, the mouse inside: the value box at the pane's left.
  pane_.selected_bar = kZBNoIndex;
  pane_.mouse = POINT{150, 100};
  zb_testing::ImageDc box(340, 200, kBack);
  pane_.DrawCursorLabel(box.dc(), RGB(255, 255, 255), false);
  EXPECT_GT(box.Count(RECT{0, 91, 74, 109}, ChartColor(kChartCursorLabel)), 500);
  EXPECT_DOUBLE_EQ(pane_.ValueAtY(pane_.YOfValue(4)), 4.0);
}

}  // namespace
