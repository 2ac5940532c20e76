/*
 * Walks nested layouts depth first and turns the edits it meets into one filter string, or empties
 * them.
 */
#include "app/panels/private_funds/internal/control_casts.h"

namespace private_funds {

void CollectEditFilters(DuiLib::CControlUI* control, bool clearing, std::wstring* filter) {
  if (!control)
    return;
  const std::wstring cls = control->GetClass();
  if (cls == L"EditUI") {
    if (control->GetText().IsEmpty())
      return;
    if (clearing) {
      control->SetText(L"");
      return;
    }
    if (!filter->empty())
      *filter += L"&";
    *filter += std::wstring(control->GetUserData().GetData()) + L"=" + control->GetText().GetData();
    return;
  }
  // Classes are matched by exact name, so an edit inside any other kind of container is neither
  // cleared nor collected.
  if (cls != L"HorizontalLayoutUI" && cls != L"VerticalLayoutUI")
    return;
  DuiLib::CContainerUI* box = Box(control);
  for (int i = 0; box && i < box->GetCount(); ++i)
    CollectEditFilters(box->GetItemAt(i), clearing, filter);
}

}  // namespace private_funds
