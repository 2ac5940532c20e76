// _tagTREGION: one pane of a chart. Pane 0 is the main (price) pane, the
// others are indicator sub-panes; each holds the indicator instances it
// shows, its rectangles, its value range and scale, the cursor, the visible
// bars and (on the time-sharing chart) its three header buttons.
//
// The pane maps bars and values to pixels in one place for everything drawn
// in it (lines, header, cursor): with the inner rectangle (left, top, right,
// bottom), d days of p points each (the chart's points per day), the
// first-bar offset o (the days without data before the first bar, times p),
// the range (max, min) and the bottom remainder r:
//   x(i) = left + (right - left) / (d * p - 1) * (i + o), truncated;
//   y(v) = bottom - trunc((v - min) * (bottom - top - r) / (max - min)).
//
// UI thread only.
#ifndef APP_CHARTS_INDICATORS_ZB_REGION_H_
#define APP_CHARTS_INDICATORS_ZB_REGION_H_

#include <bit>
#include <cstdint>
#include <string>
#include <vector>

#include "app/charts/indicators/pane_button.h"
#include "app/charts/indicators/zb_modul.h"
#include "platform/gfx/gdi.h"

namespace DuiLib {
class CControlUI;
}

inline constexpr int32_t kZBNoIndex = 2147483647;
// A pane range not set yet: every byte 0xF8.
inline const double kZBUnsetRange = std::bit_cast<double>(0xF8F8F8F8F8F8F8F8ull);
inline bool ZBIsUnset(double v) {
  return std::bit_cast<uint64_t>(v) == 0xF8F8F8F8F8F8F8F8ull;
}

// Chart kinds.
inline constexpr int kZBChartTimeSharing = 0;
inline constexpr int kZBChartKLine = 1;

// One text of a pane header: the title or an output's value.
struct ZBHeaderItem {
  std::wstring text;
  COLORREF color = 0;
  RECT rect{0, 0, 0, 0};
};

struct _tagTREGION {
  RECT rc{0, 0, 0, 0};     // outer rectangle
  RECT inner{0, 0, 0, 0};  // drawing rectangle
  double max = kZBUnsetRange;
  double min = kZBUnsetRange;
  double scale = 0;  // pixels per unit
  int32_t bottom_remainder = 0;
  // The cursor.
  POINT mouse{0, 0};
  int32_t selected_bar = kZBNoIndex;
  bool cursor_shown = false;
  // The visible bars.
  int32_t first_bar_offset = 0;
  int32_t days = 1;
  int32_t begin = 0;
  int32_t end = 0;
  int32_t points_per_day = 241;  // the chart's minute points of one day
  // Header offsets.
  int32_t header_x = 0;
  int32_t header_y = 0;
  int32_t index = 0;
  bool main = false;  // the first pane ever made in its manager
  int chart_kind = kZBChartTimeSharing;
  int variant = 1;
  bool top_margin = false;  // set by the layout
  bool wide_left = false;
  DuiLib::CControlUI* owner = nullptr;          // Not owned.
  DuiLib::CControlUI* notify_target = nullptr;  // Not owned.
  ZBPaneButton drop_button;
  ZBPaneButton explain_button;
  ZBPaneButton close_button;
  std::vector<ZBModul*> moduls;  // Held by reference count.
  bool indicator_range = true;

  // The pane made for a manager's chart; sets up its buttons.
  _tagTREGION(DuiLib::CControlUI* target, DuiLib::CControlUI* owner, int kind, int variant);

  // The header strip above the inner rectangle.
  void GetHeaderRect(RECT* out) const;
  // Sets the inner rectangle from |area| and places the buttons.
  void Place(const RECT& area, bool top_margin_flag, bool wide_left_flag);
  void PlaceButtons();
  // Gives the pane index |i| and its buttons their ids.
  void Renumber(int32_t i);
  // Sends "ZB_BTN_CLICK" (button id as wParam) through the owner's paint
  // manager, asynchronously.
  void OnZBButtonClick(int id, const wchar_t* caption);

  // The pane's mapping (see the file comment).
  int XOfBar(int32_t i) const;
  int YOfValue(double v) const;
  // The bar under |x| (the inverse of XOfBar, the first-bar offset taken
  // off), not clamped.
  int32_t BarAtX(int x) const;
  // The value at |y| (the inverse of YOfValue); 0 without a range.
  double ValueAtY(int y) const;
  bool HasRange() const;
  // The bar the header and the cursor show.
  int32_t ShownBar() const;

  // The header's texts as DrawHeader draws them (measured with the DC's
  // header font): the title, then the values that fit.
  std::vector<ZBHeaderItem> HeaderItems(HDC dc) const;
  void DrawHeader(HDC dc);
  void DrawScale(HDC dc);
  void DrawCursorLabel(HDC dc, COLORREF color, bool draw_lines);
  // Draws every instance of the pane by its outputs and directives.
  void DrawIndicators(HDC dc);
  // Creates the header buttons of a time-sharing sub-pane whose owner has a
  // window (once; the layout variant 1 has only the drop-down button).
  void SetUpButtons();
};

// The label text of a scale value: "%.<decimals>lf" below 10,000, no
// decimals below 1,000,000, 万/亿 units from there on.
std::wstring ZBScaleLabel(double v, int decimals);

#endif  // APP_CHARTS_INDICATORS_ZB_REGION_H_
