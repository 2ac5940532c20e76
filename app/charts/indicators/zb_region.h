// _tagTREGION: one pane of a chart. Pane 0 is the main (price) pane, the
// others are indicator sub-panes; each holds the indicator instances it
// shows, its rectangles, its value range and scale, the cursor, the visible
// bars and (on the time-sharing chart) its three header buttons.
//
// The pane maps bars and values to pixels as its ZBPaneMap says, for
// everything drawn in it.
//
// UI thread only.
#ifndef APP_CHARTS_INDICATORS_ZB_REGION_H_
#define APP_CHARTS_INDICATORS_ZB_REGION_H_

#include <cstdint>
#include <string>
#include <vector>

#include "app/charts/indicators/pane_button.h"
#include "app/charts/indicators/zb_modul.h"
#include "app/charts/indicators/zb_pane_map.h"
#include "platform/gfx/gdi.h"

namespace DuiLib {
class CControlUI;
}

inline constexpr int32_t kZBNoIndex = 2147483647;
// Chart kinds.
inline constexpr int kZBChartTimeSharing = 0;
inline constexpr int kZBChartKLine = 1;

// One text of a pane header: the title or an output's value.
struct ZBHeaderItem {
  std::wstring text;
  COLORREF color = 0;
  RECT rect{0, 0, 0, 0};
};

struct _tagTREGION : ZBPaneMap {
  RECT rc{0, 0, 0, 0};  // outer rectangle
  double scale = 0;     // pixels per unit
  // The cursor.
  POINT mouse{0, 0};
  int32_t selected_bar = kZBNoIndex;
  bool cursor_shown = false;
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
