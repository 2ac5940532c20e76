// CBarChartExUI: signed amounts (money flowing into and out of blocks or
// stocks) as bars growing up from an upper baseline or down from a lower
// one, with an optional content band between the baselines where each bar's
// name is written vertically, a title, value labels, x labels, an optional
// value grid, click and double-click selection with highlighting and an
// optional hover tip. Layout tag "BarChartEx".
//
// Notifications (sent at once, sender the chart): "click" with wParam = the
// new selected index, "dbclick" with wParam = the selected index.
//
// UI thread only.
#ifndef APP_CONTROLS_BAR_CHART_EX_UI_H_
#define APP_CONTROLS_BAR_CHART_EX_UI_H_

#include <climits>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/duikit/control_ui.h"

// One bar.
struct BarChartExItem {
  double value = 0;  // The bar's magnitude (non-negative).
  std::wstring value_text;
  int32_t spare = 0;  // Set by owners; not read.
  bool up = false;    // Grows upward from the upper baseline (inflow).
  std::wstring x_label;
  DWORD color = 0;
  std::wstring content;  // Written vertically in the content band.
  std::string key;       // The owner's key (e.g. the block code); not drawn.
  std::wstring tip;
};

struct BarChartExData {
  std::vector<BarChartExItem> items;
  double minimum = 0;
  double maximum = 0;
};

// |text| for a value label |max_width| pixels wide (|width| measures a
// text): an amount such as "1023.81万" that is wider loses decimals, one at
// a time and rounded ("1023.8万", "1024万"), until it fits or has none, so
// that neighbouring labels never run into each other. Other texts are
// returned as they are.
std::wstring FitBarValueText(const std::wstring& text,
                             int max_width,
                             const std::function<int(const std::wstring&)>& width);

class CBarChartExUI : public DuiLib::CControlUI {
 public:
  LPCTSTR GetClass() const override;

  // Copies the items in; the range becomes 0 ... the largest item value
  // (values <= 0 never raise it). Invalidates.
  void SetData(BarChartExData data);
  // Copies item |index| to |out|; false when |index| is out of range.
  bool GetItem(int index, BarChartExItem* out) const;
  // Removes every item; mouse position (0, 0), range 0 ... 0. Invalidates.
  void ClearData();
  // Moves the selection to bar 0 without a "click" (nothing when it is
  // there already).
  void SelectFirstBar();

  void SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) override;
  void DoEvent(DuiLib::TEventUI& event) override;
  bool DoPaint(HDC hDC, const RECT& rcPaint, DuiLib::CControlUI* pStopControl) override;

  int selected_index() const { return selected_; }
  int last_clicked_index() const { return last_clicked_; }
  int row_count() const { return row_count_; }
  const RECT& content_area() const { return area_; }
  // Hit rectangles of the last paint (one per bar while click is enabled).
  const std::vector<RECT>& bar_rects() const { return bar_rects_; }

 private:
  std::vector<BarChartExItem> items_;
  double minimum_ = 0;
  double maximum_ = 0;

  std::wstring title_;
  int title_font_ = 0;
  int value_font_ = 0;
  int x_scale_font_ = 0;
  int content_font_ = 0;
  DWORD title_color_ = 0;
  DWORD up_text_color_ = 0;
  DWORD down_text_color_ = 0;
  DWORD rule_color_ = 0;
  DWORD x_scale_color_ = 0;
  DWORD tip_bk_color_ = 0xE0414663;
  DWORD tip_text_color_ = 0xFFFFFFFF;
  bool content_band_ = false;
  int content_height_ = 0;
  bool draw_rule_ = false;
  bool click_enabled_ = false;
  bool popup_tip_ = false;

  int row_count_ = 10;
  int selected_ = -1;
  int last_clicked_ = -1;
  POINT mouse_{INT_MAX, INT_MAX};
  RECT area_{0, 0, 0, 0};
  double slot_width_ = 0;
  std::vector<RECT> bar_rects_;
};

#endif  // APP_CONTROLS_BAR_CHART_EX_UI_H_
