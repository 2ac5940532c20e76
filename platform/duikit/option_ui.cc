#include "platform/duikit/option_ui.h"

#include "platform/duikit/paint_manager_ui.h"
#include "platform/duikit/render_engine.h"

namespace DuiLib {

COptionUI::COptionUI() = default;

COptionUI::~COptionUI() {
  if (!m_sGroupName.IsEmpty() && m_pManager)
    m_pManager->RemoveOptionGroup(m_sGroupName, this);
}

LPCTSTR COptionUI::GetClass() const {
  return _T("OptionUI");
}

LPVOID COptionUI::GetInterface(LPCTSTR pstrName) {
  if (EqualNoCase(pstrName, _T("Option")))
    return static_cast<COptionUI*>(this);
  return CButtonUI::GetInterface(pstrName);
}

void COptionUI::SetManager(CPaintManagerUI* pManager, CControlUI* pParent, bool bInit) {
  if (m_pManager && m_pManager != pManager && !m_sGroupName.IsEmpty())
    m_pManager->RemoveOptionGroup(m_sGroupName, this);
  CButtonUI::SetManager(pManager, pParent, bInit);
  if (pManager && !m_sGroupName.IsEmpty())
    pManager->AddOptionGroup(m_sGroupName, this);
}

void COptionUI::SetGroup(LPCTSTR pStrGroupName) {
  CDuiString name = pStrGroupName ? pStrGroupName : _T("");
  if (name == m_sGroupName)
    return;
  if (!m_sGroupName.IsEmpty() && m_pManager)
    m_pManager->RemoveOptionGroup(m_sGroupName, this);
  m_sGroupName = name;
  if (!m_sGroupName.IsEmpty() && m_pManager)
    m_pManager->AddOptionGroup(m_sGroupName, this);
  Selected(m_bSelected, false);
}

void COptionUI::Selected(bool bSelected, bool bTriggerEvent) {
  if (m_bSelected == bSelected) {
    // Still make sure a selected member is alone in its group.
    if (!bSelected || m_sGroupName.IsEmpty() || !m_pManager)
      return;
  }
  m_bSelected = bSelected;
  if (m_bSelected)
    m_uButtonState |= UISTATE_SELECTED;
  else
    m_uButtonState &= ~UISTATE_SELECTED;
  if (m_pManager) {
    if (!m_sGroupName.IsEmpty()) {
      if (m_bSelected) {
        std::vector<CControlUI*>* group = m_pManager->GetOptionGroup(m_sGroupName);
        if (group) {
          std::vector<CControlUI*> members = *group;
          for (CControlUI* c : members) {
            if (c == this)
              continue;
            // Group members are options by construction, also those
            // whose interface names do not include "Option".
            auto* other = dynamic_cast<COptionUI*>(c);
            if (other && other->IsSelected())
              other->Selected(false, bTriggerEvent);
          }
        }
        if (bTriggerEvent)
          m_pManager->SendNotify(this, DUI_MSGTYPE_SELECTCHANGED);
      } else if (bTriggerEvent) {
        m_pManager->SendNotify(this, DUI_MSGTYPE_SELECTCHANGED);
      }
    } else if (bTriggerEvent) {
      m_pManager->SendNotify(this, DUI_MSGTYPE_SELECTCHANGED);
    }
  }
  Invalidate();
}

bool COptionUI::Activate() {
  if (!CControlUI::Activate())
    return false;
  if (!m_sGroupName.IsEmpty())
    Selected(true);
  else
    Selected(!m_bSelected);
  if (m_pManager)
    m_pManager->SendNotify(this, DUI_MSGTYPE_CLICK);
  return true;
}

void COptionUI::SetEnabled(bool bEnable) {
  CButtonUI::SetEnabled(bEnable);
  if (m_bSelected)
    m_uButtonState |= UISTATE_SELECTED;
}

void COptionUI::SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) {
  auto is = [pstrName](LPCTSTR n) { return EqualNoCase(pstrName, n); };
  if (is(_T("group")))
    SetGroup(pstrValue);
  else if (is(_T("selected")))
    Selected(ParseBool(pstrValue));
  else if (is(_T("selectedimage")))
    m_sSelectedImage = pstrValue;
  else if (is(_T("selectedhotimage")))
    m_sSelectedHotImage = pstrValue;
  else if (is(_T("selectedforeimage")))
    m_sSelectedForeImage = pstrValue;
  else if (is(_T("selectedbkcolor")))
    m_dwSelectedBkColor = ParseColor(pstrValue);
  else if (is(_T("selectedtextcolor")))
    m_dwSelectedTextColor = ParseColor(pstrValue);
  else
    CButtonUI::SetAttribute(pstrName, pstrValue);
}

void COptionUI::PaintBkColor(HDC hDC) {
  if (m_bSelected && m_dwSelectedBkColor) {
    CRenderEngine::DrawColor(hDC, m_rcPaint, m_dwSelectedBkColor);
    return;
  }
  CButtonUI::PaintBkColor(hDC);
}

void COptionUI::PaintStatusImage(HDC hDC) {
  if (m_bSelected) {
    if ((m_uButtonState & UISTATE_HOT) && !m_sSelectedHotImage.IsEmpty() &&
        DrawImage(hDC, m_sSelectedHotImage)) {
    } else if (!m_sSelectedImage.IsEmpty() && DrawImage(hDC, m_sSelectedImage)) {
    } else {
      CButtonUI::PaintStatusImage(hDC);
    }
    if (!m_sSelectedForeImage.IsEmpty())
      DrawImage(hDC, m_sSelectedForeImage);
    return;
  }
  CButtonUI::PaintStatusImage(hDC);
}

void COptionUI::PaintText(HDC hDC) {
  DWORD saved = m_dwTextColor;
  if (m_bSelected && m_dwSelectedTextColor)
    m_dwTextColor = m_dwSelectedTextColor;
  CButtonUI::PaintText(hDC);
  m_dwTextColor = saved;
}

}  // namespace DuiLib
