#include "app/charts/drawing/draw_base.h"

#include <algorithm>
#include <cmath>

#include "app/charts/drawing/data_keep.h"
#include "app/charts/drawing/draw_canvas.h"
#include "app/charts/drawing/internal/draw_record.h"
#include "app/charts/drawing/internal/shape_geometry.h"

using drawing::internal::Distance;
using drawing::internal::RecordHead;
using drawing::internal::RecordRead;

CDrawBase::CDrawBase() = default;

CDrawBase::~CDrawBase() {
  DropPaintObjects();
}

int CDrawBase::OnCreate() {
  return 1;
}

void CDrawBase::set_count(int count) {
  count_ = std::clamp(count, 0, kMaxPoints);
}

POINT CDrawBase::PixelOf(int index, IDrawCanvas* canvas) const {
  return canvas->PointToPixel(points_[index]);
}

bool CDrawBase::ToStorablePoint(POINT pt, IDrawCanvas* canvas, DrawPoint* out) const {
  const RECT& r = canvas->pane_rect();
  if (!(r.left < pt.x && pt.x < r.right && r.top < pt.y && pt.y < r.bottom))
    return false;
  DrawPoint p = canvas->PixelToPoint(pt.x, pt.y);
  if (!p.IsValidKey() || !drawing::internal::IsStorablePrice(p.price))
    return false;
  *out = p;
  return true;
}

void CDrawBase::MoveBy(int dx, int dy, IDrawCanvas* canvas) {
  DrawPoint moved[kMaxPoints];
  for (int i = 0; i < count_; ++i) {
    POINT p = PixelOf(i, canvas);
    if (!ToStorablePoint(POINT{p.x + dx, p.y + dy}, canvas, &moved[i]))
      return;
  }
  std::copy(moved, moved + count_, points_);
}

void CDrawBase::SetPoint(POINT pt, int index, IDrawCanvas* canvas) {
  if (index < 0 || index >= GetPointCount() || index >= kMaxPoints)
    return;
  DrawPoint p;
  if (ToStorablePoint(pt, canvas, &p))
    points_[index] = p;
}

int CDrawBase::GetPointCount() {
  return 2;
}

int CDrawBase::GetClickCount() {
  return GetPointCount();
}

bool CDrawBase::CompletePoints(IDrawCanvas* canvas) {
  return true;
}

int CDrawBase::Keep(IDataKeep* keeper, bool save) {
  using drawing::internal::FormatInt;
  using drawing::internal::FormatPrice;
  if (save) {
    keeper->WriteField(FormatInt(static_cast<int32_t>(color_)));
    keeper->WriteField(FormatInt(width_));
    keeper->WriteField(FormatInt(type_));
    keeper->WriteField(FormatInt(count_));
    for (int i = 0; i < count_; ++i) {
      keeper->WriteField(FormatInt(points_[i].key));
      keeper->WriteField(FormatPrice(points_[i].price));
    }
    return 1;
  }
  RecordHead head;
  if (drawing::internal::ReadRecordHead(keeper, &head) == RecordRead::kEnd)
    return -1;
  bool valid = head.color_ok && head.width_ok && head.type_ok &&
               ImplementsType(static_cast<int>(head.type)) && head.count <= kMaxPoints;
  if (!valid)
    return drawing::internal::SkipFields(keeper, head.count * 2) == RecordRead::kEnd ? -1 : 0;
  DrawPoint read[kMaxPoints];
  std::wstring field;
  for (int64_t i = 0; i < head.count; ++i) {
    FieldRead key = keeper->ReadField(&field, drawing::internal::kNumberBuffer);
    if (key == FieldRead::kEnd)
      return -1;
    valid = valid && key == FieldRead::kField &&
            drawing::internal::ParseInt(field, INT64_MIN, INT64_MAX, &read[i].key);
    FieldRead price = keeper->ReadField(&field, drawing::internal::kNumberBuffer);
    if (price == FieldRead::kEnd)
      return -1;
    valid =
        valid && price == FieldRead::kField && drawing::internal::ParsePrice(field, &read[i].price);
  }
  if (!valid)
    return 0;
  color_ = static_cast<COLORREF>(head.color);
  width_ = static_cast<int>(head.width);
  count_ = static_cast<int>(head.count);
  std::copy(read, read + count_, points_);
  if (head.type != type_) {
    type_ = static_cast<int>(head.type);
    OnCreate();
  }
  return 1;
}

int CDrawBase::HitHandle(POINT pt, IDrawCanvas* canvas) {
  for (int i = 0; i < count_; ++i) {
    if (Distance(PixelOf(i, canvas), pt) <= kHitDistance)
      return i;
  }
  return -1;
}

void CDrawBase::DropPaintObjects() {
  if (solid_pen_)
    DeleteObject(solid_pen_);
  if (style_pen_)
    DeleteObject(style_pen_);
  if (brush_)
    DeleteObject(brush_);
  if (label_font_)
    DeleteObject(label_font_);
  solid_pen_ = nullptr;
  style_pen_ = nullptr;
  style_pen_style_ = -1;
  brush_ = nullptr;
  label_font_ = nullptr;
}

HPEN CDrawBase::Pen(int style) {
  if (paint_color_ != color_ || paint_width_ != width_) {
    DropPaintObjects();
    paint_color_ = color_;
    paint_width_ = width_;
  }
  if (style == PS_SOLID) {
    if (!solid_pen_)
      solid_pen_ = CreatePen(PS_SOLID, width_, color_);
    return solid_pen_;
  }
  if (!style_pen_ || style_pen_style_ != style) {
    if (style_pen_)
      DeleteObject(style_pen_);
    style_pen_ = CreatePen(style, 1, color_);
    style_pen_style_ = style;
  }
  return style_pen_;
}

HBRUSH CDrawBase::Brush() {
  Pen(PS_SOLID);  // Drops objects of an old colour.
  if (!brush_)
    brush_ = CreateSolidBrush(color_);
  return brush_;
}

void CDrawBase::DrawSegment(HDC dc, POINT from, POINT to, int pen_style) {
  HGDIOBJ old = SelectObject(dc, Pen(pen_style));
  MoveToEx(dc, from.x, from.y, nullptr);
  LineTo(dc, to.x, to.y);
  SelectObject(dc, old);
  ++segments_drawn_;
}

void CDrawBase::DrawLabel(HDC dc, POINT pos, const std::wstring& text) {
  Pen(PS_SOLID);  // Drops objects of an old colour.
  if (!label_font_)
    label_font_ =
        CreateFontW(12, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, L"宋体");
  HGDIOBJ old_font = SelectObject(dc, label_font_);
  COLORREF old_color = SetTextColor(dc, color_);
  int old_mode = SetBkMode(dc, TRANSPARENT);
  TextOutW(dc, pos.x, pos.y, text.c_str(), static_cast<int>(text.size()));
  SetBkMode(dc, old_mode);
  SetTextColor(dc, old_color);
  SelectObject(dc, old_font);
  labels_drawn_.push_back(text);
}

void CDrawBase::DrawScaleOctave(HDC dc,
                                const RECT& pane,
                                int left,
                                int right,
                                double ya,
                                double yb,
                                int* rows,
                                int* count,
                                int capacity) {
  static constexpr double kFractions[8] = {0,   0.125,      0.25,       0.333333,
                                           0.5, 0.66666667, 0.88888889, 1};
  for (double f : kFractions) {
    double c = yb - std::trunc(f * (yb - ya));
    if (!(pane.top < c && c < pane.bottom) || *count >= capacity)
      continue;
    int row = static_cast<int>(c);
    DrawSegment(dc, POINT{left, row}, POINT{right, row}, f == 0 || f == 1 ? PS_SOLID : PS_DOT);
    rows[(*count)++] = row;
  }
}
