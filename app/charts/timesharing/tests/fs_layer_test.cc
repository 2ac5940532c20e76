// The background layer after a recalculation: pushed minutes redraw the
// strip of columns they change, and the strip holds exactly the pixels a
// whole rebuild draws; a changed scale, layout or pane range rebuilds it
// all.
#include <gtest/gtest.h>

#include <cairo.h>

#include <cstring>
#include <string>
#include <vector>

#include "app/charts/base_line.h"
#include "app/charts/indicators/tests/support/kernel_folder.h"
#include "app/charts/indicators/zb_mgr.h"
#include "app/charts/indicators/zb_region_mgr.h"
#include "app/charts/timesharing/fs_line_chart.h"
#include "app/charts/timesharing/tests/support/fs_fixture.h"
#include "platform/gfx/surface.h"

namespace fsline {
namespace {

std::vector<uint32_t> Pixels(HBITMAP bitmap) {
  cairo_surface_t* s = gfx::GetBitmapSurface(bitmap);
  if (s == nullptr)
    return {};
  cairo_surface_flush(s);
  const int w = cairo_image_surface_get_width(s), h = cairo_image_surface_get_height(s);
  const int stride = cairo_image_surface_get_stride(s);
  const unsigned char* data = cairo_image_surface_get_data(s);
  std::vector<uint32_t> out(static_cast<size_t>(w) * h);
  for (int y = 0; y < h; ++y)
    std::memcpy(&out[static_cast<size_t>(y) * w], data + static_cast<ptrdiff_t>(y) * stride,
                static_cast<size_t>(w) * 4);
  return out;
}

// "" when equal, else how many pixels differ and where the first is.
std::string Difference(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b, int w) {
  if (a.size() != b.size())
    return "sizes differ";
  size_t count = 0, first = 0;
  for (size_t i = 0; i < a.size(); ++i)
    if (a[i] != b[i] && count++ == 0)
      first = i;
  if (count == 0)
    return "";
  return std::to_string(count) + " pixels differ, first at (" + std::to_string(first % w) + ", " +
         std::to_string(first / w) + ") " + std::to_string(a[first]) + " for " +
         std::to_string(b[first]);
}

struct LayerCase {
  const char* name;
  int days, width, height;
  bool macd, auction;
};

class FsLayerTest : public ::testing::TestWithParam<LayerCase> {
 protected:
  void SetUp() override {
    g_bShowCross = false;
    ZBMgr::GetInstance()->InitWithFolder(kernel_.path());
    const LayerCase& c = GetParam();
    chart_.SetCompactMode(0);
    chart_.pRegionMgr->NewRegion();
    if (c.macd) {
      int pane = -1;
      chart_.pRegionMgr->SetZB(L"MACD", &pane);
    }
    testing::FillChart(&chart_, c.width, c.height, c.days, false);
    chart_.bShowAuction = c.auction;
    chart_.SetPos({0, 0, c.width, c.height});
    for (const auto& p : chart_.mapDayPoints.rbegin()->second)
      today_.push_back(ToMinuteRecord(p));
    pre_close_ = chart_.dPreClose;
    bitmap_ = gfx::CreateArgbBitmap(c.width, c.height);
    dc_ = CreateCompatibleDC(nullptr);
    old_ = SelectObject(dc_, bitmap_);
  }
  void TearDown() override {
    SelectObject(dc_, old_);
    DeleteDC(dc_);
    DeleteObject(bitmap_);
  }
  // Paints, then checks the layer against a whole rebuild from the same
  // data; returns the strips drawn by the paint.
  int PaintAndCompare(const std::string& step) {
    const int strips = chart_.nBackgroundStrips;
    chart_.PaintChart(dc_);
    const int drawn = chart_.nBackgroundStrips - strips;
    const std::vector<uint32_t> painted = Pixels(chart_.hBackBitmap);
    chart_.RedrawCache();
    EXPECT_EQ("", Difference(painted, Pixels(chart_.hBackBitmap), GetParam().width))
        << GetParam().name << ", " << step;
    return drawn;
  }
  void Push(const structs::MinutePoint& p) { testing::EmitMinutes(1, "600000", {p}, pre_close_); }

  zb_testing::KernelFolder kernel_;
  testing::RecordingServices services_;
  CFSLineChartPanelUI chart_;
  std::vector<structs::MinutePoint> today_;
  double pre_close_ = 0;
  HBITMAP bitmap_ = nullptr;
  HDC dc_ = nullptr;
  HGDIOBJ old_ = nullptr;
};

TEST_P(FsLayerTest, PushedMinutesRedrawAStripEqualToAWholeRebuild) {
  ASSERT_GT(today_.size(), 200u);
  // Today up to 13:45, then minutes pushed one by one.
  std::vector<structs::MinutePoint> part(today_.begin(), today_.begin() + 170);
  testing::EmitMinutes(1, "600000", part, pre_close_);
  PaintAndCompare("the shorter day");
  Push(today_[170]);
  EXPECT_EQ(1, PaintAndCompare("an appended minute"));
  for (double step : {0.01, -0.02, 0.005}) {
    structs::MinutePoint p = today_[170];
    p.price += step;
    p.volume += 1200;
    Push(p);
    EXPECT_EQ(1, PaintAndCompare("the same minute replaced"));
  }
  // Several pushes before one paint.
  Push(today_[171]);
  Push(today_[172]);
  Push(today_[173]);
  EXPECT_EQ(1, PaintAndCompare("three minutes, one paint"));
  // The same minute again changes nothing drawn.
  const int builds = chart_.nBackgroundBuilds;
  Push(today_[173]);
  chart_.PaintChart(dc_);
  EXPECT_EQ(builds, chart_.nBackgroundBuilds);
  // A price above the top of the scale changes the scale: a whole rebuild.
  structs::MinutePoint high = today_[174];
  high.price = chart_.dTopPrice + 1;
  Push(high);
  EXPECT_EQ(0, PaintAndCompare("a new top"));
}

TEST_P(FsLayerTest, SettingsAndLayoutRebuildTheWholeLayer) {
  Push(today_.back());
  PaintAndCompare("the last minute again");
  // Hiding the average line with a recalculation is not a change of points.
  chart_.bShowAverage = !chart_.bShowAverage;
  chart_.Recalculate(true);
  EXPECT_EQ(0, PaintAndCompare("the average line toggled"));
  chart_.crPriceLine = 0xff20a0ff;
  chart_.Recalculate(false);
  EXPECT_EQ(0, PaintAndCompare("the line colour changed"));
  const LayerCase& c = GetParam();
  chart_.SetPos({0, 0, c.width - 40, c.height});
  chart_.Recalculate(true);
  EXPECT_EQ(0, PaintAndCompare("a narrower chart"));
}

INSTANTIATE_TEST_SUITE_P(
    Charts,
    FsLayerTest,
    ::testing::Values(LayerCase{"20 days with MACD", 20, 1600, 900, true, true},
                      LayerCase{"5 days", 5, 900, 560, true, false},
                      LayerCase{"1 day", 1, 900, 560, false, false},
                      LayerCase{"1 day with MACD and the auction strip", 1, 1600, 900, true, true}),
    [](const ::testing::TestParamInfo<LayerCase>& info) { return std::to_string(info.index); });

}  // namespace
}  // namespace fsline
