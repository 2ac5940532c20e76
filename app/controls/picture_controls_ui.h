// Picture controls:
// - CPictureRotationUI: one picture of a list at a time as the background,
//   the next one on timer 20000, a row of dots at the bottom centre (the
//   current one highlighted); a click on a dot shows its picture silently,
//   a click elsewhere sends "click" with the current index; the carousel
//   pauses while the mouse is over it;
// - CHeadIconUI: a user's picture cut to a circle with a coloured ring.
//
// UI thread only; owned by their parent container.
#ifndef APP_CONTROLS_PICTURE_CONTROLS_UI_H_
#define APP_CONTROLS_PICTURE_CONTROLS_UI_H_

#include <memory>
#include <string>
#include <vector>

#include "platform/duikit/button_ui.h"
#include "platform/duikit/control_ui.h"
#include "platform/gfx/gdiplus.h"

namespace DuiLib {

class CPictureRotationUI : public CControlUI {
 public:
  static constexpr UINT kTimerId = 20000;

  ~CPictureRotationUI() override;
  LPCTSTR GetClass() const override;
  LPVOID GetInterface(LPCTSTR pstrName) override;
  void SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) override;
  bool DoPaint(HDC hDC, const RECT& rcPaint, CControlUI* pStopControl) override;
  void DoEvent(TEventUI& event) override;

  void SetPictures(const std::vector<CDuiString>& pictures);
  int GetCurrentIndex() const { return current_; }
  bool IsRotating() const { return rotating_; }
  const std::vector<RECT>& GetDotRects() const { return dots_; }

 private:
  CDuiString normal_dot_;
  CDuiString selected_dot_;
  unsigned dot_width_ = 0;
  unsigned dot_height_ = 0;
  unsigned dot_space_ = 0;
  unsigned dot_bottom_ = 0;
  std::vector<CDuiString> pictures_;
  int current_ = -1;
  std::vector<RECT> dots_;
  unsigned interval_ = 0;
  bool rotating_ = false;
  bool timer_started_ = false;
};

class CHeadIconUI : public CButtonUI {
 public:
  LPCTSTR GetClass() const override;
  LPVOID GetInterface(LPCTSTR pstrName) override;
  void SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) override;
  void PaintBkImage(HDC hDC) override;

  // The picture: the text when it names a file, else the installation's
  // "image/" + the text when that exists, else the text.
  void SetPicture(const std::wstring& path);
  const std::wstring& GetPicture() const { return picture_; }
  const std::wstring& GetDefaultPicture() const { return default_picture_; }
  // The circle's box for the control rectangle |rc|.
  RECT CircleBox(const RECT& rc) const;

 private:
  std::wstring picture_;
  std::wstring default_picture_;
  DWORD pen_color_ = 0xFF323740;
  bool auto_pen_color_ = false;
  int pen_width_ = 2;
  int draw_width_ = 40;
  int draw_height_ = 40;
};

}  // namespace DuiLib

#endif  // APP_CONTROLS_PICTURE_CONTROLS_UI_H_
