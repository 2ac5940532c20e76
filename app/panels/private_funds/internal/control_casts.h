// The private-fund views' typed looks at kit controls: each cast asks the
// control for its interface, so a missing or differently typed control
// gives nullptr (and the integer readers 0) instead of a bad cast.

#ifndef APP_PANELS_PRIVATE_FUNDS_INTERNAL_CONTROL_CASTS_H_
#define APP_PANELS_PRIVATE_FUNDS_INTERNAL_CONTROL_CASTS_H_

#include <cstdint>
#include <cwchar>
#include <string>

#include "platform/duikit/combo_ui.h"
#include "platform/duikit/container_ui.h"
#include "platform/duikit/control_ui.h"
#include "platform/duikit/list_ui.h"
#include "platform/duikit/option_ui.h"
#include "platform/duikit/tab_layout_ui.h"

namespace private_funds {

inline DuiLib::CTabLayoutUI* AsTab(DuiLib::CControlUI* c) {
  return c ? static_cast<DuiLib::CTabLayoutUI*>(c->GetInterface(L"TabLayout")) : nullptr;
}
inline DuiLib::CListUI* AsList(DuiLib::CControlUI* c) {
  return c ? static_cast<DuiLib::CListUI*>(c->GetInterface(L"List")) : nullptr;
}
inline DuiLib::COptionUI* AsOption(DuiLib::CControlUI* c) {
  return c ? static_cast<DuiLib::COptionUI*>(c->GetInterface(L"Option")) : nullptr;
}
inline DuiLib::CComboUI* AsCombo(DuiLib::CControlUI* c) {
  return c ? static_cast<DuiLib::CComboUI*>(c->GetInterface(L"Combo")) : nullptr;
}
inline DuiLib::CContainerUI* Box(DuiLib::CControlUI* c) {
  return c ? static_cast<DuiLib::CContainerUI*>(c->GetInterface(L"Container")) : nullptr;
}
// The control's user data read as a decimal integer.
inline int UserDataInt(DuiLib::CControlUI* c) {
  return c ? static_cast<int>(std::wcstol(c->GetUserData().GetData(), nullptr, 10)) : 0;
}
// The control's tag as the 32-bit integer the views store in it.
inline int TagInt(DuiLib::CControlUI* c) {
  return c ? static_cast<int>(static_cast<uint32_t>(c->GetTag())) : 0;
}

// Walks the edits under |control| (through horizontal and vertical layouts):
// with |clearing| empties each, otherwise appends "<user data>=<text>" for
// each edit with text to |filter|, joined by "&".
void CollectEditFilters(DuiLib::CControlUI* control, bool clearing, std::wstring* filter);

}  // namespace private_funds

#endif  // APP_PANELS_PRIVATE_FUNDS_INTERNAL_CONTROL_CASTS_H_
