// gfx_scene [out.png]: draws the drawing layer's test scene headless and
// writes it as PNG (default: <build>/gfx_scene.png). The scene shows a quote
// grid, a time-sharing chart, candles with a moving average, a pie ring, a
// bar chart, text alignment and ellipsis, a rounded clipped panel and a
// nine-slice button.
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/gfx/gdi.h"
#include "platform/gfx/gdiplus.h"
#include "platform/gfx/nine_slice.h"
#include "platform/gfx/surface.h"

namespace {

using namespace Gdiplus;  // NOLINT: GDI+ vocabulary.

// RGB() builds a GDI COLORREF with red in the lowest byte, whereas the GDI+ colours below are
// written as 0xAARRGGBB. The pie and the bars repeat kUp and kDown in that form as 0xffea2827 and
// 0xff0fba0f, so change both places together.
constexpr COLORREF kBack = RGB(0x10, 0x09, 0x09);
constexpr COLORREF kGrid = RGB(0x2a, 0x26, 0x25);
constexpr COLORREF kText = RGB(0xc4, 0xbf, 0xbc);
constexpr COLORREF kUp = RGB(0xea, 0x28, 0x27);
constexpr COLORREF kDown = RGB(0x0f, 0xba, 0x0f);

// A negative height asks for a character height in pixels and a positive one for the cell height;
// the callers here pass negative values. The caller owns the font and must select it out of the DC
// before deleting it.
HFONT MakeFont(int height, int weight = FW_NORMAL, const wchar_t* face = L"微软雅黑") {
  return CreateFontW(height, 0, 0, 0, weight, 0, 0, 0, GB2312_CHARSET, 0, 0, 0, 0, face);
}

// Creates a pen for this one line and puts the old pen back before deleting it. LineTo leaves out
// the end point, so the pixel at (x2, y2) itself is not painted.
void Line(HDC dc, int x1, int y1, int x2, int y2, COLORREF c, int style = PS_SOLID, int w = 1) {
  HPEN pen = CreatePen(style, w, c);
  HGDIOBJ old = SelectObject(dc, pen);
  MoveToEx(dc, x1, y1, nullptr);
  LineTo(dc, x2, y2);
  SelectObject(dc, old);
  DeleteObject(pen);
}

// Uses whatever font and background mode the DC holds, so callers select a font first and main
// sets the transparent mode. The rectangle is passed by value, so DrawTextW cannot alter the
// caller's copy.
void Text(HDC dc, const wchar_t* s, RECT r, UINT fmt, COLORREF c) {
  SetTextColor(dc, c);
  DrawTextW(dc, s, -1, &r, fmt);
}

// Lays out a header of 28 pixels and eight rows of 26, 236 in all, and five columns adding up to
// 345. That is exactly the rectangle main passes, so a change to a row height, row count or column
// width needs a new rectangle there.
void DrawGrid(HDC dc, RECT area) {
  static const wchar_t* kNames[] = {L"浦发银行", L"中国平安", L"贵州茅台", L"招商银行",
                                    L"万科Ａ",   L"五粮液",   L"璞泰来",   L"瀚蓝环境"};
  static const wchar_t* kCodes[] = {L"600000", L"601318", L"600519", L"600036",
                                    L"000002", L"000858", L"603659", L"600323"};
  const int header = 28, row = 26;
  HBRUSH head = CreateSolidBrush(RGB(0x20, 0x1c, 0x1b));
  RECT hr{area.left, area.top, area.right, area.top + header};
  FillRect(dc, &hr, head);
  DeleteObject(head);
  HFONT hf = MakeFont(-15);
  HGDIOBJ old = SelectObject(dc, hf);
  const wchar_t* titles[] = {L"序号", L"代码", L"名称", L"最新", L"涨幅%"};
  const int widths[] = {45, 70, 90, 70, 70};
  int x = area.left;
  for (int c = 0; c < 5; ++c) {
    // The right edge is pulled in by 6 pixels to keep right-aligned text off the column divider,
    // which sits on the column's last pixel. The row cells below use the same inset to line up
    // with their titles.
    Text(dc, titles[c], RECT{x, area.top, x + widths[c] - 6, area.top + header},
         DT_SINGLELINE | DT_VCENTER | DT_RIGHT, RGB(0x99, 0x99, 0x99));
    x += widths[c];
    Line(dc, x - 1, area.top, x - 1, area.top + header, kGrid);
  }
  for (int i = 0; i < 8; ++i) {
    int y = area.top + header + i * row;
    // The third row shows the selected look. Its band is filled before the cell texts, which would
    // otherwise be covered.
    if (i == 2) {
      HBRUSH sel = CreateSolidBrush(RGB(45, 50, 69));
      RECT band{area.left, y, area.right, y + row};
      FillRect(dc, &band, sel);
      DeleteObject(sel);
    }
    // Gives a change between -4 and +4 from the row index alone, so the picture is the same on
    // every run. Row 0 gives 0, which counts as rising and prints "+0.00" in kUp; row 2 gives
    // about -1.02 and takes kDown.
    double change = std::sin(i * 1.7) * 4.0;
    COLORREF c = change >= 0 ? kUp : kDown;
    wchar_t buf[32];
    x = area.left;
    std::swprintf(buf, 32, L"%d", i + 1);
    Text(dc, buf, RECT{x, y, x + widths[0] - 6, y + row}, DT_SINGLELINE | DT_VCENTER | DT_RIGHT,
         kText);
    x += widths[0];
    Text(dc, kCodes[i], RECT{x, y, x + widths[1] - 6, y + row},
         DT_SINGLELINE | DT_VCENTER | DT_RIGHT, kText);
    x += widths[1];
    Text(dc, kNames[i], RECT{x, y, x + widths[2] - 6, y + row},
         DT_SINGLELINE | DT_VCENTER | DT_RIGHT | DT_END_ELLIPSIS, RGB(0xe0, 0xe0, 0x60));
    x += widths[2];
    std::swprintf(buf, 32, L"%.2f", 12.34 + i * 7.1);
    Text(dc, buf, RECT{x, y, x + widths[3] - 6, y + row}, DT_SINGLELINE | DT_VCENTER | DT_RIGHT, c);
    x += widths[3];
    std::swprintf(buf, 32, L"%+.2f", change);
    Text(dc, buf, RECT{x, y, x + widths[4] - 6, y + row}, DT_SINGLELINE | DT_VCENTER | DT_RIGHT, c);
    Line(dc, area.left, y + row - 1, area.right, y + row - 1, RGB(41, 41, 41));
  }
  // The font is selected out first, since it must not be deleted while the DC still uses it.
  SelectObject(dc, old);
  DeleteObject(hf);
}

// Paints from back to front: grid lines, the gradient area under the curve, the curve itself and
// last the dotted cross lines.
void DrawTimeSharing(HDC dc, RECT r) {
  int w = r.right - r.left, h = r.bottom - r.top;
  for (int i = 0; i <= 4; ++i)
    Line(dc, r.left, r.top + i * h / 4, r.right, r.top + i * h / 4, kGrid);
  // Doubles the middle grid line. With h = 236 the loop above puts it at offset 118 and this one
  // lands at 119, giving a centre axis two pixels thick.
  Line(dc, r.left, r.top + h / 2 + 1, r.right, r.top + h / 2 + 1, kGrid);
  for (int i = 0; i <= 4; ++i)
    Line(dc, r.left + i * w / 4, r.top, r.left + i * w / 4, r.bottom, kGrid);
  std::vector<PointF> pts;
  // Each point is 1/240 of the width further right, so the last one falls a step short of the
  // right edge. The value v stays within 0.45 either way, which keeps the curve inside the chart
  // around its centre line.
  for (int i = 0; i < 240; ++i) {
    double v = std::sin(i / 25.0) * 0.35 + std::sin(i / 7.0) * 0.1;
    pts.emplace_back(static_cast<REAL>(r.left + i * w / 240.0),
                     static_cast<REAL>(r.top + h / 2 - v * h / 2));
  }
  Graphics g(dc);
  g.SetSmoothingMode(SmoothingModeHighQuality);
  GraphicsPath area;
  area.AddLines(pts.data(), static_cast<INT>(pts.size()));
  // Extends the curve down to the bottom edge and back to the left, so that closing the figure
  // encloses the area below the curve.
  area.AddLine(pts.back().X, pts.back().Y, pts.back().X, static_cast<REAL>(r.bottom));
  area.AddLine(pts.back().X, static_cast<REAL>(r.bottom), static_cast<REAL>(r.left),
               static_cast<REAL>(r.bottom));
  area.CloseFigure();
  // The gradient spans the whole chart rectangle and not just the filled area, so the tint at a
  // given height does not depend on the curve.
  LinearGradientBrush fill(Rect(r.left, r.top, w, h), Color(0x50, 0x1a, 0x4d, 0xad),
                           Color(0x19, 0x2d, 0x34, 0x41), LinearGradientModeVertical);
  g.FillPath(&fill, &area);
  Pen price(Color(0xff, 0xf8, 0xf8, 0xf8), 1.0f);
  g.DrawLines(&price, pts.data(), static_cast<INT>(pts.size()));
  Line(dc, r.left + w * 2 / 3, r.top, r.left + w * 2 / 3, r.bottom, RGB(0xcc, 0xcc, 0xcc), PS_DOT);
  Line(dc, r.left, r.top + h / 3, r.right, r.top + h / 3, RGB(0xcc, 0xcc, 0xcc), PS_DOT);
}

// Draws 60 candles, each opening at the previous close, and collects a five-candle moving average
// that is stroked over them at the end. At the 510 pixels main passes, a candle gets 8.5 pixels,
// of which the body takes 7.
void DrawCandles(HDC dc, RECT r) {
  int n = 60;
  double step = (r.right - r.left) / static_cast<double>(n);
  std::vector<PointF> ma;
  double close = 50;
  double sum = 0;
  std::vector<double> closes;
  for (int i = 0; i < n; ++i) {
    double open = close;
    close = open + std::sin(i * 0.9) * 3 + std::cos(i * 0.37) * 2;
    double high = std::max(open, close) + 2, low = std::min(open, close) - 2;
    // Maps the value 30 to the bottom edge and 75 to the top, without clamping. In the
    // 200-pixel-high rectangle ending at 460, the value 50 lands on 371.
    auto y = [&](double v) {
      return static_cast<int>(r.bottom - (v - 30) * (r.bottom - r.top) / 45);
    };
    int x = r.left + static_cast<int>(i * step);
    COLORREF c = close >= open ? kUp : RGB(0x02, 0xe2, 0xf4);
    Line(dc, x + 3, y(high), x + 3, y(low), c);
    // A higher price has a smaller y, so min and max put the edges in order for rising and falling
    // candles alike. The extra pixel keeps the body visible when open and close fall on the same
    // y.
    RECT body{x, std::min(y(open), y(close)), x + 7, std::max(y(open), y(close)) + 1};
    HBRUSH b = CreateSolidBrush(c);
    if (close >= open) {
      FrameRect(dc, &body, b);  // Rising candles are hollow.
    } else {
      FillRect(dc, &body, b);
    }
    DeleteObject(b);
    closes.push_back(close);
    sum += close;
    // Keeps sum over the last five closes: when the sixth is added, closes[0] is taken off. The
    // average therefore starts at the fifth candle and has 56 points for 60 candles.
    if (closes.size() > 5)
      sum -= closes[closes.size() - 6];
    if (closes.size() >= 5)
      ma.emplace_back(static_cast<REAL>(x + 3), static_cast<REAL>(y(sum / 5)));
  }
  Graphics g(dc);
  g.SetSmoothingMode(SmoothingModeAntiAlias);
  Pen pen(Color(0xff, 0xf0, 0xf8, 0x88), 1.5f);
  g.DrawCurve(&pen, ma.data(), static_cast<INT>(ma.size()), 0.1f);
}

void DrawPie(HDC dc, RECT r) {
  Graphics g(dc);
  g.SetSmoothingMode(SmoothingModeAntiAlias);
  // The slices are 4 pixels smaller than the grey disc and are offset by 2, which leaves a 2-pixel
  // rim around them.
  int d = std::min(r.right - r.left, r.bottom - r.top) - 4;
  REAL x = static_cast<REAL>(r.left), y = static_cast<REAL>(r.top);
  SolidBrush border(Color(0xff, 0x44, 0x44, 0x44));
  g.FillEllipse(&border, x, y, static_cast<REAL>(d + 4), static_cast<REAL>(d + 4));
  const ARGB colors[] = {0xffea2827, 0xff0fba0f, 0xfff0a030, 0xff3070e0};
  const double values[] = {40, 25, 20, 15};
  // GDI+ measures angles clockwise from the x axis, so -90 starts at twelve o'clock. The first
  // value, 40, sweeps 144 degrees and the next slice starts at 54; the values add up to 100, so
  // the slices close the circle.
  REAL start = -90;
  for (int i = 0; i < 4; ++i) {
    SolidBrush b{Color(colors[i])};
    REAL sweep = static_cast<REAL>(values[i] / 100 * 360);
    g.FillPie(&b, x + 2, y + 2, static_cast<REAL>(d), static_cast<REAL>(d), start, sweep);
    start += sweep;
  }
  SolidBrush hole{Color(0xff101010)};
  // Covers the middle with a disc of half the diameter, offset by a quarter of it to stay centred.
  // This turns the pie into a ring, so it has to follow the slices.
  g.FillEllipse(&hole, x + 2 + d / 4.0f, y + 2 + d / 4.0f, d / 2.0f, d / 2.0f);
}

void DrawBars(HDC dc, RECT r) {
  Graphics g(dc);
  Pen frame(Color(0xff, 0x1e, 0x21, 0x27));
  // The outline includes its right and bottom edges, so one pixel is taken off to keep it inside
  // r.
  g.DrawRectangle(&frame, r.left, r.top, r.right - r.left - 1, r.bottom - r.top - 1);
  int n = 8;
  double w = (r.right - r.left) / static_cast<double>(n);
  int zero = (r.top + r.bottom) / 2;
  Line(dc, r.left, zero, r.right, zero, RGB(0x40, 0x40, 0x40));
  for (int i = 0; i < n; ++i) {
    // The length is at most 0.4 of the height, less than the half available on each side of the
    // zero line. Positive bars start at zero - v and negative ones hang down from zero.
    double v = std::sin(i * 1.3) * (r.bottom - r.top) * 0.4;
    REAL x = static_cast<REAL>(r.left + i * w + 6), bw = static_cast<REAL>(w - 12);
    REAL top = static_cast<REAL>(v >= 0 ? zero - v : zero), hh = static_cast<REAL>(std::abs(v));
    // The first bar has v = 0, and GDI+ does not accept a gradient rectangle without height, so
    // the brush gets at least one pixel. The bar itself keeps its true height.
    LinearGradientBrush b(
        RectF(x, top, bw, std::max(1.0f, hh)), v >= 0 ? Color(0xffea2827) : Color(0xff0fba0f),
        v >= 0 ? Color(0x60ea2827) : Color(0x600fba0f), LinearGradientModeVertical);
    g.FillRectangle(&b, x, top, bw, hh);
  }
}

void DrawTextSamples(HDC dc, RECT r) {
  HFONT f = MakeFont(-13, FW_NORMAL, L"宋体");
  HGDIOBJ old = SelectObject(dc, f);
  HBRUSH frame = CreateSolidBrush(RGB(0x60, 0x60, 0x60));
  // Matched by index with the texts below, so both arrays must keep the same length and order.
  const UINT fmts[] = {DT_LEFT | DT_TOP | DT_SINGLELINE, DT_CENTER | DT_VCENTER | DT_SINGLELINE,
                       DT_RIGHT | DT_BOTTOM | DT_SINGLELINE,
                       DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS};
  const wchar_t* texts[] = {L"左上 Left", L"居中 Centre", L"右下 Right",
                            L"上海浦东发展银行股份有限公司（名称过长时以省略号结尾）"};
  for (int i = 0; i < 4; ++i) {
    // Boxes are 30 pixels high at a pitch of 34, so the fourth ends at offset 132, clear of the
    // paragraph that begins at 140.
    RECT box{r.left, r.top + i * 34, r.right, r.top + i * 34 + 30};
    FrameRect(dc, &box, frame);
    RECT inner{box.left + 1, box.top + 1, box.right - 1, box.bottom - 1};
    Text(dc, texts[i], inner, fmts[i], kText);
  }
  RECT para{r.left, r.top + 140, r.right, r.bottom};
  FrameRect(dc, &para, frame);
  RECT inner{para.left + 4, para.top + 2, para.right - 4, para.bottom - 2};
  Text(dc,
       L"叠加不得超过3个，请删除叠加后重新添加。这一段文字按单词和字符折行，"
       L"最后一行若不能完整显示则不显示。",
       inner, DT_WORDBREAK | DT_EDITCONTROL, RGB(0xff, 0xff, 0xff));
  DeleteObject(frame);
  SelectObject(dc, old);
  DeleteObject(f);
}

void DrawRoundPanel(HDC dc, RECT r) {
  Graphics g(dc);
  g.SetSmoothingMode(SmoothingModeAntiAlias);
  GraphicsPath path;
  REAL w = 16, h = 16, L = static_cast<REAL>(r.left), T = static_cast<REAL>(r.top),
       R = static_cast<REAL>(r.right), B = static_cast<REAL>(r.bottom);
  // Walks the outline clockwise from the left end of the top-left corner. The corner arcs lie in
  // 16-pixel boxes, which makes the radius 8, and each piece starts where the one before ended.
  // The last line returns to the start of the first arc.
  path.AddArc(L, T, w, h, 180, 90);
  path.AddLine(L + w / 2, T, R - w / 2, T);
  path.AddArc(R - w, T, w, h, 270, 90);
  path.AddLine(R, T + h / 2, R, B - h / 2);
  path.AddArc(R - w, B - h, w, h, 0, 90);
  path.AddLine(R - w / 2, B, L + w / 2, B);
  path.AddArc(L, B - h, w, h, 90, 90);
  path.AddLine(L, B - h / 2, L, T + h / 2);
  // Clips the plain rectangle fill to the rounded outline. The clip is lifted before the border is
  // drawn, because half of the stroke lies outside the path and would be cut away.
  g.SetClip(&path);
  LinearGradientBrush bk(RectF(L, T, R - L, B - T), Color(0xff2b3a55), Color(0xff141820),
                         LinearGradientModeForwardDiagonal);
  g.FillRectangle(&bk, L, T, R - L, B - T);
  g.ResetClip();
  Pen border(Color(0xff5a6a8a), 1.0f);
  g.DrawPath(&border, &path);
  Font font(L"微软雅黑", 14.0f, FontStyleBold, UnitPixel);
  SolidBrush white(Color(0xffffffff));
  StringFormat fmt;
  fmt.SetAlignment(StringAlignmentCenter);
  fmt.SetLineAlignment(StringAlignmentCenter);
  g.DrawString(L"圆角面板 GDI+", -1, &font, RectF(L, T, R - L, B - T), &fmt, &white);
}

void DrawButton(HDC dc, RECT r) {
  // A 12 x 12 button image with 4-pixel corners, stretched by nine slices.
  void* bits = nullptr;
  HBITMAP img = gfx::CreateArgbBitmap(12, 12, &bits);
  auto* px = static_cast<uint32_t*>(bits);
  for (int y = 0; y < 12; ++y)
    for (int x = 0; x < 12; ++x) {
      bool edge = x == 0 || y == 0 || x == 11 || y == 11;
      // Picks three pixels in each corner, such as (0,0), (1,0) and (0,1) at the top left, and
      // makes them transparent to round the image. They also count as edge pixels, so corner must
      // be tested first.
      bool corner = (x < 2 || x > 9) && (y < 2 || y > 9) &&
                    (x + y == 0 || x + y == 1 || x + y == 21 || x + y == 22 || x - y == 11 ||
                     x - y == 10 || y - x == 11 || y - x == 10);
      px[y * 12 + x] = corner ? 0 : edge ? 0xFF7E2CFFu : 0xFF3A2A66u;
    }
  // The pixels were written straight into memory, so cairo has to be told before it draws from the
  // surface.
  cairo_surface_mark_dirty(gfx::GetBitmapSurface(img));
  gfx::DrawNineSlice(dc, img, r, RECT{0, 0, 12, 12}, RECT{4, 4, 4, 4});
  DeleteObject(img);
  HFONT f = MakeFont(-14);
  HGDIOBJ old = SelectObject(dc, f);
  Text(dc, L"确定(&O)", r, DT_CENTER | DT_VCENTER | DT_SINGLELINE, RGB(0xff, 0xff, 0xff));
  SelectObject(dc, old);
  DeleteObject(f);
}

}  // namespace

int main(int argc, char** argv) {
  std::string out = argc > 1 ? argv[1] : std::string(VSKA_BINARY_DIR) + "/gfx_scene.png";
  const int W = 900, H = 690;
  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP bmp = CreateCompatibleBitmap(dc, W, H);
  HGDIOBJ old = SelectObject(dc, bmp);
  HBRUSH back = CreateSolidBrush(kBack);
  RECT all{0, 0, W, H};
  FillRect(dc, &all, back);
  DeleteObject(back);
  // Keeps text from painting a background box over the selection band and the button. It is set
  // once and holds for the text of all the drawing calls below.
  SetBkMode(dc, TRANSPARENT);

  // The rectangles are fixed, do not overlap and fit the 900 x 690 canvas; a larger one may need W
  // or H raised.
  DrawGrid(dc, RECT{10, 10, 355, 246});
  DrawTimeSharing(dc, RECT{370, 10, 890, 246});
  DrawCandles(dc, RECT{10, 260, 520, 460});
  DrawPie(dc, RECT{540, 260, 720, 440});
  DrawBars(dc, RECT{730, 260, 890, 440});
  DrawTextSamples(dc, RECT{10, 470, 360, 680});
  DrawRoundPanel(dc, RECT{380, 470, 620, 560});
  DrawButton(dc, RECT{640, 480, 760, 512});

  bool ok = gfx::WritePng(bmp, out);
  SelectObject(dc, old);
  DeleteObject(bmp);
  DeleteDC(dc);
  if (!ok) {
    std::fprintf(stderr, "gfx_scene | cannot write %s\n", out.c_str());
    return 1;
  }
  // Prints only the path on standard output, while the failure message goes to standard error with
  // status 1.
  std::printf("%s\n", out.c_str());
  return 0;
}
