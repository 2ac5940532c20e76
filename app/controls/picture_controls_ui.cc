/*
 * Draws a picture carousel with clickable dots, and a round avatar with a ring. In the carousel,
 * the timer and clicks on dots only move an index and invalidate; the next paint turns that index
 * into the background picture and rebuilds the dot rectangles. Those rectangles in turn serve the
 * event handler for hit tests and for the wrap-around count, so painting and events depend on each
 * other. The avatar resolves its path when it is set, but loads the image while painting.
 */
#include "app/controls/picture_controls_ui.h"

#include <sys/stat.h>

#include <cwchar>

#include "app/controls/internal/chart_draw.h"
#include "base/miscutil_system.h"
#include "platform/duikit/paint_manager_ui.h"
#include "platform/duikit/render_engine.h"
#include "platform/sysapi/encoding.h"

namespace DuiLib {

namespace {

// Null or text without a leading number gives 0; parsing stops at the first character that is not
// a digit, so "12px" gives 12.
unsigned Unsigned(LPCTSTR v) {
  return v ? static_cast<unsigned>(std::wcstoul(v, nullptr, 10)) : 0;
}

// Only regular files count, so a directory or an empty path gives false.
bool FileExists(const std::wstring& path) {
  struct stat st;
  return !path.empty() && ::stat(sysapi::WideToUtf8(path).c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

}  // namespace

// ---- CPictureRotationUI ----

CPictureRotationUI::~CPictureRotationUI() {
  // The manager must not go on sending timer events to a destroyed control.
  if (m_pManager)
    m_pManager->KillTimer(this, kTimerId);
}

LPCTSTR CPictureRotationUI::GetClass() const {
  return _T("PictureRotationUI");
}

LPVOID CPictureRotationUI::GetInterface(LPCTSTR pstrName) {
  if (EqualNoCase(pstrName, _T("PictureRotation")))
    return this;
  return CControlUI::GetInterface(pstrName);
}

void CPictureRotationUI::SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) {
  const std::wstring_view name(pstrName ? pstrName : L"");
  if (name == L"normalpointimage")
    normal_dot_ = pstrValue ? pstrValue : L"";
  else if (name == L"selectedpointimage")
    selected_dot_ = pstrValue ? pstrValue : L"";
  else if (name == L"pointwidth")
    dot_width_ = Unsigned(pstrValue);
  else if (name == L"pointheight")
    dot_height_ = Unsigned(pstrValue);
  else if (name == L"pointspace")
    dot_space_ = Unsigned(pstrValue);
  else if (name == L"pointtobottomspace")
    dot_bottom_ = Unsigned(pstrValue);
  else if (name == L"timeinterval")
    interval_ = Unsigned(pstrValue);
  else
    CControlUI::SetAttribute(pstrName, pstrValue);
}

// Starts again at the first picture. The timer needs a manager and at least two pictures, and
// takes interval_ at the moment it starts, so "timeinterval" has to be set before the first such
// list.
void CPictureRotationUI::SetPictures(const std::vector<CDuiString>& pictures) {
  pictures_ = pictures;
  current_ = 0;
  if (!pictures_.empty())
    SetBkImage(pictures_[0]);
  rotating_ = true;
  // A timer of an earlier list keeps running.
  if (pictures_.size() > 1 && m_pManager && !timer_started_)
    timer_started_ = m_pManager->SetTimer(this, kTimerId, interval_);
}

bool CPictureRotationUI::DoPaint(HDC hDC, const RECT& rcPaint, CControlUI* pStopControl) {
  RECT meet;
  if (!::IntersectRect(&meet, &rcPaint, &m_rcItem))
    return true;
  CControlUI::DoPaint(hDC, rcPaint, pStopControl);
  const int n = static_cast<int>(pictures_.size());
  const int L = m_rcItem.left, B = m_rcItem.bottom, R = m_rcItem.right;
  const int w = static_cast<int>(dot_width_), h = static_cast<int>(dot_height_);
  // Example: in a control 300 wide, three dots of width 10 with a space of 5 give (300 - 10 - 30)
  // / 2 = 130, so they start at 130, 145 and 160 from the left edge.
  const int sp = static_cast<int>(dot_space_);
  // A row wider than the control starts at its left edge.
  const int o = std::max(0, (R - (n - 1) * sp - n * w - L) / 2);
  dots_.clear();
  // k counts only the pictures with a non-empty name. current_ is compared with k, so it is a
  // position among those and not an index into pictures_.
  int k = 0;
  for (int i = 0; i < n; ++i) {
    if (pictures_[i].IsEmpty())
      continue;
    const int x = L + (w + sp) * k + o;
    const int y = B - static_cast<int>(dot_bottom_) - h;
    const RECT dot{x, y, x + w, y + h};
    if (k == current_) {
      // The comparison avoids setting the same image again on each paint.
      if (pictures_[i] != m_sBkImage)
        SetBkImage(pictures_[i]);
      if (n > 1 && !selected_dot_.IsEmpty())
        CRenderEngine::DrawImageString(hDC, m_pManager, dot, rcPaint, selected_dot_);
    } else if (n > 1 && !normal_dot_.IsEmpty()) {
      CRenderEngine::DrawImageString(hDC, m_pManager, dot, rcPaint, normal_dot_);
    }
    // Recorded even when no dot image is drawn. With a dot width or height of 0 the rectangle is
    // empty and no click can hit it.
    dots_.push_back(dot);
    ++k;
  }
  return true;
}

void CPictureRotationUI::DoEvent(TEventUI& event) {
  CControlUI::DoEvent(event);
  switch (event.Type) {
    case UIEVENT_BUTTONUP: {
      for (size_t i = 0; i < dots_.size(); ++i) {
        if (::PtInRect(&dots_[i], event.ptMouse)) {
          // Returns without a notification; the paint that follows Invalidate brings up the
          // picture.
          current_ = static_cast<int>(i);
          Invalidate();
          return;
        }
      }
      if (m_pManager)
        m_pManager->SendNotify(this, DUI_MSGTYPE_CLICK, static_cast<WPARAM>(current_));
      break;
    }
    case UIEVENT_TIMER:
      // While the mouse is over the control the timer still fires, but its ticks are ignored.
      if (event.wParam == kTimerId && rotating_) {
        // Before the first paint there are no dots, so the list size stands in. The modulo wraps
        // around: with three dots, index 2 is followed by 0.
        const int count = static_cast<int>(dots_.empty() ? pictures_.size() : dots_.size());
        current_ = count > 0 ? (current_ + 1) % count : 0;
        Invalidate();
      }
      break;
    case UIEVENT_MOUSEENTER:
      rotating_ = false;
      break;
    case UIEVENT_MOUSELEAVE:
      rotating_ = true;
      break;
    default:
      break;
  }
}

// ---- CHeadIconUI ----

LPCTSTR CHeadIconUI::GetClass() const {
  return _T("HeadIconUI");
}

LPVOID CHeadIconUI::GetInterface(LPCTSTR pstrName) {
  const std::wstring_view name(pstrName ? pstrName : L"");
  // Other names get null, because the request is not passed on to CButtonUI.
  if (name == L"HeadIcon" || EqualNoCase(pstrName, _T("Control")))
    return this;
  return nullptr;
}

void CHeadIconUI::SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) {
  const std::wstring_view name(pstrName ? pstrName : L"");
  const std::wstring value = pstrValue ? pstrValue : L"";
  if (name == L"bkimage") {
    SetPicture(value);
  } else if (name == L"defaultbkimage") {
    default_picture_ = value;
  } else if (name == L"pencolor") {
    // Skips leading spaces before the colour is parsed; a value of spaces only is parsed as empty
    // text.
    size_t i = value.find_first_not_of(L' ');
    pen_color_ =
        app_controls::internal::ParseArgb(i == std::wstring::npos ? L"" : value.c_str() + i);
  } else if (name == L"autopencolor") {
    auto_pen_color_ = value == L"true";
  } else if (name == L"penwidth") {
    pen_width_ = static_cast<int>(std::wcstol(value.c_str(), nullptr, 10));
  } else if (name == L"drawwidth") {
    draw_width_ = static_cast<int>(std::wcstol(value.c_str(), nullptr, 10));
  } else if (name == L"drawheight") {
    draw_height_ = static_cast<int>(std::wcstol(value.c_str(), nullptr, 10));
  } else {
    CButtonUI::SetAttribute(pstrName, pstrValue);
  }
}

void CHeadIconUI::SetPicture(const std::wstring& path) {
  if (FileExists(path)) {
    picture_ = path;
  } else {
    const std::wstring installed = miscutil::GetImageDir() + path;
    // When neither file exists the text is kept as it is, since PaintBkImage can still look it up
    // as a picture of the skin.
    picture_ = FileExists(installed) ? installed : path;
  }
  Invalidate();
}

// Each axis is handled alone: a side longer than the draw size is cut to it and centred, a shorter
// one is kept. With 40 x 40, a control of 60 x 30 gives a box 40 wide, inset by 10, and 30 high,
// hence an ellipse.
RECT CHeadIconUI::CircleBox(const RECT& rc) const {
  RECT box = rc;
  const int w = rc.right - rc.left, h = rc.bottom - rc.top;
  if (draw_width_ < w) {
    box.left = rc.left + (w - draw_width_) / 2;
    box.right = box.left + draw_width_;
  }
  if (draw_height_ < h) {
    box.top = rc.top + (h - draw_height_) / 2;
    box.bottom = box.top + draw_height_;
  }
  return box;
}

void CHeadIconUI::PaintBkImage(HDC hDC) {
  const RECT& rc = m_rcItem;
  if (rc.right <= rc.left || rc.bottom <= rc.top)
    return;
  const RECT box = CircleBox(rc);
  const float x = static_cast<float>(box.left), y = static_cast<float>(box.top);
  const float w = static_cast<float>(box.right - box.left),
              h = static_cast<float>(box.bottom - box.top);
  // FromFile can return an object even when loading failed, so the status is checked too. owned
  // frees this image on return; a skin image taken instead is not deleted here.
  std::unique_ptr<Gdiplus::Image> owned(Gdiplus::Image::FromFile(picture_.c_str()));
  Gdiplus::Image* image = owned.get();
  if (!image || image->GetLastStatus() != Gdiplus::Ok || image->GetWidth() == 0) {
    // Not a file: a picture of the skin package (the default avatar).
    image = picture_.empty() ? nullptr : CRenderEngine::GetSkinImage(picture_.c_str());
    if (!image || image->GetWidth() == 0)
      return;
  }
  DWORD ring = pen_color_;
  if (auto_pen_color_) {
    // Samples the background near the corner before this method draws anything. COLORREF keeps red
    // in the low byte and ARGB keeps blue there, so the two are swapped: 0x00332211 becomes
    // 0xFF112233.
    const COLORREF px = ::GetPixel(hDC, rc.left + 1, rc.top + 1);
    ring = 0xFF000000 | ((px & 0xFF) << 16) | (px & 0xFF00) | ((px >> 16) & 0xFF);
  }
  Gdiplus::Graphics g(hDC);
  g.SetSmoothingMode(Gdiplus::SmoothingModeHighQuality);
  Gdiplus::GraphicsPath clip;
  clip.AddEllipse(x, y, w, h);
  g.SetClip(&clip, Gdiplus::CombineModeReplace);
  g.DrawImage(image, x, y, w, h);
  Gdiplus::Pen pen(Gdiplus::Color(static_cast<Gdiplus::ARGB>(ring)),
                   static_cast<Gdiplus::REAL>(pen_width_));
  // The clip is still set, so only the inner half of the line shows: a pen of width 2 leaves a
  // ring about 1 pixel wide.
  g.DrawEllipse(&pen, x, y, w, h);
  g.ResetClip();
}

}  // namespace DuiLib
