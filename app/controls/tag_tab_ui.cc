#include "app/controls/tag_tab_ui.h"

#include <algorithm>
#include <cwchar>

#include "platform/duikit/paint_manager_ui.h"
#include "platform/duikit/render_engine.h"

namespace DuiLib {

namespace {

constexpr wchar_t kHomeIcon[] =
    L"file = 'util/pagetag_home.png' dest = '4,4,18,18' source='0,0,14,14'";
constexpr wchar_t kPageIconActive[] =
    L"file = 'util/pagetag.png' dest = '4,4,18,18' source='14,0,28,14'";
constexpr wchar_t kPageIconNormal[] =
    L"file = 'util/pagetag.png' dest = '4,4,18,18' source='0,0,14,14'";

bool IsMouseEvent(int type) {
  return type > UIEVENT__MOUSEBEGIN && type < UIEVENT__MOUSEEND;
}

}  // namespace

// ---- CCloseTabUI ----

LPCTSTR CCloseTabUI::GetClass() const {
  return _T("CloseTabUI");
}

LPVOID CCloseTabUI::GetInterface(LPCTSTR pstrName) {
  if (EqualNoCase(pstrName, _T("CloseTab")))
    return this;
  return COptionUI::GetInterface(pstrName);
}

void CCloseTabUI::SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) {
  const wchar_t* v = pstrValue ? pstrValue : L"";
  if (EqualNoCase(pstrName, _T("closebtnnormalimage"))) {
    close_normal_ = v;
  } else if (EqualNoCase(pstrName, _T("closebtnhotimage"))) {
    close_hot_ = v;
  } else if (EqualNoCase(pstrName, _T("closebtnpushedimage"))) {
    close_pushed_ = v;
  } else if (EqualNoCase(pstrName, _T("closebtnpadding"))) {
    close_padding_ = ParseRect(v);
  } else if (EqualNoCase(pstrName, _T("closebtnsize"))) {
    close_size_ = ParseSize(v);
  } else if (EqualNoCase(pstrName, _T("tabtype"))) {
    const int t = static_cast<int>(std::wcstol(v, nullptr, 10));
    if (t == 0 || t == 1) {
      tab_type_ = t;
      UpdateIcon(IsSelected());
    }
  }
  COptionUI::SetAttribute(pstrName, pstrValue);
}

void CCloseTabUI::DoInit() {
  COptionUI::DoInit();
  // The close box's room joins the text padding once: a tag is initialised again each time
  // it is attached (moved in the strip, its layout attached to the window), and the room
  // added each time left a narrow tag no width for its title.
  if (!close_room_added_) {
    close_room_added_ = true;
    RECT pad = m_rcTextPadding;
    pad.right += close_padding_.left + close_padding_.right + Scale(close_size_.cx);
    SetTextPadding(pad);
  }
  SetKeyboardEnabled(false);
  Invalidate();
}

void CCloseTabUI::UpdateIcon(bool active) {
  if (tab_type_ == 0)
    SetForeImage(kHomeIcon);
  else if (tab_type_ == 1)
    SetForeImage(active ? kPageIconActive : kPageIconNormal);
}

RECT CCloseTabUI::GetCloseRect() const {
  const int w = Scale(close_size_.cx);
  const int h = Scale(close_size_.cy);
  RECT r;
  r.left = m_rcItem.right - close_padding_.right - close_padding_.left - w;
  r.right = r.left + w;
  r.top = m_rcItem.top + close_padding_.top;
  r.bottom = r.top + h - close_padding_.bottom;
  return r;
}

void CCloseTabUI::PaintStatusImage(HDC hDC) {
  COptionUI::PaintStatusImage(hDC);
  close_rect_ = GetCloseRect();
  const CDuiString& img =
      close_state_ == 2 ? close_pushed_ : (close_state_ == 1 ? close_hot_ : close_normal_);
  if (img.IsEmpty() || close_rect_.right <= close_rect_.left ||
      close_rect_.bottom <= close_rect_.top)
    return;
  CRenderEngine::DrawImageString(hDC, m_pManager, close_rect_, m_rcPaint, img);
}

void CCloseTabUI::Selected(bool bSelected, bool bTriggerEvent) {
  if (tab_type_ == 0 || tab_type_ == 1)
    UpdateIcon(bSelected);
  COptionUI::Selected(bSelected, bTriggerEvent);
}

void CCloseTabUI::DoEvent(TEventUI& event) {
  if (!IsMouseEnabled() && IsMouseEvent(event.Type)) {
    if (m_pParent)
      m_pParent->DoEvent(event);
    else
      COptionUI::DoEvent(event);
    return;
  }
  switch (event.Type) {
    case UIEVENT_BUTTONDOWN:
      pressed_ = true;
      break;
    case UIEVENT_MOUSEMOVE:
      if (pressed_)
        dragged_ = true;
      break;
    case UIEVENT_BUTTONUP:
      if (dragged_) {
        dragged_ = false;
        pressed_ = false;
      }
      break;
    case UIEVENT_SETFOCUS:
    case UIEVENT_KILLFOCUS:
      Invalidate();
      break;
    case UIEVENT_DBLCLICK:
      OnDoubleClick(this);
      break;
    case UIEVENT_RBUTTONUP:
      if (event.dwExtraInfo != kSynthesizedClickExtraInfo)
        OnRightClick(this);
      break;
    default:
      break;
  }
  if (event.Type == UIEVENT_MOUSEMOVE || event.Type == UIEVENT_BUTTONDOWN ||
      event.Type == UIEVENT_BUTTONUP) {
    if (tab_type_ == 1)
      UpdateIcon(event.Type != UIEVENT_BUTTONUP || IsSelected());
    const RECT close = GetCloseRect();
    if (::PtInRect(&close, event.ptMouse)) {
      if (event.Type == UIEVENT_BUTTONDOWN) {
        close_state_ = 2;
        close_pressed_ = true;
        Invalidate();
        return;
      }
      if (event.Type == UIEVENT_MOUSEMOVE) {
        if (!close_pressed_)
          close_state_ = 1;
        Invalidate();
      } else {
        close_pressed_ = false;
        Invalidate();
        // The release ends the press the button may have captured.
        m_uButtonState &= ~(UISTATE_PUSHED | UISTATE_CAPTURED);
        OnClose(this);
        return;
      }
    } else {
      close_state_ = 0;
      close_pressed_ = false;
      Invalidate();
    }
  } else if (event.Type == UIEVENT_MOUSELEAVE) {
    close_state_ = 0;
    close_pressed_ = false;
    dragged_ = false;
    pressed_ = false;
    if (tab_type_ == 1 && !IsSelected())
      UpdateIcon(false);
    Invalidate();
  }
  COptionUI::DoEvent(event);
}

// ---- CTagTabLayoutUI ----

LPCTSTR CTagTabLayoutUI::GetClass() const {
  return _T("CTagTabLayoutUI");
}

LPVOID CTagTabLayoutUI::GetInterface(LPCTSTR pstrName) {
  if (EqualNoCase(pstrName, _T("TagTabLayout")) || EqualNoCase(pstrName, _T("HorizontalLayout")))
    return this;
  return CHorizontalLayoutUI::GetInterface(pstrName);
}

void CTagTabLayoutUI::SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) {
  const wchar_t* v = pstrValue ? pstrValue : L"";
  if (EqualNoCase(pstrName, _T("showbtnnormalimage")))
    more_normal_ = v;
  else if (EqualNoCase(pstrName, _T("showbtnhotimage")))
    more_hot_ = v;
  else if (EqualNoCase(pstrName, _T("showbtnpushedimage")))
    more_pushed_ = v;
  else if (EqualNoCase(pstrName, _T("itemMinWidth")))
    item_min_width_ = static_cast<int>(std::wcstol(v, nullptr, 10));
  CHorizontalLayoutUI::SetAttribute(pstrName, pstrValue);
}

void CTagTabLayoutUI::RemoveHidden(CControlUI* tag) {
  hidden_tags.erase(std::remove(hidden_tags.begin(), hidden_tags.end(), tag), hidden_tags.end());
}

void CTagTabLayoutUI::UpdateLayout() {
  const int n = static_cast<int>(m_items.size());
  if (n == 0)
    return;
  const int a = available_width_ - (overflow_ ? Scale(kMoreButtonWidth) : 0);
  int w = a / n;
  int v = n;
  const int min_w = Scale(item_min_width_);
  if (w < min_w) {
    w = min_w;
    v = w > 0 ? a / w : 0;
    const int r = w > 0 ? a % w : 0;
    if (r > v && v > 0)
      w = a / v;
    overflow_ = true;
  } else {
    overflow_ = false;
  }
  v = std::clamp(v, 0, n);
  tag_width_ = w;
  visible_count_ = v;
  const int height = m_rcItem.bottom - m_rcItem.top;
  for (int j = 0; j < v; ++j) {
    CControlUI* tag = m_items[j];
    if (!tag->IsVisible()) {
      RemoveHidden(tag);
      tag->SetVisible(true);
    }
    if (j == 0)
      first_left_ = tag->GetPos().left;
    const int x = first_left_ + j * w;
    const int y = tag->GetPos().top;
    tag->SetPos(RECT{x, y, x + w, y + height}, false);
  }
  for (int j = v; j < n; ++j) {
    CControlUI* tag = m_items[j];
    if (tag->IsVisible()) {
      tag->SetVisible(false);
      hidden_tags.push_back(tag);
    }
  }
  more_rect_ = RECT{first_left_ + v * w, 0, first_left_ + v * w + kMoreButtonWidth, height};
  laid_out_ = true;
}

void CTagTabLayoutUI::FitWidth() {
  laid_out_ = false;
  const int n = static_cast<int>(m_items.size());
  if (n < 1)
    return;
  const int first = m_items[0]->GetWidth();
  if (n * first < available_width_) {
    RECT rc = m_rcItem;
    rc.right = rc.left + n + n * first;
    m_rcItem = rc;
    widened_ = false;
  }
}

void CTagTabLayoutUI::ExtendToFullWidth() {
  if (m_items.empty())
    return;
  m_rcItem.right = m_rcItem.left + available_width_;
  widened_ = true;
}

void CTagTabLayoutUI::BringHiddenTab(int index) {
  if (index < 0 || visible_count_ == 0 || index >= static_cast<int>(hidden_tags.size()))
    return;
  CControlUI* tag = hidden_tags[index];
  const int from = GetItemIndex(tag);
  const int last = visible_count_ - 1;
  if (from < 0 || last < 0 || last >= static_cast<int>(m_items.size()))
    return;
  std::swap(m_items[from], m_items[last]);
  if (auto* opt = static_cast<COptionUI*>(tag->GetInterface(_T("Option"))))
    opt->Selected(true);
  Invalidate();
}

void CTagTabLayoutUI::BringTabIntoView(LPCTSTR name, LPCTSTR user_data) {
  if (!overflow_)
    return;
  for (size_t i = 0; i < hidden_tags.size(); ++i) {
    CControlUI* tag = hidden_tags[i];
    if (EqualNoCase(tag->GetUserData(), user_data) && tag->GetName() == (name ? name : L"")) {
      BringHiddenTab(static_cast<int>(i));
      return;
    }
  }
}

bool CTagTabLayoutUI::DoPaint(HDC hDC, const RECT& rcPaint, CControlUI* pStopControl) {
  const int n = static_cast<int>(m_items.size());
  bool draw_more = false;
  if (n == 0) {
    overflow_ = false;
  } else {
    if (available_width_ < 1)
      available_width_ = GetWidth();
    if (visible_count_ < 1 || visible_count_ > n)
      visible_count_ = n;
    tag_width_ = m_items[0]->GetWidth();
    const bool beyond = laid_out_ && m_items[visible_count_ - 1]->GetPos().right > m_rcItem.right;
    if (tag_width_ * n > available_width_ || !hidden_tags.empty() || beyond) {
      if (!widened_)
        ExtendToFullWidth();
      UpdateLayout();
      draw_more = overflow_;
    } else {
      overflow_ = false;
    }
    if (!laid_out_)
      FitWidth();
  }
  const bool ok = CHorizontalLayoutUI::DoPaint(hDC, rcPaint, pStopControl);
  if (draw_more) {
    const CDuiString& img =
        more_state_ == 2 ? more_pushed_ : (more_state_ == 1 ? more_hot_ : more_normal_);
    if (!img.IsEmpty()) {
      RECT r = more_rect_;
      r.top += m_rcItem.top;
      r.bottom += m_rcItem.top;
      CRenderEngine::DrawImageString(hDC, m_pManager, r, rcPaint, img);
    }
  }
  return ok;
}

void CTagTabLayoutUI::DoEvent(TEventUI& event) {
  if (overflow_ && (event.Type == UIEVENT_MOUSEMOVE || event.Type == UIEVENT_BUTTONDOWN ||
                    event.Type == UIEVENT_BUTTONUP)) {
    RECT r = more_rect_;
    r.top += m_rcItem.top;
    r.bottom += m_rcItem.top;
    if (::PtInRect(&r, event.ptMouse)) {
      if (event.Type == UIEVENT_BUTTONDOWN) {
        more_state_ = 2;
        pressed_ = true;
        Invalidate();
        return;
      }
      if (event.Type == UIEVENT_BUTTONUP) {
        pressed_ = false;
        more_state_ = 1;
        Invalidate();
        OnMoreButtonClick(this);
        return;
      }
      if (!pressed_)
        more_state_ = 1;
      Invalidate();
    } else {
      more_state_ = 0;
      pressed_ = false;
      Invalidate();
    }
  } else if (event.Type == UIEVENT_MOUSELEAVE) {
    more_state_ = 0;
    pressed_ = false;
    Invalidate();
  }
  CHorizontalLayoutUI::DoEvent(event);
}

bool CTagTabLayoutUI::Add(CControlUI* pControl) {
  if (!pControl)
    return false;
  const int c = static_cast<int>(m_items.size());
  // Before the main panel has given a width the strip's own width counts;
  // without either, tags keep the order they are added in.
  const int available = available_width_ >= 1 ? available_width_ : GetWidth();
  const int room = (available - Scale(kMoreButtonWidth)) / (c + 1);
  if (c == 0 || available < 1 || room >= item_min_width_)
    return CHorizontalLayoutUI::Add(pControl);
  const int at = overflow_ ? std::max(0, visible_count_ - 1) : c - 1;
  return CHorizontalLayoutUI::AddAt(pControl, at);
}

bool CTagTabLayoutUI::AddAt(CControlUI* pControl, int iIndex) {
  return CHorizontalLayoutUI::AddAt(pControl, iIndex);
}

bool CTagTabLayoutUI::Remove(CControlUI* pControl, bool bDoNotDestroy) {
  // The container's remove goes through RemoveAt below.
  return CHorizontalLayoutUI::Remove(pControl, bDoNotDestroy);
}

bool CTagTabLayoutUI::RemoveAt(int iIndex, bool bDoNotDestroy) {
  CControlUI* tag = GetItemAt(iIndex);
  if (!tag)
    return false;
  RemoveHidden(tag);
  if (!CHorizontalLayoutUI::RemoveAt(iIndex, bDoNotDestroy))
    return false;
  if (hidden_tags.size() == 1)
    ExtendToFullWidth();
  else
    FitWidth();
  return true;
}

void CTagTabLayoutUI::RemoveAll() {
  hidden_tags.clear();
  CHorizontalLayoutUI::RemoveAll();
}

}  // namespace DuiLib
