// The window-less buttons: CMFButton (a flat or image face with a caption
// and a tool-tip), EvntButton (fires a click list, can be disabled and
// checked radio-style in the grid's button strip) and GridButton (sprite
// images cut from one picture by source rectangles, the grids' recover
// button).
//
// States: 0 normal, 2 hover, 4 pressed. 0 -> 2 when the mouse enters,
// 2 -> 4 on a press inside, on a release inside 4 -> 0 with a click
// (EvntButton) or 4 -> 2 (CMFButton), any -> 0 on leaving. At most one
// button is hot (in hover) in the process; entering a button puts the
// previous hot one back to normal first.
//
// The tool-tip: one process-wide kit-drawn tool-tip window (class
// "tooltips_class32"), made on the first tip, shows the hot button's tip
// text while it hovers.
//
// UI thread only. Images come from the skin through a shared cache and are
// not owned by the button.
#ifndef APP_GRID_MF_BUTTON_H_
#define APP_GRID_MF_BUTTON_H_

#include <string>

#include "app/grid/grid_handler.h"
#include "app/grid/mf_base.h"

namespace Gdiplus {
class Image;
}

class CMFButton;
using ButtonCustomDraw = void (*)(HDC hdc, CMFButton* button, int originX, int originY);

class CMFButton : public CMFBase {
 public:
  enum State { kNormal = 0, kHover = 2, kPressed = 4 };

  CMFButton();
  ~CMFButton() override;

  using CMFBase::Create;
  // Stores the window and rectangle; a non-null |text| (GBK) becomes the
  // caption. Returns 1, or 0 without a window.
  virtual int Create(HWND host, int x, int y, int width, int height, const char* text);
  // Shows the tip while hovering, hides the tool-tip window when normal.
  virtual void UpdateTip();

  int WndProc(UINT msg, WPARAM wParam, LPARAM lParam) override;
  void Draw(HDC hdc, int originX, int originY) override;
  int OnLButtonDown(int keys, int x, int y) override;
  int OnLButtonUp(int keys, int x, int y) override;
  int OnMouseMove(int keys, int x, int y) override;

  // Skin image paths (null or unreadable: no image for that state).
  void SetImages(const wchar_t* normal, const wchar_t* hover, const wchar_t* pressed);
  void SetText(const wchar_t* text);
  const std::wstring& caption() const { return caption_; }

  // The process-wide hot button (null when none).
  static CMFButton* HotButton();
  // The process-wide tool-tip window (null until the first tip).
  static HWND ToolTipWindow();

  int state = kNormal;
  int checked = 0;
  COLORREF text_color_default = RGB(255, 255, 255);
  ButtonCustomDraw custom_draw = nullptr;
  Gdiplus::Image* image_normal = nullptr;  // Not owned (skin image cache).
  Gdiplus::Image* image_hover = nullptr;
  Gdiplus::Image* image_pressed = nullptr;
  COLORREF text_color_normal = RGB(180, 180, 180);
  COLORREF text_color_hover = RGB(255, 255, 255);
  COLORREF text_color_pressed = RGB(255, 255, 255);
  COLORREF text_color_checked = RGB(0, 0, 0);
  std::wstring tip_text;

 protected:
  // Changes the state; refreshes (UpdateTip, Invalidate) when it changed.
  void SetState(int new_state);
  // The caption font ("宋体", 12, weight 500), made once.
  HFONT CaptionFont();

  std::wstring caption_;

 private:
  HFONT caption_font_ = nullptr;  // Owned.
};

// Shows the process-wide tool-tip for the rectangle (host client
// coordinates) with |text|, making the window on first use.
void ShowButtonTip(HWND host, int left, int top, int right, int bottom, const wchar_t* text);
// Hides the tool-tip window when it exists.
void HideButtonTip();

class EvntButton : public CMFButton {
 public:
  EvntButton() = default;

  int WndProc(UINT msg, WPARAM wParam, LPARAM lParam) override;
  void Draw(HDC hdc, int originX, int originY) override;
  int OnLButtonUp(int keys, int x, int y) override;
  // Fills the rectangle with translucent grey.
  virtual void DrawDisabledMask(HDC hdc, int originX, int originY);
  // Empty text is ignored.
  void SetTipText(const wchar_t* text);

  int checkable = 1;
  GridEventList click_handlers;  // Fired with (id, pointer to the caption).
  int enabled = 1;
  int show_disabled_mask = 0;
  int preferred_width = 0;
  int preferred_height = 0;
};

class GridButton : public EvntButton {
 public:
  GridButton() = default;
  ~GridButton() override = default;

  void Draw(HDC hdc, int originX, int originY) override;

  Gdiplus::Image* image_checked = nullptr;  // Not owned.
  RECT source_normal{0, 0, 0, 0};
  RECT source_hover{0, 0, 0, 0};
  RECT source_pressed{0, 0, 0, 0};
  RECT source_checked{0, 0, 0, 0};
  COLORREF grid_text_normal = RGB(153, 153, 153);
  COLORREF grid_text_hover = RGB(229, 229, 229);
  COLORREF grid_text_pressed = RGB(229, 229, 229);
  COLORREF grid_text_checked = RGB(229, 229, 229);
  COLORREF face_normal = RGB(48, 48, 48);
  COLORREF face_hover = RGB(64, 64, 64);
  COLORREF face_pressed = RGB(80, 80, 80);
  COLORREF face_checked = RGB(96, 96, 96);
};

#endif  // APP_GRID_MF_BUTTON_H_
