// The time-sharing chart's painting: the cached background layer (grid,
// axes, scales, auction strip, lines, area, volume, panes, overlays) and
// what is drawn above it on every paint (header, cursor, selection).
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>

#include "app/charts/indicators/chart_colors.h"
#include "app/charts/indicators/chart_draw.h"
#include "app/charts/indicators/zb_modul.h"
#include "app/charts/indicators/zb_region.h"
#include "app/charts/indicators/zb_region_mgr.h"
#include "app/charts/timesharing/fs_line_chart.h"
#include "app/charts/timesharing/fs_line_services.h"
#include "app/charts/timesharing/fs_texts.h"
#include "app/quote_access/quote_access.h"
#include "platform/duikit/resource_manager.h"
#include "platform/gfx/area_fill.h"
#include "platform/gfx/gdiplus.h"
#include "platform/sysapi/encoding.h"
#include "platform/winc/constants.h"

namespace fsline {
namespace {

// COLORREF keeps red in its low byte, so the channels are taken apart and reordered and the alpha
// is dropped: 0xff353c40 becomes 0x00403c35.
COLORREF Gdi(uint32_t argb) {
  return RGB((argb >> 16) & 0xFF, (argb >> 8) & 0xFF, argb & 0xFF);
}

// Keeps red in the high byte, the form handed to the ChartDraw helpers. It is not interchangeable
// with Gdi(), whose result has red and blue at the opposite ends.
int Rgb(uint32_t argb) {
  return static_cast<int>(argb & 0xFFFFFF);
}

// For short labels: the text goes through a stack buffer and has to fit in 255 characters plus the
// terminator.
std::wstring Fmt(const wchar_t* format, ...) {
  wchar_t buf[256];
  va_list args;
  va_start(args, format);
  std::vswprintf(buf, 256, format, args);
  va_end(args);
  return buf;
}

void Fill(HDC dc, const RECT& r, uint32_t argb) {
  HBRUSH b = CreateSolidBrush(Gdi(argb));
  FillRect(dc, &r, b);
  DeleteObject(b);
}

void Line(HDC dc, int x1, int y1, int x2, int y2, uint32_t argb, int width = 1) {
  DrawPenLine(dc, x1, y1, x2, y2, argb, width);
}

SIZE Measure(HDC dc, const std::wstring& s) {
  SIZE sz{0, 0};
  GetTextExtentPoint32W(dc, s.c_str(), static_cast<int>(s.size()), &sz);
  return sz;
}

// Whether anything drawn in |r| (glyphs may reach a few pixels past their
// box) can show through the DC's clip.
bool MayShow(HDC dc, const RECT& r) {
  RECT clip;
  if (GetClipBox(dc, &clip) == NULLREGION)
    return false;
  // The box is widened on each side before the overlap test. A label ending at 96 beside a clip
  // that starts at 99 still counts, because 96 + 4 is past 99; without the margin a strip redraw
  // could cut off the overhang of its glyphs.
  constexpr int kBleed = 4;
  return r.left - kBleed < clip.right && r.right + kBleed > clip.left &&
         r.top - kBleed < clip.bottom && r.bottom + kBleed > clip.top;
}

void DrawTextIn(HDC dc, RECT r, const std::wstring& s, UINT format, uint32_t argb) {
  if (!MayShow(dc, r))
    return;
  ChartDrawText(dc, &r, s.c_str(), format, Rgb(argb));
}

constexpr UINT kSingle = DT_SINGLELINE | DT_VCENTER;
constexpr UINT kCentred = DT_SINGLELINE | DT_VCENTER | DT_CENTER;

// Half open like a GDI rectangle: the right and bottom edges are outside. DrawCursor adds its own
// test where the bottom row must count as inside.
bool InRect(const RECT& r, int x, int y) {
  return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
}

// Builds a format string, not a price: the doubled percent sign survives the first formatting, so
// 2 decimals give "%.2lf" for a later swprintf.
std::wstring PriceFormat(int decimals) {
  return Fmt(L"%%.%dlf", decimals);
}

}  // namespace

std::wstring FsText(const wchar_t* id, const wchar_t* fallback) {
  auto* rm = DuiLib::CResourceManager::GetInstance();
  if (rm->HasText(id))
    return rm->GetText(id).GetData();
  return fallback;
}

// Rounds halves away from zero by shifting half a unit outwards before cutting: 1.236 goes to
// 123.6, then 124.1, then 124 and gives 1.24, while -1.236 goes to -124.1 and gives -1.24.
double RoundTo2(double value) {
  const double v = value * 100;
  return (value < 0 ? std::trunc(v - 0.5) : std::trunc(v + 0.5)) / 100;
}

// LineTo leaves out the end pixel, which callers that count rows or columns have to allow for. The
// old pen is selected back first because a pen must not be deleted while a DC still holds it.
void DrawPenLine(HDC dc, int x1, int y1, int x2, int y2, uint32_t argb, int width) {
  HPEN pen = CreatePen(PS_SOLID, width, Gdi(argb));
  HGDIOBJ old = SelectObject(dc, pen);
  MoveToEx(dc, x1, y1, nullptr);
  LineTo(dc, x2, y2);
  SelectObject(dc, old);
  DeleteObject(pen);
}

std::wstring FormatChangePercent(double from, double to, bool with_sign) {
  if (std::fabs(from) <= 1e-6 || from == kNoPrice || to == kNoPrice)
    return L"---";
  const double pct = (to - from) / from * 100;
  return Fmt(with_sign && pct > 0 ? L"+%.2lf%%" : L"%.2lf%%", pct);
}

// Differences up to 1e-6 count as equal, so the rounding residue of a calculated price does not
// turn an unchanged value into a rise or a fall.
COLORREF CFSLineChartPanelUI::ColorBy(double value, double ref) const {
  if (std::fabs(value - ref) <= 1e-6)
    return Gdi(kChartColors[8]);
  return Gdi(value > ref ? kChartColors[6] : 0xff0fba0f);
}

// The old DC is deleted before the bitmap is selected again, since GDI lets a bitmap be selected
// into one DC at a time. hBackBitmap and hFont must exist by now. The fresh DC carries no clip,
// pen or brush over from the previous drawing.
void CFSLineChartPanelUI::ResetBackDC() {
  if (hBackDC != nullptr)
    DeleteDC(hBackDC);
  hBackDC = CreateCompatibleDC(nullptr);
  SelectObject(hBackDC, hBackBitmap);
  SetBkMode(hBackDC, TRANSPARENT);
  SelectObject(hBackDC, hFont);
}

// The order is the stacking order: the fills wipe the old picture, the grid and scales come next,
// and the lines, panes and overlays go over them. Whole rebuilds and strip updates both run this
// same sequence, which is what lets a clipped strip match the pixels around it. The overlay
// condition is repeated in CaptureLayerInputs and the two must stay in step.
void CFSLineChartPanelUI::DrawLayer(HDC dc) {
  DrawBackground(dc);
  DrawTimeAxis(dc);
  DrawScales(dc);
  if (bShowAuction)
    DrawAuctionLines(dc);
  DrawTimeLines(dc);
  DrawPanes(dc);
  if (nPeriod == 100 && bOverlay)
    DrawOverlayLines(dc);
}

void CFSLineChartPanelUI::RebuildBackground(int w, int h) {
  // A layer of the same size keeps its bitmap (cleared to the black of a
  // new one): making and zeroing a whole-chart bitmap on every rebuild
  // costs more than clearing it. The DC is new, so every layer starts from
  // the same DC state.
  const bool reuse = hBackBitmap != nullptr && back_w_ == w && back_h_ == h;
  if (!reuse && hBackBitmap != nullptr)
    DeleteObject(hBackBitmap);
  if (!reuse) {
    HDC screen = CreateCompatibleDC(nullptr);
    hBackBitmap = CreateCompatibleBitmap(screen, w, h);
    DeleteDC(screen);
  }
  ResetBackDC();
  // (The background fill below covers the whole layer when the chart
  // starts at its corner.)
  if (reuse && (rcControl.left != 0 || rcControl.top != 0))
    PatBlt(hBackDC, 0, 0, w, h, BLACKNESS);
  back_w_ = w;
  back_h_ = h;
  ++nBackgroundBuilds;
  DrawLayer(hBackDC);
  // Taken after drawing, so the next UpdateBackground compares with the inputs the bitmap now
  // shows.
  layer_inputs_ = CaptureLayerInputs();
}

// Brings the layer up to date after a change of points, in one of three ways: a whole rebuild when
// the inputs cannot be compared column by column, nothing when they are equal, or a redraw clipped
// to the changed columns. It reuses the present bitmap, so PaintChart calls it only when a layer
// of this size exists.
void CFSLineChartPanelUI::UpdateBackground(int w, int h) {
  LayerInputs now = CaptureLayerInputs();
  int left = 0, right = 0;
  if (!ChangedColumns(layer_inputs_, now, &left, &right)) {
    RebuildBackground(w, h);
    return;
  }
  // Stored before the early returns below: equal inputs, or changes that fall outside the control,
  // leave the bitmap right for the new inputs too. The rebuild path captures them again itself.
  layer_inputs_ = std::move(now);
  if (left >= right)
    return;  // drawn from the same inputs
  left = std::max<int>(left, rcControl.left);
  right = std::min<int>(right, rcControl.right);
  if (left >= right)
    return;
  // A strip over most of the chart costs about a whole rebuild.
  if (4 * (right - left) > 3 * (rcControl.right - rcControl.left)) {
    RebuildBackground(w, h);
    return;
  }
  ResetBackDC();
  // The clip confines the full drawing sequence to the strip. The background fill erases the old
  // pixels there first, so antialiased lines and the translucent area are not blended a second
  // time over themselves.
  IntersectClipRect(hBackDC, left, rcControl.top, right, rcControl.bottom);
  ++nBackgroundBuilds;
  ++nBackgroundStrips;
  DrawLayer(hBackDC);
  SelectClipRgn(hBackDC, nullptr);
}

namespace {

// Appends the raw values of a rectangle to a key.
void AddRect(std::vector<double>* key, const RECT& r) {
  key->insert(key->end(), {static_cast<double>(r.left), static_cast<double>(r.top),
                           static_cast<double>(r.right), static_cast<double>(r.bottom)});
}

// NaN marks a missing indicator value and never equals itself. Without the second test a pane with
// a gap in its output would look changed on each comparison.
bool SameValue(double a, double b) {
  return a == b || (std::isnan(a) && std::isnan(b));
}

// Points before the first changed one whose picture may still change with
// it: the thin-line rasteriser drops points within an eighth of a pixel of the
// chord through their neighbours, looking 32 column picks ahead, and a
// join reaches a few pixels past its point.
constexpr size_t kPointsBack = 34;
// Counted in pixels, while kPointsBack counts points; SeriesColumns steps back by points first and
// then widens the result by these columns.
constexpr int kColumnsAround = 8;

// The columns |was| → |now| changes, widened by what the lines through the
// points reach; left >= right when nothing changed.
void SeriesColumns(const std::vector<int>& was_x,
                   const std::vector<double>& was_v,
                   const std::vector<int>& now_x,
                   const std::vector<double>& now_v,
                   int stride,
                   int* left,
                   int* right) {
  // Finds the first differing point, then turns it into columns. Suppose 100 points at x 100 to
  // 199 gain one at 200: first is 100, stepping back 34 gives point 66 at x 166, and the range
  // runs from 158 up to, not including, 209. It reaches to the last point of the longer series,
  // because the lines and the area to the right of a change may move as well.
  const size_t n_was = was_x.size(), n_now = now_x.size(), n = std::min(n_was, n_now);
  size_t first = n;
  for (size_t i = 0; i < n && first == n; ++i) {
    if (was_x[i] != now_x[i]) {
      first = i;
      break;
    }
    for (int k = 0; k < stride; ++k)
      if (!SameValue(was_v[i * stride + k], now_v[i * stride + k])) {
        first = i;
        break;
      }
  }
  // No difference in the shared part and equal lengths: the caller's range is left as it was. With
  // unequal lengths first stays at n, the index of the first added or removed point.
  if (first == n && n_was == n_now)
    return;
  // Back to the first point of the column, then the points whose thinning
  // can change.
  const std::vector<int>& xs = first < n_now ? now_x : was_x;
  size_t j = first;
  while (j > 0 && was_x[j - 1] == xs[first])
    --j;
  j = j > kPointsBack ? j - kPointsBack : 0;
  // Reaching the first point opens the range to the far left, where the filled area begins at the
  // edge of the price area. INT_MIN is halved so that adding a margin cannot overflow; the caller
  // cuts the range to the control.
  const int from = j == 0 ? INT_MIN / 2 : xs[j] - kColumnsAround;
  int to = INT_MIN / 2;
  if (n_was > 0)
    to = std::max(to, was_x.back());
  if (n_now > 0)
    to = std::max(to, now_x.back());
  to += kColumnsAround + 1;
  *left = std::min(*left, from);
  *right = std::max(*right, to);
}

}  // namespace

// The return value says whether a strip update is possible, not whether something changed: false
// asks for a whole rebuild, and true with an empty range means the picture is current. The key
// must match exactly, because what it holds can move pixels anywhere on the chart.
bool CFSLineChartPanelUI::ChangedColumns(const LayerInputs& was,
                                         const LayerInputs& now,
                                         int* left,
                                         int* right) {
  if (!was.strips || !now.strips || was.key != now.key || was.series.size() != now.series.size())
    return false;
  // Starts as an inverted range that each changed series widens. It is still inverted at the end
  // when no series differed, which is reported as 0 to 0.
  int l = INT_MAX, r = INT_MIN;
  for (size_t s = 0; s < now.series.size(); ++s) {
    const LayerSeries& a = was.series[s];
    const LayerSeries& b = now.series[s];
    if (a.stride != b.stride)
      return false;
    SeriesColumns(a.x, a.values, b.x, b.values, b.stride, &l, &r);
  }
  if (l > r) {
    *left = *right = 0;
    return true;
  }
  *left = l;
  *right = r;
  return true;
}

// Records what DrawLayer depends on. Settings go into one flat key, where a difference forces a
// whole rebuild; values tied to a column go into series, where a difference can be limited to a
// strip. An input that DrawLayer starts to read has to be added here too, or an update could leave
// old pixels beside new ones.
CFSLineChartPanelUI::LayerInputs CFSLineChartPanelUI::CaptureLayerInputs() const {
  LayerInputs in;
  // Overlays and the reference index's name tags are placed over the whole
  // chart; they are drawn by whole rebuilds only.
  in.strips = !(nPeriod == 100 && bOverlay) && !bRefIndex;
  if (!in.strips)
    return in;
  std::vector<double>& key = in.key;
  for (const RECT& r : {rcControl, rcChart, rcAboveAxis, rcMain, rcAuction, rcPrice, rcVolume})
    AddRect(&key, r);
  // The scale limits are in the key because they place the whole picture: a new point that raises
  // dTopPrice or llVolumeTop moves the older points as well, so no strip would do.
  key.insert(key.end(), {dPointWidth,
                         static_cast<double>(nDayNum),
                         static_cast<double>(nPeriod),
                         static_cast<double>(nMarket),
                         static_cast<double>(nCompactMode),
                         static_cast<double>(nDecimals),
                         static_cast<double>(nFontHeight),
                         static_cast<double>(reinterpret_cast<uintptr_t>(hFont)),
                         dPreClose,
                         dTopPrice,
                         dBottomPrice,
                         dPriceStep,
                         dRowHeight,
                         static_cast<double>(nPriceRows),
                         static_cast<double>(llVolumeTop),
                         dVolumeStep,
                         dVolumeRowHeight,
                         static_cast<double>(nVolumeRows),
                         static_cast<double>(GetVolumeUnit()),
                         static_cast<double>(bShowVolume),
                         static_cast<double>(bShowAverage),
                         static_cast<double>(bShowAuction),
                         static_cast<double>(bIsIndex),
                         static_cast<double>(bIsBlock),
                         static_cast<double>(cptMin.dwTradeSequence),
                         static_cast<double>(MissingDays()),
                         static_cast<double>(GetDayPointCount(nMarket)),
                         static_cast<double>(mapDayPoints.size())});
  for (uint32_t c : {crBack, crAuctionBack, crAxisText, crUp, crDown, crEqual, crPriceLine,
                     crAvgLine, crGrid, crVolumeText, crAreaTop, crAreaBottom, crAuctionGrid})
    key.push_back(c);
  for (const auto& [day, points] : mapDayPoints)
    key.push_back(day);
  if (auto it = mapTradePeriods.find(nMarket); it != mapTradePeriods.end())
    for (const auto& p : it->second)
      key.insert(key.end(), {static_cast<double>(p.nFirst), static_cast<double>(p.nBegin),
                             static_cast<double>(p.nEnd)});
  // Separators between lists of varying length. Without them, numbers moving from the end of one
  // list to the start of the next could give an equal key for different inputs.
  key.push_back(-1);
  for (int m : vec_extra_labels_)
    key.push_back(m);
  key.push_back(-1);
  if (bShowAuction)
    for (const auto& a : vecAuction)
      key.insert(key.end(),
                 {static_cast<double>(a.nTime), a.dPrice, static_cast<double>(a.llVolume)});
  key.push_back(-1);
  // The main area's points as DrawTimeLines walks them.
  LayerSeries& main = in.series.emplace_back();
  main.stride = 4;
  if (mapDayPoints.count(cptMin.dwTradeSequence)) {
    int counter = MissingDays() * GetDayPointCount(nMarket);
    // With 7 days held and nDayNum at 5 this is 2, and the oldest two days are passed over. With
    // fewer days held it is negative and none is skipped. The map runs in ascending day order, so
    // the newest days remain.
    int skip = static_cast<int>(mapDayPoints.size()) - nDayNum;
    for (const auto& [day, points] : mapDayPoints) {
      if (skip-- > 0)
        continue;
      // A day break: the volume colours and the runs of the lines restart.
      if (!main.x.empty())
        key.push_back(static_cast<double>(main.x.size()));
      for (const auto& p : points) {
        main.x.push_back(IndexToX(++counter));
        // Four values a point, matching the stride set above. The time is among them so that a
        // replaced minute shows up as a change even at equal prices and volume.
        main.values.insert(main.values.end(), {static_cast<double>(p.nTime), p.dPrice, p.dAvgPrice,
                                               static_cast<double>(p.llVolume)});
      }
    }
  }
  if (!pRegionMgr)
    return in;
  for (int i = 0; i < pRegionMgr->region_count(); ++i) {
    const _tagTREGION* pane = pRegionMgr->GetRegion(i);
    if (pane == nullptr) {
      // An absent pane leaves a mark instead of vanishing from the key, so its appearing or going
      // away counts as a change. It adds no series.
      key.push_back(-2);
      continue;
    }
    AddRect(&key, pane->rc);
    AddRect(&key, pane->inner);
    key.insert(
        key.end(),
        {pane->max, pane->min, pane->scale, static_cast<double>(pane->bottom_remainder),
         static_cast<double>(pane->first_bar_offset), static_cast<double>(pane->days),
         static_cast<double>(pane->begin), static_cast<double>(pane->points_per_day),
         static_cast<double>(pane->main), static_cast<double>(pane->variant),
         static_cast<double>(pane->top_margin), static_cast<double>(pane->wide_left),
         static_cast<double>(pane->indicator_range), static_cast<double>(pane->moduls.size())});
    // One series for each pane that exists, even if none of its outputs holds data; the stride is
    // then 0 and just the bar columns are compared.
    LayerSeries& series = in.series.emplace_back();
    std::vector<const std::vector<float>*> outputs;
    int32_t end = pane->end;
    for (ZBModul* m : pane->moduls) {
      if (m == nullptr) {
        key.push_back(-3);
        continue;
      }
      int32_t count = 0;
      const CalcOutputDesc* descs = m->Descriptors(&count);
      // The descriptors are indexed together with the module's outputs below, so a null list or a
      // differing count ends the capture and the pane is left to whole rebuilds.
      if (descs == nullptr || count != m->output_count) {
        in.strips = false;
        return in;
      }
      key.insert(key.end(),
                 {static_cast<double>(reinterpret_cast<uintptr_t>(m)), static_cast<double>(m->kind),
                  static_cast<double>(count), m->max, m->min, static_cast<double>(m->decimals),
                  static_cast<double>(m->flags), static_cast<double>(m->name.size())});
      for (char c : m->name)
        key.push_back(c);
      end = std::min(end, m->bar_count);
      for (int32_t k = 0; k < count && k < kZBMaxOutputs; ++k) {
        const CalcOutputDesc& d = descs[k];
        // Directives place texts, icons and boxes by their own rules.
        if (d.directive != 0) {
          in.strips = false;
          return in;
        }
        // The output's size is part of the key, so an output that grows or shrinks leads to a
        // whole rebuild; strips serve values that change within an unchanged size.
        key.insert(key.end(), {static_cast<double>(d.kind), static_cast<double>(d.ownColor),
                               static_cast<double>(d.color), static_cast<double>(d.style),
                               static_cast<double>(d.width), static_cast<double>(d.groupId),
                               static_cast<double>(d.kind == '0' ? d.value.constant : 0),
                               static_cast<double>(d.value.series != nullptr),
                               static_cast<double>(m->outputs[k].size())});
        if (!m->outputs[k].empty())
          outputs.push_back(&m->outputs[k]);
      }
    }
    series.stride = static_cast<int>(outputs.size());
    key.push_back(series.stride);
    // An output shorter than the bar range is padded with NaN. That keeps the number of values at
    // bars times stride, which SeriesColumns needs for its indexing.
    for (int32_t b = std::max(0, pane->begin); b < end; ++b) {
      series.x.push_back(pane->XOfBar(b));
      for (const auto* o : outputs)
        series.values.push_back(static_cast<size_t>(b) < o->size() ? (*o)[b] : NAN);
    }
  }
  return in;
}

// Composes a frame off screen: the cached layer is refreshed if needed and copied into the
// composing bitmap, the header, cursor and drawn shapes go on top, and the result reaches the
// target in one transfer. Moving the mouse therefore never touches the cached layer. The buttons
// are drawn straight on the target afterwards and are in neither bitmap.
void CFSLineChartPanelUI::PaintChart(HDC target) {
  const int w = rcControl.right - rcControl.left;
  const int h = rcControl.bottom - rcControl.top;
  if (target == nullptr || !CBaseLine::m_bVisible || w <= 0 || h <= 0)
    return;
  if (hFont == nullptr)
    hFont = ChartCreateFont(nFontHeight, 400, strFontFace.c_str());
  // The composing bitmap is kept between paints of the same size: a
  // cursor frame then costs the two block transfers and the overlay only.
  if (hPaintDC == nullptr || paint_w_ != w || paint_h_ != h) {
    // The DC goes before the bitmap it holds, so the bitmap is no longer selected anywhere when it
    // is deleted.
    if (hPaintDC != nullptr)
      DeleteDC(hPaintDC);
    if (hPaintBitmap != nullptr)
      DeleteObject(hPaintBitmap);
    hPaintDC = CreateCompatibleDC(target);
    hPaintBitmap = CreateCompatibleBitmap(target, w, h);
    SelectObject(hPaintDC, hPaintBitmap);
    SetBkMode(hPaintDC, TRANSPARENT);
    paint_w_ = w;
    paint_h_ = h;
  }
  HDC mem = hPaintDC;
  // The composing DC outlives this paint, so the font is selected for the frame and taken out
  // again at the end; the DC then does not hold on to a font that may be replaced between paints.
  HGDIOBJ old_font = SelectObject(mem, hFont);
  // During a replay a set flag does not refresh the layer; it stays set and takes effect at the
  // first paint afterwards. A missing layer or one of another size is rebuilt even then, since
  // there would be nothing fitting to copy. A whole rebuild covers changed points too, so it
  // clears both flags.
  if ((bDirty && !bReplay) || hBackDC == nullptr || back_w_ != w || back_h_ != h) {
    bDirty = points_dirty_ = false;
    RebuildBackground(w, h);
  } else if (points_dirty_ && !bReplay) {
    points_dirty_ = false;
    UpdateBackground(w, h);
  }
  // Copying the whole layer also wipes the header and cursor of the previous frame, so nothing has
  // to be erased one by one.
  BitBlt(mem, 0, 0, w, h, hBackDC, 0, 0, SRCCOPY);
  // The legend stands in the title row when the first pane has no indicator names to put there.
  // The loop below follows the same split and leaves out pane 0 while it has no modules.
  if (nCompactMode == 0 &&
      (!pRegionMgr || pRegionMgr->region_count() == 0 || pRegionMgr->GetRegion(0) == nullptr ||
       pRegionMgr->GetRegionZBNames(0).empty()))
    DrawHeaderLegend(mem);
  if (pRegionMgr) {
    for (int k = 0; k < pRegionMgr->region_count(); ++k)
      if (_tagTREGION* pane = pRegionMgr->GetRegion(k);
          pane != nullptr && (k > 0 || !pane->moduls.empty()))
        pane->DrawHeader(mem);
  }
  DrawCursor(mem);
  if (drawLayer && !drawLayer->shapes().empty())
    drawLayer->Draw(mem, rcAboveAxis);
  BitBlt(target, ControlLeft(), ControlTop(), w, h, mem, 0, 0, SRCCOPY);
  SelectObject(mem, old_font);
  DrawButtons(target);
}

// Rebuilds at once, whatever the flags say and also during a replay, when PaintChart would leave
// an existing layer alone. It may run before the first paint, hence the font is made here as well.
void CFSLineChartPanelUI::RedrawCache() {
  bDirty = points_dirty_ = false;
  if (hFont == nullptr)
    hFont = ChartCreateFont(nFontHeight, 400, strFontFace.c_str());
  RebuildBackground(rcControl.right - rcControl.left, rcControl.bottom - rcControl.top);
}

void CFSLineChartPanelUI::DrawBackground(HDC dc) {
  Fill(dc, rcControl, crBack);
  if (bShowAuction)
    Fill(dc, rcAuction, crAuctionBack);
}

void CFSLineChartPanelUI::DrawAuctionTimeAxis(HDC dc) {
  // Labels sit in a 20 pixel row that begins 5 pixels below the top of the axis band.
  const int row_top = rcControl.bottom - kAxisHeight + 5;
  int prev_right = INT_MIN;
  for (int t : {91500, 92000}) {
    t = std::clamp(t, 91500, 92500);
    // Turns HHMMSS into seconds since midnight and then into pixels from the strip's start. 92000
    // gives 33600, which is 300 past the 33300 of 91500, and so x lies 40 pixels in; 92500 would
    // lie 80 in. DrawAuctionLines uses the same formula, which keeps the points on this axis.
    const int secs = t / 10000 * 3600 + t / 100 % 100 * 60 + t % 100;
    const int x = rcAuction.left + static_cast<int>((secs - 33300) * 0.13333333333333333);
    Line(dc, x, rcAuction.top, x, rcChart.bottom, 0xff353c40);
    const std::wstring label = Fmt(L"%02d:%02d", t / 10000, t / 100 % 100);
    const SIZE sz = Measure(dc, label);
    int l = x - sz.cx / 2;
    // A label that would touch the one before it is pushed to 2 pixels after that one's end.
    // INT_MIN as the start leaves the first label centred on its line.
    if (prev_right >= l)
      l = prev_right + 2;
    DrawTextIn(dc, {l, row_top, l + sz.cx, row_top + 20}, label, kSingle, crAxisText);
    prev_right = l + sz.cx;
  }
}

void CFSLineChartPanelUI::DrawTimeAxis(HDC dc) {
  if (bShowAuction)
    DrawAuctionTimeAxis(dc);
  const int pw = rcPrice.right - rcPrice.left;
  if (mapDayPoints.empty()) {
    for (int k = 0; k < 4; ++k) {
      // The quarter is a whole number, so a width of 403 puts the lines at 0, 100, 200 and 300.
      // The right edge gets its own line below rather than a multiple of the rounded step.
      const int x = rcPrice.left + k * (pw / 4);
      Line(dc, x, rcPrice.top, x, rcChart.bottom, crGrid);
      if (k == 0 || k == 2)
        Line(dc, x + 1, rcPrice.top, x + 1, rcChart.bottom, crGrid);
    }
    Line(dc, rcPrice.right, rcPrice.top, rcPrice.right, rcChart.bottom, crGrid);
    return;
  }
  const int32_t today = cptMin.dwTradeSequence;
  if (!mapDayPoints.count(today))
    return;
  const int per_day = GetDayPointCount(nMarket);
  const int row_top = rcControl.bottom - kAxisHeight + 5;
  // Slots are counted from the left edge of the full day range, with the days that are missing
  // taking up their room first. The minute loop increments before use, so its first slot is one
  // past this value.
  int counter = MissingDays() * per_day;
  int skip = static_cast<int>(mapDayPoints.size()) - nDayNum;
  int prev_right = INT_MIN;
  auto place = [&](int x, const std::wstring& text, uint32_t line_colour) {
    const SIZE sz = Measure(dc, text);
    int l = x - sz.cx / 2;
    if (prev_right >= l)
      l = prev_right + 2;
    Line(dc, x, rcPrice.top, x, rcChart.bottom, line_colour);
    DrawTextIn(dc, {l, row_top, l + sz.cx, row_top + 20}, text, kSingle, crAxisText);
    prev_right = l + sz.cx;
  };
  for (const auto& [day, points] : mapDayPoints) {
    if (skip-- > 0)
      continue;
    // Days other than the current one get a line at their start and a date label, then advance by
    // a whole day of slots. Just the current day is walked minute by minute.
    if (day != today) {
      const int x = IndexToX(counter);
      Line(dc, x, rcPrice.top, x, rcChart.bottom, kChartColors[30]);
      const std::wstring label = Fmt(L"%.02d-%.02d", day / 100 % 100, day % 100);
      const SIZE sz = Measure(dc, label);
      DrawTextIn(dc, {x, row_top, x + sz.cx, row_top + 20}, label, kSingle, crAxisText);
      prev_right = std::max(prev_right, x + sz.cx);
      counter += per_day;
      continue;
    }
    auto it = mapTradePeriods.find(nMarket);
    if (it == mapTradePeriods.end())
      break;
    const auto& periods = it->second;
    const bool extras_on = nDayNum <= 2 && (nMarket == 0 || nMarket == 1);
    for (size_t k = 0; k < periods.size(); ++k) {
      const auto& p = periods[k];
      // Both ends belong to the period, so a period from 570 to 690 takes 121 slots. The counter
      // moves for unlabelled minutes as well, otherwise later labels would slide to the left.
      for (int m = p.nBegin; m <= p.nEnd; ++m) {
        ++counter;
        const bool is_start = m == p.nBegin;
        const bool is_end = m == p.nEnd;
        const bool extra =
            extras_on && std::find(vec_extra_labels_.begin(), vec_extra_labels_.end(), m) !=
                             vec_extra_labels_.end();
        // From six days on, only the first opening and the last close are marked; with fewer days
        // the ends of the inner periods count too.
        bool boundary;
        if (nDayNum >= 6)
          boundary = (is_start && k == 0) || (is_end && k + 1 == periods.size());
        else
          boundary = is_start || is_end;
        if (!extra && !boundary)
          continue;
        // The end of an inner period writes nothing here, because the next period's start labels
        // both sides of the break in one text.
        if (boundary && is_end && !is_start) {
          if (k + 1 == periods.size())
            place(IndexToX(counter), Fmt(L"%02d:%02d", m / 60, m % 60), crGrid);
          continue;
        }
        if (boundary && is_start && k == 0) {
          place(IndexToX(counter), Fmt(L"%02d:%02d", m / 60, m % 60), kChartColors[30]);
          continue;
        }
        // If one period ends at 690 and the next begins at 780, the text is "11:30/13:00", or
        // "11:30" alone from three days on, placed on the slot of the earlier end. The start of
        // period 0 was handled above, so index k - 1 exists.
        if (boundary && is_start) {
          const int pe = periods[k - 1].nEnd;
          const std::wstring text =
              nDayNum >= 3 ? Fmt(L"%02d:%02d", pe / 60, pe % 60)
                           : Fmt(L"%02d:%02d/%02d:%02d", pe / 60, pe % 60, m / 60, m % 60);
          place(IndexToX(counter - 1), text, crGrid);
          continue;
        }
        place(IndexToX(counter), Fmt(L"%02d:%02d", m / 60, m % 60), crGrid);
      }
    }
  }
}

void CFSLineChartPanelUI::DrawScales(HDC dc) {
  // The percentages divide by dPreClose, so a missing or zero reference falls back to the plain
  // grid, as does a chart without points.
  if (dPreClose == kNoPrice || std::fabs(dPreClose) <= 1e-6 || mapDayPoints.empty()) {
    DrawEmptyGrid(dc);
    return;
  }
  DrawPriceScale(dc);
  DrawVolumeScale(dc);
}

void CFSLineChartPanelUI::DrawEmptyGrid(HDC dc) {
  const int hp = rcPrice.bottom - rcPrice.top;
  // Rows are about 20 pixels high and even in number, so that one line falls in the middle and can
  // be doubled. A height of 190 gives 9, then 8 rows of 23. The clamp turns the 0 of a very low
  // area into 1 and so keeps the division below valid.
  int rows = hp / 20;
  rows -= rows % 2;
  rows = std::clamp(rows, 1, 16);
  const int rh = hp / rows;
  Line(dc, rcPrice.left, rcPrice.top, rcPrice.right, rcPrice.top, crGrid);
  for (int i = 0; i < rows; ++i) {
    const int y = rcPrice.bottom - i * rh;
    Line(dc, rcPrice.left, y, rcPrice.right, y, crGrid);
    if (i == rows / 2)
      Line(dc, rcPrice.left, y + 1, rcPrice.right, y + 1, crGrid);
  }
  if (bShowVolume) {
    const int hv = rcVolume.bottom - rcVolume.top;
    int n = hv / 20;
    // Under 20 pixels there is no row and the division is skipped. Above six rows the step is
    // stretched instead: 200 pixels would give 10 rows and become 6 rows of 33.
    if (n > 0) {
      int step = hv / n;
      if (n > 6) {
        step = hv / 6;
        n = 6;
      }
      for (int k = 1; k <= n; ++k) {
        const int y = rcVolume.bottom - k * step;
        Line(dc, rcVolume.left, y, rcVolume.right, y, crGrid);
      }
    }
    Line(dc, rcVolume.left, rcChart.bottom, rcVolume.right, rcChart.bottom, crGrid);
  }
}

void CFSLineChartPanelUI::DrawPriceScale(HDC dc) {
  const int decimals = ((bIsIndex || bIsBlock) && nCompactMode == 1) ? 0 : nDecimals;
  const std::wstring format = PriceFormat(decimals);
  const int shift = static_cast<int>(std::ceil(std::abs(nFontHeight) / 4.0));
  // There is one more line than there are rows, since both the bottom and the top edge are drawn.
  for (int g = 0; g <= nPriceRows; ++g) {
    const double value = dBottomPrice + g * dPriceStep;
    const int bottom = static_cast<int>(rcPrice.bottom - g * dRowHeight + 8);
    RECT lr{rcMain.left - 70, bottom - 16, rcMain.left - 5, bottom};
    RECT rr{rcMain.right + 5, bottom - 16, rcMain.right + 75, bottom};
    const bool ref = std::fabs(value - dPreClose) <= 1e-6;
    const uint32_t colour = ref ? crEqual : (value > dPreClose ? crUp : crDown);
    const int mid = (lr.top + lr.bottom) / 2;
    const uint32_t line_colour = ref ? 0xff383e47 : crGrid;
    const int width = ref ? 2 : 1;
    Line(dc, rcPrice.left, mid, rcPrice.right, mid, line_colour, width);
    if (bShowAuction)
      Line(dc, rcAuction.left, mid, rcAuction.right, mid, crAuctionGrid, width);
    // The topmost labels move down by about a quarter of the font height: 14 gives 3.5, rounded up
    // to 4. The line keeps its place because mid was taken before the shift.
    if (g == nPriceRows) {
      OffsetRect(&lr, 0, shift);
      OffsetRect(&rr, 0, shift);
    }
    wchar_t buf[64];
    std::swprintf(buf, 64, format.c_str(), value);
    DrawTextIn(dc, lr, buf, kSingle | DT_RIGHT, colour);
    // The percentage has no sign; the colour tells the direction. Against a reference of 10, the
    // value 9.5 reads "5.00%" in crDown.
    const std::wstring pct = Fmt(L"%.2lf%%", std::fabs(value - dPreClose) / dPreClose * 100);
    DrawTextIn(dc, rr, pct, kSingle | DT_LEFT, colour);
  }
  Line(dc, rcMain.left, rcChart.top, rcMain.right, rcChart.top, crGrid);
  Line(dc, rcMain.left, rcChart.bottom, rcMain.right, rcChart.bottom, crGrid);
}

void CFSLineChartPanelUI::DrawVolumeScale(HDC dc) {
  if (!bShowVolume || llVolumeTop <= 0)
    return;
  const int unit = GetVolumeUnit();
  const std::wstring hand = FsText(IDR_TEXT_BIZ_HAND, L"手");
  const std::wstring label = unit == 0   ? hand
                             : unit == 1 ? FsText(IDR_TEXT_BIZ_WAN, L"万") + hand
                                         : FsText(IDR_TEXT_BIZ_YI, L"亿") + hand;
  // A label is drawn only clear of the one drawn below it on its side (the
  // unit at the foot of the left scale) and, in the compact chart, of the
  // "指标" button over the right scale: low rows leave a label out rather
  // than draw it over another or under the button.
  const RECT none{0, 0, 0, 0};
  const RECT button = nCompactMode == 1 ? CompactZbButtonRect() : none;
  // Begins as the box of the unit label, which row 0 draws, so the first number on the left is
  // tested against the unit. The right side has no unit and starts with an empty box.
  RECT below_left{rcMain.left - 70, rcVolume.bottom - 16, rcMain.left - 5, rcVolume.bottom};
  RECT below_right = none;
  // Boxes that merely touch count as clear. With rows of 12 pixels, the left number of row 1 spans
  // 20 to 4 above the bottom, overlaps the unit's 16 to 0 and is left out; row 2 spans 32 to 16
  // and is drawn. On the right row 1 is drawn and row 2 gives way.
  auto clear = [](const RECT& a, const RECT& b) {
    return a.right <= b.left || b.right <= a.left || a.bottom <= b.top || b.bottom <= a.top;
  };
  for (int f = 0; f <= nVolumeRows; ++f) {
    const int bottom = static_cast<int>(rcVolume.bottom - f * dVolumeRowHeight + 8);
    RECT lr{rcMain.left - 70, bottom - 16, rcMain.left - 5, bottom};
    RECT rr{rcMain.right + 5, bottom - 16, rcMain.right + 75, bottom};
    if (f == 0) {
      DrawTextIn(dc, below_left, label, kSingle | DT_RIGHT, crVolumeText);
      continue;
    }
    const double value = dVolumeStep * f;
    const std::wstring text = unit == 0   ? Fmt(L"%d", static_cast<int>(value))
                              : unit == 1 ? Fmt(L"%0.2lf", value / 10000)
                                          : Fmt(L"%0.2lf", value / 100000000);
    const int mid = (lr.top + lr.bottom) / 2;
    // The grid line is drawn whether or not its labels find room.
    Line(dc, rcPrice.left, mid, rcPrice.right, mid, f == nVolumeRows ? 0xff323840 : crGrid);
    if (bShowAuction)
      Line(dc, rcAuction.left, mid, rcAuction.right, mid, crAuctionGrid);
    if (clear(lr, below_left)) {
      DrawTextIn(dc, lr, text, kSingle | DT_RIGHT, crVolumeText);
      below_left = lr;
    }
    if (clear(rr, below_right) && clear(rr, button)) {
      DrawTextIn(dc, rr, text, kSingle | DT_LEFT, crVolumeText);
      below_right = rr;
    }
  }
}

void CFSLineChartPanelUI::DrawAuctionLines(HDC dc) {
  if (!bShowAuction || vecAuction.empty())
    return;
  Gdiplus::Graphics g(dc);
  g.SetSmoothingMode(Gdiplus::SmoothingModeAntiAlias);
  Gdiplus::SolidBrush white(Gdiplus::Color(255, 255, 255, 255));
  Gdiplus::Pen pen(Gdiplus::Color(255, 255, 255, 255), 1.0f);
  bool first = true;
  float px = 0, py = 0;
  for (const auto& a : vecAuction) {
    // A price outside the scale is passed over without moving px and py, so the line joins the
    // points on either side of it directly.
    if (a.dPrice < dBottomPrice || a.dPrice > dTopPrice)
      continue;
    const int y = PriceToYValue(a.dPrice);
    const int t = std::clamp(a.nTime, 91500, 92500);
    const int secs = t / 10000 * 3600 + t / 100 % 100 * 60 + t % 100;
    const int x = rcAuction.left + static_cast<int>((secs - 33300) * 0.13333333333333333);
    const int64_t hands = a.llVolume / 100;
    // The bar length is a share of the volume area's height. Testing that hands lies between 0 and
    // llVolumeTop keeps the bar inside that area and the divisor above zero.
    if (bShowVolume && hands >= 0 && hands <= llVolumeTop && llVolumeTop > 0) {
      const int len = static_cast<int>(std::abs(rcVolume.bottom - rcVolume.top) *
                                       static_cast<double>(hands) / llVolumeTop);
      Line(dc, x, rcVolume.bottom, x, rcVolume.bottom - len, 0xffffffff);
    }
    // The line begins at the strip's left edge at the height of dPreClose, so the first segment
    // shows the move away from the reference.
    if (first) {
      px = static_cast<float>(rcAuction.left);
      py = static_cast<float>(PriceToYValue(dPreClose));
      first = false;
    }
    g.DrawLine(&pen, px, py, static_cast<float>(x), static_cast<float>(y));
    g.FillEllipse(&white, x - 2, y - 2, 4, 4);
    px = static_cast<float>(x);
    py = static_cast<float>(y);
  }
}

// One walk over the shown days collects bars, line runs, the area outline and name tags; the
// painting follows in that order. The slot counting must match CaptureLayerInputs, which predicts
// from it the columns that change here.
void CFSLineChartPanelUI::DrawTimeLines(HDC dc) {
  const int32_t today = cptMin.dwTradeSequence;
  if (!mapDayPoints.count(today))
    return;
  const int per_day = GetDayPointCount(nMarket);
  int counter = MissingDays() * per_day;
  int skip = static_cast<int>(mapDayPoints.size()) - nDayNum;
  const bool average = bShowAverage && !bIsIndex && !bIsBlock;
  // One pen per bar colour for the whole layer.
  HPEN bar_pens[3] = {CreatePen(PS_SOLID, 1, Gdi(kChartColors[6])),
                      CreatePen(PS_SOLID, 1, Gdi(kChartColors[7])),
                      CreatePen(PS_SOLID, 1, Gdi(kChartColors[8]))};
  HGDIOBJ old_pen = SelectObject(dc, bar_pens[2]);
  // Bars outside the clip (a strip of the layer) are left out.
  RECT clip{INT_MIN, INT_MIN, INT_MAX, INT_MAX};
  GetClipBox(dc, &clip);
  std::vector<std::vector<Gdiplus::PointF>> price_runs, avg_runs;
  std::vector<Gdiplus::PointF> area;
  struct Bar {
    int x, top, pen;
  };
  std::vector<Bar> bars;
  {
    size_t points = 0;
    for (const auto& [day, day_points] : mapDayPoints)
      points += day_points.size();
    area.reserve(points + 1);
    bars.reserve(points);
  }
  struct Tag {
    int x, y;
  };
  std::map<std::string, std::pair<Tag, std::wstring>> red_tags, green_tags;
  for (const auto& [day, points] : mapDayPoints) {
    if (skip-- > 0)
      continue;
    // A new run for each shown day breaks the lines at the day's end, while the area outline is
    // shared by all of them and runs on.
    price_runs.emplace_back();
    avg_runs.emplace_back();
    double prev_price = 0;
    bool day_first = true;
    const auto index_it = mapIndexPoints.find(day);
    for (const auto& p : points) {
      ++counter;
      const int x = IndexToX(counter);
      const int y = PriceToYValue(p.dPrice);
      const int ya = PriceToYValue(p.dAvgPrice);
      // A point that has no height is left out, but its slot is already counted, so those after it
      // keep their columns. prev_price also keeps the last plotted price.
      if (y == INT_MAX || ya == INT_MAX)
        continue;
      if (bShowVolume && llVolumeTop > 0) {
        const int64_t hands = p.llVolume / 100;
        if (hands >= 0 && hands <= llVolumeTop && x >= clip.left - 1 && x <= clip.right) {
          const int top =
              rcVolume.bottom - static_cast<int>(std::abs(rcVolume.bottom - rcVolume.top) *
                                                 static_cast<double>(hands) / llVolumeTop);
          // The bar's colour compares with the previous plotted point of the same day, and for a
          // day's first point with dPreClose. A price of 10.02 after 10.01 picks pen 0, the
          // reverse picks 1 and equal prices pick 2.
          const double ref = day_first ? dPreClose : prev_price;
          const int which = std::fabs(p.dPrice - ref) <= 1e-6 ? 2 : (p.dPrice > ref ? 0 : 1);
          bars.push_back({x, top, which});
        }
      }
      if (bRefIndex && index_it != mapIndexPoints.end()) {
        for (const auto& ip : index_it->second) {
          if (ip.nTime != p.nTime)
            continue;
          auto add = [&](auto& tags, int16_t market, const std::string& code) {
            // A code is tagged once, at the first point where its name is found; later points with
            // the same code return before looking the name up again.
            if (code.empty() || tags.count(code))
              return;
            const std::string name =
                quote_access::NameOf(quote_access::QuoteAccess(), market, code);
            if (!name.empty())
              tags[code] = {{x, y}, sysapi::GbkToWide(name)};
          };
          add(red_tags, ip.market1, ip.code1);
          add(green_tags, ip.market2, ip.code2);
          break;
        }
      }
      price_runs.back().push_back({static_cast<float>(x), static_cast<float>(y)});
      if (average)
        avg_runs.back().push_back({static_cast<float>(x), static_cast<float>(ya)});
      // The area starts at the price area's left edge, at the first
      // point's height.
      if (area.empty())
        area.push_back({static_cast<float>(rcPrice.left), static_cast<float>(y)});
      area.push_back({static_cast<float>(x), static_cast<float>(y)});
      prev_price = p.dPrice;
      day_first = false;
    }
  }
  // Each bar runs from (x, rcVolume.bottom) up to its top, the top row
  // left out; a later bar of the same column covers an earlier one from
  // the bottom up. Walked from the last bar, each draws only the rows that
  // no later bar of its column covers, which leaves the pixels of drawing
  // them all in order (several minutes share a column on a chart of many
  // days).
  int reach = 0;  // the top row the later bars of the column cover
  int pen = 2;
  // Take a bottom of 100 and two bars in one column, the earlier with top 60 and the later with
  // 80. The later fills rows 100 to 81 and sets reach to 81; the earlier then adds 80 to 61. Had
  // the earlier top been 90, it would be wholly covered and skipped. Bars of one column have to be
  // neighbours in the list for this to work, as the test on x looks one entry ahead.
  for (size_t i = bars.size(); i-- > 0;) {
    const Bar& b = bars[i];
    if (i + 1 == bars.size() || bars[i + 1].x != b.x)
      reach = rcVolume.bottom + 1;
    if (b.top + 1 >= reach)
      continue;
    if (b.pen != pen)
      SelectObject(dc, bar_pens[pen = b.pen]);
    MoveToEx(dc, b.x, reach - 1, nullptr);
    LineTo(dc, b.x, b.top);
    reach = b.top + 1;
  }
  // The bar pens can be deleted only once none of them is selected in the DC.
  SelectObject(dc, old_pen);
  for (HPEN p : bar_pens)
    DeleteObject(p);
  Gdiplus::Graphics g(dc);
  g.SetSmoothingMode(Gdiplus::SmoothingModeAntiAlias);
  Gdiplus::Pen price_pen(Gdiplus::Color(crPriceLine), 1.0f);
  Gdiplus::Pen avg_pen(Gdiplus::Color(crAvgLine), 1.0f);
  for (const auto& run : price_runs)
    if (run.size() > 1)
      g.DrawLines(&price_pen, run.data(), static_cast<int>(run.size()));
  for (const auto& run : avg_runs)
    if (run.size() > 1)
      g.DrawLines(&avg_pen, run.data(), static_cast<int>(run.size()));
  if (counter > 1 && !area.empty()) {
    // The area runs through the day breaks and is painted after the lines.
    // Its
    // pixels do not depend on the clip, so a strip of the layer fills them
    // exactly as a whole rebuild does.
    const uint32_t top = crAreaTop, bot = crAreaBottom;
    gfx::AreaGradient gradient;
    gradient.rect = Gdiplus::RectF(
        static_cast<float>(rcPrice.left), static_cast<float>(rcPrice.top),
        static_cast<float>(rcPrice.right - rcPrice.left),
        static_cast<float>(std::max(1L, static_cast<long>(rcPrice.bottom - rcPrice.top))));
    // The alpha of the configured colours is replaced: 0x50 of 255 is about 31 percent at the top
    // and 0x19 about 10 percent at the bottom, so the grid stays visible through the area.
    gradient.top = 0x50000000u | (top & 0xFFFFFFu);
    gradient.bottom = 0x19000000u | (bot & 0xFFFFFFu);
    gfx::FillAreaUnderLine(dc, area, static_cast<float>(rcPrice.bottom), gradient);
  }
  int n = 0;
  for (const auto& [code, tag] : red_tags) {
    const auto& [pos, name] = tag;
    // The 55 pixel box opens to the right of its point unless it would reach the edge. With the
    // edge at 700, a point at 650 gives 705 and the box turns to the left, from 595 to 650.
    int x = pos.x + 55 >= rcPrice.right ? pos.x - 55 : pos.x;
    // Heights alternate between 30 and 45 pixels above the point, which separates tags that follow
    // each other in code order. The clamp keeps the box from leaving the top of the control.
    int top = std::max<int>(rcControl.top, pos.y - (n++ % 2 == 0 ? 30 : 45));
    RECT box{x, top, x + 55, top + 15};
    Line(dc, pos.x, box.bottom, pos.x, pos.y, 0xffea2828);
    HBRUSH b = CreateSolidBrush(Gdi(0xffea2828));
    FrameRect(dc, &box, b);
    DeleteObject(b);
    DrawTextIn(dc, box, name, kCentred, 0xffea2828);
  }
  // The second set hangs below its points, with its own alternation and a clamp at the bottom of
  // the control.
  n = 0;
  for (const auto& [code, tag] : green_tags) {
    const auto& [pos, name] = tag;
    int x = pos.x + 55 >= rcPrice.right ? pos.x - 55 : pos.x;
    int bottom = std::min<int>(rcControl.bottom, pos.y + (n++ % 2 == 0 ? 30 : 45));
    RECT box{x, bottom - 15, x + 55, bottom};
    Line(dc, pos.x, pos.y, pos.x, box.top, 0xff62c86a);
    HBRUSH b = CreateSolidBrush(Gdi(0xff62c86a));
    FrameRect(dc, &box, b);
    DeleteObject(b);
    DrawTextIn(dc, box, name, kCentred, 0xff62c86a);
  }
}

void CFSLineChartPanelUI::DrawPanes(HDC dc) {
  if (!pRegionMgr)
    return;
  for (int i = 0; i < pRegionMgr->region_count(); ++i) {
    _tagTREGION* pane = pRegionMgr->GetRegion(i);
    if (pane == nullptr)
      continue;
    // The scale is drawn even for a pane without modules, which would otherwise be left blank.
    pane->DrawScale(dc);
    if (!pane->moduls.empty())
      pane->DrawIndicators(dc);
  }
}

void CFSLineChartPanelUI::DrawOverlayLines(HDC dc) {
  size_t k = 0;
  for (const auto& key : mapOverlays) {
    if (k >= vecOverlayColours.size())
      break;
    // Colours go by position, and the index moves on before the data is looked up. An overlay
    // still without data thus keeps its colour, and DrawHeaderLegend, which counts the same way,
    // shows the matching one.
    const COLORREF c = vecOverlayColours[k++];
    auto data = mapOverlayData.find(key);
    if (data == mapOverlayData.end())
      continue;
    // The count test comes first because operator[] would insert an entry for an absent key.
    const double ref = mapOverlayPreClose.count(key) ? mapOverlayPreClose[key] : 0;
    const double hi = mapOverlayMax.count(key) ? mapOverlayMax[key] : kNoPrice;
    const double lo = mapOverlayMin.count(key) ? mapOverlayMin[key] : kNoPrice;
    HPEN pen = CreatePen(PS_SOLID, 1, c);
    HGDIOBJ old = SelectObject(dc, pen);
    bool have_prev = false;
    for (const auto& [minute, p] : data->second) {
      // Plotted at the point's trading slot, so a missing minute leaves a
      // gap instead of shifting the rest of the line left.
      const int slot = TradeSlot(minute) + 2;
      // A TradeSlot of 9 gives slot 11, and with a point width of 2.5 the x is 25 pixels from the
      // left edge.
      const int x = static_cast<int>(rcPrice.left + (slot - 1) * dPointWidth);
      const int y = OverlayPriceToY(p.dPrice, ref, hi, lo);
      // A point that cannot be placed breaks the line; the next good one starts with a move
      // instead of a stroke across the gap.
      if (y == INT_MAX) {
        have_prev = false;
        continue;
      }
      if (have_prev)
        LineTo(dc, x, y);
      else
        MoveToEx(dc, x, y, nullptr);
      have_prev = true;
    }
    SelectObject(dc, old);
    DeleteObject(pen);
  }
}

// ---------------------------------------------------------------------------
// Above the cached layer.

void CFSLineChartPanelUI::DrawIntervalMarks(HDC dc) {
  if (!bInterval)
    return;
  // The two ends may have been set in either order, so they are sorted here. The handle rectangles
  // are refreshed on this path too and therefore describe the marks as last painted; with no
  // interval they keep their old values.
  const int x1 = std::min(nX1, nX2), x2 = std::max(nX1, nX2);
  const int top = rcPrice.top, bottom = rcChart.bottom, mid = (top + bottom) / 2;
  rcLeftHandle = {x1 - 2, top, x1 + 2, bottom};
  rcRightHandle = {x2 - 2, top, x2 + 2, bottom};
  for (int x : {x1, x2}) {
    // The dotted line stops short of the middle to leave room for the square. Rectangle excludes
    // its right and bottom edges, so -5 to +6 makes 11 pixels centred on x.
    ChartDrawStyledLine(dc, x, top, x, mid - 4, Rgb(crSelLine), PS_DOT);
    ChartDrawStyledLine(dc, x, mid + 4, x, bottom, Rgb(crSelLine), PS_DOT);
    HBRUSH b = CreateSolidBrush(Gdi(crSelLine));
    HGDIOBJ ob = SelectObject(dc, b);
    HPEN p = CreatePen(PS_SOLID, 1, Gdi(crSelLine));
    HGDIOBJ op = SelectObject(dc, p);
    Rectangle(dc, x - 5, mid - 5, x + 6, mid + 6);
    SelectObject(dc, op);
    SelectObject(dc, ob);
    DeleteObject(p);
    DeleteObject(b);
  }
  Gdiplus::Graphics g(dc);
  Gdiplus::SolidBrush band(
      Gdiplus::Color(0x14, (crSelFill >> 16) & 0xFF, (crSelFill >> 8) & 0xFF, crSelFill & 0xFF));
  g.FillRectangle(&band, x1, top, x2 - x1, bottom - top);
}

// Works out one position and one data point, then draws the cross, the time box and the two side
// boxes from them. An index set in nAuctionCursor or nCursorIndex takes the point's own x and
// price, while a plain mouse position keeps the pointer's height. The early returns leave out
// whatever comes after them.
void CFSLineChartPanelUI::DrawCursor(HDC dc) {
  DrawIntervalMarks(dc);
  if (nMouseRegion != 1 && nMouseRegion != 2)
    return;
  const int left_edge = bShowAuction ? rcAuction.left : rcPrice.left;
  if (nCursorIndex == INT_MAX && nAuctionCursor == INT_MAX &&
      (ptMouse.x == INT_MAX || ptMouse.y < rcPrice.top || ptMouse.x < left_edge ||
       ptMouse.x > rcPrice.right))
    return;
  if (dPreClose == kNoPrice || std::fabs(dPreClose) <= 1e-6)
    return;
  int x = ptMouse.x, y = ptMouse.y;
  int32_t date = 0;
  int time = 0;
  bool opening = false;
  double point_price = kNoPrice;
  if (nMouseRegion == 1) {
    int a = nAuctionCursor != INT_MAX ? nAuctionCursor : XToAuctionIndex(ptMouse.x);
    if (a == INT_MAX)
      return;
    // To the right of the last auction point the pointer sticks to that point, so the cross does
    // not stand over empty space.
    if (nAuctionCursor == INT_MAX && !vecAuction.empty() &&
        AuctionIndexToX(static_cast<int>(vecAuction.size()) - 1) < ptMouse.x) {
      a = static_cast<int>(vecAuction.size()) - 1;
      x = AuctionIndexToX(a);
    }
    if (a < 0 || a >= static_cast<int>(vecAuction.size()))
      return;
    if (nAuctionCursor != INT_MAX) {
      x = AuctionIndexToX(nAuctionCursor);
      y = PriceToYValue(vecAuction[a].dPrice);
      point_price = vecAuction[a].dPrice;
    }
    time = vecAuction[a].nTime;
  } else {
    int i = GetCursorIndex();
    if (i == INT_MAX && nCursorIndex == INT_MAX && ptMouse.x > rcPrice.right)
      i = GetTotalPointCount();
    if (i == INT_MAX)
      return;
    const int last = GetTotalPointCount();
    // The same holding back for the minutes: beyond the last point the cross stays on it, unless
    // an index is set.
    if (nCursorIndex == INT_MAX && IndexToX(last) < ptMouse.x) {
      i = last;
      x = IndexToX(last);
    }
    const MinutePoint* p = GetTLineDataByOffset(i, &date);
    if (p == nullptr)
      return;
    if (nCursorIndex != INT_MAX) {
      x = IndexToX(nCursorIndex);
      y = PriceToYValue(p->dPrice);
      point_price = p->dPrice;
    }
    time = p->nTime;
    opening = p->nTime == 0;
  }
  if (y == INT_MAX)
    return;
  // This switch governs the cross lines and is passed on to the panes' labels; the time and value
  // boxes below are drawn either way.
  if (g_bShowCross) {
    ChartDrawStyledLine(dc, x, rcPrice.top, x, rcVolume.bottom, Rgb(crCross), PS_DOT);
    if (InRect(rcAboveAxis, x, y) || (bShowAuction && InRect(rcAuction, x, y)))
      ChartDrawStyledLine(dc, bShowAuction ? rcAuction.left : rcPrice.left, y, rcPrice.right, y,
                          Rgb(crCross), PS_DOT);
  }
  if (pRegionMgr) {
    for (int k = 1; k < pRegionMgr->region_count(); ++k)
      if (_tagTREGION* pane = pRegionMgr->GetRegion(k))
        pane->DrawCursorLabel(dc, Gdi(crCross), g_bShowCross);
  }
  const int row_top = rcControl.bottom - kAxisHeight;
  const RECT outer{x - 42, row_top, x + 43, row_top + 18};
  // Two fills make the box: the first is the border colour, and the second leaves one pixel of it
  // showing on each side.
  Fill(dc, outer, crCross);
  Fill(dc, {outer.left + 1, outer.top + 1, outer.right - 1, outer.bottom - 1}, crBoxFill);
  // The date also tells the two time formats apart. An auction point leaves it 0 and has HHMMSS,
  // so 92000 reads "09:20"; a minute point with a date counts minutes since midnight, so 570 reads
  // "09:30".
  std::wstring time_text;
  if (opening)
    time_text = Fmt(L"%02d-%02d 开盘", date / 100 % 100, date % 100);
  else if (date == 0)
    time_text = Fmt(L"%02d:%02d", time / 10000, time / 100 % 100);
  else
    time_text = Fmt(L"%02d-%02d %02d:%02d", date / 100 % 100, date % 100, time / 60, time % 60);
  DrawTextIn(dc, outer, time_text, kCentred, crBoxText);
  std::wstring left_text, right_text;
  if (InRect(rcPrice, x, y) || (y >= rcPrice.top && y <= rcPrice.bottom)) {
    // A set index uses the point's exact price; going back from the pixel row would give a value
    // rounded to the height of a pixel.
    const double price = point_price != kNoPrice ? point_price : YToPriceValue(y);
    if (price == kNoPrice)
      return;
    const int decimals = ((bIsIndex || bIsBlock) && nCompactMode == 1) ? 0 : 2;
    wchar_t buf[64];
    std::swprintf(buf, 64, PriceFormat(decimals).c_str(), price);
    left_text = buf;
    right_text = Fmt(L"%0.2lf%%", (price - dPreClose) / dPreClose * 100);
  } else if (y >= rcVolume.top && y <= rcVolume.bottom && llVolumeTop > 0) {
    // Reads the volume back from the height: with the area from 400 to 500, a top of 2000 and y at
    // 450, the result is 50 / 100 * 2000 = 1000. The lower bound of 1 avoids dividing by a
    // collapsed area.
    const double value = static_cast<double>(rcVolume.bottom - y) /
                         std::max(1L, std::abs(static_cast<long>(rcVolume.bottom - rcVolume.top))) *
                         llVolumeTop;
    const int unit = GetVolumeUnit();
    left_text = unit == 0   ? Fmt(L"%d", static_cast<int>(value))
                : unit == 1 ? Fmt(L"%0.2lf", RoundTo2(value / 10000))
                            : Fmt(L"%0.2lf", RoundTo2(value / 100000000));
    right_text = left_text;
  } else {
    // Between the two areas there is no value to show, so the side boxes and the drag frame below
    // are skipped.
    return;
  }
  const RECT lo{rcMain.left - 70, y - 9, rcMain.left - 1, y + 9};
  Fill(dc, lo, crCross);
  Fill(dc, {rcMain.left - 69, y - 8, rcMain.left - 2, y + 8}, crBoxFill);
  DrawTextIn(dc, {lo.left, lo.top, lo.right - 4, lo.bottom}, left_text, kCentred, crBoxText);
  const RECT ro{rcMain.right + 1, y - 9, rcMain.right + 60, y + 9};
  Fill(dc, ro, crCross);
  Fill(dc, {rcMain.right + 2, y - 8, rcMain.right + 59, y + 8}, crBoxFill);
  DrawTextIn(dc, {ro.left + 4, ro.top, ro.right, ro.bottom}, right_text, kCentred, crBoxText);
  if (nCompactMode == 0 && bRightDrag && ptDragStart.x != INT_MAX && ptCursor.x != INT_MAX) {
    // The corners are sorted, so a drag in any direction gives the same frame.
    const int l = std::min(ptDragStart.x, ptCursor.x), r = std::max(ptDragStart.x, ptCursor.x);
    const int t = std::min(ptDragStart.y, ptCursor.y), b = std::max(ptDragStart.y, ptCursor.y);
    ChartDrawStyledLine(dc, l, t, r, t, Rgb(crSelBorder), PS_DOT);
    ChartDrawStyledLine(dc, r, t, r, b, Rgb(crSelBorder), PS_DOT);
    ChartDrawStyledLine(dc, r, b, l, b, Rgb(crSelBorder), PS_DOT);
    ChartDrawStyledLine(dc, l, b, l, t, Rgb(crSelBorder), PS_DOT);
  }
}

void CFSLineChartPanelUI::DrawHeaderLegend(HDC dc) {
  if (nCompactMode != 0)
    return;
  const RECT strip{rcControl.left, rcControl.top, rcControl.right,
                   rcControl.top + kTitleHeight - 1};
  Fill(dc, strip, crHeaderBack);
  Line(dc, strip.left, strip.bottom - 1, strip.right, strip.bottom - 1, kChartColors[26]);
  // Without any point the legend shows the reference price, or 0 when that is missing too.
  double price = dPreClose == kNoPrice ? 0 : dPreClose, avg = price;
  const MinutePoint* p = nullptr;
  const int last = GetTotalPointCount();
  if (g_bShowCross) {
    int i = nCursorIndex != INT_MAX ? nCursorIndex : XToIndex(ptMouse.x);
    // The index is limited to the last point, so a pointer past the end shows the newest values.
    if (i != INT_MAX)
      p = GetTLineDataByOffset(std::min(i, last), nullptr);
  }
  // With the cross off, or no point under it, the newest day's last point is shown; the map is
  // ordered by day, so that day is at its end.
  if (p == nullptr && !mapDayPoints.empty() && !mapDayPoints.rbegin()->second.empty())
    p = &mapDayPoints.rbegin()->second.back();
  if (p != nullptr) {
    price = p->dPrice;
    avg = p->dAvgPrice;
  }
  int x = strip.left + 10;
  auto put = [&](const std::wstring& s, uint32_t colour) {
    const SIZE sz = Measure(dc, s);
    DrawTextIn(dc, {x, strip.top, x + sz.cx, strip.bottom}, s, kSingle | DT_LEFT, colour);
    x += sz.cx + 13;
  };
  put(Fmt(L"分时走势 : %.2f", price), crPriceLine);
  if (bShowAverage && !bIsIndex && !bIsBlock)
    put(Fmt(L"均线 : %.2f", avg), crAvgLine);
  if (bOverlay) {
    const int saved = SaveDC(dc);
    size_t k = 0;
    for (const auto& key : mapOverlays) {
      if (k >= vecOverlayColours.size())
        break;
      const COLORREF c = vecOverlayColours[k++];
      const auto it = mapOverlayData.find(key);
      const double last_price =
          it == mapOverlayData.end() || it->second.empty() ? 0 : it->second.rbegin()->second.dPrice;
      const std::wstring name = sysapi::GbkToWide(
          quote_access::NameOf(quote_access::QuoteAccess(), key.first, key.second));
      // Turns a COLORREF back into opaque ARGB by exchanging its outer bytes: 0x001028ea becomes
      // 0xffea2810.
      const uint32_t argb = 0xff000000 | ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
      put(L"[" + name + Fmt(L"  %.2f]", last_price), argb);
    }
    RestoreDC(dc, saved);
  }
}

void CFSLineChartPanelUI::DrawCompactHeader(HDC dc, int l, int t, int r, int b) {
  bReplayAllowed = 0;
  const MinutePoint* p = nullptr;
  int i = nCursorIndex != INT_MAX ? nCursorIndex : XToIndex(ptMouse.x);
  // With no point under the pointer the header shows the latest one; if there is none either, the
  // figures below are 0.
  if (i == INT_MAX)
    i = GetTotalPointCount();
  p = GetTLineDataByOffset(i, nullptr);
  const double price = p ? p->dPrice : 0, avg = p ? p->dAvgPrice : 0;
  const int64_t hands = p ? static_cast<int64_t>(p->llVolume * 0.01) : 0;
  int x = l;
  auto put = [&](const std::wstring& s, uint32_t colour, int gap, bool ellipsis) {
    const SIZE sz = Measure(dc, s);
    // Long text is cut 10 pixels before the right edge and x moves on from the cut end, so fields
    // follow the drawn width and not the measured one.
    RECT rc{x, t, ellipsis ? std::min<int>(x + sz.cx, r - 10) : x + sz.cx, b};
    DrawTextIn(dc, rc, s, kSingle | (ellipsis ? DT_END_ELLIPSIS : 0), colour);
    x = rc.right + gap;
  };
  // Two different markers stand for a missing value, and both have to be ruled out before a number
  // is shown.
  auto valid = [](double v) {
    return v != kNoPrice && std::fabs(v - data_center::kNoValueDouble) > 1e-6;
  };
  bool drew_change = false;
  if (valid(dNow) && std::fabs(dNow) > 1e-6 && valid(dChangePct)) {
    std::wstring pct = Fmt(L"%.2f%%", dChangePct);
    uint32_t colour = crGrey;
    // The test is on the rounded text, so a change of 0.004 stays grey and unsigned as "0.00%",
    // while 0.006 becomes "+0.01%" in crUp.
    if (pct != L"0.00%") {
      colour = dChangePct > 0 ? crUp : crDown;
      pct = Fmt(dChangePct > 0 ? L"+%.2lf%%" : L"%.2lf%%", dChangePct);
    }
    put(Fmt(L"%0.2lf", dNow), colour, 5, false);
    put(pct, colour, 10, false);
    drew_change = true;
  }
  (void)drew_change;
  put(FsText(IDR_TEXT_TLINE_TLINE_PRICE, L"分时") + Fmt(L"：%0.2lf", price), crPriceLine, 5, true);
  if (!bIsIndex && !bIsBlock)
    put(FsText(IDR_TEXT_BIZ_AVAREGE, L"均价") + Fmt(L"：%0.2lf", avg), crAvgLine, 5, true);
  put(FsText(IDR_TEXT_BIZ_CHENGJIAOLIANG, L"成交量") + L"：" +
          FormatNumberWanYi(static_cast<double>(hands)) + FsText(IDR_TEXT_BIZ_HAND, L"手"),
      crPriceLine, 5, true);
  if (bShowHighLow) {
    put(FsText(IDR_TEXT_BIZ_HIGH, L"最高") + Fmt(L":%0.2lf", valid(dHigh) ? dHigh : 0.0), crUp, 5,
        true);
    put(FsText(IDR_TEXT_BIZ_LOW, L"最低") + Fmt(L":%0.2lf", valid(dLow) ? dLow : 0.0), crLowText, 5,
        true);
  }
}

void CFSLineChartPanelUI::DrawHistoryDayHeader(HDC dc, int l, int t, int r, int b) {
  (void)r;
  int x = l;
  auto pair = [&](const std::wstring& label, const std::wstring& value, uint32_t colour) {
    SIZE sz = Measure(dc, label);
    DrawTextIn(dc, {x, t, x + sz.cx, b}, label, kSingle, crPriceLine);
    x += sz.cx + 2;
    sz = Measure(dc, value);
    DrawTextIn(dc, {x, t, x + sz.cx, b}, value, kSingle, colour);
    x += sz.cx + 8;
  };
  // A missing reference becomes 0 here, and FormatChangePercent turns a zero base into dashes, so
  // the change field needs no case of its own.
  const double ref = dPreClose == kNoPrice ? 0 : dPreClose;
  const uint32_t close_colour = daySummary.dClose > ref ? crUp : crDown;
  pair(FsText(IDR_TEXT_BIZ_CLOSE, L"收盘"), Fmt(L"%0.2lf", daySummary.dClose), close_colour);
  pair(FsText(IDR_TEXT_BIZ_ZHANGDIEFU, L"涨跌幅"),
       FormatChangePercent(ref, daySummary.dClose, false), close_colour);
  auto hl = [&](const wchar_t* id, const wchar_t* fb, double v) {
    // A high or low of -9.9 stands for no value and is shown as a dash in the neutral colour; the
    // tolerance allows for floating-point error in the sum.
    if (std::fabs(v + 9.9) <= 1e-6)
      pair(FsText(id, fb), L"-", crPriceLine);
    else
      pair(FsText(id, fb), Fmt(L"%0.2lf", v), v > ref ? crUp : crDown);
  };
  hl(IDR_TEXT_BIZ_HIGH, L"最高", daySummary.dHigh);
  hl(IDR_TEXT_BIZ_LOW, L"最低", daySummary.dLow);
  pair(FsText(IDR_TEXT_BIZ_CHENGJIAO_E, L"成交额"), FormatNumberWanYi(daySummary.dAmount),
       crPriceLine);
}

}  // namespace fsline
