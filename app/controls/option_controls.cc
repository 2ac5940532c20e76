/*
 * Gives a container and an option button a selected state that is exclusive within an option group
 * of the paint manager. The manager lists group members by pointer, so joining and leaving follow
 * changes of group name, manager and lifetime. For the container, a mouse release goes from
 * DoEvent through Activate to Selected, which stores the state, clears the rest of the group and
 * then notifies; painting only reads the stored flags. The plain option does the same in one call,
 * with the notification left to the caller.
 */
#include "app/controls/option_controls.h"

#include "app/controls/internal/chart_draw.h"
#include "platform/duikit/paint_manager_ui.h"
#include "platform/duikit/render_engine.h"

namespace DuiLib {

// ---- CContainerOptionUI ----

CContainerOptionUI::~CContainerOptionUI() {
  // Leaves the group here, since the manager would otherwise keep a pointer to a destroyed
  // control.
  if (!group_.IsEmpty() && m_pManager)
    m_pManager->RemoveOptionGroup(group_, this);
}

LPCTSTR CContainerOptionUI::GetClass() const {
  return _T("ContainerOptionUI");
}

LPVOID CContainerOptionUI::GetInterface(LPCTSTR pstrName) {
  if (EqualNoCase(pstrName, _T("ContainerOption")))
    return this;
  return CContainerUI::GetInterface(pstrName);
}

void CContainerOptionUI::SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) {
  if (EqualNoCase(pstrName, _T("selectedbkcolor")))
    selected_color_ = app_controls::internal::ParseArgb(pstrValue);
  else if (EqualNoCase(pstrName, _T("hoveredbkcolor")))
    hovered_color_ = app_controls::internal::ParseArgb(pstrValue);
  else if (EqualNoCase(pstrName, _T("group")))
    SetGroup(pstrValue);
  else if (EqualNoCase(pstrName, _T("selected")))
    Selected(EqualNoCase(pstrValue, _T("true")));
  else
    CContainerUI::SetAttribute(pstrName, pstrValue);
}

void CContainerOptionUI::SetGroup(LPCTSTR group) {
  CDuiString name = group ? group : _T("");
  if (name == group_)
    return;
  // Must come before group_ changes, because the entry is filed under the old name.
  if (!group_.IsEmpty() && m_pManager)
    m_pManager->RemoveOptionGroup(group_, this);
  group_ = name;
  if (!group_.IsEmpty() && m_pManager)
    m_pManager->AddOptionGroup(group_, this);
}

// A group name set while there was no manager was only stored, and is registered here. The old
// manager is left before the base class call, while m_pManager still points to it.
void CContainerOptionUI::SetManager(CPaintManagerUI* pManager, CControlUI* pParent, bool bInit) {
  if (m_pManager && m_pManager != pManager && !group_.IsEmpty())
    m_pManager->RemoveOptionGroup(group_, this);
  if (bInit && pManager && !group_.IsEmpty())
    pManager->AddOptionGroup(group_, this);
  CContainerUI::SetManager(pManager, pParent, bInit);
}

// A grouped option can only be switched on this way, and repeating it ends in Selected without
// effect; an ungrouped one toggles.
bool CContainerOptionUI::Activate() {
  if (!group_.IsEmpty())
    Selected(true);
  else
    Selected(!selected_);
  return true;
}

void CContainerOptionUI::Selected(bool selected) {
  if (selected == selected_)
    return;
  // Stored before anything is sent, so a handler that asks IsSelected sees the new state.
  selected_ = selected;
  if (m_pManager) {
    if (group_.IsEmpty()) {
      m_pManager->SendNotify(this, DUI_MSGTYPE_SELECTCHANGED);
    } else if (selected_) {
      if (std::vector<CControlUI*>* members = m_pManager->GetOptionGroup(group_)) {
        // The loop sends events and notifications whose handlers may change the group, so it walks
        // a copy instead of the manager's own vector.
        const std::vector<CControlUI*> copy = *members;
        for (CControlUI* c : copy) {
          auto* other = dynamic_cast<CContainerOptionUI*>(c);
          if (!other || other == this)
            continue;
          // The nested call finds its selected_ false in the grouped branch, so it sends no
          // "selectchanged" and goes no deeper. The focus event and notification below also go to
          // members that were not selected.
          other->Selected(false);
          TEventUI e;
          e.Type = UIEVENT_KILLFOCUS;
          e.pSender = other;
          other->Event(e);
          m_pManager->SendNotify(other, DUI_MSGTYPE_KILLFOCUS);
        }
      }
      m_pManager->SendNotify(this, DUI_MSGTYPE_SELECTCHANGED);
    }
  }
  Invalidate();
}

void CContainerOptionUI::PaintBkColor(HDC hDC) {
  // Selected beats hovered, and neither falls back to the normal colour: with "selectedbkcolor"
  // left at 0, a selected control paints no background colour.
  DWORD color = selected_ ? selected_color_ : (hovered_ ? hovered_color_ : GetBkColor());
  if (color != 0)
    CRenderEngine::DrawColor(hDC, m_rcPaint, color);
}

void CContainerOptionUI::DoEvent(TEventUI& event) {
  switch (event.Type) {
    case UIEVENT_BUTTONUP:
      Invalidate();
      // A release outside the control does not activate it; in both cases the base class does not
      // get the event.
      if (::PtInRect(&m_rcItem, event.ptMouse))
        Activate();
      return;
    case UIEVENT_MOUSEENTER:
      if (IsEnabled()) {
        hovered_ = true;
        m_bFocused = true;
        Invalidate();
        if (m_pManager)
          m_pManager->SendNotify(
              this, DUI_MSGTYPE_MOUSEENTER,
              reinterpret_cast<WPARAM>(event.pSender ? event.pSender->GetName().GetData() : L""));
      }
      break;
    case UIEVENT_MOUSELEAVE:
      if (IsEnabled()) {
        hovered_ = false;
        // A selected option stays marked as focused after the mouse has left.
        if (!selected_)
          m_bFocused = false;
        Invalidate();
        if (m_pManager)
          m_pManager->SendNotify(
              this, DUI_MSGTYPE_MOUSELEAVE,
              reinterpret_cast<WPARAM>(event.pSender ? event.pSender->GetName().GetData() : L""));
      }
      break;
    case UIEVENT_DBLCLICK:
      if (IsEnabled() && m_pManager)
        m_pManager->SendNotify(this, DUI_MSGTYPE_DBCLICK);
      break;
    default:
      break;
  }
  CContainerUI::DoEvent(event);
}

// ---- COptionSelectNoEventUI ----

LPCTSTR COptionSelectNoEventUI::GetClass() const {
  return _T("OptionSelectNoEventUI");
}

LPVOID COptionSelectNoEventUI::GetInterface(LPCTSTR pstrName) {
  if (EqualNoCase(pstrName, _T("OptionSelectNoEvent")))
    return this;
  return COptionUI::GetInterface(pstrName);
}

void COptionSelectNoEventUI::Select(bool selected, bool notify) {
  if (selected == m_bSelected)
    return;
  // The flag and the UISTATE_SELECTED bit describe the same state and must change together.
  m_bSelected = selected;
  if (selected)
    m_uButtonState |= UISTATE_SELECTED;
  else
    m_uButtonState &= ~UISTATE_SELECTED;
  if (m_pManager) {
    if (!m_sGroupName.IsEmpty()) {
      if (selected) {
        if (std::vector<CControlUI*>* group = m_pManager->GetOptionGroup(m_sGroupName)) {
          const std::vector<CControlUI*> members = *group;
          for (CControlUI* c : members) {
            auto* other = dynamic_cast<COptionUI*>(c);
            // A grouped option that is deselected stays silent.
            if (other && other != this && other->IsSelected())
              other->Selected(false, false);
          }
        }
        if (notify)
          m_pManager->SendNotify(this, DUI_MSGTYPE_SELECTCHANGED);
      }
    } else if (notify) {
      m_pManager->SendNotify(this, DUI_MSGTYPE_SELECTCHANGED);
    }
  }
  Invalidate();
}

}  // namespace DuiLib
