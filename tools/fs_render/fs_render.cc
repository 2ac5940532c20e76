// Renders the time-sharing chart over generated minute days into a PNG:
//
//   fs_render --days 1 --png <out.png> [--width W] [--height H]
//             [--zb MACD] [--auction 1] [--cursor X,Y] [--folder DIR]
//
// The chart is fed through the data center's signal hub from a scripted
// stand-in of the data center and the market store (1/"600000"); --zb adds
// an indicator pane computed by the calc kernel over the formula plug-in of
// the build's bin folder.
#include <cstdio>
#include <cstdlib>
#include <string>

#include <log4cplus/helpers/loglog.h>

#include "app/charts/base_line.h"
#include "app/charts/indicators/zb_mgr.h"
#include "app/charts/indicators/zb_region_mgr.h"
#include "app/charts/timesharing/fs_line_chart.h"
#include "app/charts/timesharing/tests/support/fs_fixture.h"
#include "platform/duikit/resource_manager.h"
#include "platform/gfx/surface.h"
#include "platform/sysapi/encoding.h"
#include "platform/winc/constants.h"

namespace {

// Prints the syntax and returns 2, so main can leave with "return Usage()". Status 2 therefore
// means bad arguments, while the later failures in main return 1.
int Usage() {
  std::fprintf(stderr,
               "usage: fs_render --days N --png <out.png> [--width W] [--height H]\n"
               "                 [--zb NAME] [--auction 0|1] [--cursor X,Y] [--folder DIR]\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::string png_path, zb, folder = VSKA_BIN_DIR, cursor;
  int width = 1200, height = 700, days = 1;
  bool auction = false;
  // Arguments are read as flag and value pairs, hence the step of two. A flag left without a value
  // ends in the usage text, and a repeated flag keeps its last value.
  for (int i = 1; i < argc; i += 2) {
    if (i + 1 >= argc)
      return Usage();
    const std::string key = argv[i], value = argv[i + 1];
    if (key == "--png")
      png_path = value;
    else if (key == "--days")
      days = std::atoi(value.c_str());
    else if (key == "--width")
      width = std::atoi(value.c_str());
    else if (key == "--height")
      height = std::atoi(value.c_str());
    else if (key == "--zb")
      zb = value;
    else if (key == "--auction")
      auction = value == "1";
    else if (key == "--cursor")
      cursor = value;
    else if (key == "--folder")
      folder = value;
    else
      return Usage();
  }
  // atoi yields 0 for text that is not a number, so "--days x" or "--width x" is caught by these
  // lower bounds. A cursor must hold a comma because the parsing further down relies on finding
  // one.
  if (png_path.empty() || days < 1 || days > 20 || width < 300 || height < 200 ||
      (!cursor.empty() && cursor.find(',') == std::string::npos))
    return Usage();
  log4cplus::helpers::LogLog::getLogLog()->setQuietMode(true);
  DuiLib::CResourceManager::GetInstance()->LoadLanguage(
      L"<Language><Text id=\"IDR_TEXT_BIZ_WAN\" value=\"万\"/>"
      L"<Text id=\"IDR_TEXT_BIZ_YI\" value=\"亿\"/>"
      L"<Text id=\"IDR_TEXT_BIZ_HAND\" value=\"手\"/></Language>");
  // Declared before the chart so that it is destroyed after it.
  fsline::testing::RecordingServices services;
  auto chart = std::make_unique<CFSLineChartPanelUI>();
  chart->SetCompactMode(0);
  if (!zb.empty()) {
    ZBMgr::GetInstance()->InitWithFolder(folder);
    chart->pRegionMgr->NewRegion();
    int pane = -1;
    if (chart->pRegionMgr->SetZB(sysapi::Utf8ToWide(zb), &pane) < 0) {
      std::fprintf(stderr, "fs_render: the kernel has no formula %s that binds\n", zb.c_str());
      return 1;
    }
  }
  // The auction flag counts for a single day only: "--days 3 --auction 1" is drawn as if the flag
  // were 0.
  fsline::testing::FillChart(chart.get(), width, height, days, auction && days == 1);
  if (!cursor.empty()) {
    // For "300,200" atoi stops at the comma and gives x = 300; y is read from the character after
    // the comma and gives 200.
    const int x = std::atoi(cursor.c_str());
    const int y = std::atoi(cursor.c_str() + cursor.find(',') + 1);
    g_bShowCross = true;
    chart->MessageHandler(WM_MOUSEMOVE, 0, MAKELPARAM(x, y));
  }
  HBITMAP bitmap = gfx::CreateArgbBitmap(width, height);
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, bitmap);
  chart->PaintChart(dc);
  // The bitmap has to leave the DC before it is deleted below, as GDI does not delete a bitmap
  // that is still selected.
  SelectObject(dc, old);
  DeleteDC(dc);
  const bool ok = gfx::WritePng(bitmap, png_path);
  DeleteObject(bitmap);
  if (!ok) {
    std::fprintf(stderr, "fs_render: cannot write %s\n", png_path.c_str());
    return 1;
  }
  std::printf("fs_render: wrote %s (%d day(s), %d points, %d panes)\n", png_path.c_str(), days,
              chart->GetTotalPointCount(),
              chart->pRegionMgr ? chart->pRegionMgr->region_count() : 0);
  chart.reset();
  return 0;
}
