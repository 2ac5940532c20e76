// Drawing helpers shared by the chart controls: guarded number conversions,
// the attribute forms of the program's controls, DPI scaling, the division
// count of the value axes, and the hover tip (measure, place, draw).
//
// Stateless; call on the UI thread that owns the DC.
#ifndef APP_CONTROLS_INTERNAL_CHART_DRAW_H_
#define APP_CONTROLS_INTERNAL_CHART_DRAW_H_

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>

#include "platform/duikit/duilib.h"
#include "platform/gfx/gdiplus.h"

namespace app_controls::internal {

// |v| truncated toward zero as an int. NaN gives 0; values beyond the int
// range give its nearest end. Every pixel coordinate the charts compute
// from doubles goes through here (or RoundToInt).
int TruncToInt(double v);
// |v| rounded half away from zero, with the same guards.
int RoundToInt(double v);

// Hex ARGB as the program's control attributes write it: leading blanks and
// control characters skipped, one optional "#", then hex digits (six digits
// give alpha 00, as the number reads).
DWORD ParseArgb(LPCTSTR value);
// A decimal int at the start of |value| (0 when none).
int ParseInt(LPCTSTR value);
// Four decimals separated by one character each ("50,20,40,50").
RECT ParseFourInts(LPCTSTR value);

// |v| times the window's DPI percentage, integer multiply-divide; |v| when
// there is no manager.
int ScaleDpi(const DuiLib::CPaintManagerUI* pm, int v);

// Interval count of a value axis over |plot_height| pixels: the height / 20
// made even by dropping one, limited to 1 ... 10.
int DivisionCount(int plot_height);

// A range whose ends meet (or are not numbers) widens to ±1 around its
// value, so that steps computed from it never divide by zero.
void WidenFlatRange(double* minimum, double* maximum);

// "%.<decimals>f" of |v| as wide text.
std::wstring FormatFixed(double v, int decimals);

// Draws |text| (nothing when empty) in |rc| with a font of the manager.
void DrawTextIn(HDC hdc,
                DuiLib::CPaintManagerUI* pm,
                RECT rc,
                const std::wstring& text,
                DWORD color,
                int font,
                UINT style);
// The single-line size of |text| in a font of the manager; 0 x 0 when empty.
SIZE TextSize(HDC hdc, DuiLib::CPaintManagerUI* pm, const std::wstring& text, int font);

// GDI+ size of |text| in |font| (a font of the manager), generic typographic
// format. Zero size for an empty text.
Gdiplus::SizeF MeasureTypographic(HDC hdc, HFONT font, const std::wstring& text);

// The hover tip of the charts: its text, and whether it is kit markup.
struct TipText {
  std::wstring text;
  bool html = false;
};

// Width and height of a tip: markup laid out in calculation mode in the box
// (0, 0, 9999, 100); plain text measured with GDI+ in the window's font 1.
Gdiplus::SizeF MeasureTip(HDC hdc, DuiLib::CPaintManagerUI* pm, const TipText& tip);

// The tip box at |mouse| + 10 with |size| + 10, moved back inside the right
// and bottom edges of |area| (never to the other side of the mouse).
RECT PlaceTip(POINT mouse, Gdiplus::SizeF size, const RECT& area);

// Fills |box| with |background| (alpha honoured) and draws the tip inside
// it: markup with end ellipsis and vertical centring, plain text in the
// window's font 0 (centred as well when |centre|).
void DrawTip(HDC hdc,
             DuiLib::CPaintManagerUI* pm,
             const RECT& box,
             const TipText& tip,
             DWORD background,
             DWORD text_color,
             bool centre);

// A 1-pixel dotted line (the crosshair) from (x1, y1) to (x2, y2).
void DrawDottedLine(HDC hdc, int x1, int y1, int x2, int y2, DWORD color);

// True when the paint rectangle meets the control's rectangle.
inline bool Meets(const RECT& paint, const RECT& item) {
  RECT both;
  return ::IntersectRect(&both, &paint, &item) != FALSE;
}

// True when |pt| lies in |rc|, all four edges included.
inline bool InsideInclusive(const RECT& rc, POINT pt) {
  return pt.x >= rc.left && pt.x <= rc.right && pt.y >= rc.top && pt.y <= rc.bottom;
}

// Small pictures drawn once and stamped many times at integer positions
// (point rings, bubbles). An anti-aliased shape drawn into a transparent
// picture and stamped at an integer offset gives the pixels it gives when
// drawn there directly, so a stamp keeps the looks and saves rasterising
// the same shape again. The cache forgets everything once it holds
// kMaxStamps pictures.
class StampCache {
 public:
  using Draw = std::function<void(Gdiplus::Graphics*)>;
  static constexpr size_t kMaxStamps = 512;
  // The picture of |key|, made |w| x |h| and drawn by |draw| (anti-aliased,
  // high quality) the first time. Null for an empty size.
  Gdiplus::Bitmap* Get(uint64_t key, int w, int h, const Draw& draw);
  void Clear() { stamps_.clear(); }
  size_t size() const { return stamps_.size(); }

 private:
  std::unordered_map<uint64_t, std::unique_ptr<Gdiplus::Bitmap>> stamps_;
};

// The text drawn by the charts when they have nothing to show.
inline constexpr const wchar_t* kNoDataText = L"暂无数据";

}  // namespace app_controls::internal

#endif  // APP_CONTROLS_INTERNAL_CHART_DRAW_H_
