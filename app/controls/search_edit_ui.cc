/*
 * Links an edit box to a result pop-up that it owns but knows only by its interface. An installed
 * factory makes the pop-up in OpenSearchFrame; from then on the edit's notifications, including
 * those DoEvent sends for keys and focus, reach it through ForwardNotify. Until a pop-up exists,
 * forwarding, hiding and attribute setting do nothing.
 */
#include "app/controls/search_edit_ui.h"

#include <utility>

#include "base/log.h"

namespace {

CSearchEditUI::PopupFactory& Factory() {
  // Not deleted, so the factory stays usable while other static objects are destroyed at exit.
  static CSearchEditUI::PopupFactory* factory = new CSearchEditUI::PopupFactory();
  return *factory;
}

}  // namespace

void CSearchEditUI::SetPopupFactory(PopupFactory factory) {
  Factory() = std::move(factory);
}

bool CSearchEditUI::HasPopupFactory() {
  return static_cast<bool>(Factory());
}

CSearchEditUI::CSearchEditUI() {
  OnNotify += DuiLib::MakeDelegate(this, &CSearchEditUI::ForwardNotify);
}

CSearchEditUI::~CSearchEditUI() {
  // The pop-up's window goes before the edit it points back to.
  popup_.reset();
}

LPCTSTR CSearchEditUI::GetClass() const {
  return _T("SearchEdit");
}

LPVOID CSearchEditUI::GetInterface(LPCTSTR name) {
  if (DuiLib::EqualNoCase(name, _T("SearchEdit")))
    return this;
  return CEditUI::GetInterface(name);
}

void CSearchEditUI::DoEvent(DuiLib::TEventUI& event) {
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
      // The base edit does not see these three keys; without a paint manager they fall through to
      // it.
      return;
    }
  }
  if (event.Type == DuiLib::UIEVENT_SETFOCUS && IsEnabled()) {
    // An empty box shows the history as soon as it has the focus.
    if (m_pManager)
      m_pManager->SendNotify(this, DUI_MSGTYPE_TEXTCHANGED);
    Invalidate();
  } else if (event.Type == DuiLib::UIEVENT_KILLFOCUS && IsEnabled()) {
    FrameHide();
    Invalidate();
  }
  CEditUI::DoEvent(event);
}

bool CSearchEditUI::ForwardNotify(void* param) {
  auto* msg = static_cast<DuiLib::TNotifyUI*>(param);
  if (msg && popup_)
    popup_->OnEditNotify(*msg);
  return true;
}

bool CSearchEditUI::OpenSearchFrame(DuiLib::CPaintManagerUI* host, DuiLib::CControlUI* target) {
  PopupFactory& factory = Factory();
  std::unique_ptr<ISearchEditPopup> popup = factory ? factory(host, target, this) : nullptr;
  if (!popup) {
    fw::log::LogError(L"[CSearchEditUI] OpenSearchFrame | no result pop-up for %s",
                      GetName().GetData());
    return false;
  }
  // The new pop-up was made while the old one still stood, so a failed call keeps the old one and
  // its controls. This assignment destroys the old one and leaves the three copied pointers stale
  // until the next lines renew them.
  popup_ = std::move(popup);
  tab_ = popup_->content_tab();
  result_list_ = popup_->result_list();
  history_list_ = popup_->history_list();
  return true;
}

void CSearchEditUI::SetTipFrameAttribute(const std::wstring& name, LPCTSTR value) {
  if (!popup_)
    return;
  // Longest first, because each marker begins with the ones after it. "tip_frame_tab_list_bkcolor"
  // must give "bkcolor" to the lists; with "tip_frame_" tried first, the tab's parent would get
  // "tab_list_bkcolor".
  static const wchar_t* const kMarkers[] = {L"tip_frame_tab_list_", L"tip_frame_tab_",
                                            L"tip_frame_"};
  for (int i = 0; i < 3; ++i) {
    const std::wstring marker = kMarkers[i];
    const size_t at = name.find(marker);
    if (at == std::wstring::npos)
      continue;
    const std::wstring attribute = name.substr(at + marker.size());
    if (attribute.empty())
      return;
    DuiLib::CTabLayoutUI* tab = popup_->content_tab();
    if (i == 0) {
      for (DuiLib::CListUI* list : {popup_->result_list(), popup_->history_list()}) {
        if (list)
          list->SetAttribute(attribute.c_str(), value);
      }
    } else if (i == 1) {
      if (tab)
        tab->SetAttribute(attribute.c_str(), value);
    } else if (DuiLib::CControlUI* parent = tab ? tab->GetParent() : nullptr) {
      parent->SetAttribute(attribute.c_str(), value);
    }
    return;
  }
}

bool CSearchEditUI::IsResultVisible() const {
  return popup_ && popup_->IsVisible();
}

void CSearchEditUI::FrameHide() {
  if (popup_)
    popup_->FrameHide();
}
