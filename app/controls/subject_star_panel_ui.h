// CSubjectStarPanelUI: a bubble ("star") chart of market themes. Each theme
// is a coloured circle placed by time or rank on the x axis and by count or
// rank on the y axis, sized by its change or its turnover, coloured by its
// change, with its name inside. Layout tag "SubjectStarPanel".
//
// Notifications (sender the control; lParam = the mouse position, x in the
// low word, y in the high word):
//   "dui_msgtype_star_mouse_enter" (sent at once): wParam = the item's index;
//   "dui_msgtype_star_mouse_leave" (posted): wParam = the event's wParam;
//   once after each "enter": when the pointer leaves the star, either onto
//   the chart's free space or off the chart, or the star is replaced;
//   "dui_msgtype_star_click", "dui_msgtype_star_dbclk" (posted): wParam =
//   the item's id as a number.
//
// The hovered and selected items are indices into `items`, resolved on use,
// so an owner that replaces the items never leaves the chart pointing into
// a released vector; SetItems and SetModes clear them.
//
// UI thread only.
#ifndef APP_CONTROLS_SUBJECT_STAR_PANEL_UI_H_
#define APP_CONTROLS_SUBJECT_STAR_PANEL_UI_H_

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/duikit/vertical_layout_ui.h"
#include "platform/gfx/gdiplus.h"

namespace app_controls::internal {
class StampCache;
}

struct StarItem {
  std::wstring id;  // Decimal number sent with clicks.
  std::wstring name;
  int time = 0;   // Trading minutes: 15 is 09:30, 135 is 11:30/13:00, 255 is 15:00.
  int count = 0;  // Y value in count mode (1 and up).
  int rank = 0;
  int change = 0;      // Hundredths of a percent.
  int64_t amount = 0;  // Turnover.
  // Computed by the chart.
  int x = 0;
  int y = 0;
  int radius = 0;
  // The radius its size value gives, without emphasis.
  int base_radius = 0;
  int emphasis = 0;
  RECT text_box{0, 0, 0, 0};
  RECT circle_box{0, 0, 0, 0};
  DWORD color = 0;
};

// The bubble colour of a change in hundredths of a percent (alpha 0xB2):
// greens below 0, grey at 0, reds above.
DWORD StarColorForChange(int change);

class CSubjectStarPanelUI : public DuiLib::CVerticalLayoutUI {
 public:
  enum XMode { kXTime = 0, kXRank = 2 };
  enum YMode { kYCount = 1, kYRank = 2 };
  enum SizeMode { kSizeByChange = 0, kSizeByAmount = 1 };

  CSubjectStarPanelUI();
  ~CSubjectStarPanelUI() override;

  LPCTSTR GetClass() const override;
  void SetPos(RECT rc, bool bNeedInvalidate = true) override;
  void DoEvent(DuiLib::TEventUI& event) override;
  bool DoPaint(HDC hDC, const RECT& rcPaint, DuiLib::CControlUI* pStopControl) override;

  // Stores the modes, clears the hovered and selected items and refreshes.
  void SetModes(int x_mode, int y_mode, int size_mode);
  // Axes, placement, repaint.
  void Refresh();
  // Replaces the items, clears the hovered and selected items, refreshes.
  void SetItems(std::vector<StarItem> new_items);
  // On: overlapping stars are moved apart at each layout (off by default).
  // Stars are taken in list order; each keeps the place its values give
  // unless it would overlap a star taken before it, and then goes to the
  // nearest free place straight across or straight along from there that
  // stays within half a tick on the axes of the limit-up count and of the
  // time and inside the plot (a move on the heat axis counts twice); a star
  // that finds no such place stays where its values put it. Moving changes
  // no size: a star's radius is always the one its value gives. A hover
  // changes no place.
  void SetSeparateOverlaps(bool on);
  bool separate_overlaps() const { return separate_; }

  // The themes; an owner that replaces them directly calls Refresh.
  std::vector<StarItem> items;

  // The axes of the last BuildAxes.
  const RECT& plot_rect() const { return plot_; }
  const std::vector<std::wstring>& x_labels() const { return x_labels_; }
  const std::vector<std::wstring>& y_labels() const { return y_labels_; }
  int x_step() const { return x_step_; }
  int y_step() const { return y_step_; }
  int hovered_index() const { return Valid(hovered_) ? hovered_ : -1; }
  int selected_index() const { return Valid(selected_) ? selected_ : -1; }

 protected:
  void BuildAxes();
  // Positions and sizes from the items' values (and moved apart when on).
  void LayOutItems();
  // Colours, emphasis and boxes of the hovered and selected stars.
  void PlaceItems();

 private:
  bool Valid(int index) const { return index >= 0 && index < static_cast<int>(items.size()); }
  void ComputeRanks();
  // Clears the hover; tells the owner "leave" when a star was hovered.
  void LeaveHover();
  // Posts "leave" when the owner's last word of a hover was "enter".
  void TellLeft(WPARAM wparam, LPARAM where);
  // Moves the stars apart, as far as free places are found.
  void SeparateOverlaps();
  void PaintBubble(Gdiplus::Graphics* g,
                   const StarItem& item,
                   const Gdiplus::Font& font,
                   const Gdiplus::StringFormat& format);

  int x_mode_ = kXTime;
  int y_mode_ = kYCount;
  int size_mode_ = kSizeByAmount;
  bool separate_ = false;
  int hovered_ = -1;
  int selected_ = -1;
  // The owner was told "enter" and not "leave" since.
  bool told_enter_ = false;
  RECT plot_{0, 0, 0, 0};
  int y_ticks_ = 10;
  int x_ticks_ = 10;
  int y_step_ = 0;
  int x_step_ = 0;
  float y_scale_ = 1;
  float x_scale_ = 1;
  int largest_rank_ = 1;
  int smallest_rank_ = 1;
  int largest_time_ = 0;
  std::vector<std::wstring> x_labels_;
  std::vector<std::wstring> y_labels_;
  // The discs of the bubbles by size and colour, drawn once.
  std::unique_ptr<app_controls::internal::StampCache> discs_;
};

#endif  // APP_CONTROLS_SUBJECT_STAR_PANEL_UI_H_
