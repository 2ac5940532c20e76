#include "app/panels/watchlist/zxg_group_controls.h"

#include <cstdlib>

#include "platform/duikit/control_ui.h"
#include "platform/duikit/resource_manager.h"

namespace {

bool IsMouseEvent(int type) {
  return type > DuiLib::UIEVENT__MOUSEBEGIN && type < DuiLib::UIEVENT__MOUSEEND;
}

bool Inside(const RECT& rc, POINT pt) {
  return pt.x >= rc.left && pt.x < rc.right && pt.y >= rc.top && pt.y < rc.bottom;
}

std::wstring NewGroupText() {
  return DuiLib::CResourceManager::GetInstance()->GetText(L"IDR_TEXT_ZXG_NEW_GROUP").str();
}

template <class T>
DuiLib::CControlUI* Make() {
  return new T();
}

}  // namespace

namespace watchlist {

const std::vector<GroupControlClass>& GroupControlClasses() {
  static const std::vector<GroupControlClass> classes = {
      {L"COptionExUI", &Make<COptionExUI>},
      {L"CDelButtonExUI", &Make<CDelButtonExUI>},
      {L"CContainerzxgExUI", &Make<CContainerzxgExUI>},
      {L"CZXGTabLayoutUI", &Make<CZXGTabLayoutUI>},
  };
  return classes;
}

}  // namespace watchlist

// ---- COptionExUI -----------------------------------------------------------

LPVOID COptionExUI::GetInterface(LPCTSTR name) {
  if (std::wstring(name) == L"OptionEx")
    return this;
  return COptionUI::GetInterface(name);
}

void COptionExUI::ToParent(DuiLib::TEventUI& event) {
  if (GetParent())
    GetParent()->DoEvent(event);
  Invalidate();
}

void COptionExUI::DoEvent(DuiLib::TEventUI& event) {
  if (!IsMouseEnabled() && IsMouseEvent(event.Type)) {
    if (GetParent())
      GetParent()->DoEvent(event);
    else
      COptionUI::DoEvent(event);
    return;
  }
  switch (event.Type) {
    case DuiLib::UIEVENT_RBUTTONUP:
      Invalidate();
      if (Inside(GetPos(), event.ptMouse) && OnRightClick)
        OnRightClick(this);
      return;
    case DuiLib::UIEVENT_DBLCLICK:
      return;
    case DuiLib::UIEVENT_BUTTONDOWN:
      pressed_ = true;
      press_ = event.ptMouse;
      ToParent(event);
      break;
    case DuiLib::UIEVENT_MOUSEMOVE:
      if (pressed_) {
        dragging_ = true;
        ToParent(event);
      }
      break;
    case DuiLib::UIEVENT_BUTTONUP:
      if (dragging_) {
        dragging_ = false;
        // Only a horizontal move of more than two pixels is a drag.
        if (std::abs(event.ptMouse.x - press_.x) > 2) {
          POINT pt = event.ptMouse;
          OnDragEnd(&pt);
        } else {
          OnClick(this);
        }
        Selected(true);
        ToParent(event);
        return;
      }
      OnClick(this);
      ToParent(event);
      break;  // The option's own handling selects it.
    case DuiLib::UIEVENT_MOUSELEAVE:
      dragging_ = false;
      ToParent(event);
      return;
    default:
      break;
  }
  COptionUI::DoEvent(event);
}

// ---- CDelButtonExUI --------------------------------------------------------

LPVOID CDelButtonExUI::GetInterface(LPCTSTR name) {
  const std::wstring n = name;
  if (n == L"DelButtonEx" || n == L"Button" || n == L"Label" || n == L"Control")
    return this;
  return nullptr;
}

void CDelButtonExUI::DoEvent(DuiLib::TEventUI& event) {
  if (!IsMouseEnabled() && IsMouseEvent(event.Type)) {
    if (GetParent())
      GetParent()->DoEvent(event);
    return;
  }
  if (event.Type == DuiLib::UIEVENT_BUTTONDOWN) {
    Invalidate();
    if (Inside(GetPos(), event.ptMouse) && OnDelete)
      OnDelete(this);
    return;
  }
  COptionUI::DoEvent(event);
}

// ---- CContainerzxgExUI -----------------------------------------------------

CContainerzxgExUI::CContainerzxgExUI()
    : name_button_(new COptionExUI()),
      name_edit_(new DuiLib::CEditUI()),
      delete_button_(new CDelButtonExUI()) {
  SetFixedWidth(146);
  SetFixedHeight(28);
  SetPadding({6, 6, 0, 6});
  auto* separator = new DuiLib::CControlUI();
  separator->SetFixedWidth(1);
  separator->SetFixedHeight(20);
  separator->SetBkColor(0xFF323337);
  separator->SetPadding({0, 4, 6, 0});

  name_button_->SetName(L"optionex_group_name_");
  name_button_->SetAttribute(L"textcolor", L"#FFBCBFC4");
  name_button_->SetAttribute(L"hottextcolor", L"#FFFFFFFF");
  name_button_->SetAttribute(L"selectedtextcolor", L"#FFFFFFFF");
  name_button_->SetAttribute(L"hotbkcolor", L"#FF2E3F6B");
  name_button_->SetAttribute(L"selectedbkcolor", L"#FF35497C");
  name_button_->SetFixedWidth(139);
  name_button_->SetAttribute(L"borderround", L"4,4");
  name_button_->SetAttribute(L"font", L"1500");
  name_button_->SetKeyboardEnabled(false);
  name_button_->SetVisible(false);

  const std::wstring new_name = NewGroupText();
  name_edit_->SetName(L"edit_group");
  name_edit_->SetAttribute(L"textcolor", L"#FFE5E5E5");
  name_edit_->SetAttribute(L"bordercolor", L"#FFA55D22");
  name_edit_->SetAttribute(L"bordersize", L"1");
  name_edit_->SetAttribute(L"bkcolor", L"#FF363C45");
  name_edit_->SetNativeEditBkColor(0xFF363C45);
  name_edit_->SetAttribute(L"textpadding", L"5,0,5,0");
  name_edit_->SetFixedWidth(64);
  name_edit_->SetText(new_name.c_str());
  name_edit_->SetMaxChar(16);

  const wchar_t kDelete[] = L"file = 'util\\zxg_group_delete.png' source = '0,0,16,19'";
  delete_button_->SetName(L"delete_zxggroup_btn");
  delete_button_->SetNormalImage(kDelete);
  delete_button_->SetHotImage(kDelete);
  delete_button_->SetPushedImage(kDelete);
  delete_button_->SetFocusedImage(kDelete);
  delete_button_->SetFixedWidth(16);

  Add(separator);
  Add(name_button_);
  // The edit and the delete button stay out of the item until the group
  // bar places them; the item owns them meanwhile.
  name = new_name;
}

CContainerzxgExUI::~CContainerzxgExUI() {
  // The edit and the delete button are the item's while no layout holds them.
  if (!name_edit_->GetParent())
    delete name_edit_;
  if (!delete_button_->GetParent())
    delete delete_button_;
}

LPVOID CContainerzxgExUI::GetInterface(LPCTSTR n) {
  if (std::wstring(n) == L"ContainerzxgEx")
    return this;
  return CHorizontalLayoutUI::GetInterface(n);
}

void CContainerzxgExUI::DoEvent(DuiLib::TEventUI& event) {
  if (!IsMouseEnabled() && IsMouseEvent(event.Type)) {
    if (GetParent())
      GetParent()->DoEvent(event);
    return;
  }
  switch (event.Type) {
    case DuiLib::UIEVENT_BUTTONDOWN:
      if (IsEnabled())
        moving_ = false;
      break;
    case DuiLib::UIEVENT_MOUSEMOVE:
      moving_ = true;
      Invalidate();
      break;
    case DuiLib::UIEVENT_BUTTONUP:
      moving_ = false;
      break;
    case DuiLib::UIEVENT_MOUSELEAVE:
      moving_ = false;
      Invalidate();
      break;
    default:
      break;
  }
  CHorizontalLayoutUI::DoEvent(event);
}

// ---- CZXGTabLayoutUI -------------------------------------------------------

LPVOID CZXGTabLayoutUI::GetInterface(LPCTSTR name) {
  const std::wstring n = name;
  if (n == L"ZXGTabLayout" || n == L"HorizontalLayout")
    return this;
  return CHorizontalLayoutUI::GetInterface(name);
}

bool CZXGTabLayoutUI::DoPaint(HDC hdc, const RECT& paint, DuiLib::CControlUI* stop) {
  const bool result = CHorizontalLayoutUI::DoPaint(hdc, paint, stop);
  if (OnPainted)
    OnPainted(this);
  return result;
}

void CZXGTabLayoutUI::DragMove(int x, int y) {
  const int count = GetCount();
  // The movable items: from the first after the leading fixed children up
  // to the last before the trailing ones (the last group moves too).
  const int end = count - kTrailingFixed;
  if (count <= kLeadingFixed + kTrailingFixed + 1)
    return;
  const POINT pt{x, y};
  int target = -1;
  for (int i = kLeadingFixed; i < end; ++i) {
    DuiLib::CControlUI* c = GetItemAt(i);
    if (c && c->IsVisible() && Inside(c->GetPos(), pt)) {
      target = i;
      break;
    }
  }
  if (target < 0 || target == kLeadingFixed)
    return;
  int from = -1;
  for (int i = kLeadingFixed; i < end; ++i) {
    auto* item = static_cast<CContainerzxgExUI*>(GetItemAt(i)->GetInterface(L"ContainerzxgEx"));
    if (item && item->moving()) {
      from = i;
      break;
    }
  }
  if (from < 0 || from == target)
    return;
  auto* dragged = static_cast<CContainerzxgExUI*>(GetItemAt(from)->GetInterface(L"ContainerzxgEx"));
  if (dragged->group_id == 0 || Inside(dragged->GetPos(), pt))
    return;
  // The rectangles move at once; the next layout places them again.
  std::vector<RECT> rects;
  for (int i = 0; i < count; ++i)
    rects.push_back(GetItemAt(i)->GetPos());
  RemoveAt(from, true);
  AddAt(dragged, target);
  const int lo = std::min(from, target), hi = std::max(from, target);
  for (int i = lo; i <= hi; ++i)
    GetItemAt(i)->SetPos(rects[static_cast<size_t>(i)], false);
  dragged->set_moving(false);
  std::pair<int, int> moved{target, from};
  if (OnItemMoved)
    OnItemMoved(&moved);
  Invalidate();
}
