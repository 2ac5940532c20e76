// FxtInfoFrame: the small floating box that describes the point or bar
// under a chart's crosshair, one label/value row each (the K-line and the
// time-sharing charts share it). One box serves the process: it belongs to
// one chart host window at a time, and asking for it with another parent
// makes a new one. The user may drag the box; it then stays where it was put
// (MoveTo leaves it there) until ClearRememberedPosition, which the charts
// call when the crosshair goes off.
//
// The box's window is a tool pop-up ("bjc") that never takes the
// activation; when it is destroyed the box is deleted with it. UI thread
// only.
#ifndef APP_CHARTS_FXT_INFO_FRAME_H_
#define APP_CHARTS_FXT_INFO_FRAME_H_

#include <cstdint>
#include <string>
#include <vector>

#include "app/charts/host_popup.h"
#include "app/duilib_base/frame_base.h"

// A row of the box: label, value and the value's colour (ARGB, 0 = the
// default grey).
struct FxtInfoItem {
  std::wstring label;
  std::wstring value;
  uint32_t color = 0;
};

class FxtInfoFrame : public duilib_base::FrameBase {
 public:
  static constexpr int kMaxRows = 15;
  static constexpr uint32_t kDefaultColor = 0xffbcbfc4;

  // The box of |parent|: the current one when it belongs to |parent| (or
  // |parent| is null), else a new one for |parent| (the old one is
  // destroyed). Null for a null parent when there is no box.
  static FxtInfoFrame* GetInstance(HWND parent);
  // The box when there is one, else null; never makes one.
  static FxtInfoFrame* Current();
  // Destroys the box and its window (the UI's end, tests).
  static void DestroyInstance();

  // Shows the window without activating it and repaints it.
  void Show();
  void Hide();
  bool IsShown() const;
  // Moves the window's top left to the screen point without resizing,
  // activating or raising it; a position the user dragged the box to wins.
  void MoveTo(int x, int y);
  // Sizes the window for |count| rows (at most kMaxRows) in |mode|: 1
  // minute points, 3 call-auction points, others day bars. No move.
  void SetRowCount(int count, int mode);
  // Fills the rows; a first row labelled with the date text becomes the
  // header. Resizes when the count, the scale or the mode changed.
  void SetItems(const std::vector<FxtInfoItem>& rows, int mode);
  // The chart host's scale in percent (100 = 96 dpi).
  void SetDpiScale(int percent) { dpi_scale_ = percent > 0 ? percent : 100; }
  void ClearRememberedPosition() { remembered_ = RECT{}; }

  HWND parent() const { return parent_; }
  int row_count() const { return row_count_; }
  bool mouse_inside() const { return mouse_inside_; }
  bool dragging() const { return dragging_; }
  const RECT& remembered_position() const { return remembered_; }

 protected:
  DuiLib::CDuiString GetSkinFile() override { return _T("fxtinfo\\fxtinfo_frame.xml"); }
  LRESULT HandleCustomMessage(UINT msg, WPARAM wp, LPARAM lp, BOOL& handled) override;
  void OnFinalMessage(HWND hwnd) override;

 private:
  friend class HostPopup<FxtInfoFrame>;
  explicit FxtInfoFrame(HWND parent) : parent_(parent) {}
  ~FxtInfoFrame() override = default;
  bool HasWindow() const;
  DuiLib::CLabelUI* Label(const wchar_t* prefix, int i);

  HWND parent_ = nullptr;
  int row_count_ = -1;
  int last_mode_ = -1;
  int last_scale_ = 0;
  int dpi_scale_ = 100;
  bool mouse_inside_ = false;
  bool tracking_ = false;
  bool dragging_ = false;
  RECT remembered_{};
  POINT drag_start_{};
  RECT drag_parent_{};
  RECT drag_client_{};
};

#endif  // APP_CHARTS_FXT_INFO_FRAME_H_
