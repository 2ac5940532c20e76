// CChartPieUI: a pie (optionally a ring) of weighted slices inside a framed
// circle, for the panels that show shares of a whole. The owning panel adds
// the slices; the control draws them and handles no input. Layout tag
// "ChartPie".
//
// UI thread only.
#ifndef APP_CONTROLS_CHART_PIE_UI_H_
#define APP_CONTROLS_CHART_PIE_UI_H_

#include <string>
#include <vector>

#include "platform/duikit/control_ui.h"

class CChartPieUI : public DuiLib::CControlUI {
 public:
  // One slice; the text is kept for the owner and not drawn.
  struct Slice {
    std::wstring text;
    double value = 0;
    DWORD color = 0;
  };

  LPCTSTR GetClass() const override;

  // Appends a slice (the list only grows); does not repaint by itself.
  bool AddItem(LPCTSTR text, double value, DWORD color);
  const std::vector<Slice>& items() const { return items_; }
  // Removes every slice (owners that redraw the whole pie); does not
  // repaint by itself.
  void RemoveAllItems() { items_.clear(); }

  // "hollow", "hollowradius", "hollowbkcolor", "bordercolor1",
  // "bordercolor2", "markheight", "markwidth", "marktextwidth", "font",
  // "spiltcolor"; every attribute also reaches the base control first.
  void SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) override;
  bool DoPaint(HDC hDC, const RECT& rcPaint, DuiLib::CControlUI* pStopControl) override;

 private:
  std::vector<Slice> items_;
  bool hollow_ = false;
  int hollow_radius_ = 0;
  DWORD hollow_bk_color_ = 0;
  DWORD border_color1_ = 0;
  DWORD border_color2_ = 0;
  int mark_height_ = 0;
  int mark_width_ = 0;
  int mark_text_width_ = 0;
  int font_ = -1;          // Stored only.
  DWORD split_color_ = 0;  // Stored only ("spiltcolor").
};

#endif  // APP_CONTROLS_CHART_PIE_UI_H_
