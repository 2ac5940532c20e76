// CDashboardUI: a round gauge: a grey outer ring open at the bottom, a band
// running from green through yellow to red, an inner grey ring, eleven
// major ticks with their values and four minor ticks between each pair, a
// needle with a hub, and the button's text below the centre. Layout tag
// "Dashboard". The value and the end of the scale come from the attributes
// "value" and "maximum" (or SetValue / SetMaximum); every other attribute
// is the button's.
//
// UI thread only.
#ifndef APP_CONTROLS_DASHBOARD_UI_H_
#define APP_CONTROLS_DASHBOARD_UI_H_

#include <map>
#include <memory>
#include <vector>

#include "platform/duikit/button_ui.h"
#include "platform/gfx/gdiplus.h"

class CDashboardUI : public DuiLib::CButtonUI {
 public:
  LPCTSTR GetClass() const override;
  // The control itself for "Dashboard" and "Control"; null otherwise.
  LPVOID GetInterface(LPCTSTR pstrName) override;
  void SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) override;
  bool DoPaint(HDC hDC, const RECT& rcPaint, DuiLib::CControlUI* pStopControl) override;

  // The needle's value; repaints when it changes.
  void SetValue(double value);
  double GetValue() const { return value_; }
  // The value at the end of the scale; values of 0 or less are ignored.
  void SetMaximum(double maximum);
  double GetMaximum() const { return maximum_; }

  // The tick labels the last paint drew (0, 10, ... of the maximum).
  const std::vector<int>& drawn_labels() const { return drawn_labels_; }
  // The needle angle of the last paint, degrees clockwise from +x.
  double needle_angle() const { return needle_angle_; }

 private:
  int outer_gap_ = 39;
  int band_gap_ = 40;
  int band_inset_ = 10;
  int ring_width_ = 2;
  int band_width_ = 10;
  int inner_ring_inset_ = 11;
  int minor_tick_length_ = 5;
  double maximum_ = 100.0;
  double value_ = 69.0;
  DWORD ring_color_ = 0xFF63646A;
  DWORD tick_color_ = 0xFFBCBFC4;
  DWORD label_color_ = 0xFFBCBFC4;
  DWORD needle_color_ = 0xFFF26134;
  int needle_base_angle_ = 100;
  bool filled_needle_ = true;

  // What the dial picture is drawn from.
  struct DialKey {
    int width, height;
    double maximum;
    DWORD background;
    bool operator==(const DialKey&) const = default;
  };
  // The rings, the band, the ticks and the labels around (cx, cy).
  void PaintDial(Gdiplus::Graphics& g, int cx, int cy, int r);

  std::vector<int> drawn_labels_;
  std::vector<int> dial_labels_;
  std::unique_ptr<Gdiplus::Bitmap> dial_;
  DialKey dial_key_{};
  double needle_angle_ = 0;
  std::map<int, float> label_widths_;  // Outline width of each label text.
};

#endif  // APP_CONTROLS_DASHBOARD_UI_H_
