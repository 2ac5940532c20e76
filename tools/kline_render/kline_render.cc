// kline_render --script <fixture>.json --panes MA,VOL,MACD [--overlay 1:000001]
//              [--cursor N] [--compact] [--width W] [--height H] --png <out.png>
//              [--golden <golden.png>]
// Draws the day K-line chart of a kline_feed fixture (its day bars and
// ex-rights events) into a PNG: the panes named (the first on the price
// pane), an overlaid security (generated bars), the keyboard cursor on bar
// N of the window. With --golden the picture is compared with a golden
// PNG, pixel by pixel: any difference fails.
#include <json/json.h>

#include <log4cplus/helpers/loglog.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/charts/base_line.h"
#include "app/charts/indicators/zb_mgr.h"
#include "app/charts/indicators/zb_region_mgr.h"
#include "app/charts/kline/kline_chart.h"
#include "app/charts/kline/tests/support/kline_fixture.h"
#include "platform/duikit/resource_manager.h"
#include "platform/gfx/gdi.h"
#include "platform/gfx/surface.h"
#include "platform/sysapi/encoding.h"

namespace {

using namespace kline;

// Draws a chart without any window: main loads the fixture, sets the chart up by hand and answers
// its data requests in a loop until none are left. Only then are the panes chosen and the visible
// range computed, as both work on the loaded chart, and the cursor is placed last because it
// counts from that range. The chart paints into a memory bitmap, which is written as a PNG and
// read back through Pixels for the comparison with the golden picture.
int Usage() {
  std::fprintf(stderr,
               "usage: kline_render --script <fixture>.json --panes MA,VOL,MACD [--overlay M:CODE]"
               " [--cursor N] [--compact] [--width W] [--height H] --png <out.png>"
               " [--golden <golden.png>]\n");
  return 2;
}

// The pixels of a bitmap (32-bit rows).
std::vector<uint32_t> Pixels(HBITMAP bitmap, int* width, int* height) {
  // The size is reported even when the pixels can't be read; the vector is then empty.
  BITMAP info{};
  GetObjectW(bitmap, sizeof info, &info);
  *width = info.bmWidth;
  *height = info.bmHeight;
  std::vector<uint32_t> out;
  // bmBits is set only for bitmaps whose memory is directly accessible, and the loop below reads
  // four bytes per pixel.
  if (!info.bmBits || info.bmBitsPixel != 32)
    return out;
  for (int y = 0; y < info.bmHeight; ++y) {
    // Rows are stepped by bmWidthBytes, the real stride, rather than by the width times four.
    const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const char*>(info.bmBits) +
                                                        static_cast<size_t>(y) * info.bmWidthBytes);
    for (int x = 0; x < info.bmWidth; ++x)
      out.push_back(row[x] & 0xFFFFFF);
  }
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  // Starting values for the options left out; the folder defaults to a path fixed at build time.
  std::string script_path, panes = "MA,VOL", overlay, png, golden, folder = VSKA_BIN_DIR;
  int cursor = -1, width = 1600, height = 900;
  bool compact = false;
  for (int i = 1; i < argc; ++i) {
    const std::string key = argv[i];
    // The one option without a value, so it is handled before the check that a value follows.
    if (key == "--compact") {
      compact = true;
      continue;
    }
    if (i + 1 >= argc)
      return Usage();
    const std::string value = argv[++i];
    if (key == "--script")
      script_path = value;
    else if (key == "--panes")
      panes = value;
    else if (key == "--overlay")
      overlay = value;
    else if (key == "--cursor")
      cursor = std::atoi(value.c_str());
    else if (key == "--width")
      width = std::atoi(value.c_str());
    else if (key == "--height")
      height = std::atoi(value.c_str());
    else if (key == "--png")
      png = value;
    else if (key == "--golden")
      golden = value;
    else if (key == "--folder")
      folder = value;
    else
      return Usage();
  }
  // atoi gives 0 for text that is no number, so a mistyped width or height fails the minimum here
  // as well.
  if (script_path.empty() || png.empty() || width < 300 || height < 200 ||
      (!overlay.empty() && overlay.find(':') == std::string::npos))
    return Usage();
  // Needed for printing the wide indicator names with %ls below.
  std::setlocale(LC_ALL, "C.UTF-8");
  log4cplus::helpers::LogLog::getLogLog()->setQuietMode(true);
  // The unit and weekday texts are supplied inline, so the picture does not depend on an installed
  // language file. They are loaded before the chart exists.
  DuiLib::CResourceManager::GetInstance()->LoadLanguage(
      L"<Language><Text id=\"IDR_TEXT_BIZ_WAN\" value=\"万\"/>"
      L"<Text id=\"IDR_TEXT_BIZ_YI\" value=\"亿\"/>"
      L"<Text id=\"IDR_TEXT_BIZ_HAND\" value=\"手\"/>"
      L"<Text id=\"IDR_TEXT_BIZ_WEEKDAYS\" value=\"日一二三四五六\"/></Language>");
  Json::Value script;
  {
    std::ifstream in(script_path);
    Json::CharReaderBuilder builder;
    std::string errors;
    // Only an object passes, since the lookups by name below are errors on other JSON values.
    if (!in || !Json::parseFromStream(builder, in, &script, &errors) || !script.isObject()) {
      std::fprintf(stderr, "kline_render: cannot read %s %s\n", script_path.c_str(),
                   errors.c_str());
      return 1;
    }
  }
  const int16_t market = static_cast<int16_t>(script.get("market", 1).asInt());
  const std::string code = script.get("code", "600000").asString();
  BarMap days;
  // The day-bar file lies next to the script, whatever the current directory is.
  const std::filesystem::path dir = std::filesystem::path(script_path).parent_path();
  if (!testing::ReadBarFile((dir / script.get("day_bars_file", "").asString()).string(), &days)) {
    std::fprintf(stderr, "kline_render: the day-bar file is missing or corrupt\n");
    return 1;
  }
  QXList events;
  for (const auto& e : script["qx"]) {
    events.push_back(testing::QX(e["date"].asInt64(), e["cash"].asDouble(), e["bonus"].asDouble(),
                                 e["converted"].asDouble(), e["rights"].asDouble(),
                                 e["rights_price"].asDouble(), e["ratio"].asDouble()));
  }
  // Done before the chart is created, as its panes and the lookup of indicator names depend on
  // this manager.
  ZBMgr::GetInstance()->InitWithFolder(folder);
  testing::RecordingServices services;
  services.SetTradeDate(script.get("trade_date", 0).asInt());
  services.AddCode(market, code, code);
  services.SetQX(market, code, events);

  auto chart = std::make_unique<CKLineChartPanelUI>();
  chart->SetCompact(compact);
  // No window shows this chart, so its visible flag is set by hand; the qualified name picks the
  // one in CBaseLine.
  chart->CBaseLine::m_bVisible = true;
  chart->SetPos({0, 0, width, height}, false);
  chart->SetPeriod(kline::kPeriodDay);
  if (compact)
    chart->InitZB();
  else
    chart->InitZBRegions();
  // Comes after size, period and panes, so the chart is fully set up when it starts asking for
  // data.
  chart->SetStock(market, std::wstring(code.begin(), code.end()), true, INT_MAX, 0);
  if (!overlay.empty()) {
    // atoi stops at the colon: "1:000001" gives market 1, and the code stays a string to keep its
    // leading zeros.
    const int om = std::atoi(overlay.c_str());
    const std::string oc = overlay.substr(overlay.find(':') + 1);
    // The overlaid code is registered before the chart is told to use it.
    services.AddCode(static_cast<int16_t>(om), oc, oc);
    chart->Data().AddOverlay(om, std::wstring(oc.begin(), oc.end()));
  }
  // Answer the chart's requests from the fixture (the overlay: generated).
  for (size_t n = 0; n < services.requests.size(); ++n) {
    // Copied, because an answer may trigger new requests and make the vector reallocate. The loop
    // reads the size afresh each time, so requests added on the way are answered too.
    const auto r = services.requests[n];
    if (r.kind == "kline" && r.line_type == 0) {
      // Date 0 asks for the newest bars; otherwise the date itself is the last one included. From
      // there the loop steps back at most r.count bars and stops at the first.
      const int64_t upto = r.date == 0 ? INT64_MAX : r.date;
      auto end = days.upper_bound(upto);
      auto begin = end;
      for (int i = 0; i < r.count && begin != days.begin(); ++i)
        --begin;
      services.EmitKLine(r, BarMap(begin, end));
    } else if (r.kind == "overlay") {
      // The generated bars are anchored at the fixture's last day, so the overlay covers the same
      // stretch of time as the main security.
      services.EmitKLine(r, testing::MakeDays(days.rbegin()->second.date, 400, 9, 11));
    }
  }
  // The panes: the first on the price pane, the second below it, the rest
  // added at the bottom.
  std::vector<std::wstring> names;
  std::stringstream list(panes);
  for (std::string name; std::getline(list, name, ',');)
    names.push_back(sysapi::Utf8ToWide(name));
  for (size_t i = 0; i < names.size(); ++i) {
    ZBRegionMgr* mgr = chart->ZBPanes();
    // The first two names replace what the existing panes show. Further names, or all of them when
    // there is no pane manager, go through ToggleZB, whose failure is reported as an unknown
    // indicator.
    if (i < 2 && mgr && static_cast<int>(i) < mgr->region_count()) {
      // A pane that already shows the wanted indicator is left alone.
      if (mgr->GetRegionZBNames(static_cast<int>(i)) != names[i])
        chart->SetZBByName(static_cast<int>(i), names[i]);
    } else if (!chart->ToggleZB(names[i])) {
      std::fprintf(stderr, "kline_render: no indicator %ls\n", names[i].c_str());
      return 1;
    }
  }
  // Recomputes the bars shown now that data and panes are final; the cursor below relies on the
  // new nShowBegin.
  chart->ResetCurShowData(true);
  if (cursor >= 0) {
    g_bShowCross = true;
    // N counts from the first bar shown: with nShowBegin at 120, "--cursor 5" lands on bar 125.
    // The default of -1 draws no cursor.
    chart->Window().nCursorIndex = chart->Window().nShowBegin + cursor;
    chart->Input().pointer().key_cursor = true;
    chart->Input().pointer().mouse_pane = 0;
  }
  HBITMAP bitmap = gfx::CreateArgbBitmap(width, height);
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, bitmap);
  chart->PaintChart(dc);
  // The bitmap must leave the DC before the DC is deleted and before the bitmap is written and
  // freed.
  SelectObject(dc, old);
  DeleteDC(dc);
  // The result is only checked after the pixels are copied and the bitmap is released, so the
  // error path has nothing left to free.
  const bool ok = gfx::WritePng(bitmap, png);
  int w = 0, h = 0;
  const std::vector<uint32_t> mine = Pixels(bitmap, &w, &h);
  DeleteObject(bitmap);
  if (!ok) {
    std::fprintf(stderr, "kline_render: cannot write %s\n", png.c_str());
    return 1;
  }
  // The pane manager can be null, in which case the summary reports 0 panes.
  const int pane_count = chart->ZBPanes() ? chart->ZBPanes()->region_count() : 0;
  std::printf(
      "kline_render: wrote %s (%d bars shown %d..%d, %d panes, %zu overlays)\n", png.c_str(),
      static_cast<int>(
          chart->Data().Series().m_pShowData ? chart->Data().Series().m_pShowData->size() : 0),
      chart->Window().nShowBegin, chart->Window().nShowEnd, pane_count,
      chart->Data().Series().m_mapOverlay.size());
  // The PNG is already written at this point, so a failed comparison leaves the new picture on
  // disk to look at.
  if (!golden.empty()) {
    HBITMAP g = gfx::LoadBitmapFromFile(golden);
    if (!g) {
      std::fprintf(stderr, "kline_render: cannot read the golden %s\n", golden.c_str());
      return 1;
    }
    int gw = 0, gh = 0;
    const std::vector<uint32_t> want = Pixels(g, &gw, &gh);
    DeleteObject(g);
    size_t differ = 0;
    if (gw != w || gh != h || want.size() != mine.size()) {
      // Pictures of different size can't be matched pixel by pixel, so all pixels of the new one
      // count as different.
      differ = mine.size();
    } else {
      // Each comparison adds 0 or 1; a single differing pixel is enough for exit code 1.
      for (size_t i = 0; i < mine.size(); ++i)
        differ += mine[i] != want[i];
    }
    if (differ != 0) {
      std::printf("kline_render: %zu pixels differ from %s\n", differ, golden.c_str());
      return 1;
    }
    std::printf("kline_render: matches %s\n", golden.c_str());
  }
  // The chart goes before the services it was fed from, the same order in which the locals are
  // destroyed on an early return.
  chart.reset();
  return 0;
}
