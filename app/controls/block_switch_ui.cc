/*
 * Implements an option button that stands for a block chosen from a pop-up, with the list and
 * button classes used beside it. Selecting the option without a block opens the menu instead; the
 * menu's signal then stores the block and selects the option, which sends the code to the window's
 * listeners. Once a block is chosen, the triangle at the right edge acts as a button of its own
 * that reopens the menu. Painting depends on the menu's visibility as well as on the button state.
 */
#include "app/controls/block_switch_ui.h"

#include <cwchar>

#include "base/log.h"
#include "platform/duikit/render_engine.h"
#include "platform/sysapi/encoding.h"

namespace {

constexpr DWORD kMenuStyle =
    WS_POPUPWINDOW | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_DLGFRAME;

// "cx,cy": two decimals separated by one character.
SIZE ParseSizePair(LPCTSTR value) {
  wchar_t* end = nullptr;
  SIZE size{0, 0};
  size.cx = static_cast<LONG>(std::wcstol(value, &end, 10));
  // "120,30" gives 120 by 30. For "120" alone the parse stops at the terminator and the height
  // stays 0.
  if (end && *end)
    size.cy = static_cast<LONG>(std::wcstol(end + 1, nullptr, 10));
  return size;
}

}  // namespace

// ---- CBlockSwitchOptionUI ----

CBlockSwitchOptionUI::CBlockSwitchOptionUI() = default;

CBlockSwitchOptionUI::~CBlockSwitchOptionUI() {
  // Done while the menu and its signal, which refers to this object, still exist.
  disconnect_all();
}

LPCTSTR CBlockSwitchOptionUI::GetClass() const {
  return _T("BlockSwitchOptionUI");
}

LPVOID CBlockSwitchOptionUI::GetInterface(LPCTSTR pstrName) {
  // The pointer loses its type on the way out, so it must be exactly the class that the name
  // promises; the caller casts it straight back.
  if (std::wcscmp(pstrName, _T("BlockSwitchOptionUI")) == 0)
    return static_cast<CBlockSwitchOptionUI*>(this);
  return CButtonUI::GetInterface(pstrName);
}

void CBlockSwitchOptionUI::SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) {
  // Names match without regard to case. The menu's item size, button size and columns are read
  // when its rows are built, so they must be set before the first opening; the frame size is read
  // again at each opening.
  auto is = [pstrName](LPCTSTR n) { return DuiLib::EqualNoCase(pstrName, n); };
  if (is(_T("trianglenormalimage")))
    triangle_normal_ = pstrValue;
  else if (is(_T("trianglehotimage")))
    triangle_hot_image_ = pstrValue;
  else if (is(_T("trianglepushedimage")))
    triangle_pushed_ = pstrValue;
  else if (is(_T("triangleselectedimage")))
    triangle_selected_ = pstrValue;
  else if (is(_T("trianglesize")))
    triangle_size_ = ParseSizePair(pstrValue);
  else if (is(_T("textbgnormalimage")))
    textbg_normal_ = pstrValue;
  else if (is(_T("textbghotimage")))
    textbg_hot_ = pstrValue;
  else if (is(_T("textbgpushedimage")))
    textbg_pushed_ = pstrValue;
  else if (is(_T("textbgselectedimage")))
    textbg_selected_ = pstrValue;
  else if (is(_T("textbgsize")))
    textbg_size_ = ParseSizePair(pstrValue);
  else if (is(_T("big_block_type")))
    big_block_type_ = static_cast<int>(std::wcstol(pstrValue, nullptr, 10));
  else if (is(_T("menuframesize")))
    menu_.set_frame_size(ParseSizePair(pstrValue));
  else if (is(_T("menuitemsize")))
    menu_.set_item_size(ParseSizePair(pstrValue));
  else if (is(_T("menuitembtnsize")))
    menu_.set_button_size(ParseSizePair(pstrValue));
  else if (is(_T("menucolumns")))
    menu_.set_columns(static_cast<int>(std::wcstol(pstrValue, nullptr, 10)));
  // Every attribute also goes to the option's own handling.
  COptionUI::SetAttribute(pstrName, pstrValue);
}

// A strip at the right edge over the full height; DoEvent tests the mouse against the same
// rectangle that DoPaint draws in.
RECT CBlockSwitchOptionUI::TriangleRect() const {
  return RECT{m_rcItem.right - Scale(triangle_size_.cx), m_rcItem.top, m_rcItem.right,
              m_rcItem.bottom};
}

RECT CBlockSwitchOptionUI::TextBgRect() const {
  return RECT{m_rcItem.left, m_rcItem.top, m_rcItem.left + Scale(textbg_size_.cx), m_rcItem.bottom};
}

void CBlockSwitchOptionUI::ShowBlockMenu() {
  const SIZE frame = ScaleSize(menu_.frame_size());
  if (!menu_created_) {
    // Must precede Create, which leads to InitWindow and the building of the rows. The result is
    // not checked: a category without blocks opens an empty pop-up.
    menu_.model().GetBlockDictMap(big_block_type_);
    if (!menu_.Create(nullptr, _T("板块选择"), kMenuStyle, WS_EX_TOOLWINDOW, 0, 0, frame.cx,
                      frame.cy))
      return;
    menu_.selection_signal().connect(this, &CBlockSwitchOptionUI::OnBlockItemSelected);
    // Set after a successful Create, so a failure is tried again at the next opening and the
    // signal is connected just once.
    menu_created_ = true;
  }
  // The window is placed one frame height above this corner, so it opens upwards with its lower
  // edge on the option's top.
  POINT corner{m_rcItem.left, m_rcItem.top};
  if (m_pManager)
    ::ClientToScreen(m_pManager->GetPaintWindow(), &corner);
  ::SetWindowPos(menu_.GetHWND(), nullptr, corner.x, corner.y - frame.cy, frame.cx, frame.cy,
                 SWP_NOZORDER | SWP_NOACTIVATE);
  ::ShowWindow(menu_.GetHWND(), SW_SHOW);
  // Shown, it takes the keyboard, so that it hides again when it loses it.
  ::SetFocus(menu_.GetHWND());
  // DoPaint shows the selected images while the menu is visible, so the option needs a repaint
  // now.
  Invalidate();
}

void CBlockSwitchOptionUI::OnBlockItemSelected(const std::string& code, const std::string& name) {
  fw::log::LogInfo(
      "CBlockSwitchOptionUI::OnBlockItemSelected|is_block_selected=%d, curr_block_code=%s, "
      "curr_block_name=%s, new_block_code=%s, new_block_name=%s",
      BlockChosen() ? 1 : 0, block_code_.c_str(), block_name_.c_str(), code.c_str(), name.c_str());
  // Choosing the current block again changes nothing and sends no notification.
  if (BlockChosen() && block_code_ == code)
    return;
  // The code has to be stored before Selected(true), which would otherwise find no block and open
  // the menu once more.
  block_code_ = code;
  block_name_ = name;
  SetText(sysapi::GbkToWide(name).c_str());
  // Selected returns early when the state does not change; deselecting first makes the new code go
  // out even if the option was already selected.
  if (IsSelected())
    Selected(false);
  Selected(true);
}

void CBlockSwitchOptionUI::Selected(bool bSelected, bool bTriggerEvent) {
  fw::log::LogDebug("CBlockSwitchOptionUI::Selected|btn_state=%x, bSelected=%d", m_uButtonState,
                    bSelected ? 1 : 0);
  // The option stays unselected here; OnBlockItemSelected completes the selection once a block is
  // picked.
  if (bSelected && !BlockChosen()) {
    ShowBlockMenu();
    return;
  }
  if (bSelected == IsSelected())
    return;
  if (bSelected && m_pManager) {
    // The chosen code goes with the selection, before the option's own
    // notification; the text outlives the synchronous delivery.
    const std::string code = block_code_;
    m_pManager->SendNotify(this, DUI_MSGTYPE_SELECTCHANGED, reinterpret_cast<WPARAM>(code.c_str()),
                           1);
  }
  COptionUI::Selected(bSelected, bTriggerEvent);
}

void CBlockSwitchOptionUI::DoEvent(DuiLib::TEventUI& event) {
  const bool mouse =
      event.Type > DuiLib::UIEVENT__MOUSEBEGIN && event.Type < DuiLib::UIEVENT__MOUSEEND;
  // A disabled option passes mouse events to its parent and keeps its own triangle state as it is.
  if (mouse && !IsMouseEnabled()) {
    if (m_pParent)
      m_pParent->DoEvent(event);
    else
      CButtonUI::DoEvent(event);
    return;
  }
  const RECT triangle = TriangleRect();
  if (::PtInRect(&triangle, event.ptMouse)) {
    // Repaints on entry only, not on each further move inside the triangle.
    if (!triangle_hot_) {
      triangle_hot_ = true;
      Invalidate();
    }
    // Without a block the triangle is no separate button, and its events go on to the ordinary
    // button handling.
    if (BlockChosen()) {
      switch (event.Type) {
        case DuiLib::UIEVENT_BUTTONDOWN:
          triangle_pressed_ = true;
          return;
        case DuiLib::UIEVENT_BUTTONUP:
          // The menu opens only if the press also began in the triangle; an event outside it in
          // between clears the flag.
          if (triangle_pressed_) {
            ShowBlockMenu();
            triangle_pressed_ = false;
          }
          return;
        // Swallowed, so the ordinary handling does not see moves over the triangle.
        case DuiLib::UIEVENT_MOUSEMOVE:
          return;
        default:
          break;
      }
    }
  } else {
    triangle_hot_ = false;
    triangle_pressed_ = false;
    Invalidate();
  }
  CButtonUI::DoEvent(event);
}

bool CBlockSwitchOptionUI::DoPaint(HDC hDC, const RECT& rcPaint, DuiLib::CControlUI* pStopControl) {
  const DuiLib::CDuiString* textbg = &textbg_normal_;
  const DuiLib::CDuiString* triangle = &triangle_normal_;
  // The first match decides: open menu, then selected, then hot, then pushed. A button both hot
  // and pushed therefore shows the hot images.
  if (menu_created_ && ::IsWindowVisible(menu_.GetHWND())) {
    textbg = &textbg_selected_;
    triangle = &triangle_selected_;
  } else if (IsSelected()) {
    textbg = &textbg_pushed_;
    // When selected or hot, a mouse over the triangle itself switches it to the selected image,
    // which sets it apart from the rest of the option.
    triangle = triangle_hot_ ? &triangle_selected_ : &triangle_pushed_;
  } else if (m_uButtonState & DuiLib::UISTATE_HOT) {
    textbg = &textbg_hot_;
    triangle = triangle_hot_ ? &triangle_selected_ : &triangle_hot_image_;
  } else if (m_uButtonState & DuiLib::UISTATE_PUSHED) {
    textbg = &textbg_pushed_;
    triangle = &triangle_pushed_;
  }
  // Both images go down before the base class paints, so its text lies over them. An empty image
  // string draws nothing.
  if (!triangle->IsEmpty())
    DuiLib::CRenderEngine::DrawImageString(hDC, m_pManager, TriangleRect(), rcPaint, *triangle);
  if (!textbg->IsEmpty())
    DuiLib::CRenderEngine::DrawImageString(hDC, m_pManager, TextBgRect(), rcPaint, *textbg);
  return COptionUI::DoPaint(hDC, rcPaint, pStopControl);
}

// ---- CBlockSwitchListUI ----

LPCTSTR CBlockSwitchListUI::GetClass() const {
  return _T("BlockSwitchListUI");
}

LPVOID CBlockSwitchListUI::GetInterface(LPCTSTR pstrName) {
  if (std::wcscmp(pstrName, _T("BlockSwitchListUI")) == 0)
    return static_cast<CBlockSwitchListUI*>(this);
  return CListUI::GetInterface(pstrName);
}

void CBlockSwitchListUI::DoEvent(DuiLib::TEventUI& event) {
  // Swallows the wheel before the list can scroll by its own step; BlockSwitchMenu moves its list
  // from the wheel message itself.
  if (event.Type == DuiLib::UIEVENT_SCROLLWHEEL)
    return;
  CListUI::DoEvent(event);
}

// ---- CBlockSwitchButtonUI ----

LPCTSTR CBlockSwitchButtonUI::GetClass() const {
  return _T("BlockSwitchButtonUI");
}

LPVOID CBlockSwitchButtonUI::GetInterface(LPCTSTR pstrName) {
  // BlockSwitchMenu asks for this name before it casts a created tile or the sender of a click, so
  // the spelling must match there.
  if (std::wcscmp(pstrName, _T("BlockSwitchButtonUI")) == 0)
    return static_cast<CBlockSwitchButtonUI*>(this);
  return CButtonUI::GetInterface(pstrName);
}
