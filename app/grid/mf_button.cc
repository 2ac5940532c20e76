/*
 * Draws window-less buttons and tracks the mouse over them, with one tool-tip window shared by the
 * whole process. The mouse handlers work out a new state and mostly hand it to SetState, which
 * stores it, lets UpdateTip show or hide the tip and asks for a repaint; Draw later picks image,
 * colours and text from that state. g_hot_button links the buttons, so that entering one can reset
 * another. EvntButton adds the click event and the disabled behaviour to this path, while
 * GridButton replaces only the drawing.
 */
#include "app/grid/mf_button.h"

#include "app/grid/grid_paint.h"
#include "base/miscutil_text.h"
#include "platform/duikit/render_engine.h"
#include "platform/duikit/tooltip_window.h"
#include "platform/gfx/gdiplus.h"
#include "platform/gfx/paint.h"
#include "platform/winc/cursor.h"

namespace {

// Process-wide, UI thread only.
CMFButton* g_hot_button = nullptr;
HWND g_tool_tip = nullptr;
TOOLINFOW g_tool_info{};
// g_tool_info.lpszText points into this string, so the text stays valid between calls, after the
// caller's own buffer may be gone.
std::wstring g_tool_text;

void DestroyToolTip() {
  // The tip is owned by a host window and Windows destroys it along with that host, so the stored
  // handle may already be dead.
  if (g_tool_tip && IsWindow(g_tool_tip))
    DestroyWindow(g_tool_tip);
  g_tool_tip = nullptr;
}

}  // namespace

void ShowButtonTip(HWND host, int left, int top, int right, int bottom, const wchar_t* text) {
  if (!host)
    return;
  g_tool_text = text ? text : L"";
  g_tool_info = TOOLINFOW{};
  g_tool_info.cbSize = 48;
  g_tool_info.uFlags = TTF_IDISHWND;
  // hwnd and uId together name the tool to the tip window. HideButtonTip sends the same structure
  // and so addresses the same tool.
  g_tool_info.hwnd = host;
  g_tool_info.uId = reinterpret_cast<UINT_PTR>(host);
  g_tool_info.rect = RECT{left, top, right, bottom};
  g_tool_info.lpszText = g_tool_text.data();
  if (g_tool_tip && !IsWindow(g_tool_tip))
    g_tool_tip = nullptr;  // Went with a destroyed owner.
  if (!g_tool_tip) {
    DuiLib::RegisterToolTipClass();
    g_tool_tip =
        CreateWindowExW(WS_EX_TOOLWINDOW | WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr,
                        WS_POPUP | TTS_NOPREFIX | TTS_ALWAYSTIP, CW_USEDEFAULT, CW_USEDEFAULT,
                        CW_USEDEFAULT, CW_USEDEFAULT, host, nullptr, nullptr, nullptr);
    if (!g_tool_tip)
      return;
    SendMessageW(g_tool_tip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&g_tool_info));
    // Setting a maximum width also turns on wrapping, so a longer tip breaks into several lines at
    // 300 pixels.
    SendMessageW(g_tool_tip, TTM_SETMAXTIPWIDTH, 0, 300);
  }
  // OnMouseMove calls this again and again while the pointer moves over a button, so a tip already
  // on the screen is not activated anew. For a hidden one the text and rectangle are refreshed
  // first, because the window still holds those of an earlier tip.
  if (!IsWindowVisible(g_tool_tip)) {
    SendMessageW(g_tool_tip, TTM_SETTOOLINFOW, 0, reinterpret_cast<LPARAM>(&g_tool_info));
    SendMessageW(g_tool_tip, TTM_TRACKACTIVATE, TRUE, reinterpret_cast<LPARAM>(&g_tool_info));
  }
}

void HideButtonTip() {
  if (g_tool_tip && IsWindow(g_tool_tip))
    SendMessageW(g_tool_tip, TTM_TRACKACTIVATE, FALSE, reinterpret_cast<LPARAM>(&g_tool_info));
}

// ---- CMFButton ---------------------------------------------------------------

CMFButton::CMFButton() {
  font1 = CreateFontW(12, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, 0, 0, 0, 0,
                      L"宋体");
  font2 = CreateFontW(14, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, 0, 0, 0, 0,
                      L"宋体");
  font3 =
      CreateFontW(14, 0, 0, 0, FW_NORMAL, FALSE, TRUE, FALSE, DEFAULT_CHARSET, 0, 0, 0, 0, L"宋体");
  g_hot_button = nullptr;
  // The next tip makes a new window; the old one is destroyed rather than
  // forgotten, so it neither leaks nor stays on the screen.
  DestroyToolTip();
}

CMFButton::~CMFButton() {
  if (g_hot_button == this)
    g_hot_button = nullptr;
  if (caption_font_)
    DeleteObject(caption_font_);
}

CMFButton* CMFButton::HotButton() {
  return g_hot_button;
}

HWND CMFButton::ToolTipWindow() {
  return g_tool_tip && IsWindow(g_tool_tip) ? g_tool_tip : nullptr;
}

int CMFButton::Create(HWND host, int x, int y, int width, int height, const char* text) {
  if (!host)
    return 0;
  host_window = host;
  rect = RECT{x, y, x + width, y + height};
  // Null keeps the caption set earlier, whereas SetText clears it on null.
  if (text)
    caption_ = miscutil::AnsiToWide(text);
  return 1;
}

void CMFButton::SetImages(const wchar_t* normal, const wchar_t* hover, const wchar_t* pressed) {
  image_normal = normal ? DuiLib::CRenderEngine::GetSkinImage(normal) : nullptr;
  image_hover = hover ? DuiLib::CRenderEngine::GetSkinImage(hover) : nullptr;
  image_pressed = pressed ? DuiLib::CRenderEngine::GetSkinImage(pressed) : nullptr;
}

void CMFButton::SetText(const wchar_t* text) {
  caption_ = text ? text : L"";
}

// kPressed matches neither branch, so a tip on the screen at the moment of a press stays until the
// state changes again.
void CMFButton::UpdateTip() {
  if (state == kHover) {
    if (!tip_text.empty())
      ShowButtonTip(host_window, rect.left, rect.top, rect.right, rect.bottom, tip_text.c_str());
  } else if (state == kNormal) {
    HideButtonTip();
  }
}

void CMFButton::SetState(int new_state) {
  if (state == new_state)
    return;
  // Stored before UpdateTip runs, since UpdateTip reads the state to choose between showing and
  // hiding.
  state = new_state;
  UpdateTip();
  Invalidate();
}

int CMFButton::OnMouseMove(int, int x, int y) {
  if (!visible)
    return 0;
  const bool inside = IsPointIn(x, y);
  if (inside) {
    SetCursor(LoadCursorW(nullptr, IDC_HAND));
    if (state != kPressed && !tip_text.empty())
      ShowButtonTip(host_window, rect.left, rect.top, rect.right, rect.bottom, tip_text.c_str());
  }
  if (state == kNormal && inside) {
    // The old button returns to normal before this one turns to hover. Its SetState hides the
    // shared tip and the SetState(kHover) below shows this button's own; in the opposite order the
    // new tip would vanish. The test against this covers a button that became normal under the
    // pointer, as after an EvntButton click, and is entered again on the next move.
    if (g_hot_button && g_hot_button != this) {
      CMFButton* old = g_hot_button;
      g_hot_button = nullptr;
      old->SetState(kNormal);
    }
    g_hot_button = this;
    SetState(kHover);
  } else if ((state == kHover || state == kPressed) && !inside) {
    if (g_hot_button == this)
      g_hot_button = nullptr;
    SetState(kNormal);
  }
  return inside ? 1 : 0;
}

int CMFButton::OnLButtonDown(int, int x, int y) {
  if (!visible || !IsPointIn(x, y))
    return 0;
  // Written directly instead of through SetState, so a press repaints even when the state is
  // already kPressed.
  state = kPressed;
  UpdateTip();
  Invalidate();
  return 1;
}

int CMFButton::OnLButtonUp(int, int x, int y) {
  if (!visible)
    return 0;
  if (!IsPointIn(x, y)) {
    SetState(kNormal);
    return 0;
  }
  SetState(kHover);
  return 1;
}

int CMFButton::WndProc(UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_MOUSELEAVE && state != kNormal)
    SetState(kNormal);
  return CMFBase::WndProc(msg, wParam, lParam);
}

HFONT CMFButton::CaptionFont() {
  if (!caption_font_)
    caption_font_ = CreateFontW(12, 0, 0, 0, FW_MEDIUM, FALSE, FALSE, FALSE, DEFAULT_CHARSET, 0, 0,
                                0, FF_SWISS, L"宋体");
  return caption_font_;
}

void CMFButton::Draw(HDC hdc, int originX, int originY) {
  if (!hdc || !visible)
    return;
  // A custom painter replaces everything below, including the update of draw_rect.
  if (custom_draw) {
    custom_draw(hdc, this, originX, originY);
    return;
  }
  // rect is in host coordinates; taking off the origin gives the place on hdc. With rect.left 110
  // and originX 100 the face starts at 10.
  RECT r{rect.left - originX, rect.top - originY, rect.right - originX, rect.bottom - originY};
  draw_rect = r;
  Gdiplus::Image* image = nullptr;
  COLORREF frame = 0, fill = 0, text = text_color_default;
  bool face = true;
  // checked wins over the mouse state, so a checked button looks the same at rest, hovered or
  // pressed. A state outside the three known values draws no face, only the caption in the default
  // text colour.
  if (checked) {
    image = image_pressed, frame = RGB(75, 75, 75), fill = color_normal, text = text_color_checked;
  } else if (state == kNormal) {
    image = image_normal, frame = RGB(45, 45, 45), fill = color_normal, text = text_color_normal;
  } else if (state == kPressed) {
    image = image_pressed, frame = RGB(65, 65, 65), fill = color_pressed;
    text = text_color_pressed;
  } else if (state == kHover) {
    image = image_hover, frame = RGB(55, 55, 55), fill = color_hover, text = text_color_hover;
  } else {
    face = false;
  }
  if (face) {
    if (image) {
      // Every state is scaled to the hover image's size when there is one, so the face keeps its
      // size between states: a 20 x 20 normal image beside a 24 x 24 hover image is drawn 24 x 24.
      Gdiplus::Image* size_of = image_hover ? image_hover : image;
      Gdiplus::Graphics g(hdc);
      g.DrawImage(image, static_cast<INT>(r.left), static_cast<INT>(r.top),
                  static_cast<INT>(size_of->GetWidth()), static_cast<INT>(size_of->GetHeight()));
    } else {
      grid_paint::FillSolid(hdc, r, fill);
      grid_paint::FrameSolid(hdc, r, frame);
    }
  }
  if (!caption_.empty()) {
    grid_paint::ScopedTextState saved(hdc);
    SelectObject(hdc, CaptionFont());
    SetBkMode(hdc, TRANSPARENT);
    SetTextColor(hdc, text);
    DrawTextW(hdc, caption_.c_str(), -1, &r, DT_SINGLELINE | DT_VCENTER | DT_CENTER);
  }
}

// ---- EvntButton --------------------------------------------------------------

void EvntButton::SetTipText(const wchar_t* text) {
  if (text && *text)
    tip_text = text;
}

int EvntButton::WndProc(UINT msg, WPARAM wParam, LPARAM lParam) {
  if (!enabled && (msg == WM_MOUSEMOVE || msg == WM_LBUTTONDOWN || msg == WM_LBUTTONUP ||
                   msg == WM_MOUSELEAVE)) {
    POINT pt = PointOf(lParam);
    if (IsPointIn(pt.x, pt.y))
      return 1;  // A disabled button swallows the mouse over it.
  }
  // Repeated from CMFButton::WndProc because the call below goes straight to CMFBase and passes
  // that override by.
  if (msg == WM_MOUSELEAVE && state != kNormal)
    SetState(kNormal);
  return CMFBase::WndProc(msg, wParam, lParam);
}

int EvntButton::OnLButtonUp(int, int x, int y) {
  if (!visible)
    return 0;
  if (!IsPointIn(x, y)) {
    SetState(kNormal);
    return 0;
  }
  // Read before SetState overwrites it. A release counts as a click only while the button is still
  // pressed; after a press made elsewhere it ends in hover with no event.
  const bool clicked = state == kPressed;
  SetState(clicked ? kNormal : kHover);
  // Handlers run once the button is back to normal. The pointer they get refers to caption_ itself
  // and holds only until the caption changes.
  if (clicked)
    GridEventHandlers::Fire(click_handlers, static_cast<WPARAM>(id),
                            reinterpret_cast<LPARAM>(caption_.c_str()));
  return 1;
}

void EvntButton::Draw(HDC hdc, int originX, int originY) {
  CMFButton::Draw(hdc, originX, originY);
  // The mask goes on last, over whatever the base drawing or a custom painter left.
  if (hdc && visible && !enabled && show_disabled_mask)
    DrawDisabledMask(hdc, originX, originY);
}

void EvntButton::DrawDisabledMask(HDC hdc, int originX, int originY) {
  RECT r{rect.left - originX, rect.top - originY, rect.right - originX, rect.bottom - originY};
  grid_paint::FillArgb(hdc, r, 190, 166, 166, 166);
}

// ---- GridButton --------------------------------------------------------------

void GridButton::Draw(HDC hdc, int originX, int originY) {
  if (!hdc || !visible)
    return;
  if (custom_draw) {
    custom_draw(hdc, this, originX, originY);
    return;
  }
  RECT r{rect.left - originX, rect.top - originY, rect.right - originX, rect.bottom - originY};
  draw_rect = r;
  // Painted before the sprite, so this colour shows where the sprite is transparent or does not
  // reach.
  grid_paint::FillSolid(hdc, r, RGB(28, 29, 33));
  Gdiplus::Image* image = nullptr;
  // Stays null only when look turns false, and then it is not read.
  const RECT* source = nullptr;
  COLORREF face = 0, text = text_color_default;
  bool look = true;
  if (checked) {
    image = image_checked, source = &source_checked, face = face_checked;
    text = grid_text_checked;
  } else if (state == kNormal) {
    image = image_normal, source = &source_normal, face = face_normal, text = grid_text_normal;
  } else if (state == kPressed) {
    image = image_pressed, source = &source_pressed, face = face_pressed;
    text = grid_text_pressed;
  } else if (state == kHover) {
    image = image_hover, source = &source_hover, face = face_hover, text = grid_text_hover;
  } else {
    look = false;
  }
  if (look) {
    if (image) {
      // The sprite is copied at its own size: a source of {24, 0, 48, 24} gives a 24 x 24 piece at
      // the button's top left, whatever the button's size.
      const int sw = source->right - source->left, sh = source->bottom - source->top;
      Gdiplus::Graphics g(hdc);
      g.DrawImage(image, Gdiplus::Rect(r.left, r.top, sw, sh), source->left, source->top, sw, sh,
                  Gdiplus::UnitPixel);
    } else {
      grid_paint::FillSolid(hdc, r, face);
    }
  }
  if (!caption_.empty()) {
    grid_paint::ScopedTextState saved(hdc);
    SelectObject(hdc, font1);
    SetBkMode(hdc, TRANSPARENT);
    SetTextColor(hdc, text);
    DrawTextW(hdc, caption_.c_str(), -1, &r, DT_SINGLELINE | DT_VCENTER | DT_CENTER);
  }
}
