// Slanted shapes drawn with GDI+.
//
// CPolygonLabelUI fills its rectangle, in its background colour, as a
// parallelogram or trapezoid whose top-left and bottom-right corners are cut
// by its clip padding: a slanted tab or badge. Layout tag "PolygonLabel".
//
// CPolygonMultiLabelUI draws a horizontal bar split into slanted segments
// whose widths follow their values, each in its own colour, with optional
// texts inside and above the segments (the numbers of rising, flat and
// falling stocks). Layout tag "PolygonMultiLabel".
//
// UI thread only.
#ifndef APP_CONTROLS_POLYGON_LABEL_UI_H_
#define APP_CONTROLS_POLYGON_LABEL_UI_H_

#include <string>
#include <vector>

#include "platform/duikit/label_ui.h"

class CPolygonLabelUI : public DuiLib::CLabelUI {
 public:
  LPCTSTR GetClass() const override;
  // "clippadding": four comma-separated decimals; left and right are used.
  void SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) override;
  bool DoPaint(HDC hDC, const RECT& rcPaint, DuiLib::CControlUI* pStopControl) override;

 private:
  RECT clip_padding_{0, 0, 0, 0};
};

// One segment of the bar.
struct PolygonSegment {
  double value = 0;
  DWORD color = 0;
};

// A text of a segment; a null font means the DC's font.
struct PolygonText {
  std::wstring text;
  DWORD color = 0;
  HFONT font = nullptr;  // Not owned.
};

class CPolygonMultiLabelUI : public DuiLib::CControlUI {
 public:
  LPCTSTR GetClass() const override;
  // The control for "PolygonMultiLabel" (then those of the base control).
  LPVOID GetInterface(LPCTSTR pstrName) override;
  bool DoPaint(HDC hDC, const RECT& rcPaint, DuiLib::CControlUI* pStopControl) override;

  // Replaces the segments, left to right; repaints when |repaint|.
  void SetPolygons(const std::vector<PolygonSegment>& segments, bool repaint);

  // Set by the owner: drawn only when they hold one text per segment.
  std::vector<PolygonText> inner_texts;
  std::vector<PolygonText> upper_texts;
  int upper_text_offset = 0;  // How far above the top edge the upper texts start.

  // The segment widths of the last paint.
  const std::vector<int>& drawn_widths() const { return drawn_widths_; }

 private:
  std::vector<PolygonSegment> segments_;
  std::vector<int> drawn_widths_;
};

#endif  // APP_CONTROLS_POLYGON_LABEL_UI_H_
