// GDI+ calls over Cairo and Pango: Graphics with anti-aliasing, pens with
// dashes and caps, solid, linear-gradient and texture brushes, GraphicsPath
// (lines, arcs, pies, beziers, cardinal splines, flattening), clipping by
// path, StringFormat and measuring, and bitmaps decoded from files or memory
// or made as 32-bit ARGB off-screen images.
//
// The coordinate rules are GDI+'s: with the default pixel offset mode pixel
// centres lie on integer coordinates, so a 1-wide line at y = 5 covers pixel
// row 5 exactly, and images drawn at integer positions are not resampled.
// Angles are degrees, clockwise (y grows downward).
//
// Threads: every object belongs to the thread that uses it; a Graphics must
// not outlive the DC or image it draws on.
#ifndef PLATFORM_GFX_GDIPLUS_H_
#define PLATFORM_GFX_GDIPLUS_H_

#include <cairo.h>
#include <pango/pango.h>

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "platform/gfx/gdi.h"
#include "platform/gfx/recording_dc.h"

namespace gfx::internal {
// Declared here by name only, which is enough because PrepareThinLines takes a pointer to it. Code
// that creates one needs the header that defines the class.
class ThinPolylineRaster;
}

namespace Gdiplus {

using REAL = float;
using ARGB = DWORD;
using GraphicsState = UINT;
using PixelFormat = INT;

// Success is zero, so a status tested as a condition is true on failure. Compare with Ok instead
// of writing if (status) for success.
enum Status {
  Ok = 0,
  GenericError = 1,
  InvalidParameter = 2,
  OutOfMemory = 3,
  ObjectBusy = 4,
  InsufficientBuffer = 5,
  NotImplemented = 6,
  Win32Error = 7,
  WrongState = 8,
  Aborted = 9,
  FileNotFound = 10,
  ValueOverflow = 11,
  AccessDenied = 12,
  UnknownImageFormat = 13,
  FontFamilyNotFound = 14,
  FontStyleNotFound = 15,
  NotTrueTypeFont = 16,
  UnsupportedGdiplusVersion = 17,
  GdiplusNotInitialized = 18,
};

// Zero does not mean "off": Default, HighSpeed and None are three separate values. Code that asks
// whether edges are smoothed must compare with the named modes instead of testing for nonzero.
enum SmoothingMode {
  SmoothingModeInvalid = -1,
  SmoothingModeDefault = 0,
  SmoothingModeHighSpeed = 1,
  SmoothingModeHighQuality = 2,
  SmoothingModeNone = 3,
  SmoothingModeAntiAlias = 4,
  SmoothingModeAntiAlias8x8 = 5,
};

// Cairo puts pixel centres at half coordinates, GDI+ by default at whole ones. A 1-wide line at y
// = 5 spans 4.5 to 5.5, which in plain Cairo half-covers rows 4 and 5; shifted by 0.5 it spans 5
// to 6 and fills row 5 alone. The half offset mode asks for no such shift.
enum PixelOffsetMode {
  PixelOffsetModeInvalid = -1,
  PixelOffsetModeDefault = 0,
  PixelOffsetModeHighSpeed = 1,
  PixelOffsetModeHighQuality = 2,
  PixelOffsetModeNone = 3,
  PixelOffsetModeHalf = 4,
};

enum InterpolationMode {
  InterpolationModeInvalid = -1,
  InterpolationModeDefault = 0,
  InterpolationModeLowQuality = 1,
  InterpolationModeHighQuality = 2,
  InterpolationModeBilinear = 3,
  InterpolationModeBicubic = 4,
  InterpolationModeNearestNeighbor = 5,
  InterpolationModeHighQualityBilinear = 6,
  InterpolationModeHighQualityBicubic = 7,
};

enum TextRenderingHint {
  TextRenderingHintSystemDefault = 0,
  TextRenderingHintSingleBitPerPixelGridFit = 1,
  TextRenderingHintSingleBitPerPixel = 2,
  TextRenderingHintAntiAliasGridFit = 3,
  TextRenderingHintAntiAlias = 4,
  TextRenderingHintClearTypeGridFit = 5,
};

// SourceOver blends by the source's alpha, while SourceCopy replaces the target pixels, alpha
// included. Drawing a transparent colour therefore changes nothing in the first mode and erases in
// the second.
enum CompositingMode { CompositingModeSourceOver = 0, CompositingModeSourceCopy = 1 };

// The first five values equal PS_SOLID to PS_DASHDOTDOT, but 5 is the custom pattern here and
// PS_NULL among the GDI pen styles. A cast between the two sets is therefore right only for 0 to
// 4.
enum DashStyle {
  DashStyleSolid = 0,
  DashStyleDash = 1,
  DashStyleDot = 2,
  DashStyleDashDot = 3,
  DashStyleDashDotDot = 4,
  DashStyleCustom = 5,
};

// The value 1 is left out so that the numbers agree with LineCap, where 1 is the square cap;
// dashes have no square form.
enum DashCap { DashCapFlat = 0, DashCapRound = 2, DashCapTriangle = 3 };

// The anchor values share bit 0x10 and the plain caps lack it, so cap & 0x10 tells the two groups
// apart. Cairo itself knows only butt, round and square caps, so triangles and anchors have no
// direct Cairo setting.
enum LineCap {
  LineCapFlat = 0,
  LineCapSquare = 1,
  LineCapRound = 2,
  LineCapTriangle = 3,
  LineCapNoAnchor = 0x10,
  LineCapSquareAnchor = 0x11,
  LineCapRoundAnchor = 0x12,
  LineCapDiamondAnchor = 0x13,
  LineCapArrowAnchor = 0x14,
};

// Cairo offers miter, bevel and round joins under its own numbering, so these values must be
// mapped and not cast. The clipped miter has no Cairo counterpart.
enum LineJoin { LineJoinMiter = 0, LineJoinBevel = 1, LineJoinRound = 2, LineJoinMiterClipped = 3 };

// These differ by one from GDI's ALTERNATE (1) and WINDING (2). Casting a GDI mode to this type
// would turn ALTERNATE into winding, so convert by name.
enum FillMode { FillModeAlternate = 0, FillModeWinding = 1 };

// The flip values work as bits: 1 flips in x, 2 flips in y, and 3 is both. Clamp is 4 and shares
// neither bit, so a bit test for flipping stays false for it.
enum WrapMode {
  WrapModeTile = 0,
  WrapModeTileFlipX = 1,
  WrapModeTileFlipY = 2,
  WrapModeTileFlipXY = 3,
  WrapModeClamp = 4,
};

enum LinearGradientMode {
  LinearGradientModeHorizontal = 0,
  LinearGradientModeVertical = 1,
  LinearGradientModeForwardDiagonal = 2,
  LinearGradientModeBackwardDiagonal = 3,
};

enum StringAlignment { StringAlignmentNear = 0, StringAlignmentCenter = 1, StringAlignmentFar = 2 };

enum StringTrimming {
  StringTrimmingNone = 0,
  StringTrimmingCharacter = 1,
  StringTrimmingWord = 2,
  StringTrimmingEllipsisCharacter = 3,
  StringTrimmingEllipsisWord = 4,
  StringTrimmingEllipsisPath = 5,
};

// These are bits to be combined. Joining two enumerators with | gives an int and not this type,
// which is why StringFormat takes and stores the flags as INT; NoWrap with NoClip, for example, is
// 0x5000.
enum StringFormatFlags {
  StringFormatFlagsDirectionRightToLeft = 0x0001,
  StringFormatFlagsDirectionVertical = 0x0002,
  StringFormatFlagsNoFitBlackBox = 0x0004,
  StringFormatFlagsDisplayFormatControl = 0x0020,
  StringFormatFlagsNoFontFallback = 0x0400,
  StringFormatFlagsMeasureTrailingSpaces = 0x0800,
  StringFormatFlagsNoWrap = 0x1000,
  StringFormatFlagsLineLimit = 0x2000,
  StringFormatFlagsNoClip = 0x4000,
};

// A point is 1/72 inch, so at the 96 dpi that Graphics reports, 12 points are 12 * 96 / 72 = 16
// pixels.
enum Unit {
  UnitWorld = 0,
  UnitDisplay = 1,
  UnitPixel = 2,
  UnitPoint = 3,
  UnitInch = 4,
  UnitDocument = 5,
  UnitMillimeter = 6,
};

// Styles are bits: BoldItalic is 1 | 2. A mix such as bold and underline is 5, which has no
// enumerator, so styles travel as INT and should be tested bit by bit.
enum FontStyle {
  FontStyleRegular = 0,
  FontStyleBold = 1,
  FontStyleItalic = 2,
  FontStyleBoldItalic = 3,
  FontStyleUnderline = 4,
  FontStyleStrikeout = 8,
};

// The last two are mirror images: Exclude keeps the old area minus the new one, and Complement
// keeps the new area minus the old one. The other modes, apart from Replace, do not depend on
// which operand comes first.
enum CombineMode {
  CombineModeReplace = 0,
  CombineModeIntersect = 1,
  CombineModeUnion = 2,
  CombineModeXor = 3,
  CombineModeExclude = 4,
  CombineModeComplement = 5,
};

// Prepend applies the new step to points before the existing matrix, append applies it after.
// Translate by 10, then scale by 2: with prepend x = 1 becomes 1 * 2 + 10 = 12, with append (1 +
// 10) * 2 = 22.
enum MatrixOrder { MatrixOrderPrepend = 0, MatrixOrderAppend = 1 };

// The low three bits hold the kind of point and the top bit closes the figure. A last bezier point
// in a closed figure is 0x83, so mask with PathTypeMask before comparing; a direct comparison with
// 3 would miss it. Each bezier segment takes three consecutive points of the bezier kind.
enum PathPointType {
  PathPointTypeStart = 0,
  PathPointTypeLine = 1,
  PathPointTypeBezier = 3,
  PathPointTypePathTypeMask = 0x07,
  PathPointTypeCloseSubpath = 0x80,
};

constexpr PixelFormat PixelFormat24bppRGB = 0x00021808;
constexpr PixelFormat PixelFormat32bppRGB = 0x00022009;
constexpr PixelFormat PixelFormat32bppARGB = 0x0026200A;
// Here the colour channels are already multiplied by alpha: red with alpha 128 is held as (128,
// 128, 0, 0), whereas the plain ARGB format holds (128, 255, 0, 0).
constexpr PixelFormat PixelFormat32bppPARGB = 0x000E200B;

struct Point {
  Point() : X(0), Y(0) {}
  Point(INT x, INT y) : X(x), Y(y) {}
  INT X, Y;
};

struct PointF {
  PointF() : X(0), Y(0) {}
  PointF(REAL x, REAL y) : X(x), Y(y) {}
  // Implicit on purpose, so a single Point can be passed where a PointF is expected. It does not
  // help with arrays, because a Point pointer does not convert to a PointF pointer. Whole numbers
  // beyond 2^24 may be rounded by the change to float.
  PointF(const Point& p) : X(static_cast<REAL>(p.X)), Y(static_cast<REAL>(p.Y)) {}  // NOLINT
  REAL X, Y;
};

struct Size {
  Size() : Width(0), Height(0) {}
  Size(INT w, INT h) : Width(w), Height(h) {}
  INT Width, Height;
};

struct SizeF {
  SizeF() : Width(0), Height(0) {}
  SizeF(REAL w, REAL h) : Width(w), Height(h) {}
  REAL Width, Height;
};

struct Rect {
  Rect() : X(0), Y(0), Width(0), Height(0) {}
  Rect(INT x, INT y, INT w, INT h) : X(x), Y(y), Width(w), Height(h) {}
  INT GetLeft() const { return X; }
  INT GetTop() const { return Y; }
  INT GetRight() const { return X + Width; }
  INT GetBottom() const { return Y + Height; }
  // A zero or negative size counts as empty. The constructors do not swap edges, so a rectangle
  // given with negative sizes keeps them and is empty by this test.
  bool IsEmptyArea() const { return Width <= 0 || Height <= 0; }
  // The right and bottom edges are outside: with X = 10 and Width = 5, the x values 10 to 14 are
  // inside and 15 is not. Adjoining rectangles thus do not share a point.
  bool Contains(INT x, INT y) const { return x >= X && x < X + Width && y >= Y && y < Y + Height; }
  void Offset(INT dx, INT dy) {
    X += dx;
    Y += dy;
  }
  // Each side moves by the given amount, so the size changes by twice that: (10, 10, 20, 20)
  // inflated by 2 becomes (8, 8, 24, 24). Negative amounts shrink, and a width of 4 shrunk by 3
  // ends at -2, which IsEmptyArea reports as empty.
  void Inflate(INT dx, INT dy) {
    X -= dx;
    Y -= dy;
    Width += 2 * dx;
    Height += 2 * dy;
  }
  INT X, Y, Width, Height;
};

struct RectF {
  RectF() : X(0), Y(0), Width(0), Height(0) {}
  RectF(REAL x, REAL y, REAL w, REAL h) : X(x), Y(y), Width(w), Height(h) {}
  // Being implicit, this lets an integer rectangle reach functions that are declared for RectF
  // only, and AddRectangle and AddEllipse use it to share one implementation.
  RectF(const Rect& r)  // NOLINT: converts as in GDI+.
      : X(static_cast<REAL>(r.X)),
        Y(static_cast<REAL>(r.Y)),
        Width(static_cast<REAL>(r.Width)),
        Height(static_cast<REAL>(r.Height)) {}
  REAL GetLeft() const { return X; }
  REAL GetTop() const { return Y; }
  REAL GetRight() const { return X + Width; }
  REAL GetBottom() const { return Y + Height; }
  bool IsEmptyArea() const { return Width <= 0 || Height <= 0; }
  // Uses the same half-open edges as Rect, so a point exactly on the right or bottom edge is
  // outside.
  bool Contains(REAL x, REAL y) const {
    return x >= X && x < X + Width && y >= Y && y < Y + Height;
  }
  void Offset(REAL dx, REAL dy) {
    X += dx;
    Y += dy;
  }
  // As in Rect, the size grows by twice the amount because both opposite sides move, and a large
  // negative amount can leave a negative size.
  void Inflate(REAL dx, REAL dy) {
    X -= dx;
    Y -= dy;
    Width += 2 * dx;
    Height += 2 * dy;
  }
  REAL X, Y, Width, Height;
};

// 32-bit ARGB colour, alpha in the top byte.
class Color {
 public:
  // The underlying type is ARGB so that values with the top bit set stay unsigned and convert to
  // Color through the ARGB constructor. Green is the half-bright (0, 128, 0), and Transparent is
  // white with alpha 0, so its channels are not zero.
  enum : ARGB {
    Black = 0xFF000000,
    White = 0xFFFFFFFF,
    Red = 0xFFFF0000,
    Green = 0xFF008000,
    Blue = 0xFF0000FF,
    Yellow = 0xFFFFFF00,
    Gray = 0xFF808080,
    Transparent = 0x00FFFFFF,
  };
  // A default colour is opaque black and not transparent, so a forgotten initial value paints
  // visibly.
  Color() : argb_(Black) {}
  Color(BYTE r, BYTE g, BYTE b) : argb_(MakeARGB(255, r, g, b)) {}
  // Alpha comes first. Arguments are bytes, so a computed value outside 0 to 255 wraps when
  // converted, 256 becoming 0; clamp before the call.
  Color(BYTE a, BYTE r, BYTE g, BYTE b) : argb_(MakeARGB(a, r, g, b)) {}
  // A COLORREF also converts here without a cast, but its byte order is different: RGB(255, 0, 0)
  // is 0x000000FF, which this constructor reads as blue with alpha 0. Use SetFromCOLORREF for such
  // values.
  Color(ARGB argb) : argb_(argb) {}  // NOLINT: converts as in GDI+.
  BYTE GetA() const { return static_cast<BYTE>(argb_ >> 24); }
  // The cast drops the bits above the wanted channel: 0x80FF4020 >> 16 is 0x80FF, and its low byte
  // 0xFF is the red.
  BYTE GetR() const { return static_cast<BYTE>(argb_ >> 16); }
  BYTE GetG() const { return static_cast<BYTE>(argb_ >> 8); }
  BYTE GetB() const { return static_cast<BYTE>(argb_); }
  BYTE GetAlpha() const { return GetA(); }
  BYTE GetRed() const { return GetR(); }
  BYTE GetGreen() const { return GetG(); }
  BYTE GetBlue() const { return GetB(); }
  ARGB GetValue() const { return argb_; }
  void SetValue(ARGB argb) { argb_ = argb; }
  // A COLORREF carries no alpha, so the result is made fully opaque. CLR_INVALID is not treated
  // specially and comes out as opaque white.
  void SetFromCOLORREF(COLORREF c) {
    argb_ = MakeARGB(255, GetRValue(c), GetGValue(c), GetBValue(c));
  }
  // Alpha is dropped without blending, so a half-transparent colour turns into its full-strength
  // form, and a round trip through COLORREF brings back alpha 255.
  COLORREF ToCOLORREF() const { return RGB(GetR(), GetG(), GetB()); }
  static ARGB MakeARGB(BYTE a, BYTE r, BYTE g, BYTE b) {
    // Each byte is widened before the shift. Left as a byte it would be promoted to signed int,
    // and an alpha of 128 or more shifted by 24 would reach the sign bit.
    return (static_cast<ARGB>(a) << 24) | (static_cast<ARGB>(r) << 16) |
           (static_cast<ARGB>(g) << 8) | b;
  }

 private:
  ARGB argb_;
};

// Affine transform: x' = m11 x + m21 y + dx, y' = m12 x + m22 y + dy.
class Matrix {
 public:
  Matrix();
  Matrix(REAL m11, REAL m12, REAL m21, REAL m22, REAL dx, REAL dy);
  Status Translate(REAL dx, REAL dy, MatrixOrder order = MatrixOrderPrepend);
  Status Scale(REAL sx, REAL sy, MatrixOrder order = MatrixOrderPrepend);
  Status Rotate(REAL degrees, MatrixOrder order = MatrixOrderPrepend);
  Status Multiply(const Matrix* other, MatrixOrder order = MatrixOrderPrepend);
  Status Reset();
  // A matrix with m11 * m22 - m12 * m21 = 0, for instance after Scale(0, 1), has no inverse, so
  // check the status before using the result.
  Status Invert();
  // The points are overwritten in place. With the default count the address of a single PointF is
  // enough.
  Status TransformPoints(PointF* points, INT count = 1) const;
  Status GetElements(REAL* m) const;  // Six values: m11 m12 m21 m22 dx dy.
  Matrix* Clone() const;
  const cairo_matrix_t& cairo() const { return m_; }
  // Stores the matrix as it is, without checking that it can be inverted.
  void set_cairo(const cairo_matrix_t& m) { m_ = m; }

 private:
  // GDI+'s element order matches Cairo's xx, yx, xy, yy, x0, y0, so m12 is yx and m21 is xy;
  // swapping these two reverses rotations. Cairo keeps doubles, so reading the elements back as
  // REAL can round. There is no initial value here, so each constructor has to set all six.
  cairo_matrix_t m_;
};

// These classes are used by pointer before they are defined: brushes take an Image, paths take a
// Graphics, a FontFamily and a StringFormat.
class Image;
class Graphics;
class FontFamily;
class StringFormat;

// Base of the brushes; a brush becomes a Cairo pattern when used.
class Brush {
 public:
  // Virtual because brushes are owned and deleted through a base pointer, as with the clone a Pen
  // holds.
  virtual ~Brush() = default;
  // The shown overrides return an object made with new, so the caller owns it and must delete it.
  virtual Brush* Clone() const = 0;
  Status GetLastStatus() const { return status_; }
  // A new pattern (caller releases it) for painting with this brush.
  virtual cairo_pattern_t* CreatePattern() const = 0;

 protected:
  Brush() = default;
  // Mutable so that const methods, such as CreatePattern, can still record a failure.
  mutable Status status_ = Ok;
};

class SolidBrush : public Brush {
 public:
  explicit SolidBrush(const Color& color) : color_(color) {}
  Status GetColor(Color* out) const;
  Status SetColor(const Color& color);
  // Built from the colour alone, so the clone starts with status Ok whatever this brush had
  // recorded.
  Brush* Clone() const override { return new SolidBrush(color_); }
  cairo_pattern_t* CreatePattern() const override;

 private:
  Color color_;
};

class LinearGradientBrush : public Brush {
 public:
  LinearGradientBrush(const PointF& p1, const PointF& p2, const Color& c1, const Color& c2);
  LinearGradientBrush(const Point& p1, const Point& p2, const Color& c1, const Color& c2);
  LinearGradientBrush(const RectF& rect, const Color& c1, const Color& c2, LinearGradientMode mode);
  // No angle constructor takes an integer Rect; such a call goes through the implicit change to
  // RectF. The type of the last argument chooses the meaning: a LinearGradientMode value selects a
  // direction, a plain number is an angle.
  LinearGradientBrush(const Rect& rect, const Color& c1, const Color& c2, LinearGradientMode mode);
  // |angle| in degrees, clockwise from the x axis.
  LinearGradientBrush(const RectF& rect,
                      const Color& c1,
                      const Color& c2,
                      REAL angle,
                      BOOL is_angle_scalable = FALSE);
  Status SetWrapMode(WrapMode mode);
  WrapMode GetWrapMode() const { return wrap_; }
  Status SetLinearColors(const Color& c1, const Color& c2);
  // The array must have room for two colours, start and end.
  Status GetLinearColors(Color* colors) const;
  // Preset colours at |positions| from 0 to 1 (count >= 2).
  Status SetInterpolationColors(const Color* colors, const REAL* positions, INT count);
  // Reports Ok and stores nothing, so callers get the same gradient for either argument.
  Status SetGammaCorrection(BOOL) { return Ok; }
  Status GetRectangle(RectF* out) const;
  // The member-wise copy takes over the rectangle, colours, matrix, wrap mode, stops and also the
  // recorded status. It is sufficient while the class holds plain values and a vector; a raw Cairo
  // pointer added here would need a copy constructor of its own.
  Brush* Clone() const override { return new LinearGradientBrush(*this); }
  cairo_pattern_t* CreatePattern() const override;

 private:
  LinearGradientBrush() = default;
  RectF rect_;
  Color c1_, c2_;
  // Pattern space: the gradient runs from (0, 0) to (1, 0) along x of the
  // unit space mapped onto user space by this matrix.
  cairo_matrix_t to_user_{};
  // Decides the colour outside 0 to 1 along the gradient. With tiling, position 1.25 looks like
  // 0.25; with a flip in x it looks like 0.75.
  WrapMode wrap_ = WrapModeTile;
  // Position and colour of each preset stop. It starts empty, leaving c1_ and c2_ as the only
  // colours.
  std::vector<std::pair<REAL, Color>> stops_;
};

class TextureBrush : public Brush {
 public:
  explicit TextureBrush(Image* image, WrapMode mode = WrapModeTile);
  TextureBrush(Image* image, WrapMode mode, const RectF& src);
  TextureBrush(Image* image, WrapMode mode, const Rect& src);
  ~TextureBrush() override;
  // Copying is barred because a member-wise copy would hold the same surface pointer without a
  // reference of its own, and two destructors would release one reference. Clone is the way to
  // duplicate the brush.
  TextureBrush(const TextureBrush&) = delete;
  TextureBrush& operator=(const TextureBrush&) = delete;
  Status SetWrapMode(WrapMode mode);
  Status TranslateTransform(REAL dx, REAL dy, MatrixOrder order = MatrixOrderPrepend);
  Status ScaleTransform(REAL sx, REAL sy, MatrixOrder order = MatrixOrderPrepend);
  Status ResetTransform();
  Brush* Clone() const override;
  cairo_pattern_t* CreatePattern() const override;

 private:
  TextureBrush() = default;
  cairo_surface_t* surface_ = nullptr;  // Owned reference to the texture.
  WrapMode wrap_ = WrapModeTile;
  Matrix transform_;
};

class Pen {
 public:
  // A pen paints either with color_ or, when brush_ is set, with that brush; this form starts as a
  // plain colour pen.
  explicit Pen(const Color& color, REAL width = 1.0f);
  explicit Pen(const Brush* brush, REAL width = 1.0f);
  ~Pen();
  // A member-wise copy would leave two pens owning the same brush_, so copies go through Clone.
  Pen(const Pen&) = delete;
  Pen& operator=(const Pen&) = delete;
  Pen* Clone() const;

  Status SetColor(const Color& color);
  Status GetColor(Color* out) const;
  // The pen keeps a clone, so the caller still owns the brush it passed, and later changes to that
  // brush do not reach the pen.
  Status SetBrush(const Brush* brush);
  Status SetWidth(REAL width);
  REAL GetWidth() const { return width_; }
  Status SetDashStyle(DashStyle style);
  DashStyle GetDashStyle() const { return dash_style_; }
  // Dash and gap lengths in multiples of the pen width.
  Status SetDashPattern(const REAL* pattern, INT count);
  // Cairo measures dashes in user units, so the offset is scaled by the width as the pattern is:
  // at width 3, an offset of 2 starts 6 units into the pattern. Changing the width therefore
  // changes both.
  Status SetDashOffset(REAL offset);  // In multiples of the pen width.
  REAL GetDashOffset() const { return dash_offset_; }
  Status SetDashCap(DashCap cap);
  Status SetStartCap(LineCap cap);
  Status SetEndCap(LineCap cap);
  Status SetLineCap(LineCap start, LineCap end, DashCap dash);
  Status SetLineJoin(LineJoin join);
  // The class keeps no status, so this is a constant. Failures can be seen only in the values the
  // setters return.
  Status GetLastStatus() const { return Ok; }

  // True for a solid colour pen without dashes and with alpha 255.
  bool IsOpaqueSolid() const {
    // Any brush makes this false, even a solid opaque one, since the brush's colour is not looked
    // at. A dashed style with an empty pattern still counts as solid: DashStyleDash with no
    // lengths gives true, with lengths 3 and 1 it gives false.
    return !brush_ && color_.GetA() == 255 &&
           (dash_style_ == DashStyleSolid || dash_pattern_.empty());
  }
  // Applies width, dashes, caps, join and the source to |cr| for stroking.
  void Apply(cairo_t* cr) const;

 private:
  Pen() = default;
  Color color_;
  Brush* brush_ = nullptr;  // Owned clone when the pen paints with a brush.
  REAL width_ = 1.0f;
  DashStyle dash_style_ = DashStyleSolid;
  std::vector<REAL> dash_pattern_;
  REAL dash_offset_ = 0;
  DashCap dash_cap_ = DashCapFlat;
  // The two ends are stored separately, while a Cairo stroke has a single cap setting for both.
  // Unequal ends cannot be expressed by that setting alone.
  LineCap start_cap_ = LineCapFlat;
  LineCap end_cap_ = LineCapFlat;
  LineJoin join_ = LineJoinMiter;
};

// A sequence of figures stored as GDI+ stores them: points with a type each
// (start, line, bezier control/end point; close flag on a figure's last).
class GraphicsPath {
 public:
  // With the default alternate rule, a figure drawn inside another cuts a hole, so two nested
  // ellipses fill as a ring. With winding the result also depends on the directions of the
  // figures.
  explicit GraphicsPath(FillMode mode = FillModeAlternate) : fill_mode_(mode) {}
  GraphicsPath* Clone() const;
  Status Reset();
  Status SetFillMode(FillMode mode);
  FillMode GetFillMode() const { return fill_mode_; }
  // Ends the current figure without closing it; no line back to its start is added, which is what
  // sets it apart from CloseFigure.
  Status StartFigure();
  Status CloseFigure();
  Status CloseAllFigures();

  // If a figure is open, a line first joins its last point to (x1, y1). Call StartFigure before it
  // to get a separate line.
  Status AddLine(REAL x1, REAL y1, REAL x2, REAL y2);
  Status AddLine(const PointF& a, const PointF& b) { return AddLine(a.X, a.Y, b.X, b.Y); }
  // With both INT and REAL forms, a call that mixes whole numbers and floats is ambiguous and does
  // not compile, and so is one with double literals. Give all coordinates the same type.
  Status AddLine(INT x1, INT y1, INT x2, INT y2);
  Status AddLines(const PointF* points, INT count);
  // Needed beside the PointF form because arrays of Point do not convert to arrays of PointF.
  Status AddLines(const Point* points, INT count);
  // The box is that of the full ellipse, and angles run clockwise from the x axis. AddArc(0, 0,
  // 100, 50, 0, 90) goes from (100, 25) down to (50, 50).
  Status AddArc(REAL x, REAL y, REAL w, REAL h, REAL start, REAL sweep);
  Status AddArc(const RectF& r, REAL start, REAL sweep) {
    return AddArc(r.X, r.Y, r.Width, r.Height, start, sweep);
  }
  Status AddArc(INT x, INT y, INT w, INT h, REAL start, REAL sweep);
  Status AddArc(const Rect& r, REAL start, REAL sweep) {
    return AddArc(r.X, r.Y, r.Width, r.Height, start, sweep);
  }
  Status AddBezier(const PointF& p1, const PointF& p2, const PointF& p3, const PointF& p4);
  Status AddBezier(REAL x1, REAL y1, REAL x2, REAL y2, REAL x3, REAL y3, REAL x4, REAL y4);
  // The end of one curve is the start of the next, so n curves need 3n + 1 points: 4, 7, 10 and so
  // on.
  Status AddBeziers(const PointF* points, INT count);
  // The spline passes through the points themselves. Tension sets how far it bends between them; 0
  // gives straight segments.
  Status AddCurve(const PointF* points, INT count, REAL tension = 0.5f);
  Status AddCurve(const Point* points, INT count, REAL tension = 0.5f);
  Status AddClosedCurve(const PointF* points, INT count, REAL tension = 0.5f);
  Status AddRectangle(const RectF& rect);
  Status AddRectangle(const Rect& rect) { return AddRectangle(RectF(rect)); }
  Status AddEllipse(REAL x, REAL y, REAL w, REAL h);
  Status AddEllipse(const RectF& r) { return AddEllipse(r.X, r.Y, r.Width, r.Height); }
  Status AddEllipse(const Rect& r) { return AddEllipse(RectF(r)); }
  // Differs from AddArc in that two radii join the arc to the centre and the figure is closed.
  Status AddPie(REAL x, REAL y, REAL w, REAL h, REAL start, REAL sweep);
  Status AddPie(const RectF& r, REAL start, REAL sweep) {
    return AddPie(r.X, r.Y, r.Width, r.Height, start, sweep);
  }
  Status AddPolygon(const PointF* points, INT count);
  Status AddPolygon(const Point* points, INT count);
  // |connect| asks for a line from the open last figure to the first point of |path|. It can have
  // an effect only if there is an open figure to continue.
  Status AddPath(const GraphicsPath* path, BOOL connect);
  // The outlines of |text| laid out as DrawString lays it out with a font
  // of |family|, |style| and |em_size| world units (pixels), at |origin| or
  // in |layout|; each glyph contour becomes a closed figure. A null
  // |format| is GDI+'s default format.
  Status AddString(const wchar_t* text,
                   INT length,
                   const FontFamily* family,
                   INT style,
                   REAL em_size,
                   const PointF& origin,
                   const StringFormat* format);
  Status AddString(const wchar_t* text,
                   INT length,
                   const FontFamily* family,
                   INT style,
                   REAL em_size,
                   const RectF& layout,
                   const StringFormat* format);

  // Replaces every bezier by line segments no farther than |flatness| from
  // the curve, after transforming by |matrix| when given.
  Status Flatten(const Matrix* matrix = nullptr, REAL flatness = 0.25f);
  Status Transform(const Matrix* matrix);
  INT GetPointCount() const { return static_cast<INT>(points_.size()); }
  // |count| is the room in the caller's array. Ask GetPointCount first and size the array by it.
  Status GetPathPoints(PointF* points, INT count) const;
  Status GetPathTypes(BYTE* types, INT count) const;
  // An empty path has no last point, so check the status before reading |out|.
  Status GetLastPoint(PointF* out) const;
  Status GetBounds(RectF* out, const Matrix* matrix = nullptr, const Pen* pen = nullptr) const;
  // True when (x, y) lies inside the filled path.
  BOOL IsVisible(REAL x, REAL y, const Graphics* g = nullptr) const;
  Status GetLastStatus() const { return Ok; }

  // A reference to the live vector, so adding to the path may invalidate iterators and element
  // pointers taken from it.
  const std::vector<PointF>& points() const { return points_; }
  const std::vector<BYTE>& types() const { return types_; }
  // Appends the path to |cr|'s current path.
  void AppendTo(cairo_t* cr) const;

 private:
  // Adds |p| as the start of a new figure or as a line from the last point.
  void LineOrStart(const PointF& p);
  // The point types know only lines and beziers, so an arc has to be stored as bezier segments
  // that follow the ellipse closely.
  void AddArcBeziers(REAL x, REAL y, REAL w, REAL h, REAL start, REAL sweep);

  // points_ and types_ run in parallel and must have equal lengths: entry i of one describes entry
  // i of the other. A closed triangle has three points and the types 0, 1 and 0x81, so anything
  // that adds or removes a point must change both.
  std::vector<PointF> points_;
  std::vector<BYTE> types_;
  FillMode fill_mode_;
  // True means the next point begins a new figure and is not joined to the previous one. It starts
  // true because an empty path has no point to draw a line from.
  bool new_figure_ = true;
};

// A clip area made of a rectangle or a path (or everything).
class Region {
 public:
  Region();  // Infinite.
  explicit Region(const RectF& rect);
  explicit Region(const Rect& rect);
  // The region holds a path by value, so it does not depend on the caller's path staying alive.
  explicit Region(const GraphicsPath* path);
  Region* Clone() const;
  Status MakeInfinite();
  Status MakeEmpty();
  BOOL IsInfinite(const Graphics*) const { return infinite_; }
  BOOL IsVisible(REAL x, REAL y, const Graphics* g = nullptr) const;
  Status GetBounds(RectF* out, const Graphics* g) const;
  bool infinite() const { return infinite_; }
  // Meaningful only while infinite() is false; check that first, since an unlimited region is not
  // described by its path.
  const GraphicsPath& path() const { return path_; }

 private:
  // Tells "everything" from "nothing": an empty path_ with this flag false is an empty region. A
  // change of shape must therefore update the flag and the path together.
  bool infinite_ = true;
  GraphicsPath path_;
};

class FontFamily {
 public:
  FontFamily() = default;
  explicit FontFamily(const wchar_t* name, void* collection = nullptr);
  // LF_FACESIZE is 32, so the caller's array needs room for 32 wide characters.
  Status GetFamilyName(wchar_t* name, int lang = 0) const;  // LF_FACESIZE chars.
  // Looks only at the stored name. A default-constructed family has none and is unavailable.
  BOOL IsAvailable() const { return !name_.empty(); }
  // The object is shared, as in GDI+, so the caller must not delete it.
  static const FontFamily* GenericSansSerif();
  static const FontFamily* GenericSerif();
  const std::wstring& name() const { return name_; }

 private:
  std::wstring name_;
};

class Font {
 public:
  Font(HDC hdc, HFONT font);
  Font(HDC hdc, const LOGFONTW* lf);
  // The size is in points unless another unit is given: 12 means 16 pixels at 96 dpi, while 12
  // with UnitPixel means 12 pixels.
  Font(const wchar_t* family,
       REAL em_size,
       INT style = FontStyleRegular,
       Unit unit = UnitPoint,
       void* collection = nullptr);
  Font(const FontFamily* family, REAL em_size, INT style = FontStyleRegular, Unit unit = UnitPoint);
  ~Font();
  // desc_ is owned, so a member-wise copy would free the same description twice.
  Font(const Font&) = delete;
  Font& operator=(const Font&) = delete;
  Font* Clone() const;
  REAL GetSize() const { return size_; }
  INT GetStyle() const { return style_; }
  Unit GetUnit() const { return unit_; }
  // Line spacing in pixels.
  REAL GetHeight(REAL dpi) const;
  // The Graphics is ignored and 96 dpi is used, the same value GetDpiX and GetDpiY return. A
  // change to one of these must be made in the others too.
  REAL GetHeight(const Graphics*) const { return GetHeight(96.0f); }
  Status GetLogFontW(const Graphics* g, LOGFONTW* out) const;
  Status GetFamily(FontFamily* out) const;
  BOOL IsAvailable() const { return desc_ != nullptr; }
  Status GetLastStatus() const { return status_; }

  // Still owned by the font and null when IsAvailable is false. Copy the description if it has to
  // outlive the font.
  const PangoFontDescription* desc() const { return desc_; }
  const std::string& key() const { return key_; }
  REAL em_pixels() const { return em_px_; }

 private:
  // The weight is passed beside the style because a LOGFONTW can ask for values such as
  // FW_SEMIBOLD (600), which the single bold bit cannot express.
  void Init(const std::wstring& family, REAL em_size, INT style, Unit unit, LONG weight);
  std::wstring family_;
  // Given in the unit named by unit_, so it is not a pixel count in general; em_px_ is the size in
  // pixels.
  REAL size_ = 0;
  INT style_ = FontStyleRegular;
  Unit unit_ = UnitPoint;
  LONG weight_ = FW_NORMAL;
  REAL em_px_ = 0;
  PangoFontDescription* desc_ = nullptr;  // Owned.
  std::string key_;
  Status status_ = Ok;
};

class StringFormat {
 public:
  // |language| is accepted and ignored; only the flags are stored, and the other fields take their
  // defaults below.
  explicit StringFormat(INT flags = 0, int language = 0) : flags_(flags) {}
  StringFormat(const StringFormat* other);  // NOLINT: copies as in GDI+.
  static const StringFormat* GenericDefault();
  static const StringFormat* GenericTypographic();
  // Goes through the constructor that takes a pointer, so a field added to this class must be
  // copied there or clones will lose it. The caller deletes the result.
  StringFormat* Clone() const { return new StringFormat(this); }
  Status SetFormatFlags(INT flags);
  INT GetFormatFlags() const { return flags_; }
  Status SetAlignment(StringAlignment a);
  StringAlignment GetAlignment() const { return align_; }
  // Places the block of lines within the layout from top to bottom, while SetAlignment places each
  // line along its own direction.
  Status SetLineAlignment(StringAlignment a);
  StringAlignment GetLineAlignment() const { return line_align_; }
  Status SetTrimming(StringTrimming t);
  StringTrimming GetTrimming() const { return trimming_; }
  bool typographic() const { return typographic_; }

 private:
  INT flags_ = 0;
  StringAlignment align_ = StringAlignmentNear;
  StringAlignment line_align_ = StringAlignmentNear;
  StringTrimming trimming_ = StringTrimmingCharacter;
  bool typographic_ = false;
};

// Colour adjustments for DrawImage; only a constant alpha factor is used.
class ImageAttributes {
 public:
  // Scales the image's alpha by |alpha| (0..1).
  Status SetAlpha(REAL alpha);
  REAL alpha() const { return alpha_; }

 private:
  // 1 leaves the image's alpha as it is.
  REAL alpha_ = 1.0f;
};

// A decoded image: a premultiplied ARGB32 Cairo image surface.
class Image {
 public:
  // A constructor cannot return a status, so check GetLastStatus before using the image.
  explicit Image(const wchar_t* file, BOOL use_icm = FALSE);
  virtual ~Image();
  // surface_ is one owned reference; a member-wise copy would release it twice.
  Image(const Image&) = delete;
  Image& operator=(const Image&) = delete;
  static Image* FromFile(const wchar_t* file, BOOL use_icm = FALSE);
  // Decodes PNG, JPEG, GIF or BMP bytes (the stream constructor of GDI+).
  static Image* FromMemory(const void* data, size_t size);
  Image* Clone() const;
  UINT GetWidth() const;
  UINT GetHeight() const;
  // A constant answer that does not depend on the file's format. It names straight alpha although
  // surface() holds premultiplied pixels, so code that reads the surface directly must not go by
  // this value.
  PixelFormat GetPixelFormat() const { return PixelFormat32bppARGB; }
  Status GetLastStatus() const { return status_; }
  // Borrowed: it belongs to the image and can be null. Take a reference with
  // cairo_surface_reference to keep it longer than the image.
  cairo_surface_t* surface() const { return surface_; }

 protected:
  Image() = default;
  cairo_surface_t* surface_ = nullptr;  // Owned reference.
  Status status_ = Ok;
};

class Bitmap : public Image {
 public:
  // An off-screen bitmap cleared to transparent.
  Bitmap(INT width, INT height, PixelFormat format = PixelFormat32bppARGB);
  explicit Bitmap(const wchar_t* file, BOOL use_icm = FALSE);
  // A copy of a GDI bitmap's pixels.
  Bitmap(HBITMAP bitmap, void* palette);
  // Hides the static function of the same name in Image so that the caller gets a Bitmap pointer
  // without a cast.
  static Bitmap* FromFile(const wchar_t* file, BOOL use_icm = FALSE);
  static Bitmap* FromMemory(const void* data, size_t size);
  static Bitmap* FromHBITMAP(HBITMAP bitmap, void* palette);
  // Unpremultiplied colour of a pixel.
  Status GetPixel(INT x, INT y, Color* out) const;
  // The surface is premultiplied, so the colour must be multiplied by alpha when stored: a channel
  // of 200 at alpha 128 becomes 100. At alpha 0 the colour is lost and cannot be read back. Cairo
  // also requires a flush before direct pixel access and a dirty mark after a write.
  Status SetPixel(INT x, INT y, const Color& color);
  // A new 32-bit GDI bitmap of the image (premultiplied alpha kept); the
  // caller deletes it with DeleteObject. |background| is painted under the
  // image when its alpha is not 0.
  Status GetHBITMAP(const Color& background, HBITMAP* out) const;

 private:
  Bitmap() = default;
};

class Graphics {
 public:
  explicit Graphics(HDC hdc);
  explicit Graphics(Image* image);
  ~Graphics();
  // The Cairo context and the clip region are owned through raw pointers, so a member-wise copy
  // would release both twice.
  Graphics(const Graphics&) = delete;
  Graphics& operator=(const Graphics&) = delete;
  // Failure does not show as a null pointer; look at GetLastStatus of the new object. The caller
  // deletes it, and must do so before the DC goes away.
  static Graphics* FromHDC(HDC hdc) { return new Graphics(hdc); }
  static Graphics* FromImage(Image* image) { return new Graphics(image); }
  Status GetLastStatus() const { return status_; }

  Status SetSmoothingMode(SmoothingMode mode);
  SmoothingMode GetSmoothingMode() const { return smoothing_; }
  Status SetPixelOffsetMode(PixelOffsetMode mode);
  PixelOffsetMode GetPixelOffsetMode() const { return pixel_offset_; }
  Status SetInterpolationMode(InterpolationMode mode);
  InterpolationMode GetInterpolationMode() const { return interpolation_; }
  Status SetTextRenderingHint(TextRenderingHint hint);
  TextRenderingHint GetTextRenderingHint() const { return text_hint_; }
  Status SetCompositingMode(CompositingMode mode);
  // Fixed at 96, whatever the screen or the DC, in step with Font's GetHeight.
  REAL GetDpiX() const { return 96.0f; }
  REAL GetDpiY() const { return 96.0f; }

  // With the default order the latest call acts on coordinates first, so translate followed by
  // rotate turns shapes about the translated origin.
  Status TranslateTransform(REAL dx, REAL dy, MatrixOrder order = MatrixOrderPrepend);
  Status ScaleTransform(REAL sx, REAL sy, MatrixOrder order = MatrixOrderPrepend);
  Status RotateTransform(REAL degrees, MatrixOrder order = MatrixOrderPrepend);
  // Concerns the world transform only. The DC's device origin is kept separately in base_ and must
  // stay in force.
  Status ResetTransform();
  Status SetTransform(const Matrix* matrix);
  Status GetTransform(Matrix* out) const;

  Status SetClip(const GraphicsPath* path, CombineMode mode = CombineModeReplace);
  Status SetClip(const RectF& rect, CombineMode mode = CombineModeReplace);
  Status SetClip(const Rect& rect, CombineMode mode = CombineModeReplace);
  Status SetClip(const Region* region, CombineMode mode = CombineModeReplace);
  Status IntersectClip(const RectF& rect) { return SetClip(rect, CombineModeIntersect); }
  Status IntersectClip(const Rect& rect) { return SetClip(rect, CombineModeIntersect); }
  Status ResetClip();

  // Keep the returned value and hand it to Restore, since it tells which saved state to go back to
  // when saves are nested.
  GraphicsState Save();
  Status Restore(GraphicsState state);
  // Replaces pixels instead of blending, so clearing with a transparent colour empties an ARGB
  // image.
  Status Clear(const Color& color);
  // Does nothing, so it does not make a Cairo surface ready for direct pixel access; that takes
  // cairo_surface_flush on the target.
  void Flush() {}

  Status DrawLine(const Pen* pen, REAL x1, REAL y1, REAL x2, REAL y2);
  // As with GraphicsPath's AddLine, the coordinates must be all INT or all REAL, because a mixed
  // call is ambiguous.
  Status DrawLine(const Pen* pen, INT x1, INT y1, INT x2, INT y2);
  Status DrawLine(const Pen* pen, const PointF& a, const PointF& b);
  Status DrawLine(const Pen* pen, const Point& a, const Point& b);
  Status DrawLines(const Pen* pen, const PointF* points, INT count);
  Status DrawLines(const Pen* pen, const Point* points, INT count);
  // For the drawing layer's own painters: sets |raster| up to draw, band
  // after band, the pixels DrawLines(pen, points, count) would draw now
  // through the thin-line rasteriser (a translation-only transform, a thin
  // opaque solid pen, anti-aliasing, one clip rectangle, a 32-bit image
  // target); the caller draws the bands into the target it has flushed and
  // marks them dirty. False when DrawLines would draw otherwise (nothing is
  // set up then).
  bool PrepareThinLines(const Pen* pen,
                        const PointF* points,
                        INT count,
                        gfx::internal::ThinPolylineRaster* raster);
  // The outline is centred on the edges, so the right edge lies at x + w. With a 1-wide pen, a
  // rectangle from 0 with w = 10 touches columns 0 to 10, which is 11 pixels; pass w - 1 to stay
  // within w pixels.
  Status DrawRectangle(const Pen* pen, REAL x, REAL y, REAL w, REAL h);
  Status DrawRectangle(const Pen* pen, INT x, INT y, INT w, INT h);
  Status DrawRectangle(const Pen* pen, const RectF& r) {
    return DrawRectangle(pen, r.X, r.Y, r.Width, r.Height);
  }
  Status DrawRectangle(const Pen* pen, const Rect& r) {
    return DrawRectangle(pen, r.X, r.Y, r.Width, r.Height);
  }
  Status DrawEllipse(const Pen* pen, REAL x, REAL y, REAL w, REAL h);
  Status DrawEllipse(const Pen* pen, INT x, INT y, INT w, INT h);
  Status DrawEllipse(const Pen* pen, const RectF& r) {
    return DrawEllipse(pen, r.X, r.Y, r.Width, r.Height);
  }
  Status DrawEllipse(const Pen* pen, const Rect& r) {
    return DrawEllipse(pen, r.X, r.Y, r.Width, r.Height);
  }
  Status DrawArc(const Pen* pen, REAL x, REAL y, REAL w, REAL h, REAL start, REAL sweep);
  Status DrawArc(const Pen* pen, const RectF& r, REAL start, REAL sweep) {
    return DrawArc(pen, r.X, r.Y, r.Width, r.Height, start, sweep);
  }
  Status DrawPie(const Pen* pen, REAL x, REAL y, REAL w, REAL h, REAL start, REAL sweep);
  Status DrawPie(const Pen* pen, const RectF& r, REAL start, REAL sweep) {
    return DrawPie(pen, r.X, r.Y, r.Width, r.Height, start, sweep);
  }
  Status DrawPolygon(const Pen* pen, const PointF* points, INT count);
  Status DrawPolygon(const Pen* pen, const Point* points, INT count);
  Status DrawBezier(const Pen* pen,
                    const PointF& p1,
                    const PointF& p2,
                    const PointF& p3,
                    const PointF& p4);
  Status DrawCurve(const Pen* pen, const PointF* points, INT count, REAL tension = 0.5f);
  Status DrawCurve(const Pen* pen, const Point* points, INT count, REAL tension = 0.5f);
  Status DrawClosedCurve(const Pen* pen, const PointF* points, INT count, REAL tension = 0.5f);
  Status DrawPath(const Pen* pen, const GraphicsPath* path);

  Status FillRectangle(const Brush* brush, REAL x, REAL y, REAL w, REAL h);
  Status FillRectangle(const Brush* brush, INT x, INT y, INT w, INT h);
  Status FillRectangle(const Brush* brush, const RectF& r) {
    return FillRectangle(brush, r.X, r.Y, r.Width, r.Height);
  }
  Status FillRectangle(const Brush* brush, const Rect& r) {
    return FillRectangle(brush, r.X, r.Y, r.Width, r.Height);
  }
  Status FillEllipse(const Brush* brush, REAL x, REAL y, REAL w, REAL h);
  Status FillEllipse(const Brush* brush, INT x, INT y, INT w, INT h);
  Status FillEllipse(const Brush* brush, const RectF& r) {
    return FillEllipse(brush, r.X, r.Y, r.Width, r.Height);
  }
  Status FillEllipse(const Brush* brush, const Rect& r) {
    return FillEllipse(brush, r.X, r.Y, r.Width, r.Height);
  }
  Status FillPie(const Brush* brush, REAL x, REAL y, REAL w, REAL h, REAL start, REAL sweep);
  Status FillPie(const Brush* brush, INT x, INT y, INT w, INT h, REAL start, REAL sweep);
  Status FillPie(const Brush* brush, const RectF& r, REAL start, REAL sweep) {
    return FillPie(brush, r.X, r.Y, r.Width, r.Height, start, sweep);
  }
  // Under the default alternate rule, areas enclosed twice stay empty, such as the middle of a
  // five-pointed star drawn in one stroke. Pass the winding mode to fill it.
  Status FillPolygon(const Brush* brush,
                     const PointF* points,
                     INT count,
                     FillMode mode = FillModeAlternate);
  Status FillPolygon(const Brush* brush,
                     const Point* points,
                     INT count,
                     FillMode mode = FillModeAlternate);
  Status FillClosedCurve(const Brush* brush, const PointF* points, INT count);
  Status FillPath(const Brush* brush, const GraphicsPath* path);
  Status FillRegion(const Brush* brush, const Region* region);

  // Text. A null |format| is GDI+'s default format.
  Status DrawString(const wchar_t* text,
                    INT length,
                    const Font* font,
                    const RectF& layout,
                    const StringFormat* format,
                    const Brush* brush);
  // Only a starting point is given, so there is no layout width at which lines could wrap.
  Status DrawString(const wchar_t* text,
                    INT length,
                    const Font* font,
                    const PointF& origin,
                    const StringFormat* format,
                    const Brush* brush);
  Status DrawString(const wchar_t* text,
                    INT length,
                    const Font* font,
                    const PointF& origin,
                    const Brush* brush) {
    return DrawString(text, length, font, origin, nullptr, brush);
  }
  Status MeasureString(const wchar_t* text,
                       INT length,
                       const Font* font,
                       const RectF& layout,
                       const StringFormat* format,
                       RectF* bounding,
                       INT* codepoints_fitted = nullptr,
                       INT* lines_filled = nullptr) const;
  Status MeasureString(const wchar_t* text,
                       INT length,
                       const Font* font,
                       const PointF& origin,
                       const StringFormat* format,
                       RectF* bounding) const;
  Status MeasureString(const wchar_t* text,
                       INT length,
                       const Font* font,
                       const PointF& origin,
                       RectF* bounding) const {
    return MeasureString(text, length, font, origin, nullptr, bounding);
  }
  Status MeasureString(const wchar_t* text,
                       INT length,
                       const Font* font,
                       const RectF& layout,
                       RectF* bounding) const {
    return MeasureString(text, length, font, layout, nullptr, bounding);
  }
  Status MeasureString(const wchar_t* text,
                       INT length,
                       const Font* font,
                       const SizeF& area,
                       const StringFormat* format,
                       SizeF* size) const;

  // Images.
  Status DrawImage(Image* image, INT x, INT y);
  Status DrawImage(Image* image, REAL x, REAL y);
  Status DrawImage(Image* image, INT x, INT y, INT w, INT h);
  Status DrawImage(Image* image, REAL x, REAL y, REAL w, REAL h);
  Status DrawImage(Image* image, const Rect& dest) {
    return DrawImage(image, dest.X, dest.Y, dest.Width, dest.Height);
  }
  Status DrawImage(Image* image, const RectF& dest) {
    return DrawImage(image, dest.X, dest.Y, dest.Width, dest.Height);
  }
  Status DrawImage(Image* image,
                   const RectF& dest,
                   REAL sx,
                   REAL sy,
                   REAL sw,
                   REAL sh,
                   Unit unit,
                   const ImageAttributes* attrs = nullptr,
                   void* callback = nullptr,
                   void* data = nullptr);
  // All four source values must be INT here and REAL in the form above; a mixture makes the choice
  // of overload ambiguous.
  Status DrawImage(Image* image,
                   const Rect& dest,
                   INT sx,
                   INT sy,
                   INT sw,
                   INT sh,
                   Unit unit,
                   const ImageAttributes* attrs = nullptr,
                   void* callback = nullptr,
                   void* data = nullptr);
  // Gives no destination size, so the part is placed at (x, y) at its own size, while the forms
  // with a destination rectangle scale it.
  Status DrawImage(Image* image, INT x, INT y, INT sx, INT sy, INT sw, INT sh, Unit unit);

 private:
  // A mode added to Graphics must be added here as well, or Restore has nothing to bring it back
  // from. The clip and compositing mode are not among these fields; in Cairo, the clip and
  // operator belong to the context's own saved state.
  struct SavedState {
    SmoothingMode smoothing;
    PixelOffsetMode pixel_offset;
    InterpolationMode interpolation;
    TextRenderingHint text_hint;
    cairo_matrix_t world;
  };

  // Shared set-up for both kinds of target. |clip| and |origin| describe a DC's visible area and
  // position and feed base_clip_ and base_.
  void Init(cairo_surface_t* surface, const cairo_region_t* clip, POINT origin);
  // Sets the Cairo matrix for shapes (|shape| true: pixel centres on integer
  // coordinates unless the half offset mode is on) or for images and text.
  void UseMatrix(bool shape);
  // Resetting a Cairo clip removes every limit, including the DC's own, so that area has to be
  // applied again before a new clip is added. The region is in device pixels and must not be
  // applied under the world transform.
  void ApplyBaseClip();
  // Works on the path already in the context, so the path has to be built before the call.
  Status Stroke(const Pen* pen);
  Status Fill(const Brush* brush, FillMode mode);
  void PathToCairo(const GraphicsPath& path);
  // The d values are the destination and the s values the part of the image to show, so the scale
  // is dw / sw by dh / sh. A Cairo pattern matrix runs the other way, from user space to image
  // space: drawing 100 source pixels into 50 units needs a factor of 2 there. A zero size on
  // either side has no usable scale.
  Status DrawImageRect(Image* image,
                       double dx,
                       double dy,
                       double dw,
                       double dh,
                       double sx,
                       double sy,
                       double sw,
                       double sh,
                       double alpha);

  cairo_t* cr_ = nullptr;                // Owned.
  cairo_region_t* base_clip_ = nullptr;  // DC clip in device pixels; owned.
  // Kept apart from world_ so that replacing or resetting the world transform cannot lose the DC's
  // position. A point goes through world_ first and base_ second.
  cairo_matrix_t base_{};                // Device origin of the DC.
  cairo_matrix_t world_{};               // World transform.
  SmoothingMode smoothing_ = SmoothingModeDefault;
  PixelOffsetMode pixel_offset_ = PixelOffsetModeDefault;
  InterpolationMode interpolation_ = InterpolationModeDefault;
  TextRenderingHint text_hint_ = TextRenderingHintSystemDefault;
  // Adds a fill of the current path or an image to a recording DC's record.
  void RecordFill(const Brush* brush);
  void RecordImage(double dx, double dy, double dw, double dh);

  // The states recorded by Save, oldest first, so that nested saves can be undone from the end.
  std::vector<SavedState> saved_;
  Status status_ = Ok;
  // Null unless the target is a recording DC, so test it before adding an entry. Shared ownership
  // keeps the list alive for as long as either side uses it.
  std::shared_ptr<std::vector<gfx::DcOp>> recording_;  // Of a recording DC.
};

}  // namespace Gdiplus

#endif  // PLATFORM_GFX_GDIPLUS_H_
