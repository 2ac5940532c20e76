// How an indicator instance is drawn in a time-sharing pane: its plain
// outputs by line style (polylines, sticks, dots) and its drawing
// directives (STICKLINE, DRAWTEXT, DRAWTEXTEX, DRAWNUMBER_FIX, DRAWICON,
// DRAWRECTREL, FILLRGN), in the pane's mapping of bars and values.
//
// UI thread only, inside the chart's paint.
#ifndef APP_CHARTS_INDICATORS_ZB_PAINT_H_
#define APP_CHARTS_INDICATORS_ZB_PAINT_H_

#include <vector>

#include "app/charts/indicators/zb_pane_map.h"
#include "platform/gfx/gdi.h"
#include "platform/quantcore/calc_abi.h"

struct ZBModul;

// The colour of each output: its own colour when it has one (and it is a
// colour, at most 0xFFFFFF), else the indicator palette, starting at its
// first colour and taking the next whenever the group id changes. The pane's
// lines and the header's values use these same colours.
std::vector<COLORREF> ZBOutputColors(const CalcOutputDesc* descs, int count);

// Draws |m| in |pane|. Nothing for an instance without a kernel, of another
// kind than 0 or whose formula the kernel does not know.
void ZBDrawIndicator(HDC dc, const ZBPaneMap& pane, ZBModul* m);

// Whether the segments (a1, a2) and (b1, b2) meet (touching and collinear
// overlaps included), and where the lines through them cross.
bool ZBSegmentsCross(double ax1,
                     double ay1,
                     double ax2,
                     double ay2,
                     double bx1,
                     double by1,
                     double bx2,
                     double by2,
                     double* x,
                     double* y);

#endif  // APP_CHARTS_INDICATORS_ZB_PAINT_H_
