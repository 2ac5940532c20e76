// CDrawBase: every drawn shape. A shape keeps its anchor points in data
// coordinates (DrawPoint) and turns them into pixels on every paint and
// mouse event through the canvas it is given (IDrawCanvas: the chart's
// IRectMapData and the pane rectangle of its last paint), which the draw
// manager that owns the shape implements.
// The classes derived from it are the basic shapes (lines, rectangles,
// triangles, polylines, notes, arrow marks) and the analysis shapes (level
// sets, fans, grids, cycles, channels).
//
// Shapes are built only by the manager's factory (CDrawManager::CreateShape)
// and deleted only by the manager. The pixel fields of the classes (stored
// segments, boxes, levels) are caches of the last Draw, which HitTest reads.
//
// UI thread only.
#ifndef APP_CHARTS_DRAWING_DRAW_BASE_H_
#define APP_CHARTS_DRAWING_DRAW_BASE_H_

#include <string>
#include <vector>

#include "app/charts/drawing/draw_point.h"
#include "platform/gfx/gdi.h"

class IDrawCanvas;
class IDataKeep;

class CDrawBase {
 public:
  static constexpr int kMaxPoints = 100;
  // A position within this many pixels of a point or line touches it.
  static constexpr int kHitDistance = 6;

  CDrawBase();
  virtual ~CDrawBase();
  CDrawBase(const CDrawBase&) = delete;
  CDrawBase& operator=(const CDrawBase&) = delete;

  // Paints the shape; |pane| is the main price pane.
  virtual void Draw(HDC dc, const RECT& pane, IDrawCanvas* canvas) = 0;
  // True when |pt| touches the shape; |*handle| receives the index of the
  // point under |pt| or -1, as each class says.
  virtual bool HitTest(POINT pt, int* handle, IDrawCanvas* canvas) = 0;
  // Called once by the factory right after construction (and again when a
  // drawing file gives the shape another type of its class). Returns 1.
  virtual int OnCreate();
  // Moves the whole shape by a pixel offset: nothing moves unless every
  // moved point lies strictly inside the manager's last pane and on data.
  virtual void MoveBy(int dx, int dy, IDrawCanvas* canvas);
  // Sets point |index| (below GetPointCount) from a pixel position, only
  // when that lies strictly inside the last pane and on data.
  virtual void SetPoint(POINT pt, int index, IDrawCanvas* canvas);
  // Points the shape stores (default 2) and the points the user places with
  // the mouse (default: all of them).
  virtual int GetPointCount();
  virtual int GetClickCount();
  // Computes the points the user does not place; false when one of them is
  // off the data. Default true.
  virtual bool CompletePoints(IDrawCanvas* canvas);
  // Writes (|save| true) or reads the shape's fields: colour, width, type,
  // point count, then each point's key and price. Writing returns 1.
  // Reading checks the record as it goes and returns 1 when it was valid
  // and taken, 0 when it was invalid (read past; the shape is unchanged and
  // the caller drops it), -1 when the file ended or the record's length is
  // unknown (the caller stops reading).
  virtual int Keep(IDataKeep* keeper, bool save);
  // True when |type| is one of the tool ids this class draws.
  virtual bool ImplementsType(int type) const = 0;

  // The first point in use within kHitDistance pixels of |pt|, else -1.
  int HitHandle(POINT pt, IDrawCanvas* canvas);
  // The hit tests that try the handles first: |*handle| gets HitHandle's
  // answer; true when it is a handle.
  bool HitHandleFirst(POINT pt, int* handle, IDrawCanvas* canvas) {
    *handle = HitHandle(pt, canvas);
    return *handle >= 0;
  }
  // A line in the shape colour: |pen_style| 0 is the solid pen of the shape
  // width, any other style (the classes use PS_DOT) is 1 pixel wide.
  void DrawSegment(HDC dc, POINT from, POINT to, int pen_style);
  // |text| at |pos| (top-left) in the 12-pixel "宋体" font in the shape
  // colour on a transparent background.
  void DrawLabel(HDC dc, POINT pos, const std::wstring& text);

  COLORREF color() const { return color_; }
  void set_color(COLORREF color) { color_ = color; }
  int width() const { return width_; }
  void set_width(int width) { width_ = width; }
  int type() const { return type_; }
  void set_type(int type) { type_ = type; }
  int count() const { return count_; }
  void set_count(int count);
  const DrawPoint& point(int index) const { return points_[index]; }
  void set_point(int index, const DrawPoint& point) { points_[index] = point; }
  bool free_x() const { return free_x_ != 0; }
  bool free_y() const { return free_y_ != 0; }
  // Lines DrawSegment drew and texts DrawLabel wrote since ResetPaintCount
  // (the manager resets them before each Draw), so that a paint can be
  // compared with what it stored.
  int segments_drawn() const { return segments_drawn_; }
  const std::vector<std::wstring>& labels_drawn() const { return labels_drawn_; }
  void ResetPaintCount() {
    segments_drawn_ = 0;
    labels_drawn_.clear();
  }

 protected:
  // The pixel position of point |index|.
  POINT PixelOf(int index, IDrawCanvas* canvas) const;
  // True when |pt| lies strictly inside the manager's last pane and turns
  // into a point on the data (stored in |*out|).
  bool ToStorablePoint(POINT pt, IDrawCanvas* canvas, DrawPoint* out) const;
  // The solid pen of the shape colour and width (|style| 0) or the 1-pixel
  // pen of |style|; owned by the shape.
  HPEN Pen(int style);
  // The solid brush of the shape colour; owned by the shape.
  HBRUSH Brush();
  // One octave of a price scale between the pixel rows |ya| (the higher
  // price) and |yb|: for the fractions 0, 1/8, 1/4, 1/3, 1/2, 2/3, 8/9 and
  // 1, the row c = yb - trunc(f * (yb - ya)) is drawn from |left| to
  // |right| (solid for 0 and 1, dotted otherwise) when it lies strictly
  // between the pane's top and bottom, and appended to |rows|. A row that
  // would not fit in |capacity| is neither drawn nor stored.
  void DrawScaleOctave(HDC dc,
                       const RECT& pane,
                       int left,
                       int right,
                       double ya,
                       double yb,
                       int* rows,
                       int* count,
                       int capacity);

  COLORREF color_ = 0xFF0000;
  int width_ = 1;
  DrawPoint points_[kMaxPoints] = {};
  int type_ = 0;
  int count_ = 0;
  int free_x_ = 0;
  int free_y_ = 0;

 private:
  void DropPaintObjects();

  // Pens, brush and label font made for the colour and width they show.
  HPEN solid_pen_ = nullptr;
  HPEN style_pen_ = nullptr;
  int style_pen_style_ = -1;
  HBRUSH brush_ = nullptr;
  HFONT label_font_ = nullptr;
  COLORREF paint_color_ = 0;
  int paint_width_ = 0;
  int segments_drawn_ = 0;
  std::vector<std::wstring> labels_drawn_;
};

#endif  // APP_CHARTS_DRAWING_DRAW_BASE_H_
