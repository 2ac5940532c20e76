// Renders one indicator of the catalogue as a chart sub-pane into a PNG:
// the pane's header with the formula's title and its values at the last
// bar, the grid and the value scale, and the indicator's lines.
//
//   zb_render --formula KDJ --bars <fixture.csv> --png <out.png>
//             [--width 800] [--height 240] [--last 120] [--folder DIR]
//
// The fixture is a bar CSV as under calc_plugin/tests/data/golden/; the
// program folder (default: the build's bin/) holds plugins/ and formula/.
// The pane shows the last |--last| bars.

#include <cstdio>
#include <cstdlib>
#include <string>

#include <log4cplus/helpers/loglog.h>

#include "app/charts/indicators/chart_colors.h"
#include "app/charts/indicators/zb_mgr.h"
#include "app/charts/indicators/zb_region_mgr.h"
#include "calc_plugin/tests/harness/fixture.h"
#include "platform/duikit/resource_manager.h"
#include "platform/gfx/surface.h"
#include "platform/sysapi/encoding.h"

namespace {

int Usage() {
  std::fprintf(stderr,
               "usage: zb_render --formula NAME --bars <fixture.csv> --png <out.png>\n"
               "                 [--width W] [--height H] [--last N] [--folder DIR]\n");
  return 2;
}

// The chart period of a kernel period code (the fixtures carry the code).
int ChartPeriodOf(uint16_t code) {
  for (int period : {0, 1, 2, 3, 4, 5, 7, 8, 9, 10, 100, 101})
    if (ZBKernelPeriod(period) == static_cast<int16_t>(code))
      return period;
  return 0;
}

ZBRegionMgr::KLineBars ToChartBars(const std::vector<BarRecord>& bars) {
  ZBRegionMgr::KLineBars out;
  for (const BarRecord& b : bars) {
    data_center::structs::KLineBar k;
    k.date = b.year * 10000 + b.month * 100 + b.day;
    k.minutes = static_cast<int16_t>(b.hour * 60 + b.minute);
    k.open = b.open;
    k.high = b.high;
    k.low = b.low;
    k.close = b.close;
    k.amount = b.amount;
    k.volume = b.volume / 100;
    out[data_center::structs::KLineBarKey(k.date, k.minutes)] = k;
  }
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  std::string formula, bars_path, png_path, folder = VSKA_BIN_DIR;
  int width = 800, height = 240, last = 120;
  for (int i = 1; i < argc; i += 2) {
    if (i + 1 >= argc)
      return Usage();
    const std::string key = argv[i], value = argv[i + 1];
    if (key == "--formula")
      formula = value;
    else if (key == "--bars")
      bars_path = value;
    else if (key == "--png")
      png_path = value;
    else if (key == "--folder")
      folder = value;
    else if (key == "--width")
      width = std::atoi(value.c_str());
    else if (key == "--height")
      height = std::atoi(value.c_str());
    else if (key == "--last")
      last = std::atoi(value.c_str());
    else
      return Usage();
  }
  if (formula.empty() || bars_path.empty() || png_path.empty() || width < 200 || height < 60 ||
      last < 2)
    return Usage();
  extcalc::harness::Fixture fixture;
  std::string error;
  if (!extcalc::harness::ReadFixture(bars_path, &fixture, &error)) {
    std::fprintf(stderr, "zb_render: %s\n", error.c_str());
    return 1;
  }
  // The program's log is not set up in this tool; its lines are dropped.
  log4cplus::helpers::LogLog::getLogLog()->setQuietMode(true);
  DuiLib::CResourceManager::GetInstance()->LoadLanguage(
      L"<Language><Text id=\"IDR_TEXT_BIZ_WAN\" value=\"万\"/>"
      L"<Text id=\"IDR_TEXT_BIZ_YI\" value=\"亿\"/></Language>");
  ZBMgr::GetInstance()->InitWithFolder(folder);
  ZBRegionMgr mgr(nullptr, nullptr, kZBChartKLine);
  mgr.NewRegion();
  if (!mgr.AddObjectToRegion(1, sysapi::Utf8ToWide(formula))) {
    std::fprintf(stderr, "zb_render: the kernel has no formula %s that binds\n", formula.c_str());
    return 1;
  }
  const ZBRegionMgr::KLineBars bars = ToChartBars(fixture.bars);
  const int n = static_cast<int>(bars.size());
  mgr.SetBarData(ChartPeriodOf(fixture.period), 1, "600000", &bars, n, 1);
  _tagTREGION* pane = mgr.GetRegion(1);
  pane->Place(RECT{0, 0, width, height}, true, false);
  const int begin = n > last ? n - last : 0;
  mgr.UpdateRegionMaxMin(1, begin, n, 0, 0);
  // One x per visible bar: the visible bars are one "day" of points.
  pane->days = 1;
  pane->points_per_day = n - begin;
  pane->first_bar_offset = -begin;

  HBITMAP bitmap = gfx::CreateArgbBitmap(width, height);
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, bitmap);
  HBRUSH back = CreateSolidBrush(RGB(0, 0, 0));
  const RECT all{0, 0, width, height};
  FillRect(dc, &all, back);
  DeleteObject(back);
  pane->DrawScale(dc);
  pane->DrawIndicators(dc);
  pane->DrawHeader(dc);
  HBRUSH frame = CreateSolidBrush(ChartColor(kChartHeaderLine));
  FrameRect(dc, &all, frame);
  DeleteObject(frame);
  const RECT axis{pane->inner.left, pane->inner.top, pane->inner.left + 1, pane->inner.bottom};
  HBRUSH axis_brush = CreateSolidBrush(ChartColor(kChartHeaderLine));
  FillRect(dc, &axis, axis_brush);
  DeleteObject(axis_brush);
  SelectObject(dc, old);
  DeleteDC(dc);
  const bool ok = gfx::WritePng(bitmap, png_path);
  DeleteObject(bitmap);
  if (!ok) {
    std::fprintf(stderr, "zb_render: cannot write %s\n", png_path.c_str());
    return 1;
  }
  std::printf("zb_render: wrote %s (%s over bars %d to %d of %d, range %.3f to %.3f)\n",
              png_path.c_str(), formula.c_str(), begin, n - 1, n, pane->min, pane->max);
  return 0;
}
