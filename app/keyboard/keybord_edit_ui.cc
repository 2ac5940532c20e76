/*
 * Adds key notifications and an upper-case switch to the kit's edit, and hands whatever it does
 * not recognise to CEditUI.
 */
#include "app/keyboard/keybord_edit_ui.h"

LPCTSTR CKeybordEditUI::GetClass() const {
  return _T("KeybordEditUI");
}

LPVOID CKeybordEditUI::GetInterface(LPCTSTR name) {
  if (DuiLib::EqualNoCase(name, _T("KeybordEdit")))
    return this;
  return CEditUI::GetInterface(name);
}

void CKeybordEditUI::SetAttribute(LPCTSTR name, LPCTSTR value) {
  if (DuiLib::EqualNoCase(name, _T("uppercase"))) {
    // Changes one bit of the current style, so the other style flags survive.
    UINT style = GetWindowStyls();
    if (DuiLib::EqualNoCase(value, _T("true")))
      style |= ES_UPPERCASE;
    else
      style &= ~ES_UPPERCASE;
    SetWindowStyls(style);
    return;
  }
  CEditUI::SetAttribute(name, value);
}

void CKeybordEditUI::DoEvent(DuiLib::TEventUI& event) {
  if (event.Type == DuiLib::UIEVENT_KEYDOWN && m_pManager) {
    const wchar_t* notify = nullptr;
    switch (event.chKey) {
      case VK_DOWN:
        notify = _T("vkdown");
        break;
      case VK_UP:
        notify = _T("vkup");
        break;
      case VK_ESCAPE:
        notify = _T("vkescap");
        break;
      default:
        break;
    }
    if (notify) {
      m_pManager->SendNotify(this, notify);
      // A reported key stops here and does not reach CEditUI; without a manager it takes the
      // ordinary path below.
      return;
    }
  }
  CEditUI::DoEvent(event);
}
