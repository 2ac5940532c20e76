// CRingProgressUI: a percentage as a ring: a full track circle, a progress
// arc from twelve o'clock clockwise whose colour runs from a begin colour to
// an end colour, an optional dashed inner circle, and in the middle a title
// and the value as a number. Configured entirely by attributes (code sets
// the value through "value" too). Layout tag "RingProgress".
//
// UI thread only.
#ifndef APP_CONTROLS_RING_PROGRESS_UI_H_
#define APP_CONTROLS_RING_PROGRESS_UI_H_

#include <memory>

#include "platform/duikit/control_ui.h"
#include "platform/gfx/gdiplus.h"

class CRingProgressUI : public DuiLib::CControlUI {
 public:
  LPCTSTR GetClass() const override;
  void SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) override;
  bool DoPaint(HDC hDC, const RECT& rcPaint, DuiLib::CControlUI* pStopControl) override;

  double value() const { return value_; }
  // The number of arc pieces the last paint drew (0: none).
  int drawn_pieces() const { return drawn_pieces_; }

 private:
  double value_ = 0;
  int ring_width_ = 12;
  DuiLib::CDuiString title_;
  DWORD begin_color_ = 0;
  DWORD end_color_ = 0;
  DWORD track_color_ = 0xFF3A3A48;
  bool show_inner_dash_ = true;
  DWORD dash_color_ = 0xFF000000;
  int dash_width_ = 1;
  int dash_gap_ = 7;
  int dash_length_ = 2;
  int dash_space_ = 3;
  int drawn_pieces_ = 0;

  // What the ring layer is drawn from.
  struct LayerKey {
    int width, height;
    double value;
    int ring_width;
    DWORD begin, end, track;
    bool dash;
    DWORD dash_color;
    int dash_width, dash_gap, dash_length, dash_space;
    bool operator==(const LayerKey&) const = default;
  };
  // Draws the track, the arc and the dashed circle around (cx, cy) into
  // |layer|; returns the number of arc pieces.
  int PaintRing(Gdiplus::Image* layer, int cx, int cy, int r) const;
  std::unique_ptr<Gdiplus::Bitmap> layer_;
  LayerKey layer_key_{};
  int layer_pieces_ = 0;
};

#endif  // APP_CONTROLS_RING_PROGRESS_UI_H_
