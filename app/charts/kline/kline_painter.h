// KLinePainter: paints the K-line chart's body from the chart's data part
// (the shown bars) and its view (the display window): the frame, the value,
// percent and date axes, the candles, the highest and lowest prices, the
// overlaid stocks' candles, the price gaps, and the indicator outputs of
// the panes: for every output line of every indicator of a pane, its style
// (polyline, volume sticks, colour sticks, dots, triangles) or its drawing
// directive (DRAWTEXTEX, DRAWTEXT, STICKLINE, STICKLINE3DEX, DRAWICON,
// DRAWSL, FILLBACK, FILLRGN, PARTLINE). It keeps the line picked out by a
// click and marks it where drawn.
//
// The painter reads the chart only through IKLinePaintHost; it holds the
// data part and the view by reference, so it must not outlive them.
// UI thread only.
#ifndef APP_CHARTS_KLINE_KLINE_PAINTER_H_
#define APP_CHARTS_KLINE_KLINE_PAINTER_H_

#include <climits>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "app/charts/kline/kline_input.h"
#include "app/charts/kline/kline_paint_types.h"
#include "app/charts/kline/kline_types.h"
#include "platform/gfx/gdi.h"
#include "platform/winc/types.h"

class ZBRegionMgr;

namespace kline {

class ColumnSpans;
class KLineData;
struct KLineWindow;

// The places of the body's furniture, window coordinates, as the chart's
// layout set them.
struct KLineBodyRects {
  RECT client{0, 0, 0, 0};     // the whole chart
  RECT panes{0, 0, 0, 0};      // the panes with their scale margins
  RECT plot{0, 0, 0, 0};       // the panes less the scale margins
  RECT date_axis{0, 0, 0, 0};  // the date axis strip
};

// The colours (0xAARRGGBB) of the body's furniture.
struct KLineBodyColours {
  uint32_t back = 0xFF090910;
  // The pane header strips: the strip, its lines, a maximised pane's.
  uint32_t pane_header = 0xFF232429, pane_line = 0xFF434448, pane_selected = 0xFF35497C;
  uint32_t date_text = 0xFFBCBFC4, axis_text = 0xFFBCBFC4;
  uint32_t extreme = 0xFFFFFFFF, candle_border = 0xFF477AE0;
  uint32_t grid = 0xFF25262A, frame = 0xFF25262A;
  // The value axis is labelled on the right as well.
  bool right_axis_text = false;
  // The live layer: the crosshair and its tags, the drag boxes, the
  // interval's lines and its fill (drawn at alpha 20).
  uint32_t cross = 0xFFBCBFC4, drag_box = 0xFF99A9C8;
  uint32_t value_tag_back = 0xFF293E63, value_tag_text = 0xFFFFFFFF;
  uint32_t date_tag_back = 0xFF293E63, date_tag_text = 0xFFFFFFFF;
  uint32_t interval = 0xFF6D96FF, interval_fill = 0xFFB2CDFF;
};

// The interval the live layer draws: the input's selection, else the one
// given by the keys of its end bars (placed again when |dirty|, after the
// window moved), at the bars' centres or their outer edges; its lines' x.
struct KLineInterval {
  int64_t begin = 0, end = 0;
  bool dirty = false;
  bool shown = false, at_centers = false;
  int x1 = 0, x2 = 0;
};

// What the painter needs of the chart beside its data part and its view.
class IKLinePaintHost {
 public:
  virtual ~IKLinePaintHost() = default;
  // The indicator panes; null before the chart made them. Painting may run
  // an indicator's kernel again (when its outputs' count no longer matches
  // the stored outputs) and trims the stored count to the outputs there are.
  virtual ZBRegionMgr* PaintPanes() const = 0;
  // The date axis strip less the scale margins (window coordinates): the
  // price gaps end 5 pixels short of its right edge.
  virtual RECT PaintDateLabels() const = 0;
  // The panes, the plot and the date axis.
  virtual KLineBodyRects PaintRects() const = 0;
  // The decimals of pane |pane|'s values.
  virtual int PaintPaneDecimals(int pane) const = 0;
  // The input's pointer state; the interval's paint places the selection's
  // handles in it.
  virtual KLinePointer& PaintPointer() = 0;
  // The screen's scale (1 at 96 DPI).
  virtual double PaintDpiScale() const = 0;
  // The width of pane |pane|'s indicator-menu button, which its title
  // follows, and where the title must end: the pane's leftmost button right
  // of the title less 8 pixels, else its plot's right (chart coordinates).
  virtual int PaintTitleButtonWidth(int pane) const = 0;
  virtual int PaintTitleRight(int pane) const = 0;
  // The dates whose candles are drawn in |*colour| (the day period's
  // highlighted dates); null when none are.
  virtual const std::set<int32_t>* PaintHighlightDates(uint32_t* colour) const = 0;
  // The marks of the candles: BeginBarMarks before the first candle,
  // PlaceBarMarks for every candle drawn (at its centre, between the y of
  // its high and low; |prev| and |next| its neighbours in the series, null
  // at its ends), EndBarMarks after the last.
  virtual void BeginBarMarks() = 0;
  virtual void PlaceBarMarks(int centreX,
                             int yHigh,
                             int yLow,
                             const KLineBar& bar,
                             const KLineBar* prev,
                             const KLineBar* next) = 0;
  virtual void EndBarMarks(HDC hdc) = 0;
  // The panes' scales as the labels show them.
  virtual const std::vector<PaneAxis>& PaintAxes() const = 0;
  // Whether pane |pane| shows its header strip.
  virtual bool PaintHeaderShown(int pane) const = 0;
  // The marks over the body: the event marks' icons and the ex-rights
  // marks, drawn last.
  virtual void PaintBodyMarks(HDC hdc) = 0;
};

// A bar's change over the bar before it as the chart's header writes it:
// the percentage in two decimals, as the rest of the program shows one, and
// its chart colour index: rise (kChartRise), fall (kChartFall), or the
// unchanged colour 8 for a change that shows as zero (then without a sign).
struct BarChangeText {
  std::wstring text;
  int colour = 8;
};
// The change from |prev_close| to |close|; |prev_close| is not 0.
BarChangeText FormatBarChange(double close, double prev_close);

// The title row as the chart laid it out: the full chart's top bar, the
// compact chart's period box and info line; whether the box is shown and
// hovered, whether the name is masked, and the mouse's point.
struct KLineTitleRow {
  RECT top_bar{0, 0, 0, 0};
  RECT title{0, 0, 0, 0};
  RECT info{0, 0, 0, 0};
  bool period_box = false, period_box_hover = false, mask_name = false;
  POINT mouse{INT_MAX, INT_MAX};
};

class KLinePainter {
 public:
  KLinePainter(const KLineData& data, const KLineWindow& window, IKLinePaintHost& host);
  ~KLinePainter();
  KLinePainter(const KLinePainter&) = delete;
  KLinePainter& operator=(const KLinePainter&) = delete;

  // ---- The body picture and the paint objects (kline_painter_picture.cc).
  // The body is drawn once into a memory bitmap of the chart's size and
  // copied on every paint, so a mouse move never draws it again. ----
  // Copies the picture of |client| (window coordinates) into |hdc|, drawing
  // it first when |*rebuild| or when there is none; |*rebuild| ends once it
  // is drawn. Without a bitmap the body is drawn straight into |hdc| (and
  // again next time).
  void PaintBody(HDC hdc, const RECT& client, bool* rebuild);
  // The body: the back colour over |client|, the frame, the axes, the
  // candles, the overlays, the gaps, the extremes, the pane headers with
  // the formula outputs and the host's marks (nothing more for the
  // time-sharing periods or without bars).
  void DrawBody(HDC hdc, const RECT& client);
  // The pane header strips (a maximised pane's framed down to the date
  // axis) with every pane's formula outputs.
  void DrawPaneHeaders(HDC hdc);
  // How many times the body was drawn.
  int body_rebuilds() const { return body_rebuilds_; }
  // The fonts (in the chart's face, made on first use) and the black pen.
  void EnsureFonts();
  HFONT chart_font() const { return font_chart_; }
  HFONT title_font() const { return font_title_; }
  HFONT small_font() const { return font_small_; }
  HPEN black_pen() const { return pen_black_; }
  // The marks' font (19 pixels, 22 when |hover|), made on first use.
  HFONT MarkFont(bool hover);
  // Lets the picture and the objects go (made again when needed).
  void FreePaintObjects();

  // ---- The live layer (kline_painter_live.cc) ----
  // The crosshair through the cursor's bar (the keys' cursor on its close,
  // else the mouse) with its date tag on the date axis and its value tag
  // on the scale; nothing while the crosshair is off or the key cursor's
  // bar is off the window.
  void DrawCrosshair(HDC hdc);
  // Places the interval: the selection's edges, else the bars of its keys
  // (an end outside the window at the plot's edge); false when none shows.
  bool UpdateIntervalPos();
  // The interval's dotted lines over the panes and its fill; with a
  // selection its handles (set in the pointer state) and, hovered or
  // dragged, their squares.
  void DrawInterval(HDC hdc);
  // The left drag's zoom box (not on the date strip nor while the
  // selection moves) and the right drag's box, in the full chart.
  void DrawDragBoxes(HDC hdc);
  // The panes' title lines for the cursor's bar (else the bar under the
  // mouse, else the newest shown): the first indicator's name with its
  // parameters and the values of its lines (as far as they fit before the
  // pane's buttons); after the price pane's title on the day period of the
  // full chart, the overlaid stocks' names in their colours. Returns the
  // bar; INT_MAX without panes or bars.
  int DrawPaneTitles(HDC hdc);
  // |value| in 万, 亿 or 万亿 from 10,000, 10^8 and 10^12 on, in at most two
  // decimals without trailing zeros.
  static std::wstring FormatValueWithUnit(float value);
  KLineInterval& interval() { return interval_; }
  const KLineInterval& interval() const { return interval_; }
  // The value at |y| in pane |pane|; DBL_MAX outside its rows or without
  // its range (before the panes are made, the price pane's from the view).
  double YToValue(int y, int pane) const;

  // The title row (kline_painter_title.cc): the full chart's top bar lines;
  // the compact chart's period box (widened, with the info line moved
  // right, in |row| when the period's name needs it), then the name (or
  // "*****"), the period when there is no box, and for the cursor's bar
  // (else the bar under the mouse, else the newest shown) its change over
  // the bar before it and its volume, the volume only when it fits whole.
  void DrawTitleBar(HDC hdc, KLineTitleRow* row);

  // The furniture's colours.
  KLineBodyColours& colours() { return colours_; }
  const KLineBodyColours& colours() const { return colours_; }

  // The frame: the plot's left and right edges (5 pixels short of its
  // right) down the panes, and lines along the panes' top and bottom.
  void DrawChartFrame(HDC hdc);
  // A pane's value scale: labels (in the unit the range needs) and grid
  // lines, on a pane of at least 40 pixels; nothing without a range.
  void DrawValueAxis(HDC hdc, const PaneAxis& axis);
  // The price pane's percent scale about its reference price: each line
  // labelled with the percent its own y stands for.
  void DrawPercentAxis(HDC hdc, const PaneAxis& axis);
  // The view's date labels, thinned from the right to 70 pixels apart,
  // with their grid lines.
  void DrawDateAxis(HDC hdc);
  // The shown bars' candles on the price pane: bodies while fewer than
  // 400 bars are shown, wicks only beyond (drawn per pixel column when the
  // bars outnumber the columns); the highlighted dates in their colour.
  // The host places the bars' marks.
  void DrawCandles(HDC hdc);
  // Arrows with the prices at the shown range's lowest low and highest
  // high.
  void DrawExtremeMarks(HDC hdc);

  // The outputs of every indicator of pane |pane| over the shown bars;
  // nothing for a pane without a place or a value range.
  void DrawPaneFormulas(HDC hdc, int pane);

  // Output line |line| of indicator |zb| of pane |pane| in one style: a
  // polyline broken at missing values, volume sticks (in the rising and
  // falling colours, or in |colour| when |ownColour|), or colour sticks
  // from 0 (rising colour up, falling colour down).
  void DrawFormulaLine(HDC hdc, int pane, int zb, int line, COLORREF colour, int width);
  void DrawVolumeSticks(HDC hdc, int pane, int zb, int line, bool ownColour, COLORREF colour);
  void DrawColorSticks(HDC hdc, int pane, int zb, int line);

  // The candles of the overlaid stocks (not the shown one) on the price
  // pane, at the shown bars' keys, in their slots' colours: bodies while
  // fewer than 400 bars are shown, wicks only beyond.
  void DrawOverlayCandles(HDC hdc);
  // The newest gap_count() price gaps of the shown bars not filled since,
  // each a band from its bar to the right of the plot.
  void DrawPriceGaps(HDC hdc);
  // How many price gaps the body shows (0: none).
  int gap_count() const { return gap_count_; }
  void set_gap_count(int count) { gap_count_ = count; }

  // The line picked out by a click (none when |line.bSet| is false).
  void SetSelectedLine(const SelectedLine& line) { selected_line_ = line; }
  const SelectedLine& selected_line() const { return selected_line_; }
  // Whether a paint since the last ClearSelectedMarker drew a marker of the
  // selected line.
  bool selected_marker_drawn() const { return selected_marker_drawn_; }
  void ClearSelectedMarker() { selected_marker_drawn_ = false; }

 private:
  void DrawCompactTitle(HDC hdc, const KLineTitleRow& row);
  // One pane's title line; the x where its text ends (0 when it has none).
  int DrawPaneTitle(HDC hdc, int pane, int barIndex);
  // The other styles.
  void DrawDots(HDC hdc, int pane, int zb, int line, COLORREF colour, int size);
  void DrawTriangles(HDC hdc, int pane, int zb, int line, COLORREF colour, int size);
  // The directives (kline_formula_directives.cc).
  void DrawIconDirective(HDC hdc, int pane, int zb, int line, COLORREF colour);
  void DrawStickLine(HDC hdc, int pane, int zb, int line, COLORREF colour);
  void DrawStickLine3DEx(HDC hdc, int pane, int zb, int line, COLORREF colour);
  void DrawSLDirective(HDC hdc, int pane, int zb, int line, COLORREF colour);
  void DrawTextDirective(HDC hdc, int pane, int zb, int line, COLORREF colour);
  void DrawTextExDirective(HDC hdc, int pane, int zb, int line, COLORREF colour);
  void FillBackDirective(HDC hdc, int pane, int zb, int line, COLORREF colour);
  void FillRgnDirective(HDC hdc, int pane, int zb, int line, COLORREF colour);
  void DrawPartLine(HDC hdc, int pane, int zb, int line, COLORREF colour);

  // Whether the selected line is line |line| of indicator |zb| (of kind
  // |kind|) in pane |pane|.
  bool IsSelectedLine(int pane, int zb, uint8_t kind, int line) const;
  // The selected line's marker at (x, y) when x lies more than 40 pixels
  // right of *last_marker (then moved to x): into |spans| when the painter
  // draws per column, else straight into |hdc|.
  void MarkSelectedLine(HDC hdc, ColumnSpans* spans, int x, int y, int* last_marker);

  // The view's mapping and the panes' rows.
  int IndexToLeftX(int index) const;
  int IndexToCenterX(int index) const;
  // The y of |value| in pane |pane|; INT_MAX without that pane.
  int GetZBValueY(double value, int pane) const;
  // As GetZBValueY; before the panes are made, the price pane's y from the
  // view's price range.
  int ValueToYInPane(double value, int pane) const;

  const KLineData& data_;
  const KLineWindow& window_;
  IKLinePaintHost& host_;
  KLineBodyColours colours_;
  KLineInterval interval_;
  // The body picture and its DC's bitmap before it.
  HDC cache_dc_ = nullptr;
  HBITMAP cache_bitmap_ = nullptr;
  HGDIOBJ cache_old_bitmap_ = nullptr;
  int body_rebuilds_ = 0;
  std::wstring font_face_ = L"微软雅黑";
  int32_t font_height_ = -14, title_font_height_ = -14;
  HFONT font_chart_ = nullptr, font_title_ = nullptr, font_small_ = nullptr;
  HFONT font_mark_ = nullptr, font_mark_hover_ = nullptr;
  HPEN pen_black_ = nullptr;
  SelectedLine selected_line_;
  bool selected_marker_drawn_ = false;
  int gap_count_ = 0;
};

}  // namespace kline

#endif  // APP_CHARTS_KLINE_KLINE_PAINTER_H_
